/*
 * Answers whether the alarms of a monitored case are configured, inhibited or to be shown, and
 * turns an alarm log entry into the address of the point it concerns. The case questions read
 * alarm slot numbers from the database and then test the slot's enable flag; the check for showing
 * an alarm builds on the one for configuration. The address text starts from the entry's alarm
 * definition, whose condition and class select how the two logged arguments are read. Results also
 * depend on shared state: the current screen field outside web requests, and the alarm language,
 * which is switched for the duration of one call.
 */
#include "web/xmlmonitor.h"

#include "Mmi/mmiid.h"
#include "Mmi/screenrec.h"
#include "alarm/alarmdef.h"
#include "alarm/alarmlog.h"
#include "alarm/alarmtext.h"
#include "db/dbget.h"
#include "db_gen/pv.h"
#include "http/xmlkey.h"
#include "kernel/kvars.h"
#include "db/ioname.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {
// Stored in place of an alarm slot number when no alarm is assigned.
constexpr int32_t NO_CONFIG = 0xFFFF;
constexpr int32_t NOT_INHIBITED_A = 0, NOT_INHIBITED_B = 4;
constexpr int32_t LEGACY_EXPANSION = 1;
constexpr int32_t CONDITION_CASE_NODE = 13;
constexpr int32_t CAL_NAME_CHARS = 5;
constexpr int32_t KIND_SENSOR = 2, KIND_CASE_NODE = 4, KIND_LIGHTING = 7, KIND_CM = 9, KIND_JT = 10,
                  KIND_DM = 11, KIND_CT = 12, KIND_DC = 13, KIND_CR = 15, KIND_GN = 16, KIND_CAL = 22;

// The range tests come before the read because the slot number comes straight from the database;
// an unassigned or out-of-range slot counts as not enabled.
bool Enabled(int32_t index) { return index != NO_CONFIG && index >= 0 && index < 500 && pv::acfg_enable(index) != 0; }
int32_t Case_parm(int32_t pnum, int32_t g, int32_t c, int32_t k) { return Db_getval(pnum, g, c, k); }
int32_t Circuit_parm(int32_t pnum, int32_t g, int32_t c) { return Db_getval(pnum, g, c); }

// Group, circuit and case are 1-based, with limits of 5, 40 and 15.
bool In_range(int32_t g, int32_t c, int32_t k)
{
    return g >= 1 && g <= 5 && c >= 1 && c <= 40 && k >= 1 && k <= 15;
}

// The alarm language for the life of the guard.
class ALM_LANG {
public:
    // The mask keeps the language within 0 to 7. The previous value comes back in the destructor,
    // so each early return of the caller restores it; copying is disabled because a second
    // destructor would restore it again.
    explicit ALM_LANG(int32_t lang) : saved_(alm_lang) { alm_lang = static_cast<uint8_t>(lang & 7); }
    ~ALM_LANG() { alm_lang = saved_; }
    ALM_LANG(const ALM_LANG&) = delete;
    ALM_LANG& operator=(const ALM_LANG&) = delete;

private:
    uint8_t saved_;
};
}  // namespace

