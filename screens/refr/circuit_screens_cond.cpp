// The hand-written condition members of the circuit and case-controller screens: the rows of
// screens/refr/circuit_screens.cond.txt marked hand.
#include "Mmi/mmiid.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "mmi_gen/mmi_ids.h"
#include "screens/common/condforms.h"
#include "screens_gen/cond_members.h"

namespace {

constexpr int32_t TYPE_596 = 1;             // rf59_type
constexpr int32_t FLAG_AUTO = 1, FLAG_MANUAL = 0;
constexpr int64_t SENSOR_ROWS = 4;          // the flags of sensors 1, 2, 4 and 5, one a row from row 0

// The manual-mode flag of the row's sensor: the parameter numbered wk59_s1_in_manual + row; -1
// on a row without a sensor (nothing is read).
int32_t Sensor_flag()
{
    const int64_t row = Cf_row();
    if (row < 0 || row >= SENSOR_ROWS)
        return -1;
    return Cf_sel(wk59_s1_in_manual + static_cast<int32_t>(row));
}

// The controller type of the circuit the current node sits on; -1 for no node, a node beyond the
// nodes, or a node whose stored suction group or circuit is none or beyond its kind.
int32_t Node_controller_type()
{
    const int32_t node = Cf_cur(DK_OCTL);
    if (!Cf_in(node, Cf_count(DK_OCTL)))
        return -1;
    const int32_t sg = pv::boot_octl_dim1(node - 1), ct = pv::boot_octl_dim2(node - 1);
    if (!Cf_in(sg, Cf_count(DK_SG)) || !Cf_in(ct, Cf_count(DK_CT)))
        return -1;
    return Cf_at(rf59_type, sg, ct);
}

}  // namespace

uint8_t Show_target()
{
    const bool is_596 = Case_controller_596() != 0;
    const int32_t method = Cf_sel(rf59_temp_cntl_mthd);
    if (is_596)
        return method != 0 ? 1 : 0;
    return method > 0 || Is_Solenoid() ? 1 : 0;
}

uint8_t Fixture_name_is_user_defined()
{
    return List_entry_value(LIS_CASE_FIXTURE_NAME, Cf_sel(rfct_fixture_name_num)) == FPH_User_Def_ ? 1 : 0;
}

uint8_t Have_hist_qzc594()
{
    const int32_t type = Node_controller_type();
    return type >= 0 && type != TYPE_596 ? 1 : 0;
}

uint8_t Have_hist_qzc596() { return Node_controller_type() == TYPE_596 ? 1 : 0; }

uint8_t Is_sensor_in_auto() { return Sensor_flag() == FLAG_AUTO ? 1 : 0; }
uint8_t Is_sensor_in_manual() { return Sensor_flag() == FLAG_MANUAL ? 1 : 0; }
uint8_t Is_defrost_sensor_in_auto() { return Term_sensor_is_defrost() && Sensor_flag() == FLAG_AUTO ? 1 : 0; }
uint8_t Is_defrost_sensor_in_manual() { return Term_sensor_is_defrost() && Sensor_flag() == FLAG_MANUAL ? 1 : 0; }

uint8_t Start_fan_on_sensors()
{
    // Only with several sensors in the circuit; which settings decide depends on the termination.
    const int32_t sensors = Cf_sel(rfct_num_of_sensors_per_circ);
    const int32_t termination = Cf_sel(rfct_defr_term_type);
    const int32_t on_time = Cf_sel(rfct_defr_strt_fan_ontime);
    if (termination != 0)
        return Circuit_fan_delay_control() && on_time == 0 && sensors > 1 ? 1 : 0;
    const int32_t each_case = Cf_sel(rfct_term_input_each_case);
    return Circuit_fan_delay_control() && on_time == 0 && each_case != 0 && sensors > 1 ? 1 : 0;
}
