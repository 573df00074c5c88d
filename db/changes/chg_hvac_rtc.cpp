// Change actions of the rooftop-controller (RTC) settings of an HVAC unit and of the RTC and
// damper schedules: each user-level `rtc_` setting is translated into the node's download image
// (`rtc_init_` parameters: input masks and types, digital input functions, the value types of
// relays and inputs), the set-point adjust input is kept consistent with its potentiometer point,
// the schedules are packed into the node's six-byte records, and the data update time goes to the
// node at once.
#include <cstring>
#include <initializer_list>

#include "db/changes/chg_common.h"
#include "db/changes/chg_hvac.h"
#include "db/changes/chg_services.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/param_values.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/pv.h"

namespace {
constexpr int32_t UNITS = DIM_SIZE_AH;
constexpr int32_t SCHEDULES = 12;

// Schedule types: 10 Standard (times of day), 11 Relative (offsets from the opening hours).
constexpr int32_t SCHED_STANDARD = 10, SCHED_RELATIVE = 11;
constexpr int32_t MINUTES_PER_DAY = 1440;
constexpr int32_t HHMM_MIDNIGHT = 2400;
constexpr uint16_t RELATIVE_FLAG = 0x8000;
// The record: start word, duration (or off) word, day mask, holiday mask.
constexpr int32_t RECORD_BYTES = 6, RECORD_DAYS = 4, RECORD_HOLIDAYS = 5;

// Sensor input type 11 (`rtc_si1_type_cfg` ...): set-point adjust.
constexpr int32_t SI_TYPE_SETPOINT_ADJ = 11;
constexpr int32_t SI_INPUTS = 8;
// Input configuration (`rtc_si_config`, `rtc_oi_config`): 2 "Rec" sets the input's mode bit.
constexpr int32_t CONFIG_REC = 2;
// `rtc_target_adjust_input`: 1 sensor input 5, 2 sensor input 2 (0: the potentiometer point).
constexpr int32_t ADJUST_FROM_SI5 = 1, ADJUST_FROM_SI2 = 2;
// The manual bit of each sensor-input type 1-11 in the node's mode masks (CO2's in mask 2).
constexpr int32_t MODE_BIT_OF_TYPE[] = {0, 7, 6, 3, 4, 5, 0, 1, 2, 10, 12, 13};
constexpr int32_t CO2_MODE_MASK = 1 << 10;
// The mode bits of on/off inputs 1-4 in mask 1.
constexpr int32_t OI_MODE_BIT_FIRST = 8;
// The image codes of the digital input functions.
constexpr int32_t OI1_ON = 1, OI2_ON = 2, OI3_TYPE0 = 3, OI3_TYPE1 = 4, OI4_TYPE0 = 5, OI4_TYPE1 = 6;
// Value types that mark a relay (14) or an on/off input (12) in the image masks.
constexpr int32_t RO_VALUE_TYPE_MARKED = 14, OI_VALUE_TYPE_MARKED = 12;
// Relay positions of the node (`rtc_ro_config`): cooling 1-3 at 3-5, heating 1-3 at 6-8; the CO2
// output at 5, night mode at 8.
constexpr int32_t RO_COOL_FIRST = 3, RO_COOL_LAST = 5, RO_HEAT_FIRST = 6, RO_HEAT_LAST = 8;
constexpr int32_t RO_CO2_OUTPUT = 5, RO_NIGHT_MODE = 8;
constexpr int32_t DAMPER_SCHEDULE = 1;
// The data update time: parameter 238 of the RTC node, written at once.
constexpr int32_t NODE_PARM_UPDATE_TIME = 238;
// Holiday enables of a VuzorEZEZ node: schedules new + 2 to 9 are cleared.
constexpr int32_t CT_HOLIDAY_LAST = 9, CT_HOLIDAY_AFTER_COUNT = 2;

bool Unit_ok(int32_t u) { return u >= 1 && u <= UNITS; }
bool Sched_ok(int32_t s) { return s >= 1 && s <= SCHEDULES; }

// A schedule family: the count and the element parameters, and the record they pack into.
struct SCHED_FAMILY {
    int32_t count, type, on, off, days, hdays, record;
};
constexpr SCHED_FAMILY RTC_FAMILY{rtc_num_of_scheds, rtc_sched_type, rtc_sched_ontime, rtc_sched_offtime,
                                  rtc_sched_days, rtc_sched_hdays, rtc_init_sched};
constexpr SCHED_FAMILY DAMPER_FAMILY{hvdm_num_of_scheds, hvdm_sched_type, hvdm_sched_on_time, hvdm_sched_off_time,
                                     hvdm_sched_days, hvdm_sched_hdays, rtc_init_damp_sched};

const SCHED_FAMILY* Family_of(int32_t pnum)
{
    for (const SCHED_FAMILY* f : {&RTC_FAMILY, &DAMPER_FAMILY})
        if (pnum == f->count || pnum == f->type || pnum == f->on || pnum == f->off || pnum == f->days ||
            pnum == f->hdays)
            return f;
    return nullptr;
}

void Put_word(uint8_t* rec, int32_t at, uint16_t v)
{
    rec[at] = static_cast<uint8_t>(v & 0xFF);
    rec[at + 1] = static_cast<uint8_t>(v >> 8);
}

// The sensor input type and image type parameters of input 1-8.
constexpr int32_t SI_TYPE[SI_INPUTS] = {rtc_si1_type_cfg, rtc_si2_type_cfg, rtc_si3_type_cfg, rtc_si4_type_cfg,
                                        rtc_si5_type_cfg, rtc_si6_type_cfg, rtc_si7_type_cfg, rtc_ra8_type_cfg};
constexpr int32_t SI_IMAGE_TYPE[SI_INPUTS] = {rtc_init_si1_type_cfg, rtc_init_si2_type_cfg, rtc_init_si3_type_cfg,
                                              rtc_init_si4_type_cfg, rtc_init_si5_type_cfg, rtc_init_si6_type_cfg,
                                              rtc_init_si7_type_cfg, rtc_init_ra8_type_cfg};

void Set_bits(int32_t pnum, int32_t u, int32_t mask, bool on)
{
    const int32_t old = Db_getval(pnum, u);
    const int32_t now = on ? (old | mask) : (old & ~mask);
    if (now != old)
        Db_putval(now, pnum, u);
}

void Default_if_adjust(int32_t pnum, int32_t u)
{
    if (Db_getval(pnum, u) == SI_TYPE_SETPOINT_ADJ)
        Db_putdefault(pnum, u);
}
}  // namespace