bool Monitor_alarm_configured(int32_t g, int32_t c, int32_t k, int32_t subcooler, int32_t type)
{
    if (!In_range(g, c, k))
        return false;
    // On the monitoring screen's any-alarm row (never during a web request, whose answer must not
    // depend on what the keypad shows) any of the case's alarms counts.
    if (!in_xml_request && global_v_fld && global_v_fld->ordinal == MONITOR_ANY_ALARM_ROW) {
        // The requested type is ignored on this row. The four temperature alarms are stored per
        // case, the two read after them per circuit.
        for (int32_t p : {almr_hi_case_temp, almr_lo_case_temp, almr_hi_case_dual, almr_lo_case_dual})
            if (Enabled(Case_parm(p, g, c, k)))
                return true;
        for (int32_t p : {almr_mon_defr, almr_mon_oi})
            if (Enabled(Circuit_parm(p, g, c)))
                return true;
        return false;
    }
    switch (type) {
    case MONITOR_LO_TEMP:
        // A subcooler has one alarm for the whole group, so circuit and case are not used in its
        // lookup.
        return Enabled(subcooler == 1 ? Db_getval(almr_lo_subcool_temp, g) : Case_parm(almr_lo_case_temp, g, c, k));
    case MONITOR_HI_TEMP:
        return Enabled(subcooler == 1 ? Db_getval(almr_hi_subcool_temp, g) : Case_parm(almr_hi_case_temp, g, c, k));
    case MONITOR_LO_DUAL: return Enabled(Case_parm(almr_lo_case_dual, g, c, k));
    case MONITOR_HI_DUAL: return Enabled(Case_parm(almr_hi_case_dual, g, c, k));
    case MONITOR_DOOR_OPEN: return Enabled(Case_parm(almr_box_door_open, g, c, k));
    case MONITOR_DOOR_POSITION: return Enabled(Case_parm(almr_box_door_position, g, c, k));
    case MONITOR_DEFROST: return Enabled(Circuit_parm(almr_mon_defr, g, c));
    case MONITOR_ON_OFF_INPUT: return Enabled(Circuit_parm(almr_mon_oi, g, c));
    case MONITOR_ANY_TEMP:
        // Unlike the other types, this one asks only whether a slot is assigned, so an alarm that
        // is assigned but disabled counts too.
        for (int32_t p : {almr_hi_case_temp, almr_lo_case_temp, almr_hi_case_dual, almr_lo_case_dual})
            if (Case_parm(p, g, c, k) != NO_CONFIG)
                return true;
        return false;
    default: return false;
    }
}

bool Monitor_alarms_inhibited(int32_t g, int32_t c)
{
    const int32_t v = Circuit_parm(rfct_mon_pt_alrm_inhibit, g, c);
    // Two of the state codes, 0 and 4, let alarms through; any other value inhibits them.
    return v != NOT_INHIBITED_A && v != NOT_INHIBITED_B;
}

bool Monitor_alarm_shown(int32_t g, int32_t c, int32_t k, int32_t subcooler, int32_t type)
{
    // Stricter than Monitor_alarms_inhibited: any nonzero inhibit state hides the alarm, including
    // 4. Cleaning or a nonzero algorithm status hides it as well.
    if (Circuit_parm(rfct_clean_oi_active, g, c) != 0 || Circuit_parm(rfct_mon_pt_alrm_inhibit, g, c) != 0 ||
        Circuit_parm(rfct_algo_status, g, c) != 0)
        return false;
    return Monitor_alarm_configured(g, c, k, subcooler, type) &&
           !Alarm_log_find_active(ALARM_HI_CASE_TEMP, g, c, k);
}

