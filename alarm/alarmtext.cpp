// Alarm and point texts: the vocabulary every alarm line is built from.
#include "alarm/alarmdefdb.h"
#include "alarm/alarmtext.h"

#include <cstdarg>
#include <cstdio>

#include "alarm/alarmtext_int.h"
#include "db/dbdevslot.h"
#include "db/dbget.h"
#include "db/dbphrase.h"
#include "db/ioname.h"
#include "db/dbpoint.h"
#include "db/dbtypes.h"
#include "db/dbunits.h"
#include "db_gen/parm_table.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/pv.h"
#include "host/host_reset.h"
#include "kernel/datetime.h"
#include "kernel/kvars.h"
#include "kernel/lang.h"
#include "kernel/text.h"

// The language for alarm texts, shared by the functions here. Change it for a limited stretch
// through ALARM_LANG_GUARD, so that it is put back on every return path.
uint8_t alm_lang = 0;
// The id of phrase `Stat` in the phrase table.
const int32_t ALARM_PHRASE_STAT = 511;

namespace {
// The names are made from ALARM_PHRASE_LIST by stringizing, so their order follows that list. The
// id array beside them has the same length, one id for each name.
constexpr const char* PHRASE_NAMES[ALARM_PHRASE_COUNT] = {
#define ALARM_PHRASE_NAME(n) #n,
    ALARM_PHRASE_LIST(ALARM_PHRASE_NAME)
#undef ALARM_PHRASE_NAME
};
uint16_t phrase_ids[ALARM_PHRASE_COUNT];
DB_PHRASE_NAME_TABLE phrase_table{PHRASE_NAMES, phrase_ids, ALARM_PHRASE_COUNT, 0};

constexpr int32_t NAME_COLUMNS = 17;       // the name column of every alarm line
constexpr int32_t DEVICE_TEXT_MAX = 30;    // a device's alarm text
constexpr int32_t USER_NAME_MAX = 10;      // a user's sensor name
constexpr int32_t LAYOUT_TIME = 7;
constexpr int32_t LAYOUT_DATE = 81;
// Bounds the search for a definition's row in Alarm_type_full_name.
constexpr int32_t CFG_ROWS_SEARCHED = 500;
constexpr int32_t RACKS = DIM_SIZE_RK;
// The letter of rack 1; the others follow it.
constexpr char FIRST_RACK_LETTER = 'A';
constexpr int32_t GROUPS_PER_RACK = DIM_SIZE_SG;

// The database's type rows of the power units.
constexpr int32_t DBT_F2VOLT = 21;
constexpr int32_t DBT_F2AMP = 22;
constexpr int32_t DBT_F2KW = 23;
constexpr int32_t DBT_F2KWH = 24;

// Both ends are included.
bool In(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }
}  // namespace

// ---------------------------------------------------------------------------------------------
// Shared pieces.

uint32_t Alarm_phrase_id(ALARM_PHRASE p) { return Db_phrase_table_id(&phrase_table, p); }
// For alarm texts; follows a language guard in force. Ap_mmi uses the operator interface's
// language instead and ignores the guard.
const char* Ap(ALARM_PHRASE p) { return Db_phrase_text_lang(Alarm_phrase_id(p), alm_lang); }
const char* Ap_mmi(ALARM_PHRASE p) { return Db_phrase_text_lang(Alarm_phrase_id(p), mmi_lang); }

// The old language is saved in the initializer, before the body replaces it. Guards can be nested,
// since each one restores what it found.
ALARM_LANG_GUARD::ALARM_LANG_GUARD(int32_t lang) : saved_(alm_lang)
{
    // The requested index goes through Check_lang_index before it becomes the shared language.
    alm_lang = Check_lang_index(lang);
}
ALARM_LANG_GUARD::~ALARM_LANG_GUARD() { alm_lang = saved_; }

