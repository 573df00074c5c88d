// The object texts of HVAC units, lighting zones and panels, energy meters, rail heat, the
// miscellaneous points and leak detectors, and the fixed-column lines the point lists and the
// system report print.
#include "db_gen/param_values.h"
#include "db_gen/plant_sizes.h"
#include "web/common/object_texts.h"

#include "alarm/alarmtext.h"
#include "control/hvac/hvac_status.h"
#include "control/lite/lite_task.h"
#include "web/common/zone_status.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbtypes.h"
#include "db/dbunits.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "host/host_reset.h"
#include "Mmi/mmiid.h"
#include "Mmi/phrases.h"
#include "kernel/text.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/devslot.h"
#include "format/hvac_formats.h"
#include "web/common/object_text_helpers.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {
constexpr int32_t UNITS_AH = DIM_SIZE_AH, ZONES = DIM_SIZE_LZ, METERS = DIM_SIZE_EM, MISC_POINTS = 64, OVERRIDES = 16;
// Upper bound of the point numbers that Point_ok lets through. Point 0, which the lookups here
// return for "no point", falls below its lower bound of 1.
constexpr int32_t POINTS = DIM_SIZE_BPIDX;
// Room for 39 bytes and the terminator in the local name and value buffers below; a text copied
// through one of them is bounded by this before it reaches the caller's own size.
constexpr int32_t NAME_SIZE = 40;
// HVAC control methods with texts: the units the controller runs on its own I/O points (an air
// handler, a roof-top unit and an RI4 unit, all run by the controller's HVAC control), and a
// generic HVAC node (HVAC_CNTL_MTHD_GENERIC).  The node-run methods between them have no texts here
// ("err").
bool Own_io_method(HVAC_CNTL_MTHD method)
{
    return method == HVAC_CNTL_MTHD_AHU || method == HVAC_CNTL_MTHD_RTU || method == HVAC_CNTL_MTHD_RI4;
}
// HVAC states: satisfied and the cooling capacity states (4-7), the heating ones (8-10).
constexpr int32_t HVAC_SATISFIED = 4, HVAC_COOL_FIRST = 5, HVAC_COOL_LAST = 7, HVAC_HEAT_FIRST = 8, HVAC_HEAT_LAST = 10;
// The cooling stage state that makes Hvac_unit_status_text show the freeze phrase in place of the
// unit's own status.
constexpr int32_t COOL_STAGE_FREEZE = 4;
// Cap on the configured stage count before it is used to index hvac_cool_status, so a larger
// stored count cannot run past the sixth stage.
constexpr int32_t MAX_COOL_STAGES = 6;
// The mode an HVAC unit's target last followed.
constexpr uint8_t MODE_NONE = 0, MODE_COOLING = 1, MODE_HEATING = 2;
// Device parameters (1-based) of generic HVAC units: the set point of the one family, the mode
// and set-point selector of the others, and their set points by mode and selector.
constexpr int32_t GN_HVAC_FAMILY_SETPOINT = 96, GN_HVAC_MODE = 79, GN_HVAC_SELECTOR = 88, GN_HVAC_SELECTOR_OTHER = 87;
constexpr int32_t GN_MODE_HEATING = 1, GN_MODE_COOLING = 3;
// Both tables are indexed by the place worked out from the selector, not by the selector itself:
// selector 0 takes entry 0, 1 takes entry 1 and 3 takes entry 2. In cooling, selector 3 therefore
// means parameter 13.
constexpr int32_t GN_COOL_SETPOINTS[] = {12, 14, 13}, GN_HEAT_SETPOINTS[] = {15, 17, 16};
// Lighting.
constexpr int32_t ZONE_TIMED_ON = 9, ZONE_MANAGER_OVERRIDE = 7;
// The override status that makes Relay_state_phrase look further for a manual or remote override;
// other values show plain on or off.
constexpr int32_t OVERRIDE_MANUAL = 2;
constexpr int32_t BREAKER_MANUAL_ON = 1, BREAKER_MANUAL_OFF = 2;
// Width of a breaker's name part: 13 for the phrase, a blank, a one-digit panel, a dash, two
// breaker digits and a closing blank make 19, so the value starts in column 20.
constexpr int32_t BREAKER_NAME_WIDTH = 19;
constexpr int32_t IOTYPE_EXPANSION = 1, IOTYPE_CMT = 2;
constexpr int32_t SECONDS_PER_HOUR = 3600, SECONDS_PER_MINUTE = 60;
// Meters.
constexpr int32_t GN_METER_VALUE_PARM = 4;
// The generic meter's parameter is an integer in tenths: a raw 1234 is shown as 123.4.
constexpr float GN_METER_SCALE = 10.0f;
// Line texts: the value starts in column 18.
constexpr int32_t LINE_VALUE_COLUMN = 17, RAIL_LINE_VALUE_COLUMN = 16;
// Rail heat: the dewpoint method that reads its own sensor.
constexpr int32_t RAIL_METHOD_SENSOR = 2;
// Sensor raw values: board generations, value types shown in hundredths, and those shown as
// resistances.
constexpr int32_t IO_BOARD_A = 0, IO_BOARD_B = 2;
constexpr int32_t HUNDREDTHS_TYPE_FIRST = 34, HUNDREDTHS_TYPE_LAST = 42;
// A count of this value makes a sensor's raw value show in hundredths whatever its value type is.
constexpr int32_t COUNT_UNSCALED = 0xffff;
constexpr int32_t NA_TYPE_FIRST = 50, NA_TYPE_LAST = 52;
constexpr int32_t RESISTANCE_TYPES[] = {1, 9, 30, 31, 32, 36, 46, 47, 48, 50, 51};
constexpr float LEAK_SCALE = 10.0f;

// One mode per unit, indexed by unit number minus 1. Hvac_unit_target_text writes it and reads it
// back on later calls, so the target text depends on what earlier calls saw; Hvac_reset clears it.
uint8_t hvac_mode_seen[UNITS_AH];

// Both ends are included, so a range whose upper bound is 0 accepts no number from 1 up.
bool In(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }
bool Point_ok(int32_t p) { return In(p, 1, POINTS); }

