/*
 * Fills the focused field (global_v_fld) with the points of a generic node, the points of a
 * combined analog and on/off list, or the monitored inputs of a circuit. The getters turn the
 * field's row into a channel or list entry, take the node or circuit from cur_dim, look up a point
 * or parameter number in the database tables, and leave number and text in field_value. Without a
 * focused field they return and change nothing. The helpers above them give 0 for an index outside
 * its range, so 0 runs through the whole chain as "nothing assigned".
 */
#include "screens/points/get_gnpoints.h"

#include "db_gen/plant_sizes.h"
#include "Mmi/mmitables.h"
#include "Mmi/phrases.h"
#include "Mmi/scrstack.h"
#include "db/dbget.h"
#include "db/dbinfo.h"
#include "db/dbpoint.h"
#include "db_gen/parm_table.h"
#include "kernel/text.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/devslot.h"
#include "screens/common/circpoints.h"
#include "screens/common/get_generic.h"
#include "db_gen/pv.h"
#include "screens/common/getcommon.h"
#include "screens/common/getindex.h"
#include "screens/common/members.h"
#include "screens/common/gnpointscr.h"
#include "screens_gen/cond_members.h"

namespace {

constexpr int32_t CHANNELS = 16;
constexpr int32_t HVAC_UNITS = DIM_SIZE_AH;
constexpr int32_t METERS = DIM_SIZE_EM;
// With the six address characters and a blank before it, the name ends at column 20.
constexpr int32_t NAME_CHARS = 13;           // characters of the parameter name beside an address
constexpr int32_t NAME_SIZE = 48;
constexpr int32_t CTL_MODULE_LOW = 10, CTL_MODULE_HIGH = 11;
constexpr int32_t PARAM_LIST_ENTRIES = 500;

// Screen numbers of the extended configuration screens (the point screens of a generic node are
// recognised through their own table, screens/nodes/gn_points.h).
constexpr int32_t SCREEN_NUM_EVAP_EXTENDED = 1207;
constexpr int32_t SCREEN_NUM_PACK_EXTENDED = 1208;
constexpr int32_t SCREEN_NUM_DRIVE_EXTENDED = 1213;
constexpr MMI_ID SCREEN_EMON_METER_CONFIG = 7316;

bool In(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

constexpr int32_t SECTIONS = 4;

// The node tables of node n (1-120), 0 outside.
int32_t Overview(int32_t n, int32_t s) { return Octl_at(n, s, SECTIONS) ? pv::octl_status_overview_val(n - 1, s - 1) : 0; }
// n and c count from 1 while the tables count from 0, hence the - 1. The range test has to come
// first, because an n of 0 would otherwise index the table at -1.
int32_t Channel_alloc(bool analog, int32_t n, int32_t c)
{
    if (!Octl_at(n, c, CHANNELS))
        return 0;
    return analog ? pv::octl_generic_si_bdpt_alloc(n - 1, c - 1) : pv::octl_generic_oi_bdpt_alloc(n - 1, c - 1);
}
int32_t Monitor_alloc(bool analog, int32_t n, int32_t c)
{
    if (!Octl_at(n, c, CHANNELS))
        return 0;
    return analog ? pv::octl_monitor_si_bdpt_alloc(n - 1, c - 1) : pv::octl_monitor_oi_bdpt_alloc(n - 1, c - 1);
}
// Gives the number of the controller's own point that channel c feeds. Callers must test it for 0
// before they use it as a database index.
int32_t Imported_point(bool analog, int32_t n, int32_t c)
{
    if (!Octl_at(n, c, CHANNELS))
        return 0;
    return analog ? pv::octl_generic_si_bdpt(n - 1, c - 1) : pv::octl_generic_oi_bdpt(n - 1, c - 1);
}
int32_t File_idx(int32_t n) { return Octl_node(n) ? pv::octl_generic_file_idx(n - 1) : 0; }

int32_t Screen_number()
{
    const SCREEN_DEF* s = Shown_screen();
    return s ? s->number : 0;
}

// GN_POINTS_NONE also covers the case of no shown screen, so callers need a single test.
GN_POINT_KIND Point_screen()
{
    const SCREEN_DEF* s = Shown_screen();
    return s ? Gn_point_screen_kind(*s) : GN_POINTS_NONE;
}

// An out-of-range node dimension becomes 0, which the table helpers above reject in turn.
int32_t Node_n()
{
    const int32_t n = cur_dim[DK_OCTL];
    return In(n, 1, NODE_SLOTS) ? n : 0;
}

// The printed address of control-module channel c (1-16) on the node at `address`.
void Channel_address(char* out, size_t size, int32_t address, int32_t c)
{
    BDPT_REC a{};
    // Eight channels sit on each of the two modules: channel 8 is module 10 point 8, channel 11 is
    // module 11 point 3.
    const int32_t module = c > 8 ? CTL_MODULE_HIGH : CTL_MODULE_LOW;
    Bdpt_encode_addr(&a, BDPT_KIND_CTL, address, module, c > 8 ? c - 8 : c);
    Bdpt_to_text(&a);
    Format_text(out, size, "%s", a.text);
}

// "Not configured" (or "Default") without a parameter or slot; else the address and the name.
void Assigned_parm_text(const char* address, int32_t q, int32_t slot, bool overview_field)
{
    // The slot range is tested before Dev_parm_count is asked about the slot. A q beyond the
    // count, as can remain from another device type, shows as unassigned too.
    if (q == 0 || !In(slot, 1, DEVICE_SLOT_COUNT) || q > Dev_parm_count(slot)) {
        Fv_text(Phrase_text(overview_field ? FPH_Default : FPH_Not_configured));
        return;
    }
    char name[NAME_SIZE];
    Dev_parm_name_text(name, sizeof name, slot, q);
    if (overview_field)
        Fv_text(name);
    else
        Fv_printf("%-6.6s %.*s", address, NAME_CHARS, name);
}

// Entry e of the combined point list: its value class (0 analog, 1 on/off) and point; false
// beyond the list.
bool Combined_entry(int32_t e, int32_t* cls, int32_t* point)
{
    // Index 1 of both lists holds the count, so entry e lies at index e + 1. With n1 = 3, combined
    // entry 5 is the second on/off point and is read from index 3 of list_bpindex.
    const int32_t n1 = Db_getval(list_mmi_bp, 1), n2 = Db_getval(list_bpindex, 1);
    if (e >= 1 && e <= n1) {
        *cls = 0;
        *point = Db_getval(list_mmi_bp, e + 1);
        return true;
    }
    if (e > n1 && e <= n1 + n2) {
        *cls = 1;
        *point = Db_getval(list_bpindex, e - n1 + 1);
        return true;
    }
    return false;
}

// The point's board-point number (its address).
int32_t Point_address(int32_t cls, int32_t point)
{
    int32_t v = 0;
    Db_geti(&v, cls == 0 ? dbsy_anlg_si_bdpt_num : dbsy_digi_oi_bdpt_num, DB_IDX_POINT, point);
    return v;
}

// Finds the object that uses the node first and shows a name just when there is one with a node
// address; otherwise the field value stays as it was. The object found serves purely as this
// condition, since the name comes from the imported point.
void Import_point_name(bool analog)
{
    if (!global_v_fld)
        return;
    const int32_t e = Row_entry();
    const int32_t n = Node_n();
    if (n == 0)
        return;
    // The object that uses node N: an HVAC unit, else an energy meter.
    BDPT_REC rec{};
    // A unit that matches but whose record read returns non-zero does not end the search. Meters
    // are tried once no HVAC unit has been found.
    bool found = false;
    for (int32_t u = 1; u <= HVAC_UNITS && !found; ++u)
        if (Db_getval(hvgn_addr, u) == n)
            found = Db_getbp(&rec, hvgn_addr, u) == 0;
    for (int32_t m = 1; m <= METERS && !found; ++m)
        if (Db_getval(emgn_addr, m) == n)
            found = Db_getbp(&rec, emgn_addr, m) == 0;
    if (!found || rec.node == 0)
        return;
    const int32_t p = Imported_point(analog, n, e);
    if (p == 0) {
        Fv_text("");
        return;
    }
    // The name of the imported point p itself.
    char name[FV_TEXT_SIZE];
    Read_text(name, sizeof name, analog ? anlg_name : digi_name, Db_args(DB_IDX_POINT, p));
    Fv_text(name);
}

// Runs the point-value member of the point screens on the focused field (without the reset of
// the field value a dispatch does).
void Bp_current_value() { mmi_fn.get[GEF_Get_bp_current_value - MMI_GET_FIRST](); }

}  // namespace

// Shows the device parameter assigned to a channel, or to an overview section on the extended
// configuration screens. The generic read runs first; its result is then replaced by the
// parameter's text and number.
void Get_generic_bdpt()
{
    SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    Get_mmi_fld();
    const int32_t o = Row_entry();
    const int32_t n = Node_n();
    BDPT_REC gn{};
    Bdpt_lookup(&gn, BDPT_KIND_GN, n);
    char address[BDPT_TEXT_SIZE + 1] = "";
    // Rows beyond the channels keep an empty address.
    if (In(o, 1, CHANNELS))
        Channel_address(address, sizeof address, gn.node, o);
    const int32_t number = Screen_number();
    const GN_POINT_KIND points = Point_screen();
    int32_t q = 0;
    if (points != GN_POINTS_NONE) {
        if (!In(o, 1, CHANNELS))
            return;   // rows past the channels stay as the generic read left them
        q = Channel_alloc(points == GN_POINTS_SI, n, o);
    }
    // On a point screen the switch gets 0 and falls to the default, which keeps the q just read
    // from the channel table.
    switch (points != GN_POINTS_NONE ? 0 : number) {
    case SCREEN_NUM_EVAP_EXTENDED:
        // A multi-evaporator controller has a section for each row; other controllers use section
        // 1 whatever the row.
        q = Overview(n, Is_multi_evap_controller() ? o : 1);
        break;
    case SCREEN_NUM_PACK_EXTENDED:
    case SCREEN_NUM_DRIVE_EXTENDED:
        q = Overview(n, 1);
        break;
    default:
        break;
    }
    Assigned_parm_text(address, q, cur_dim[DK_DFILE], f->pnum == octl_status_overview_val);
    int32_t value = q;
    // While the meter configuration is on the screen stack, the number is the parameter's position
    // in the parameter list and not q itself. With a list of 12, 30, 45 and q = 30 the value is 2;
    // a parameter that is not listed gives 0.
    if (Screen_on_stack(SCREEN_EMON_METER_CONFIG)) {
        value = 0;
        if (points == GN_POINTS_SI && q != 0) {
            const int32_t count = Db_getval(octl_generic_num_param_list);
            for (int32_t j = 1; j <= count && j <= PARAM_LIST_ENTRIES; ++j)
                if (Db_getval(octl_generic_param_list, j) == q) {
                    value = j;
                    break;
                }
        }
    }
    // Direct assignment changes the kind and number and leaves the other members of field_value as
    // Assigned_parm_text set them.
    field_value.mmi_fld_kind = FV_INT;
    field_value.mmi_fld_value.i = value;
}

// Goes from the listed point to its node g and channel c, then to the parameter monitored there
// and the device slot that names it. Rows other than 1 to 4 keep the generic read.
void Get_monitor_generic_bdpt()
{
    if (!global_v_fld)
        return;
    Get_mmi_fld();
    const int32_t o = Row_ordinal();
    if (!In(o, 1, 4))
        return;
    // Row 1 is the analog input, rows 2 to 4 are on/off inputs.
    const bool analog = o == 1;
    BDPT_REC rec{};
    Bdpt_lookup(&rec, analog ? BDPT_KIND_SI : BDPT_KIND_OI, Db_getval(list_mmi_bp, Row_entry() + 1));
    int32_t c = 0, g = 0, q = 0, slot = 0;
    Circ_point_channel(rec, analog, &c, &g);
    // If no channel was found, q and slot stay 0 and the text becomes "Not configured".
    if (In(g, 1, NODE_SLOTS) && In(c, 1, CHANNELS)) {
        q = Monitor_alloc(analog, g, c);
        slot = File_idx(g);
    }
    BDPT_REC a{};
    Bdpt_encode_addr(&a, BDPT_KIND_CTL, rec.node, rec.board, rec.channel);
    Bdpt_to_text(&a);
    Assigned_parm_text(a.text, q, slot, false);
    field_value.mmi_fld_kind = FV_INT;
    field_value.mmi_fld_value.i = q;
}

// Puts the board-point number of the imported point in the field, 0 when the channel imports none.
void Get_gn_bp_fld()
{
    if (!global_v_fld)
        return;
    const GN_POINT_KIND points = Point_screen();
    if (points == GN_POINTS_NONE)
        return;
    const bool analog = points == GN_POINTS_SI;
    const int32_t p = Imported_point(analog, Node_n(), Row_ordinal());
    int32_t v = 0;
    if (p)
        Db_geti(&v, analog ? dbsy_anlg_si_bdpt_num : dbsy_digi_oi_bdpt_num, DB_IDX_POINT, p);
    Fv_int(v, 0);
}

void Get_gn_bp_type()
{
    if (!global_v_fld)
        return;
    const GN_POINT_KIND points = Point_screen();
    const int32_t o = Row_entry();
    // The analog type is translated to its number in the choice list, whereas the on/off type is
    // used as stored.
    if (points == GN_POINTS_SI) {
        const int32_t p = Imported_point(true, Node_n(), o);
        Fv_int(p ? Gn_analog_type_choice(Db_getval(anlg_value_type, DB_IDX_POINT, p)) : 0, 0);
    } else if (points == GN_POINTS_OI) {
        const int32_t p = Imported_point(false, Node_n(), o);
        Fv_int(p ? Db_getval(digi_value_type, DB_IDX_POINT, p) : 0, 0);
    }
}

void Get_si_import_point_name() { Import_point_name(true); }
void Get_oi_import_point_name() { Import_point_name(false); }

// The text is empty for a row past both lists and for a listed point of 0.
void Get_bp_name_fid()
{
    if (!global_v_fld)
        return;
    field_value.mmi_fld_kind = FV_TEXT;
    int32_t cls = 0, point = 0;
    char name[FV_TEXT_SIZE] = "";
    if (Combined_entry(Row_entry(), &cls, &point) && point != 0)
        Read_text(name, sizeof name, cls == 0 ? anlg_name : digi_name, Db_args(DB_IDX_POINT, point));
    Fv_text(name);
}

void Get_bp_pt_fid()
{
    if (!global_v_fld)
        return;
    int32_t cls = 0, point = 0;
    if (!Combined_entry(Row_entry(), &cls, &point) || point == 0) {
        Fv_int(0, 0);
        return;
    }
    const int32_t pnum = cls == 0 ? dbsy_anlg_si_bdpt_num : dbsy_digi_oi_bdpt_num;
    // The minimum flag follows the sign of the parameter's own minimum in the database.
    Fv_int(Point_address(cls, point), Db_parm_info(DBI_MIN, pnum) < 0 ? FV_MIN_NONE : 0);
}

void Get_bp_type_fid()
{
    if (!global_v_fld)
        return;
    field_value.mmi_fld_kind = FV_TEXT;
    int32_t cls = 0, point = 0;
    if (!Combined_entry(Row_entry(), &cls, &point) || point == 0) {
        Fv_text("");
        return;
    }
    // The decoded address tells the kind of node the point belongs to. A kind past the last known
    // one gives an empty text, so the list is not read outside its entries.
    BDPT_REC rec{};
    Bdpt_decode_addr(&rec, cls == 0 ? BDPT_KIND_SI : BDPT_KIND_OI, Point_address(cls, point));
    // The abbreviations list is numbered by kind.
    Fv_text(rec.kind_asked <= BDPT_KIND_LAST ? List_entry_text(LIS_NODE_TYPE_ABBREV, Bdpt_kind_number(rec.kind_asked)) : "");
}

// Rows 1 to 4 show the readings of the four inputs, rows 5 to 8 the state of the same inputs.
void Get_monitoring_data()
{
    SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    const int32_t o = Row_ordinal();
    if (!In(o, 1, 8))
        return;
    // The remainder pairs the two halves: rows 2 and 6 both give index 1, the defrost input.
    static constexpr int32_t ROLE_OF_ROW[] = {CP_TEMP, CP_DEFROST, CP_CLEAN, CP_DIGITAL};
    const int32_t role = ROLE_OF_ROW[(o - 1) % 4];
    CIRC_POINT p{};
    Circ_point_check(&p, role, cur_dim[DK_SG], cur_dim[DK_CT], cur_dim[DK_CA]);
    const bool uncfg = p.rec.node == 0 || p.not_configured;
    if (o == 1) {
        Get_mmi_fld();
        if (p.offline)
            Fv_text("***");
        else
            Fv_printf("%0.1f", field_value.mmi_fld_value.d);
        // Written last so that "not configured" wins over the offline stars when both hold.
        if (uncfg)
            Fv_text(Phrase_text(FPH_Uncfg));
    } else if (o <= 4) {
        Bp_current_value();
        if (p.offline)
            Fv_text("***");
        if (uncfg)
            Fv_text(Phrase_text(FPH_Uncfg));
    } else {
        if (o == 5) {
            // The ordinal is lent the value 1 so that the generic read works as for the
            // temperature row. It must be set back to 5, because the field record outlives this
            // call.
            f->ordinal = 1;
            Get_mmi_fld();
            f->ordinal = 5;
        } else {
            Bp_current_value();
        }
        // The state rows replace the reading's text with "Offline" or with nothing.
        Fv_text(p.offline ? Phrase_text(FPH_Offline) : "");
    }
}