// Shortens text in place to at most n bytes without splitting a two-byte character. With n = 5,
// four single bytes and then a lead byte, it stops after 4. A null text or a negative n changes
// nothing.
char* Cut(char* text, int32_t n)
{
    if (!text || n < 0)
        return text;
    int32_t i = 0;
    while (i < n && text[i]) {
        const bool lead = Is_lead_byte(static_cast<uint8_t>(text[i]));
        if (lead && (i + 1 >= n || text[i + 1] == '\0'))
            break;   // its trail byte would not fit
        i += lead ? 2 : 1;
    }
    // Written even if nothing was cut, so a buffer holding n or more characters needs n + 1 bytes.
    text[i] = '\0';
    return text;
}

// Copies within size, terminator included, and treats a null text as empty. It returns out so that
// calls can be nested as arguments or returned directly.
char* Put(char* out, size_t size, const char* text)
{
    if (!out || size == 0)
        return out;
    if (!text)
        text = "";
    Str_copy_dbcs(out, text, static_cast<int32_t>(size - 1));
    return out;
}

namespace {
char* Vfmt(char* out, size_t size, const char* format, va_list ap)
{
    // Formatting goes through a separate buffer, so an argument may point into out: it has been
    // read before out is written.
    char work[ALARM_WORK];
    std::vsnprintf(work, sizeof work, format, ap);
    // vsnprintf truncates by bytes and may leave half a character at the end; this removes it.
    Cut(work, static_cast<int32_t>(sizeof work - 1));
    return Put(out, size, work);
}
}  // namespace

char* Fmt(char* out, size_t size, const char* format, ...)
{
    va_list ap;
    va_start(ap, format);
    Vfmt(out, size, format, ap);
    va_end(ap);
    return out;
}

// Appends to the text already in out. size is that of the whole buffer, not of the room left.
char* Cat(char* out, size_t size, const char* format, ...)
{
    if (!out || size == 0)
        return out;
    // Searching at most size - 1 bytes keeps the remaining size at 1 or more, even if out is full
    // or unterminated. With size 32 and 10 characters present, 22 bytes remain.
    const size_t used = strnlen(out, size - 1);
    va_list ap;
    va_start(ap, format);
    Vfmt(out + used, size - used, format, ap);
    va_end(ap);
    return out;
}

// For database elements of fixed width, which have no terminator when full. out needs room for n +
// 1 bytes.
char* Fixed_text(char* out, const char* element, size_t n)
{
    const size_t len = strnlen(element, n);
    std::memcpy(out, element, len);
    out[len] = '\0';
    // Drops a lead byte left alone at the end of the element.
    return Cut(out, static_cast<int32_t>(len));
}

const ALARM_DEF* Entry_def(int32_t e)
{
    // Callers get a null pointer for an entry number outside the log and must test for it.
    return Log_index_ok(e) ? Alarm_def(Alarm_entry_def(e)) : nullptr;
}

bool Node_bound_to(int32_t node, int32_t pnum)
{
    // Node_ok comes first because the table is indexed with node - 1.
    return Node_ok(node) && pv::boot_octl_pnum(node - 1) == pnum;
}

// Gives 0 for a bad node or for a k other than 1 to 3. Rack_of_group turns such a 0 into "no
// rack".
int32_t Node_dim(int32_t node, int32_t k)
{
    if (!Node_ok(node))
        return 0;
    switch (k) {
    case 1: return pv::boot_octl_dim1(node - 1);
    case 2: return pv::boot_octl_dim2(node - 1);
    case 3: return pv::boot_octl_dim3(node - 1);
    default: return 0;
    }
}

int32_t Rack_of_group(int32_t sg)
{
    // Without this test, group 0 would match a table element that holds 0 and name a rack for it.
    if (sg <= 0)
        return 0;
    for (int32_t r = 0; r < RACKS; ++r)
        for (int32_t k = 0; k < GROUPS_PER_RACK; ++k)
            if (pv::refr_sctn_grp_index(r, k) == sg)
                return r + 1;
    return 0;
}

