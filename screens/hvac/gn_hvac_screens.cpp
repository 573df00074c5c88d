/*
 * Builds the parameter lists behind the HVAC screens of generic nodes and carries out the entries,
 * commands and unit keys made there. Status and settings lists start with Begin, which finds the
 * unit's node and device slot, add parameter numbers in row order to shared database arrays, and
 * end with Finish, which publishes the count and, for status lists, asks the node for values now
 * and then. Puts for the selected unit look up its node again, then store a value, send it, or
 * both. Nodes, slots and parameters count from 1 here and are lowered by 1 to index the pv arrays
 * and device tables.
 */
#include "screens/hvac/gn_hvac_screens.h"

#include <initializer_list>

#include "Mmi/fieldval.h"
#include "Mmi/grid.h"
#include "Mmi/mmiid.h"
#include "Mmi/msgbox.h"
#include "Mmi/msgline.h"
#include "Mmi/phrases.h"
#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "control/hvac/hvac_generic.h"
#include "db/changes/chg_common.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/param_values.h"
#include "db_gen/parm_table.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/pv.h"
#include "host/host_reset.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/devslot.h"
#include "nodes/gnmsg.h"
#include "screens/common/evaplist.h"
#include "screens/nav/keys.h"
#include "screens/nodes/devlists.h"
#include "screens/nodes/gn_service.h"
#include "screens/nodes/gn_values.h"
#include "screens/nodes/nodelists.h"
#include "screens/refr/casenodes.h"
#include "system/udflist.h"