// Kind and number are optional outputs and are written only where the entry refers to a point, so
// the caller must preset them. The text is empty for an invalid entry, an unknown definition or an
// alarm without a configured point.
void Xml_alarm_addr_text(char* out, size_t size, int32_t* kind, uint8_t* number, int32_t e, int32_t lang)
{
    if (!out || size == 0)
        return;
    out[0] = '\0';
    if (e < 0 || e >= ALARM_LOG_SIZE)
        return;
    ALM_LANG guard(lang);
    const int32_t d = pv::alog_lookup(e);
    const ALARM_DEF* def = Alarm_def(d);
    if (!def)
        return;
    const int32_t u = pv::alog_arg1(e), w = pv::alog_arg2(e);
    // A configured point alarm names its point kind and board point; a posted alarm has none.
    int32_t K = -1, B = 0;
    // Kind -1 marks that no point is known. The slot is range-checked because it was read from the
    // log entry.
    if (def->status_parm == 0) {
        const int32_t slot = pv::alog_config_index(e);
        if (slot >= 0 && slot < 500) {
            K = pv::acfg_node_type(slot);
            B = pv::acfg_bpindex(slot);
        }
    }
    auto point = [&](int32_t k, int32_t n) {
        if (kind)
            *kind = k;
        if (number)
            *number = static_cast<uint8_t>(n);
        Point_address_text(out, size, k, n);
    };
    auto configured = [&]() {
        if (K >= 0)
            point(K, B);
    };
    if (d == ALARM_ALMS_SUSPEND) {
        std::snprintf(out, size, " %d", this_81_addr);
        return;
    }
    // Tested before the class, so this condition yields a case node address whatever class the
    // alarm has.
    if (def->condition == CONDITION_CASE_NODE) {
        point(KIND_CASE_NODE, u);
        return;
    }
    switch (def->alarm_class) {
    case ALARM_CLASS_SYSTEM:
        switch (d) {
        case ALARM_HOST_COMM_ERROR: std::snprintf(out, size, " %d", u - 1); return;
        case ALARM_SEND_FAILED: case ALARM_NO_DIAL_TONE: std::snprintf(out, size, " %d", u); return;
        case ALARM_IO_COMM_ERROR:
            // Legacy expansion numbers 16 points to a board for the first four units: w = 17 gives
            // board (17 + 15) >> 4 = 2 and point 1, printed as "201".
            if (pv::ecio_legacy_iotype() == LEGACY_EXPANSION && u - 1 < 4)
                std::snprintf(out, size, "%d%02d", ((w + 15) >> 4) & 15, w & 15);
            else
                std::snprintf(out, size, "%3d", w);
            return;
        case ALARM_ANLG_SENSOR_FAIL: point(KIND_SENSOR, u); return;
        case ALARM_RCO_COMM_ERROR: std::snprintf(out, size, "%2d-%1d..", u, w); return;
        case ALARM_RCV_COMM_ERROR: point(Db_getval(dbsy_nclass_ntype, u - 1, w), w); return;
        case ALARM_CAL_COMM_ERROR: {
            char name[64] = {};
            // The text is the point's name cut to five characters instead of a point address, so
            // kind and number are set by hand.
            Get_io_point_name(name, sizeof name, u, 0);
            if (kind)
                *kind = KIND_CAL;
            if (number)
                *number = static_cast<uint8_t>(u);
            std::snprintf(out, size, "%.*s", CAL_NAME_CHARS, name);
            return;
        }
        default: std::snprintf(out, size, "Unit"); return;
        }
    case ALARM_CLASS_COMP_MODULE: point(KIND_CM, u); return;
    // The kind comes from the configured point but the number from the roof-top unit's address, so
    // nothing is written when no point is configured.
    case ALARM_CLASS_ROOFTOP: if (K >= 0) point(K, Db_getval(rtc_addr, u)); return;
    case ALARM_CLASS_ROOFTOP_NODE: point(KIND_CT, Db_getval(hvac_ct_addr, u)); return;
    case ALARM_CLASS_CARRIER: point(KIND_CR, Db_getval(hvcr_addr, u)); return;
    case ALARM_CLASS_NODE_PLAIN: point(KIND_JT, u); return;
    case ALARM_CLASS_DISPLAY_CASE: point(KIND_DM, u); return;
    case ALARM_CLASS_CASE_NODE_2050: point(KIND_DC, u); return;
    case ALARM_CLASS_GENERIC_NODE: point(KIND_GN, u); return;
    case ALARM_CLASS_LIGHTING:
        if (kind)
            *kind = KIND_LIGHTING;
        if (number)
            *number = static_cast<uint8_t>(u);
        std::snprintf(out, size, "Lighting");
        return;
    default:
        // Class 23 with the leak definition and every other class: the configured point.
        configured();
        return;
    }
}

bool Xml_alarm_clearable(int32_t) { return false; }
