// Change actions of the HVAC unit parameters: the stage counts and what they own (outputs, proof
// inputs, coil sensors, the relay configuration of a rooftop controller node and the stage relays
// of a VuzorEZEZ node), the auxiliary heat type, the refusals of the stage counts and delays a
// control method cannot serve, the target overlap warning, the night set-back and
// dehumidification values of a rooftop controller's download image, the damper, the proof-input
// switches, the set-back schedule types and the shared points several units use.
#include "db/changes/chg_hvac.h"

#include <initializer_list>

#include "db/changes/chg_common.h"
#include "db/changes/chg_refr_util.h"
#include "db/changes/chg_services.h"
#include "db/dbget.h"
#include "db/dbphrase.h"
#include "db/dbput.h"
#include "db_gen/param_values.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/pv.h"
#include "kernel/kvars.h"

namespace {
constexpr int32_t BYPASS_CLEAR_REQUESTED = 2;
constexpr int32_t OVERRIDE_AUTO = 0;
constexpr int32_t UNITS = DIM_SIZE_AH;
constexpr int32_t DIGITAL_POINTS = DIM_SIZE_DIGI;

// Table sizes of a unit.
constexpr int32_t COOL_STAGES = 6, RECLAIM_STAGES = 4, AUX_STAGES = 5, RI4_STAGE_ROWS = 4;
constexpr int32_t VUZOR_MAX_AUX_STAGES = 4, RI4_MAX_AUX_STAGES = 4;
constexpr int32_t RTC_MAX_DELAY = 15;

// Relay positions of an RTC node (`rtc_ro_config`): the damper, cooling stage k at k + 2,
// auxiliary heat stage k at k + 5.
constexpr int32_t RTC_RO_DAMPER = 2, RTC_RO_COOL_BASE = 2, RTC_RO_HEAT_BASE = 5;
constexpr int32_t RTC_RO_FIRST_COOL = 3;
// Relays of a VuzorEZEZ node (`hvac_ct_stage_rly`): the damper, and the first relay before each
// stage family (stage k of a family at base + k) with the family's last relay.
constexpr int32_t CT_RLY_DAMPER = 1;
constexpr int32_t CT_RLY_COOL_BASE = 1, CT_RLY_COOL_LAST = 7;
constexpr int32_t CT_RLY_DEHUM_BASE = 7, CT_RLY_DEHUM_LAST = 13;
constexpr int32_t CT_RLY_RECLAIM_BASE = 13, CT_RLY_RECLAIM_LAST = 17;
constexpr int32_t CT_RLY_AUX_BASE = 17, CT_RLY_AUX_LAST = 21;

// Auxiliary heat types (`hvht_aux_type`).
constexpr int32_t AUX_NONE = 0, AUX_STAGING = 1, AUX_GAS_VALVE = 2, AUX_GAS_STAGING = 3;
// The targets of the stages of a Gas/Staging unit after stage 1: each two degrees below the one
// before (degrees per stage).
constexpr double GAS_STAGING_STEP = 2.0;

// Freeze protection types (`hvcl_frzprot_cntl_type`) and the fan types that use coil sensors.
constexpr int32_t FRZ_COIL_SENSORS = 1, FRZ_STATUS_INPUT = 2;
constexpr int32_t FAN_TYPE_LAST_SINGLE = 1;

// Dehumidification.
constexpr int32_t DEHUM_DESICCANT = 2, DEHUM_ONE_STAGE = 3;
constexpr int32_t DEHUM_COOLING = 1;
constexpr int32_t DEHUM_CNTL_HUMIDITY = 0, DEHUM_CNTL_CALC_IN_DEW = 1, DEHUM_CNTL_CALC_OUT_DEW = 3,
                  DEHUM_CNTL_OUTSIDE_DEW = 4;
constexpr int32_t HUMIDITY_CONTROL_DEHUMIDIFY = 3;
constexpr int32_t RTC_DEHUM_DEW_OFFSET = 4;
// The image byte of the humidity set-back offset holds tenths of a percent up to a byte.
constexpr int32_t IMAGE_BYTE_MAX = 255;
constexpr int32_t TENTHS = 10;

// Damper control (`hvdm_cntl_mthd`) and the rooftop controller's CO2 input.
constexpr int32_t DAMPER_SCHEDULE = 1, DAMPER_ECONOMIZER = 2, DAMPER_CO2 = 3;
constexpr int32_t RTC_INPUT_CO2 = 9;
constexpr int32_t RTC_TARGET_ADJUST_FROM_CO2_INPUT = 2;
constexpr int32_t AMB_LOCKOUT_CO2_BIT = 8;
constexpr int32_t RTC_ANALOG_TEMP_CONTROL = 1;
constexpr int32_t CONDENSER_RACKS = DIM_SIZE_RK;
constexpr int32_t COND_COMPARE_OUTSIDE_HUMIDITY = 1;

// Schedule types of the set-back schedules: 10 absolute times (their defaults), 11 relative.
constexpr int32_t SCHED_TYPE_ABSOLUTE = 10;

bool Unit_ok(int32_t u) { return u >= 1 && u <= UNITS; }
HVAC_CNTL_MTHD Method(int32_t u) { return pv::hvac_cntl_mthd(u - 1); }
bool Vuzor(HVAC_CNTL_MTHD m) { return m == HVAC_CNTL_MTHD_CT_DASH_65 || m == HVAC_CNTL_MTHD_CT_DASH_1024; }
bool Staged_method(HVAC_CNTL_MTHD m)
{
    return m == HVAC_CNTL_MTHD_AHU || m == HVAC_CNTL_MTHD_RTU || m == HVAC_CNTL_MTHD_CARRIER || m == HVAC_CNTL_MTHD_GENERIC;
}
bool Target_method(HVAC_CNTL_MTHD m) { return m == HVAC_CNTL_MTHD_AHU || m == HVAC_CNTL_MTHD_RTU; }
bool Grew(const PARM_CB_ARGS* a) { return Point_op_for_count(a) == DB_POINT_ALLOCATE; }

int32_t Units_counted()
{
    const int32_t n = pv::hvac_num_of_ahu();
    return n < 0 ? 0 : n > UNITS ? UNITS : n;
}

// Adds (on) or removes one element of a unit's row to or from the allocated-points list.
template <class... I>
void Odp(bool on, int32_t pnum, I... idx)
{
    Chg_odp_list_update(on ? ODP_LIST_ADD : ODP_LIST_REMOVE, pnum, idx...);
}
// Elements first..last of the unit's row (cut to the row) added or removed one by one.
void Odp_range(bool on, int32_t pnum, int32_t u, int32_t first, int32_t last)
{
    const int32_t n = Chg_last_dim_count(pnum);
    for (int32_t k = first < 1 ? 1 : first; k <= last && k <= n; ++k)
        Odp(on, pnum, u, k);
}

// The count idiom on a point row of the unit (the changed stages, cut to the row).
void Count_points(const PARM_CB_ARGS* a, int32_t pnum, int32_t u)
{
    Chg_range(Point_op_for_count(a), pnum, Count_range_first(a), Count_range_last(a), u);
}

// Relay positions base + k of the removed (0) and added (1) stages k of a count change.
void Rtc_relays(const PARM_CB_ARGS* a, int32_t u, int32_t base)
{
    const int32_t old = Chg_old_num(a), now = Chg_new_num(a);
    for (int32_t k = now + 1; k <= old; ++k)
        Chg_range(0, rtc_ro_config, base + k, base + k, u);
    for (int32_t k = old + 1; k <= now; ++k)
        Chg_range(1, rtc_ro_config, base + k, base + k, u);
}

// The stage relays of a VuzorEZEZ unit beyond a count that shrank.
void Vuzor_relays_cut(const PARM_CB_ARGS* a, int32_t u, int32_t base, int32_t last)
{
    if (Chg_new_num(a) < Chg_old_num(a))
        Chg_range(0, hvac_ct_stage_rly, base + Chg_new_num(a) + 1, last, u);
}

// The unit's calculated heating temperature is offered while it has any heating stage.
void Heat_temp_offer(int32_t u)
{
    Odp(pv::hvht_num_of_htrm_stages(u - 1) > 0 || pv::hvht_num_of_aux_heat_stages(u - 1) > 0, hvac_calc_heat_temp, u);
}

// Heating night set-back ends with the unit's last heating stage.
void Heat_setback_reset_without_stages(int32_t u)
{
    if (pv::hvht_num_of_htrm_stages(u - 1) == 0 && pv::hvht_num_of_aux_heat_stages(u - 1) == 0) {
        Db_putval(0, hvht_nsetbk_enable, u);
        Db_putval(0, hvht_nsetbk_num_of_scheds, u);
    }
}

// The shared night set-back override input: held while any counted unit has one of the three
// override enables set.
void Nsetbk_override_update()
{
    bool any = false;
    for (int32_t u = 1; u <= Units_counted() && !any; ++u)
        any = pv::hvcl_nsetbk_override_enable(u - 1) != 0 || pv::hvht_nsetbk_override_enable(u - 1) != 0 ||
              pv::hvdh_nsetbk_override_enable(u - 1) != 0;
    Db_putval(any ? DB_POINT_ALLOCATE : DB_POINT_FREE, hvac_nsetbk_override);
}

// The calculated dew point of a counted unit that is no RTC unit is offered for history while it
// dehumidifies on a calculated dew point.
void Calc_dewpoint_offer(int32_t u)
{
    const int32_t cm = pv::hvdh_cntl_mthd(u - 1);
    const bool on = u <= Units_counted() && Method(u) != HVAC_CNTL_MTHD_RTC && pv::hvdh_type(u - 1) != 0 &&
                    (cm == DEHUM_CNTL_CALC_IN_DEW || cm == DEHUM_CNTL_CALC_OUT_DEW);
    Odp(on, hvdh_calculated_dewpoint, u);
}

// The dehumidification control type of an RTC unit's download image.
void Rtc_dehum_ctrl_type(int32_t u)
{
    if (Method(u) != HVAC_CNTL_MTHD_RTC)
        return;
    const int32_t use = pv::hvdh_sensor_use(u - 1);
    switch (pv::hvdh_cntl_mthd(u - 1)) {
    case DEHUM_CNTL_HUMIDITY: Db_putval(use, rtc_init_dehum_ctrl_type, u); break;
    case DEHUM_CNTL_CALC_IN_DEW: Db_putval(use + RTC_DEHUM_DEW_OFFSET, rtc_init_dehum_ctrl_type, u); break;
    default: break;
    }
}

// Tenths of a percent of the humidity set-back offset as the image byte holds them.
int32_t Image_byte(int32_t offset)
{
    const int32_t v = offset * TENTHS;
    return v < 0 ? 0 : v > IMAGE_BYTE_MAX ? IMAGE_BYTE_MAX : v;
}

// The eight sensor input types of a rooftop controller unit.
constexpr int32_t RTC_INPUT_TYPES[] = {rtc_si1_type_cfg, rtc_si2_type_cfg, rtc_si3_type_cfg, rtc_si4_type_cfg,
                                       rtc_si5_type_cfg, rtc_si6_type_cfg, rtc_si7_type_cfg, rtc_ra8_type_cfg};
bool Has_co2_input(int32_t u)
{
    for (int32_t p : RTC_INPUT_TYPES)
        if (Db_getval(p, u) == RTC_INPUT_CO2)
            return true;
    return false;
}
void Co2_input_claim(int32_t u)
{
    if (pv::rtc_target_adjust_enable(u - 1) != 0 && pv::rtc_target_adjust_input(u - 1) == RTC_TARGET_ADJUST_FROM_CO2_INPUT)
        Db_putval(0, rtc_target_adjust_enable, u);
    if (!Has_co2_input(u))
        Db_putval(RTC_INPUT_CO2, rtc_si2_type_cfg, u);
}
// Input 2 back to its default when it was the CO2 input, and the CO2 lock-out bit cleared.
void Co2_input_release(int32_t u)
{
    if (pv::rtc_si2_type_cfg(u - 1) == RTC_INPUT_CO2)
        Db_putdefault(rtc_si2_type_cfg, u);
    const int32_t lockout = pv::hvdm_amb_lockout_enable(u - 1);
    if (lockout & AMB_LOCKOUT_CO2_BIT)
        Db_putval(lockout & ~AMB_LOCKOUT_CO2_BIT, hvdm_amb_lockout_enable, u);
}

const char* const TARGET_WARNING_ENGLISH = "WARNING: Target temperature\nfor heating is above cooling.";
constexpr int32_t MSGBOX_KIND_WARNING = 10;

// Whether a heating target of the unit reaches one of its cooling targets.
bool Targets_overlap(int32_t u)
{
    const int32_t cool = pv::hvcl_num_of_cool_stages(u - 1);
    const int32_t aux = pv::hvht_num_of_aux_heat_stages(u - 1);
    const int32_t reclaim = pv::hvht_num_of_htrm_stages(u - 1);
    const bool rtc = Method(u) == HVAC_CNTL_MTHD_RTC;
    const double heat_band = rtc ? Db_getfval(hvht_target_deadband, u) : 0.0;
    const double cool_band = rtc ? Db_getfval(hvcl_target_deadband, u) : 0.0;
    for (int32_t i = 1; i <= cool && i <= COOL_STAGES; ++i) {
        const double c = Db_getfval(hvcl_target, u, i) - cool_band;
        for (int32_t j = 1; j <= aux && j <= AUX_STAGES; ++j)
            if (Db_getfval(hvht_aux_target, u, j) - heat_band >= c)
                return true;
        for (int32_t j = 1; !rtc && j <= reclaim && j <= RECLAIM_STAGES; ++j)
            if (Db_getfval(hvht_target, u, j) >= c)
                return true;
    }
    return false;
}
}  // namespace