// Reads the point that parameter pnum holds at the given indexes and asks for its alarm. A failed
// read counts as no alarm, unlike an object number out of range, which the callers report as in
// alarm.
template <class... A>
bool Alarm_of(int32_t pnum, A... idx)
{
    BDPT_REC rec{};
    if (Db_getbp(&rec, pnum, idx...) != DB_AOK)
        return false;
    return Obj_point_alarm(rec);
}

// "name value" in fixed columns: "%s%*s%s" with the pad `column` minus the name's length.
char* Column_line(char* line, size_t size, const char* lead, const char* name, const char* value, int32_t column)
{
    // The pad fills up to the column: with column 17 a name of 4 bytes gets 13 blanks and the
    // value starts in column 18. The lead is not counted, so the rail relay lines pass a one-blank
    // lead with column 16 and line up with the others.
    const int32_t pad = column - static_cast<int32_t>(std::strlen(name));
    return Format_text(line, size, "%s%s%*s%s", lead, name, static_cast<int>(pad), "", value);
}

// Hands the name and value to the caller separately from the line; a null pointer means that part
// is not wanted.
void Parts(const LINE_PARTS& parts, const char* name, const char* value)
{
    if (parts.name)
        Obj_copy(parts.name, parts.part_size, name);
    if (parts.value)
        Obj_copy(parts.value, parts.part_size, value);
}

// The value with the OffLn prefix when offline.
char* Online_prefix(char* out, size_t size, const char* value, int32_t online)
{
    // The value stays in the text when offline, behind the prefix. The callers build the bare
    // value in a local buffer, because out is written while value is still being read.
    if (online)
        return Obj_copy(out, size, value);
    return Format_text(out, size, "%s %s", Phrase_text(FPH_OffLn), value);
}

// Forgets the last mode of each unit. Until a unit is next seen cooling or heating, its target
// falls back to the cooling set point.
void Hvac_reset()
{
    for (uint8_t& m : hvac_mode_seen)
        m = MODE_NONE;
}
// Has Hvac_reset run with the resets of the web rank; Object_texts_reset gives the same effect to
// a direct caller.
const RESET_REGISTRATION reset_entry{RESET_RANK_WEB, "web/common/object_texts_services", Hvac_reset};
}  // namespace

void Object_texts_reset() { Hvac_reset(); }

// ---- HVAC units --------------------------------------------------------------------------------

char* Hvac_unit_name_text(char* out, size_t size, int32_t ah)
{
    if (!In(ah, 1, UNITS_AH))
        return Obj_copy(out, size, "ah err");
    char name[NAME_SIZE] = "";
    Db_gets(name, hvac_unit_name, ah);
    return Obj_copy(out, size, name);
}

// The method chooses the source: a generic unit is formatted by the HVAC format code, a unit on
// the controller's own I/O takes its status from the status list, and other methods give "err".
char* Hvac_unit_status_text(char* out, size_t size, int32_t ah)
{
    if (!In(ah, 1, UNITS_AH))
        return Obj_copy(out, size, "ah err");
    const HVAC_CNTL_MTHD method = Db_getval_of<hvac_cntl_mthd>(ah);
    if (method == HVAC_CNTL_MTHD_GENERIC) {
        Obj_copy(out, size, "");
        return Format_hvac_name_and_status(out, size, ah);
    }
    if (!Own_io_method(method))
        return Obj_copy(out, size, "err");
    // Checked before the status is used, so that a stored status the control has not worked out
    // yet is not shown as a real one.
    if (!Hvac_status_known(ah))
        return Obj_copy(out, size, HVAC_STATUS_NOT_WORKED_OUT);
    const int32_t status = Db_getval(hvac_status, ah);
    // The freeze check covers the satisfied and cooling states 4-7. In a heating state 8-10 the
    // status list text is shown even if a stage reads as frozen.
    if (In(status, HVAC_SATISFIED, HVAC_COOL_LAST)) {
        int32_t stages = Db_getval(hvcl_num_of_cool_stages, ah);
        if (stages > MAX_COOL_STAGES)
            stages = MAX_COOL_STAGES;
        // The first frozen stage decides the text. A unit without cooling stages skips the loop
        // and gets the list text.
        for (int32_t i = 1; i <= stages; ++i)
            if (Db_getval(hvac_cool_status, ah, i) == COOL_STAGE_FREEZE)
                return Obj_copy(out, size, Phrase_text(FPH_Freeze_Stat));
    }
    return Obj_copy(out, size, List_entry_text(LIS_HVAC_STATUS, status));
}

// Tests the points in turn and stops at the first alarm. A point that cannot be read, or whose
// record has an invalid kind, counts as no alarm, so a unit with none of these points set up is
// not in alarm.
int32_t Hvac_unit_in_alarm(int32_t u)
{
    if (!In(u, 1, UNITS_AH))
        return 1;
    const HVAC_CNTL_MTHD method = Db_getval_of<hvac_cntl_mthd>(u);
    BDPT_REC rec{};
    if (Own_io_method(method)) {
        if (Db_getbp(&rec, hvac_zone_temp, u, 1) == DB_AOK && rec.kind != BDPT_KIND_INVALID && Point_in_alarm(&rec))
            return 1;
        // Each lookup starts from an empty record, so nothing left from the previous point can be
        // tested as if it belonged to the next.
        rec = BDPT_REC{};
        if (Db_getbp(&rec, hvfn_outp, u) == DB_AOK && rec.kind != BDPT_KIND_INVALID && Point_in_alarm(&rec))
            return 1;
        rec = BDPT_REC{};
        return Db_getbp(&rec, hvac_supply_air_snsr, u, 1) == DB_AOK && rec.kind != BDPT_KIND_INVALID &&
                       Point_in_alarm(&rec)
                   ? 1
                   : 0;
    }
    if (method == HVAC_CNTL_MTHD_GENERIC)
        return Db_getbp(&rec, hvgn_addr, u) == DB_AOK && rec.kind != BDPT_KIND_INVALID && Point_in_alarm(&rec) ? 1 : 0;
    return 1;
}