// The rack's id; a rack without one is named by its letter, as its screens and pages name it.
char* Rack_name(char* out, int32_t rack)
{
    out[0] = '\0';
    // A rack out of range leaves the text empty, so a caller prints a blank where the name would
    // be.
    if (!In(rack, 1, RACKS))
        return out;
    Fixed_text(out, pv::refr_racks_id(rack - 1));
    if (out[0] == '\0') {
        // Rack 3 becomes 'A' + 3 - 1 = 'C'. out needs at least two bytes for this case and more
        // for a full id.
        out[0] = static_cast<char>(FIRST_RACK_LETTER + rack - 1);
        out[1] = '\0';
    }
    return out;
}

// out must hold ALARM_NAME_SIZE bytes, as the copy below is bounded by that constant and not by a
// size from the caller.
char* Name_at(char* out, int32_t pnum, int32_t index)
{
    // Db_gets fills in the display name of an empty name; a bad index reads as nothing.
    char text[ALARM_NAME_SIZE * 2] = {};
    out[0] = '\0';
    if (index < 1 || Db_gets(text, pnum, index) != DB_AOK)
        return out;
    return Put(out, ALARM_NAME_SIZE, text);
}

int32_t Parm_at(int32_t pnum, int32_t i1, int32_t i2, int32_t i3, int32_t fallback)
{
    int32_t v = fallback;
    // The fallback also replaces whatever a failed read may have put in v. A caller that must tell
    // failure apart has to choose a fallback outside the parameter's range, as is done with
    // ALARM_NO_SLOT.
    return Alarm_parm_get(pnum, i1, i2, i3, &v) ? v : fallback;
}

int32_t Anlg_tenths(int32_t point)
{
    // The range test makes point 0, or any number beyond the table, read as 0 instead of indexing
    // outside it.
    return In(point, 1, 255) ? pv::anlg_current_value(point - 1) : 0;
}

const char* Units_text(int32_t code) { return Db_list_text_lang(LIST_UNITS, code, alm_lang); }

const char* Temp_unit_text() { return Units_text(Units_setting_of(DBT_F2DEGF)); }

// ---------------------------------------------------------------------------------------------
// The operations.

const char* Alarm_phrase(int32_t phrase_id)
{
    // A negative id becomes 0; converted directly to unsigned it would turn into a very large id.
    return Db_phrase_text_lang(phrase_id < 0 ? 0u : static_cast<uint32_t>(phrase_id), alm_lang);
}

const char* Alarm_list_phrase(int32_t list_id, int32_t value)
{
    return Db_list_text_lang(list_id < 0 ? 0u : static_cast<uint32_t>(list_id), value, alm_lang);
}

BDPT_KIND Slot_node_type(int32_t s) { return pv::acfg_node_type(s); }

const char* Node_type_abbrev(BDPT_KIND kind)
{
    return Alarm_list_phrase(LIST_NODE_TYPE_ABBREV, Bdpt_kind_number(kind));
}

namespace {
char* Time_or_date(char* out, size_t size, uint32_t seconds, int32_t layout, int32_t order, int32_t h24)
{
    // A time of 0 stands for now, so the exact zero second cannot be printed as a time of its own.
    DATE_TIME dt{};
    if (seconds == 0)
        Get_time_of_day(&dt);
    else
        Seconds_to_time(&dt, seconds);
    char text[32] = {};
    Format_date_time(text, sizeof text, &dt, layout, order, h24);
    return Put(out, size, text);
}
}  // namespace

char* Alarm_time_text(char* out, size_t size, uint32_t seconds, int32_t h24)
{
    // Any nonzero h24 is reduced to 1 before it is passed on.
    return Time_or_date(out, size, seconds, LAYOUT_TIME, 0, h24 ? 1 : 0);
}

char* Alarm_date_text(char* out, size_t size, uint32_t seconds, int32_t order)
{
    return Time_or_date(out, size, seconds, LAYOUT_DATE, order, 0);
}