DB_STATUS Chg_hvfn_clear_inv_bypass(PARM_CB_ARGS* args)
{
    const int32_t u = Chg_dim(args, DK_AH);
    if (u < 1 || u > UNITS)
        return DB_AOK;
    const int32_t relay = pv::hvfn_inv_bypass(u - 1);
    if (relay >= 1 && relay <= DIGITAL_POINTS)
        Db_putval(OVERRIDE_AUTO, digi_override_status, DB_IDX_POINT, relay);
    Db_putval(BYPASS_CLEAR_REQUESTED, hvfn_inv_bypass_stat, u);
    return DB_AOK;
}

// ---- Stage counts ----------------------------------------------------------------------------

DB_STATUS Chg_hvcl_num_of_cool_stages(PARM_CB_ARGS* args)
{
    const int32_t u = Chg_dim(args, DK_AH);
    if (args->written == 0 || !Unit_ok(u))
        return DB_AOK;
    const HVAC_CNTL_MTHD m = Method(u);
    const int32_t now = Chg_new_num(args);
    if (Vuzor(m)) {
        Vuzor_relays_cut(args, u, CT_RLY_COOL_BASE, CT_RLY_COOL_LAST);
        return DB_AOK;
    }
    if (now == 0 && !(m == HVAC_CNTL_MTHD_RTC && pv::rtc_temp_cntl() == RTC_ANALOG_TEMP_CONTROL))
        for (int32_t p : {hvcl_nsetbk_enable, hvcl_nsetbk_num_of_scheds, rtc_adjust_on_humidity})
            Db_putval(0, p, u);
    if (m == HVAC_CNTL_MTHD_RTC) {
        Rtc_relays(args, u, RTC_RO_COOL_BASE);
        return DB_AOK;
    }
    Odp(now > 0, hvac_calc_cool_temp, u);
    if (m == HVAC_CNTL_MTHD_RI4) {
        const int32_t mark = now != 0 ? DB_POINT_ALLOCATE : DB_POINT_FREE;
        Chg_range(mark, hvcl_cool_stages_outp, 1, RI4_STAGE_ROWS, u);
        Chg_range(mark, hvcl_coil_temp, 1, RI4_STAGE_ROWS, u);
        return DB_AOK;
    }
    if (!Staged_method(m))
        return DB_AOK;
    Count_points(args, hvcl_cool_stages_outp, u);
    if (pv::hvac_use_cool_proofs(u - 1) != 0)
        Count_points(args, hvcl_cool_stages_inp, u);
    if (pv::hvcl_frzprot_cntl_type(u - 1) == FRZ_COIL_SENSORS || pv::hvfn_fan_type(u - 1) > FAN_TYPE_LAST_SINGLE)
        Count_points(args, hvcl_coil_temp, u);
    if (pv::hvcl_num_precond_coils(u - 1) > now)
        Db_putval(now, hvcl_num_precond_coils, u);
    if (Target_method(m))
        Odp_range(Grew(args), hvcl_target, u, Count_range_first(args), Count_range_last(args));
    return DB_AOK;
}

