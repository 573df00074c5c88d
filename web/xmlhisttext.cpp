// The texts of logged data points and their samples for the history requests, and the small
// schedule, monitoring and circuit set-up texts the web pages share with them.
#include "web/xmlhist.h"

#include "db/dbget.h"
#include "db/dbinfo.h"
#include "db/dbpoint.h"
#include "db/dbtypes.h"
#include "db/dbunits.h"
#include "db/dispname.h"
#include "db/histcommon.h"
#include "db/parmdef.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "http/xmltext.h"
#include "http/xmlvalue.h"
#include "kernel/datetime.h"
#include "kernel/kvars.h"
#include "kernel/text.h"
#include "Mmi/mmiid.h"
#include "Mmi/phrases.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/devslot.h"
#include "web/line_formats.h"
#include "web/xmlgn.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace {
// Highest node number accepted. Nodes count from 1, so a number is tested against this before node
// - 1 is used as an index.
constexpr int32_t NODE_SLOTS = 120;
constexpr int32_t UNIT_NONE_CODE = 0;
constexpr int32_t ROW_BOOL = 2, ROW_BLIST = 4, ROW_BLISTS = 5, ROW_F2PPM = 20;
// Stored sample types. Both tenths types hold ten times the value, so a raw 725 stands for 72.5;
// types not listed here are treated as whole numbers.
constexpr uint8_t DATA_BYTE = 0, DATA_TENTHS = 2, DATA_TENTHS32 = 15;
constexpr int32_t TEMP_SETTING_DEGC = 4;
constexpr int32_t PRES_SETTING_BAR = 2;
constexpr double PSI_PER_BAR = 14.5;
constexpr uint16_t METER_CATEGORY = 0x10;
constexpr int32_t CO2_CONTROL_METHOD = 3;
// The second address byte of the roof-top input that can carry CO2; it is the SI2 entry of the
// table in Rtc_label.
constexpr int32_t RTC_CO2_INPUT = 10;
constexpr int32_t SENSOR_PERCENT_FIRST = 13, SENSOR_PERCENT_LAST = 15;
constexpr int32_t DM_STATE_ARG = 7;
constexpr int32_t CASE_STATE_ARG = 1;
constexpr int32_t COLUMN_WIDE = 15, COLUMN_NARROW = 11;
// Total width of a plain parameter name including its index suffix, not of the name alone.
constexpr int32_t PLAIN_NAME_WIDTH = 25;
constexpr int32_t PLAIN_INDEX_MAX = 15;
constexpr int32_t SCHEDULES = 100;
constexpr int32_t MONITOR_GROUPS = 5, MONITOR_CIRCUITS = 40;
constexpr int32_t MONITOR_ALARM_DELAY = 4;
constexpr uint32_t LIST_CAPACITY_TYPE = 7384;
constexpr uint32_t LIST_GSP_USAGE = 7414;
constexpr uint32_t LIST_LIGHT_SCHEDULE_TYPE = 7426;
constexpr uint32_t LIST_MON_STATES = 7460;
constexpr uint32_t LIST_FALSE_TRUE_DISABLED = 7679;
constexpr int32_t GSP_USAGE_START_TIME_FIRST = 4, GSP_USAGE_START_TIME_LAST = 5;

