// The hand-written condition members of the makers' units: the rows of
// screens/nodes/devices.cond.txt marked hand.
#include "Mmi/fieldval.h"
#include "db/dbpoint.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "nodes/devslot.h"
#include "screens/common/condforms.h"
#include "screens/common/evaplist.h"
#include "screens/common/pointlist.h"
#include "screens/common/worklists.h"
#include "screens_gen/cond_members.h"

namespace {

// Values at fixed places of the Munters unit's parameter list.
constexpr int32_t MUNTERS_AIR_FLOW_SWITCH = 29;
constexpr int32_t MUNTERS_FAULT_FIRST = 30, MUNTERS_FAULT_LAST = 35;
constexpr int32_t COOL_STAGE_ROWS_FROM = 5;   // the cooling stage rows follow five others
// The heating stage rows follow six others on the screen numbered 1070, thirteen elsewhere.
constexpr uint16_t SCREEN_MUNTERS_HEATING = 1070;
constexpr int32_t HEAT_STAGE_ROWS_FROM_SHORT = 6, HEAT_STAGE_ROWS_FROM = 13;
constexpr int32_t TWO_STAGES = 2;

int32_t Slot_selected() { return Cf_cur(DK_DFILE); }

// The HVAC unit's node decoded at the selection; or at the plain index of the current unit.
int32_t Unit_node() { return Selected_node(hvgn_addr); }
int32_t Unit_node_plain()
{
    BDPT_REC rec{};
    return Db_getbp(&rec, hvgn_addr, Cf_cur(DK_AH)) == DB_AOK ? rec.point : 0;
}

// The node's value of a stage-count parameter of its device (cool_stages or heat_stages); false
// (through *ok) without a node, a device slot, or a parameter named for the stages.
int32_t Stage_count(uint16_t DEVICE_SLOT::*stages, bool* ok)
{
    const int32_t node = Unit_node_plain();
    const DEVICE_SLOT* slot = Node_device_slot(node);
    *ok = slot && Device_parm(slot, slot->*stages) != nullptr;
    return *ok ? Gn_value(node, slot->*stages) : 0;
}

uint8_t Stages_at_least(uint16_t DEVICE_SLOT::*stages, int64_t n)
{
    bool ok = false;
    const int32_t count = Stage_count(stages, &ok);
    return ok && count >= n ? 1 : 0;
}

// Rows 2 to 4 of the monitored points are on/off inputs; row 1 a sensor input.
constexpr int64_t MONITOR_SENSOR_ROW = 1, MONITOR_LAST_ROW = 4;

}  // namespace

uint8_t Distech_device() { return Dev_is_distech(Slot_selected()); }
uint8_t Distech_DT0012xx_device() { return Dev_is_distech_dt0012xx(Slot_selected()); }
uint8_t Distech_DT000Axx_device() { return Dev_is_distech_dt000axx(Slot_selected()); }
uint8_t Munters_device() { return Dev_is_munters(Slot_selected()); }
uint8_t CarrierUPC_device() { return Dev_is_carrier_upc(Slot_selected()); }
uint8_t Lennox_device() { return Dev_is_lennox(Slot_selected()); }
uint8_t Lennox_010x_device() { return Dev_is_lennox_010x(Slot_selected()); }
uint8_t Lennox_020x_device() { return Dev_is_lennox_020x(Slot_selected()); }
uint8_t qzd_device() { return Dev_is_qzd102(Slot_selected()); }

uint8_t Munter_fault()
{
    const int32_t node = Unit_node();
    if (!Cf_in(node, GN_NODE_COUNT))
        return 0;
    for (int32_t v = MUNTERS_FAULT_FIRST; v <= MUNTERS_FAULT_LAST; ++v)
        if (Gn_value(node, v) != 0)
            return 1;
    return 0;
}

uint8_t Munter_afs_on()
{
    const int32_t node = Unit_node();
    return Cf_in(node, GN_NODE_COUNT) && Gn_value(node, MUNTERS_AIR_FLOW_SWITCH) == 0 ? 1 : 0;
}

uint8_t Munter_afs_off()
{
    const int32_t node = Unit_node();
    return Cf_in(node, GN_NODE_COUNT) && Gn_value(node, MUNTERS_AIR_FLOW_SWITCH) != 0 ? 1 : 0;
}

uint8_t Number_of_cooling_stages_Mun()
{
    return Stages_at_least(&DEVICE_SLOT::cool_stages, Cf_row() - COOL_STAGE_ROWS_FROM);
}

uint8_t Number_of_heating_stages_Mun()
{
    const int32_t k = cur_screen_def.number == SCREEN_MUNTERS_HEATING ? HEAT_STAGE_ROWS_FROM_SHORT
                                                                      : HEAT_STAGE_ROWS_FROM;
    return Stages_at_least(&DEVICE_SLOT::heat_stages, Cf_row() - k);
}

uint8_t Two_cooling_stages_Distech() { return Stages_at_least(&DEVICE_SLOT::cool_stages, TWO_STAGES); }
uint8_t Two_heating_stages_Distech() { return Stages_at_least(&DEVICE_SLOT::heat_stages, TWO_STAGES); }

uint8_t Monitor_gn_bdpt()
{
    const int64_t row = Cf_row();
    if (!Cf_in(row, MONITOR_LAST_ROW))
        return 0;
    const int32_t point = pv::list_mmi_bp(static_cast<int32_t>(row));   // element row + 1
    BDPT_REC rec{};
    if (row == MONITOR_SENSOR_ROW) {
        Bdpt_lookup(&rec, BDPT_KIND_SI, point);
        return rec.kind != BDPT_KIND_CTL ? 1 : 0;
    }
    Bdpt_lookup(&rec, BDPT_KIND_OI, point);
    if (rec.kind == BDPT_KIND_CTL)
        return 0;
    if (rec.kind != BDPT_KIND_INVALID)
        return 1;
    return global_v_fld && global_v_fld->pnum == digi_value_type ? 0 : 1;
}

uint8_t Is_gas_valve_bdpt_configed()
{
    local_dim = cur_dim;
    return Bdpt_is_assigned(hvht_gas_valve_vo) ? 1 : 0;
}