DB_STATUS Chg_hvcl_num_precond_coils(PARM_CB_ARGS* args)
{
    const int32_t u = Chg_dim(args, DK_AH);
    if (!Unit_ok(u))
        return DB_AOK;
    return Chg_new_num(args) > pv::hvcl_num_of_cool_stages(u - 1) ? DB_VAL : DB_AOK;
}

DB_STATUS Chg_hvht_num_of_htrm_stages(PARM_CB_ARGS* args)
{
    const int32_t u = Chg_dim(args, DK_AH);
    if (args->written == 0 || !Unit_ok(u))
        return DB_AOK;
    const HVAC_CNTL_MTHD m = Method(u);
    if (Vuzor(m)) {
        Vuzor_relays_cut(args, u, CT_RLY_RECLAIM_BASE, CT_RLY_RECLAIM_LAST);
        return DB_AOK;
    }
    Count_points(args, hvht_htrm_stages, u);
    if (m != HVAC_CNTL_MTHD_RI4 && pv::hvac_use_heat_rclm_proofs(u - 1) != 0)
        Count_points(args, hvht_htrm_inp, u);
    Heat_temp_offer(u);
    Heat_setback_reset_without_stages(u);
    return DB_AOK;
}

DB_STATUS Chg_hvht_num_of_aux_heat_stages(PARM_CB_ARGS* args)
{
    const int32_t u = Chg_dim(args, DK_AH);
    if (args->written == 0 || !Unit_ok(u))
        return DB_AOK;
    const HVAC_CNTL_MTHD m = Method(u);
    const int32_t old = Chg_old_num(args), now = Chg_new_num(args);
    if (Vuzor(m)) {
        if (now > VUZOR_MAX_AUX_STAGES)
            return DB_VAL;
        Vuzor_relays_cut(args, u, CT_RLY_AUX_BASE, CT_RLY_AUX_LAST);
        return DB_AOK;
    }
    if (m == HVAC_CNTL_MTHD_RTC) {
        Rtc_relays(args, u, RTC_RO_HEAT_BASE);
        return DB_AOK;
    }
    if (m == HVAC_CNTL_MTHD_RI4 && now > RI4_MAX_AUX_STAGES)
        return DB_VAL;
    Count_points(args, hvht_aux_heat_stages, u);
    if (m != HVAC_CNTL_MTHD_RI4 && pv::hvac_use_aux_heat_proofs(u - 1) != 0)
        Count_points(args, hvht_aux_heat_inp, u);
    Heat_temp_offer(u);
    const int32_t type = pv::hvht_aux_type(u - 1);
    if ((old == 0 || now == 0) && type == AUX_GAS_VALVE) {
        Db_putval(Point_op_for_count(args), hvht_gas_valve, u);
        Db_putval(Point_op_for_count(args), hvht_gas_valve_vo, u);
    }
    if (type == AUX_GAS_STAGING) {
        // Stage 1 of a Gas/Staging unit is the gas valve: its staging output and proof go.
        Db_putval(DB_POINT_FREE, hvht_aux_heat_stages, u, 1);
        Db_putval(DB_POINT_FREE, hvht_aux_heat_inp, u, 1);
        const double t = Db_getfval(hvht_aux_target, u, 1);
        for (int32_t i = 2; i <= AUX_STAGES; ++i)
            Db_putfval(t - GAS_STAGING_STEP * (i - 1), hvht_aux_target, u, i);
    }
    Heat_setback_reset_without_stages(u);
    if (Target_method(m) && (type == AUX_STAGING || type == AUX_GAS_STAGING))
        Odp_range(Grew(args), hvht_aux_target, u, Count_range_first(args), Count_range_last(args));
    return DB_AOK;
}

DB_STATUS Chg_hvht_aux_type(PARM_CB_ARGS* args)
{
    const int32_t u = Chg_dim(args, DK_AH);
    if (args->written == 0 || !Unit_ok(u))
        return DB_AOK;
    const HVAC_CNTL_MTHD m = Method(u);
    const int32_t old = Chg_old_num(args), now = Chg_new_num(args);
    const int32_t n = pv::hvht_num_of_aux_heat_stages(u - 1);
    if (Target_method(m)) {
        if (now == AUX_NONE) {
            if (old == AUX_GAS_VALVE)
                Odp(false, hvht_aux_target, u, 1);
            else
                Odp_range(false, hvht_aux_target, u, 1, n);
        } else if (now == AUX_GAS_VALVE) {
            if (old == AUX_STAGING || old == AUX_GAS_STAGING)
                Odp_range(false, hvht_aux_target, u, 1, n);
            Odp(true, hvht_aux_target, u, 1);
        } else if (old == AUX_GAS_VALVE) {
            Odp(false, hvht_aux_target, u, 1);
        }
    }
    const bool needs_stage = now == AUX_STAGING || now == AUX_GAS_STAGING;
    if (needs_stage && n == 0)
        Db_putval(1, hvht_num_of_aux_heat_stages, u);
    else if (!needs_stage && n != 0)
        Db_putval(0, hvht_num_of_aux_heat_stages, u);
    const bool gas = now == AUX_GAS_VALVE || now == AUX_GAS_STAGING;
    Db_putval(gas ? DB_POINT_ALLOCATE : DB_POINT_FREE, hvht_gas_valve, u);
    Db_putval(gas ? DB_POINT_ALLOCATE : DB_POINT_FREE, hvht_gas_valve_vo, u);
    return DB_AOK;
}

DB_STATUS Chg_hvdh_num_of_dh_stages(PARM_CB_ARGS* args)
{
    const int32_t u = Chg_dim(args, DK_AH);
    if (args->written != 0 && Unit_ok(u))
        Count_points(args, hvdh_staging_outp, u);
    return DB_AOK;
}

DB_STATUS Chg_hvdh_num_stages(PARM_CB_ARGS* args)
{
    const int32_t u = Chg_dim(args, DK_AH);
    if (args->written == 0 || !Unit_ok(u))
        return DB_AOK;
    if (Vuzor(Method(u))) {
        Vuzor_relays_cut(args, u, CT_RLY_DEHUM_BASE, CT_RLY_DEHUM_LAST);
        return DB_AOK;
    }
    const int32_t now = Chg_new_num(args);
    if (pv::hvcl_num_of_cool_stages(u - 1) < now)
        Db_putval(now, hvcl_num_of_cool_stages, u);
    if (now == 0) {
        Db_putval(0, hvdh_nsetbk_enable, u);
        Db_putval(0, hvdh_nsetbk_num_of_scheds, u);
    }
    return DB_AOK;
}

// ---- Delays, targets and set-back --------------------------------------------------------------