// Both bounds are inclusive, which suits the 1-based numbers tested with it.
bool In(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

// Bounded copy that cuts a long string and still terminates it. The source must not overlap the
// destination, which is why To_utf8 goes through a second buffer.
void Put(char* text, size_t size, const char* s)
{
    if (size)
        std::snprintf(text, size, "%s", s);
}

// One logged point's definition, its address bytes as stored (checked where they are used).
struct LDP_DEF {
    int32_t kind;
    int32_t pnum;
    int32_t data_type;
    int32_t row;
    uint8_t a[3];
};

// An LDP number is 1-based and counts as used once it has a creation time. The range test comes
// first because it guards the index of the second read.
bool Ldp_in_use(int32_t ldp) { return In(ldp, 1, HIST_LDP_MAX) && pv::hist_ldp_create_time(ldp - 1) != 0; }

// Does no checking of its own: call it only after Ldp_in_use has accepted the number, since an LDP
// of 0 would read index -1.
LDP_DEF Ldp_def(int32_t ldp)
{
    const int32_t i = ldp - 1;
    return LDP_DEF{pv::hist_ldp_node_type(i), pv::hist_ldp_param_num(i), pv::hist_ldp_data_type(i),
                   pv::hist_ldp_param_type(i),
                   {pv::hist_ldp_param_args(i, 0), pv::hist_ldp_param_args(i, 1), pv::hist_ldp_param_args(i, 2)}};
}

// The device slot (0-9) of generic node 1-120 when it holds a loaded description, else -1.
int32_t Node_slot(int32_t node)
{
    const DEVICE_SLOT* s = Node_device_slot(node);
    // The position is found by subtracting the start of the device_slot array, so the pointer must
    // point into that array. A slot that is present but not valid is treated like no slot.
    return s && s->valid ? static_cast<int32_t>(s - device_slot) : -1;
}

// The device parameter (1-based) an LDP's second and third bytes name, 0 when the slot has none.
int32_t Dev_parm_of(const uint8_t a[3], int32_t slot)
{
    // The two bytes form a big-endian number: 1 and 4 give 1 * 256 + 4 = 260.
    const int32_t parm = a[1] << 8 | a[2];
    // The slot's own count is capped at the array size, so that the result minus 1 is a valid
    // index into parm even if the stored count is larger.
    const int32_t count = device_slot[slot].parm_count < DEVICE_PARM_COUNT ? device_slot[slot].parm_count
                                                                            : DEVICE_PARM_COUNT;
    return In(parm, 1, count) ? parm : 0;
}

// Decides whether a value of this row is shown in metric units. A request can ask for SI outright;
// only the display mode consults the controller's own settings, and any other mode means no
// conversion.
bool Metric(int32_t row)
{
    if (xml_units == XML_UNITS_SI)
        return true;
    if (xml_units != XML_UNITS_DISPLAY)
        return false;
    // Pressure has its own setting. Every other row follows the temperature setting, including
    // rows that have no conversion, for which the callers then leave the value unchanged.
    if (row == DBT_F2PSI)
        return Db_getval(syst_mmiunits_pres) == PRES_SETTING_BAR;
    return Db_getval(syst_mmiunits_temp) == TEMP_SETTING_DEGC;
}

// The HVAC unit of a roof-top node 1-120 measures CO2 on its second sensor input.
bool Rtc_measures_co2(int32_t node)
{
    if (!In(node, 1, NODE_SLOTS))
        return false;
    // The node only points to its HVAC unit, and the CO2 settings belong to that unit. The unit
    // number is checked as well, because a node without a unit would otherwise index out of range.
    const int32_t u = pv::octl_rtc_ah_num(node - 1);
    if (!In(u, 1, dim_kind[DK_AH].count))
        return false;
    // The damper must be enabled, and CO2 must either be the control method or be switched on as
    // an override.
    return pv::hvdm_damper_enabled(u - 1) != 0 &&
           (pv::hvdm_cntl_mthd(u - 1) == CO2_CONTROL_METHOD || pv::hvdm_co2_override(u - 1) != 0);
}

// An analog sample kept as a whole number: a leak detector's or parts-per-million sensor's
// reading, or a roof-top unit's CO2 reading.
bool Whole_analog(int32_t ldp, const LDP_DEF& d)
{
    // The sensor's history scale decides: with a scale of 1 the sample holds tenths, with any
    // other scale it is already the whole reading.
    if (d.pnum == anlg_current_value)
        return Hist_sensor_scale(ldp) != 1;
    return d.pnum == octl_rtc_current_value && d.a[1] == RTC_CO2_INPUT && Rtc_measures_co2(d.a[0]);
}

// Takes the value after the division by ten, unlike Convert_whole_value, which takes the raw
// number. Outside metric mode the value passes through.
double Convert_tenths_value(double v, int32_t row)
{
    if (!Metric(row))
        return v;
    switch (row) {
    // A temperature loses the 32 degree offset, so 212.0 becomes 100.0. A temperature difference
    // (DBT_F2DEGFD) must not, so 9.0 becomes 5.0.
    case DBT_F2DEGF: return (v - 32.0) * 5.0 / 9.0;
    case DBT_F2PSI: return v / PSI_PER_BAR;
    case DBT_F2DEGFD: return v * 5.0 / 9.0;
    default: return v;
    }
}

// Whole-value conversion of a generic node's raw value, rounded half away from zero.
int32_t Convert_whole_value(int32_t raw, int32_t row)
{
    int32_t tenths;
    // The conversion helpers work on tenths, so the raw value is scaled up first. The product is
    // formed in 64 bits and clamped, since a large raw value times ten would overflow 32 bits.
    const int64_t t = static_cast<int64_t>(raw) * 10;
    const int32_t t32 = static_cast<int32_t>(t > INT32_MAX ? INT32_MAX : t < INT32_MIN ? INT32_MIN : t);
    switch (row) {
    case DBT_F2DEGF: tenths = Tenths_degf_to_degc(t32); break;
    case DBT_F2PSI: tenths = Tenths_psi_to_bar(t32); break;
    case DBT_F2DEGFD: tenths = Tenths_dlt_degf_to_degc(t32); break;
    // Rows without a conversion return the untouched raw value, not the clamped one.
    default: return raw;
    }
    // Integer division truncates toward zero, so the half is added with the sign of the value: 25
    // tenths give 3 and -25 give -3, while 24 give 2.
    return tenths >= 0 ? (tenths + 5) / 10 : (tenths - 5) / 10;
}

// Lists the same three rows that Convert_whole_value converts; a row added to one must be added to
// the other. When this is false the sample is shown as a list entry or a plain number instead.
bool Metric_whole_row(int32_t row)
{
    return (row == DBT_F2DEGF || row == DBT_F2PSI || row == DBT_F2DEGFD) && Metric(row);
}

void Phrase(char* out, size_t size, uint32_t phrase) { Put(out, size, Phrase_text(phrase)); }

// The state word of a case controller (bits 1 Refrg to 32 CsOff): the highest set bit's phrase.
void State_word_text(char* text, size_t size, int32_t raw)
{
    // The order of the phrases is the bit order. Each set bit overwrites the text of the one below
    // it, so raw 5 (bits 1 and 4) ends as DrpDn. With none of these bits set, the caller's text
    // stays.
    static constexpr uint32_t state_phrases[] = {FPH_Refrg, FPH_Dfrst, FPH_DrpDn, FPH_FnDly, FPH_CsCln, MPH_CsOff};
    for (size_t bit = 0; bit < sizeof state_phrases / sizeof state_phrases[0]; ++bit)
        if (raw & (1 << bit))
            Phrase(text, size, state_phrases[bit]);
}

void To_utf8(char* text, size_t size)
{
    // The conversion works in place and can lengthen the text, so it runs in a buffer of
    // XML_TEXT_SIZE and the result is cut to the caller's size afterwards.
    char buf[XML_TEXT_SIZE];
    Str_copy_bounded(buf, text, XML_TEXT_SIZE - 1);
    Xml_text_to_utf8(buf);
    Put(text, size, buf);
}
}  // namespace

