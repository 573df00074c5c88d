// The hand-written condition members of the functions of generic field nodes, the conversions
// and the sensors: the rows of screens/nodes/device_support.cond.txt marked hand.
#include "Mmi/fieldval.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "nodes/devslot.h"
#include "screens/common/condforms.h"
#include "screens_gen/cond_members.h"

namespace {

constexpr int32_t UNITS_PPM = 6;   // mis_conv_dbunits

// The device slot (1 to 10) of the node cur(OCTL); 0 without one.
int32_t Node_slot_selected()
{
    const int32_t node = Cf_cur(DK_OCTL);
    if (!Cf_in(node, Cf_count(DK_OCTL)))
        return 0;
    const int32_t slot = pv::octl_generic_file_idx(node - 1);
    return Dev_slot(slot) ? slot : 0;
}

uint8_t Supports(DEV_FUNCTION function) { return Dev_function_parm(Node_slot_selected(), function) != 0 ? 1 : 0; }

// The units of the row's conversion, read before the list is asked; both run every time.
bool Row_conversion_in_ppm(bool* listed)
{
    const int32_t units = Db_getval(mis_conv_dbunits, DB_IDX_VECTOR_NTH, cur_dim, static_cast<int32_t>(Cf_row()));
    *listed = Number_of_misc_conv() != 0;
    return units == UNITS_PPM;
}

}  // namespace

uint8_t Support_defrost_off() { return Supports(DEVF_DEFROST_OFF); }
uint8_t Support_defrost() { return Supports(DEVF_DEFROST); }
uint8_t Support_cleaning() { return Supports(DEVF_CLEANING); }
uint8_t Support_light() { return Supports(DEVF_LIGHT); }
uint8_t Support_nightsb() { return Supports(DEVF_NIGHTSB); }
uint8_t Support_shutdown() { return Supports(DEVF_SHUTDOWN); }
uint8_t Support_status_nsb() { return Supports(DEVF_STATUS_NSB); }
uint8_t Support_status_fan() { return Supports(DEVF_STATUS_FAN); }
uint8_t Support_status_ash() { return Supports(DEVF_STATUS_ASH); }
uint8_t Support_status_light() { return Supports(DEVF_STATUS_LIGHT); }
uint8_t Support_status_door() { return Supports(DEVF_STATUS_DOOR); }
uint8_t Support_main_switch() { return Supports(DEVF_MAIN_SWITCH); }

uint8_t Support_schedule()
{
    const int32_t slot = Node_slot_selected();
    return slot != 0 && !Dev_is_scheduleless_drive(slot) ? 1 : 0;
}

uint8_t ppm_and_num_conv()
{
    bool listed = false;
    const bool ppm = Row_conversion_in_ppm(&listed);
    return listed && ppm ? 1 : 0;
}

uint8_t ppm_and_num_conv_not()
{
    bool listed = false;
    const bool ppm = Row_conversion_in_ppm(&listed);
    return listed && !ppm ? 1 : 0;
}

uint8_t Sensor_configged()
{
    if (!global_v_fld || global_v_fld->bnum == 0)
        return 0;
    return Db_get_assigned_bdpt(global_v_fld->bnum, DB_IDX_VECTOR_NTH, cur_dim, static_cast<int32_t>(Cf_row())) != 0 ? 1
                                                                                                               : 0;
}