char* Hvac_unit_alarm_text(char* out, size_t size, int32_t ah) { return Obj_yes_ok(out, size, Hvac_unit_in_alarm(ah)); }

// Decides between cooling and heating, then shows the set point of that mode. Calling it has a
// side effect: it updates the mode remembered for the unit, which a later call uses when the unit
// is neither cooling nor heating.
char* Hvac_unit_target_text(char* out, size_t size, int32_t ah)
{
    if (!In(ah, 1, UNITS_AH))
        return Obj_copy(out, size, "ah err");
    // A reference into the shared table, so the assignments below are kept for the next call. The
    // range check above must come first, since unit 0 would index before the table.
    uint8_t& seen = hvac_mode_seen[ah - 1];
    const HVAC_CNTL_MTHD method = Db_getval_of<hvac_cntl_mthd>(ah);
    if (Own_io_method(method)) {
        const int32_t status = Db_getval(hvac_status, ah);
        bool heating = false;
        // A unit without cooling stages is shown with its heating target whatever its state, and
        // its remembered mode is left alone.
        if (Db_getval(hvcl_num_of_cool_stages, ah) == 0) {
            heating = true;
        } else if (In(status, HVAC_COOL_FIRST, HVAC_COOL_LAST)) {
            seen = MODE_COOLING;
        } else if (In(status, HVAC_HEAT_FIRST, HVAC_HEAT_LAST)) {
            seen = MODE_HEATING;
            heating = true;
        } else {
            // Neither cooling nor heating now, so the last mode holds. A unit seen in state 9 and
            // then in state 4 keeps its heating target; one in state 4 straight after a reset
            // shows the cooling target.
            heating = seen == MODE_HEATING;
        }
        // The stored target is converted before formatting, so the one decimal is rounded in the
        // units shown.
        const float target = heating ? Db_getfval(hvht_aux_target, ah, 1) : Db_getfval(hvcl_target, ah, 1);
        return Format_text(out, size, "%0.1f", static_cast<double>(Obj_temperature(target)));
    }
    if (method != HVAC_CNTL_MTHD_GENERIC)
        return Obj_copy(out, size, "err");
    const int32_t node = Db_getval(hvgn_addr, ah);
    int32_t slot = -1;
    const int32_t state = Obj_gn_node(node, DEV_CATEGORY1_HVAC, &slot);
    // A generic unit has no native values to fall back on, so the "native" answer is turned into
    // "not cfg"; other errors keep their own text.
    if (state != GN_OK)
        return Obj_gn_error_text(out, size, state == GN_NATIVE ? GN_NOT_CFG : state);
    // The starting choice serves the one device family with a single set-point parameter; for
    // other devices it is replaced below.
    int32_t parm = GN_HVAC_FAMILY_SETPOINT;
    // The slot is counted from 0 here and in the value calls, but this check is given it counted
    // from 1.
    if (!Dev_is_distech_dt0012xx(slot + 1)) {
        GN_PARM_VALUE mode{}, selector{};
        // The texts of these two reads are thrown away; the raw values are what the choice below
        // needs. Neither read is queued, unlike the read of the set point itself.
        char scratch[NAME_SIZE];
        Gn_parm_value_text(scratch, sizeof scratch, node, slot, GN_HVAC_MODE - 1, GN_VALUE_CURRENT, &mode, false);
        Gn_parm_value_text(scratch, sizeof scratch, node, slot, GN_HVAC_SELECTOR - 1, GN_VALUE_CURRENT, &selector, false);
        // A device mode other than heating or cooling keeps the remembered one, and a unit not
        // seen in either counts as cooling.
        bool heating = seen == MODE_HEATING;
        if (mode.raw == GN_MODE_COOLING) {
            heating = false;
            seen = MODE_COOLING;
        } else if (mode.raw == GN_MODE_HEATING) {
            heating = true;
            seen = MODE_HEATING;
        }
        // Selectors 0, 1 and 3 choose the first, second and third set point.
        const int32_t place = selector.raw == 0 ? 0 : selector.raw == 1 ? 1 : selector.raw == 3 ? 2 : -1;
        // Selector 3 in heating gives place 2 and parameter 16, read as index 15 below. Selector 2
        // has no place, so parameter 87 is used in either mode.
        parm = place < 0 ? GN_HVAC_SELECTOR_OTHER : heating ? GN_HEAT_SETPOINTS[place] : GN_COOL_SETPOINTS[place];
    }
    // A device with fewer parameters gives "Err" (the value text checks the device's count).
    Gn_parm_value_text(out, size, node, slot, parm - 1, GN_VALUE_CURRENT, nullptr, true);
    return out;
}

// The measured temperature to set beside the target text. For the controller's own units the
// choice between the cooling and the heating temperature rests on the cooling stage count alone,
// not on the state or the remembered mode.
char* Hvac_unit_value_text(char* out, size_t size, int32_t ah)
{
    if (!In(ah, 1, UNITS_AH))
        return Obj_copy(out, size, "ah err");
    const HVAC_CNTL_MTHD method = Db_getval_of<hvac_cntl_mthd>(ah);
    if (Own_io_method(method)) {
        const float value = Db_getval(hvcl_num_of_cool_stages, ah) != 0 ? Db_getfval(hvac_calc_cool_temp, ah)
                                                                         : Db_getfval(hvac_calc_heat_temp, ah);
        return Format_text(out, size, "%0.1f", static_cast<double>(Obj_temperature(value)));
    }
    if (method != HVAC_CNTL_MTHD_GENERIC)
        return Obj_copy(out, size, "err");
    const int32_t node = Db_getval(hvgn_addr, ah);
    int32_t slot = -1;
    const int32_t state = Obj_gn_node(node, DEV_CATEGORY1_HVAC, &slot);
    if (state != GN_OK)
        return Obj_gn_error_text(out, size, state == GN_NATIVE ? GN_NOT_CFG : state);
    // The parameter to show comes from the description of the device in this slot, so it can
    // differ between device types. The slot is usable as an index because the node check above
    // succeeded.
    return Obj_gn_value(out, size, node, slot, device_slot[slot].hvac_inside_temp, false);
}