// Returns the 1-based device parameter that an LDP logs and stores its 0-based slot. The result is
// 0 with slot -1 when the LDP is unused, logs something other than a generic node value, or names
// a parameter the device does not have.
int32_t Hist_ldp_device_parm(int32_t ldp, int32_t* slot)
{
    *slot = -1;
    if (!Ldp_in_use(ldp) || pv::hist_ldp_param_num(ldp - 1) != octl_generic_value)
        return 0;
    const LDP_DEF d = Ldp_def(ldp);
    const int32_t s = Node_slot(d.a[0]);
    const int32_t parm = s >= 0 ? Dev_parm_of(d.a, s) : 0;
    if (parm)
        *slot = s;
    return parm;
}

bool Hist_ldp_whole_analog(int32_t ldp) { return Ldp_in_use(ldp) && Whole_analog(ldp, Ldp_def(ldp)); }

// Picks the first code whose table interval is at least the requested seconds. Code 0 is never
// returned, and a request of zero, below zero or beyond the table gets the highest code. The
// search relies on the intervals rising with the code.
int32_t Hist_rate_code(int32_t seconds)
{
    if (seconds <= 0)
        return HIST_DISPLAY_RATE_MAX;
    for (int32_t code = 1; code < HIST_DISPLAY_RATE_MAX; ++code)
        if (static_cast<uint32_t>(seconds) <= sample_rates[code])
            return code;
    return HIST_DISPLAY_RATE_MAX;
}

// Reads six child elements into a time in seconds. The result 0 doubles as the failure value: a
// missing parent, a missing field, or text that is not a number in range all give 0, with no
// partial time.
uint32_t Xml_parse_date_time(XML_NODE* element, const char* child)
{
    XML_NODE* c = element ? Xml_child(element, child) : nullptr;
    if (!c)
        return 0;
    static constexpr const char* names[] = {"year", "month", "day", "hour", "minute", "second"};
    // Lower and upper limits stand in the same order as names; the three arrays must be changed
    // together.
    static constexpr int32_t lows[] = {0, 1, 1, 0, 0, 0};
    static constexpr int32_t highs[] = {99, 12, 31, 23, 59, 59};
    int32_t v[6];
    for (int32_t k = 0; k < 6; ++k) {
        XML_NODE* e = Xml_child(c, names[k]);
        if (!e)
            return 0;
        char* end = nullptr;
        // An end pointer that has not moved means no digits were found, and one that stops before
        // the terminator means trailing characters, so both an empty element and "12x" are
        // refused.
        const long n = std::strtol(e->txt, &end, 10);
        // A value outside its field's range makes the time 0, as a missing element does.
        if (end == e->txt || *end != '\0' || n < lows[k] || n > highs[k])
            return 0;
        v[k] = static_cast<int32_t>(n);
    }
    DATE_TIME dt{};
    dt.year = static_cast<uint8_t>(v[0]);
    dt.month = static_cast<uint8_t>(v[1]);
    dt.day = static_cast<uint8_t>(v[2]);
    dt.hour = static_cast<uint8_t>(v[3]);
    dt.minute = static_cast<uint8_t>(v[4]);
    dt.second = static_cast<uint8_t>(v[5]);
    // The request carries a two-digit year, which is placed in 2000 to 2099: 24 means 2024.
    dt.century = 20;
    return Time_to_seconds(&dt);
}

// Writes the text for a marker stored in place of a sample. A caller that wants an empty text for
// HIST_NO_SAMPLE has to clear the buffer itself beforehand.
void Xml_hist_special_text(char* text, size_t size, int32_t raw)
{
    if (raw == HIST_NO_SAMPLE)
        return;   // the text stays as it was
    Format_hist_sentinel_text(text, size, raw);
}

// Gives a sample as a number in the units of the given mode. Only the two tenths types are scaled
// and converted: raw 725 becomes 72.5 and then goes through the unit conversion. Markers are not
// filtered here, so test the raw value against HIST_MARK_LIMIT first, as Xml_hist_sample_text
// does.
float Hist_sample_to_float(int32_t raw, int32_t ldp, uint8_t mode)
{
    if (!Ldp_in_use(ldp))
        return static_cast<float>(raw);
    const LDP_DEF d = Ldp_def(ldp);
    if (d.data_type != DATA_TENTHS && d.data_type != DATA_TENTHS32)
        return static_cast<float>(raw);
    return Xml_convert_unit(static_cast<float>(raw / 10.0), d.row, mode);
}

