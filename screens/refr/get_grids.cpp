/*
 * Fills the evaporator, pack and drive list grids, the parameter grid of one node, and the single
 * fields that show names, values and overview lines of the same nodes. A grid getter takes the
 * current grid, turns its scroll position into row keys, writes the cells from stored node values,
 * and then lets a paced request ask the nodes for values that have aged. It does not wait for the
 * answers; a later call shows what has arrived. Rows must be filled before the request step, which
 * reads parameters or keys back from them. Keys come from cur_dim and current_screen_moi, and the
 * formatters share field_value, so several helpers save and restore its text.
 */
#include "screens/refr/get_grids.h"

#include <cstring>
#include <initializer_list>

#include "Mmi/dynlist.h"
#include "Mmi/grid.h"
#include "Mmi/mmitables.h"
#include "Mmi/mmiid.h"
#include "Mmi/msgline.h"
#include "Mmi/phrases.h"
#include "Mmi/scrstack.h"
#include "alarm/alarmtext.h"
#include "control/refr/refr_plant.h"
#include "db/dbget.h"
#include "db/devcategory.h"
#include "db/dbpoint.h"
#include "db_gen/param_values.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "host/host_reset.h"
#include "kernel/text.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/devslot.h"
#include "nodes/gnmsg.h"
#include "kernel/nodereq.h"
#include "screens/common/circpoints.h"
#include "screens/refr/get_evap.h"
#include "screens/nodes/gn_grid_cells.h"
#include "screens/refr/gn_grids.h"
#include "format/cells.h"
#include "format/line_formats.h"
#include "format/refr_formats.h"
#include "format/value_formats.h"
#include "screens/common/getcommon.h"
#include "screens/common/getindex.h"
#include "screens/common/members.h"
#include "screens/common/nodeviews.h"

// Pacing counters, one for the list grids together and one for the detail grids. Request_due
// advances them and zeroes them when a request falls due; Get_grids_reset zeroes both.
int32_t list_grid_calls = 0;
int32_t detail_grid_calls = 0;