namespace {

constexpr int32_t GN_NODES = DIM_SIZE_OCTL;
constexpr int32_t GN_PARMS = 300;
constexpr int32_t LIST_POSITIONS = 500;
constexpr int32_t READ_EVERY = 15;
constexpr int32_t WAIT_TEXT_REFRESHES = 5;
constexpr int32_t CARRIER_SETTINGS_PER_PAGE = 12;
constexpr int32_t KEY_PREVIOUS = 13, KEY_NEXT = 14;
constexpr int32_t GN_WRITE_MODE = 0;

// A list position: the device parameter, and whether it shows its drop list.
struct POS {
    int16_t parm;
    bool list = false;
};
constexpr POS L(int16_t p) { return {p, true}; }

int32_t Unit() { return cur_dim[DK_AH]; }
int32_t Slot() { return cur_dim[DK_DFILE]; }

// The unit's node (table index 1-120), 0 none.
int32_t Unit_node()
{
    // A failed read and a point outside the table both give 0, so callers need one test before
    // indexing with node - 1.
    BDPT_REC rec{};
    if (Db_getbp(&rec, hvgn_addr, Unit()) != DB_AOK || rec.point < 1 || rec.point > GN_NODES)
        return 0;
    return rec.point;
}

// The list under construction.
struct LIST_BUILD {
    int32_t slot;
    int32_t n = 0;
    void Add(int32_t parm, bool list = false)
    {
        // A number outside 1 to 300 is dropped without taking a position, so the entries after it
        // move up by one. A full list ignores further additions.
        if (n >= LIST_POSITIONS || parm < 1 || parm > GN_PARMS)
            return;
        pv::octl_generic_param_list(n) = static_cast<uint16_t>(parm);
        if (list) {
            // The slot is stored beside the list number because an enum list is found only within
            // its own device slot.
            pv::octl_generic_drop_list_file(n) = static_cast<uint8_t>(slot);
            pv::octl_generic_drop_list_idx(n) = device_slot[slot - 1].parm[parm - 1].enum_list;
        }
        ++n;
    }
    // A position a device tag names: kept (as 0, a row that shows nothing) when the device file
    // has no such tag, so that the rows after it keep their places.
    void Tag(int32_t parm)
    {
        if (n >= LIST_POSITIONS)
            return;
        pv::octl_generic_param_list(n++) = static_cast<uint16_t>(parm >= 1 && parm <= GN_PARMS ? parm : 0);
    }
    void Add(std::initializer_list<POS> ps)
    {
        for (const POS& p : ps)
            Add(p.parm, p.list);
    }
    void Range(int32_t first, int32_t last, bool list = false)
    {
        for (int32_t p = first; p <= last; ++p)
            Add(p, list);
    }
    // The entries go straight into the shared arrays, but their count is published only here, once
    // they are all in place.
    void Done() const { pv::octl_generic_num_param_list() = static_cast<uint16_t>(n); }
};

// Starts a list: the node into cur_dim OC; false (the previous list kept) for a slot outside 1-10.
bool Begin(LIST_BUILD* b, bool status)
{
    // The node is set even when the slot test then fails, so a caller that returns early has still
    // changed cur_dim.
    cur_dim[DK_OCTL] = Unit_node();
    b->slot = Slot();
    if (b->slot < 1 || b->slot > DEVICE_SLOT_COUNT)
        return false;
    // A status list goes back to page 1 on each call, while a settings list leaves the paging
    // alone so that its pages can be turned.
    if (status) {
        page_offset = 0;
        flds_per_page = 1;
        page_num = 1;
    }
    return true;
}

void Redraw_hook() { refresh_mode = REFRESH_REDRAW; }

// What every status list does after its positions: the node is asked for the values on entry and
// every 15th refresh; the wait text goes at the 5th.
void Status_refresh(int32_t* count)
{
    // The entry call requests the values and leaves the count at 1; the sixth call finds 5 and
    // clears the wait text; the sixteenth finds 15, starts again from 0 and sends the next
    // request.
    if (refresh_mode == REFRESH_ENTER || *count >= READ_EVERY) {
        *count = 0;
        Gn_request_param_values(cur_dim[DK_OCTL]);
    }
    if (*count == WAIT_TEXT_REFRESHES)
        Show_message_phrase(FPH_BLANK);
    ++*count;
}

void Finish(const LIST_BUILD& b, int32_t* status_count)
{
    b.Done();
    if (status_count)
        Status_refresh(status_count);
    // While a dialog is open the hook is not installed here, so this list does not ask for a
    // redraw beneath it.
    if (dialog_screen == 0)
        refresh_hook = Redraw_hook;
}

enum STATUS_LIST : int { SL_GENERIC, SL_MUNTERS, SL_LENNOX, SL_LENNOX2, SL_CARRIER, SL_CARRIER2, SL_CARRIER3, SL_COUNT };
// Each status list has its own count, so refreshes of one screen do not bring forward the next
// request of another.
int32_t status_counts[SL_COUNT] = {};

void Gn_hvac_screens_reset()
{
    for (int32_t& c : status_counts)
        c = 0;
}
const RESET_REGISTRATION reset_entry{RESET_RANK_MEMBERS, "screens/hvac/gn_hvac_screens", Gn_hvac_screens_reset};

// A write of device parameter k (1-based) of the unit's node.
void Write_parm(int32_t k, int32_t value)
{
    // The call below counts node, parameter and slot from 0: parameter 36 of node 5 goes out as 35
    // of node 4. A unit without a node or a valid device slot is skipped silently.
    const int32_t node = Unit_node();
    const int32_t slot = node ? pv::octl_generic_file_idx(node - 1) : 0;
    if (node == 0 || slot < 1 || slot > DEVICE_SLOT_COUNT)
        return;
    Gn_write_parm(node - 1, k - 1, slot - 1, value, GN_WRITE_MODE);
}

// Takes node and parameter counted from 1, as the database element does, and drops a value whose
// node or parameter is out of range.
void Store_value(int32_t node, int32_t k, int32_t value)
{
    if (node >= 1 && node <= GN_NODES && k >= 1 && k <= GN_PARMS)
        Chg_point_element_put(octl_generic_value, node, k, value);
}

// With no field the row is 0, which the row tests of the puts reject.
int32_t Row() { return global_v_fld ? global_v_fld->ordinal : 0; }

// Returns 0 when the key or the screen is not its own, leaving the key unhandled, and 1 once the
// key is consumed, even if no other unit was found.
uint8_t Unit_key(int32_t key, std::initializer_list<MMI_ID> screens, bool udf)
{
    bool on_screen = false;
    for (MMI_ID s : screens)
        on_screen = on_screen || s == current_screen_moi;
    if (!on_screen || (key != KEY_PREVIOUS && key != KEY_NEXT))
        return 0;
    if (udf)
        g_getUDF = 1;
    // One full round at most: with no unit of method 7 left the key is consumed and the screen
    // stays as it is.
    const int32_t start = cur_dim[DK_AH];
    for (int32_t tries = 0; tries < dim_kind[DK_AH].count; ++tries) {
        // A step that fails ends the search at once, without the restore at the end of the
        // function.
        if (!Step_hvac_unit(key))
            return 1;
        if (pv::hvac_cntl_mthd(cur_dim[DK_AH] - 1) == HVAC_CNTL_MTHD_GENERIC) {
            // Set before the screen is shown again, so that the flag is already up when the new
            // unit is drawn.
            update_qz2_now = 1;
            Screen_show(current_screen_moi);
            return 1;
        }
        if (cur_dim[DK_AH] == start)
            break;
    }
    // Reached after a full round or when the tries run out; without it the selection could rest on
    // a unit of another control method.
    cur_dim[DK_AH] = start;
    return 1;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Status lists

void Init_generic_hvac_list()
{
    LIST_BUILD b;
    if (!Begin(&b, true))
        return;
    const DEVICE_SLOT& d = device_slot[b.slot - 1];
    b.Tag(d.hvac_mode);
    b.Tag(d.hvac_inside_temp);
    b.Tag(d.hvac_outside_temp);
    b.Add(84);
    b.Tag(d.hvac_occupancy);
    b.Add({{86}, {92}, {93}, {89}, {90}, {91}, {88}, {95}, {94}, {79}, {80}, {81}, {82}, {83}});
    // The first 19 positions are common to both cases. This branch adds 40 to 45, 96 and 97 for 27
    // in all; the other adds 12 to 17 for 25.
    if (Dev_is_distech_dt0012xx(b.slot)) {
        b.Range(40, 45);
        b.Add({{96}, {97}});
    } else {
        b.Range(12, 17);
    }
    Finish(b, &status_counts[SL_GENERIC]);
}

void Init_munter_hvac_list()
{
    LIST_BUILD b;
    if (!Begin(&b, true))
        return;
    b.Add({{4}, {5}, {6}, {7}, {10}, {11}, {27}, {28}});
    // Position, not parameter number, decides the row, so the ranges stand out of numeric order:
    // 37 to 48 fill positions 9 to 20, and 29 to 34 follow at 21 to 26.
    b.Range(37, 48);
    b.Range(29, 34);
    b.Add(35);
    Finish(b, &status_counts[SL_MUNTERS]);
}

void Init_lennox_hvac_list()
{
    LIST_BUILD b;
    if (!Begin(&b, true))
        return;
    // L marks a parameter shown through its enum list; a plain number shows its value. The
    // additions make 28 positions, and a number inserted in the middle would shift the rows after
    // it.
    b.Add({L(14), {15}, {16}, L(17), {18}, {19}, L(20)});
    b.Range(21, 26);
    b.Add({L(27), {28}, {29}});
    b.Range(42, 46);
    b.Add({L(47), {48}, {50}, {49}, {51}, L(85), L(76)});
    Finish(b, &status_counts[SL_LENNOX]);
}

void Init_lennox_hvac_list_pg2()
{
    LIST_BUILD b;
    if (!Begin(&b, true))
        return;
    b.Add(30);
    // Parameter 31 is left out, so 30 is added alone and cannot be joined to this range.
    b.Range(32, 41);
    b.Add({{87}, {88}, {89}, {90}, {86}});
    Finish(b, &status_counts[SL_LENNOX2]);
}

void Init_carrier_hvac_list()
{
    LIST_BUILD b;
    if (!Begin(&b, true))
        return;
    b.Add({{12}, {13}, {24}, {25}, {19}, {20}, {48}, {49}, {44}, {21}, {26}, {42}, {43}, {50}, {41}, L(45), L(17),
           L(47), L(52), L(70), L(61), L(62), {18}, L(68), L(81)});
    Finish(b, &status_counts[SL_CARRIER]);
}

void Init_carrier_hvac_list_p2()
{
    LIST_BUILD b;
    if (!Begin(&b, true))
        return;
    b.Add({{72}, {73}, L(74)});
    b.Range(29, 40);
    b.Add({L(69), L(65), L(66)});
    // The last argument makes all six positions drop lists, each taking the enum list of its own
    // parameter.
    b.Range(53, 58, true);
    b.Add({L(59)});
    Finish(b, &status_counts[SL_CARRIER2]);
}

void Init_carrier_hvac_list_p3()
{
    LIST_BUILD b;
    if (!Begin(&b, true))
        return;
    b.Add({{22}, {23}, L(60), {14}, {15}, {16}, {77}, {75}, {76}, {78}, L(79), {27}, {28}, L(63), L(64), {51}, L(67),
           {14}});
    Finish(b, &status_counts[SL_CARRIER3]);
}

// ---------------------------------------------------------------------------------------------
// Settings lists (never read from the node)

void Init_munter_hvac_setting_list()
{
    LIST_BUILD b;
    if (!Begin(&b, false))
        return;
    b.Add({{29}, {14}, {18}, {24}, {16}, {17}});
    b.Range(20, 23);
    b.Add({{25}, {26}, {51}, {52}, {53}, {19}, {15}, {36}, {50}});
    Finish(b, nullptr);
}

void Init_lennox_hvac_setting_list()
{
    LIST_BUILD b;
    if (!Begin(&b, false))
        return;
    b.Add({L(1), {2}, L(85), {6}, {7}, {8}, L(10), {11}, {12}, {13}, {58}, {59}, {62}, {63}, L(75), {66}, {70}, {71},
           {72}, L(73), {74}, {92}, {93}, {94}, {95}, L(97), {98}, L(100), L(101)});
    Finish(b, nullptr);
}

void Init_lennox_econ_setting_list()
{
    LIST_BUILD b;
    if (!Begin(&b, false))
        return;
    // Parameter 76 also stands in the first status list of this device, so both screens show the
    // same stored value.
    b.Add({L(76), L(77), {78}, {79}, L(80), {81}, {82}, {83}, {84}});
    Finish(b, nullptr);
}

void Init_carrier_hvac_setting_list()
{
    LIST_BUILD b;
    if (!Begin(&b, false))
        return;
    // Begin leaves the paging alone for settings lists, so the page size is set here: 30 settings
    // would fill pages of 12, 12 and 6.
    flds_per_page = CARRIER_SETTINGS_PER_PAGE;
    ask_upload = 0;
    const DEVICE_SLOT& d = device_slot[b.slot - 1];
    const int32_t count = d.parm_count < GN_PARMS ? d.parm_count : GN_PARMS;
    for (int32_t k = 1; k <= count; ++k) {
        const DEVICE_PARM& p = d.parm[k - 1];
        // The list follows the device file instead of fixed numbers. If only parameters 3 and 7
        // are in group 1, writable and not hidden, they become the first and second positions.
        if (p.group != 1 || !Dev_parm_writable(p) || Dev_parm_hidden(b.slot, k))
            continue;
        b.Add(k, p.enum_list != 0);
    }
    Finish(b, nullptr);
}

void Init_generic_list_for_hvac()
{
    // Must come first, because the loop below reads the device list this call refreshes.
    Refresh_udf_file_list();
    int32_t n = 0;
    const int32_t entries = pv::octl_generic_devlist_num();
    for (int32_t i = 1; i <= entries; ++i) {
        // The category is tested as a bit, so a file that belongs to several categories is still
        // taken.
        if ((Db_getval(octl_generic_devlist_category, i) & DEV_CATEGORY1_HVAC) == 0 ||
            pv::octl_generic_devlist_show(i - 1) == 0)
            continue;
        // Packs the matches without gaps: if entries 2 and 5 qualify, positions 1 and 2 hold 2 and
        // 5 and the count becomes 2.
        Gl_putval(i, octl_generic_list_idx, ++n);
    }
    Gl_putval(n, octl_generic_list_num);
    Gl_putval(0, octl_generic_list_type);
}

// ---------------------------------------------------------------------------------------------
// Puts

void Put_GN_hvac_mode()
{
    static constexpr int32_t MODE_OF_ROW[] = {0, 1, 3, 6};
    const int32_t node = Unit_node(), r = Row();
    // The rows do not match the mode numbers, hence the table: row 3 sends 3 and row 4 sends 6.
    if (node != 0 && r >= 1 && r <= 4)
        Gn_set_hvac_mode(node - 1, MODE_OF_ROW[r - 1]);
    // The redraw is requested even when nothing was sent.
    refresh_mode = REFRESH_REDRAW;
}

void Put_GN_hvac_fan()
{
    const int32_t node = Unit_node(), r = Row();
    // Rows 1 to 3 send fan settings 0 to 2.
    if (node != 0 && r >= 1 && r <= 3)
        Gn_set_hvac_fan(node - 1, r - 1);
    refresh_mode = REFRESH_REDRAW;
}

void Put_GN_hvac_nightsb()
{
    const int32_t node = Unit_node(), r = Row();
    // Row 1 sends 1 and row 2 sends 0; other rows send nothing.
    if (node != 0 && (r == 1 || r == 2))
        Gn_set_hvac_night_setback(node - 1, r == 1 ? 1 : 0);
    refresh_mode = REFRESH_REDRAW;
}

void Put_munter_fan_control()
{
    constexpr int32_t FAN_OVERRIDE = 50, RUN_PARM = 29;
    const int32_t node = Unit_node();
    const int32_t slot = node ? pv::octl_generic_file_idx(node - 1) : 0;
    const int32_t e = field_value.mmi_fld_value.i;
    if (node == 0)
        return;
    switch (e) {
    case 0:
        // Entry 0 clears the override only when it holds 1 or 2, so any other stored value stays.
        if (pv::octl_generic_value(node - 1, FAN_OVERRIDE - 1) == 1 || pv::octl_generic_value(node - 1, FAN_OVERRIDE - 1) == 2)
            Store_value(node, FAN_OVERRIDE, 0);
        break;
    case 1:
    case 2:
        Store_value(node, FAN_OVERRIDE, e);
        // The field value is replaced by the run value for the generic put: entry 2 stores
        // override 2 and puts 0 to parameter 29, while entry 1 puts 1.
        field_value.mmi_fld_value.i = e == 1 ? 1 : 0;
        Put_generic_field_value(nullptr, 0, GN_ENTRY_INTEGER, slot - 1, RUN_PARM - 1);
        break;
    default:
        break;
    }
    // Puts the user's entry back, since the field value is shared and may hold the run value by
    // now.
    field_value.mmi_fld_value.i = e;
}

// Sends 1 to parameter 36 without storing it in the database through Store_value.
void Clear_munter_fault() { Write_parm(36, 1); }

void Put_gn_hvac_hum_snsr()
{
    const int32_t node = Unit_node();
    const int32_t slot = node ? pv::octl_generic_file_idx(node - 1) : 0;
    // The field's pnum holds no database parameter here but says which of the two humidity sensors
    // is meant; the device file then gives the parameter to store.
    const int32_t which = global_v_fld ? global_v_fld->pnum : 0;
    if (node == 0 || (which != 1 && which != 2))
        return;
    const int32_t k = Dev_humidity_parm(slot, which);
    if (k < 1 || k > GN_PARMS)
        return;   // the device names no such parameter
    Store_value(node, k, field_value.mmi_fld_value.i);
}

void Put_lennox_App_Mode()
{
    const int32_t node = Unit_node();
    const int32_t slot = node ? pv::octl_generic_file_idx(node - 1) : 0;
    if (slot < 1 || slot > DEVICE_SLOT_COUNT)
        return;
    const int32_t list = device_slot[slot - 1].parm[0].enum_list;
    const int32_t e = field_value.mmi_fld_value.i;
    if (list < 1 || list > DEVICE_ENUM_LISTS || e < 0 || e >= device_slot[slot - 1].enums[list - 1].count)
        return;   // an entry beyond the list stores nothing
    // The entry is a place in the drop list, not the value itself: with the values 0, 3 and 5,
    // entry 2 stores 5. The list number counts from 1, hence list - 1.
    Store_value(node, 1, device_slot[slot - 1].enums[list - 1].values[e]);
}

void Put_lennox_schedule_control()
{
    // The entry is put first so that the night setback worked out below can take it into account.
    // The result is then both stored and sent as parameter 4.
    Put_generic_lvalue();
    const int32_t node = Unit_node();
    if (node == 0)
        return;
    const int32_t v = Gn_lennox_night_setback(node);
    Store_value(node, 4, v);
    Write_parm(4, v);
}

void Put_lennox_Econ_Mode()
{
    // The same order as in Put_lennox_schedule_control: the entry first, then the derived
    // economiser value, stored and sent as parameter 64.
    Put_generic_lvalue();
    const int32_t node = Unit_node();
    if (node == 0)
        return;
    const int32_t v = Gn_lennox_economiser(node);
    Store_value(node, 64, v);
    Write_parm(64, v);
}

void Send_lennox_reset() { Write_parm(99, 254); }

void Show_pin_msg_hvac_gn()
{
    BDPT_REC rec{};
    // Reads the record itself instead of using Unit_node because the request needs the address; a
    // node whose address is 0 gets no request.
    if (Db_getbp(&rec, hvgn_addr, Unit()) != DB_AOK || rec.point < 1 || rec.point > GN_NODES || rec.addr == 0)
        return;
    const int32_t slot = pv::octl_generic_file_idx(rec.point - 1);
    uint16_t code = 0;
    if (Dev_is_distech_dt0012xx(slot))
        code = 895;
    else if (Dev_is_distech_dt000axx(slot))
        code = 894;
    else if (Dev_is_munters(slot))
        code = 897;
    else if (Dev_is_lennox(slot))
        code = 896;
    // A device that none of the tests recognises has no code, and no request is made for it.
    if (code == 0)
        return;
    char name[24] = "";
    Db_gets(name, hvac_unit_name, Unit());
    Node_service_pin_request(rec.addr, code, BDPT_KIND_GN, name);
}

void Put_VOZ_GN_nite_setback_service()
{
    // Authorization is checked before anything else. Nothing is sent from here: the message box
    // stays until closed and passes the answer to Gn_nightsb_confirm_key.
    if (Deny_if_no_authorization())
        return;
    const int32_t node = Selected_node(rfgn_addr);
    if (node < 1 || node > GN_NODES)
        return;
    Messagebox_show(MSGBOX_UNTIL_CLOSED, Gn_nightsb_confirm_key, Phrase_text(MPH_Press_1_or_2_ETC),
                    Phrase_text(FPH_Confirm_Operation));
}

// ---------------------------------------------------------------------------------------------
// Keys

uint8_t Keypress_qz2_hvac_detail(int32_t key) { return Unit_key(key, {SCN_02_1065, SCN_02_1066}, false); }

// Unlike the detail screens, these also set g_getUDF, and do so before the search, so it is set
// even when no other unit is found.
uint8_t Keypress_qz2_hvac_config(int32_t key)
{
    return Unit_key(key, {SCN_02_1060, SCN_02_1061, SCN_02_1062}, true);
}