// Formats one raw sample according to how its point was stored. The checks run from general to
// specific: unused point, marker value, stored type, and last the state words that replace the
// number. It returns 1 only for a boolean point, whose text is "0" or "1", and 0 in all other
// cases.
uint8_t Xml_hist_sample_text(char* text, size_t size, int32_t ldp, int32_t raw)
{
    if (!text || size == 0)
        return 0;
    if (!Ldp_in_use(ldp)) {
        Put(text, size, "Invalid Data");
        return 0;
    }
    // Raw values below the limit are markers rather than readings, so they must be caught before
    // any scaling or list lookup.
    if (raw < HIST_MARK_LIMIT) {
        Xml_hist_special_text(text, size, raw);
        return 0;
    }
    const LDP_DEF d = Ldp_def(ldp);
    uint8_t flag = 0;
    if (d.data_type == DATA_BYTE) {
        if (d.row == ROW_BOOL) {
            Put(text, size, raw == 0 ? "0" : "1");
            flag = 1;
        } else if (d.row == ROW_BLIST || d.row == ROW_BLISTS) {
            char entry[XML_TEXT_SIZE];
            // The choice list belongs to the parameter, not to the logged point. A found entry
            // reads as number, space, text; an entry or list that cannot be found reads as 0 and
            // the error phrase.
            const uint16_t list = Db_list_id_of(d.pnum, 1);
            if (list != 0 && Xml_list_entry_text(entry, list, raw))
                std::snprintf(text, size, "%d %s", static_cast<int>(raw), entry);
            else
                std::snprintf(text, size, "0 %s", Phrase_text(FPH_Error));
        } else {
            std::snprintf(text, size, "%5d", static_cast<int>(raw));
        }
    } else if (d.data_type == DATA_TENTHS || d.data_type == DATA_TENTHS32) {
        // Such a sample skips the division by ten: raw 850 is shown as 850, not 85.0. This applies
        // to the 16-bit type only in the sense of DATA_TENTHS; DATA_TENTHS32 samples go on to the
        // branches below.
        if (d.data_type == DATA_TENTHS && Whole_analog(ldp, d)) {
            std::snprintf(text, size, "%5d", static_cast<int>(raw));
        } else if (d.pnum == octl_generic_value) {
            // Generic nodes convert through Convert_tenths_value, except meters, which have a
            // formatter of their own. The slot is tested first because it indexes device_slot.
            const int32_t slot = Node_slot(d.a[0]);
            if (slot >= 0 && Dev_category(&device_slot[slot], 0) == METER_CATEGORY)
                Format_hist_sample_value(text, size, ldp, raw);
            else
                std::snprintf(text, size, "%5.1f", Convert_tenths_value(raw / 10.0, d.row));
        } else if (d.pnum == emon_wnp_pfavg) {
            // The power factor is stored as tenths of a percent and shown as a fraction: raw 950
            // becomes 95.0 and then 0.950.
            std::snprintf(text, size, "%5.3f", Hist_sample_to_float(raw, ldp, xml_units) / 100.0);
        } else {
            std::snprintf(text, size, "%5.1f", Hist_sample_to_float(raw, ldp, xml_units));
        }
    } else if (d.pnum == octl_generic_value) {
        // A converted quantity is a plain number, so the choice list of the device parameter is
        // looked up only when no conversion applies.
        if (Metric_whole_row(d.row)) {
            std::snprintf(text, size, "%5d", static_cast<int>(Convert_whole_value(raw, d.row)));
        } else {
            const int32_t slot = Node_slot(d.a[0]);
            const int32_t parm = slot >= 0 ? Dev_parm_of(d.a, slot) : 0;
            // Without a loaded device description, or with a parameter number beyond it, the
            // meaning of the raw value is unknown, so a fixed word is shown instead of a number.
            if (parm == 0) {
                Put(text, size, "cfgx");
                return 0;
            }
            // The list number is 1-based and 0 means no list. Dev_dynlist_find takes the 0-based
            // slot and list, Dev_drop_text the 1-based ones.
            const int32_t list = device_slot[slot].parm[parm - 1].enum_list;
            if (list != 0) {
                const int32_t entry = Dev_dynlist_find(slot, list - 1, raw);
                if (entry != DEV_DYNLIST_NONE) {
                    char item[XML_TEXT_SIZE];
                    Dev_drop_text(item, sizeof item, slot + 1, list, entry);
                    // The raw value and its text are joined by a tilde, so 3 with the text Auto
                    // gives "3~Auto". A value missing from the list reads "0~Error".
                    std::snprintf(text, size, "%d~%s", static_cast<int>(raw), item);
                    return 0;
                }
                Put(text, size, "0~Error");
            } else {
                std::snprintf(text, size, "%5d", static_cast<int>(raw));
            }
        }
    } else {
        std::snprintf(text, size, "%5d", static_cast<int>(raw));
    }
    // State words of case controllers: the highest set bit names the state.
    if (d.pnum == octl_59_current_value && d.a[1] == CASE_STATE_ARG) {
        // Replaces the number written above. If no state bit is set, that number stays as the
        // text.
        State_word_text(text, size, raw);
    } else if (d.pnum == octl_dm_current_value && d.a[1] == DM_STATE_ARG) {
        // The offline phrase is written first as the default, so a raw value of 0 reads as offline
        // and any state bit overwrites it.
        Phrase(text, size, FPH_OffLn);
        State_word_text(text, size, raw);
    }
    return flag;
}

