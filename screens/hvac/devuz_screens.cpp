/*
 * Checks and stores what the user enters for the HVAC unit selected in cur_dim[DK_AH]: set points,
 * channel assignments, types and offsets, output overrides and gas valve or fan settings. The
 * table row comes from the ordinal of global_v_fld and the entry from field_value, so both must be
 * current before a put runs; without a field the row is 0, which matches no set point, channel or
 * output. An entry that fails a check is dropped and the stored value stays. Overrides and the
 * locate request first resolve the unit's node, and the schedule preparation adapts the loaded
 * screen fields to the schedule shown.
 */
#include "screens/hvac/devuz_screens.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "Mmi/fieldval.h"
#include "Mmi/mmiid.h"
#include "Mmi/refresh.h"
#include "Mmi/screenrec.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db/dbunits.h"
#include "db_gen/param_values.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "screens/common/valentry.h"
#include "screens/refr/casenodes.h"
#include "screens_gen/cond_members.h"
#include "system/nodesteps.h"

namespace {

// Systems of the set points (the field's row).
constexpr int32_t SYS_COOLING = 2, SYS_RECLAIM = 4, SYS_HEATING = 5;
constexpr int32_t TEMP_UNIT_ROW = 18;   // the unit class of temperatures
// Entry bounds that keep the pushed set points inside -40.0 to 150.0.
constexpr float COOLING_LOWEST = -38.0f;
// Each bound leaves room for the neighbours an entry may push: reclaim at -39 can push heating to
// -40, and reclaim at 149 can push cooling to 150.
constexpr float RECLAIM_LOWEST = -39.0f, RECLAIM_HIGHEST = 149.0f;
constexpr float HEATING_HIGHEST = 148.0f;

constexpr int32_t CT65_OUTPUT_CHANNELS = 5;
constexpr int32_t CT65_INPUT_CHANNELS = 6;

// Configuration types of the on/off inputs and of the humidity channels.
constexpr int32_t FIRST_ONOFF_TYPE = 15, LAST_ONOFF_TYPE = 19;
constexpr int32_t FIRST_HUMIDITY_TYPE = 13, LAST_HUMIDITY_TYPE = 14;
constexpr int32_t CHANNEL_TYPE_OI = 3;
constexpr int32_t CT_CHANNELS = 10;
constexpr int32_t CT_CFG_TYPES = 19;

// Output overrides (list "DEVUZ_OUTPUT_OVERRIDE") and the status record's bit bytes.
enum DEVUZ_OVERRIDE : int32_t { OVR_NO = 0, OVR_ON = 1, OVR_OFF = 2, OVR_HARD = 3 };
constexpr int32_t CT_OUTPUTS = 24;
// Offsets of three bit groups in the status record. The 24 outputs take three bytes in each, so
// the groups fill bytes 9-11, 12-14 and 15-17 without overlap.
constexpr int32_t NVO_ENABLE = 9, NVO_VALUE = 12, NVO_HARDWARE = 15;
constexpr int32_t NVOSTATUS_BYTES = 24;

constexpr uint8_t FAN_VARIABLE_VO = 1;
constexpr uint16_t CT_LOCATE_CODE = 871;
constexpr int32_t CT_INIT_DOWNLOAD = 5, CT_INIT_UPLOAD = 1;
constexpr uint8_t SCHED_RELATIVE = 11;
constexpr uint8_t DURATION_WIDTH = 6;
constexpr uint8_t REDRAW_ALL = 4;

int32_t Unit() { return cur_dim[DK_AH]; }
int32_t Row() { return global_v_fld ? global_v_fld->ordinal : 0; }

double Entered()
{
    return (field_value.mmi_fld_kind & FV_KIND_CLASS) == (FV_FLOAT & FV_KIND_CLASS) ? field_value.mmi_fld_value.d
                                                                                     : field_value.mmi_fld_value.i;
}

// A float entry is rounded to the nearest whole number, halves away from zero, where a plain cast
// would cut 2.9 to 2.
int32_t Entered_int()
{
    return (field_value.mmi_fld_kind & FV_KIND_CLASS) == (FV_FLOAT & FV_KIND_CLASS)
               ? static_cast<int32_t>(std::lround(field_value.mmi_fld_value.d))
               : field_value.mmi_fld_value.i;
}

// The node-table index (1-120) of the unit's VuzorEZEZ node; 0 none.
int32_t Unit_node(int32_t* address = nullptr)
{
    BDPT_REC rec{};
    if (Db_getbp(&rec, hvac_ct_addr, Unit()) != DB_AOK || rec.point < 1 || rec.point > 120)
        return 0;
    // Written only on success, so a caller's preset value survives a failed lookup.
    if (address)
        *address = rec.addr;
    return rec.point;
}

// The limit binds only units whose control method is not HVAC_CNTL_MTHD_CT_DASH_1024. With a limit
// of 5 such a unit's entry of 6 is dropped, while 5 goes on to the normal field store.
void Channel_limit(int32_t ct65_limit)
{
    if (pv::hvac_cntl_mthd(Unit() - 1) != HVAC_CNTL_MTHD_CT_DASH_1024 && Entered_int() > ct65_limit)
        return;
    Put_mmi_fld();
}

// The channel serving configuration type r of the unit; 0 none (or a row outside the types).
int32_t Channel_of_row(int32_t r)
{
    if (r < 1 || r > CT_CFG_TYPES)
        return 0;
    const int32_t c = Db_getval(hvac_ct_chan_for_cfg_type, Unit(), r);
    return c >= 1 && c <= CT_CHANNELS ? c : 0;
}

}  // namespace

