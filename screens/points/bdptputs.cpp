/*
 * Stores what the operator entered in a field of a point or node screen. The value waits in
 * field_value and its field in global_v_fld; a put finds the point behind the row through
 * list_mmi_bp, bdpt_list or cur_dim, may test the value against board types and addresses already
 * in use, and then hands it to the database put. After a refused address the message line names
 * the occupant where one is found. The address puts request a redraw before anything can return,
 * so it also happens when nothing is stored.
 */
#include "screens/points/bdptputs.h"

#include <cstdio>
#include <cstring>

#include "Mmi/fieldval.h"
#include "Mmi/msgline.h"
#include "Mmi/phrases.h"
#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "Mmi/setfuncs.h"
#include "db/dbget.h"
#include "db/dbinfo.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/param_values.h"
#include "db_gen/parm_table.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/pv.h"
#include "mmi_gen/mmi_ids.h"
#include "screens/common/members.h"
#include "screens/common/pointlist.h"
#include "screens/common/worklists.h"

namespace {

// Legacy I/O board families (ecio_legacy_iotype).
constexpr int32_t IOTYPE_COMTROL = 2;
constexpr int32_t COMTROL_BOARD_MAX = 31;
constexpr int32_t BOARD_ADDR_FIRST = 301, BOARD_ADDR_LAST = 1099;

// 4AIAO modules: the input device points beyond these are not wired on them.
constexpr int32_t AIAO_SI_DEVPT_MAX = 20;
constexpr int32_t AIAO_OI_DEVPT_MAX = 4;
constexpr int32_t AIAO_TYPE_WORDS[] = {0x0020, 0x3030};
constexpr int32_t MODULE_TYPE_WORD_POS = 2;   // 1-based index of the word's high byte

// Node-address checks.
constexpr int32_t DISPLAY_UNITS = 21;
constexpr int32_t DISPLAYS_PER_RACK = 3;
constexpr int32_t LIGHT_PANELS = DIM_SIZE_LP;
constexpr int32_t EMON_COMM_NODE = 1;           // emon_wnp_comm_type on the node network
constexpr MMI_ID NODE_CHECK_SCREENS[] = {6852, 6820, 6853, 6967, 7316};

constexpr int32_t VALUE_TYPE_MAX_STEPS = 94;
constexpr int32_t MMI_CELL_ROW_LIMIT = 76;
constexpr int32_t NAME_SIZE = 64;

int32_t Kind_class() { return field_value.mmi_fld_kind & FV_KIND_CLASS; }

void Field_text(char (&text)[FV_TEXT_SIZE + 1])
{
    // The buffer is one byte longer than the field text and zeroed first, so the copy is
    // terminated even when the text fills all FV_TEXT_SIZE bytes.
    std::memset(text, 0, sizeof text);
    std::memcpy(text, field_value.mmi_fld_text, FV_TEXT_SIZE);
}

// The point kind 0-16 whose address table is pnum, else BDPT_KIND_INVALID.
BDPT_KIND Address_table_kind(int32_t pnum)
{
    for (const BDPT_KIND k : Bdpt_kinds(BDPT_KIND_OI, BDPT_KIND_LAST))
        if (POINT_KIND_DEF[k].addr_pnum == pnum)
            return k;
    return BDPT_KIND_INVALID;
}

// The point kind a point-reference parameter holds, BDPT_KIND_INVALID when it holds none.
BDPT_KIND Referenced_kind(int32_t pnum)
{
    // A negative row means the parameter was not found, and a point_kind above BDPT_KIND_LAST that
    // it refers to no point; both give BDPT_KIND_INVALID, which callers test before using the kind
    // as an index.
    const int32_t idx = Db_parm_index(pnum);
    if (idx < 0 || parm_def[idx].point_kind > BDPT_KIND_LAST)
        return BDPT_KIND_INVALID;
    return parm_def[idx].point_kind;
}

void Show_for_seconds(int32_t seconds) { Set_message_timeout(seconds); }

// "Address used by <node name>" for node slot `point` of `kind`.
void Show_node_occupant(BDPT_KIND kind, int32_t point)
{
    char name[NAME_SIZE];
    Node_name_text(name, sizeof name, kind, point);
    Show_message_phrase_str(FPH_Address_used_by_, name);
    Show_for_seconds(BDPT_MESSAGE_SECONDS);
}

// The node point of `kind` at node address `addr`, 0 none.
int32_t Node_at(BDPT_KIND kind, int32_t addr)
{
    BDPT_REC rec{};
    Bdpt_set_direct(&rec, kind, addr);
    return rec.kind == BDPT_KIND_INVALID ? 0 : rec.point;
}

// After a refused node address: the node of the kind at that address is named, else the line
// is cleared.
void Occupant_check(int32_t status, BDPT_KIND kind, int32_t addr)
{
    // Only a DB_VAL status is followed up with a lookup; every other status, and an address with
    // no node of the kind, ends in timeout 0.
    const int32_t point = status == DB_VAL && kind != BDPT_KIND_INVALID ? Node_at(kind, addr) : 0;
    if (point)
        Show_node_occupant(kind, point);
    else
        Set_message_timeout(0);
}

bool Lighting_panel_uses(int32_t addr)
{
    const int32_t ch = Node_at(BDPT_KIND_CH, addr);
    if (!ch)
        return false;
    for (int32_t panel = 1; panel <= LIGHT_PANELS; ++panel)
        if (Db_getval(lite_ch_addr, panel) == ch && Db_getval(lite_cutlr_siem_type, panel) != 0) {
            Show_node_occupant(BDPT_KIND_CH, ch);
            return true;
        }
    return false;
}

bool Generic_node_uses(int32_t addr)
{
    const int32_t gn = Node_at(BDPT_KIND_GN, addr);
    if (gn)
        Show_node_occupant(BDPT_KIND_GN, gn);
    return gn != 0;
}

bool Display_uses(int32_t addr)
{
    // Address 0 is let through, or a display whose disp_addr is 0 would be reported as its user.
    if (addr == 0)
        return false;
    for (int32_t d = 1; d <= DISPLAY_UNITS; ++d)
        if (Db_getval(disp_addr, d) == addr) {
            Show_message_phrase_int(FPH_Address_used_by_display, d);
            Show_for_seconds(BDPT_MESSAGE_SECONDS);
            return true;
        }
    return false;
}

bool Emon_meter_uses(int32_t addr)
{
    const int32_t em = Node_at(BDPT_KIND_EM, addr);
    if (!em)
        return false;
    // The table is indexed from 0 and gives a 1-based meter: em 4 reads element 3. A result
    // outside the meter dimension means there is no meter to check.
    const int32_t meter = pv::emon_octl_to_emon(em - 1);
    if (meter < 1 || meter > dim_kind[DK_EM].count)
        return false;
    if (Db_getval_of<emon_is_an_emon>(meter) != EMON_IS_AN_EMON_WN_PLUS || Db_getval(emon_wnp_comm_type, meter) != EMON_COMM_NODE)
        return false;
    Show_node_occupant(BDPT_KIND_EM, em);
    return true;
}

// The 4AIAO check: inputs beyond the module's wired ones.
bool Aiao_refuses(int32_t pnum, int32_t value)
{
    // The check applies to the two input address tables; other parameters pass. The limits are 20
    // for SI and 4 for OI, so SI channel 20 passes at once and 21 goes on to the module type.
    const BDPT_KIND kind = pnum == dbsy_anlg_si_bdpt_num ? BDPT_KIND_SI : pnum == dbsy_digi_oi_bdpt_num ? BDPT_KIND_OI : BDPT_KIND_INVALID;
    if (kind == BDPT_KIND_INVALID)
        return false;
    BDPT_REC rec{};
    Bdpt_decode_addr(&rec, kind, value);
    if (rec.kind != BDPT_KIND_RCO)
        return false;
    if (rec.channel <= (kind == BDPT_KIND_SI ? AIAO_SI_DEVPT_MAX : AIAO_OI_DEVPT_MAX))
        return false;
    const int32_t module = Db_getval(ndb_rco_module_index, rec.node, rec.board);
    if (module < 1 || module > dim_kind[DK_MDIDX].count)
        return false;
    // Two bytes of the type string make one word, high byte first: 0x30 and 0x30 give 0x3030,
    // which is in AIAO_TYPE_WORDS and is refused.
    const int32_t word = Db_getval(ndb_rco_mdidx_type_string, module, MODULE_TYPE_WORD_POS) << 8 |
                         Db_getval(ndb_rco_mdidx_type_string, module, MODULE_TYPE_WORD_POS + 1);
    for (int32_t w : AIAO_TYPE_WORDS)
        if (word == w) {
            Show_message_phrase(FPH_Pt_Number_4AIAO);
            Show_for_seconds(BDPT_MESSAGE_SECONDS);
            return true;
        }
    return false;
}

bool Comtrol_refuses(int32_t pnum, int32_t value)
{
    if (Db_getval(ecio_legacy_iotype) != IOTYPE_COMTROL || value < BOARD_ADDR_FIRST || value > BOARD_ADDR_LAST)
        return false;
    const BDPT_KIND kind = Address_table_kind(pnum);
    if (kind > BDPT_KIND_VO)
        return false;
    BDPT_REC rec{};
    Bdpt_decode_addr(&rec, kind, value);
    // Node 31 passes and 32 is refused; an address that decodes to no kind is left to the database
    // put.
    if (rec.kind == BDPT_KIND_INVALID || rec.node <= COMTROL_BOARD_MAX)
        return false;
    Show_message_phrase(FPH_Nodes_Number_for_Comtrol);
    Show_for_seconds(BDPT_MESSAGE_SECONDS);
    return true;
}

void Put_on_list(int32_t list_pnum, bool board_checks)
{
    const SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    const int32_t point = Point_list_point(list_pnum, Row_entry());
    if (!point)
        return;
    const int32_t p = f->pnum;
    switch (Kind_class()) {
    case FV_TEXT & FV_KIND_CLASS: {
        char text[FV_TEXT_SIZE + 1];
        Field_text(text);
        Gl_puts(text, p, DB_IDX_POINT, point);
        return;
    }
    case FV_FLOAT:
        Gl_putfval_display(field_value.mmi_fld_value.d, p, DB_IDX_POINT, point);
        return;
    case FV_INT:
        break;
    default:
        return;
    }
    const int32_t value = field_value.mmi_fld_value.i;
    if (board_checks && (Aiao_refuses(p, value) || Comtrol_refuses(p, value)))
        return;
    const int32_t status = Gl_putval(value, p, DB_IDX_POINT, point);
    const BDPT_KIND kind = Address_table_kind(p);
    if (kind == BDPT_KIND_INVALID)
        return;
    // When Bdpt_describe reports true for a refused value its text must stay, so the return skips
    // the timeout reset below.
    if (status == DB_VAL && kind <= BDPT_KIND_VO && Bdpt_describe(Bdpt_kind_number(kind), value))
        return;
    Set_message_timeout(0);
}

// Entry n (1-based) of the row list, null outside.
const BDPT_LIST_ENTRY* Slot_entry() { return Bdpt_list_entry(Bdpt_page_slot() + 1); }

}  // namespace