namespace {
// The device's text of the generic device alarm of entry e, or one of the fixed texts.
const char* Device_alarm_text(char* work, int32_t e)
{
    if (!Log_index_ok(e))
        return "type error";
    // In a generic alarm's log entry, argument 1 is the node and argument 2 the position in its
    // alarm list, counted from 1, as Alarm_node_generic supplies them.
    const int32_t node = pv::alog_arg1(e);
    if (!Node_ok(node))
        return "err bpidx";
    const int32_t slot = Dev_slot_of_node(node);
    if (slot == 0)
        return "not cfg";
    const int32_t position = pv::alog_arg2(e);
    if (!In(position, 1, 150))
        return "err bpidx";
    // The list holds text numbers counted from 1. If position 3 holds 12, text 11 is used; an
    // empty entry of 0 becomes -1 and is refused below.
    const int32_t k = pv::octl_generic_alarm_list(node - 1, position - 1) - 1;
    if (!In(k, 0, DEVSLOT_ALARM_TEXTS - 1))
        return "err bpidx";
    // work must have at least DEVICE_TEXT_MAX + 1 bytes. The fixed texts above are returned
    // directly and leave work untouched.
    Put(work, DEVICE_TEXT_MAX + 1, Dev_slot_alarm_text(slot, k, pv::octl_gn_user_enable() != 0));
    return work;
}
}  // namespace

char* Alarm_type_name(char* out, size_t size, ALARM_DEF_NUM def, int32_t entry, int32_t lang)
{
    char work[ALARM_WORK];
    Alarm_type_full_name(work, sizeof work, def, entry, lang);
    // A device's own text is passed on at its full length, limited by size alone; the other names
    // are cut to the name column.
    if (def == ALARM_DEF_GENERIC)
        return Put(out, size, work);
    return Put(out, size, Cut(work, NAME_COLUMNS));
}

char* Alarm_type_full_name(char* out, size_t size, ALARM_DEF_NUM def, int32_t entry, int32_t lang)
{
    // Applies to the lookups below, including Ap, and ends with the function.
    ALARM_LANG_GUARD guard(lang);
    char work[ALARM_WORK];
    // A generic alarm has no name in the type list; its text depends on the node and position in
    // the log entry, so entry matters for this definition alone.
    if (def == ALARM_DEF_GENERIC)
        return Put(out, size, Device_alarm_text(work, entry));
    Put(work, sizeof work, Alarm_list_phrase(LIST_ALARM_TYPE, Alarm_def_type_entry(def)));
    // These two inputs can be configured for another purpose, and the alarm is then named after
    // that purpose.
    if (def == ALARM_DEF_RTC_COOL_2_PROOF_FAIL || def == ALARM_DEF_RTC_SMOKE_DETECT_FAIL) {
        for (int32_t row = 0; row < CFG_ROWS_SEARCHED; ++row) {
            if (Alarm_list_def(row) != def)
                continue;
            // The unit comes from the first configuration row with this definition; the break
            // below ends the search there, whether or not the name was replaced.
            const int32_t unit = pv::list_arg1(row);
            const int32_t pnum = def == ALARM_DEF_RTC_COOL_2_PROOF_FAIL ? rtc_oi_3_type_config : rtc_oi_4_type_config;
            if (Parm_at(pnum, unit) == 1)
                Put(work, sizeof work, Ap(def == ALARM_DEF_RTC_COOL_2_PROOF_FAIL ? AP_Heat_1_proof_fail : AP_Clogd_Filter_fail));
            break;
        }
    }
    return Put(out, size, work);
}