DB_STATUS Chg_hvac_stage_delay(PARM_CB_ARGS* args)
{
    const int32_t u = Chg_dim(args, DK_AH);
    if (Unit_ok(u) && Method(u) == HVAC_CNTL_MTHD_RTC && Chg_new_num(args) > RTC_MAX_DELAY)
        return DB_VAL;
    return DB_AOK;
}

DB_STATUS Chg_hvac_target_overlap(PARM_CB_ARGS* args)
{
    const int32_t u = Chg_dim(args, DK_AH);
    if (Unit_ok(u) && Targets_overlap(u)) {
        const char* text = Db_phrase_text_of_name("Target_temperature_is_ETC", mmi_lang);
        Chg_mmi_message_box(MSGBOX_KIND_WARNING, text ? text : TARGET_WARNING_ENGLISH);
    }
    return DB_AOK;
}

DB_STATUS Chg_hvcl_frzprot_cntl_type(PARM_CB_ARGS* args)
{
    const int32_t u = Chg_dim(args, DK_AH);
    if (args->written == 0 || !Unit_ok(u))
        return DB_AOK;
    const int32_t c = pv::hvcl_num_of_cool_stages(u - 1);
    const int32_t old = Chg_old_num(args), now = Chg_new_num(args);
    if (old == FRZ_COIL_SENSORS && c > 0 && pv::hvfn_fan_type(u - 1) <= FAN_TYPE_LAST_SINGLE)
        Chg_range(DB_POINT_FREE, hvcl_coil_temp, 1, c, u);
    if (old == FRZ_STATUS_INPUT)
        Db_putval(DB_POINT_FREE, hvcl_frzprot_stat, u);
    if (now == FRZ_COIL_SENSORS && c > 0)
        Chg_range(DB_POINT_ALLOCATE, hvcl_coil_temp, 1, c, u);
    if (now == FRZ_STATUS_INPUT)
        Db_putval(DB_POINT_ALLOCATE, hvcl_frzprot_stat, u);
    return DB_AOK;
}

namespace {

// Night set-back of cooling or heating: turning it on gives one schedule and copies the offset into
// the RTC initialisation image; turning it off clears both.
DB_STATUS Nsetbk_enable(PARM_CB_ARGS* args, int32_t scheds, int32_t offset, int32_t image)
{
    const int32_t u = Chg_dim(args, DK_AH);
    if (args->written == 0 || !Unit_ok(u))
        return DB_AOK;
    const bool on = Chg_new_num(args) == 1;
    Db_putval(on ? 1 : 0, scheds, u);
    Db_putfval(on ? Db_getfval(offset, u) : 0.0, image, u);
    return DB_AOK;
}

// A changed set-back offset goes into the RTC initialisation image as it stands.
DB_STATUS Nsetbk_offset(PARM_CB_ARGS* args, int32_t offset, int32_t image)
{
    const int32_t u = Chg_dim(args, DK_AH);
    if (Unit_ok(u))
        Db_putfval(Db_getfval(offset, u), image, u);
    return DB_AOK;
}

}  // namespace

DB_STATUS Chg_hvcl_nsetbk_enable(PARM_CB_ARGS* args)
{
    return Nsetbk_enable(args, hvcl_nsetbk_num_of_scheds, hvcl_nsetbk_offset, rtc_init_cool_nsetbk_offset);
}

DB_STATUS Chg_hvcl_nsetbk_offset(PARM_CB_ARGS* args)
{
    return Nsetbk_offset(args, hvcl_nsetbk_offset, rtc_init_cool_nsetbk_offset);
}

DB_STATUS Chg_hvht_nsetbk_enable(PARM_CB_ARGS* args)
{
    return Nsetbk_enable(args, hvht_nsetbk_num_of_scheds, hvht_nsetbk_offset, rtc_init_heat_nsetbk_offset);
}

DB_STATUS Chg_hvht_nsetbk_offset(PARM_CB_ARGS* args)
{
    return Nsetbk_offset(args, hvht_nsetbk_offset, rtc_init_heat_nsetbk_offset);
}

DB_STATUS Chg_hvac_nsetbk_override_enable(PARM_CB_ARGS*)
{
    Nsetbk_override_update();
    return DB_AOK;
}

DB_STATUS Chg_hvac_link_notify(PARM_CB_ARGS* args)
{
    Notify_link_of_put(args);
    return DB_AOK;
}

// ---- Dehumidification and damper ------------------------------------------------------------------

DB_STATUS Chg_hvdh_type(PARM_CB_ARGS* args)
{
    const int32_t u = Chg_dim(args, DK_AH);
    if (!Unit_ok(u))
        return DB_AOK;
    const int32_t type = Chg_new_num(args);
    if (type == DEHUM_ONE_STAGE) {
        Db_putval(1, hvdh_num_of_dh_stages, u);
    } else if (pv::rtc_temp_cntl() == RTC_ANALOG_TEMP_CONTROL) {
        Db_putval(type == DEHUM_COOLING ? 1 : 0, rtc_ro_config, u, RTC_RO_FIRST_COOL);
    } else {
        const int32_t mark = type == DEHUM_DESICCANT ? DB_POINT_ALLOCATE : DB_POINT_FREE;
        for (int32_t p : {hvdh_outp, hvdh_desiccant_fault, hvdh_compressor_fault})
            Db_putval(mark, p, u);
    }
    Calc_dewpoint_offer(u);
    return DB_AOK;
}

DB_STATUS Chg_hvdh_cntl_mthd(PARM_CB_ARGS* args)
{
    const int32_t u = Chg_dim(args, DK_AH);
    if (!Unit_ok(u))
        return DB_AOK;
    const int32_t now = Chg_new_num(args);
    if (now == DEHUM_CNTL_CALC_OUT_DEW)
        Db_putval(1, hvdh_mntr_outside_humidity, u);
    if (now == DEHUM_CNTL_OUTSIDE_DEW)
        Db_putval(1, hvdh_mntr_outside_dewpoint, u);
    Db_putval(HUMIDITY_CONTROL_DEHUMIDIFY, hvac_humi_cntl_method, u);
    Calc_dewpoint_offer(u);
    Rtc_dehum_ctrl_type(u);
    return DB_AOK;
}

DB_STATUS Chg_hvdh_sensor_use(PARM_CB_ARGS* args)
{
    const int32_t u = Chg_dim(args, DK_AH);
    if (Unit_ok(u))
        Rtc_dehum_ctrl_type(u);
    return DB_AOK;
}

DB_STATUS Chg_hvdh_nsetbk_enable(PARM_CB_ARGS* args)
{
    const int32_t u = Chg_dim(args, DK_AH);
    if (args->written == 0 || !Unit_ok(u))
        return DB_AOK;
    const bool on = Chg_new_num(args) == 1;
    if (Method(u) == HVAC_CNTL_MTHD_RTC) {
        Db_putval(on ? Image_byte(pv::hvdh_humid_nsetbk_offset(u - 1)) : 0, rtc_init_dehum_nsetbk_ofst, u);
        Db_putfval(on ? Db_getfval(hvdh_dewpt_nsetbk_offset, u) : 0.0, rtc_init_dehum_dp_nsetbk_ofst, u);
    }
    Db_putval(on ? 1 : 0, hvdh_nsetbk_num_of_scheds, u);
    return DB_AOK;
}

DB_STATUS Chg_hvdh_humid_nsetbk_offset(PARM_CB_ARGS* args)
{
    const int32_t u = Chg_dim(args, DK_AH);
    if (Unit_ok(u) && Method(u) == HVAC_CNTL_MTHD_RTC)
        Db_putval(Image_byte(Chg_new_num(args)), rtc_init_dehum_nsetbk_ofst, u);
    return DB_AOK;
}

DB_STATUS Chg_hvdh_dewpt_nsetbk_offset(PARM_CB_ARGS* args)
{
    const int32_t u = Chg_dim(args, DK_AH);
    if (Unit_ok(u) && Method(u) == HVAC_CNTL_MTHD_RTC)
        Db_putfval(Db_getfval(hvdh_dewpt_nsetbk_offset, u), rtc_init_dehum_dp_nsetbk_ofst, u);
    return DB_AOK;
}

