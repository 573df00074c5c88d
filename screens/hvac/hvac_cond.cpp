// The hand-written condition members of the HVAC unit screens (the rows of
// screens/hvac/hvac.cond.txt marked hand) and the damper lockout mask.
#include "screens/hvac/hvac_cond.h"

#include "db/dbpoint.h"
#include "db_gen/param_values.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "mmi_gen/mmi_ids.h"
#include "screens/common/condforms.h"
#include "screens_gen/cond_members.h"

namespace {

constexpr int64_t SMART_COIL_STAGE_ROWS = 4;
constexpr int32_t FREEZE_BY_SENSOR = 1;          // hvcl_frzprot_cntl_type
constexpr int32_t DEHUM_STAGING = 3;             // hvdh_type
// Bits of the damper lockout mask.
constexpr int32_t LOCKOUT_TEMP = 0, LOCKOUT_HUMID = 1, LOCKOUT_DEWPT = 2, LOCKOUT_CO2 = 3;

HVAC_CNTL_MTHD Method() { return Db_getval_of<hvac_cntl_mthd>(DB_IDX_VECTOR, cur_dim); }

// The unit's coil-temperature sensor names no point with an address.
bool Coil_sensor_unaddressed() { return Db_get_assigned_bdpt(hvcl_coil_temp, DB_IDX_VECTOR, cur_dim) == 0; }

// A stored unit setting at the current unit; the default without one.
int64_t Unit_stored(int32_t pnum, uint8_t& (*element)(int32_t))
{
    // The unit number counts from 1 and the element accessor from 0, so the range test has to come
    // before the subtraction. Unit 1 reads element 0.
    const int32_t ah = Cf_cur(DK_AH);
    return Cf_in(ah, Cf_count(DK_AH)) ? element(ah - 1) : Cf_stored_default(pnum);
}

// A mask of 5 answers 1 for temperature and dew point, 0 for humidity and CO2. A unit that does
// not use its damper has mask 0, so all four lockout members answer 0.
uint8_t Lockout_bit(int32_t bit) { return (Damper_lockout_mask() >> bit) & 1; }

}  // namespace

int32_t Damper_lockout_mask() { return Use_damper() ? Cf_sel(hvdm_amb_lockout_enable) : 0; }

uint8_t Number_of_cooling_stages()
{
    const int64_t stages = Cf_sel(hvcl_num_of_cool_stages);
    const HVAC_CNTL_MTHD method = Method();
    if (stages == 0)
        return 0;
    // With 2 stages stored, RI4 passes rows 1 to 4 and another method rows 1 and 2. The zero test
    // above has to come first, or an RI4 unit without stages would show four rows.
    const int64_t rows = method == HVAC_CNTL_MTHD_RI4 ? SMART_COIL_STAGE_ROWS : stages;
    return rows >= Cf_row() ? 1 : 0;
}

// Answers for the unit as a whole, whatever the row, unlike Number_of_cooling_stages.
uint8_t Number_of_cooling_stages_not_zero()
{
    const int32_t stages = Cf_sel(hvcl_num_of_cool_stages);
    if (Cf_screen(SCN_02_0101) && Method() == HVAC_CNTL_MTHD_RI4 && Coil_sensor_unaddressed())
        return 0;
    return stages != 0 ? 1 : 0;
}

uint8_t Freeze_prot_is_sensor()
{
    // The stage test depends on the row, so this answer does too.
    return Number_of_cooling_stages() && !(Method() == HVAC_CNTL_MTHD_RI4 && Coil_sensor_unaddressed()) &&
                   Cf_sel(hvcl_frzprot_cntl_type) == FREEZE_BY_SENSOR
               ? 1
               : 0;
}

uint8_t Have_aux_heating()
{
    const HVAC_CNTL_MTHD m = Method();
    // The range test relies on the order of the enumerators from AHU to RTU.
    if (m <= HVAC_CNTL_MTHD_RTU && m >= HVAC_CNTL_MTHD_AHU)
        return Cf_sel(hvht_aux_type) != 0 ? 1 : 0;
    if (m == HVAC_CNTL_MTHD_GENERIC)
        return 0;
    return Cf_sel(hvht_num_of_aux_heat_stages) != 0 ? 1 : 0;
}

uint8_t Use_dehumidification()
{
    // An RI4 unit with no stages here can still pass by one of the three tests below.
    if (Method() == HVAC_CNTL_MTHD_RI4 && Cf_sel(hvdh_num_stages) != 0)
        return 1;
    if (Use_cooling_dehumid() || Use_desiccant_wheel() || Use_dehum_staging())
        return 1;
    // A false answer also ends paging, so a call is more than a query. The page chains that use it
    // as a test set their next page after it.
    Cond_end_paging();
    return 0;
}

uint8_t Show_dehumid_stages()
{
    if (Use_desiccant_wheel() || Cf_sel(hvdh_type) == 0)
        return 0;
    // Type 3 with 2 dehumidification stages and 4 cooling stages passes rows 1 and 2; another
    // non-zero type without a wheel passes rows 1 to 4.
    const int64_t stages = Unit_stored(hvdh_type, pv::hvdh_type) == DEHUM_STAGING
                               ? Unit_stored(hvdh_num_of_dh_stages, pv::hvdh_num_of_dh_stages)
                               : Cf_sel(hvcl_num_of_cool_stages);
    return stages >= Cf_row() ? 1 : 0;
}

uint8_t Monitor_outside_humidity()
{
    return Cf_sel(hvdh_mntr_outside_humidity) != 0 && Db_get_assigned_bdpt(glob_outside_air_temp) != 0 ? 1 : 0;
}

uint8_t Number_of_damper_schedules()
{
    const int64_t schedules = Cf_sel(hvdm_num_of_scheds);
    // Zero schedules end paging on this screen alone; elsewhere the row just fails.
    if (Cf_screen(SCN_02_1008) && schedules < 1)
        Cond_end_paging();
    return schedules >= Cf_row() ? 1 : 0;
}

uint8_t Rtc_damper_dewpt_lockout_enab() { return Lockout_bit(LOCKOUT_DEWPT); }
uint8_t Rtc_damper_humid_lockout_enab() { return Lockout_bit(LOCKOUT_HUMID); }
uint8_t Rtc_damper_temp_lockout_enab() { return Lockout_bit(LOCKOUT_TEMP); }
uint8_t Rtc_damper_co2_temp_lockout_enab() { return Lockout_bit(LOCKOUT_CO2); }