// ---- Lighting ----------------------------------------------------------------------------------

namespace {
// The state of an assigned zone relay's point.
uint32_t Relay_state_phrase(int32_t point, bool online)
{
    // Comes first so that the last known state of an unreachable relay is not shown as current.
    if (!online)
        return FPH_Offline;
    const bool on = Db_getval(digi_current_value, DB_IDX_POINT, point) != 0;
    // Without a manual override the state is plain on or off, and the lookups of the override
    // switch below are not needed.
    if (Db_getval(digi_override_status, DB_IDX_POINT, point) != OVERRIDE_MANUAL)
        return on ? FPH_On : FPH_Off;
    // In override: the board's own override switch, by the I/O platform of the point.
    BDPT_REC rec{};
    Bdpt_lookup(&rec, BDPT_KIND_RO, point);
    // Kinds below BDPT_KIND_59X count as points on the controller's own I/O. Together with the I/O
    // platform this decides which of the three override values applies; other points use the rco
    // one.
    const bool on_board = rec.kind != BDPT_KIND_INVALID && rec.kind < BDPT_KIND_59X;
    const int32_t iotype = Db_getval(ecio_legacy_iotype);
    int32_t remote = 0;
    bool plain_remote = false;
    if (iotype == IOTYPE_EXPANSION && on_board) {
        remote = Db_getval(digi_eci_ro_override_status, DB_IDX_POINT, point);
        // On this platform a remote override shows without its state, so the phrase is "Remote"
        // rather than the "Remote On" or "Remote Off" of the other two.
        plain_remote = true;
    } else if (iotype == IOTYPE_CMT && on_board) {
        remote = Db_getval(digi_cmt_ro_override_status, DB_IDX_POINT, point);
    } else {
        remote = Db_getval(digi_rco_ro_override_status, DB_IDX_POINT, point);
    }
    // A remote override wins over the manual phrases: a relay that is on with a remote value of 1
    // shows "Remote On", and with 0 it shows "Manual On".
    if (remote != 0)
        return plain_remote ? FPH_Remote : on ? FPH_Remote_On : FPH_Remote_Off;
    return on ? FPH_Manual_On : FPH_Manual_Off;
}

// Splits seconds into hours, minutes and seconds. 3725 gives 1, 2 and 5: the minutes are 3725 / 60
// = 62, then 62 % 60 = 2. A negative time, as when the stop has passed, counts as 0.
void Hms(int32_t seconds, int32_t* h, int32_t* m, int32_t* s)
{
    if (seconds < 0)
        seconds = 0;
    *h = seconds / SECONDS_PER_HOUR;
    *m = seconds / SECONDS_PER_MINUTE % SECONDS_PER_MINUTE;
    *s = seconds % SECONDS_PER_MINUTE;
}

// The zone's own line: its name and state, the time left of a timed-on zone or a manager's
// override.
char* Zone_line(char* line, size_t size, int32_t zone, const LINE_PARTS& parts)
{
    char name[NAME_SIZE], value[NAME_SIZE];
    Lite_zone_name(name, sizeof name, zone);
    const int32_t status = Db_getval(lite_zone_status, zone);
    int32_t h = 0, m = 0, s = 0;
    // Tested before any status value, so that a zone whose status is not worked out yet cannot be
    // shown with a stale one.
    if (!Lite_zone_status_known(zone)) {
        Obj_copy(value, sizeof value, ZONE_STATUS_NOT_WORKED_OUT);
        Format_text(line, size, "%-12.12s %s", name, value);
    } else if (status == ZONE_TIMED_ON) {
        // The stop time is kept on the same running seconds count as the current time, so the
        // difference is the time left.
        Hms(Db_getval(lite_timed_on_stop, zone) - Db_getval(syst_current_tot_sec), &h, &m, &s);
        Format_text(value, sizeof value, "%-8.8s %02d:%02d:%02d", Phrase_text(FPH_Timed_On), h, m, s);
        // The name field is one narrower here and for the manager's override than in the plain
        // state line, which leaves room for the time behind the phrase.
        Format_text(line, size, "%-11.11s %s", name, value);
    } else if (status == ZONE_MANAGER_OVERRIDE) {
        // The text for an override state when no override below selects the zone; otherwise it is
        // replaced by the shorter phrase with the time left.
        Obj_copy(value, sizeof value, Phrase_text(FPH_Manager_s_Override));
        // The first of the overrides that selects the zone gives the time; later ones selecting
        // the same zone are not looked at.
        for (int32_t o = 1; o <= OVERRIDES; ++o)
            if (Db_getval(movr_zones_selected, o, zone) != 0) {
                // A time left below 0 shows 00:00:00, as a timed-on zone does.
                Hms(Db_getval(movr_timer_remaining, o), &h, &m, &s);
                Format_text(value, sizeof value, "%.12s %02d:%02d:%02d", Phrase_text(FPH_Mgr_Override), h, m, s);
                break;
            }
        Format_text(line, size, "%-11.11s %s", name, value);
    } else {
        Obj_copy(value, sizeof value, List_entry_text(LIS_LIGHTING_ZONE_STATUS, status));
        Format_text(line, size, "%-12.12s %s", name, value);
    }
    Parts(parts, name, value);
    return line;
}

char* Breaker_line(char* line, size_t size, int32_t kind, int32_t panel, int32_t breaker, bool online,
                   const LINE_PARTS& parts)
{
    char head[NAME_SIZE], name[NAME_SIZE], value[NAME_SIZE];
    // The phrase is cut or right-aligned to 13 bytes, so panel 2, breaker 5 ends in "2-05 " and
    // one-digit panels line up.
    Format_text(head, sizeof head, "%13.13s %d-%02d ", Phrase_text(FPH_Breaker), static_cast<int>(panel),
                static_cast<int>(breaker));
    Format_text(name, sizeof name, "%-*s", BREAKER_NAME_WIDTH, head);
    // Both panel kinds share this code; the flag picks the matching dimensions, override and state
    // parameters, which must stay of the same kind for the range check to protect the reads.
    const bool lighting = kind == LITE_LINE_PANEL_BREAKER;
    const int32_t panels = dim_kind[lighting ? DK_LP : DK_CH].count;
    const int32_t breakers = dim_kind[lighting ? DK_LPCIR : DK_CHCIR].count;
    uint32_t phrase = FPH_Off;
    if (!online) {
        phrase = FPH_Offline;
    } else if (In(panel, 1, panels) && In(breaker, 1, breakers)) {
        // The override is looked at before the actual state, so a breaker switched by hand shows
        // as manual whatever its state is.
        const int32_t ovr = Db_getval(lighting ? lite_dererezid_ovr : lite_cutler_ovr, panel, breaker);
        if (ovr == BREAKER_MANUAL_ON)
            phrase = FPH_Manual_On;
        else if (ovr == BREAKER_MANUAL_OFF)
            phrase = FPH_Manual_Off;
        else
            phrase = Db_getval(lighting ? lite_dererezid_state_actual : lite_cutler_state_actual, panel, breaker) != 0
                         ? FPH_On
                         : FPH_Off;
    }
    Obj_copy(value, sizeof value, Phrase_text(phrase));
    Format_text(line, size, "%s%s", name, value);
    Parts(parts, name, value);
    return line;
}
}  // namespace