// ---- Schedule records ----------------------------------------------------------------------------

int32_t Hhmm_minutes(int32_t hhmm) { return hhmm / 100 * 60 + hhmm % 100; }

void Rtc_sched_record(uint8_t* rec, int32_t type, int32_t on, int32_t off, int32_t days, int32_t hdays)
{
    std::memset(rec, 0, RECORD_BYTES);
    const int32_t start = Hhmm_minutes(on);
    if (type == SCHED_RELATIVE) {
        Put_word(rec, 0, static_cast<uint16_t>((start + MINUTES_PER_DAY) | RELATIVE_FLAG));
        Put_word(rec, 2, static_cast<uint16_t>(Hhmm_minutes(off) + MINUTES_PER_DAY));
    } else {
        const int32_t duration = Hhmm_minutes(off == 0 ? HHMM_MIDNIGHT : off) - start;
        Put_word(rec, 0, static_cast<uint16_t>(start));
        Put_word(rec, 2, static_cast<uint16_t>(duration < 0 ? 0 : duration));
    }
    rec[RECORD_DAYS] = static_cast<uint8_t>(days);
    rec[RECORD_HOLIDAYS] = static_cast<uint8_t>(hdays);
}

namespace {
DB_STATUS Pack(const SCHED_FAMILY& f, int32_t u, int32_t s)
{
    uint8_t rec[RECORD_BYTES];
    Rtc_sched_record(rec, Db_getval(f.type, u, s), Db_getval(f.on, u, s), Db_getval(f.off, u, s),
                     Db_getval(f.days, u, s), Db_getval(f.hdays, u, s));
    return static_cast<DB_STATUS>(Db_puta(rec, f.record, u, s));
}

DB_STATUS Count_change(const SCHED_FAMILY& f, const PARM_CB_ARGS* a, int32_t u)
{
    const int32_t old = Chg_old_num(a), now = Chg_new_num(a);
    for (int32_t s = old + 1; s <= now && s <= SCHEDULES; ++s)
        if (const DB_STATUS st = Pack(f, u, s); st != DB_AOK)
            return st;
    const uint8_t zero[RECORD_BYTES] = {};
    for (int32_t s = now + 1; s <= old && s <= SCHEDULES; ++s)
        Db_puta(zero, f.record, u, s);
    return DB_AOK;
}
}  // namespace