// Finds the unit of a point as a display text and, if name is given, as a second unit text.
// Special cases come first and return, because their unit does not follow from the stored row; the
// row decides only at the end. Both outputs are emptied at the start, so an unused point gives
// empty strings.
void Xml_hist_unit_text(char* text, size_t size, char* name, size_t name_size, int32_t ldp)
{
    if (size)
        text[0] = '\0';
    if (name && name_size)
        name[0] = '\0';
    if (!Ldp_in_use(ldp))
        return;
    const LDP_DEF d = Ldp_def(ldp);
    // Writes both outputs in one step and allows for a caller that passes no name buffer.
    auto set = [&](const char* t, const char* n) {
        Put(text, size, t);
        if (name)
            Put(name, name_size, n);
    };
    char buf[XML_TEXT_SIZE];
    // This must precede the general lookup, because the same input has another unit when the HVAC
    // unit does not use it for CO2.
    if (d.kind == BDPT_KIND_RT && d.a[1] == RTC_CO2_INPUT && Rtc_measures_co2(d.a[0])) {
        Xml_phrase_text(FPH_ppm, buf, XML_TEXT_SIZE);
        set(buf, "ppm");
        return;
    }
    if (d.kind == BDPT_KIND_SI && In(d.a[0], 1, dim_kind[DK_ANLG].count)) {
        const int32_t type = pv::anlg_value_type(d.a[0] - 1);
        // For these sensor types the unit depends on a global display setting: percent when it is
        // 0, foot-candles otherwise. Other sensor types fall through to the unit of their row.
        if (In(type, SENSOR_PERCENT_FIRST, SENSOR_PERCENT_LAST)) {
            if (Db_getval(lite_photo_display_type) == 0) {
                set("%", "percent");
            } else {
                Xml_phrase_text(FPH_fc, buf, XML_TEXT_SIZE);
                set(buf, "fc");
            }
            return;
        }
    }
    if (d.pnum == rfsg_current_capacity) {
        // Capacity is either a percentage or in the unit chosen by the capacity type; in the
        // second case the name is left empty.
        if (pv::rfsg_capacity_as_percentage() != 0) {
            set("%", "percent");
        } else {
            Xml_list_phrase_text(LIST_CAPACITY_TYPE, pv::rfsg_capacity_type(), buf, XML_TEXT_SIZE);
            set(buf, "");
        }
        return;
    }
    if (d.kind == BDPT_KIND_GN) {
        // The blank phrase is the answer for a generic point without a unit. An unknown parameter
        // also keeps it and reports "cfgx" through the name alone.
        Xml_phrase_text(FPH_BLANK, buf, XML_TEXT_SIZE);
        Put(text, size, buf);
        const int32_t slot = Node_slot(d.a[0]);
        const int32_t parm = slot >= 0 ? Dev_parm_of(d.a, slot) : 0;
        if (parm == 0) {
            if (name)
                Put(name, name_size, "cfgx");
            return;
        }
        // Here the parameter is passed 0-based, while Dev_parm_of returns it 1-based.
        const uint8_t code = Xml_dev_unit_code(slot, parm - 1);
        if (code == UNIT_NONE_CODE)
            return;
        Xml_list_phrase_text(XML_LIST_UNITS, code, buf, XML_TEXT_SIZE);
        set(buf, Unit_code_text(code));
        return;
    }
    // The code already depends on the unit mode of the request, so the text matches the conversion
    // applied to the samples.
    const uint8_t code = Xml_unit_code(d.row, xml_units);
    Xml_list_phrase_text(XML_LIST_UNITS, code, buf, XML_TEXT_SIZE);
    set(buf, Unit_code_text(code));
}