// out is both input and output: it arrives with a default name, which stays, cut to the column,
// unless a sensor name is found for the node and definition.
char* Node_sensor_name_text(char* out, size_t size, int32_t node, ALARM_DEF_NUM def)
{
    if (!out || size == 0)
        return out;
    // Terminates the caller's text before Cut or a later reader runs over it.
    out[size - 1] = '\0';
    if (!Node_bound_to(node, rf59_addr))
        return Cut(out, NAME_COLUMNS);
    const int32_t sg = Node_dim(node, 1), ct = Node_dim(node, 2);
    const int32_t type = Parm_at(rf59_sensor_name_type, sg, ct);
    struct SENSOR {
        ALARM_DEF_NUM def;
        int32_t alt_parm;
        int32_t user_parm;
        ALARM_PHRASE phrase;
    };
    // A parameter of 0 means the sensor has no alternative or user name, so the three Disch rows
    // use their phrase for any name type.
    static constexpr SENSOR SENSORS[] = {
        {ALARM_DEF_59X_GAS_SENSOR_FAIL, rf59_alt_gas_out_name, rf59_ud_gas_out_name, AP_Gas_Out_Temp},
        {ALARM_DEF_59X_CASE_SENSOR_FAIL, rf59_alt_case_name, rf59_ud_case_name, AP_Case_Temp},
        {ALARM_DEF_59X_LIQUID_SENSOR_FAIL, rf59_alt_liq_in_name, rf59_ud_liq_in_name, AP_Liquid_in},
        {ALARM_DEF_59X_DEFROST_SENSOR_FAIL, rf59_alt_defr_name, rf59_ud_defr_name, AP_Defrost},
        {ALARM_DEF_59X_DISCH_A_SENSOR_FAIL, 0, 0, AP_Disch_A},
        {ALARM_DEF_59X_DISCH_B_SENSOR_FAIL, 0, 0, AP_Disch_B},
        {ALARM_DEF_59X_DISCH_C_SENSOR_FAIL, 0, 0, AP_Disch_C},
    };
    char name[ALARM_NAME_SIZE] = {};
    for (const SENSOR& s : SENSORS) {
        if (s.def != def)
            continue;
        if (type == 1 && s.alt_parm)
            Put(name, sizeof name, Alarm_list_phrase(LIST_ALT_DEFROST_NAME, Parm_at(s.alt_parm, sg, ct)));
        else if (type == 2 && s.user_parm && In(sg, 1, 5) && In(ct, 1, 40)) {
            // User names are read straight from the table, which is why group and circuit are
            // range-checked above. Out of range, the sensor's standard phrase is used.
            const char* user = s.user_parm == rf59_ud_gas_out_name ? pv::rf59_ud_gas_out_name(sg - 1, ct - 1)
                             : s.user_parm == rf59_ud_case_name    ? pv::rf59_ud_case_name(sg - 1, ct - 1)
                             : s.user_parm == rf59_ud_liq_in_name  ? pv::rf59_ud_liq_in_name(sg - 1, ct - 1)
                                                                   : pv::rf59_ud_defr_name(sg - 1, ct - 1);
            Fixed_text(name, user, USER_NAME_MAX);
        } else
            Put(name, sizeof name, Ap(s.phrase));
        // An empty name keeps the caller's text, so no line shows the failure word alone.
        if (name[0])
            Fmt(out, size, "%s %s", name, Ap(AP_Fail));
        break;
    }
    return Cut(out, NAME_COLUMNS);
}

char* Io_point_name(char* out, size_t size, int32_t index, BDPT_KIND kind, int32_t lang)
{
    ALARM_LANG_GUARD guard(lang);
    if (kind > BDPT_KIND_LAST)
        return Fmt(out, size, "%s bpidx:%d", Ap(AP_Error), index);
    if (kind == BDPT_KIND_RT)
        return Put(out, size, " ");
    // Relies on the order of the kinds: digital ones first, then the other board kinds, then the
    // nodes. The tests must stay in this order, since the second would also accept digital kinds.
    const int32_t pnum = kind <= BDPT_KIND_DIGITAL_LAST ? digi_name : kind <= BDPT_KIND_BOARD_LAST ? anlg_name : octl_name;
    char text[ALARM_NAME_SIZE * 2] = {};
    if (index < 1 || Db_gets_in_lang(text, alm_lang, pnum, DB_IDX_POINT, index) != DB_AOK)
        text[0] = '\0';
    return Put(out, size, text);
}

