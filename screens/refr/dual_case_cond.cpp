// The hand-written condition members of the circuit screens of dual-case units, alarm suspension,
// the RUZ alarm lines and the case lights: the rows of screens/refr/dual_case.cond.txt marked
// hand.
#include "Mmi/mmiid.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "mmi_gen/mmi_ids.h"
#include "screens/common/condforms.h"
#include "screens/common/evaplist.h"
#include "screens_gen/cond_members.h"

namespace {

constexpr int32_t VALVE_EEV = 1;            // rf59_valve_type: electronic expansion valve
constexpr int32_t RUZ_CONTROL_EEV = 0;      // rfdc_control_type
constexpr int32_t CASE_LIGHTS_594 = 0, CASE_LIGHTS_596 = 1;   // rf59_type with case lights
constexpr int32_t NO_ALARM = 65535;         // almu_*: the node has no such alarm
constexpr int32_t RUZ_ALARM_ROWS = 4;

// The rack alarm-suspension dialog and the rack screens that offer the rack's suspension.
constexpr MMI_ID DIALOG_RACK_SUSPENSION = SCN_99_0101;
constexpr MMI_ID RACK_SCREENS[] = {SCN_01_0102, SCN_01_0801, SCN_01_0802, SCN_01_0803, SCN_01_0901};

bool On_rack_screen()
{
    if (dialog_screen == DIALOG_RACK_SUSPENSION)
        return true;
    for (MMI_ID s : RACK_SCREENS)
        if (Cf_screen(s))
            return true;
    return false;
}

// The RUZ alarm line of a row: list_enable[row] passes `enabled`, and the row's alarm index of
// the list's node names an alarm.  Rows other than 1 to 4, and a node outside the node table,
// are false without an alarm index read.
uint8_t Ruz_alarm_line(bool (*enabled)(int32_t))
{
    // The node tables are indexed by node: read from storage.
    static constexpr const uint16_t& (*ALARM_INDEX[RUZ_ALARM_ROWS])(int32_t) = {
        pv::almu_case_hi_temp, pv::almu_case_lo_temp, pv::almu_evap, pv::almu_door};
    const int64_t row = Cf_row();
    if (!Cf_in(row, RUZ_ALARM_ROWS) || !enabled(pv::list_enable(static_cast<int32_t>(row) - 1)))
        return 0;
    const int32_t node = pv::list_bpindex(0);
    if (!Cf_in(node, Cf_count(DK_OCTL)))
        return 0;
    return ALARM_INDEX[row - 1](node - 1) != NO_ALARM ? 1 : 0;
}

}  // namespace

uint8_t Is_59x_Or_Ruz_And_Eev()
{
    const int32_t sg = Cf_cur(DK_SG);
    if (!Cf_in(sg, Cf_count(DK_SG)))
        return 0;
    const int64_t circuits = Cf_sel(rfct_num_of_circuits);
    for (int32_t ct = 1; ct <= circuits && ct <= Cf_count(DK_CT); ++ct) {
        switch (Db_getval_of<rfct_type>(sg, ct)) {
        case RFCT_TYPE_N59X_CASE_CTRL:
            if (Cf_at(rf59_valve_type, sg, ct) == VALVE_EEV)
                return 1;
            break;
        case RFCT_TYPE_RUZ:
            if (Cf_at(rfdc_control_type, sg, ct) == RUZ_CONTROL_EEV)
                return 1;
            break;
        case RFCT_TYPE_GENERIC: {
            // The node of the circuit's first case has a device description.
            if (Node_has_file(Case_node(rfgn_addr, sg, ct, 1)))
                return 1;
            break;
        }
        default: break;
        }
    }
    return 0;
}

uint8_t Have_alarm_suspension()
{
    if (On_rack_screen())
        return Cf_sel(refr_rack_alarm_override) > 0 ? 1 : 0;
    return Cf_sel(rfct_soft_alarm_override) > 0 ? 1 : 0;
}

uint8_t Have_circuit_shutdown_OI()
{
    uint8_t value = 0;
    return static_cast<uint8_t>(Db_cgetb(&value, digi_current_value, rfct_shutdown_circ, DB_IDX_VECTOR, cur_dim));
}

uint8_t Alarm_RUZ_enabled()
{
    return Ruz_alarm_line([](int32_t enable) { return enable != 0; });
}

uint8_t Alarm_RUZ_enabled_and_action()
{
    return Ruz_alarm_line([](int32_t enable) { return enable > 1; });
}

uint8_t Have_59x_case_lights()
{
    // The racks in order: one that does not exist is passed over; the walk ends with the rack that
    // brings the count of existing racks to the configured number.
    const int32_t racks = pv::refr_num_of_racks();
    int32_t counted = 0;
    for (int32_t rack = 1; rack <= Cf_count(DK_RK) && counted < racks; ++rack) {
        if (pv::refr_rack_exists(rack - 1) == 0)
            continue;
        ++counted;
        int32_t groups[REFR_SLOTS_PER_RACK];
        const int32_t n = Rack_groups(rack, groups);
        for (int32_t g = 0; g < n; ++g)
            for (int32_t ct = 1; ct <= Circuit_count(groups[g]); ++ct)
                if (Circuit_type(groups[g], ct) == RFCT_TYPE_N59X_CASE_CTRL &&
                    Cf_one_of(pv::rf59_type(groups[g] - 1, ct - 1), {CASE_LIGHTS_594, CASE_LIGHTS_596}))
                    return 1;
    }
    // No circuit has such case lights: a standing override is switched off on every unit.
    if (pv::refr_case_lights_ovr_switch() != 0)
        Gl_putval(0, refr_case_lights_ovr_switch);
    return 0;
}
