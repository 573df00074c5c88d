// The texts of logged data points and their samples for the history requests.
#include "db_gen/param_values.h"
#include "db_gen/plant_sizes.h"
#include "web/history/requests.h"

#include "db/dbget.h"
#include "db/dbinfo.h"
#include "db/dbphrase.h"
#include "db/dbpoint.h"
#include "db/dbtypes.h"
#include "db/dbunits.h"
#include "db/dispname.h"
#include "db/histcommon.h"
#include "db/parmdef.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "http/xmlnum.h"
#include "http/xmltext.h"
#include "http/xmlvalue.h"
#include "kernel/datetime.h"
#include "kernel/kvars.h"
#include "kernel/text.h"
#include "Mmi/mmiid.h"
#include "Mmi/phrases.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/devslot.h"
#include "format/line_formats.h"
#include "web/common/gn_request_values.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace {
// Turns logged history data into XML reply text: a sample's value, its unit and the name of the
// point it came from. The entry points taking a logged point number first test that the point is
// in use, then copy its definition and branch on parameter, data type and address bytes. Roof-top
// CO2 inputs and generic device nodes need a second lookup, in the HVAC unit set-up or the device
// slot. Point names come from kind, parameter and address bytes alone, so they need no logged
// point. The request globals xml_units and xml_lang steer the result and must be set before the
// calls.
constexpr int32_t NODE_SLOTS = DIM_SIZE_OCTL;
constexpr int32_t UNIT_NONE_CODE = 0;
// Parameter type rows of byte samples: ROW_BOOL is sent as 0 or 1, the two list rows as the number
// followed by its list entry.
constexpr int32_t ROW_BOOL = 2, ROW_BLIST = 4, ROW_BLISTS = 5;
constexpr int32_t TEMP_SETTING_DEGC = 4;
constexpr int32_t PRES_SETTING_BAR = 2;
constexpr double PSI_PER_BAR = 14.5;
constexpr int32_t CO2_CONTROL_METHOD = 3;
// Second address byte of a roof-top point. It has the same value as SI2 in Rtc_label, so the unit,
// the number format and the label agree on which input is the CO2 sensor.
constexpr int32_t RTC_CO2_INPUT = 10;
constexpr int32_t SENSOR_PERCENT_FIRST = 13, SENSOR_PERCENT_LAST = 15;
// The second address byte whose sample is a state word instead of a number, for DM nodes here and
// for 59X nodes on the next line.
constexpr int32_t DM_STATE_ARG = 7;
constexpr int32_t CASE_STATE_ARG = 1;
constexpr int32_t COLUMN_WIDE = 15, COLUMN_NARROW = 11;
constexpr int32_t PLAIN_NAME_WIDTH = 25;
constexpr int32_t PLAIN_INDEX_MAX = 15;
constexpr int32_t MONITOR_GROUPS = DIM_SIZE_SG, MONITOR_CIRCUITS = DIM_SIZE_CT;
constexpr uint32_t LIST_CAPACITY_TYPE = 7384;
constexpr uint32_t LIST_HVAC_RTC_OI3 = 7418;
constexpr uint32_t LIST_HVAC_RTC_OI4 = 7419;
constexpr uint32_t LIST_ALT_DEFROST_NAME = 7602;
// How a 594-family circuit names its sensors (rf59_sensor_name_type).
constexpr int32_t SENSOR_NAMES_FROM_LIST = 1, SENSOR_NAMES_OWN = 2;
constexpr int32_t CASE_TYPE_SYSTEM_LIQUID = 2;   // rf59_type
constexpr int32_t VALVE_TYPE_DISCHARGE = 2;      // rf59_valve_type
// Which sensor input of a roof-top unit carries the set-point adjustment.
constexpr int32_t TARGET_ADJUST_ON_SI5 = 1, TARGET_ADJUST_ON_SI2 = 2;