char* Point_address_text(char* out, size_t size, BDPT_KIND kind, int32_t point)
{
    // The placeholder matches the kind of address expected, node or board, and is used for an
    // unassigned point, an unknown kind and a failed lookup.
    const char* none = Point_kind_class(kind) == VALUE_CLASS_NODE ? "  *" : "**-*.*";
    if (point == 0 || kind > BDPT_KIND_LAST)
        return Put(out, size, none);
    BDPT_REC rec{};
    Bdpt_lookup(&rec, kind, point);
    if (rec.kind == BDPT_KIND_INVALID)
        return Put(out, size, none);
    Bdpt_to_text(&rec);
    char text[BDPT_TEXT_SIZE + 1] = {};
    // The record's text is treated as a fixed-width field, so it is terminated in the local buffer
    // before it is copied.
    return Put(out, size, Fixed_text(text, rec.text));
}

namespace {
// "Rack <rack> <group>" of the rack holding suction group sg, "***" when none does.
char* Rack_group_text(char* out, size_t size, int32_t sg)
{
    const int32_t rack = Rack_of_group(sg);
    if (rack == 0)
        return Put(out, size, "***");
    // Two buffers are needed, because both names must exist at once when Fmt reads its arguments.
    char rname[8], gname[ALARM_NAME_SIZE];
    return Fmt(out, size, "%s %s %s", Ap(AP_Rack), Rack_name(rname, rack), Name_at(gname, rfsg_name, sg));
}
}  // namespace

// arg is an alarm slot for the cases that go through a1 or the slot's rack, and a node for the
// node classes near the end. The definition decides which, so a caller must pass the matching
// number.
char* Alarm_point_cfg_text(char* out, size_t size, int32_t arg, ALARM_DEF_NUM def)
{
    const ALARM_DEF* d = Alarm_def(def);
    if (!d)
        return Put(out, size, "***");
    const int32_t a1 = Slot_ok(arg) ? pv::acfg_arg1(arg) : 0;
    char name[ALARM_NAME_SIZE], rname[8], gname[ALARM_NAME_SIZE];
    // The first index kind is tried before the class: where it names a unit, rack or group, that
    // gives a closer description than the class could.
    switch (d->index_kind[0]) {
    case DK_AH:
        return Fmt(out, size, "%s: %s", Ap(AP_HVAC), Name_at(name, hvac_unit_name, a1));
    case DK_RK:
        return Fmt(out, size, "%s %s", Ap(AP_Rack), Rack_name(rname, a1));
    case DK_SC: {
        // Elements 1 and 2 of this parameter hold the rack and the suction group.
        const int32_t rack = Parm_at(rfsc_rk_sg_ct, a1, 1), sg = Parm_at(rfsc_rk_sg_ct, a1, 2);
        return Fmt(out, size, "%s %s %s", Ap(AP_Rack), Rack_name(rname, rack), Name_at(gname, rfsg_name, sg));
    }
    case DK_SG: {
        // A suction group's rack is taken from the slot itself rather than searched for with
        // Rack_of_group.
        const int32_t rack = Slot_ok(arg) ? pv::acfg_rack(arg) : 0;
        return Fmt(out, size, "%s %s %s", Ap(AP_Rack), Rack_name(rname, rack), Name_at(gname, rfsg_name, a1));
    }
    default:
        break;
    }
    int32_t pnum = 0;
    switch (d->alarm_class) {
    case ALARM_CLASS_HVAC:
        return Fmt(out, size, "%s %s", Ap(AP_HVAC), Ap(AP_Alarms));
    case ALARM_CLASS_SYSTEM:
        return Put(out, size, Ap(AP_System_Alarms));
    case ALARM_CLASS_EXHAUST_FAN:
        return Fmt(out, size, "%s %d", Ap(AP_Exhaust_Fan), a1);
    // From here each class just selects the parameter its node must be bound to; the test after
    // the switch applies it.
    case ALARM_CLASS_CASE_NODE: case ALARM_CLASS_CASE_NODE_FAULT: case ALARM_CLASS_POSTED: pnum = rf59_addr; break;
    case ALARM_CLASS_COMP_MODULE: pnum = rfcp_bitz; break;
    case ALARM_CLASS_NODE_PLAIN: pnum = rfjt_addr; break;
    case ALARM_CLASS_DISPLAY_CASE: pnum = rfdm_addr; break;
    case ALARM_CLASS_CASE_NODE_2050: pnum = rfdc_addr; break;
    case ALARM_CLASS_GENERIC_NODE: {
        const DEVICE_SLOT_ALARMS* s = Dev_slot_alarms(Dev_slot_of_node(arg));
        if (!s)
            return Put(out, size, "***");
        // One class covers two sorts of device, and the category of the node's device slot tells
        // which binding to expect.
        pnum = (s->category & DEV_CATEGORY1_EVAPORATOR) ? rfgn_addr : rfgn_pack;
        break;
    }
    default:
        return Put(out, size, "***");
    }
    // Dimension 1 is a suction group only under the expected binding, so another node gives "***"
    // rather than a wrong rack.
    if (!Node_bound_to(arg, pnum))
        return Put(out, size, "***");
    return Rack_group_text(out, size, Node_dim(arg, 1));
}

