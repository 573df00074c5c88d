#include "screens/hvac/webputs.h"

#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "kernel/kvars.h"
#include "web/itemcb.h"

namespace {
// Humidity and dew-point sensors share 45 inputs.
constexpr int32_t HUMIDITY_SENSORS_MAX = 45;
constexpr int32_t DEHUMID_COOLING = 1;
constexpr int32_t DAMPER_VARI_OUTPUT = 1;
constexpr int32_t LOCKOUT_ROWS = 4;
constexpr uint8_t LOCKOUT_BITS[LOCKOUT_ROWS] = {1, 2, 4, 8};
constexpr int32_t SOFT_START_STEPS = 4;
constexpr int32_t SOFT_START_KIND = 12;   // the selection slot of the soft-start step

// Stores the row with index 2 taken as 0, restored afterwards.
int32_t Put_without_row(FIELD_CTX* f)
{
    const uint16_t keep = f->index2;
    f->index2 = 0;
    const int32_t status = Put_field_value(f);
    f->index2 = keep;
    return status;
}
}  // namespace

int32_t Put_humi_sensor_count(FIELD_CTX* f)
{
    if (f->ival < 0 || f->ival > HUMIDITY_SENSORS_MAX - Db_getval(hvac_num_dept_sensors))
        return Web_put_refused();
    return Put_field_value(f);
}

int32_t Put_dewpt_sensor_count(FIELD_CTX* f)
{
    if (f->ival < 0 || f->ival > HUMIDITY_SENSORS_MAX - Db_getval(hvac_num_humi_sensors))
        return Web_put_refused();
    return Put_field_value(f);
}

int32_t Put_aux_heat_stages(FIELD_CTX* f)
{
    if (f->ival == 0)
        f->ival = 1;
    return Put_field_value(f);
}

int32_t Put_dehumid_type(FIELD_CTX* f)
{
    const int32_t ah = Field_selection_dim(f, DK_AH);
    if (f->ival == DEHUMID_COOLING && (ah < 1 || ah > dim_kind[DK_AH].count || Db_getval(hvcl_num_of_cool_stages, ah) == 0))
        return Web_put_refused();
    return Put_field_value(f);
}

int32_t Put_damper_control(FIELD_CTX* f)
{
    if (f->ival == DAMPER_VARI_OUTPUT && Db_getval(rtc_temp_cntl) != 0)
        return Web_put_refused();
    return Put_field_value(f);
}

int32_t Put_lockout_bit(FIELD_CTX* f)
{
    const int32_t ah = Field_selection_dim(f, DK_AH);
    if (f->index2 < 1 || f->index2 > LOCKOUT_ROWS || ah < 1 || ah > dim_kind[DK_AH].count)
        return Web_put_refused();
    const int32_t bit = LOCKOUT_BITS[f->index2 - 1];
    int32_t bits = Db_getval(hvdm_amb_lockout_enable, ah);
    bits = f->ival ? (bits | bit) : (bits & ~bit);
    return Web_put_outcome(Gl_putval(bits, hvdm_amb_lockout_enable, ah));
}

int32_t Put_field_value_no_row(FIELD_CTX* f) { return Put_without_row(f); }

int32_t Put_ct_sets(FIELD_CTX* f)
{
    f->ival -= 1;
    const int32_t status = Put_field_value(f);
    f->ival += 1;
    return status;
}

int32_t Put_emon_rating(FIELD_CTX* f) { return Put_field_value(f); }

int32_t Put_demand_limit_unit(FIELD_CTX* f)
{
    if (f->ival != 0)
        f->ival = Field_selection_dim(f, DK_EM);
    return Put_field_value(f);
}

int32_t Put_soft_start_step(FIELD_CTX* f)
{
    if (f->index2 < 1 || f->index2 > SOFT_START_STEPS || !f->selection)
        return Web_put_refused();
    (*f->selection)[SOFT_START_KIND] = f->index2;
    return Put_field_value(f);
}