// The kind decides which numbers count: breakers use n and point as panel and breaker and ignore
// the zone, the others need a zone in range. For a zone out of range or an unknown kind the line
// is empty and the name and value buffers are not written, so a caller must not read them.
char* Lighting_line_text(char* line, size_t size, int32_t kind, int32_t zone, int32_t n, int32_t point, bool online,
                         const LINE_PARTS& parts)
{
    Obj_copy(line, size, "");
    if (kind == LITE_LINE_PANEL_BREAKER || kind == LITE_LINE_CONTACTOR_BREAKER)
        return Breaker_line(line, size, kind, n, point, online, parts);
    if (!In(zone, 1, ZONES))
        return line;
    char name[NAME_SIZE], value[NAME_SIZE];
    switch (kind) {
    case LITE_LINE_RELAY: {
        Format_text(name, sizeof name, "%s%d", Phrase_text(FPH_Relay), static_cast<int>(n));
        // Two separate tests: the relay place must be assigned in the zone, and the point the
        // caller passed must be in range before its state is read. Failing either shows "Not
        // configured", even when offline.
        const bool assigned = In(n, 1, dim_kind[DK_ZR].count) && Db_get_assigned_bdpt(lite_zone_relays, zone, n) != 0;
        Obj_copy(value, sizeof value, Phrase_text(assigned && Point_ok(point) ? Relay_state_phrase(point, online)
                                                                               : FPH_Not_configured));
        break;
    }
    case LITE_LINE_DIMMER: {
        Obj_copy(name, sizeof name, Phrase_text(FPH_Dimmer));
        // A zero result of the read means no dimmer is set up, which is shown ahead of offline.
        // The level is cut to whole percent, so 45.9 shows as 45%.
        float level = 0.0f;
        if (Db_cgetf(&level, lite_dimmer, zone) == 0)
            Obj_copy(value, sizeof value, Phrase_text(FPH_Not_configured));
        else if (!online)
            Obj_copy(value, sizeof value, Phrase_text(FPH_Offline));
        else
            Format_text(value, sizeof value, "%d%%", static_cast<int>(level));
        break;
    }
    // The zone line builds and copies its own texts, so it returns past the shared layout below.
    case LITE_LINE_ZONE: return Zone_line(line, size, zone, parts);
    default: return line;
    }
    // The leading blank sets relays and dimmers in under the line of their zone.
    Format_text(line, size, " %-11.11s %s", name, value);
    Parts(parts, name, value);
    return line;
}

int32_t Zone_in_alarm(int32_t zone) { return In(zone, 1, ZONES) ? Alarm_find_zone_alarm(zone) != 0 : 1; }

char* Zone_alarm_text(char* out, size_t size, int32_t zone) { return Obj_yes_ok(out, size, Zone_in_alarm(zone)); }

// ---- Energy meters -----------------------------------------------------------------------------

int32_t Meter_line_text(char* line, size_t size, int32_t meter, const LINE_PARTS& parts)
{
    Obj_copy(line, size, "");
    // Emptied before the range check, so a meter number outside leaves an empty line and empty
    // parts rather than old text.
    Parts(parts, "", "");
    if (!In(meter, 1, METERS))
        return 0;
    char name[NAME_SIZE] = "";
    float value = 0.0f;
    int32_t online = 0;
    // Completes the unit: 'h' gives "kWh" for an accumulated energy, and a generic meter puts a
    // blank there and so shows "kW".
    char letter = 'h';
    const EMON_IS_AN_EMON type = Db_getval_of<emon_is_an_emon>(meter);
    if (type == EMON_IS_AN_EMON_GENERIC) {
        const int32_t node = Db_getval(emgn_addr, meter);
        letter = ' ';
        // A meter without a valid node keeps the empty name, value 0 and offline set above.
        if (In(node, 1, GN_NODE_COUNT)) {
            Db_gets(name, octl_name, DB_IDX_POINT, node);
            value = static_cast<float>(pv::octl_generic_value(node - 1, GN_METER_VALUE_PARM - 1)) / GN_METER_SCALE;
            online = Ref_node_comm_status(BDPT_KIND_GN, node) != 0;
        }
    } else {
        const int32_t node = Db_getval(emon_addr, meter);
        if (In(node, 1, GN_NODE_COUNT)) {
            Db_gets(name, octl_name, DB_IDX_POINT, node);
            value = Db_getfval(octl_emon_acc_kwh, DB_IDX_POINT, node);
        }
        // A pulse meter is online by the input that counts its pulses, although its name and
        // energy are still taken from the node record.
        if (type == EMON_IS_AN_EMON_PULSE)
            online = Ref_node_comm_status(BDPT_KIND_SI, Db_getval(emon_pulse_input, meter)) != 0;
        else
            online = In(node, 1, GN_NODE_COUNT) && Ref_node_comm_status(BDPT_KIND_EM, node) != 0;
    }
    char number[NAME_SIZE], shown[NAME_SIZE];
    Format_text(number, sizeof number, "%0.1f kW%c", static_cast<double>(value), letter);
    Online_prefix(shown, sizeof shown, number, online);
    // The name is padded to 16 and followed by a blank, which puts the value in column 18 like the
    // other lines.
    Format_text(line, size, "%-16s %s", name, shown);
    Parts(parts, name, shown);
    return online;
}