// What index means depends on which: a log entry for the trip value, a slot for the setting, a
// point for the current value. A bad index reads as 0 before the unit conversion.
float Alarm_value_get(int32_t index, int32_t type, int32_t which)
{
    float v = 0;
    switch (which) {
    case ALARM_VALUE_TRIP:
        v = Log_index_ok(index) ? pv::alog_trip_value(index) / 10.0f : 0;
        break;
    case ALARM_VALUE_SETTING:
        if (!Slot_ok(index))
            break;
        v = pv::acfg_setpoint(index) / 10.0f;
        // A setting takes the value type of its definition's unit.
        if (type == DBT_FLOAT2) {
            const ALARM_DEF* d = Alarm_def(Alarm_slot_def(index));
            const int32_t unit = d ? d->unit_kind : 0;
            type = unit == 2 ? DBT_F2DEGF : unit == 3 ? DBT_F2DEGFD : unit == 4 ? DBT_F2PSI : DBT_FLOAT2;
        }
        break;
    case ALARM_VALUE_CURRENT:
        v = Anlg_tenths(index) / 10.0f;
        break;
    default:
        break;
    }
    return Units_to_display(v, type);
}

namespace {
struct POWER_UNIT {
    ALARM_PHRASE phrase;
    int32_t row;
};
// The unit of a power alarm; phrase BLANK for a definition without one.
POWER_UNIT Power_unit(ALARM_DEF_NUM def)
{
    // A row of -1 marks "no power unit"; both callers test the row, not the phrase.
    switch (Alarm_def_extra(def).show) {
    case ALARM_SHOW_VOLT: return {AP_V, DBT_F2VOLT};
    case ALARM_SHOW_AMP: return {AP_Amp, DBT_F2AMP};
    case ALARM_SHOW_KW: return {AP_kw, DBT_F2KW};
    case ALARM_SHOW_KWH: return {AP_kwh, DBT_F2KWH};
    default: return {AP_BLANK, -1};
    }
}
}  // namespace

char* Alarm_power_unit_text(char* out, size_t size, ALARM_DEF_NUM def)
{
    const POWER_UNIT u = Power_unit(def);
    return Put(out, size, u.row < 0 ? "" : Ap(u.phrase));
}

int32_t Alarm_power_unit_code(ALARM_DEF_NUM def)
{
    const POWER_UNIT u = Power_unit(def);
    // Returns 0 without a power unit; otherwise the units setting chosen for that type row.
    return u.row < 0 ? 0 : Units_setting_of(u.row);
}

char* Alarm_cfg_unit_text(char* out, size_t size, int32_t row, const DIMS_VECTOR* sel)
{
    // Rows outside 0 to 599 give an empty text before the list is consulted.
    if (!In(row, 0, 599))
        return Put(out, size, "");
    switch (Alarm_def_extra(Alarm_list_def(row)).show) {
    case ALARM_SHOW_PERCENT: return Put(out, size, "%");
    case ALARM_SHOW_TEMP:
    case ALARM_SHOW_TEMP_DIFF: return Put(out, size, Temp_unit_text());
    case ALARM_SHOW_HUMIDITY: {
        // The unit shown depends on the air handler's control method, so the selection is needed;
        // without one, index 0 is looked up.
        const int32_t unit = sel ? (*sel)[DK_AH] : 0;
        return Put(out, size, Parm_at(hvdh_cntl_mthd, unit) == 1 ? Temp_unit_text() : "%");
    }
    case ALARM_SHOW_PPM: return Put(out, size, "ppm");
    case ALARM_SHOW_HOURS: return Put(out, size, "hours");
    default: return Put(out, size, "");
    }
}