// Row 3 of page 2 with 12 rows gives 3 + 12 - 1 = 14, counted from 0; Slot_entry adds 1 for the
// 1-based Bdpt_list_entry.
int32_t Bdpt_page_slot() { return Row_ordinal() + (page_num - 1) * flds_per_page - 1; }

int32_t Point_list_point(int32_t list_pnum, int32_t r)
{
    // Database indexes start at 1, so the count is at index 1 and entry r at r + 1: entry 5 is
    // read at index 6. An r outside the list or the dimension gives 0, which callers take as no
    // point.
    const int32_t count = Db_getval(list_pnum, 1);
    if (r < 1 || r > count || r + 1 > dim_kind[DK_CLIST].count)
        return 0;
    return Db_getval(list_pnum, r + 1);
}

void Put_bp_fld() { Put_on_list(list_mmi_bp, true); }

void Put_bp_fld2() { Put_on_list(list_mmi_bp2, false); }

void Put_VO_bp_fld()
{
    Put_bp_fld();
    Refresh_request(REFRESH_REDRAW);
}

void Put_VO_range_fld()
{
    const bool stepper = Condition(VIF_VO_is_stepper);
    const bool to_steps = Kind_class() == FV_INT && field_value.mmi_fld_value.i == VALUE_TYPE_MAX_STEPS;
    // A change between stepper and another type is not stored here: choosing 94 on a point that is
    // no stepper, or another value on a stepper, just requests a redraw.
    if (stepper != to_steps) {
        Refresh_request(REFRESH_REDRAW);
        return;
    }
    Put_bp_fld();
}