DB_STATUS Chg_hvdh_mntr_outside_dewpoint(PARM_CB_ARGS* args)
{
    bool any = Chg_new_num(args) != 0;
    for (int32_t u = 1; u <= Units_counted() && !any; ++u)
        any = pv::hvdh_mntr_outside_dewpoint(u - 1) != 0;
    Db_putval(any ? DB_POINT_ALLOCATE : DB_POINT_FREE, hvdh_outside_dewpoint);
    return DB_AOK;
}

DB_STATUS Chg_hvdh_mntr_outside_humidity(PARM_CB_ARGS* args)
{
    bool any = Chg_new_num(args) != 0;
    for (int32_t u = 1; u <= Units_counted() && !any; ++u)
        any = pv::hvdh_mntr_outside_humidity(u - 1) != 0;
    for (int32_t r = 1; r <= CONDENSER_RACKS && !any; ++r)
        any = pv::rfcd_avg_cond_compare(r - 1) == COND_COMPARE_OUTSIDE_HUMIDITY;
    Db_putval(any ? DB_POINT_ALLOCATE : DB_POINT_FREE, hvdh_outside_humidity);
    return DB_AOK;
}

DB_STATUS Chg_hvdh_mntr_wheel_rotation(PARM_CB_ARGS* args)
{
    const int32_t u = Chg_dim(args, DK_AH);
    if (Unit_ok(u))
        Db_putval(Chg_new_num(args) != 0 ? DB_POINT_ALLOCATE : DB_POINT_FREE, hvdh_inp, u);
    return DB_AOK;
}

DB_STATUS Chg_hvdm_damper_enabled(PARM_CB_ARGS* args)
{
    const int32_t u = Chg_dim(args, DK_AH);
    if (!Unit_ok(u))
        return DB_AOK;
    const int32_t now = Chg_new_num(args);
    const HVAC_CNTL_MTHD m = Method(u);
    if (now == 0)
        Db_putval(0, hvdm_num_of_scheds, u);
    if (Vuzor(m)) {
        if (now == 0)
            Db_putval(0, hvac_ct_stage_rly, u, CT_RLY_DAMPER);
    } else if (m == HVAC_CNTL_MTHD_RTC) {
        Db_putval(now == 1 ? 1 : 0, rtc_ro_config, u, RTC_RO_DAMPER);
    } else {
        const int32_t mark = now != 0 ? DB_POINT_ALLOCATE : DB_POINT_FREE;
        Db_putval(mark, hvdm_outside_damper, u);
        Db_putval(mark, hvdm_outside_damper_proof, u);
    }
    return DB_AOK;
}

DB_STATUS Chg_hvdm_cntl_mthd(PARM_CB_ARGS* args)
{
    const int32_t u = Chg_dim(args, DK_AH);
    if (!Unit_ok(u))
        return DB_AOK;
    const int32_t now = Chg_new_num(args);
    if (now == DAMPER_SCHEDULE) {
        Db_putval(1, rtc_dmpr_night_mode_sched, u);
    } else {
        if (pv::rtc_dmpr_night_mode_sched(u - 1) != 0)
            Db_putval(0, hvdm_num_of_scheds, u);
        if ((now == DAMPER_ECONOMIZER || now == DAMPER_CO2) && pv::rtc_target_adjust_enable(u - 1) != 0 &&
            pv::rtc_target_adjust_input(u - 1) == RTC_TARGET_ADJUST_FROM_CO2_INPUT)
            Db_putval(0, rtc_target_adjust_enable, u);
        if (now == DAMPER_CO2) {
            Db_putval(0, hvdm_co2_override, u);
            if (!Has_co2_input(u))
                Db_putval(RTC_INPUT_CO2, rtc_si2_type_cfg, u);
        }
    }
    if (now != DAMPER_CO2 && pv::hvdm_co2_override(u - 1) == 0)
        Co2_input_release(u);
    return DB_AOK;
}

DB_STATUS Chg_hvdm_co2_override(PARM_CB_ARGS* args)
{
    const int32_t u = Chg_dim(args, DK_AH);
    if (!Unit_ok(u))
        return DB_AOK;
    if (Chg_new_num(args) != 0) {
        Co2_input_claim(u);
        return DB_AOK;
    }
    Db_putval(0, rtc_dmpr_cool3_is_co2_out, u);
    if (pv::hvdm_cntl_mthd(u - 1) != DAMPER_CO2)
        Co2_input_release(u);
    return DB_AOK;
}

// ---- Proof inputs and set-back schedule types ------------------------------------------------------

namespace {
struct PROOF_ROW {
    int32_t flag, count, inputs, rows;
};
constexpr PROOF_ROW PROOFS[] = {
    {hvac_use_cool_proofs, hvcl_num_of_cool_stages, hvcl_cool_stages_inp, COOL_STAGES},
    {hvac_use_heat_rclm_proofs, hvht_num_of_htrm_stages, hvht_htrm_inp, RECLAIM_STAGES},
    {hvac_use_aux_heat_proofs, hvht_num_of_aux_heat_stages, hvht_aux_heat_inp, AUX_STAGES},
};

struct SCHED_TYPE_ROW {
    int32_t type, on, off;
};
constexpr SCHED_TYPE_ROW SCHED_TYPES[] = {
    {hvcl_nsetbk_sched_type, hvcl_nsetbk_on_time, hvcl_nsetbk_off_time},
    {hvht_nsetbk_sched_type, hvht_nsetbk_on_time, hvht_nsetbk_off_time},
    {hvdh_nsetbk_sched_type, hvdh_nsetbk_on_time, hvdh_nsetbk_off_time},
    {lite_sched_type, lite_sched_ontime, lite_sched_offtime},
    {lite_nsb_sched_type, lite_nsb_sched_ontime, lite_nsb_sched_offtime},
};
}  // namespace

DB_STATUS Chg_hvac_use_proofs(PARM_CB_ARGS* args)
{
    const int32_t u = Chg_dim(args, DK_AH);
    if (!Unit_ok(u))
        return DB_AOK;
    for (const PROOF_ROW& r : PROOFS) {
        if (r.flag != args->pnum)
            continue;
        if (Chg_new_num(args) != 0) {
            Chg_range(DB_POINT_ALLOCATE, r.inputs, 1, Db_getval(r.count, u), u);
        } else {
            // Every input the unit holds goes, wherever it stands in the row.
            for (int32_t k = 1; k <= r.rows; ++k)
                if (Db_getval(r.inputs, u, k) != 0)
                    Db_putval(DB_POINT_FREE, r.inputs, u, k);
        }
    }
    return DB_AOK;
}

DB_STATUS Chg_nsetbk_sched_type(PARM_CB_ARGS* args)
{
    if (args->written == 0 || !args->dims)
        return DB_AOK;
    for (const SCHED_TYPE_ROW& r : SCHED_TYPES) {
        if (r.type != args->pnum)
            continue;
        const DIMS_VECTOR v = *args->dims;
        for (int32_t p : {r.on, r.off}) {
            if (Chg_new_num(args) == SCHED_TYPE_ABSOLUTE)
                Db_putdefault(p, DB_IDX_VECTOR, &v);
            else
                Db_putval(0, p, DB_IDX_VECTOR, &v);
        }
    }
    return DB_AOK;
}

DB_STATUS Chg_accept_any(PARM_CB_ARGS*)
{
    return DB_AOK;
}

// ---- Unit set-up: count, control method, fan type and the other unit settings ---------------------