namespace {
// A node name padded (or cut) to column c, then the label from that column.
void Column_name(char* text, size_t size, const char* name, int32_t c, const char* label, int32_t label_max)
{
    // The first number pads the name and the second cuts it, both to column c, so labels line up
    // below each other. With c = 11, "Rack A" gets five spaces before its label. A null label
    // counts as empty.
    std::snprintf(text, size, "%-*.*s%.*s", static_cast<int>(c), static_cast<int>(c), name,
                  static_cast<int>(label_max), label ? label : "");
}

// Db_gets receives no size, so the buffer must hold the longest stored name; the callers pass
// XML_TEXT_SIZE bytes. An invalid node gives an empty name.
void Node_name(char* out, int32_t node)
{
    out[0] = '\0';
    if (In(node, 1, NODE_SLOTS))
        Db_gets(out, octl_name, DB_IDX_POINT, node);
}

// The name of HVAC unit u (1-based); empty for unit 0 or out of range.
bool Unit_name(char* out, int32_t u)
{
    out[0] = '\0';
    if (!In(u, 1, dim_kind[DK_AH].count))
        return false;
    Db_gets(out, hvac_unit_name, u);
    return true;
}

// One parameter number and the fixed label shown after the node name. The tables below are
// searched from the top, so their order does not affect the result as long as the numbers differ.
struct PNUM_LABEL {
    int32_t pnum;
    const char* label;
};
const char* Label_of(const PNUM_LABEL* table, size_t n, int32_t pnum)
{
    for (size_t k = 0; k < n; ++k)
        if (table[k].pnum == pnum)
            return table[k].label;
    // An unlisted parameter gets an empty label rather than null, so the name is shown alone.
    return "";
}

const PNUM_LABEL case_labels[] = {
    {octl_target_temp, "Target"}, {octl_regulator_status, "Reg Stat"}, {octl_valve_od, "Valve OD"},
    {octl_delta_case_temp, "Delta Temp"}, {octl_hist_super_heat, "Superheat"}, {octl_hist_super_heat_ref, "Super Ref"},
    {octl_case_temp, "Case Temp"}, {octl_hist_liq_temp, "Liquid in"}, {octl_hist_gas_temp, "Gas out"},
    {octl_hist_defrost_temp, "Defrost"},
};
const PNUM_LABEL meter_labels[] = {
    {octl_emon_acc_kwh_daily, "Day Accum kWh"}, {octl_emon_acc_kwh_hourly, "Hrly Accum kWh"},
    {octl_emon_cur_kw, "Curr kW Load"}, {octl_emon_peak_kw, "Peak kW Load"}, {emon_wnp_pfavg, "Power Factor"},
    {emon_wnp_reactive_pwr, "Reactive Power"}, {emon_wnp_phase_frequency, "Frequency"},
    {emon_wnp_total_pwr, "Total Power"},
};
const PNUM_LABEL drive_labels[] = {
    {octl_rxt_output_pct_in, "Ref. Pct"}, {octl_rxt_output_hz_in, "Ref. Hz"}, {octl_rxt_drv_current_in, "Current"},
    {octl_rxt_reset, "Reset"}, {octl_rxt_run, "Run"},
};
const PNUM_LABEL compressor_labels[] = {
    {octl_bitz_comp_status, "Comp Stat"}, {octl_bitz_loader_1, "Loader 1"}, {octl_bitz_loader_2, "Loader 2"},
    {octl_bitz_oil_valve, "Oil Valve"},
};
// Label limits match the longest entries, such as "Delta Temp" with 10 and "Hrly Accum kWh" with
// 14 characters. A longer label would be cut.
constexpr int32_t CASE_LABEL_MAX = 10, METER_LABEL_MAX = 14;

// The label of a roof-top node's point by its second address byte.
void Rtc_label(char* out, size_t size, int32_t a1)
{
    // The position in the table is the address byte, so entries must not be moved. The empty entry
    // at 0 only keeps the numbering; 1 to 18 have labels, and other values are shown as a number.
    static constexpr const char* labels[] = {
        "",          " RO1 Fan",   " RO2 Damper", " RO3 Cool",   " RO4 Cool",  " RO5 Cool",  " RO6 Heat",
        " RO7 Heat", " RO8 Heat",  " SI1 Zo1 Humid", " SI2 Zo2 Humid", " SI3 Out Humid", " SI4 Zo1 Temp",
        " SI5 Zo2 Temp", " SI6 Out Temp", " SI7 Sup Temp", " SI8 Retn Temp", " OI1 Fan", " OI2 Cool 1",
    };
    if (In(a1, 1, static_cast<int32_t>(sizeof labels / sizeof labels[0]) - 1))
        Put(out, size, labels[a1]);
    else
        std::snprintf(out, size, " %d", a1);
}

// The label of a VuzorEZEZ node's point by its second address byte.
void Ct_label(char* out, size_t size, int32_t a1)
{
    // A run of addresses sharing one word. The base is one less than the first address, so
    // numbering starts at 1: address 9 is 9 - 7 = 2, giving "Dehumidify 2".
    struct RANGE {
        int32_t first, last;
        const char* word;
        int32_t base;
    };
    static constexpr RANGE ranges[] = {{2, 7, "Cooling", 1},     {8, 13, "Dehumidify", 7}, {14, 17, "Heat Reclm", 13},
                                       {18, 21, "Aux Heat", 17}, {22, 23, "Fan", 21},      {26, 29, "Zone Temp", 25},
                                       {30, 31, "Discharge", 29}};
    static constexpr const char* singles[] = {"Airflow", "Phase Loss", "Inv Fault", "Ngt Setbk Ovr",
                                              "Fire Stat", "Zone Temp", "Outside Temp", "Discharge"};
    // Addresses from here to 42 map one to one onto the eight entries of singles, so 40 selects
    // entry 5, "Zone Temp". The gap at 33 and 34 falls through to the bare number.
    constexpr int32_t SINGLES_FIRST = 35;
    for (const RANGE& r : ranges)
        if (In(a1, r.first, r.last)) {
            std::snprintf(out, size, " %s %d", r.word, static_cast<int>(a1 - r.base));
            return;
        }
    if (a1 == 1)
        Put(out, size, "Economizer");
    else if (a1 == 24)
        Put(out, size, "Gas Valve");
    else if (a1 == 25)
        Put(out, size, "Fan Speed");
    else if (a1 == 32)
        Put(out, size, "Return");
    else if (In(a1, SINGLES_FIRST, SINGLES_FIRST + 7))
        Put(out, size, singles[a1 - SINGLES_FIRST]);
    else
        std::snprintf(out, size, " %d", a1);
}

// Names a parameter that has no layout of its own: its display name if there is one, otherwise the
// parameter name followed by its indexes.
void Plain_parameter_name(char* text, size_t size, int32_t pnum, const uint8_t a[3])
{
    const int32_t def = Db_parm_index(pnum);
    if (def < 0) {
        std::snprintf(text, size, "???%d???", static_cast<int>(pnum));
        return;
    }
    const PARM_DEF& p = parm_def[def];
    const int32_t dims = p.num_dims < DB_DIMS_MAX ? p.num_dims : DB_DIMS_MAX;
    const int32_t index[DB_DIMS_MAX] = {a[0], a[1], a[2]};
    char name[NAME_BUFFER_MIN] = {};
    if (p.display_name && Display_name_of(name, def, index, dims, PLAIN_NAME_WIDTH, xml_lang)) {
        Put(text, size, name);
        return;
    }
    char idx[PLAIN_INDEX_MAX + 1] = {};
    size_t n = 0;
    for (int32_t k = 0; k < dims && n < sizeof idx - 1; ++k)
        n += static_cast<size_t>(std::snprintf(idx + n, sizeof idx - n, " %d", index[k]));
    // snprintf returns the length it wanted, not what fitted, so the real length is measured again
    // before it is subtracted from the width.
    n = std::strlen(idx);
    // The name is cut so that the indexes always fit: for 3 and 12 the suffix " 3 12" takes 5
    // characters and leaves 20 for the name. The suffix is at most 15 long, so the precision stays
    // positive.
    std::snprintf(text, size, "%.*s%s", static_cast<int>(PLAIN_NAME_WIDTH - n), Db_parm_name(def), idx);
}
}  // namespace

