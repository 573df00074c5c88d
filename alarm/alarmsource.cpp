// Alarm source columns (name, object, address) and the searches that mark points, zones and
// meters in alarm.
#include <cstdio>
#include <cstring>

#include "alarm/alarmcheck.h"
#include "alarm/alarmdefdb.h"
#include "alarm/alarmlog.h"
#include "alarm/alarmtext.h"
#include "alarm/alarmtext_int.h"
#include "db/dbdevslot.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db_gen/alarm_def_codes.h"
#include "db_gen/param_values.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "kernel/kvars.h"
#include "kernel/text.h"

namespace {
// Turns a logged alarm into the text that says where it came from, and scans the log for active
// entries belonging to a given point, lighting zone or meter. For the text, Source_columns picks
// the columns by definition, condition and alarm class, and the public functions then pad or copy
// them under the requested language. For point searches, Entry_matches reads the same entry in the
// other direction and compares it with a point record. What alog_arg1 and alog_arg2 mean depends
// on the alarm definition, so a change to that reading has to be made in both halves.
constexpr int32_t NAME_COLUMNS = 17;
constexpr int32_t OBJECT_COLUMNS = 15;
constexpr int32_t ADDRESS_COLUMNS = 6;
// Both layouts fill 40 characters including the separating blanks: 17 + 1 + 15 + 1 + 6 for three
// columns, 22 + 1 + 17 for two. Changing one width alone makes the two kinds of line differ in
// length.
constexpr int32_t FILE_NAME_COLUMNS = 22;   // the two-column line of the file errors
constexpr int32_t FILE_COLUMNS = 17;
constexpr int32_t CALC_ADDRESS = 5;
constexpr int32_t FILE_ERR_LOAD_LIST = 11;
constexpr int32_t FILE_ERR_PARSE = 12;
constexpr const char* DEVICE_LIST_FILE = "device.lst";
constexpr int32_t DEVICE_FILE_NAME = 18;
constexpr int32_t NODE_TYPES_PER_BOARD = 4;   // node types 0-3 are I/O boards

bool In(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

// The three columns of a source line.
struct SOURCE_COLUMNS {
    // The columns hold text of its natural length; the display widths are applied only when
    // Alarm_source_text passes them through Column.
    char name[ALARM_WORK / 4];
    char object[ALARM_WORK / 4];
    char address[ALARM_WORK / 4];
    bool file_line;   // the two-column line of the file error alarm (ALARM_DEF_FILE_ERROR)
};

// "%-w.ws" without splitting a double-byte character: the text cut to w bytes, padded with blanks.
char* Column(char* out, const char* text, int32_t w)
{
    // The shortening is done on a local copy, which leaves the caller's text untouched.
    char cut[ALARM_WORK / 4];
    Put(cut, sizeof cut, text);
    Cut(cut, w);
    // The size w + 1 counts the terminator, so out must have room for that many bytes. When a
    // double-byte character straddles the limit, the cut text is shorter than w and the padding
    // fills the gap, which keeps the next column aligned.
    std::snprintf(out, static_cast<size_t>(w) + 1, "%-*.*s", w, w, cut);
    return out;
}

// The address of a node or point of a kind.
char* Address(char* out, BDPT_KIND kind, int32_t point)
{
    return Point_address_text(out, ALARM_WORK / 4, kind, point);
}

// Object and address of a node a1 of a fixed kind.
void Node_columns(SOURCE_COLUMNS& c, int32_t node, BDPT_KIND kind)
{
    Io_point_name(c.object, sizeof c.object, node, kind, alm_lang);
    Address(c.address, kind, node);
}

// An HVAC unit's name and the address of its node.
void Unit_columns(SOURCE_COLUMNS& c, int32_t unit, BDPT_KIND kind, int32_t addr_parm)
{
    // The unit number serves twice: it selects the name here and, through addr_parm, the node
    // whose address is shown. The kind affects only the address.
    Name_at(c.object, hvac_unit_name, unit);
    Address(c.address, kind, Parm_at(addr_parm, unit));
}

// Reads a1 as one of two special codes, or else as a 1-based device slot whose file could not be
// loaded. The object column carries the message and the address column the file name.
void File_error_columns(SOURCE_COLUMNS& c, int32_t a1)
{
    // Makes Alarm_source_text use the two-column layout, which leaves out the name column.
    c.file_line = true;
    char file[DEVICE_FILE_NAME + 1] = {};
    if (a1 == FILE_ERR_LOAD_LIST) {
        Put(c.object, sizeof c.object, Ap(AP_Unable_to_load_file));
        Put(c.address, sizeof c.address, DEVICE_LIST_FILE);
        return;
    }
    if (a1 == FILE_ERR_PARSE) {
        Put(c.object, sizeof c.object, Ap(AP_Parse_Error));
        // The parse error finds its file through two 1-based slot numbers. The base file wins when
        // both are in range, the user file comes next, and with neither in range the text for
        // unknown is shown.
        const int32_t base = pv::syst_file_err(1), user = pv::syst_file_err(2);
        if (In(base, 1, DEVSLOT_COUNT))
            Put(c.address, sizeof c.address, Fixed_text(file, pv::octl_generic_filename(base - 1)));
        else if (In(user, 1, DEVSLOT_COUNT))
            Put(c.address, sizeof c.address, Fixed_text(file, pv::octl_generic_userfile(user - 1)));
        else
            Put(c.address, sizeof c.address, Ap(AP_Unknown));
        return;
    }
    Put(c.object, sizeof c.object, Ap(AP_Unable_to_load_file));
    // Slot numbers start at 1 and the file name index at 0, so a1 = 3 reads index 2. An a1 outside
    // the range leaves the address column empty.
    if (In(a1, 1, DEVSLOT_COUNT))
        Put(c.address, sizeof c.address, Fixed_text(file, pv::octl_generic_filename(a1 - 1)));
}

// Fills object and address for system alarms. The unit text set first is the default object; cases
// that concern a node, module or file overwrite it.
void System_columns(SOURCE_COLUMNS& c, ALARM_DEF_NUM def, int32_t a1, int32_t a2)
{
    Put(c.object, sizeof c.object, Ap(AP_QZ2_SC817_Unit));
    switch (def) {
    case ALARM_DEF_HOST_COMM_ERROR:
        Fmt(c.address, sizeof c.address, " %d", a1 - 1);
        return;
    case ALARM_DEF_SEND_FAILED: case ALARM_DEF_NO_DIAL_TONE:
        Fmt(c.address, sizeof c.address, " %d", a1);
        return;
    case ALARM_DEF_IO_COMM_ERROR: {
        // The log stores the node type plus one. Entry_matches applies the same offset before
        // comparing kinds.
        const int32_t t = a1 - 1;
        Node_type_word(c.object, sizeof c.object, t, a2);
        // Legacy I/O boards show the node as a board digit and a two-digit remainder, 16 nodes to
        // a board. Node 17 gives (32 % 256) / 16 = 2 and 17 % 16 = 1, shown as 201; node 16 gives
        // 1 and 0, shown as 100.
        if (pv::ecio_legacy_iotype() == 1 && In(t, 0, NODE_TYPES_PER_BOARD - 1))
            Fmt(c.address, sizeof c.address, "%d%02d", ((a2 + 15) % 256) / 16, a2 % 16);
        else
            Fmt(c.address, sizeof c.address, "%3d", a2);
        return;
    }
    case ALARM_DEF_ANLG_SENSOR_FAIL:
        Node_columns(c, a1, BDPT_KIND_SI);
        return;
    case ALARM_DEF_RCO_COMM_ERROR:
        Put(c.object, sizeof c.object, Ap(AP_QZ2_CM_Module));
        // The text fits the six address columns exactly for small numbers: a1 = 3 and a2 = 1 give
        // a blank, then 3-1 and two dots.
        Fmt(c.address, sizeof c.address, "%2d-%1d..", a1, a2);
        return;
    case ALARM_DEF_RCV_COMM_ERROR: {
        const BDPT_KIND k = Parm_at_of_or<dbsy_nclass_ntype>(BDPT_KIND_INVALID, a1, a2);
        Fmt(c.object, sizeof c.object, "%-2.2s %s", Node_type_abbrev(k), Ap(AP_Bcast_Rec));
        Address(c.address, k, a2);
        return;
    }
    case ALARM_DEF_CAL_COMM_ERROR: {
        const int32_t t = Parm_at(dbsy_cal_node_type, a1, 1, 1, 255);
        const int32_t style = Parm_at(cal_formula_style, a1);
        // The formula style decides the wording: '#' and '-' are described as a broadcast
        // receiver, other styles as a calculation.
        Fmt(c.object, sizeof c.object, "%-2.2s %s", Alarm_list_phrase(LIST_NODE_TYPE_ABBREV, t),
            Ap(style == '#' || style == '-' ? AP_Bcast_Rec : AP_Calculation));
        // The size passed limits the name to five characters plus the terminator, although the
        // column buffer is larger.
        Calc_point_name(c.address, CALC_ADDRESS + 1, a1, 0);
        return;
    }
    case ALARM_DEF_FILE_ERROR:
        File_error_columns(c, a1);
        return;
    default:
        Fmt(c.address, sizeof c.address, " %d", this_81_addr);
        return;
    }
}

// The columns of entry e (alarm language already set).
void Source_columns(SOURCE_COLUMNS& c, int32_t e)
{
    // Clearing first means that an early return leaves empty strings and file_line false, so a bad
    // index prints as blank columns.
    c = SOURCE_COLUMNS{};
    if (!Log_index_ok(e))
        return;
    const ALARM_DEF_NUM def = Alarm_entry_def(e);
    const int32_t a1 = pv::alog_arg1(e), a2 = pv::alog_arg2(e);
    Alarm_type_name(c.name, sizeof c.name, def, e, alm_lang);
    const ALARM_DEF* d = Alarm_def(def);
    if (!d)
        return;
    // Point 0 of kind OI is the fallback. It stays in force when the definition has a status or
    // the configuration slot is not valid, and the final lines then describe that point.
    int32_t point = 0;
    BDPT_KIND kind = BDPT_KIND_OI;
    const int32_t slot = pv::alog_config_index(e);
    if (!Has_status(d) && Slot_ok(slot)) {
        point = pv::acfg_bpindex(slot);
        kind = Slot_node_type(slot);
    }
    char rname[8];
    if (def == ALARM_DEF_ALMS_SUSPEND) {
        Fmt(c.object, sizeof c.object, "%s %s", Ap(AP_Rack), Rack_name(rname, a1));
        Fmt(c.address, sizeof c.address, " %d", this_81_addr);
        return;
    }
    // This test comes before the class switch, so condition 13 decides the columns whatever the
    // class is. It also replaces the name written above with the sensor's own.
    if (d->condition == 13) {
        Node_sensor_name_text(c.name, sizeof c.name, a1, def);
        Node_columns(c, a1, BDPT_KIND_59X);
        return;
    }
    switch (Alarm_log_class(e)) {
    case ALARM_CLASS_SYSTEM: System_columns(c, def, a1, a2); return;
    case ALARM_CLASS_COMP_MODULE: Node_columns(c, a1, BDPT_KIND_CM); return;
    // The rooftop case takes its kind from the configuration slot, while the neighbouring cases
    // use a fixed one.
    case ALARM_CLASS_ROOFTOP: Unit_columns(c, a1, kind, rtc_addr); return;
    case ALARM_CLASS_ROOFTOP_NODE: Unit_columns(c, a1, BDPT_KIND_CT, hvac_ct_addr); return;
    case ALARM_CLASS_CARRIER: Unit_columns(c, a1, BDPT_KIND_CR, hvcr_addr); return;
    case ALARM_CLASS_NODE_PLAIN: Node_columns(c, a1, BDPT_KIND_JT); return;
    case ALARM_CLASS_DISPLAY_CASE: Node_columns(c, a1, BDPT_KIND_DM); return;
    case ALARM_CLASS_CASE_NODE_2050: Node_columns(c, a1, BDPT_KIND_DC); return;
    case ALARM_CLASS_GENERIC_NODE: Node_columns(c, a1, BDPT_KIND_GN); return;
    case ALARM_CLASS_LIGHTING:
        Lighting_zone_name(c.object, sizeof c.object, a1);
        return;
    default:
        break;
    }
    if (Alarm_log_class(e) == ALARM_CLASS_LEAK && def == ALARM_DEF_LEAK_ZONE_FAIL) {
        // Both arguments are 1-based, so a1 = 3 and a2 = 5 read zone name (2, 4). Out of range,
        // the object stays empty but the address is still written.
        if (In(a1, 1, 10) && In(a2, 1, 16))
            Fixed_text(c.object, pv::glob_zone_name(a1 - 1, a2 - 1));
        Address(c.address, kind, point);
        return;
    }
    if (Alarm_log_class(e) == ALARM_CLASS_SUCTION && def == ALARM_DEF_MLC_NO_FLOAT) {
        // Here a1 indexes rfgn_pack, which yields the generic node. Entry_matches makes the same
        // translation, so display and search agree on the node.
        Node_columns(c, Parm_at(rfgn_pack, a1), BDPT_KIND_GN);
        return;
    }
    Io_point_name(c.object, sizeof c.object, point, kind, alm_lang);
    Address(c.address, kind, point);
}
}  // namespace

char* Alarm_source_text(char* out, size_t size, int32_t entry, int32_t lang)
{
    // The guard has to exist before Source_columns runs, because that function reads alm_lang and
    // does not set it.
    ALARM_LANG_GUARD guard(lang);
    SOURCE_COLUMNS c;
    Source_columns(c, entry);
    // Separate buffers are needed because Column returns its out argument and the results are used
    // together in one Fmt call.
    char a[ALARM_WORK / 4], b[ALARM_WORK / 4], d[ALARM_WORK / 4];
    if (c.file_line)
        return Fmt(out, size, "%s %s", Column(a, c.object, FILE_NAME_COLUMNS), Column(b, c.address, FILE_COLUMNS));
    return Fmt(out, size, "%s %s %s", Column(a, c.name, NAME_COLUMNS), Column(b, c.object, OBJECT_COLUMNS),
               Column(d, c.address, ADDRESS_COLUMNS));
}

char* Alarm_address_text(char* out, size_t size, int32_t entry, int32_t lang)
{
    ALARM_LANG_GUARD guard(lang);
    SOURCE_COLUMNS c;
    Source_columns(c, entry);
    // The address is copied without padding or cutting to the column width.
    return Put(out, size, c.address);
}

// ---------------------------------------------------------------------------------------------
// Searches.

namespace {
constexpr int32_t SELECTOR_GROUPS_A = 21;   // selectors 21-24 and 25-28 name groups 0-3
constexpr int32_t SELECTOR_GROUPS_B = 25;
constexpr int32_t LISTED_ALARM_MAX = 500;
constexpr int32_t NODE_ALARMS = 150;
constexpr int32_t METER_NODE_GENERIC = 17;  // alog_arg1 of the communication error of a meter's node
constexpr int32_t METER_NODE_OTHER = 7;

bool Active(int32_t e) { return pv::alog_status(e) == 1; }

// Whether a generic node's entry (device alarm at position a2) is one of the listed alarms.
bool Listed(const DEVICE_SLOT_ALARMS& s, int32_t group, int32_t node, int32_t a2)
{
    // Evaporators keep a separate alarm list for each group; for other categories the group is
    // ignored and the node's single list is used.
    const bool evap = (s.category & DEV_CATEGORY1_EVAPORATOR) != 0;
    const uint16_t* list = evap ? s.evap_alarms[group] : s.node_alarms;
    const int32_t count = evap ? s.evap_alarm_count[group] : s.node_alarm_count;
    for (int32_t i = 0; i < count && i < DEVSLOT_ALARM_LIST; ++i) {
        const int32_t n = list[i];
        // Numbers above the limit are skipped without being looked up in the node's table.
        if (n > LISTED_ALARM_MAX)
            continue;
        // Translates a listed alarm number into its position in the node's table, since a2 is a
        // 1-based position. If number 40 sits at k = 6, only a2 = 7 matches. The break means that
        // only the first occurrence of a number counts.
        for (int32_t k = 0; k < NODE_ALARMS; ++k)
            if (pv::octl_generic_alarm_list(node - 1, k) == n) {
                if (k + 1 == a2)
                    return true;
                break;
            }
    }
    return false;
}

// 1: the entry matches the record, 0: it does not, -1: the search ends without a match.
int32_t Entry_matches(int32_t e, const BDPT_REC& r, const DEVICE_SLOT_ALARMS* slot, int32_t group, int32_t flag)
{
    const ALARM_DEF* d = Entry_def(e);
    if (!d)
        return 0;
    const ALARM_DEF_NUM def = Alarm_entry_def(e);
    const int32_t a1 = pv::alog_arg1(e), a2 = pv::alog_arg2(e);
    if (d->condition == 13)
        return r.kind_asked == BDPT_KIND_59X && r.point == a1;
    if (d->point_kind == BDPT_KIND_GN) {
        const int32_t node = def == ALARM_DEF_MLC_NO_FLOAT ? Parm_at(rfgn_pack, a1) : a1;
        // Node_ok must hold before Listed is called, because that function indexes the table with
        // node - 1.
        if (r.kind_asked != BDPT_KIND_GN || r.point != node || !Node_ok(node))
            return 0;
        if (!flag)
            return 1;
        // With the flag set, the first active entry found for this node settles the search: if its
        // alarm is not listed, or no slot was given, -1 stops the scan and later entries are not
        // examined.
        return slot && Listed(*slot, group, node, a2) ? 1 : -1;
    }
    switch (d->point_kind) {
    case BDPT_KIND_LP: case BDPT_KIND_CM: case BDPT_KIND_JT: case BDPT_KIND_DM: case BDPT_KIND_DC:
        return r.kind_asked == d->point_kind && r.point == a1;
    default:
        break;
    }
    if (d->alarm_class == ALARM_CLASS_SYSTEM) {
        switch (def) {
        case ALARM_DEF_ANLG_SENSOR_FAIL: return r.kind_asked == BDPT_KIND_SI && r.point == a1;
        // The range test comes first so that only a valid number is converted to a kind. The
        // record must also name board 0.
        case ALARM_DEF_IO_COMM_ERROR: return In(a1 - 1, 0, BDPT_KIND_NUMBER_MAX) && r.kind_asked == Bdpt_kind_from_number(a1 - 1) && r.node == a2 && r.board == 0;
        case ALARM_DEF_RCO_COMM_ERROR: return r.node == a1 && r.board == a2;
        case ALARM_DEF_RCV_COMM_ERROR: return Point_kind_class(r.kind_asked) == a1 - 1 && r.point == a2;
        case ALARM_DEF_CAL_COMM_ERROR: return r.node == 0 && r.board == 0 && r.channel == a1;
        default: return 0;
        }
    }
    const int32_t s = pv::alog_config_index(e);
    // Entries not handled above are identified by their configuration slot. Slot_ok is evaluated
    // first and keeps an invalid slot from being used as an index.
    return Slot_ok(s) && r.kind_asked == Slot_node_type(s) && r.point == pv::acfg_bpindex(s);
}
}  // namespace

// Returns the state of the first active entry that matches the record, in log index order. A
// negative selector searches without device lists; zero or more requires a nonzero point on a
// loaded device slot, otherwise nothing is found.
int32_t Alarm_find_point_alarm(const BDPT_REC* rec, int32_t selector, int32_t group_flag)
{
    if (!rec)
        return ALARM_FIND_NONE;
    const DEVICE_SLOT_ALARMS* slot = nullptr;
    int32_t group = 0;
    if (selector >= 0) {
        slot = Dev_slot_alarms(Dev_slot_of_node(rec->point));
        if (rec->point == 0 || !slot || !slot->loaded)
            return ALARM_FIND_NONE;
        // Both selector ranges map to groups 0-3, so 23 and 27 each give group 2. Other selectors
        // leave group 0.
        if (In(selector, SELECTOR_GROUPS_A, SELECTOR_GROUPS_A + 3))
            group = selector - SELECTOR_GROUPS_A;
        else if (In(selector, SELECTOR_GROUPS_B, SELECTOR_GROUPS_B + 3))
            group = selector - SELECTOR_GROUPS_B;
    }
    for (int32_t e = 0; e < ALARM_LOG_SIZE; ++e) {
        if (!Active(e))
            continue;
        const int32_t m = Entry_matches(e, *rec, slot, group, group_flag);
        if (m < 0)
            return ALARM_FIND_NONE;
        // Later matches are not considered, so an acknowledged entry at a lower index hides an
        // unacknowledged one further on.
        if (m > 0)
            return pv::alog_acknowledge(e) != 0 ? ALARM_FIND_ACKED : ALARM_FIND_ACTIVE;
    }
    return ALARM_FIND_NONE;
}

// With flag 0 a generic node matches on its node number alone, without consulting the alarm lists.
int32_t Point_in_alarm(const BDPT_REC* rec) { return Alarm_find_point_alarm(rec, -1, 0); }

// Returns 1 for an active lighting alarm on the zone whether or not it has been acknowledged,
// unlike the point search.
int32_t Alarm_find_zone_alarm(int32_t zone)
{
    for (int32_t e = 0; e < ALARM_LOG_SIZE; ++e)
        if (Active(e) && Alarm_log_class(e) == ALARM_CLASS_LIGHTING && pv::alog_arg1(e) == zone)
            return 1;
    return 0;
}

// A meter counts as in alarm through its own power meter entry or through a communication error of
// the node it is wired to.
int32_t Alarm_find_emeter_alarm(int32_t meter)
{
    const bool generic = Parm_at_of<emon_is_an_emon>(meter) == EMON_IS_AN_EMON_GENERIC;
    BDPT_REC rec{};
    // A meter below 1 skips the database read. After a failed read the record is cleared, so node
    // becomes 0 or -1 and the node > 0 test below rejects it; the meter's own alarms are still
    // searched.
    if (meter < 1 || Db_getbp(&rec, generic ? emgn_addr : emon_addr, meter) != DB_AOK)
        rec = BDPT_REC{};
    const int32_t node = rec.kind == BDPT_KIND_INVALID ? -1 : rec.node;
    const int32_t node_type = generic ? METER_NODE_GENERIC : METER_NODE_OTHER;
    for (int32_t e = 0; e < ALARM_LOG_SIZE; ++e) {
        if (!Active(e))
            continue;
        const ALARM_CLASS cls = Alarm_log_class(e);
        if (cls == ALARM_CLASS_POWER_METER && pv::alog_arg1(e) == meter)
            return 1;
        // The node type is compared with alog_arg1 as stored, that is, before the subtraction of
        // one that System_columns applies.
        if (cls == ALARM_CLASS_SYSTEM && Alarm_entry_def(e) == ALARM_DEF_IO_COMM_ERROR &&
            pv::alog_arg1(e) == node_type && node > 0 && pv::alog_arg2(e) == node)
            return 1;
    }
    return 0;
}