namespace {
// The fan types (`hvfn_fan_type`).
constexpr int32_t FAN_ONE_SPEED = 0, FAN_TWO_SPEED = 1, FAN_VARIABLE_VO = 2, FAN_VARIABLE_RXT = 3;
// The node value a Carrier unit's set point takes while the controller does not send one (tenths).
constexpr double CARRIER_SETPOINT_UNSET = 3276.7;
// Condenser fans (`hvac_num_cond_fans`): outputs and liquid-line sensors of each choice.
constexpr int32_t COND_FANS_SIX = 1, COND_FANS_EIGHT = 2;
constexpr int32_t COND_OUTPUTS_SIX = 6, COND_OUTPUTS_EIGHT = 8, COND_LIQUID_SENSORS = 4;
// `hvac_clht_sensor_use` values that take the RTC set point adjustment's input away.
constexpr int32_t CLHT_SENSOR_USES_TAKING_INPUT[] = {1, 2, 4};
constexpr int32_t RTC_TARGET_ADJUST_FROM_INPUT_1 = 1;
// `hvac_ct_air_flow_control` 1 (variable air flow) uses the VuzorEZEZ node's relay 23.
constexpr int32_t CT_AIR_FLOW_VARIABLE = 1, CT_RLY_AIR_FLOW = 23;
constexpr int32_t CT_PERIOD_1 = 1, CT_PERIOD_2 = 2;
// An RTC node's relay 1 runs the fan.
constexpr int32_t RTC_RO_FAN = 1, RTC_RO_ON = 1;
// A Carrier unit of type 1 uses the node's third input.
constexpr int32_t CARRIER_TYPE_1 = 1, CARRIER_OI_3 = 3;
constexpr int32_t GENERIC_NODES = DIM_SIZE_OCTL;

// The points of a fan's speeds and of its frequency converter.
constexpr int32_t FAN_SPEED_POINTS[] = {hvfn_lo_speed, hvfn_hi_speed, hvfn_lo_speed_inp, hvfn_hi_speed_inp};
constexpr int32_t FAN_DRIVE_POINTS[] = {hvfn_inv_proof, hvfn_inv_fault, hvfn_inv_bypass,
                                        hvfn_inv_reset, hvfn_inv_run,   hvfn_inv_speed};
// The points of an RI4 unit.
constexpr int32_t RI4_POINTS[] = {hvac_bypass_damper,      hvac_outside_damper,    hvac_discharge_air_temp,
                                  hvac_discharge_air_hum,  hvac_entering_air_temp, hvac_entering_air_hum};
// Settings of a unit that a change of its control method starts again from 0 (each write runs its
// own action, which frees what depended on it), and the rows of node configuration likewise.
constexpr int32_t METHOD_RESET_COUNTS[] = {hvcl_num_of_cool_stages, hvcl_num_precond_coils,
                                           hvht_num_of_htrm_stages, hvht_num_of_aux_heat_stages,
                                           hvdh_num_stages,         hvdm_damper_enabled,
                                           hvac_mntr_phloss_enabl,  rtc_oi_3_type_config,
                                           rtc_oi_4_type_config};
constexpr int32_t METHOD_RESET_ROWS[] = {rtc_si_config, rtc_oi_config, rtc_ro_config, hvcr_si_config,
                                         hvcr_oi_config};
// The alarm settings of a VuzorEZEZ unit set back to their defaults when it stops being one.
constexpr int32_t VUZOR_ALARMS[] = {almc_no_airflow,      almc_no_airflow_stat, almc_phase_loss,
                                    almc_phase_loss_stat, almc_inv_fault,       almc_inv_fault_stat,
                                    almc_fire,            almc_fire_stat,       almc_smoke,
                                    almc_smoke_stat};

void Mark(bool allocate, int32_t pnum, int32_t u) { Db_putval(allocate ? DB_POINT_ALLOCATE : DB_POINT_FREE, pnum, u); }
// Every element of the unit's row of a point parameter freed.
void Free_row(int32_t pnum, int32_t u) { Chg_range(DB_POINT_FREE, pnum, 1, Chg_last_dim_count(pnum), u); }

// The coil sensors of the unit's cooling stages follow a fan that needs them, unless freeze
// protection already holds them.
void Coil_temps(bool allocate, int32_t u)
{
    const int32_t c = pv::hvcl_num_of_cool_stages(u - 1);
    if (c != 0 && pv::hvcl_frzprot_cntl_type(u - 1) != FRZ_COIL_SENSORS)
        Chg_range(allocate ? DB_POINT_ALLOCATE : DB_POINT_FREE, hvcl_coil_temp, 1, c, u);
}

// Takes the heating and cooling targets of the unit off the allocated-points list.
void Targets_unoffered(int32_t u)
{
    const int32_t type = pv::hvht_aux_type(u - 1);
    const int32_t aux = type == AUX_STAGING || type == AUX_GAS_STAGING ? pv::hvht_num_of_aux_heat_stages(u - 1) : 1;
    Odp_range(false, hvht_aux_target, u, 1, aux);
    Odp_range(false, hvcl_target, u, 1, pv::hvcl_num_of_cool_stages(u - 1));
}

// What a unit gives back when it stops using control method m.
void Method_release(int32_t u, HVAC_CNTL_MTHD m)
{
    switch (m) {
    case HVAC_CNTL_MTHD_RTC:
        Mark(false, rtc_addr, u);
        Db_putval(FAN_ONE_SPEED, hvfn_fan_type, u);
        Mark(false, hvfn_outp, u);
        Mark(false, hvfn_inp, u);
        Db_putval(0, rtc_target_adjust_enable, u);
        break;
    case HVAC_CNTL_MTHD_RI4:
        for (int32_t p : {hvac_num_zone_sensors, hvac_num_cond_fans, hvfn_shtdwn_on_smoke_detect})
            Db_putval(0, p, u);
        for (int32_t p : RI4_POINTS)
            Mark(false, p, u);
        for (int32_t p : {hvcl_cool_stages_outp, hvcl_cool_stages_inp, hvcl_coil_temp, hvcl_liq_temp})
            Free_row(p, u);
        Db_putval(FAN_ONE_SPEED, hvfn_fan_type, u);
        Mark(false, hvfn_outp, u);
        Mark(false, hvfn_inp, u);
        break;
    case HVAC_CNTL_MTHD_CT_DASH_65:
    case HVAC_CNTL_MTHD_CT_DASH_1024:
        for (int32_t p : VUZOR_ALARMS)
            Db_putdefault(p, u);
        Mark(false, hvac_ct_addr, u);
        break;
    case HVAC_CNTL_MTHD_CARRIER:
        Db_putdefault(almh_carrier, u);
        Db_putdefault(almh_carrier_stat, u);
        Mark(false, hvcr_addr, u);
        break;
    case HVAC_CNTL_MTHD_GENERIC:
        Mark(false, hvgn_addr, u);
        break;
    case HVAC_CNTL_MTHD_AHU:
    case HVAC_CNTL_MTHD_RTU:
        for (int32_t p : {hvac_num_retn_sensors, hvac_num_supp_sensors, hvac_num_zone_sensors, hvht_aux_type, hvdh_type,
                          hvfn_shtdwn_on_smoke_detect, hvfn_shtdwn_on_digi_input, hvdh_num_of_dh_stages})
            Db_putval(0, p, u);
        Db_putval(DEHUM_CNTL_CALC_IN_DEW, hvdh_cntl_mthd, u);
        Db_putval(FAN_ONE_SPEED, hvfn_fan_type, u);
        Mark(false, hvfn_outp, u);
        Mark(false, hvfn_inp, u);
        Free_row(hvcl_cool_stages_outp, u);
        Free_row(hvcl_cool_stages_inp, u);
        break;
    default: break;
    }
}

// What a counted unit takes when it starts using control method m.
void Method_claim(int32_t u, HVAC_CNTL_MTHD m)
{
    switch (m) {
    case HVAC_CNTL_MTHD_RTC:
        Mark(true, rtc_addr, u);
        Db_putval(RTC_RO_ON, rtc_ro_config, u, RTC_RO_FAN);
        Db_putval(FAN_TWO_SPEED, hvfn_fan_type, u);
        if (pv::rtc_num_of_scheds(u - 1) == 0)
            Db_putval(1, rtc_num_of_scheds, u);
        break;
    case HVAC_CNTL_MTHD_RI4:
        Db_putval(DEHUM_CNTL_HUMIDITY, hvdh_cntl_mthd, u);
        Db_putval(1, hvac_humi_cntl_method, u);
        Db_putval(AUX_STAGING, hvht_aux_type, u);
        Db_putval(1, hvac_num_zone_sensors, u);
        for (int32_t p : RI4_POINTS)
            Mark(true, p, u);
        Db_putval(FAN_TWO_SPEED, hvfn_fan_type, u);
        Free_row(hvht_htrm_inp, u);
        Free_row(hvht_aux_heat_inp, u);
        break;
    case HVAC_CNTL_MTHD_CT_DASH_65:
    case HVAC_CNTL_MTHD_CT_DASH_1024: Mark(true, hvac_ct_addr, u); break;
    case HVAC_CNTL_MTHD_CARRIER: Mark(true, hvcr_addr, u); break;
    case HVAC_CNTL_MTHD_GENERIC: Mark(true, hvgn_addr, u); break;
    case HVAC_CNTL_MTHD_AHU:
    case HVAC_CNTL_MTHD_RTU:
        for (int32_t p : {hvac_num_retn_sensors, hvac_num_supp_sensors, hvac_num_zone_sensors})
            Db_putval(1, p, u);
        Db_forceval(DEHUM_CNTL_CALC_IN_DEW, hvdh_cntl_mthd, u);
        Db_forceval(FAN_ONE_SPEED, hvfn_fan_type, u);
        break;
    default: break;
    }
}

// A unit the count no longer covers: its method's points and nodes given back, and every setting
// that holds a point of its own, or a share of one, cleared.
void Unit_remove(int32_t u)
{
    Db_putval(0, hvac_ahu_exists, u);
    Db_forceval_of<hvac_cntl_mthd>(HVAC_CNTL_MTHD_RTU, u);
    // Only methods 0 to 3 give back the fan's points when they are released, and the claim that
    // would reset the fan of the others does not run for a unit beyond the count.
    Db_forceval(FAN_ONE_SPEED, hvfn_fan_type, u);
    Mark(false, hvfn_outp, u);
    Mark(false, hvfn_inp, u);
    Db_putval(0, hvfn_shtdwn_on_fire_alarm, u);
    // Only methods 0, 1 and 3 give these back when they are released: a removed unit of another
    // method would keep its smoke and shut-down inputs and condenser fans for good.
    Db_putval(0, hvfn_shtdwn_on_smoke_detect, u);
    Db_putval(0, hvfn_shtdwn_on_digi_input, u);
    Db_putval(0, hvac_num_cond_fans, u);
    Db_putval(0, hvdh_mntr_outside_humidity, u);
    Db_puts("", hvac_unit_name, u);
    Odp(false, hvac_status, u);
    Db_putval(0, rtc_target_adjust_enable, u);
    Db_putval(0, hvac_num_zone_sensors, u);
}
}  // namespace