// Keeps cooling at least 1 above reclaim and 2 above heating, and reclaim at least 1 above
// heating. A neighbour that has stages is a fixed barrier and an entry too close to it is refused;
// one without stages may be moved to make room.
void Devuz_setpoint_limiting()
{
    if (!global_v_fld)
        return;
    const int32_t p = global_v_fld->pnum;
    const int32_t s = Row();
    const int32_t u = Unit();
    // Converted first because the bounds, the gaps and the stored set points are all compared in
    // the stored unit.
    const float e = Units_from_display(static_cast<float>(Entered()), TEMP_UNIT_ROW);
    // Comparisons with NaN are false, so the range tests below would not stop it.
    if (!std::isfinite(e))
        return;
    // All three are read before anything is written, so every test below sees the values from
    // before this entry.
    const float vc = Db_getfval(p, u, SYS_COOLING), vr = Db_getfval(p, u, SYS_RECLAIM),
                vh = Db_getfval(p, u, SYS_HEATING);
    const bool cool = Number_of_cooling_stages_not_zero() != 0, reclaim = Number_of_hr_stages_not_zero() != 0,
               heat = Number_of_heating_stages_not_zero() != 0;
    const auto put = [&](float v, int32_t sys) { Gl_putfval(v, p, u, sys); };
    switch (s) {
    case SYS_COOLING:
        if (e < COOLING_LOWEST)
            return;
        if (reclaim && heat) {
            if (e >= vr + 1 && e >= vh + 2)
                put(e, SYS_COOLING);
        } else if (reclaim) {
            // Heating needs no test of its own: if it was already at least 1 below reclaim, an
            // entry 1 above reclaim is at least 2 above heating.
            if (e >= vr + 1)
                put(e, SYS_COOLING);
        } else if (heat) {
            if (e >= vh + 2) {
                put(e, SYS_COOLING);
                // With heating at 68 and reclaim at 70.5, an entry of 70 passes the heating test
                // and moves reclaim to 69, still 1 above heating.
                if (e < vr + 1)
                    put(e - 1, SYS_RECLAIM);
            }
        } else {
            put(e, SYS_COOLING);
            // Neither neighbour has stages, so the entry always wins: -38 can push reclaim to -39
            // and heating to -40.
            if (e < vr + 1)
                put(e - 1, SYS_RECLAIM);
            if (e < vh + 2)
                put(e - 2, SYS_HEATING);
        }
        break;
    case SYS_RECLAIM:
        if (e < RECLAIM_LOWEST || e > RECLAIM_HIGHEST)
            return;
        if (cool && heat) {
            if (e <= vc - 1 && e >= vh + 1)
                put(e, SYS_RECLAIM);
        } else if (cool) {
            // Cooling is the barrier here. With cooling at 75 the highest entry taken is 74, and
            // heating is lowered to 73 if it stood above that.
            if (e <= vc - 1) {
                put(e, SYS_RECLAIM);
                if (e < vh + 1)
                    put(e - 1, SYS_HEATING);
            }
        } else if (heat) {
            if (e >= vh + 1) {
                put(e, SYS_RECLAIM);
                if (e > vc - 1)
                    put(e + 1, SYS_COOLING);
            }
        } else {
            put(e, SYS_RECLAIM);
            if (e > vc - 1)
                put(e + 1, SYS_COOLING);
            if (e < vh + 1)
                put(e - 1, SYS_HEATING);
        }
        break;
    case SYS_HEATING:
        if (e > HEATING_HIGHEST)
            return;
        if (cool && reclaim) {
            if (e <= vr - 1 && e <= vc - 2)
                put(e, SYS_HEATING);
        } else if (reclaim) {
            if (e <= vr - 1)
                put(e, SYS_HEATING);
        } else if (cool) {
            // The gap of 2 below cooling leaves room for reclaim between them: with cooling at 75,
            // an entry of 73 can raise reclaim to 74 at most.
            if (e <= vc - 2) {
                put(e, SYS_HEATING);
                if (e > vr - 1)
                    put(e + 1, SYS_RECLAIM);
            }
        } else {
            put(e, SYS_HEATING);
            if (e > vc - 2)
                put(e + 2, SYS_COOLING);
            if (e > vr - 1)
                put(e + 1, SYS_RECLAIM);
        }
        break;
    default:
        break;
    }
}