void Put_bdpt_name()
{
    const SCREEN_FIELD* f = global_v_fld;
    const BDPT_LIST_ENTRY* e = Slot_entry();
    if (!f || !e || Kind_class() != (FV_TEXT & FV_KIND_CLASS))
        return;
    char text[FV_TEXT_SIZE + 1];
    Field_text(text);
    // A vector entry takes its indexes from local_dim at this moment, any other from the three
    // stored in the entry.
    if (e->vector_flag)
        Gl_puts(text, f->pnum, static_cast<int32_t>(e->pnum), DB_IDX_VECTOR, local_dim);
    else
        Gl_puts(text, f->pnum, static_cast<int32_t>(e->pnum), e->index[0], e->index[1], e->index[2]);
}

void Put_octl_addr_via_bdpt_list()
{
    Refresh_request(REFRESH_REDRAW);
    const BDPT_LIST_ENTRY* e = Slot_entry();
    if (!e || Kind_class() != FV_INT)
        return;
    const int32_t value = field_value.mmi_fld_value.i;
    const int32_t ref = static_cast<int32_t>(e->pnum);
    // The entry's reference parameter is passed behind a 0 in the parameter's place, so the store
    // needs no point kind; Referenced_kind serves just the occupant message.
    const int32_t status = Gl_putval(value, 0, ref, e->index[0], e->index[1], e->index[2]);
    Occupant_check(status, Referenced_kind(ref), value);
}