int32_t Meter_in_alarm(int32_t meter) { return In(meter, 1, METERS) ? Alarm_find_emeter_alarm(meter) != 0 : 1; }

char* Meter_alarm_text(char* out, size_t size, int32_t meter) { return Obj_yes_ok(out, size, Meter_in_alarm(meter)); }

// ---- Rail heat ---------------------------------------------------------------------------------

namespace {
// The configured count is held to the number of relays the database has room for, so the loops
// over the relays stay within rail_heat_relay.
int32_t Rail_relays() { const int32_t n = Db_getval(rail_relay_count);
    return n < dim_kind[DK_RAIL].count ? n : dim_kind[DK_RAIL].count; }
int32_t Rail_point(int32_t n) { return In(n, 1, dim_kind[DK_RAIL].count) ? Db_getval(rail_heat_relay, n) : 0; }
// The parameter behind the humidity reading, for the alarm check. It must follow the same switch
// as Humidity_point, or alarm and online state would speak of different sensors.
int32_t Humidity_parm() { return Db_getval(rail_use_hvac_hum) != 0 ? glob_inside_humidity : rail_humidity; }
int32_t Humidity_point()
{
    return Db_getval(rail_use_hvac_hum) != 0 ? Db_getval(glob_inside_humidity, 1) : Db_getval(rail_humidity);
}
}  // namespace

char* Rail_heat_relay_name(char* out, size_t size, int32_t n)
{
    // A relay number outside or an unset relay gives no valid point, and the name is then empty.
    const int32_t p = Rail_point(n);
    char name[NAME_SIZE] = "";
    if (Point_ok(p))
        Db_gets(name, digi_name, DB_IDX_POINT, p);
    return Obj_copy(out, size, name);
}

char* Rail_heat_relay_state_text(char* out, size_t size, int32_t n) { return Obj_digital_state(out, size, Rail_point(n)); }

int32_t Rail_heat_relay_value_text(char* out, size_t size, int32_t n)
{
    Rail_heat_relay_state_text(out, size, n);
    return Ref_node_comm_status(BDPT_KIND_RO, Rail_point(n)) != 0 ? 1 : 0;
}

int32_t Rail_heat_line_text(char* line, size_t size, int32_t n, const LINE_PARTS& parts)
{
    char name[NAME_SIZE], value[NAME_SIZE];
    Rail_heat_relay_name(name, sizeof name, n);
    const int32_t online = Rail_heat_relay_value_text(value, sizeof value, n);
    Column_line(line, size, " ", name, value, RAIL_LINE_VALUE_COLUMN);
    Parts(parts, name, value);
    return online;
}

char* Rail_dewpoint_text(char* out, size_t size, char* units, size_t units_size)
{
    uint8_t row = 0;
    // One call yields both the unit text to show and the conversion row for the value, so the
    // number and its unit agree.
    const int32_t unit = Db_get_units(&row, rail_current_dewpoint);
    const float value = Units_to_display(Db_getfval(rail_current_dewpoint), row);
    char text[NAME_SIZE];
    Obj_units_entry(text, sizeof text, unit);
    // The unit is part of the text in either case; this gives a caller that wants it a separate
    // copy.
    if (units && units_size)
        Obj_copy(units, units_size, text);
    return Format_text(out, size, "%0.1f%s", static_cast<double>(value), text);
}

// The dewpoint counts as online when its inputs and the configured rail heat relays are all
// online; one failing relay is enough to put the prefix on the value.
int32_t Rail_dewpoint_value_text(char* out, size_t size, char* units, size_t units_size)
{
    char text[NAME_SIZE];
    Rail_dewpoint_text(text, sizeof text, units, units_size);
    bool online = true;
    // With its own sensor the dewpoint needs that one input; otherwise it is worked out from
    // temperature and humidity, and both must answer.
    if (Db_getval(rail_dewpoint_method) == RAIL_METHOD_SENSOR)
        online = Ref_node_comm_status(BDPT_KIND_SI, Db_getval(rail_dewpoint)) != 0;
    else
        online = Ref_node_comm_status(BDPT_KIND_SI, Db_getval(rail_temperature)) != 0 &&
                 Ref_node_comm_status(BDPT_KIND_SI, Humidity_point()) != 0;
    for (int32_t n = 1; n <= Rail_relays() && online; ++n)
        online = Ref_node_comm_status(BDPT_KIND_RO, Rail_point(n)) != 0;
    Online_prefix(out, size, text, online);
    return online ? 1 : 0;
}

// Looks at the same inputs and relays as the online check in Rail_dewpoint_value_text, so a change
// to one set belongs in the other as well. It stops at the first alarm found.
int32_t Rail_heat_in_alarm()
{
    bool alarm = false;
    if (Db_getval(rail_dewpoint_method) == RAIL_METHOD_SENSOR)
        alarm = Alarm_of(rail_dewpoint);
    else
        alarm = Alarm_of(rail_temperature) ||
                (Humidity_parm() == glob_inside_humidity ? Alarm_of(glob_inside_humidity, 1) : Alarm_of(rail_humidity));
    for (int32_t n = 1; n <= Rail_relays() && !alarm; ++n)
        alarm = Alarm_of(rail_heat_relay, n);
    return alarm ? 1 : 0;
}

char* Rail_heat_alarm_text(char* out, size_t size) { return Obj_yes_ok(out, size, Rail_heat_in_alarm()); }