// Both ends count as inside. It serves mostly as the guard in front of 1-based numbers that are
// then used as index minus one.
bool In(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

// Copies with a cut to size - 1 characters and always terminates; with size 0 nothing is written.
// The source must not overlap the target, which is why To_utf8 works through its own buffer.
void Put(char* text, size_t size, const char* s)
{
    if (size)
        std::snprintf(text, size, "%s", s);
}

// One logged point's definition, its address bytes as stored (checked where they are used).
struct LDP_DEF {
    // Chooses the family of node or input the point belongs to, and with it how the address bytes
    // are read.
    BDPT_KIND kind;
    int32_t pnum;
    // Tells how the raw sample is scaled: the tenths types are divided by 10 for display, others
    // are taken as whole numbers.
    int32_t data_type;
    // For tenths and generic node values this picks the unit conversion; for byte values it tells
    // on/off from list choices.
    int32_t row;
    // The first byte is the node or input number, counted from 1. The second picks a value within
    // the node, and for generic nodes the second and third together form the parameter number.
    uint8_t a[3];
};

// The range test must stay first: it stops the creation time from being read with an index outside
// the table. A creation time of 0 marks a free entry.
bool Ldp_in_use(int32_t ldp) { return In(ldp, 1, HIST_LDP_MAX) && pv::hist_ldp_create_time(ldp - 1) != 0; }

// Does no range check of its own, so call it only after Ldp_in_use has accepted the number. The
// 1-based number becomes the 0-based table row here.
LDP_DEF Ldp_def(int32_t ldp)
{
    const int32_t i = ldp - 1;
    return LDP_DEF{Hist_ldp_kind(i), pv::hist_ldp_param_num(i), pv::hist_ldp_data_type(i),
                   pv::hist_ldp_param_type(i),
                   {pv::hist_ldp_param_args(i, 0), pv::hist_ldp_param_args(i, 1), pv::hist_ldp_param_args(i, 2)}};
}

// The device slot (0-9) of generic node 1-120 when it holds a loaded description, else -1.
int32_t Node_slot(int32_t node)
{
    // The slot index is the distance from the start of device_slot, so the pointer returned must
    // lie in that array.
    const DEVICE_SLOT* s = Node_device_slot(node);
    return s && s->valid ? static_cast<int32_t>(s - device_slot) : -1;
}

// The device parameter (1-based) an LDP's second and third bytes name, 0 when the slot has none.
int32_t Dev_parm_of(const uint8_t a[3], int32_t slot)
{
    // High byte first: second byte 1 and third byte 4 give parameter 260. The slot must be 0 or
    // more, because it indexes device_slot at once.
    const int32_t parm = a[1] << 8 | a[2];
    // The slot's own count is capped at the array size, so an accepted parameter minus one is a
    // valid index into the slot's parm array.
    const int32_t count = device_slot[slot].parm_count < DEVICE_PARM_COUNT ? device_slot[slot].parm_count
                                                                            : DEVICE_PARM_COUNT;
    return In(parm, 1, count) ? parm : 0;
}

// Decides whether a value of this row is shown in metric units. SI requests always are, display
// requests follow the controller's own settings, and other unit modes never are.
bool Metric(int32_t row)
{
    if (xml_units == XML_UNITS_SI)
        return true;
    if (xml_units != XML_UNITS_DISPLAY)
        return false;
    // Pressure has a setting of its own; every other row follows the temperature setting. One
    // reply can therefore hold bar beside degrees F.
    if (row == DBT_F2PSI)
        return Db_getval(syst_mmiunits_pres) == PRES_SETTING_BAR;
    return Db_getval(syst_mmiunits_temp) == TEMP_SETTING_DEGC;
}

// The HVAC unit of a roof-top node 1-120 measures CO2 on its second sensor input.
bool Rtc_measures_co2(int32_t node)
{
    if (!In(node, 1, NODE_SLOTS))
        return false;
    // The unit number is counted from 1. A node with no valid unit is refused here, before the
    // number is used as an index below.
    const int32_t u = pv::octl_rtc_ah_num(node - 1);
    if (!In(u, 1, dim_kind[DK_AH].count))
        return false;
    // An enabled damper is required in both cases; then either the CO2 control method or the CO2
    // override is enough. Rtc_label tests the same condition for its CO2 label, so change both
    // together.
    return pv::hvdm_damper_enabled(u - 1) != 0 &&
           (pv::hvdm_cntl_mthd(u - 1) == CO2_CONTROL_METHOD || pv::hvdm_co2_override(u - 1) != 0);
}

// An analog sample kept as a whole number: a leak detector's or parts-per-million sensor's
// reading, or a roof-top unit's CO2 reading.
bool Whole_analog(int32_t ldp, const LDP_DEF& d)
{
    // A sensor scale of 1 means the sample is kept in tenths; any other scale means whole numbers.
    // A whole sample of 812 is printed as 812, not as 81.2.
    if (d.pnum == anlg_current_value)
        return Hist_sensor_scale(ldp) != 1;
    return d.pnum == octl_rtc_current_value && d.a[1] == RTC_CO2_INPUT && Rtc_measures_co2(d.a[0]);
}

// Takes a value already divided by 10. 72.5 degrees F becomes 40.5 * 5 / 9 = 22.5 degrees C, and
// 29 psi becomes 2 bar. Rows without a conversion pass through.
double Convert_tenths_value(double v, int32_t row)
{
    if (!Metric(row))
        return v;
    switch (row) {
    case DBT_F2DEGF: return (v - 32.0) * 5.0 / 9.0;
    case DBT_F2PSI: return v / PSI_PER_BAR;
    // A temperature difference scales without the 32 degree offset: a difference of 9 degrees F is
    // 5 degrees C.
    case DBT_F2DEGFD: return v * 5.0 / 9.0;
    default: return v;
    }
}

// Whole-value conversion of a generic node's raw value, rounded half away from zero.
int32_t Convert_whole_value(int32_t raw, int32_t row)
{
    int32_t tenths;
    // The conversion helpers work in tenths. The product is formed in 64 bits and clamped to the
    // 32-bit range, so a very large raw value saturates instead of overflowing.
    const int64_t t = static_cast<int64_t>(raw) * 10;
    const int32_t t32 = static_cast<int32_t>(t > INT32_MAX ? INT32_MAX : t < INT32_MIN ? INT32_MIN : t);
    switch (row) {
    case DBT_F2DEGF: tenths = Tenths_degf_to_degc(t32); break;
    case DBT_F2PSI: tenths = Tenths_psi_to_bar(t32); break;
    case DBT_F2DEGFD: tenths = Tenths_dlt_degf_to_degc(t32); break;
    // A row without a conversion returns the raw value itself, not the clamped tenths.
    default: return raw;
    }
    // Integer division cuts toward zero, so half a unit is added away from zero first: 25 tenths
    // give 30 / 10 = 3, 24 give 2, and -25 give -3.
    return tenths >= 0 ? (tenths + 5) / 10 : (tenths - 5) / 10;
}

bool Metric_whole_row(int32_t row)
{
    // Rows outside these three have nothing to convert, so Xml_hist_sample_text goes on to treat
    // them as a list choice or a plain number.
    return (row == DBT_F2DEGF || row == DBT_F2PSI || row == DBT_F2DEGFD) && Metric(row);
}

void Phrase(char* out, size_t size, uint32_t phrase) { Put(out, size, Phrase_text(phrase)); }

// The state word of a case controller (bits 1 Refrg to 32 CsOff): the highest set bit's phrase.
void State_word_text(char* text, size_t size, int32_t raw)
{
    // The order is the bit order: entry 0 belongs to bit value 1, entry 5 to bit value 32. Each
    // set bit overwrites the text of the one before, so raw 5 (bits 1 and 4) ends as the third
    // phrase. With none of these bits set the caller's text stays.
    static constexpr uint32_t state_phrases[] = {FPH_Refrg, FPH_Dfrst, FPH_DrpDn, FPH_FnDly, FPH_CsCln, MPH_CsOff};
    for (size_t bit = 0; bit < sizeof state_phrases / sizeof state_phrases[0]; ++bit)
        if (raw & (1 << bit))
            Phrase(text, size, state_phrases[bit]);
}

// Converts in a local buffer and copies the result back cut to size, since the conversion can make
// the text longer than it was.
void To_utf8(char* text, size_t size)
{
    char buf[XML_TEXT_SIZE];
    Str_copy_bounded(buf, text, XML_TEXT_SIZE - 1);
    Xml_text_to_utf8(buf);
    Put(text, size, buf);
}
}  // namespace

// Gives the 1-based device parameter of a logged generic node value, or 0. The slot is set to -1
// first and filled only together with a parameter, so a caller may test either one. The slot
// pointer must not be null.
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

// Takes the 0-based table row, unlike its neighbours here, which take the 1-based logged point
// number.
BDPT_KIND Hist_ldp_kind(int32_t row) { return pv::hist_ldp_node_type(row); }