void Put_octl_addr_via_list_mmi_bp()
{
    Refresh_request(REFRESH_REDRAW);
    const SCREEN_FIELD* f = global_v_fld;
    if (!f || Kind_class() != FV_INT)
        return;
    const int32_t value = field_value.mmi_fld_value.i;
    const int32_t r = Row_ordinal() + (page_num - 1) * flds_per_page;
    const BDPT_KIND k = Referenced_kind(f->pnum);
    int32_t point = 0;
    if (k == BDPT_KIND_CH) {
        if (r < 1 || r > Db_getval(list_mmi_bp, 1) || r + 1 > dim_kind[DK_CLIST].count)
            return;
        // Init_bdpt_LP put the panel number of a channel row in list_arg1; a number outside 1 to
        // LIGHT_PANELS stores nothing. The point is then taken from that panel's element of the
        // field's parameter, not from the list.
        const int32_t panel = Db_getval(list_arg1, r + 1);
        if (panel < 1 || panel > LIGHT_PANELS)
            return;
        point = Db_getval(f->pnum, panel);
        // The address is compared with other users only for a panel with a type set; the first
        // user found shows its message and ends the put.
        if (Db_getval(lite_cutlr_siem_type, panel) != 0 &&
            (Generic_node_uses(value) || Display_uses(value) || Emon_meter_uses(value)))
            return;
    } else {
        point = Point_list_point(list_mmi_bp, r);
    }
    if (k == BDPT_KIND_INVALID || !point) {
        Set_message_timeout(0);
        return;
    }
    const int32_t status = Gl_putval(value, POINT_KIND_DEF[k].addr_pnum, DB_IDX_POINT, point);
    Occupant_check(status, k, value);
}

void Put_octl_addr_via_cur_dim()
{
    Refresh_request(REFRESH_REDRAW);
    const SCREEN_FIELD* f = global_v_fld;
    if (!f || Kind_class() != FV_INT)
        return;
    const int32_t value = field_value.mmi_fld_value.i;
    for (MMI_ID s : NODE_CHECK_SCREENS) {
        if (current_screen_moi != s)
            continue;
        if (Lighting_panel_uses(value) || Display_uses(value))
            return;
        // For emon_addr the generic nodes are searched, for the other fields the meters. An
        // address in use ends the put with its message on the line; on other screens the store
        // follows without these tests.
        if (f->pnum != emon_addr ? Emon_meter_uses(value) : Generic_node_uses(value))
            return;
        break;
    }
    const int32_t status = Gl_putval(value, 0, f->pnum, DB_IDX_VECTOR, cur_dim);
    Occupant_check(status, Referenced_kind(f->pnum), value);
}

void Put_octl_addr_via_index()
{
    Refresh_request(REFRESH_REDRAW);
    const SCREEN_FIELD* f = global_v_fld;
    if (!f || Kind_class() != FV_INT)
        return;
    const int32_t value = field_value.mmi_fld_value.i;
    if (Lighting_panel_uses(value) || Generic_node_uses(value) || Emon_meter_uses(value) || Display_uses(value))
        return;
    const int32_t rack = cur_dim[DK_RK];
    const int32_t row = Row_ordinal();
    if (rack < 1 || rack > dim_kind[DK_RK].count || row < 1 || row > DISPLAYS_PER_RACK)
        return;
    // Displays are numbered through the racks, three each: rack 3, row 2 is (3 - 1) * 3 + 2 = 8.
    Gl_putval(value, f->pnum, (rack - 1) * DISPLAYS_PER_RACK + row);
}

void Set_mmi_cell_to_board_num()
{
    const SCREEN_FIELD* f = global_v_fld;
    if (!f || f->ordinal >= MMI_CELL_ROW_LIMIT)
        return;
    Mmi_cell_set(f->ordinal, f->bnum);
}

void Set_point_list_type() {}