// Builds the display name of a logged point from its kind, parameter and address bytes, and
// returns the caller's buffer. Each kind has its own layout. A number out of range leaves the name
// part empty, and where the name comes from an HVAC unit, the whole text.
char* Xml_hist_point_name(char* text, size_t size, int32_t kind, int32_t pnum, const uint8_t args[3])
{
    if (!text || size == 0)
        return text;
    text[0] = '\0';
    char n[XML_TEXT_SIZE] = {};
    char label[XML_TEXT_SIZE] = {};
    const int32_t a0 = args[0], a1 = args[1];
    switch (kind) {
    case BDPT_KIND_OI:
    case BDPT_KIND_RO:
        if (In(a0, 1, dim_kind[DK_DIGI].count))
            Db_gets(n, digi_name, a0);
        Put(text, size, n);
        break;
    case BDPT_KIND_SI:
    case BDPT_KIND_VO:
        if (In(a0, 1, dim_kind[DK_ANLG].count))
            Db_gets(n, anlg_name, a0);
        Put(text, size, n);
        break;
    case BDPT_KIND_59X:
        Node_name(n, a0);
        Column_name(text, size, n, COLUMN_WIDE, Label_of(case_labels, std::size(case_labels), pnum), CASE_LABEL_MAX);
        break;
    case BDPT_KIND_RT:
        // The name shown is that of the HVAC unit the node serves, not of the node. The node is
        // tested first because it indexes the lookup of the unit number.
        if (!In(a0, 1, NODE_SLOTS) || !Unit_name(n, pv::octl_rtc_ah_num(a0 - 1)))
            break;
        Rtc_label(label, sizeof label, a1);
        Column_name(text, size, n, COLUMN_NARROW, label, XML_TEXT_SIZE);
        break;
    case BDPT_KIND_EM:
        Node_name(n, a0);
        Column_name(text, size, n, COLUMN_NARROW, Label_of(meter_labels, std::size(meter_labels), pnum), METER_LABEL_MAX);
        break;
    case BDPT_KIND_LP:
    case BDPT_KIND_CH:
        Node_name(n, a0);
        std::snprintf(text, size, "%s-%d", n, a1);
        break;
    case BDPT_KIND_RX:
        Node_name(n, a0);
        Column_name(text, size, n, COLUMN_NARROW, Label_of(drive_labels, std::size(drive_labels), pnum), METER_LABEL_MAX);
        break;
    case BDPT_KIND_CM:
        Node_name(n, a0);
        Column_name(text, size, n, COLUMN_NARROW, Label_of(compressor_labels, std::size(compressor_labels), pnum),
                    METER_LABEL_MAX);
        break;
    case BDPT_KIND_JT:
        Put(text, size, "err");
        break;
    case BDPT_KIND_CT:
        if (!In(a0, 1, NODE_SLOTS) || !Unit_name(n, pv::hvac_ct_ah_num(a0 - 1)))
            break;
        Ct_label(label, sizeof label, a1);
        Column_name(text, size, n, COLUMN_NARROW, label, XML_TEXT_SIZE);
        break;
    case BDPT_KIND_DM:
    case BDPT_KIND_DC:
        Node_name(n, a0);
        std::snprintf(label, sizeof label, " %d", a1);
        Column_name(text, size, n, COLUMN_WIDE, label, XML_TEXT_SIZE);
        break;
    case BDPT_KIND_CR:
        if (!In(a0, 1, NODE_SLOTS) || !Unit_name(n, pv::hvcr_ah_num(a0 - 1)))
            break;
        // There is no label for this kind, so the result is the unit name padded to the column.
        Column_name(text, size, n, COLUMN_NARROW, "", XML_TEXT_SIZE);
        break;
    case BDPT_KIND_GN: {
        Node_name(n, a0);
        const int32_t slot = Node_slot(a0);
        // The same address bytes as in the LDP definition are decoded here, so the name and the
        // sample text refer to the same device parameter.
        const int32_t parm = slot >= 0 ? Dev_parm_of(args, slot) : 0;
        std::snprintf(text, size, "%s:  %s", n, parm ? Device_parm_name(slot, parm) : "not cfg");
        break;
    }
    default:
        Plain_parameter_name(text, size, pnum, args);
        break;
    }
    // The text is converted once, after assembly, because the padding and cutting above count
    // single-byte characters.
    To_utf8(text, size);
    return text;
}

// Gives the state of a 0-based schedule. An unconfirmed schedule is shown as disabled whatever
// else is set; usages 4 and 5 show their start time; the rest show the active state.
void Xml_schedule_state_text(char* text, size_t size, int32_t schedule)
{
    if (size)
        text[0] = '\0';
    if (!In(schedule, 0, SCHEDULES - 1))
        return;
    if (pv::gsp_confirmed(schedule) == 0) {
        Xml_phrase_text(FPH_Disabled, text, static_cast<int32_t>(size));
        return;
    }
    const int32_t usage = pv::gsp_usage(schedule);
    if (In(usage, GSP_USAGE_START_TIME_FIRST, GSP_USAGE_START_TIME_LAST)) {
        char start[XML_TEXT_SIZE] = {};
        // Db_gets counts schedules from 1 while the pv getters count from 0, hence the + 1.
        Db_gets(start, gsp_def_starttime, schedule + 1);
        // A start time that is empty or begins with a space has not been received, and is reported
        // with the phrase for that.
        if (start[0] && start[0] != ' ')
            Put(text, size, start);
        else
            Xml_phrase_text(FPH_Not_Sent, text, static_cast<int32_t>(size));
        return;
    }
    Xml_list_phrase_text(LIST_FALSE_TRUE_DISABLED, pv::gsp_active(schedule, 0), text, static_cast<int32_t>(size));
}