DB_STATUS Chg_rtc_sched_count(PARM_CB_ARGS* args)
{
    const int32_t u = Chg_dim(args, DK_AH);
    const SCHED_FAMILY* f = Family_of(args->pnum);
    if (!f || !Unit_ok(u))
        return DB_AOK;
    if (f == &RTC_FAMILY) {
        const HVAC_CNTL_MTHD m = pv::hvac_cntl_mthd(u - 1);
        if (m == HVAC_CNTL_MTHD_CT_DASH_65 || m == HVAC_CNTL_MTHD_CT_DASH_1024) {
            for (int32_t k = Chg_new_num(args) + CT_HOLIDAY_AFTER_COUNT; k <= CT_HOLIDAY_LAST; ++k)
                if (k >= 1)
                    Db_putval(0, hvac_ct_holiday_enable, u, k);
            return DB_AOK;
        }
    }
    return args->written == 0 ? DB_AOK : Count_change(*f, args, u);
}

DB_STATUS Chg_rtc_sched_type(PARM_CB_ARGS* args)
{
    const int32_t u = Chg_dim(args, DK_AH), s = Chg_dim(args, DK_SCHED);
    const SCHED_FAMILY* f = Family_of(args->pnum);
    if (!f || !Unit_ok(u) || !Sched_ok(s))
        return DB_AOK;
    // The times change with the type first (their own actions pack as they go), then the record.
    for (int32_t p : {f->on, f->off}) {
        if (Chg_new_num(args) == SCHED_STANDARD)
            Db_putdefault(p, u, s);
        else
            Db_putval(0, p, u, s);
    }
    return Pack(*f, u, s);
}

DB_STATUS Chg_rtc_sched_time(PARM_CB_ARGS* args)
{
    const int32_t u = Chg_dim(args, DK_AH), s = Chg_dim(args, DK_SCHED);
    const SCHED_FAMILY* f = Family_of(args->pnum);
    if (!f || !Unit_ok(u) || !Sched_ok(s))
        return DB_AOK;
    return Pack(*f, u, s);
}

DB_STATUS Chg_rtc_sched_days(PARM_CB_ARGS* args)
{
    const int32_t u = Chg_dim(args, DK_AH), s = Chg_dim(args, DK_SCHED);
    const SCHED_FAMILY* f = Family_of(args->pnum);
    if (!f || !Unit_ok(u) || !Sched_ok(s))
        return DB_AOK;
    uint8_t rec[RECORD_BYTES] = {};
    Db_geta(rec, f->record, u, s);
    rec[args->pnum == f->days ? RECORD_DAYS : RECORD_HOLIDAYS] = static_cast<uint8_t>(Chg_new_num(args));
    return static_cast<DB_STATUS>(Db_puta(rec, f->record, u, s));
}

// ---- Inputs, relays and the set-point adjustment -----------------------------------------------

int32_t Rtc_si_manual_mask(int32_t type)
{
    constexpr int32_t types = static_cast<int32_t>(sizeof MODE_BIT_OF_TYPE / sizeof MODE_BIT_OF_TYPE[0]);
    return type >= 1 && type < types ? 1 << MODE_BIT_OF_TYPE[type] : 0;
}

DB_STATUS Chg_rtc_si_config(PARM_CB_ARGS* args)
{
    const int32_t u = Chg_dim(args, DK_AH), s = Chg_dim(args, DK_RTCSI);
    if (!Unit_ok(u) || s < 1 || s > SI_INPUTS)
        return DB_AOK;
    const int32_t v = Chg_new_num(args);
    Set_bits(rtc_init_si_config, u, 1 << (s - 1), v != 0);
    const int32_t type = Db_getval(SI_TYPE[s - 1], u);
    Db_putval(v != 0 ? type : 0, SI_IMAGE_TYPE[s - 1], u);
    // The mode bit of this unit's input s, by its own type; a type without a bit of its own
    // touches no mask.
    if (const int32_t mask = Rtc_si_manual_mask(type))
        Set_bits(mask == CO2_MODE_MASK ? rtc_init_mode_params2 : rtc_init_mode_params1, u, mask, v == CONFIG_REC);
    return DB_AOK;
}