void Devuz_channel_assign_limit() { Channel_limit(CT65_OUTPUT_CHANNELS); }
void Devuz_input_assign_limit() { Channel_limit(CT65_INPUT_CHANNELS); }

void Put_DEVUZ_channel_type()
{
    const int32_t r = Row();
    const int32_t v = Entered_int();
    if (r >= FIRST_ONOFF_TYPE && r <= LAST_ONOFF_TYPE && v != CHANNEL_TYPE_OI)
        return;   // the on/off inputs take only "OI": the screen stays as it is
    if (const int32_t c = Channel_of_row(r))
        Gl_putval(v, hvac_ct_channel_type, Unit(), c);
    refresh_mode = REDRAW_ALL;
}

void Put_DEVUZ_channel_offset()
{
    const int32_t r = Row();
    if (const int32_t c = Channel_of_row(r)) {
        // A humidity offset is stored as the whole number entered; every other offset goes through
        // the display unit conversion.
        const bool rh = Devuz_rh_humidity_snsr_type() != 0 && r >= FIRST_HUMIDITY_TYPE && r <= LAST_HUMIDITY_TYPE;
        if (rh)
            Gl_putval(Entered_int(), hvac_ct_chan_offsets, Unit(), c);
        else
            Gl_putfval_display(Entered(), hvac_ct_chan_offsets, Unit(), c);
    }
    refresh_mode = REDRAW_ALL;
}