// Adds the description of a 0-based schedule and its events below the element. It stops with false
// at the first element that cannot be added; elements added before that stay in the tree, so the
// caller must not treat the result as complete.
bool Xml_schedule_detail_elems(XML_NODE* element, int32_t schedule)
{
    if (!In(schedule, 0, SCHEDULES - 1))
        return false;
    char name[XML_TEXT_SIZE] = {}, usage[XML_TEXT_SIZE], state[XML_TEXT_SIZE], start[XML_TEXT_SIZE] = {};
    char interval[32];
    Db_gets(name, gsp_name, schedule + 1);
    Xml_text_to_utf8(name);
    Xml_list_phrase_text(LIST_GSP_USAGE, pv::gsp_usage(schedule), usage, XML_TEXT_SIZE);
    Xml_schedule_state_text(state, sizeof state, schedule);
    Db_gets(start, gsp_def_starttime, schedule + 1);
    std::snprintf(interval, sizeof interval, "%d min", static_cast<int>(pv::gsp_def_stagger_interval(schedule)));
    if (!Xml_add_value_elem(element, {Xml_item_int("id", schedule + 1), Xml_item_text("desc", name),
                                      Xml_item_text("usage", usage),
                                      Xml_item_text("stagger", pv::gsp_def_auto_stagger(schedule) ? "yes" : "no"),
                                      Xml_item_int("enable", pv::gsp_confirmed(schedule)),
                                      Xml_item_text("def_start_time", start), Xml_item_text("def_interval", interval),
                                      Xml_item_text("status", state)}))
        return false;
    XML_NODE* list = Xml_add_value_elem(element, {Xml_item_none("schedules")});
    if (!list)
        return false;
    const int32_t events = pv::gsp_sched_num(schedule);
    if (!Xml_add_value_elem(list, {Xml_item_int("sch_number", events)}))
        return false;
    // The loop is also limited by the table dimension, so a stored event count above it cannot
    // read past the last event. The number sent above is the stored one.
    for (int32_t e = 0; e < events && e < dim_kind[DK_SCHED].count; ++e) {
        XML_NODE* d = Xml_add_value_elem(list, {Xml_item_none("sch_detail")});
        if (!d)
            return false;
        char type[XML_TEXT_SIZE], on[32], off[32], days[8] = {}, hdays[9] = {};
        Xml_list_phrase_text(LIST_LIGHT_SCHEDULE_TYPE, pv::gsp_sched_type(schedule, e), type, XML_TEXT_SIZE);
        for (int32_t w = 0; w < 2; ++w) {
            const int32_t hhmm = w == 0 ? pv::gsp_sched_ontime(schedule, e) : pv::gsp_sched_offtime(schedule, e);
            DATE_TIME dt{};
            // Times are stored as hours times 100 plus minutes: 1345 gives hour 13 and minute 45.
            dt.hour = static_cast<uint8_t>(hhmm / 100);
            dt.minute = static_cast<uint8_t>(hhmm % 100);
            Format_date_time(w == 0 ? on : off, 32, &dt, 8, xml_date_format, xml_time_format);
        }
        const int32_t dmask = pv::gsp_sched_days(schedule, e);
        const int32_t hmask = pv::gsp_sched_hdays(schedule, e);
        // Each day keeps its fixed position, with a blank where it is not set: mask 34 (bits 1 and
        // 5) gives " M   F ". With no day set the text is empty, not seven blanks.
        if (dmask)
            for (int32_t b = 0; b < 7; ++b)
                days[b] = (dmask >> b & 1) ? "SMTWRFA"[b] : ' ';
        // Holidays use the digits 1 to 8 in the same way, so mask 5 starts with "1 3". The arrays
        // are one longer than the mask and zeroed, which terminates them.
        if (hmask)
            for (int32_t b = 0; b < 8; ++b)
                hdays[b] = (hmask >> b & 1) ? static_cast<char>('1' + b) : ' ';
        if (!Xml_add_value_elem(d, {Xml_item_text("type", type), Xml_item_text("on_time", on),
                                    Xml_item_text("off_time", off), Xml_item_text("weekdays", days),
                                    Xml_item_text("holidays", hdays)}))
            return false;
    }
    return true;
}

// Words the alarm inhibit state of a circuit, both numbers counted from 1. Numbers out of range
// give an empty text.
void Mon_point_state_text(char* text, size_t size, int32_t sg, int32_t ct)
{
    if (size)
        text[0] = '\0';
    if (!In(sg, 1, MONITOR_GROUPS) || !In(ct, 1, MONITOR_CIRCUITS))
        return;
    const int32_t state = pv::rfct_mon_pt_alrm_inhibit(sg - 1, ct - 1);
    const char* word = List_entry_text(LIST_MON_STATES, state);
    // Only the delay state has a running timer, so its text also carries the remaining count and
    // the minutes phrase.
    if (state == MONITOR_ALARM_DELAY)
        std::snprintf(text, size, "%s %d %s", word, static_cast<int>(pv::rfct_mmi_disp_timer(sg - 1, ct - 1)),
                      Phrase_text(FPH_min));
    else
        Put(text, size, word);
}

int32_t Circuit_setting_group(int32_t item, bool last)
{
    // Holds the last item of each group in rising order; a group starts right after the one before
    // it. Item 20 is above 13 and not above 25, so it yields group 1, or 25 when the last item is
    // asked for. Negative items and those above 55 give -1.
    static constexpr int32_t group_last[] = {13, 25, 38, 44, 48, 55};
    for (int32_t g = 0; g < static_cast<int32_t>(std::size(group_last)); ++g)
        if (item >= 0 && item <= group_last[g])
            return last ? group_last[g] : g;
    return -1;
}