DB_STATUS Chg_rtc_oi_config(PARM_CB_ARGS* args)
{
    const int32_t u = Chg_dim(args, DK_AH), o = Chg_dim(args, DK_RTCOI);
    if (!Unit_ok(u) || o < 1 || o > 4)
        return DB_AOK;
    const int32_t v = Chg_new_num(args);
    const bool on = v != 0;
    switch (o) {
    case 1: Db_putval(on ? OI1_ON : 0, rtc_init_oi_1_config, u); break;
    case 2: Db_putval(on ? OI2_ON : 0, rtc_init_oi_2_config, u); break;
    case 3:
        Db_putval(!on ? 0 : pv::rtc_oi_3_type_config(u - 1) == 1 ? OI3_TYPE1 : OI3_TYPE0, rtc_init_oi_3_config, u);
        break;
    default:
        Db_putval(!on ? 0 : pv::rtc_oi_4_type_config(u - 1) == 1 ? OI4_TYPE1 : OI4_TYPE0, rtc_init_oi_4_config, u);
        break;
    }
    Set_bits(rtc_init_mode_params1, u, 1 << (OI_MODE_BIT_FIRST + o - 1), v == CONFIG_REC);
    return DB_AOK;
}

DB_STATUS Chg_rtc_oi_type_config(PARM_CB_ARGS* args)
{
    const int32_t u = Chg_dim(args, DK_AH);
    if (!Unit_ok(u))
        return DB_AOK;
    const bool third = args->pnum == rtc_oi_3_type_config;
    const bool on = Db_getval(rtc_oi_config, u, third ? 3 : 4) != 0;
    const bool one = Chg_new_num(args) == 1;
    const int32_t code = !on ? 0 : third ? (one ? OI3_TYPE1 : OI3_TYPE0) : (one ? OI4_TYPE1 : OI4_TYPE0);
    Db_putval(code, third ? rtc_init_oi_3_config : rtc_init_oi_4_config, u);
    return DB_AOK;
}

DB_STATUS Chg_rtc_value_type(PARM_CB_ARGS* args)
{
    const int32_t u = Chg_dim(args, DK_AH);
    const bool relay = args->pnum == rtc_ro_value_type;
    const int32_t k = Chg_dim(args, relay ? DK_RTCRO : DK_RTCOI);
    if (!Unit_ok(u) || k < 1 || k > (relay ? 8 : 4))
        return DB_AOK;
    const int32_t marked = relay ? RO_VALUE_TYPE_MARKED : OI_VALUE_TYPE_MARKED;
    Set_bits(relay ? rtc_init_ro_value_type : rtc_init_oi_value_type, u, 1 << (k - 1), Chg_new_num(args) == marked);
    return DB_AOK;
}

DB_STATUS Chg_rtc_si_type_cfg(PARM_CB_ARGS* args)
{
    const int32_t u = Chg_dim(args, DK_AH);
    if (!Unit_ok(u))
        return DB_AOK;
    for (int32_t k = 0; k < SI_INPUTS; ++k)
        if (SI_TYPE[k] == args->pnum)
            Db_putval(Chg_new_num(args), SI_IMAGE_TYPE[k], u);
    return DB_AOK;
}

DB_STATUS Chg_rtc_target_adjust_input(PARM_CB_ARGS* args)
{
    const int32_t u = Chg_dim(args, DK_AH);
    // The action writes the value once more itself; that write changes nothing and ends here.
    if (args->written == 0 || !Unit_ok(u))
        return DB_AOK;
    const int32_t v = Chg_new_num(args);
    if (v == ADJUST_FROM_SI5 || v == ADJUST_FROM_SI2) {
        Db_putval(DB_POINT_FREE, rtc_target_adjust_pot, u);
        Db_putval(SI_TYPE_SETPOINT_ADJ, v == ADJUST_FROM_SI5 ? rtc_si5_type_cfg : rtc_si2_type_cfg, u);
        Db_putval(v, rtc_target_adjust_input, u);
        Default_if_adjust(v == ADJUST_FROM_SI5 ? rtc_si2_type_cfg : rtc_si5_type_cfg, u);
    } else {
        Db_putval(DB_POINT_ALLOCATE, rtc_target_adjust_pot, u);
        Db_putval(0, rtc_target_adjust_input, u);
        Default_if_adjust(rtc_si2_type_cfg, u);
        Default_if_adjust(rtc_si5_type_cfg, u);
    }
    return DB_AOK;
}

DB_STATUS Chg_rtc_target_adjust_enable(PARM_CB_ARGS* args)
{
    const int32_t u = Chg_dim(args, DK_AH);
    if (!Unit_ok(u))
        return DB_AOK;
    if (Chg_new_num(args) != 0) {
        if (pv::rtc_target_adjust_input(u - 1) == 0)
            Db_putval(DB_POINT_ALLOCATE, rtc_target_adjust_pot, u);
    } else {
        Db_putval(0, rtc_target_adjust_input, u);
        Db_putfval(0.0, rtc_target_adjust_value, u);
        Db_putval(DB_POINT_FREE, rtc_target_adjust_pot, u);
    }
    return DB_AOK;
}