namespace {

// Two header bytes plus two bytes for each parameter: 2 + 2 x 30 = 62, the same arithmetic
// Send_request uses for the message length.
constexpr int32_t REQUEST_BYTES = 62;          // a request carries at most 30 parameters
constexpr int32_t REQUEST_PURPOSE_READ = 1;
constexpr int32_t REQUEST_MODE = 0;
constexpr int32_t REQUEST_READ_COMMAND = 2;
constexpr int32_t WAIT_MESSAGE_SECONDS = 3;
constexpr int32_t RANGE_MESSAGE_SECONDS = 5;
// Age after which a stored value is drawn as stale. It affects the drawing only; which parameters
// are asked for again is decided in Gn_queue_stale_param.
constexpr int32_t STALE_SECONDS = 60;
constexpr int32_t ROW_ALARM = 1, ROW_INHIBITED = 2;
constexpr int32_t CELL_TEXT = 6, CELL_VALUE = 7;   // field types of grid cells: "IN", "FL"
// The one inhibit value with its own status text; other nonzero values share the plain inhibit
// phrase.
constexpr int32_t INHIBIT_WAIT = 2;
constexpr int32_t UNITS_DEGC = 4;
constexpr int32_t SECTIONS = 4;
constexpr int32_t STATUS_CELL_BASE = 20;       // Format_gn_grid_cell code of section s's status: 20 + s
constexpr int32_t NAME_SIZE = 48;
constexpr int32_t MULTI_NAME_CHARS = 15;
// Also the starting width handed to Dev_parm_format for limits and overview values, so changing it
// touches more than the name column.
constexpr int32_t MULTI_NAME_COLUMN = 12;
constexpr int32_t MULTI_VALUE_COLUMN = 6;
// The evaporator overview's value column: a temperature with its unit ("-40.0°F") and a blank
// that keeps it off the status column.
constexpr int32_t OVERVIEW_VALUE_COLUMN = 8;

// Cell codes of the pack and drive rows.
constexpr int32_t CELL_OVERVIEW = 14, CELL_FIRST = 0, CELL_PACK_PRESSURE = 1, CELL_PACK_STATUS = 5;
// Codes of the drive list's columns 2, 3 and 4 in that order, so they run downwards from left to
// right.
constexpr int32_t CELL_DRIVE_1 = 73, CELL_DRIVE_2 = 72, CELL_DRIVE_3 = 71;
// Row ordinals at which Overview_cell shows the node's description or name instead of a formatted
// cell.
constexpr int32_t PACK_INFO_NAME_ROW = 6, DRIVE_INFO_NAME_ROW = 81;
// Drive tags of the motor frequency and current.
constexpr int32_t DEV_TAG_DRIVE_MTR_HZ = 503, DEV_TAG_DRIVE_MTR_AMP = 502;

// Screens of the detail grids.
constexpr MMI_ID SCREEN_PACK_GRID_CONFIG = 6852, SCREEN_PACK_DETAIL_GRID = 6709;
constexpr MMI_ID SCREEN_DRIVE_CONFIG = 6861, SCREEN_DRIVE_DETAIL_GRID = 6710;
constexpr MMI_ID SCREEN_EVAP_CONFIG = 6853, SCREEN_EVAP_DETAIL_GRID = 6705;
constexpr MMI_ID SCREEN_PACK_CIRCUITS_CONFIG = 6851, SCREEN_PACK_DRIVE_CONFIG = 6860;
constexpr MMI_ID SCREEN_HVAC_GENERIC_GROUP = 6968, SCREEN_MUNTERS_HVAC_CFG = 6977, SCREEN_EMON_CONFIG = 7316;
constexpr MMI_ID SCREEN_PACK_OVERVIEW = 6708, SCREEN_DRIVE_OVERVIEW = 6711;

// Both ends count as inside. Most array accesses here rely on it, with 1-based limits for keys and
// 0-based limits for indexes.
bool In(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

// Kept in 64 bits so that adding an age to a time stamp in Older_than cannot wrap.
int64_t Now() { return pv::syst_current_tot_sec(); }

// The node value's time stamp of device parameter p (1-300) of node n (1-120) plus `age` lies
// before now.
bool Older_than(int32_t n, int32_t p, int32_t age)
{
    // The comparison is strict: a value stamped 1000 with age 60 still counts as fresh at 1060 and
    // is older from 1061 on. A pair that Octl_at rejects gives false, meaning "not old", so
    // callers test for a missing device themselves.
    return Octl_at(n, p, DEVICE_PARM_COUNT) && static_cast<int64_t>(pv::octl_generic_timestamp(n - 1, p - 1)) + age < Now();
}

// Right-justified in w characters (longer texts stay whole).
void Right(char* out, size_t size, const char* text, int32_t w) { Format_text(out, size, "%*s", static_cast<int>(w), text); }

// The point record of address parameter a at the row's key bytes.
int32_t Key_point(BDPT_REC* rec, int32_t a, int32_t k1, int32_t k2, int32_t k3)
{
    // The number of keys depends on the parameter: one for a pack, two for a drive, three for the
    // rest. The result is Db_getbp's own, and Request_list_grid_values skips the row when it is
    // not 0.
    if (a == rfgn_pack)
        return Db_getbp(rec, a, k1);
    if (a == rfgn_drive)
        return Db_getbp(rec, a, k1, k2);
    return Db_getbp(rec, a, k1, k2, k3);
}

// The parameters a list-grid row asks its node for, in order.
int32_t Row_request_parms(int32_t a, const DEVICE_SLOT* d, int32_t section, uint16_t* out)
{
    // The pack branch writes the most entries, four, which is the size of the caller's array. A
    // further tag there needs a larger array in Request_list_grid_values as well.
    int32_t n = 0;
    if (a == rfgn_addr) {
        out[n++] = Dev_case_status(d, section);
        out[n++] = Dev_case_temp(d, section);
    } else if (a == rfgn_pack) {
        out[n++] = Dev_tag(d, DEV_TAG_PACK_SUCT_PRESS);
        out[n++] = Dev_tag(d, DEV_TAG_PACK_SUCT_TARGET);
        out[n++] = Dev_tag(d, DEV_TAG_PACK_SUCTION_STATUS);
        out[n++] = Dev_tag(d, DEV_TAG_DRIVE_STATUS_WORD);
    } else {
        out[n++] = Dev_tag(d, DEV_TAG_DRIVE_STATUS_WORD);
        out[n++] = Dev_tag(d, DEV_TAG_DRIVE_MTR_HZ);
        out[n++] = Dev_tag(d, DEV_TAG_DRIVE_MTR_AMP);
    }
    return n;
}

// Sends the read request of `count` parameters queued in the payload to node n (1-120).
bool Send_request(uint8_t* payload, uint8_t count, int32_t n)
{
    // With nothing stale there is no message to send, and the false result keeps the callers from
    // announcing a wait.
    if (count == 0)
        return false;
    // The header goes in last because the count is known only after queueing. Three parameters
    // make a message of 2 x 3 + 2 = 8 bytes.
    payload[0] = REQUEST_READ_COMMAND;
    payload[1] = count;
    Gn_send_msg(payload, 2 * count + 2, REQUEST_PURPOSE_READ, n - 1, REQUEST_MODE);
    return true;
}

void Show_wait_message()
{
    // The timeout is set after the message, so the line clears after 3 seconds whether or not the
    // nodes have answered by then.
    Show_message_phrase_phrase(MPH_Wait___reading_data_from_PCTs, FPH_Generic);
    Set_message_timeout(WAIT_MESSAGE_SECONDS);
}

// One call of a request's pacing counter: true on every 15th call or after update_qz2_now.
bool Request_due(int32_t* calls)
{
    // A pending update_qz2_now short-circuits the test, so the counter is not advanced on that
    // call. Otherwise the call is counted first and is due once the count reaches
    // GRID_REQUEST_EVERY.
    if (!update_qz2_now && ++*calls < GRID_REQUEST_EVERY)
        return false;
    *calls = 0;
    // The flag is shared by the list and detail requests: whichever asks first uses it up, and the
    // other goes on with its own count.
    update_qz2_now = 0;
    return true;
}

// ---------------------------------------------------------------------------------------------
// The evaporator list.

struct EVAP_ROW_POINTS {
    // The points of one evaporator, indexed by the CP_ role. Get_evap_list_grid fills the roles
    // with Circ_point_check for circuits that are not generic; in generic rows they stay zeroed.
    CIRC_POINT p[CP_COUNT];
};

const char* Phrase_or(MMI_ID phrase) { return Phrase_text(phrase); }

// The value column of a row under the controller's own case control: the first point that is
// assigned and has a node.
void Own_value_text(char* out, size_t size, const EVAP_ROW_POINTS& pts)
{
    // The order of preference for the value differs from the one for names: here the clean input
    // comes before defrost.
    static constexpr int32_t ORDER[] = {CP_TEMP, CP_CLEAN, CP_DEFROST, CP_DIGITAL};
    for (int32_t role : ORDER) {
        const CIRC_POINT& p = pts.p[role];
        if (!p.assigned || p.rec.node == 0)
            continue;
        // The first assigned point with a node settles the text even when it has no reading: an
        // unconfigured one gives the phrase, an offline one "***". Later roles are not tried as a
        // substitute.
        if (p.not_configured) {
            Format_text(out, size, "%s", Phrase_or(FPH_Uncfg));
        } else if (p.offline) {
            Format_text(out, size, "***");
        } else if (role == CP_TEMP) {
            // Analog values are stored in tenths of a degree Fahrenheit and point numbers start at
            // 1. A stored 235 becomes 23.5, and with Celsius selected (23.5 - 32) x 5 / 9 = -4.7.
            // A point number outside 1-255 counts as 0.0 before the conversion.
            double v = In(p.rec.point, 1, 255) ? pv::anlg_current_value(p.rec.point - 1) / 10.0 : 0.0;
            if (pv::syst_mmiunits_temp() == UNITS_DEGC)
                v = (v - 32.0) * 5.0 / 9.0;
            Format_text(out, size, "%0.1f%s", v, Temp_unit_name());
        } else {
            const int32_t v = In(p.rec.point, 1, 255) ? pv::digi_current_value(p.rec.point - 1) : 0;
            Format_text(out, size, "%s", Phrase_or(v ? FPH_On : FPH_Off));
        }
        return;
    }
    // Reached when no role was both assigned and on a node.
    Format_text(out, size, "%s", Phrase_or(FPH_Uncfg));
}

void Own_name_text(char* out, size_t size, const EVAP_ROW_POINTS& pts, int32_t sg, int32_t ct, int32_t ca, int32_t n)
{
    // Cleared first because an empty text is the sign, further down, that no point name was found.
    out[0] = '\0';
    static constexpr int32_t ORDER[] = {CP_TEMP, CP_DEFROST, CP_CLEAN, CP_DIGITAL};
    for (int32_t role : ORDER) {
        const CIRC_POINT& p = pts.p[role];
        if (!p.assigned)
            continue;
        // The first assigned role ends the search, even if its point number is out of range or its
        // name is empty. In those cases the evaporator's own name is used rather than the next
        // role's.
        if (In(p.rec.point, 1, 255))
            Read_text(out, static_cast<int32_t>(size), role == CP_TEMP ? anlg_name : digi_name, Db_args(DB_IDX_POINT, p.rec.point));
        break;
    }
    if (out[0])
        return;
    // No point name: the evaporator's own name, lettered within its circuit.
    char saved[FV_TEXT_SIZE];
    // Format_evaporator_name delivers its text in the shared field value. The old text is saved
    // and put back so that building a grid cell does not change the field being shown.
    std::memcpy(saved, field_value.mmi_fld_text, sizeof saved);
    Format_evaporator_name(sg, ct);
    char name[FV_TEXT_SIZE];
    std::memcpy(name, field_value.mmi_fld_text, sizeof name);
    name[FV_TEXT_SIZE - 1] = '\0';
    std::memcpy(field_value.mmi_fld_text, saved, sizeof saved);
    // The caller passes n as 1 for a row that is not grouped, which leaves the letter off. In a
    // group, ca 1 adds 'a' and ca 3 adds 'c'.
    if (n != 1)
        Format_text(out, size, "%s%c", name, static_cast<char>('a' + ca - 1));
    else
        Format_text(out, size, "%s", name);
}

void Own_status_text(char* out, size_t size, const EVAP_ROW_POINTS& pts, int32_t sg, int32_t ct, bool in_alarm)
{
    // One offline role is enough to call the row offline, while one assigned role with a node is
    // enough to make it usable.
    bool offline = false, usable = false;
    for (const CIRC_POINT& p : pts.p) {
        offline = offline || p.offline;
        usable = usable || (p.assigned && p.rec.node != 0);
    }
    const int32_t inhibit = pv::rfct_mon_pt_alrm_inhibit(sg - 1, ct - 1);
    // The order of tests is the priority: offline hides an inhibit, and an inhibit hides the
    // control state. The control state is looked up only for a row with a usable point; without
    // one the row reads as unconfigured.
    if (offline)
        Format_text(out, size, "%s", Phrase_or(FPH_Offline));
    else if (inhibit == INHIBIT_WAIT)
        Format_text(out, size, "%s", Phrase_or(FPH_Inhibit_wait));
    else if (inhibit != 0)
        Format_text(out, size, "%s", Phrase_or(FPH_Inhibit));
    else if (usable)
        Format_text(out, size, "%s",
                    List_entry_text(LIS_VOZ_CONTROL_STATES, Circuit_overview_state(pv::rfct_algo_status(sg - 1, ct - 1), in_alarm)));
    else
        Format_text(out, size, "%s", Phrase_or(FPH_Uncfg));
}

// Must hold before sg - 1 and ct - 1 are used as indexes into the rfct_ values.
bool Circuit_ok(int32_t sg, int32_t ct) { return In(sg, 1, 5) && In(ct, 1, 40); }

// ---------------------------------------------------------------------------------------------
// The detail grids.

// The address parameter of the shown screen's node.
int32_t Screen_address_parm()
{
    // Screens not named here count as evaporator screens, so a new pack or drive screen has to be
    // added to these tests or it will look up the wrong kind of node.
    const MMI_ID s = current_screen_moi;
    if (s == SCREEN_PACK_GRID_CONFIG || s == SCREEN_PACK_DETAIL_GRID)
        return rfgn_pack;
    if (s == SCREEN_DRIVE_CONFIG || s == SCREEN_DRIVE_DETAIL_GRID)
        return rfgn_drive;
    return rfgn_addr;
}

// The node (1-120) that address parameter a names at cur_dim, 0 none.
int32_t Node_of(int32_t a, BDPT_REC* rec = nullptr) { return Grid_node(a, rec); }

// The node is checked before its number is used as an index. Slots count from 1; a file index
// outside 1 to DEVICE_SLOT_COUNT becomes 0, which callers treat as "no device description".
int32_t Slot_of_node(int32_t n) { return Octl_node(n) && In(pv::octl_generic_file_idx(n - 1), 1, DEVICE_SLOT_COUNT) ? pv::octl_generic_file_idx(n - 1) : 0; }

// The parameter filter of the detail grids.
bool Parm_listed(const DEVICE_SLOT* d, int32_t slot, int32_t x, int32_t node, bool summary)
{
    // x counts from 0 while Dev_parm_hidden expects a number from 1, hence x + 1. The caller must
    // pass a valid x and a device; Grid_parm_listed is the entry that checks both.
    const DEVICE_PARM& p = d->parm[x];
    if (Dev_parm_hidden(slot, x + 1))
        return false;
    // View 1 leaves out parameters that can only be read, view 0 those that can only be written.
    // Parameters with other access kinds pass both tests.
    if (view_qz2_rw == 1 && p.access == DEV_ACCESS_READ)
        return false;
    if (view_qz2_rw == 0 && p.access == DEV_ACCESS_WRITE)
        return false;
    // A summary is a chosen list, so volatile parameters may appear in it; they are dropped only
    // from the full list. In view 0 the summary also loses log parameters and, on special model 1,
    // the columns that the node's mode skips.
    if (summary) {
        if (view_qz2_rw == 0 && p.access == DEV_ACCESS_LOG)
            return false;
        if (view_qz2_rw == 0 && Dev_is_special_model_1(slot) && Gn_column_skipped_by_mode(x, node))
            return false;
    } else if (p.access == DEV_ACCESS_VOLATILE) {
        return false;
    }
    return true;
}

// The value text of node n's parameter x with its field type, without leading blanks.
int32_t Value_text(char* out, size_t size, int32_t node, int32_t s0, int32_t x)
{
    int32_t kind = 0;
    char saved[FV_TEXT_SIZE];
    // The formatter writes into the shared field text, so the text is saved around the call. The
    // field type it reports is returned, because the grid cell needs it along with the text.
    std::memcpy(saved, field_value.mmi_fld_text, sizeof saved);
    Format_gn_field_value(node - 1, s0, x, &kind);
    const char* t = field_value.mmi_fld_text;
    while (*t == ' ')
        ++t;
    Format_text(out, size, "%s", t);
    std::memcpy(field_value.mmi_fld_text, saved, sizeof saved);
    return kind;
}


// The limits of device parameter x of slot s0 on the message line for 5 seconds.
void Show_gn_parm_range(int32_t s0, int32_t x)
{
    // Both numbers count from 0 here, unlike the 1-based slot and parameter numbers used
    // elsewhere. A bad pair leaves the message line as it was.
    if (!In(s0, 0, DEVICE_SLOT_COUNT - 1) || !In(x, 0, DEVICE_PARM_COUNT - 1))
        return;
    const DEVICE_PARM& p = device_slot[s0].parm[x];
    char u[NAME_SIZE];
    Format_gn_param_units(u, sizeof u, s0, x);
    const char* min = Phrase_text(FPH_Min);
    const char* max = Phrase_text(FPH_Max);
    char text[FORMAT_TEXT_MAX];
    bool formatted = false;
    // Type B prints its limits as plain integers and F goes through the parameter's formatter. The
    // integer types use the formatter only when int_range is 0, otherwise they too print plain
    // integers. A type not listed shows no limits at all.
    switch (p.type) {
    case 'B':
        break;
    case 'C': case 'D': case 'I': case 'L': case 'S': case 'W':
        formatted = p.int_range == 0;
        break;
    case 'F':
        formatted = true;
        break;
    default:
        return;   // no range is defined for other types
    }
    if (formatted) {
        char lo[NAME_SIZE], hi[NAME_SIZE];
        // Dev_parm_format takes the width by pointer, so each limit gets its own variable and the
        // second call starts from 12 again.
        int32_t w1 = MULTI_NAME_COLUMN, w2 = MULTI_NAME_COLUMN;
        Dev_parm_format(p.min, s0, x, DEV_UNITS_DISPLAY, lo, sizeof lo, &w1);
        Dev_parm_format(p.max, s0, x, DEV_UNITS_DISPLAY, hi, sizeof hi, &w2);
        const char* l = lo;
        const char* h = hi;
        while (*l == ' ')
            ++l;
        while (*h == ' ')
            ++h;
        // Blanks in front of the formatted limits are skipped so that the number follows the colon
        // directly. With limits -10 and 50 and units "F" the line has the form "Min:-10F
        // Max:50F", the words being the phrases of the current language.
        Format_text(text, sizeof text, "%s:%s%s  %s:%s%s", min, l, u, max, h, u);
    } else {
        Format_text(text, sizeof text, "%s:%d%s  %s:%d%s", min, static_cast<int>(p.min), u, max, static_cast<int>(p.max), u);
    }
    Show_message_line(text);
    Set_message_timeout(RANGE_MESSAGE_SECONDS);
}

void Set_detail_grid_row(GRID_CTX* g, const BDPT_REC& rec, int32_t a, int32_t x, int32_t r, int32_t s0)
{
    // For these address parameters the record's point is the node number; rec.node is used only to
    // decide whether an alarm state can be asked for.
    const int32_t node = rec.point;
    Grid_set_row(g, r, 0, 1, r, 0, 0);
    Grid_set_cell(g, Device_parm_name(s0, x + 1), r, 0, 0, CELL_TEXT, 0, 0, 0);
    // s0 and x count from 0, while the name and time stamp helpers take parameter numbers from 1.
    const DEVICE_PARM& p = device_slot[s0].parm[x];
    const bool editable = Dev_parm_writable(p);
    const bool stale = Older_than(node, x + 1, STALE_SECONDS);
    const int32_t alarm = rec.node != 0 ? Gn_node_alarm_or_offline(a, 0, 0, 0, rec.node) : 0;
    char value[NAME_SIZE];
    const int32_t t = Value_text(value, sizeof value, node, s0, x);
    char text[GRID_TEXT_SIZE];
    // Units are added only to a value that exists, so an empty value leaves the cell blank instead
    // of showing a lone unit.
    if (value[0]) {
        char units[NAME_SIZE];
        Format_gn_param_units(units, sizeof units, s0, x);
        Format_text(text, sizeof text, "%s %s", value, units);
    } else {
        text[0] = '\0';
    }
    // The 0-based parameter index x travels with column 1. Get_grid_value and
    // Request_detail_grid_values use value[1] of the row to find out which parameter it shows, so
    // another column or numbering here would break both.
    Grid_set_cell(g, text, r, 1, editable ? 1 : 0, t, x, stale ? 1 : 0, alarm);
}

void Request_detail_grid_values(int32_t a)
{
    const MMI_ID s = current_screen_moi;
    // The configuration screens show stored values without asking the nodes. Returning before
    // Request_due leaves the counter and update_qz2_now untouched for the next detail screen.
    if (s == SCREEN_PACK_GRID_CONFIG || s == SCREEN_DRIVE_CONFIG || s == SCREEN_EVAP_CONFIG)
        return;
    if (!Request_due(&detail_grid_calls))
        return;
    GRID_CTX* g = Get_grid_current();
    const int32_t node = Node_of(a);
    const int32_t slot = Slot_of_node(node);
    if (!g || slot == 0)
        return;
    const DEVICE_SLOT* d = Dev_slot(slot);
    uint8_t payload[REQUEST_BYTES] = {};
    uint8_t count = 0;
    // The visible rows are queued first, as parameter numbers from 1. The bounds keep the loop
    // within the rows that exist in the grid.
    for (int32_t r = 0; r < g->rows_shown && r < g->total && r < GRID_ROWS; ++r)
        Gn_queue_stale_param(payload, sizeof payload, node, &count, g->rows[r].value[1] + 1);
    // Status parameters are queued as well, even when no visible row lists them. For an evaporator
    // they belong to the section in cur_dim[DK_SECT].
    if (a == rfgn_addr) {
        const int32_t sect = cur_dim[DK_SECT];
        Gn_queue_stale_param(payload, sizeof payload, node, &count, Dev_case_status(d, sect));
        Gn_queue_stale_param(payload, sizeof payload, node, &count, Dev_case_temp(d, sect));
    } else if (a == rfgn_pack) {
        for (int32_t tag : {DEV_TAG_PACK_SUCT_PRESS, DEV_TAG_PACK_SUCT_TARGET, DEV_TAG_PACK_DISH_PRESS, DEV_TAG_PACK_CAP_COMP,
                            DEV_TAG_PACK_CAP_COND, DEV_TAG_PACK_SUCTION_STATUS, DEV_TAG_DRIVE_STATUS_WORD})
            Gn_queue_stale_param(payload, sizeof payload, node, &count, Dev_tag(d, tag));
    } else {
        for (int32_t tag : {DEV_TAG_DRIVE_STATUS_WORD, DEV_TAG_DRIVE_MTR_HZ, DEV_TAG_DRIVE_MTR_AMP})
            Gn_queue_stale_param(payload, sizeof payload, node, &count, Dev_tag(d, tag));
    }
    if (Send_request(payload, count, node))
        Show_message_phrase_phrase(MPH_Wait___reading_data_from_PCTs, FPH_Generic);
    Set_message_timeout(WAIT_MESSAGE_SECONDS);
}

void Fill_detail_grid(int32_t a)
{
    GRID_CTX* g = Get_grid_current();
    BDPT_REC rec{};
    const int32_t node = Node_of(a, &rec);
    const int32_t slot = Slot_of_node(node);
    if (!g || slot == 0)
        return;
    const DEVICE_SLOT* d = Dev_slot(slot);
    // The grid may announce more rows than the row array holds, so the page is cut to GRID_ROWS.
    const int32_t rows = g->rows_shown < GRID_ROWS ? g->rows_shown : GRID_ROWS;
    const int32_t total = g->total;
    int32_t r = 0, skipped = 0;
    bool summary_used = false;
    // Without a selected group the device's own summary list comes first, one list for settings
    // and one for measurements. An empty list falls through to the full parameter table below.
    if (group_selection == 0) {
        const DEVICE_SUMMARY& list = view_qz2_rw != 0 ? d->summary_set : d->summary_msr;
        if (list.count != 0) {
            summary_used = true;
            // The scroll position counts listed entries, not raw ones. With top 2 and entries 5,
            // 0, 9, 12, all nonzero ones listed, 5 and 9 are passed over and 12 lands in row 0.
            int32_t skip = g->top;
            for (int32_t k = 0; r < rows && r < total && k < DEV_SUMMARY_ENTRIES; ++k) {
                const int32_t p = list.parm[k];
                // Entries hold parameter numbers from 1 and 0 marks an unused place. The range
                // test must precede Parm_listed, which indexes the parameter table without a
                // check.
                if (p == 0 || p - 1 >= DEVICE_PARM_COUNT || !Parm_listed(d, slot, p - 1, node, true))
                    continue;
                if (skip > 0) {
                    --skip;
                    continue;
                }
                Set_detail_grid_row(g, rec, a, p - 1, r, slot - 1);
                Init_grid_dyn_list();
                ++r;
            }
        }
    }
    if (!summary_used) {
        // A selected group shows the parameters of group 16 first, then its own.
        const int32_t group = group_selection;
        int32_t c = 0;
        // Without a group one pass takes every listed parameter; with a group there are two passes
        // over the table. r and c carry on from the first pass to the second, so both parts scroll
        // as one list.
        const int32_t passes = group == 0 ? 1 : 2;
        for (int32_t pass = 0; pass < passes; ++pass) {
            const int32_t wanted = group == 0 ? 0 : pass == 0 ? DEV_GROUP_ALL : group;
            for (int32_t x = 0; r < rows && r < total && x < DEVICE_PARM_COUNT; ++x) {
                if (!Parm_listed(d, slot, x, node, false))
                    continue;
                if (wanted != 0 && d->parm[x].group != wanted)
                    continue;
                if (group == DEV_GROUP_ALL && pass == 1)
                    break;   // group 16 itself: listed once
                ++c;
                // c numbers the listed parameters from 1 across both passes. With total 20, rows 8
                // and top 3, numbers 1 to 3 are skipped and number 4 goes to row 0. The first
                // condition limits skipping to a top no further than the last full page, here 12.
                if (g->top < total - rows + 1 && g->top >= c) {
                    ++skipped;
                    continue;
                }
                Set_detail_grid_row(g, rec, a, x, r, slot - 1);
                Init_grid_dyn_list();
                ++r;
            }
        }
    }
    // This has to follow the fill, since it reads the parameter of each visible row back from the
    // grid.
    Request_detail_grid_values(a);
    // The row after the last filled one is set with 1 as its final argument, which no other row
    // here gets. With total 20, 3 skipped and 8 filled, that is row 8, the smaller of 8 and 17.
    const int32_t end = r < total - skipped ? r : total - skipped;
    Grid_set_row(g, end, 0, 1, 0, 0, 1);
    Grid_attach_field(g, global_v_fld);
}

// The node's description line s, or its name when that is empty.
void Description_or_name(char* out, size_t size, int32_t node, int32_t s)
{
    // Node and description line both count from 1. The caller makes sure the node is valid, as it
    // is used as an index right away.
    Text_field(out, size, pv::octl_description(node - 1, s - 1), sizeof pv::octl_description(0, 0));
    if (!out[0])
        Octl_name_text(out, size, node);
}

// The circuit's first assigned point name (case sensor, defrost, clean, digital input).
void Circuit_point_name(char* out, size_t size, int32_t sg, int32_t ct)
{
    // The text stays empty when the circuit is out of range or no role has a usable point. Unlike
    // Own_name_text, an assigned role with a bad point number is passed over and the next one
    // tried.
    out[0] = '\0';
    if (!Circuit_ok(sg, ct))
        return;
    EVAP_ROW_POINTS pts{};
    // The points are looked up for evaporator 1, whose name stands for the whole circuit.
    for (int32_t role = 0; role < CP_COUNT; ++role)
        Circ_point_check(&pts.p[role], role, sg, ct, 1);
    static constexpr int32_t ORDER[] = {CP_TEMP, CP_DEFROST, CP_CLEAN, CP_DIGITAL};
    for (int32_t role : ORDER)
        if (pts.p[role].assigned && In(pts.p[role].rec.point, 1, 255)) {
            Read_text(out, static_cast<int32_t>(size), role == CP_TEMP ? anlg_name : digi_name,
                      Db_args(DB_IDX_POINT, pts.p[role].rec.point));
            return;
        }
}

void Gn_display_name(char* out, size_t size, int32_t node)
{
    // The name kept for the node in the database wins; the name from the node's own data fills in
    // when that is empty.
    Node_name_text(out, static_cast<int32_t>(size), BDPT_KIND_GN, node);
    if (!out[0])
        Octl_name_text(out, size, node);
}

void Overview_cell(int32_t a, int32_t name_row, bool overview_row0)
{
    if (!global_v_fld)
        return;
    // The lookup uses cur_dim, so the caller's field must already have its keys set there. No node
    // gives the error phrase instead of an empty field.
    const int32_t node = Node_of(a);
    if (node == 0) {
        Fv_text(Phrase_text(FPH_Error));
        return;
    }
    const int32_t o = Row_ordinal();
    char text[FV_TEXT_SIZE];
    if (o == name_row) {
        Description_or_name(text, sizeof text, node, 1);
    } else {
        // The row ordinal is itself the cell code, except that row 0 of a pack switches to the
        // overview code when the node names a parameter for its overview value.
        const int32_t code = overview_row0 && o == 0 && pv::octl_status_overview_val(node - 1, 0) != 0 ? CELL_OVERVIEW : o;
        Format_gn_grid_cell(text, sizeof text, node, code, 0);
    }
    Fv_text(text);
}

}  // namespace

bool Grid_parm_listed(const DEVICE_SLOT* d, int32_t slot, int32_t x, int32_t node, bool summary)
{
    // Adds the null and range checks that Parm_listed leaves to its callers, so outside code can
    // use the same filter as the grids.
    return d && In(x, 0, DEVICE_PARM_COUNT - 1) && Parm_listed(d, slot, x, node, summary);
}

// ---------------------------------------------------------------------------------------------

void Request_list_grid_values(int32_t a)
{
    // Called after the rows are filled, as the keys of each row tell which node to ask. Rows may
    // belong to different nodes, so each gets its own message.
    if (!Request_due(&list_grid_calls))
        return;
    GRID_CTX* g = Get_grid_current();
    if (!g)
        return;
    bool sent = false;
    for (int32_t r = 0; r < g->rows_shown && r < g->total && r < GRID_ROWS; ++r) {
        const GRID_ROW& row = g->rows[r];
        const int32_t k3 = row.index3[0];
        BDPT_REC rec{};
        // A row without a third key, without a point record or without a node is passed over. For
        // evaporator rows the same key also selects the section whose status and temperature are
        // requested.
        if (k3 == 0 || Key_point(&rec, a, row.index1[0], row.index2[0], k3) != 0 || rec.node == 0)
            continue;
        const int32_t node = rec.point;
        const DEVICE_SLOT* d = Node_device_slot(node);
        if (!d)
            continue;
        uint8_t payload[REQUEST_BYTES] = {};
        uint8_t count = 0;
        uint16_t parms[4] = {};
        const int32_t n = Row_request_parms(a, d, k3, parms);
        for (int32_t k = 0; k < n; ++k)
            Gn_queue_stale_param(payload, sizeof payload, node, &count, parms[k]);
        // Send_request stands before the "||" on purpose: the other way round, the first message
        // sent would keep all later rows from sending theirs.
        sent = Send_request(payload, count, node) || sent;
    }
    if (sent)
        Show_wait_message();
}

void Get_evap_list_grid()
{
    GRID_CTX* g = Get_grid_current();
    if (!g)
        return;
    // prev_ct starts at a value no row has, so the first row begins a new circuit. ordinal counts
    // rows of a circuit within the page: 3, 3, 3, 4 gives 1, 2, 3, 1, and a page that starts
    // inside a circuit begins at 1 again.
    int32_t prev_ct = -1, ordinal = 0, selected_row = 0;
    bool any_generic = false;
    for (int32_t i = 0; i < g->rows_shown && i < GRID_ROWS; ++i) {
        const int32_t q = g->top + i;
        if (q >= g->total || q < 0)
            break;
        int32_t sg = 0, ct = 0, ca = 0, key = 0, sections = 0;
        Evap_list_entry(q, &sg, &ct, &ca, &key, &sections);
        Grid_set_cell_colors(g, i, 0, sg, ct, ca);
        // Helpers that work from cur_dim find this row's keys there. The earlier values are not
        // put back, so after the loop it holds the keys of the last row handled.
        cur_dim[DK_RK] = Node_type_group(sg);
        cur_dim[DK_SG] = sg;
        cur_dim[DK_CT] = ct;
        cur_dim[DK_CA] = ca;
        // A bad key still gets its row, but without cells. Checking here keeps it away from the
        // arrays indexed by sg - 1 and ct - 1 below.
        if (!Circuit_ok(sg, ct) || !In(ca, 1, 15)) {
            Grid_set_row(g, i, 0, 1, key - 1, 0, 0);
            continue;
        }
        const bool generic = pv::rfct_type(sg - 1, ct - 1) == RFCT_TYPE_GENERIC;
        EVAP_ROW_POINTS pts{};
        int32_t alarm = 0;
        int32_t node = 0;
        if (generic) {
            any_generic = true;
            // A generic circuit is looked up with evaporator 1 for every row, because its sections
            // share one node; ca then only picks the section within that node.
            alarm = Gn_node_alarm_or_offline(rfgn_addr, sg, ct, 1, 0);
            node = Node_at(rfgn_addr, sg, ct, 1).slot;
        } else {
            for (int32_t role = 0; role < CP_COUNT; ++role)
                Circ_point_check(&pts.p[role], role, sg, ct, ca);
            // Later steps override earlier ones. An inhibit replaces a temperature alarm, defrost
            // and digital alarms count only while nothing is set yet, and an offline point turns
            // the row to alarm even when it is inhibited.
            alarm = pts.p[CP_TEMP].assigned && Point_in_alarm(&pts.p[CP_TEMP].rec) ? ROW_ALARM : 0;
            if (pv::rfct_mon_pt_alrm_inhibit(sg - 1, ct - 1) != 0)
                alarm = ROW_INHIBITED;
            if (alarm == 0 && pts.p[CP_DEFROST].assigned && Point_in_alarm(&pts.p[CP_DEFROST].rec))
                alarm = ROW_ALARM;
            if (alarm == 0 && pts.p[CP_DIGITAL].assigned && Point_in_alarm(&pts.p[CP_DIGITAL].rec))
                alarm = ROW_ALARM;
            for (const CIRC_POINT& p : pts.p)
                if (p.offline)
                    alarm = ROW_ALARM;
        }
        int32_t n = Num_evaps_in_circuit(sg - 1, ct - 1);
        if (ct == prev_ct) {
            ++ordinal;
        } else {
            ordinal = 1;
            prev_ct = ct;
        }
        // A generic circuit with several evaporators is grouped only if the list entry reports
        // sections. When it is not grouped, n drops to 1, which also stops Own_name_text from
        // adding a letter.
        const bool grouped = n >= 2 && (!generic || sections != 0);
        if (!grouped)
            n = 1;
        Grid_set_row(g, i, grouped ? 1 : 0, ordinal == 1 ? 1 : 0, key - 1, alarm, 0);
        // Remembers the page row of the latest first evaporator, and the rows after it store that
        // row number as their value. Until one is met on the page, the value is 0.
        if (ca == 1)
            selected_row = i;
        Grid_set_row_flag(g, i, n);
        Grid_set_row_value(g, i, selected_row);
        // Column 0: the circuit (a follow-on row of a circuit leaves it blank).
        char text[GRID_TEXT_SIZE];
        // The first row of a page or circuit shows its number, so a reader sees where a group
        // belongs even after scrolling into it.
        if (ordinal != 1 && i != 0 && grouped)
            Format_text(text, sizeof text, " ");
        else if (!generic)
            Format_text(text, sizeof text, "%3d", static_cast<int>(ct));
        else
            Format_evap_node_address(text, sizeof text, sg, ct, sections ? 1 : ca);
        Grid_set_cell(g, text, i, 0, 0, CELL_TEXT, 0, 0, 0);
        // Column 1: the name, after a blank that keeps it apart from the circuit's number or
        // address, which fill their column.
        char name[GRID_TEXT_SIZE];
        if (generic) {
            const int32_t line = sections ? ca : 1;
            if (Octl_node(node) && In(line, 1, SECTIONS))
                Text_field(name, sizeof name, pv::octl_description(node - 1, line - 1), sizeof pv::octl_description(0, 0));
            else
                name[0] = '\0';
        } else {
            Own_name_text(name, sizeof name, pts, sg, ct, ca, n);
        }
        Format_text(text, sizeof text, " %s", name);
        Grid_set_cell(g, text, i, 1, 0, CELL_TEXT, 0, 0, 0);
        // Column 2: the value.
        char value[GRID_TEXT_SIZE];
        if (generic) {
            // The overview entry is a parameter number from 1, with 0 for none. A number is
            // formatted as that parameter's value, 0 uses cell code 0 of the section, and a number
            // that cannot be resolved leaves the value blank.
            const int32_t v = Octl_at(node, ca, SECTIONS) ? pv::octl_status_overview_val(node - 1, ca - 1) : 0;
            const int32_t slot = Slot_of_node(node);
            if (v != 0 && slot != 0 && In(v, 1, DEVICE_PARM_COUNT)) {
                int32_t width = OVERVIEW_VALUE_COLUMN;
                Dev_parm_format(pv::octl_generic_value(node - 1, v - 1), slot - 1, v - 1, DEV_UNITS_DISPLAY, value, sizeof value, &width);
            } else if (v != 0) {
                value[0] = '\0';
            } else {
                Format_gn_grid_cell(value, sizeof value, node, 0, ca - 1);
            }
        } else {
            Own_value_text(value, sizeof value, pts);
        }
        // Padded on the left to 8 characters so that values line up; a longer text is kept whole
        // and widens the cell.
        Right(text, sizeof text, value, OVERVIEW_VALUE_COLUMN);
        Grid_set_cell(g, text, i, 2, 0, CELL_VALUE, 0, 0, 0);
        // Column 3: the status, stale for a generic row whose section status is old.
        bool stale = false;
        if (generic) {
            const DEVICE_SLOT* d = Node_device_slot(node);
            // A generic row counts as stale unless its node and device are known and the section's
            // status was stamped within the last 60 seconds. The null test on d must come before
            // Dev_case_status. Rows with their own sensors are not marked stale.
            stale = !(In(ca, 1, 3) && node != 0 && d && !Older_than(node, Dev_case_status(d, ca), STALE_SECONDS));
            Format_gn_grid_cell(text, sizeof text, node, ca + STATUS_CELL_BASE, 0);
        } else {
            Own_status_text(text, sizeof text, pts, sg, ct, alarm == ROW_ALARM);
        }
        Grid_set_cell(g, text, i, 3, 0, CELL_TEXT, 0, stale ? 1 : 0, 0);
    }
    // A page made up only of circuits with their own sensors has no node values to ask for, so the
    // request counter does not move.
    if (any_generic)
        Request_list_grid_values(rfgn_addr);
    Grid_attach_field(g, global_v_fld);
}

void Get_pack_list_grid()
{
    GRID_CTX* g = Get_grid_current();
    if (!g)
        return;
    const bool sorted = pv::dbsy_bp_sort() != 0;
    // k is the row being written, separate from the position q. Positions without a pack are
    // passed over and leave no gap: if position 1 of 0, 1, 2 is unused, the others fill rows 0 and
    // 1.
    int32_t k = 0;
    for (int32_t i = 0; i < g->rows_shown && i < GRID_ROWS; ++i) {
        const int32_t q = g->top + i;
        if (q > g->total)
            break;
        int32_t sg = 0;
        if (!Pack_grid_row_position(q, &sg, sorted))
            continue;
        Grid_set_cell_colors(g, k, 0, sg, 1, 1);
        Grid_set_row(g, k, 0, 1, k, Gn_node_alarm_or_offline(rfgn_pack, sg, 0, 0, 0), 0);
        Grid_set_row_flag(g, k, 0);
        Grid_set_row_value(g, k, 0);
        BDPT_REC rec{};
        Db_getbp(&rec, rfgn_pack, sg);
        // The lookup's result is not tested; the record starts zeroed and the point is checked
        // instead. Node 0 then means "none" for the rest of the row.
        const int32_t node = Octl_node(rec.point) ? rec.point : 0;
        // Writes the address into rec.text, which the next line puts in column 0.
        Bdpt_to_text(&rec);
        Grid_set_cell(g, rec.text, k, 0, 0, CELL_TEXT, 0, 0, 0);
        char text[GRID_TEXT_SIZE] = "";
        if (node)
            Text_field(text, sizeof text, pv::octl_description(node - 1, 0), sizeof pv::octl_description(0, 0));
        Grid_set_cell(g, text, k, 1, 0, CELL_TEXT, 0, 0, 0);
        char cell[GRID_TEXT_SIZE];
        // node is tested first because node - 1 would otherwise index before the first entry.
        const bool overview = node && pv::octl_status_overview_val(node - 1, 0) != 0;
        Format_gn_grid_cell(cell, sizeof cell, node, overview ? CELL_OVERVIEW : CELL_FIRST, 0);
        Right(text, sizeof text, cell, 5);
        Grid_set_cell(g, text, k, 2, 0, CELL_VALUE, 0, 0, 0);
        Format_gn_grid_cell(cell, sizeof cell, node, CELL_PACK_PRESSURE, 0);
        Right(text, sizeof text, cell, 6);
        Grid_set_cell(g, text, k, 3, 0, CELL_VALUE, 0, 0, 0);
        const DEVICE_SLOT* d = Node_device_slot(node);
        // A missing device counts as stale, and the "||" also keeps Dev_tag from being called with
        // a null device.
        const bool stale = !d || Older_than(node, Dev_tag(d, DEV_TAG_PACK_SUCTION_STATUS), STALE_SECONDS);
        Format_gn_grid_cell(cell, sizeof cell, node, CELL_PACK_STATUS, 0);
        Grid_set_cell(g, cell, k, 4, 0, CELL_TEXT, 0, stale ? 1 : 0, 0);
        ++k;
    }
    Request_list_grid_values(rfgn_pack);
    Grid_attach_field(g, global_v_fld);
}

void Get_drive_list_grid()
{
    GRID_CTX* g = Get_grid_current();
    if (!g)
        return;
    // Same scheme as the pack list, with two keys for each row: positions without a drive are
    // passed over and k closes the gaps.
    const bool sorted = pv::dbsy_bp_sort() != 0;
    int32_t k = 0;
    for (int32_t i = 0; i < g->rows_shown && i < GRID_ROWS; ++i) {
        const int32_t q = g->top + i;
        if (q > g->total)
            break;
        int32_t sg = 0, drive = 0;
        if (!Drive_grid_row_position(q, &sg, &drive, sorted))
            continue;
        Grid_set_cell_colors(g, k, 0, sg, drive, 1);
        Grid_set_row(g, k, 0, 1, k, Gn_node_alarm_or_offline(rfgn_drive, sg, drive, 0, 0), 0);
        Grid_set_row_flag(g, k, 0);
        Grid_set_row_value(g, k, 0);
        BDPT_REC rec{};
        Db_getbp(&rec, rfgn_drive, sg, drive);
        const int32_t node = Octl_node(rec.point) ? rec.point : 0;
        Bdpt_to_text(&rec);
        Grid_set_cell(g, rec.text, k, 0, 0, CELL_TEXT, 0, 0, 0);
        char text[GRID_TEXT_SIZE];
        Octl_name_text(text, sizeof text, node);
        Grid_set_cell(g, text, k, 1, 0, CELL_TEXT, 0, 0, 0);
        char cell[GRID_TEXT_SIZE];
        // The three value columns are right-justified to 6, 7 and 10 characters. There is no
        // status column here, so no cell of this list is marked stale.
        Format_gn_grid_cell(cell, sizeof cell, node, CELL_DRIVE_1, 0);
        Right(text, sizeof text, cell, 6);
        Grid_set_cell(g, text, k, 2, 0, CELL_VALUE, 0, 0, 0);
        Format_gn_grid_cell(cell, sizeof cell, node, CELL_DRIVE_2, 0);
        Right(text, sizeof text, cell, 7);
        Grid_set_cell(g, text, k, 3, 0, CELL_VALUE, 0, 0, 0);
        Format_gn_grid_cell(cell, sizeof cell, node, CELL_DRIVE_3, 0);
        Right(text, sizeof text, cell, 10);
        Grid_set_cell(g, text, k, 4, 0, CELL_VALUE, 0, 0, 0);
        ++k;
    }
    Request_list_grid_values(rfgn_drive);
    Grid_attach_field(g, global_v_fld);
}

void Get_pagebar()
{
    if (global_v_fld)
        Pagebar_attach_field(global_v_fld);
}

void Get_evap_detail_grid() { Fill_detail_grid(rfgn_addr); }
void Get_pack_detail_grid() { Fill_detail_grid(rfgn_pack); }
void Get_drive_detail_grid() { Fill_detail_grid(rfgn_drive); }

void Get_grid_value()
{
    SCREEN_FIELD* f = global_v_fld;
    GRID_CTX* g = Get_grid_current();
    if (!g || !f)
        return;
    // Set before the parameter is checked, so the grid handles keys even when the field ends up
    // showing "err".
    grid_process_keys = 1;
    // The selection counts from the start of the list, the row array from the top of the page:
    // selected 14 with top 10 is row 4. A selection off the page gives -1, which the check below
    // turns into "err".
    const int32_t row = g->selected - g->top;
    const int32_t x = In(row, 0, GRID_ROWS - 1) ? g->rows[row].value[1] : -1;
    const int32_t node = Node_of(Screen_address_parm());
    const int32_t slot = Slot_of_node(node);
    if (slot == 0 || !In(x, 0, DEVICE_PARM_COUNT - 1)) {
        Fv_text("err");
        return;
    }
    int32_t kind = 0;
    Format_gn_field_value(node - 1, slot - 1, x, &kind);
    Show_gn_parm_range(slot - 1, x);
    // Blanks are trimmed in a local copy, so Fv_text is not handed a pointer into the shared field
    // text.
    char text[FV_TEXT_SIZE];
    std::memcpy(text, field_value.mmi_fld_text, sizeof text);
    text[FV_TEXT_SIZE - 1] = '\0';
    const char* t = text;
    while (*t == ' ')
        ++t;
    Fv_text(t);
    // The field editor and the grid's put work on the node's value of this parameter.
    f->type = static_cast<uint8_t>(kind);
    f->pnum = octl_generic_value;
    f->row = static_cast<uint8_t>(x + 1);
    // In a scrollable grid one column is not available to the value: a width of 12 leaves 11.
    f->width = static_cast<uint8_t>(g->width - (g->scrollable ? 1 : 0));
}

void Get_qz2_device_name()
{
    if (!global_v_fld)
        return;
    char text[FV_TEXT_SIZE] = "";
    const MMI_ID s = current_screen_moi;
    const int32_t sg = cur_dim[DK_SG];
    // On these two screens the name belongs to the row's entry, a circuit or a drive, not to the
    // keys in cur_dim alone. A circuit with its own sensors has no node and takes its name from a
    // point.
    if (s == SCREEN_PACK_CIRCUITS_CONFIG || s == SCREEN_PACK_DRIVE_CONFIG) {
        const int32_t e = Row_entry();
        if (s == SCREEN_PACK_CIRCUITS_CONFIG && Circuit_ok(sg, e) && pv::rfct_type(sg - 1, e - 1) == RFCT_TYPE_OWN_SENSORS) {
            Circuit_point_name(text, sizeof text, sg, e);
        } else {
            const int32_t node = !Plain_indexes(sg, e)                 ? 0
                                 : s == SCREEN_PACK_CIRCUITS_CONFIG ? Node_at(rfgn_addr, sg, e, 1).slot
                                                                     : Node_at(rfgn_drive, sg, e).slot;
            if (node == 0)
                Format_text(text, sizeof text, "%s", Phrase_text(FPH_Error));
            else
                Description_or_name(text, sizeof text, node, 1);
        }
        Fv_text(text);
        return;
    }
    // -1 means that no screen below matched, 0 that one matched but has no node. The first leads
    // on to the evaporator case at the end, the second shows the error phrase.
    int32_t node = -1;
    bool display_name = true, description = false;
    // The screen stack is searched, not just the current screen, so the name also appears on
    // screens opened from these. The first match decides, which makes the order matter when
    // several are on the stack.
    if (Screen_on_stack(SCREEN_HVAC_GENERIC_GROUP) || Screen_on_stack(SCREEN_MUNTERS_HVAC_CFG)) {
        node = Plain_indexes(cur_dim[DK_AH]) ? Node_at(hvgn_addr, cur_dim[DK_AH]).slot : 0;
    } else if (Screen_on_stack(SCREEN_EMON_CONFIG)) {
        node = Plain_indexes(cur_dim[DK_EM]) ? Node_at(emgn_addr, cur_dim[DK_EM]).slot : 0;
    } else if (Screen_on_stack(SCREEN_PACK_OVERVIEW) || Screen_on_stack(SCREEN_PACK_GRID_CONFIG)) {
        node = Node_of(rfgn_pack);
        display_name = false;
        description = true;
    } else if (Screen_on_stack(SCREEN_DRIVE_OVERVIEW) || Screen_on_stack(SCREEN_DRIVE_CONFIG)) {
        node = Node_of(rfgn_drive);
        display_name = false;
    }
    if (node >= 0) {
        if (node == 0)
            Format_text(text, sizeof text, "%s", Phrase_text(FPH_Error));
        else if (description)
            Text_field(text, sizeof text, pv::octl_description(node - 1, 0), sizeof pv::octl_description(0, 0));
        else if (display_name)
            Node_name_text(text, sizeof text, BDPT_KIND_GN, node);
        else
            Octl_name_text(text, sizeof text, node);
        Fv_text(text);
        return;
    }
    node = Node_of(rfgn_addr);
    // A circuit without a node may still be run from its own sensors, in which case its point
    // supplies the name. Otherwise a missing node, like a node without a device slot, gives the
    // error phrase.
    if (node == 0) {
        const int32_t ct = cur_dim[DK_CT];
        if (Circuit_ok(sg, ct) && pv::rfct_type(sg - 1, ct - 1) == RFCT_TYPE_OWN_SENSORS)
            Circuit_point_name(text, sizeof text, sg, ct);
        else
            Format_text(text, sizeof text, "%s", Phrase_text(FPH_Error));
    } else if (Slot_of_node(node) == 0) {
        Format_text(text, sizeof text, "%s", Phrase_text(FPH_Error));
    } else {
        Gn_display_name(text, sizeof text, node);
    }
    Fv_text(text);
}

void Get_multi_evap_info()
{
    if (!global_v_fld)
        return;
    const int32_t node = Node_of(rfgn_addr);
    if (node == 0) {
        Fv_text(Phrase_text(FPH_Error));
        return;
    }
    // The detail grid shows one section, kept in cur_dim; elsewhere each row shows the section of
    // its ordinal. Outside 1-4 the field is left as it is.
    const int32_t s = current_screen_moi == SCREEN_EVAP_DETAIL_GRID ? cur_dim[DK_SECT] : Row_ordinal();
    if (!In(s, 1, SECTIONS))
        return;
    char name[NAME_SIZE];
    Text_field(name, sizeof name, pv::octl_description(node - 1, s - 1), sizeof pv::octl_description(0, 0));
    if (std::strlen(name) > static_cast<size_t>(MULTI_NAME_CHARS))
        name[MULTI_NAME_CHARS] = '\0';
    // The mark stays blank for a section with its own description. When the node's name stands in,
    // a device with several evaporators gets a letter to tell sections apart, 'b' for section 2,
    // and a node without a device slot gets '?'.
    char mark = ' ';
    const int32_t slot = Slot_of_node(node);
    if (!name[0]) {
        Octl_name_text(name, sizeof name, node);
        if (slot == 0)
            mark = '?';
        else if (Db_getval(octl_generic_category, slot, 2) & DEV_CATEGORY2_MULTI_EVAP)
            mark = static_cast<char>('a' + s - 1);
    }
    const int32_t p = pv::octl_status_overview_val(node - 1, s - 1);
    double v = 0.0;
    char saved[FV_TEXT_SIZE];
    // The formatters below are called for the number they leave or return, not for their text, so
    // the shared text is put back afterwards.
    std::memcpy(saved, field_value.mmi_fld_text, sizeof saved);
    if (p == 0) {
        char cell[NAME_SIZE];
        Format_gn_grid_cell(cell, sizeof cell, node, 0, s - 1);
        // Format_gn_grid_cell also leaves the number in field_value, and the kind tells which
        // member of the value holds it. It has to be read before another formatter runs.
        v = (field_value.mmi_fld_kind & FV_KIND_CLASS) == FV_FLOAT ? field_value.mmi_fld_value.d : field_value.mmi_fld_value.i;
    } else if (slot != 0 && In(p, 1, DEVICE_PARM_COUNT)) {
        char unused[NAME_SIZE];
        int32_t width = MULTI_NAME_COLUMN;
        // The return value is the number wanted; the text goes into a buffer that is not used. If
        // the parameter number cannot be resolved, v keeps its 0.0.
        v = Dev_parm_format(pv::octl_generic_value(node - 1, p - 1), slot - 1, p - 1, DEV_UNITS_DISPLAY, unused, sizeof unused, &width);
    }
    std::memcpy(field_value.mmi_fld_text, saved, sizeof saved);
    char status[NAME_SIZE];
    Format_gn_grid_cell(status, sizeof status, node, s + STATUS_CELL_BASE, 0);
    char value[NAME_SIZE];
    Format_text(value, sizeof value, "%5.1f", v);
    // Names longer than the column push the value right instead of a negative padding.
    const int32_t pad_name = MULTI_NAME_COLUMN - static_cast<int32_t>(std::strlen(name));
    const int32_t pad_value = MULTI_VALUE_COLUMN - static_cast<int32_t>(std::strlen(value));
    // An empty string printed with a width produces the padding. A name of 5 characters gets the
    // mark and 7 blanks, and the value "  3.2" gets 1 blank before the status.
    Fv_printf("%s%c%*s%s%*s%s", name, mark, static_cast<int>(pad_name > 0 ? pad_name : 0), "", value,
              static_cast<int>(pad_value > 0 ? pad_value : 0), "", status);
}

// The pack passes true so that row 0 can follow the node's overview parameter; the drive has no
// such switch.
void Get_pack_info() { Overview_cell(rfgn_pack, PACK_INFO_NAME_ROW, true); }
void Get_drive_info() { Overview_cell(rfgn_drive, DRIVE_INFO_NAME_ROW, false); }

void Get_group_name()
{
    if (!global_v_fld)
        return;
    const MMI_ID s = current_screen_moi;
    // Group 0 is the summary, named after the kind of screen, with evaporator as the fallback just
    // as in Screen_address_parm. Other groups take their name from the node's device, or "not cfg"
    // when it has none.
    if (group_selection == 0) {
        const MMI_ID phrase = s == SCREEN_PACK_GRID_CONFIG || s == SCREEN_PACK_DETAIL_GRID     ? FPH_Pack_Summary
                              : s == SCREEN_DRIVE_CONFIG || s == SCREEN_DRIVE_DETAIL_GRID ? FPH_Drive_Summary
                                                                                           : FPH_Evap_Summary;
        Fv_text(Phrase_text(phrase));
        return;
    }
    const int32_t slot = Slot_of_node(Node_of(Screen_address_parm()));
    Fv_text(slot ? Dev_group_text(slot, group_selection) : "not cfg");
}

void Get_grids_reset()
{
    // After a reset both request counts start over, so unless update_qz2_now is set the next
    // request waits for a full round of calls.
    list_grid_calls = 0;
    detail_grid_calls = 0;
}

namespace {
// Hands Get_grids_reset to the reset handling; nothing in the getters calls it directly.
const RESET_REGISTRATION reset_entry{RESET_RANK_MEMBERS, "screens/refr/get_grids", Get_grids_reset};
}