DB_STATUS Chg_hvac_num_of_ahu(PARM_CB_ARGS* args)
{
    if (args->written == 0)
        return DB_AOK;
    const int32_t old = Chg_old_num(args), now = Chg_new_num(args);
    if (now > old) {
        for (int32_t u = old + 1; u <= now && u <= UNITS; ++u) {
            Db_putval(1, hvac_ahu_exists, u);
            Db_forceval_of<hvac_cntl_mthd>(HVAC_CNTL_MTHD_RTU, u);
            Db_putval(0, hvdh_mntr_outside_humidity, u);
            Odp(true, hvac_status, u);
        }
        if (old == 0) {
            Db_putval(DB_POINT_ALLOCATE, glob_outside_air_temp);
            Db_putval(DB_POINT_ALLOCATE, rfct_dry_bulb_temp);
            Db_putval(1, hvac_num_humi_sensors);
        }
        return DB_AOK;
    }
    for (int32_t u = now + 1; u <= old && u <= UNITS; ++u)
        Unit_remove(u);
    if (now == 0 && pv::refr_num_of_racks() == 0) {
        if (pv::rffn_exhaust_fan_enabl() == 0)
            Db_putval(DB_POINT_FREE, glob_outside_air_temp);
        Db_putval(DB_POINT_FREE, rfct_dry_bulb_temp);
        Db_putval(0, hvac_num_humi_sensors);
    }
    return DB_AOK;
}

DB_STATUS Chg_hvac_cntl_mthd(PARM_CB_ARGS* args)
{
    const int32_t u = Chg_dim(args, DK_AH);
    if (args->written == 0 || !Unit_ok(u))
        return DB_AOK;
    const HVAC_CNTL_MTHD old = Chg_old_of<hvac_cntl_mthd>(args);
    const HVAC_CNTL_MTHD now = Chg_new_of<hvac_cntl_mthd>(args);
    // The settings reset below free what the unit held under its old method, so their actions
    // see that method until the release is done.
    pv::hvac_cntl_mthd(u - 1) = old;
    Targets_unoffered(u);
    for (int32_t p : METHOD_RESET_COUNTS)
        Db_putval(0, p, u);
    for (int32_t p : METHOD_RESET_ROWS)
        Chg_range(0, p, 1, Chg_last_dim_count(p), u);
    Method_release(u, old);
    pv::hvac_cntl_mthd(u - 1) = now;
    if (u <= Units_counted())
        Method_claim(u, now);
    Calc_dewpoint_offer(u);
    return DB_AOK;
}

DB_STATUS Chg_hvfn_fan_type(PARM_CB_ARGS* args)
{
    const int32_t u = Chg_dim(args, DK_AH);
    if (args->written == 0 || !Unit_ok(u))
        return DB_AOK;
    const HVAC_CNTL_MTHD m = Method(u);
    switch (Chg_new_num(args)) {
    case FAN_ONE_SPEED:
        for (int32_t p : FAN_SPEED_POINTS)
            Mark(false, p, u);
        for (int32_t p : FAN_DRIVE_POINTS)
            Mark(false, p, u);
        Mark(false, hvfn_inv_rxt, u);
        Mark(true, hvfn_outp, u);
        Mark(true, hvfn_inp, u);
        Coil_temps(false, u);
        break;
    case FAN_TWO_SPEED:
        Mark(false, hvfn_outp, u);
        Mark(false, hvfn_inp, u);
        for (int32_t p : FAN_DRIVE_POINTS)
            Mark(false, p, u);
        Mark(false, hvfn_inv_rxt, u);
        Coil_temps(false, u);
        // A rooftop controller switches the speeds itself; an RI4 unit has no speed proofs.
        Mark(m != HVAC_CNTL_MTHD_RTC, hvfn_lo_speed, u);
        Mark(m != HVAC_CNTL_MTHD_RTC, hvfn_hi_speed, u);
        Mark(m != HVAC_CNTL_MTHD_RTC && m != HVAC_CNTL_MTHD_RI4, hvfn_lo_speed_inp, u);
        Mark(m != HVAC_CNTL_MTHD_RTC && m != HVAC_CNTL_MTHD_RI4, hvfn_hi_speed_inp, u);
        break;
    case FAN_VARIABLE_VO:
        if (m == HVAC_CNTL_MTHD_RTU)
            return DB_VAL;
        Db_putval(0, hvfn_lockout_enable, u);
        for (int32_t p : FAN_SPEED_POINTS)
            Mark(false, p, u);
        Mark(false, hvfn_inv_rxt, u);
        if (m == HVAC_CNTL_MTHD_RTC)
            break;
        Mark(true, hvfn_outp, u);
        Mark(true, hvfn_inp, u);
        for (int32_t p : FAN_DRIVE_POINTS)
            Mark(true, p, u);
        Coil_temps(true, u);
        break;
    case FAN_VARIABLE_RXT:
        if (m == HVAC_CNTL_MTHD_RTU)
            return DB_VAL;
        Mark(true, hvfn_outp, u);
        Mark(true, hvfn_inp, u);
        for (int32_t p : FAN_DRIVE_POINTS)
            Mark(p == hvfn_inv_bypass, p, u);
        for (int32_t p : FAN_SPEED_POINTS)
            Mark(false, p, u);
        Mark(true, hvfn_inv_rxt, u);
        Coil_temps(true, u);
        Db_putval(0, hvfn_lockout_enable, u);
        break;
    default: break;
    }
    return DB_AOK;
}