// Picks the first code whose period is at least the one asked for, so a request between two rates
// gets the slower one. The scan relies on sample_rates growing with the code. Zero, negative and
// overlong periods give the highest code.
int32_t Hist_rate_code(int32_t seconds)
{
    if (seconds <= 0)
        return HIST_DISPLAY_RATE_MAX;
    for (int32_t code = 1; code < HIST_DISPLAY_RATE_MAX; ++code)
        if (static_cast<uint32_t>(seconds) <= sample_rates[code])
            return code;
    return HIST_DISPLAY_RATE_MAX;
}

// Reads the six fields from the named child element and returns seconds. A return of 0 means no
// usable time, so callers must treat 0 as absent and not as a moment.
uint32_t Xml_parse_date_time(XML_NODE* element, const char* child)
{
    XML_NODE* c = element ? Xml_child(element, child) : nullptr;
    if (!c)
        return 0;
    static constexpr const char* names[] = {"year", "month", "day", "hour", "minute", "second"};
    // Lowest and highest accepted values, in the order of names. The year has two digits and the
    // century is fixed below, so 24 is read as 2024.
    static constexpr int32_t lows[] = {0, 1, 1, 0, 0, 0};
    static constexpr int32_t highs[] = {99, 12, 31, 23, 59, 59};
    int32_t v[6];
    for (int32_t k = 0; k < 6; ++k) {
        // A value outside its field's range makes the time 0, as a missing element does.
        if (Xml_child_int(c, names[k], lows[k], highs[k], &v[k]) != XML_NUM_OK)
            return 0;
    }
    DATE_TIME dt{};
    dt.year = static_cast<uint8_t>(v[0]);
    dt.month = static_cast<uint8_t>(v[1]);
    dt.day = static_cast<uint8_t>(v[2]);
    dt.hour = static_cast<uint8_t>(v[3]);
    dt.minute = static_cast<uint8_t>(v[4]);
    dt.second = static_cast<uint8_t>(v[5]);
    dt.century = 20;
    return Time_to_seconds(&dt);
}

// Writes the text for a special mark found in place of a sample. For HIST_NO_SAMPLE nothing is
// written, so the caller must have put a valid string into the text beforehand.
void Xml_hist_special_text(char* text, size_t size, int32_t raw)
{
    if (raw == HIST_NO_SAMPLE)
        return;   // the text stays as it was
    Format_hist_sentinel_text(text, size, raw);
}

// Only the tenths types are scaled and converted: raw 725 becomes 72.5 and then goes to the unit
// conversion for the given mode. Other types, and points not in use, return the raw number
// unchanged.
float Hist_sample_to_float(int32_t raw, int32_t ldp, uint8_t mode)
{
    if (!Ldp_in_use(ldp))
        return static_cast<float>(raw);
    const LDP_DEF d = Ldp_def(ldp);
    if (d.data_type != DATA_TENTHS && d.data_type != DATA_TENTHS32)
        return static_cast<float>(raw);
    return Xml_convert_unit(static_cast<float>(raw / 10.0), d.row, mode);
}