// ---------------------------------------------------------------------------------------------
// Helpers of the source columns and reports.

char* Node_type_word(char* out, size_t size, int32_t t, int32_t a2)
{
    // a2 is needed by two types: for 2 it is the index of the channel type, for 16 the node's
    // address.
    ALARM_PHRASE p = AP_BLANK;
    switch (t) {
    case 0: p = AP_VU8_Board; break;
    case 1: p = AP_RE8_Board; break;
    case 2: {
        const int32_t legacy = pv::ecio_legacy_iotype();
        // With these two legacy settings the channel type is not consulted.
        if (legacy == 0 || legacy == 2) {
            p = AP_RA8_Board;
            break;
        }
        const int32_t typ = Parm_at(ecio_cfg16_chan_typ, a2);
        // Types 2 and 4 share one name, 3 has its own, and any other value, including an
        // unreadable one, falls to the last.
        p = (typ == 2 || typ == 4) ? AP_SI16_Board : typ == 3 ? AP_VU8_Board : AP_RA8_Board;
        break;
    }
    case 3: p = pv::ecio_legacy_iotype() == 2 ? AP_VO4_Board : AP_VO2_Board; break;
    case 4: p = AP_Case; break;
    case 5: p = AP_RTC; break;
    case 6: p = AP_Utility_Meter; break;
    case 7: case 14: p = AP_Lighting; break;
    case 8: p = AP_RXT; break;
    case 9: p = AP_Bitzer; break;
    case 10: p = AP_JTC; break;
    case 11: p = AP_Deg_Master; break;
    case 12: p = AP_VuzorEZEZ; break;
    case 13: p = AP_RUZ; break;
    case 15: p = AP_Carrier; break;
    // Returns directly, since a generic node is shown by its own name and not by a phrase.
    case 16: return Generic_node_name_by_addr(out, size, a2);
    default: return Put(out, size, "**");
    }
    return Put(out, size, Ap(p));
}

char* Generic_node_name_by_addr(char* out, size_t size, int32_t addr)
{
    // The record is looked up only for a positive address; otherwise, or if no point has that
    // address, the name is empty.
    BDPT_REC rec{};
    if (addr > 0)
        Bdpt_set_direct(&rec, BDPT_KIND_GN, addr);
    if (addr <= 0 || rec.kind == BDPT_KIND_INVALID || rec.point == 0)
        return Put(out, size, "");
    return Io_point_name(out, size, rec.point, BDPT_KIND_GN, alm_lang);
}

char* Lighting_zone_name(char* out, size_t size, int32_t zone)
{
    const int32_t type = Parm_at(lite_zone_name_type, zone);
    const uint32_t phrase = Db_list_entry_phrase(LIST_LIGHTING_ZONE, type);
    // The name type leads to a phrase, and the "user defined" phrase means the edited name
    // applies. The test against 0 matters because two unresolved ids would both be 0 and compare
    // equal.
    if (phrase != 0 && phrase == Alarm_phrase_id(AP_User_Def_)) {
        char name[ALARM_NAME_SIZE];
        return Put(out, size, Name_at(name, lite_zone_edited_name, zone));
    }
    return Put(out, size, Db_phrase_text_lang(phrase, alm_lang));
}

char* Calc_point_name(char* out, size_t size, int32_t calc, int32_t mode)
{
    // The callee takes a signed 32-bit size, so a larger one is limited rather than converted to a
    // negative number.
    const int32_t n = size > static_cast<size_t>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(size);
    return Get_io_point_name_lang(out, n, calc, mode, alm_lang);
}

void Alarm_text_reset() { alm_lang = 0; }

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "alarm/alarmtext", Alarm_text_reset};
}