int32_t Rail_dewpoint_line_text(char* line, size_t size, const LINE_PARTS& parts)
{
    char value[NAME_SIZE];
    const int32_t online = Rail_dewpoint_value_text(value, sizeof value);
    const char* name = Phrase_text(FPH_Rail_Heat);
    Column_line(line, size, "", name, value, LINE_VALUE_COLUMN);
    Parts(parts, name, value);
    return online;
}

// ---- Miscellaneous points ----------------------------------------------------------------------

namespace {
// Gives 0 for a number outside 1-64. The name builders turn that into an empty name, so they need
// no range check of their own.
int32_t Misc_point(int32_t pnum, int32_t n) { return In(n, 1, MISC_POINTS) ? Db_getval(pnum, n) : 0; }

char* Digital_name(char* out, size_t size, int32_t point)
{
    char name[NAME_SIZE] = "";
    if (Point_ok(point))
        Db_gets(name, digi_name, DB_IDX_POINT, point);
    return Obj_copy(out, size, name);
}

char* Analog_name(char* out, size_t size, int32_t point)
{
    char name[NAME_SIZE] = "";
    if (Point_ok(point))
        Db_gets(name, anlg_name, DB_IDX_POINT, point);
    return Obj_copy(out, size, name);
}

// Shared last step of the point values: the same point must be given here as was used for the
// text, so that the prefix belongs to the value shown.
int32_t Online_value(char* out, size_t size, const char* text, BDPT_KIND kind, int32_t point)
{
    const int32_t online = Ref_node_comm_status(kind, point) != 0 ? 1 : 0;
    Online_prefix(out, size, text, online);
    return online;
}

// Lays out the line and passes the online state through, so each line function can return it
// directly.
int32_t Point_line(char* line, size_t size, const char* name, const char* value, int32_t online, const LINE_PARTS& parts)
{
    Column_line(line, size, "", name, value, LINE_VALUE_COLUMN);
    Parts(parts, name, value);
    return online;
}
}  // namespace

char* Relay_output_name(char* out, size_t size, int32_t n) { return Digital_name(out, size, Misc_point(mis_ro, n)); }
char* Relay_output_state_text(char* out, size_t size, int32_t n) { return Obj_digital_state(out, size, Misc_point(mis_ro, n)); }
// The state is built in a local buffer first, and the prefix is added while copying to out. The
// inputs and variable outputs below follow the same pattern with their own point kind.
int32_t Relay_output_value_text(char* out, size_t size, int32_t n)
{
    char text[NAME_SIZE];
    Relay_output_state_text(text, sizeof text, n);
    return Online_value(out, size, text, BDPT_KIND_RO, Misc_point(mis_ro, n));
}
int32_t Relay_output_line_text(char* line, size_t size, int32_t n, const LINE_PARTS& parts)
{
    char name[NAME_SIZE], value[NAME_SIZE];
    Relay_output_name(name, sizeof name, n);
    const int32_t online = Relay_output_value_text(value, sizeof value, n);
    return Point_line(line, size, name, value, online, parts);
}

char* Onoff_input_name(char* out, size_t size, int32_t n) { return Digital_name(out, size, Misc_point(mis_oi, n)); }
char* Onoff_input_state_text(char* out, size_t size, int32_t n) { return Obj_digital_state(out, size, Misc_point(mis_oi, n)); }
int32_t Onoff_input_value_text(char* out, size_t size, int32_t n)
{
    char text[NAME_SIZE];
    Onoff_input_state_text(text, sizeof text, n);
    return Online_value(out, size, text, BDPT_KIND_OI, Misc_point(mis_oi, n));
}
int32_t Onoff_input_line_text(char* line, size_t size, int32_t n, const LINE_PARTS& parts)
{
    char name[NAME_SIZE], value[NAME_SIZE];
    Onoff_input_name(name, sizeof name, n);
    const int32_t online = Onoff_input_value_text(value, sizeof value, n);
    return Point_line(line, size, name, value, online, parts);
}

char* Sensor_input_name(char* out, size_t size, int32_t n) { return Analog_name(out, size, Misc_point(mis_si, n)); }
char* Sensor_input_reading_text(char* out, size_t size, int32_t n, char* units, size_t units_size)
{
    return Obj_analog_reading(out, size, Misc_point(mis_si, n), units, units_size, true);
}

// The raw electrical value behind the reading, as volts or a resistance. Its scale depends on the
// I/O platform and the sensor's value type; a number outside or an unset point gives an empty
// text.
char* Sensor_input_value_text(char* out, size_t size, int32_t n)
{
    Obj_copy(out, size, "");
    const int32_t point = Misc_point(mis_si, n);
    if (!Point_ok(point))
        return out;
    const float raw = Db_getfval(anlg_raw_value, DB_IDX_POINT, point);
    const int32_t type = Db_getval(anlg_value_type, DB_IDX_POINT, point);
    const int32_t iotype = Db_getval(ecio_legacy_iotype);
    if (iotype != IO_BOARD_A && iotype != IO_BOARD_B) {
        // These values are held in hundredths of a volt: a raw 250 shows as "2.50V". Other types
        // are already in volts and get one decimal.
        if (In(type, HUNDREDTHS_TYPE_FIRST, HUNDREDTHS_TYPE_LAST) ||
            Db_getval(anlg_count, DB_IDX_POINT, point) == COUNT_UNSCALED)
            return Format_text(out, size, "%0.2fV", static_cast<double>(raw) / 100.0);
        return Format_text(out, size, "%0.1fV", static_cast<double>(raw));
    }
    // Must come before the resistance test, because types 50 and 51 are in both sets and would
    // otherwise show "0.0R" when there is no positive value.
    if (In(type, NA_TYPE_FIRST, NA_TYPE_LAST) && raw <= 0.0f)
        return Obj_copy(out, size, "N/A");
    bool resistance = false;
    // Type 36 gives 'R' and type 52, which is missing from the list, gives 'V'.
    for (const int32_t t : RESISTANCE_TYPES)
        resistance = resistance || t == type;
    return Format_text(out, size, "%0.1f%c", static_cast<double>(raw), resistance ? 'R' : 'V');
}