// Writes the sample as text and returns 1 only for on/off values, else 0. The order matters: an
// unused point is refused, then special marks are handled, and only then is the raw value read by
// the point's data type.
uint8_t Xml_hist_sample_text(char* text, size_t size, int32_t ldp, int32_t raw)
{
    if (!text || size == 0)
        return 0;
    if (!Ldp_in_use(ldp)) {
        Put(text, size, "Invalid Data");
        return 0;
    }
    // Raw values below this limit are marks, not measurements, so they must not reach the scaling
    // and list lookups below.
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
            // The list belongs to the parameter, not to the sample. If the parameter has no list,
            // or the value no entry in it, the reply carries 0 and the error phrase.
            const uint16_t list = Db_list_id_of(d.pnum, 1);
            if (list != 0 && Xml_list_entry_text(entry, list, raw))
                std::snprintf(text, size, "%d %s", static_cast<int>(raw), entry);
            else
                std::snprintf(text, size, "0 %s", Phrase_text(FPH_Error));
        } else {
            std::snprintf(text, size, "%5d", static_cast<int>(raw));
        }
    } else if (d.data_type == DATA_TENTHS || d.data_type == DATA_TENTHS32) {
        // Whole-number sensors also have the tenths data type, so they must be caught before the
        // branches that divide by 10.
        if (d.data_type == DATA_TENTHS && Whole_analog(ldp, d)) {
            std::snprintf(text, size, "%5d", static_cast<int>(raw));
        } else if (d.pnum == octl_generic_value) {
            // A meter's values go to the shared history formatter. Other generic nodes are divided
            // by 10 and converted here: raw 725 on a Fahrenheit row reads 72.5, or 22.5 in metric.
            const int32_t slot = Node_slot(d.a[0]);
            if (slot >= 0 && Dev_category(&device_slot[slot], 0) == DEV_CATEGORY1_METER)
                Format_hist_sample_value(text, size, ldp, raw);
            else
                std::snprintf(text, size, "%5.1f", Convert_tenths_value(raw / 10.0, d.row));
        } else if (d.pnum == emon_wnp_pfavg) {
            // The power factor is stored in tenths of a percent and shown as a fraction: where no
            // unit conversion applies, raw 950 gives 95.0 and then 0.950.
            std::snprintf(text, size, "%5.3f", Hist_sample_to_float(raw, ldp, xml_units) / 100.0);
        } else {
            std::snprintf(text, size, "%5.1f", Hist_sample_to_float(raw, ldp, xml_units));
        }
    } else if (d.pnum == octl_generic_value) {
        // Metric conversion is tested before the device lookup, so a temperature or pressure value
        // is still shown when the device slot holds no description.
        if (Metric_whole_row(d.row)) {
            std::snprintf(text, size, "%5d", static_cast<int>(Convert_whole_value(raw, d.row)));
        } else {
            const int32_t slot = Node_slot(d.a[0]);
            const int32_t parm = slot >= 0 ? Dev_parm_of(d.a, slot) : 0;
            // Without a loaded description or a valid parameter number there is no way to tell
            // whether the value is a list choice, so a fixed word is sent in its place.
            if (parm == 0) {
                Put(text, size, "cfgx");
                return 0;
            }
            // A list number of 0 means a plain number. Lists and slots are counted from 1 in
            // Dev_drop_text but from 0 in Dev_dynlist_find, hence the - 1 and + 1 in the two
            // calls.
            const int32_t list = device_slot[slot].parm[parm - 1].enum_list;
            if (list != 0) {
                const int32_t entry = Dev_dynlist_find(slot, list - 1, raw);
                if (entry != DEV_DYNLIST_NONE) {
                    char item[XML_TEXT_SIZE];
                    Dev_drop_text(item, sizeof item, slot + 1, list, entry);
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
        // The number written above is replaced by the state phrase; it stays only when none of the
        // known bits is set.
        State_word_text(text, size, raw);
    } else if (d.pnum == octl_dm_current_value && d.a[1] == DM_STATE_ARG) {
        // The offline phrase goes in first, as the text for a word with no known state bit; a set
        // bit then overwrites it.
        Phrase(text, size, FPH_OffLn);
        State_word_text(text, size, raw);
    }
    return flag;
}

// Gives the unit for display in text and its name in the optional name buffer. Special cases come
// first and return; a point that matches none takes the unit of its parameter type row. Both texts
// are empty for a point not in use.
void Xml_hist_unit_text(char* text, size_t size, char* name, size_t name_size, int32_t ldp)
{
    // Both buffers are cleared before the first return, so the caller can send them whatever path
    // is taken.
    if (size)
        text[0] = '\0';
    if (name && name_size)
        name[0] = '\0';
    if (!Ldp_in_use(ldp))
        return;
    const LDP_DEF d = Ldp_def(ldp);
    auto set = [&](const char* t, const char* n) {
        Put(text, size, t);
        if (name)
            Put(name, name_size, n);
    };
    char buf[XML_TEXT_SIZE];
    // This has to precede the general case, which would give the unit of the parameter's row and
    // not the ppm of a CO2 reading.
    if (d.kind == BDPT_KIND_RT && d.a[1] == RTC_CO2_INPUT && Rtc_measures_co2(d.a[0])) {
        Xml_phrase_text(FPH_ppm, buf, XML_TEXT_SIZE);
        set(buf, "ppm");
        return;
    }
    if (d.kind == BDPT_KIND_SI && In(d.a[0], 1, dim_kind[DK_ANLG].count)) {
        // Light sensors share these types, and their unit follows the display setting: percent
        // when it is 0, otherwise foot-candles.
        const int32_t type = pv::anlg_value_type(d.a[0] - 1);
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
        if (pv::rfsg_capacity_as_percentage() != 0) {
            set("%", "percent");
        } else {
            Xml_list_phrase_text(LIST_CAPACITY_TYPE, pv::rfsg_capacity_type(), buf, XML_TEXT_SIZE);
            set(buf, "");
        }
        return;
    }
    if (d.kind == BDPT_KIND_GN) {
        // A blank unit is set first, so a generic node with no usable parameter, or with no unit,
        // still has one in its text.
        Xml_phrase_text(FPH_BLANK, buf, XML_TEXT_SIZE);
        Put(text, size, buf);
        const int32_t slot = Node_slot(d.a[0]);
        const int32_t parm = slot >= 0 ? Dev_parm_of(d.a, slot) : 0;
        if (parm == 0) {
            if (name)
                Put(name, name_size, "cfgx");
            return;
        }
        // Xml_dev_unit_code takes the parameter counted from 0, while Dev_parm_of counts from 1.
        const uint8_t code = Xml_dev_unit_code(slot, parm - 1);
        if (code == UNIT_NONE_CODE)
            return;
        Xml_list_phrase_text(XML_LIST_UNITS, code, buf, XML_TEXT_SIZE);
        set(buf, Unit_code_text(code));
        return;
    }
    const uint8_t code = Xml_unit_code(d.row, xml_units);
    Xml_list_phrase_text(XML_LIST_UNITS, code, buf, XML_TEXT_SIZE);
    set(buf, Unit_code_text(code));
}

namespace {
// A node name padded (or cut) to column c, then the label from that column.
void Column_name(char* text, size_t size, const char* name, int32_t c, const char* label, int32_t label_max)
{
    // The first width pads a short name and the precision cuts a long one, so the label always
    // starts at column c. With c = 11 a 5-letter name gets 6 blanks and a 14-letter name loses 3
    // letters. The label is cut to label_max.
    std::snprintf(text, size, "%-*.*s%.*s", static_cast<int>(c), static_cast<int>(c), name,
                  static_cast<int>(label_max), label ? label : "");
}

// The name is stored without a size being passed, so out must be a full text buffer. A node
// outside the range gives an empty name and no database read.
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

// A label: a phrase (in the request's language) or, where the label is a fixed word, its text.
struct LABEL {
    // A phrase number of 0 selects the fixed word, which is sent the same in every language.
    uint32_t phrase;
    const char* fixed;
};
const char* Label_text(const LABEL& l) { return l.phrase ? Db_phrase_text_lang(l.phrase, xml_lang) : l.fixed; }
// Several results are used together in one snprintf below, so the returned texts have to stay
// valid side by side.
const char* Phrase_word(uint32_t phrase) { return Db_phrase_text_lang(phrase, xml_lang); }

struct PNUM_LABEL {
    int32_t pnum;
    LABEL label;
};
const char* Label_of(const PNUM_LABEL* table, size_t n, int32_t pnum)
{
    for (size_t k = 0; k < n; ++k)
        if (table[k].pnum == pnum)
            return Label_text(table[k].label);
    // An unknown parameter gives an empty string, never null, so callers can print it or test its
    // first character.
    return "";
}

const PNUM_LABEL case_labels[] = {
    {octl_target_temp, {FPH_Target, nullptr}},        {octl_regulator_status, {FPH_Reg_Stat, nullptr}},
    {octl_valve_od, {FPH_Valve_OD, nullptr}},         {octl_delta_case_temp, {FPH_Delta_Temp, nullptr}},
    {octl_hist_super_heat, {FPH_Superheat, nullptr}}, {octl_hist_super_heat_ref, {FPH_Super_Ref, nullptr}},
};
const PNUM_LABEL meter_labels[] = {
    {octl_emon_acc_kwh_daily, {0, "Day Accum kWh"}},   {octl_emon_acc_kwh_hourly, {0, "Hrly Accum kWh"}},
    {octl_emon_cur_kw, {0, "Curr kW Load"}},           {octl_emon_peak_kw, {0, "Peak kW Load"}},
    {emon_wnp_pfavg, {FPH_Power_Factor, nullptr}},     {emon_wnp_reactive_pwr, {FPH_Reactive_Power, nullptr}},
    {emon_wnp_phase_frequency, {FPH_Frequency, nullptr}}, {emon_wnp_total_pwr, {FPH_Total_Power, nullptr}},
};
// A meter's phase values by the second address byte 1-3.
constexpr uint32_t phase_volts[] = {FPH_Phase_A_Volts, FPH_Phase_B_Volts, FPH_Phase_C_Volts};
constexpr uint32_t phase_amps[] = {FPH_Phase_A_Amps, FPH_Phase_B_Amps, FPH_Phase_C_Amps};
// Must match the length of the two phase tables above, as it guards the index into them.
constexpr int32_t PHASES = 3;
const PNUM_LABEL drive_labels[] = {
    {octl_rxt_output_pct_in, {0, "Ref. Pct"}}, {octl_rxt_output_hz_in, {0, "Ref. Hz"}},
    {octl_rxt_drv_current_in, {0, "Current"}}, {octl_rxt_reset, {0, "Reset"}}, {octl_rxt_run, {0, "Run"}},
};
const PNUM_LABEL compressor_labels[] = {
    {octl_bitz_comp_status, {0, "Comp Stat"}}, {octl_bitz_loader_1, {0, "Loader 1"}},
    {octl_bitz_loader_2, {0, "Loader 2"}},     {octl_bitz_oil_valve, {0, "Oil Valve"}},
};
const PNUM_LABEL cr_unit_labels[] = {
    {hvcr_nvospacetemp, {FPH_Space_Temp, nullptr}},           {hvcr_nvooutsidetemp, {FPH_Outside_Temp, nullptr}},
    {hvcr_nvotemp1, {FPH_Supply_Air, nullptr}},               {hvcr_nvotemp2, {FPH_Heat_Demand, nullptr}},
    {hvcr_nvotemp3, {FPH_Cool_Demand, nullptr}},              {hvcr_nvounitstatus_pri_heat, {FPH_Heating, nullptr}},
    {hvcr_nvounitstatus_cool, {FPH_Cooling, nullptr}},        {hvcr_nvounitstatus_econ, {FPH_Economizer, nullptr}},
    {hvcr_nvoco2, {FPH_CO2_Amount, nullptr}},                 {hvcr_nvopress1, {FPH_Suction_Pres, nullptr}},
    {hvcr_nvopress2, {FPH_Cond_Pres, nullptr}},
};
// The discrete inputs 1-8 of a unit on a CR node, by the unit's type (0, or any other).
constexpr uint32_t cr_unit_discrete[2][8] = {
    {FPH_Fan_Status, FPH_Heating_1, FPH_Heating_2, FPH_Cooling_1, FPH_Cooling_2, FPH_Cooling_3, FPH_Fire_Shutdown,
     FPH_Enthalpy},
    {FPH_Fire_Shutdown, FPH_Rem_Occupancy, FPH_Enthalpy, FPH_Fan_Status, FPH_Cooling_1, FPH_Cooling_2, FPH_Heating_1,
     FPH_Heating_2},
};
// Must match the second dimension of cr_unit_discrete, because it bounds the index taken from the
// address byte.
constexpr int32_t CR_UNIT_DISCRETES = 8;
constexpr int32_t CASE_LABEL_MAX = 10, METER_LABEL_MAX = 14;

// The circuit a case node serves: its suction group (1-5) and circuit (1-40); false when the
// node's stored position lies outside them.
bool Node_circuit(int32_t node, int32_t* sg, int32_t* ct)
{
    if (!In(node, 1, NODE_SLOTS))
        return false;
    *sg = pv::boot_octl_dim1(node - 1);
    *ct = pv::boot_octl_dim2(node - 1);
    // False also covers a node not assigned to a circuit. The outputs may then hold values out of
    // range and must not be used as indexes.
    return In(*sg, 1, MONITOR_GROUPS) && In(*ct, 1, MONITOR_CIRCUITS);
}

// The label of a 594-family node's point by its parameter; `whole` is set when the label is the
// circuit's own sensor name, written without the cut.
const char* Case_label(char* own, size_t size, int32_t node, int32_t pnum, bool* whole)
{
    *whole = false;
    struct SENSOR {
        int32_t pnum;
        // Reads the circuit's choice from the list of alternative names; used when the circuit
        // takes its names from the list.
        const uint8_t& (*alt)(int32_t, int32_t);
        // The parameter holding the circuit's own free text name for this sensor.
        int32_t ud_pnum;
    };
    static const SENSOR sensors[] = {
        {octl_case_temp, pv::rf59_alt_case_name, rf59_ud_case_name},
        {octl_hist_liq_temp, pv::rf59_alt_liq_in_name, rf59_ud_liq_in_name},
        {octl_hist_gas_temp, pv::rf59_alt_gas_out_name, rf59_ud_gas_out_name},
        {octl_hist_defrost_temp, pv::rf59_alt_defr_name, rf59_ud_defr_name},
    };
    const SENSOR* sensor = nullptr;
    for (const SENSOR& t : sensors)
        if (t.pnum == pnum)
            sensor = &t;
    // Only the four sensors in the table can be renamed; other parameters have one fixed label.
    if (!sensor)
        return Label_of(case_labels, std::size(case_labels), pnum);
    int32_t sg = 0, ct = 0;
    const bool placed = Node_circuit(node, &sg, &ct);
    // An unplaced node gets naming 0, which matches neither naming type below. This is what keeps
    // sg - 1 and ct - 1 from being used as indexes when the position is invalid.
    const int32_t naming = placed ? pv::rf59_sensor_name_type(sg - 1, ct - 1) : 0;
    if (naming == SENSOR_NAMES_FROM_LIST)
        return Db_list_text_lang(LIST_ALT_DEFROST_NAME, sensor->alt(sg - 1, ct - 1), xml_lang);
    if (naming == SENSOR_NAMES_OWN) {
        own[0] = '\0';
        Db_gets(own, sensor->ud_pnum, sg, ct);
        // Makes sure the stored name ends inside the buffer, whatever its length in the database.
        own[size - 1] = '\0';
        *whole = true;
        return own;
    }
    const bool system_liquid = placed && pv::rf59_type(sg - 1, ct - 1) == CASE_TYPE_SYSTEM_LIQUID;
    const bool discharge = placed && pv::rf59_valve_type(sg - 1, ct - 1) == VALVE_TYPE_DISCHARGE;
    switch (pnum) {
    case octl_case_temp: return Phrase_word(system_liquid ? FPH_SysLiqIn : FPH_Case_Temp);
    case octl_hist_liq_temp: return Phrase_word(discharge ? FPH_Disch_B : FPH_Liquid_in);
    case octl_hist_gas_temp: return Phrase_word(discharge ? FPH_Disch_C : FPH_Gas_out);
    // Only the defrost sensor can arrive here, as the other three sensors of the table have their
    // own cases. A system liquid circuit takes precedence over the product temperature setting.
    default:
        if (system_liquid)
            return Phrase_word(FPH_SysLiqOut);
        return Phrase_word(placed && pv::rf59_show_product_temp(sg - 1, ct - 1) ? FPH_Product : FPH_Defrost);
    }
}

// The label of a roof-top node's point by its second address byte, for HVAC unit u.
void Rtc_label(char* out, size_t size, int32_t a1, int32_t u)
{
    out[0] = '\0';
    // Outputs, inputs and on/off inputs: " RO1 Fan" (the kind's phrase, its number, the word).
    struct IO_LABEL {
        uint32_t io;
        int32_t number;
        uint32_t word;
    };
    static constexpr IO_LABEL io_labels[] = {
        {FPH_RO, 1, FPH_Fan},       {FPH_RO, 2, FPH_Damper},    {FPH_RO, 3, FPH_Cool},       {FPH_RO, 4, FPH_Cool},
        {FPH_RO, 5, FPH_Cool},      {FPH_RO, 6, FPH_Heat},      {FPH_RO, 7, FPH_Heat},       {FPH_RO, 8, FPH_Heat},
        {FPH_SI, 1, FPH_Zo1_Humid}, {FPH_SI, 2, FPH_Zo2_Humid}, {FPH_SI, 3, FPH_Out_Humid},  {FPH_SI, 4, FPH_Zo1_Temp},
        {FPH_SI, 5, FPH_Zo2_Temp},  {FPH_SI, 6, FPH_Out_Temp},  {FPH_SI, 7, FPH_Sup_Temp},   {FPH_SI, 8, FPH_Retn_Temp},
        {FPH_OI, 1, FPH_Fan},
    };
    // The address byte is the 1-based position in io_labels, so rows may not be reordered: 1 to 8
    // are outputs, 9 to 16 sensor inputs, 17 the first on/off input. Byte 12 gives sensor input 4.
    constexpr int32_t IO_LAST = static_cast<int32_t>(std::size(io_labels));
    constexpr int32_t SI2 = 10, SI5 = 13, OI2 = 18, OI3 = 19, OI4 = 20, ENTHALPY_IN = 21, ENTHALPY_OUT = 22;
    constexpr int32_t COOL_TARGET_FIRST = 23, HEAT_TARGET_FIRST = 26, TARGETS = 3, OUTSIDE_DEWPOINT = 29;
    const int32_t adjust = pv::rtc_target_adjust_input(u - 1);
    // The configurable uses of an input are tested before the table, since the table also has a
    // row for the same byte and would give its standard name. Set-point adjustment wins over CO2
    // on input 2.
    if (a1 == SI2 && adjust == TARGET_ADJUST_ON_SI2) {
        std::snprintf(out, size, " %s2 %s", Phrase_word(FPH_SI), Phrase_word(FPH_Setp_Adj));
    } else if (a1 == SI2 && pv::hvdm_damper_enabled(u - 1) != 0 &&
               (pv::hvdm_cntl_mthd(u - 1) == CO2_CONTROL_METHOD || pv::hvdm_co2_override(u - 1) != 0)) {
        std::snprintf(out, size, " %s2 %s", Phrase_word(FPH_SI), Phrase_word(FPH_CO2_Sensr));
    } else if (a1 == SI5 && adjust == TARGET_ADJUST_ON_SI5) {
        std::snprintf(out, size, " %s2 %s", Phrase_word(FPH_SI), Phrase_word(FPH_Setp_Adj));
    } else if (In(a1, 1, IO_LAST)) {
        const IO_LABEL& l = io_labels[a1 - 1];
        std::snprintf(out, size, " %s%d %s", Phrase_word(l.io), static_cast<int>(l.number), Phrase_word(l.word));
    } else if (a1 == OI2) {
        std::snprintf(out, size, " %s2 %s 1", Phrase_word(FPH_OI), Phrase_word(FPH_Cool));
    } else if (a1 == OI3 || a1 == OI4) {
        // The use of on/off inputs 3 and 4 is configured per unit, so their word comes from a
        // list, padded or cut to 9 characters.
        const int32_t kind = a1 == OI3 ? pv::rtc_oi_3_type_config(u - 1) : pv::rtc_oi_4_type_config(u - 1);
        std::snprintf(out, size, " %s%d %-9.9s", Phrase_word(FPH_OI), static_cast<int>(a1 == OI3 ? 3 : 4),
                      Db_list_text_lang(a1 == OI3 ? LIST_HVAC_RTC_OI3 : LIST_HVAC_RTC_OI4, kind, xml_lang));
    } else if (a1 == ENTHALPY_IN || a1 == ENTHALPY_OUT) {
        std::snprintf(out, size, " %-13.13s", Phrase_word(a1 == ENTHALPY_IN ? FPH_In__Enthalpy : FPH_Out__Enthalpy));
    } else if (In(a1, COOL_TARGET_FIRST, COOL_TARGET_FIRST + TARGETS - 1)) {
        // Numbers count from 1 within each group: byte 24 gives cool target 2 and, in the next
        // branch, byte 28 gives heat target 3.
        std::snprintf(out, size, " %s %d", Phrase_word(FPH_Cool_Target), static_cast<int>(a1 - COOL_TARGET_FIRST + 1));
    } else if (In(a1, HEAT_TARGET_FIRST, HEAT_TARGET_FIRST + TARGETS - 1)) {
        std::snprintf(out, size, " %s %d", Phrase_word(FPH_Heat_Target), static_cast<int>(a1 - HEAT_TARGET_FIRST + 1));
    } else if (a1 == OUTSIDE_DEWPOINT) {
        Put(out, size, Phrase_word(FPH_Outside_Dewp_));
    }
}

// A label of a node kind's table by the second address byte: a phrase written whole, or a
// phrase and the number a1 - base (after a blank when `spaced`).
struct A1_LABEL {
    // The row covers the second address bytes from first to last, both included.
    int32_t first, last;
    uint32_t phrase;
    int32_t base;   // NO_NUMBER: the phrase alone
    bool spaced;
};
constexpr int32_t NO_NUMBER = -1;

void A1_label(char* out, size_t size, const A1_LABEL* table, size_t n, int32_t a1, bool leading_blank)
{
    out[0] = '\0';
    for (size_t k = 0; k < n; ++k) {
        const A1_LABEL& l = table[k];
        // The first row that covers the byte decides, so ranges in a table should not overlap.
        // With no such row the label stays empty, which Ct_label tests for.
        if (!In(a1, l.first, l.last))
            continue;
        // The leading blank belongs to numbered labels only. Byte 9 in ct_labels falls in the row
        // 8 to 13 with base 7 and gives a blank, the phrase, a blank and 2; byte 13 in dc_labels
        // gives the phrase directly followed by 2.
        if (l.base == NO_NUMBER)
            Put(out, size, Phrase_word(l.phrase));
        else
            std::snprintf(out, size, "%s%s%s%d", leading_blank ? " " : "", Phrase_word(l.phrase), l.spaced ? " " : "",
                          static_cast<int>(a1 - l.base));
        return;
    }
}

// Case nodes of kind DM (their circuit of type 4).
constexpr A1_LABEL dm_labels[] = {
    {4, 4, FPH_Valve, NO_NUMBER, false},       {5, 5, FPH_Antisweat, NO_NUMBER, false},
    {7, 7, FPH_Reg_Stat, NO_NUMBER, false},    {8, 8, FPH_Case, NO_NUMBER, false},
    {9, 9, FPH_Target, NO_NUMBER, false},      {10, 10, FPH_Product, NO_NUMBER, false},
    {11, 11, FPH_Coil_In, NO_NUMBER, false},   {12, 12, FPH_Coil_Out, NO_NUMBER, false},
    {13, 13, FPH_Superheat, NO_NUMBER, false}, {14, 14, FPH_Discharge, NO_NUMBER, false},
    {15, 15, FPH_Return, NO_NUMBER, false},    {16, 16, FPH_Defrost, NO_NUMBER, false},
};
// Case nodes of kind DC (their circuit of type 5).
constexpr A1_LABEL dc_labels[] = {
    {1, 2, FPH_Target, 0, true},           {3, 4, FPH_Refrig, 2, false},          {5, 5, FPH_Defrost, NO_NUMBER, false},
    {6, 6, FPH_Fan, NO_NUMBER, false},     {7, 7, FPH_Lighting, NO_NUMBER, false}, {8, 8, FPH_Auxiliary, NO_NUMBER, false},
    {9, 9, FPH_ASH_Duty, NO_NUMBER, false}, {10, 11, FPH_Case_tmp, 9, false},     {12, 13, FPH_Suprht, 11, false},
    {14, 15, FPH_Hi_alrm, 13, false},      {16, 17, FPH_Lo_alrm, 15, false},      {18, 19, FPH_Defrost, 17, false},
    {20, 20, FPH_Suct_Temp, NO_NUMBER, false}, {21, 22, FPH_Valve, 20, false},    {23, 24, FPH_Evap_in, 22, false},
    {25, 26, FPH_Evap_out, 24, false},     {27, 30, FPH_Case, 26, false},         {31, 31, FPH_Dual_Temp, NO_NUMBER, false},
    {32, 32, FPH_Interlock, NO_NUMBER, false},
};
// VuzorEZEZ nodes: numbered rows after a blank, single phrases without it.
constexpr A1_LABEL ct_labels[] = {
    {1, 1, FPH_Economizer, NO_NUMBER, false}, {2, 7, FPH_Cooling, 1, true},     {8, 13, FPH_Dehumidify, 7, true},
    {14, 17, FPH_Heat_Reclm, 13, true},       {18, 21, FPH_Aux_Heat, 17, true}, {22, 23, FPH_Fan, 21, true},
    {24, 24, FPH_Gas_Valve, NO_NUMBER, false}, {25, 25, FPH_Fan_Speed, NO_NUMBER, false},
    {26, 29, FPH_Zone_Temp, 25, true},        {30, 31, FPH_Discharge, 29, true}, {32, 32, FPH_Return, NO_NUMBER, false},
    {35, 35, FPH_Airflow, NO_NUMBER, false},  {36, 36, FPH_Phase_Loss, NO_NUMBER, false},
    {37, 37, FPH_Inv_Fault, NO_NUMBER, false}, {38, 38, FPH_Ngt_Setbk_Ovr, NO_NUMBER, false},
    {39, 39, FPH_Fire_Stat, NO_NUMBER, false}, {40, 40, FPH_Zone_Temp, NO_NUMBER, false},
    {41, 41, FPH_Outside_Temp, NO_NUMBER, false}, {42, 42, FPH_Discharge, NO_NUMBER, false},
};
// These bytes are left out of ct_labels because their phrase depends on the unit's humidity sensor
// type: dew point when it is 0, relative humidity otherwise.
constexpr int32_t CT_DP_ZONE = 33, CT_DP_OUTSIDE = 34, CT_DP_ZONE2 = 43, CT_DP_OUTSIDE2 = 44;

// The label of a VuzorEZEZ node's point by its second address byte, for HVAC unit u.
void Ct_label(char* out, size_t size, int32_t a1, int32_t u)
{
    const bool dewpoint = pv::hvac_ct_humidity_snsr_type(u - 1) == 0;
    if (a1 == CT_DP_ZONE || a1 == CT_DP_ZONE2)
        Put(out, size, Phrase_word(dewpoint ? FPH_DP_Zone : FPH_RH_Zone));
    else if (a1 == CT_DP_OUTSIDE || a1 == CT_DP_OUTSIDE2)
        Put(out, size, Phrase_word(dewpoint ? FPH_DP_Outside : FPH_RH_Outside));
    else {
        // A byte without a row shows its number, so the point can still be told from others of the
        // same unit.
        A1_label(out, size, ct_labels, std::size(ct_labels), a1, true);
        if (!out[0])
            std::snprintf(out, size, " %d", a1);
    }
}

// The name of a case node whose circuit has the given control type; empty otherwise.
bool Typed_case_node(char* out, int32_t node, RFCT_TYPE type)
{
    out[0] = '\0';
    int32_t sg = 0, ct = 0;
    // The node must still serve a circuit of the wanted type. If the circuit has since been given
    // another type, the point's name stays empty.
    if (!Node_circuit(node, &sg, &ct) || pv::rfct_type(sg - 1, ct - 1) != type)
        return false;
    Db_gets(out, octl_name, DB_IDX_POINT, node);
    return true;
}

// The fallback for kinds without a layout of their own: the parameter's display name if it has
// one, otherwise its database name followed by its indexes.
void Plain_parameter_name(char* text, size_t size, int32_t pnum, const uint8_t a[3])
{
    const int32_t def = Db_parm_index(pnum);
    if (def < 0) {
        std::snprintf(text, size, "???%d???", static_cast<int>(pnum));
        return;
    }
    const PARM_DEF& p = parm_def[def];
    // Capped at the size of the index array, so a parameter with more dimensions cannot lead the
    // loop below past its end.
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
    // Measured again because snprintf returns the length it wanted to write, which can be more
    // than fitted.
    n = std::strlen(idx);
    // The name gives way to the indexes so that the total stays within 25 characters: indexes 3
    // and 12 take 5, which leaves 20 for the name.
    std::snprintf(text, size, "%.*s%s", static_cast<int>(PLAIN_NAME_WIDTH - n), Db_parm_name(def), idx);
}
}  // namespace

// Builds the name in the layout of the point's kind and returns text. The buffer is emptied first,
// so a case that breaks off early, for want of a valid unit or circuit, yields an empty name. args
// must hold three bytes.
char* Xml_hist_point_name(char* text, size_t size, BDPT_KIND kind, int32_t pnum, const uint8_t args[3])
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
            Db_gets(n, digi_name, DB_IDX_POINT, a0);
        Put(text, size, n);
        break;
    case BDPT_KIND_SI:
    case BDPT_KIND_VO:
        if (In(a0, 1, dim_kind[DK_ANLG].count))
            Db_gets(n, anlg_name, DB_IDX_POINT, a0);
        Put(text, size, n);
        break;
    case BDPT_KIND_59X: {
        Node_name(n, a0);
        bool whole = false;
        const char* l = Case_label(label, sizeof label, a0, pnum, &whole);
        // A name the user gave the sensor is written in full, while standard labels are cut to 10
        // characters.
        Column_name(text, size, n, COLUMN_WIDE, l, whole ? XML_TEXT_SIZE : CASE_LABEL_MAX);
        break;
    }
    case BDPT_KIND_RT: {
        // The name shown is that of the HVAC unit the node serves, not of the node. Unit 0 stands
        // for no unit and makes Unit_name fail, which also protects the index in Rtc_label.
        const int32_t u = In(a0, 1, NODE_SLOTS) ? pv::octl_rtc_ah_num(a0 - 1) : 0;
        if (!Unit_name(n, u))
            break;
        Rtc_label(label, sizeof label, a1, u);
        Column_name(text, size, n, COLUMN_NARROW, label, XML_TEXT_SIZE);
        break;
    }
    case BDPT_KIND_EM: {
        Node_name(n, a0);
        const char* l = Label_of(meter_labels, std::size(meter_labels), pnum);
        // Voltage and current have one parameter for the three phases, so the phase in the second
        // address byte picks the label and replaces the empty one from the table.
        if ((pnum == emon_wnp_phase_voltage || pnum == emon_wnp_phase_current) && In(a1, 1, PHASES))
            l = Phrase_word(pnum == emon_wnp_phase_voltage ? phase_volts[a1 - 1] : phase_amps[a1 - 1]);
        Column_name(text, size, n, COLUMN_NARROW, l, METER_LABEL_MAX);
        break;
    }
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
    case BDPT_KIND_CT: {
        const int32_t u = In(a0, 1, NODE_SLOTS) ? pv::hvac_ct_ah_num(a0 - 1) : 0;
        if (!Unit_name(n, u))
            break;
        Ct_label(label, sizeof label, a1, u);
        Column_name(text, size, n, COLUMN_NARROW, label, XML_TEXT_SIZE);
        break;
    }
    case BDPT_KIND_DM:
    case BDPT_KIND_DC:
        if (!Typed_case_node(n, a0, kind == BDPT_KIND_DM ? RFCT_TYPE_DERU : RFCT_TYPE_RUZ))
            break;
        if (kind == BDPT_KIND_DM)
            A1_label(label, sizeof label, dm_labels, std::size(dm_labels), a1, false);
        else
            A1_label(label, sizeof label, dc_labels, std::size(dc_labels), a1, false);
        Column_name(text, size, n, COLUMN_WIDE, label, XML_TEXT_SIZE);
        break;
    case BDPT_KIND_CR: {
        const int32_t u = In(a0, 1, NODE_SLOTS) ? pv::hvcr_ah_num(a0 - 1) : 0;
        if (!Unit_name(n, u))
            break;
        const char* word = Label_of(cr_unit_labels, std::size(cr_unit_labels), pnum);
        // One parameter carries the eight on/off inputs, and the wording of each depends on the
        // unit's type: type 0 uses the first row, any other type the second.
        if (pnum == hvcr_nvodiscrete && In(a1, 1, CR_UNIT_DISCRETES))
            word = Phrase_word(cr_unit_discrete[pv::hvcr_type(u - 1) == 0 ? 0 : 1][a1 - 1]);
        // The separating blank is added only when there is a word, so an unknown parameter shows
        // just the unit's name padded to the column.
        if (word[0])
            std::snprintf(label, sizeof label, " %s", word);
        Column_name(text, size, n, COLUMN_NARROW, label, XML_TEXT_SIZE);
        break;
    }
    case BDPT_KIND_GN: {
        Node_name(n, a0);
        const int32_t slot = Node_slot(a0);
        // The whole address is passed on, as the parameter number lies in its second and third
        // bytes.
        const int32_t parm = slot >= 0 ? Dev_parm_of(args, slot) : 0;
        std::snprintf(text, size, "%s:  %s", n, parm ? Device_parm_name(slot, parm) : "not cfg");
        break;
    }
    default:
        Plain_parameter_name(text, size, pnum, args);
        break;
    }
    // The conversion comes last because the column widths above count bytes; text converted
    // earlier could be longer and would shift the label or be cut inside a character.
    To_utf8(text, size);
    return text;
}