DB_STATUS Chg_hvac_unit_name(PARM_CB_ARGS* args)
{
    const int32_t u = Chg_dim(args, DK_AH);
    if (args->written == 0 || !Unit_ok(u) || !args->dims)
        return DB_AOK;
    // The name goes to the unit's generic node; a unit without one names nothing.
    const int32_t node = pv::hvgn_addr(u - 1);
    if (node < 1 || node > GENERIC_NODES)
        return DB_AOK;
    const DIMS_VECTOR v = *args->dims;
    Db_puts(pv::hvac_unit_name(u - 1), octl_name, hvgn_addr, DB_IDX_VECTOR, &v);
    return DB_AOK;
}

DB_STATUS Chg_hvac_num_phase_loss_monitors(PARM_CB_ARGS* args)
{
    if (args->written != 0)
        Chg_range(Point_op_for_count(args), hvac_mntr_phloss_real_point, Count_range_first(args),
                  Count_range_last(args));
    return DB_AOK;
}

DB_STATUS Chg_hvac_mntr_phloss_enabl(PARM_CB_ARGS* args)
{
    const int32_t u = Chg_dim(args, DK_AH);
    if (args->written != 0 && Unit_ok(u) && Chg_new_num(args) == 0) {
        Db_putval(0, hvac_shtdwn_phloss_enabl, u);
        Db_putval(0, hvac_mntr_phloss, u);
    }
    return DB_AOK;
}

DB_STATUS Chg_hvac_clht_sensor_use(PARM_CB_ARGS* args)
{
    const int32_t u = Chg_dim(args, DK_AH);
    if (args->written == 0 || !Unit_ok(u))
        return DB_AOK;
    bool takes_input = false;
    for (int32_t use : CLHT_SENSOR_USES_TAKING_INPUT)
        takes_input = takes_input || Chg_new_num(args) == use;
    if (takes_input && pv::rtc_target_adjust_enable(u - 1) != 0 &&
        pv::rtc_target_adjust_input(u - 1) == RTC_TARGET_ADJUST_FROM_INPUT_1)
        Db_putval(0, rtc_target_adjust_enable, u);
    return DB_AOK;
}

DB_STATUS Chg_hvac_num_cond_fans(PARM_CB_ARGS* args)
{
    const int32_t u = Chg_dim(args, DK_AH);
    if (args->written == 0 || !Unit_ok(u))
        return DB_AOK;
    // The outputs and sensors the new choice uses are kept (with their configured points), the
    // others given back: freeing every one first would drop the set-up of the fans that stay.
    const int32_t now = Chg_new_num(args);
    const int32_t outputs = now == COND_FANS_SIX ? COND_OUTPUTS_SIX : now == COND_FANS_EIGHT ? COND_OUTPUTS_EIGHT : 0;
    const int32_t sensors = outputs != 0 ? COND_LIQUID_SENSORS : 0;
    Chg_range(DB_POINT_FREE, hvac_cond_out, outputs + 1, Chg_last_dim_count(hvac_cond_out), u);
    Chg_range(DB_POINT_FREE, hvcl_liq_temp, sensors + 1, Chg_last_dim_count(hvcl_liq_temp), u);
    Chg_range(DB_POINT_ALLOCATE, hvac_cond_out, 1, outputs, u);
    Chg_range(DB_POINT_ALLOCATE, hvcl_liq_temp, 1, sensors, u);
    return DB_AOK;
}

DB_STATUS Chg_hvfn_shtdwn_on_fire_alarm(PARM_CB_ARGS* args)
{
    if (args->written == 0)
        return DB_AOK;
    // One fire input serves every unit: it stays while any counted unit shuts down on it.
    bool any = Chg_new_num(args) != 0;
    for (int32_t u = 1; u <= Units_counted() && !any; ++u)
        any = pv::hvfn_shtdwn_on_fire_alarm(u - 1) != 0;
    Db_putval(any ? DB_POINT_ALLOCATE : DB_POINT_FREE, hvac_mntr_fire);
    return DB_AOK;
}

DB_STATUS Chg_hvfn_shtdwn_on_smoke_detect(PARM_CB_ARGS* args)
{
    const int32_t u = Chg_dim(args, DK_AH);
    if (args->written != 0 && Unit_ok(u))
        Mark(Chg_new_num(args) != 0, hvac_mntr_smoke, u);
    return DB_AOK;
}

DB_STATUS Chg_hvfn_shtdwn_on_digi_input(PARM_CB_ARGS* args)
{
    const int32_t u = Chg_dim(args, DK_AH);
    if (args->written != 0 && Unit_ok(u))
        Mark(Chg_new_num(args) != 0, hvac_mntr_digi_input, u);
    return DB_AOK;
}

DB_STATUS Chg_hvcr_type(PARM_CB_ARGS* args)
{
    const int32_t u = Chg_dim(args, DK_AH);
    if (args->written != 0 && Unit_ok(u) && Chg_old_num(args) == CARRIER_TYPE_1)
        Db_putval(0, hvcr_oi_config, u, CARRIER_OI_3);
    return DB_AOK;
}

DB_STATUS Chg_hvcr_setpoint_enable(PARM_CB_ARGS* args)
{
    const int32_t u = Chg_dim(args, DK_AH);
    if (args->written == 0 || !Unit_ok(u))
        return DB_AOK;
    if (Chg_new_num(args) != 0) {
        Db_putdefault(hvcr_nvisetpoint, u);
        Db_putdefault(hvcr_nvisetptoffset, u);
        return DB_AOK;
    }
    Db_putfval(CARRIER_SETPOINT_UNSET, hvcr_nvisetpoint, u);
    Db_putfval(0.0, hvcr_nvisetptoffset, u);
    Db_putval(0, rtc_target_adjust_enable, u);
    return DB_AOK;
}

DB_STATUS Chg_hvac_ct_air_flow_control(PARM_CB_ARGS* args)
{
    const int32_t u = Chg_dim(args, DK_AH);
    if (args->written != 0 && Unit_ok(u) && Chg_new_num(args) == CT_AIR_FLOW_VARIABLE)
        Db_putval(0, hvac_ct_stage_rly, u, CT_RLY_AIR_FLOW);
    return DB_AOK;
}

DB_STATUS Chg_hvac_ct_sched_type(PARM_CB_ARGS* args)
{
    const int32_t u = Chg_dim(args, DK_AH);
    const int32_t sched = Chg_dim(args, DK_CTSCH), period = Chg_dim(args, DK_CTPER);
    if (args->written == 0 || !Unit_ok(u) || sched < 1 || sched > dim_kind[DK_CTSCH].count)
        return DB_AOK;
    if (period == CT_PERIOD_1) {
        Db_putdefault(hvac_ct_schedule1_on_times, u, sched, DB_IDX_ALL);
        Db_putdefault(hvac_ct_schedule1_off_times, u, sched, DB_IDX_ALL);
    } else if (period == CT_PERIOD_2) {
        Db_putdefault(hvac_ct_schedule2_on_times, u, sched, DB_IDX_ALL);
        Db_putdefault(hvac_ct_schedule2_off_times, u, sched, DB_IDX_ALL);
    }
    return DB_AOK;
}