void Put_DEVUZ_output_override()
{
    // Set before any check, so the field shows the asterisk even when the entry is refused.
    std::strcpy(field_value.mmi_fld_text, "*");
    const int32_t n = Row();
    const int32_t node = Unit_node();
    if (node == 0 || n < 1 || n > CT_OUTPUTS)
        return;
    uint8_t rec[NVOSTATUS_BYTES];
    // The changes are made on a copy, and the whole record is written back in one put at the end.
    std::memcpy(rec, pv::hvac_ct_nvostatus(node - 1), sizeof rec);
    // Output 10 gives byte 1 and bit 0x02, so its flags are in record bytes 10, 13 and 16.
    const int32_t byte = (n - 1) / 8;
    const uint8_t bit = static_cast<uint8_t>(1u << ((n - 1) % 8));
    const int32_t entry = Entered_int();
    // An output whose hardware bit is set cannot be changed here, and OVR_HARD itself cannot be
    // entered.
    if ((rec[NVO_HARDWARE + byte] & bit) != 0 || entry == OVR_HARD)
        return;
    switch (entry) {
    case OVR_NO:
        // The value bit is cleared along with the enable bit, so no old forced state remains;
        // OVR_OFF differs by keeping enable set.
        rec[NVO_ENABLE + byte] &= static_cast<uint8_t>(~bit);
        rec[NVO_VALUE + byte] &= static_cast<uint8_t>(~bit);
        break;
    case OVR_ON:
        rec[NVO_ENABLE + byte] |= bit;
        rec[NVO_VALUE + byte] |= bit;
        break;
    case OVR_OFF:
        rec[NVO_ENABLE + byte] |= bit;
        rec[NVO_VALUE + byte] &= static_cast<uint8_t>(~bit);
        break;
    default:
        return;
    }
    Gl_puta(rec, hvac_ct_nvostatus, DB_IDX_POINT, node);
}

void Devuz_no_gas_valve()
{
    // The entry is stored only while the unit's gas valve setting is zero.
    if (pv::hvac_ct_gas_valve_enable(Unit() - 1) != 0)
        return;
    Save_and_force();
}

void Devuz_no_var_fan()
{
    if (pv::hvac_ct_air_flow_control(Unit() - 1) == FAN_VARIABLE_VO)
        return;
    Save_and_force();
}

void Init_DEVUZ() { Ct_init_step(CT_INIT_DOWNLOAD); }
void Upload_DEVUZ() { Ct_init_step(CT_INIT_UPLOAD); }

void Show_pin_msg_devuz()
{
    int32_t address = 0;
    if (Unit_node(&address) == 0 || address == 0)
        return;
    char name[24] = "";
    Db_gets(name, hvac_unit_name, Unit());
    Node_service_pin_request(address, CT_LOCATE_CODE, BDPT_KIND_CT, name);
}

void Prepare_hvac_devuz_sched()
{
    // Each page shows one schedule, so the page number becomes the schedule index.
    cur_dim[DK_CTSCH] = page_num;
    const int32_t u = Unit();
    for (int32_t i = 0; i < cur_screen_def.field_count && i < SCREEN_FIELDS_MAX; ++i) {
        SCREEN_FIELD& f = screen_fields[i];
        int32_t period = 0;
        if (f.pnum == hvac_ct_schedule1_on_times || f.pnum == hvac_ct_schedule1_off_times)
            period = 1;
        else if (f.pnum == hvac_ct_schedule2_on_times || f.pnum == hvac_ct_schedule2_off_times)
            period = 2;
        if (period == 0 || f.type != FT_TI)
            continue;
        // A relative schedule holds durations instead of clock times, so its time fields change
        // type and width; this alters the loaded screen fields, not the database.
        if (Db_getval(hvac_ct_sched_type, u, page_num, period) == SCHED_RELATIVE) {
            f.type = FT_DU;
            f.width = DURATION_WIDTH;
        }
    }
    // Paging ends one page past the schedule count: with 3 schedules, page 4 is the last.
    if (page_num >= Db_getval(rtc_num_of_scheds, u) + 1)
        cur_screen_def.next_page = 0;
}