DB_STATUS Chg_rtc_temp_cntl(PARM_CB_ARGS* args)
{
    const bool analog = Chg_new_num(args) != 0;
    const int32_t n = pv::hvac_num_of_ahu();
    for (int32_t i = 1; i <= n && i <= UNITS; ++i) {
        if (pv::hvac_cntl_mthd(i - 1) != HVAC_CNTL_MTHD_RTC)
            continue;
        if (analog) {
            Db_putval(0, hvcl_num_of_cool_stages, i);
            for (int32_t r = RO_COOL_FIRST; r <= RO_COOL_LAST; ++r)
                Db_putval(0, rtc_ro_config, i, r);
            Db_putval(0, hvht_num_of_aux_heat_stages, i);
            for (int32_t r = RO_HEAT_FIRST; r <= RO_HEAT_LAST; ++r)
                Db_putval(0, rtc_ro_config, i, r);
            Db_putval(0, hvcl_amb_lockout_enable, i);
            Db_putval(0, hvht_aux_amb_lockout, i);
            Db_putval(0, rtc_damper_ctrl_by, i);
        }
        Db_putval(0, hvdh_type, i);
    }
    return DB_AOK;
}

DB_STATUS Chg_rtc_addr(PARM_CB_ARGS* args)
{
    // The node table's row is the RTC point the unit now holds.
    const int32_t u = Chg_dim(args, DK_AH), point = Chg_new_num(args);
    if (Unit_ok(u) && point >= 1 && point < DB_POINT_FREE)
        Db_putval(u, octl_rtc_ah_num, DB_IDX_POINT, point);
    return DB_AOK;
}

DB_STATUS Chg_rtc_init_data_update_time(PARM_CB_ARGS* args)
{
    const int32_t u = Chg_dim(args, DK_AH);
    if (!Unit_ok(u))
        return DB_AOK;
    BDPT_REC rec{};
    Db_getbp(&rec, rtc_addr, u);
    if (rec.node >= 1)
        Chg_rtc_parm_send_long(rec.node, NODE_PARM_UPDATE_TIME, Chg_new_num(args));
    return DB_AOK;
}

DB_STATUS Chg_rtc_adjust_on_humidity(PARM_CB_ARGS* args)
{
    const int32_t u = Chg_dim(args, DK_AH);
    if (Unit_ok(u) && Chg_new_num(args) == 0)
        Db_putfval(0.0, rtc_dyn_setpoint_offset, u);
    return DB_AOK;
}

DB_STATUS Chg_hvdm_econ_deadband(PARM_CB_ARGS* args)
{
    const int32_t u = Chg_dim(args, DK_AH);
    if (Unit_ok(u))
        Db_putfval(Chg_new_num(args) / 10.0, rtc_init_econ_deadband, u);
    return DB_AOK;
}

DB_STATUS Chg_rtc_dmpr_cool3_is_co2_out(PARM_CB_ARGS* args)
{
    const int32_t u = Chg_dim(args, DK_AH);
    if (Unit_ok(u))
        Db_putval(Chg_new_num(args) != 0 ? 1 : 0, rtc_ro_config, u, RO_CO2_OUTPUT);
    return DB_AOK;
}

DB_STATUS Chg_rtc_dmpr_use_night_mode(PARM_CB_ARGS* args)
{
    const int32_t u = Chg_dim(args, DK_AH);
    if (!Unit_ok(u))
        return DB_AOK;
    const bool on = Chg_new_num(args) != 0;
    Db_putval(on ? 1 : 0, rtc_ro_config, u, RO_NIGHT_MODE);
    if (!on) {
        Db_putval(0, rtc_dmpr_night_mode_temp_ovrd, u);
        Db_putval(1, rtc_dmpr_night_mode_sched, u);
        if (pv::hvdm_cntl_mthd(u - 1) != DAMPER_SCHEDULE)
            Db_putval(0, hvdm_num_of_scheds, u);
    }
    return DB_AOK;
}

DB_STATUS Chg_rtc_dmpr_night_mode_sched(PARM_CB_ARGS* args)
{
    const int32_t u = Chg_dim(args, DK_AH);
    if (Unit_ok(u) && Chg_new_num(args) == 1 && pv::hvdm_cntl_mthd(u - 1) != DAMPER_SCHEDULE)
        Db_putval(0, hvdm_num_of_scheds, u);
    return DB_AOK;
}