int32_t Sensor_input_display_text(char* out, size_t size, int32_t n, char* units, size_t units_size)
{
    char text[NAME_SIZE];
    Sensor_input_reading_text(text, sizeof text, n, units, units_size);
    return Online_value(out, size, text, BDPT_KIND_SI, Misc_point(mis_si, n));
}

int32_t Sensor_input_line_text(char* line, size_t size, int32_t n, const LINE_PARTS& parts)
{
    char name[NAME_SIZE], value[NAME_SIZE];
    Sensor_input_name(name, sizeof name, n);
    const int32_t online = Sensor_input_display_text(value, sizeof value, n);
    return Point_line(line, size, name, value, online, parts);
}

char* Var_output_name(char* out, size_t size, int32_t n) { return Analog_name(out, size, Misc_point(mis_vo, n)); }
char* Var_output_reading_text(char* out, size_t size, int32_t n)
{
    return Obj_analog_reading(out, size, Misc_point(mis_vo, n), nullptr, 0, false);
}
int32_t Var_output_display_text(char* out, size_t size, int32_t n)
{
    char text[NAME_SIZE];
    Var_output_reading_text(text, sizeof text, n);
    return Online_value(out, size, text, BDPT_KIND_VO, Misc_point(mis_vo, n));
}
int32_t Var_output_line_text(char* line, size_t size, int32_t n, const LINE_PARTS& parts)
{
    char name[NAME_SIZE], value[NAME_SIZE];
    Var_output_name(name, sizeof name, n);
    const int32_t online = Var_output_display_text(value, sizeof value, n);
    return Point_line(line, size, name, value, online, parts);
}

// A number outside counts as in alarm, while a number in range whose point cannot be read does
// not.
int32_t Point_parm_in_alarm(int32_t n, int32_t pnum) { return In(n, 1, MISC_POINTS) ? (Alarm_of(pnum, n) ? 1 : 0) : 1; }

char* Point_parm_alarm_text(char* out, size_t size, int32_t n, int32_t pnum)
{
    return Obj_yes_ok(out, size, Point_parm_in_alarm(n, pnum));
}

// ---- Leak detectors ----------------------------------------------------------------------------

namespace {
// Zone 0 is accepted because it stands for the detector itself. The leak functions test this
// before using the numbers as database indexes.
bool Leak_ok(int32_t leak, int32_t zone)
{
    return In(leak, 1, dim_kind[DK_LEAK].count) && In(zone, 0, dim_kind[DK_ZONE].count);
}
}  // namespace

char* Leak_name_text(char* out, size_t size, int32_t leak, int32_t zone)
{
    char name[NAME_SIZE] = "";
    if (Leak_ok(leak, zone)) {
        if (zone == 0)
            Db_gets(name, glob_leak_name, leak);
        else
            Db_gets(name, glob_zone_name, leak, zone);
    }
    return Obj_copy(out, size, name);
}

char* Leak_reading_text(char* out, size_t size, int32_t leak, int32_t zone)
{
    if (!Leak_ok(leak, zone))
        return Obj_copy(out, size, "");
    int32_t ppm = 0;
    if (zone == 0) {
        // A detector without a valid point shows 0 ppm rather than an empty text.
        const int32_t point = Db_getval(glob_leak_detect, leak);
        const float v = Point_ok(point) ? Db_getfval(anlg_current_value, DB_IDX_POINT, point) : 0.0f;
        // The point's value is scaled by 10 and rounded to whole ppm: 12.34 becomes 123.4 and
        // shows as 123. Zone readings below are already whole numbers and are not scaled.
        ppm = static_cast<int32_t>(std::lround(static_cast<double>(v) * LEAK_SCALE));
    } else {
        ppm = Db_getval(glob_leak_zone_ppm, leak, zone);
    }
    return Format_text(out, size, "%d%s", static_cast<int>(ppm), Phrase_text(FPH_ppm));
}

int32_t Leak_display_text(char* out, size_t size, int32_t leak, int32_t zone)
{
    char text[NAME_SIZE];
    Leak_reading_text(text, sizeof text, leak, zone);
    // Numbers out of range stay offline, so the result is the prefix with an empty reading.
    int32_t online = 0;
    if (Leak_ok(leak, zone)) {
        // The detector has one input. Its zones share two inputs of the detector, one for the ppm
        // and one for the zone, and a zone reading needs both online.
        if (zone == 0)
            online = Ref_node_comm_status(BDPT_KIND_SI, Db_getval(glob_leak_detect, leak)) != 0;
        else
            online = Ref_node_comm_status(BDPT_KIND_SI, Db_getval(glob_leak_yoko_ppm, leak)) != 0 &&
                     Ref_node_comm_status(BDPT_KIND_SI, Db_getval(glob_leak_yoko_zone, leak)) != 0;
    }
    Online_prefix(out, size, text, online);
    return online;
}

int32_t Leak_line_text(char* line, size_t size, int32_t leak, int32_t zone, const LINE_PARTS& parts)
{
    char name[NAME_SIZE], value[NAME_SIZE];
    Leak_name_text(name, sizeof name, leak, zone);
    const int32_t online = Leak_display_text(value, sizeof value, leak, zone);
    Column_line(line, size, "", name, value, LINE_VALUE_COLUMN);
    Parts(parts, name, value);
    return online;
}

int32_t Leak_in_alarm(int32_t leak, int32_t zone)
{
    if (!Leak_ok(leak, zone))
        return 1;
    if (zone == 0)
        return Alarm_of(glob_leak_detect, leak) ? 1 : 0;
    // These inputs belong to the detector, so an alarm on either puts every zone of it in alarm.
    if (Alarm_of(glob_leak_yoko_ppm, leak) || Alarm_of(glob_leak_yoko_zone, leak))
        return 1;
    uint8_t on = 0;
    // The detector's system error also counts for its zones, though not for zone 0, which returned
    // above. A read that gives nothing counts as no error.
    return Db_agetb(&on, glob_leak_sys_error, leak) != 0 && on != 0 ? 1 : 0;
}

char* Leak_alarm_text(char* out, size_t size, int32_t leak, int32_t zone)
{
    return Obj_yes_ok(out, size, Leak_in_alarm(leak, zone));
}
