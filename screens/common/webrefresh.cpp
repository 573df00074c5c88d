// The alarm-configuration list that a tab's rows read, for the alarm set-up kind of the page.
#include "screens/common/webputs.h"

#include "Mmi/fieldval.h"
#include "alarm/alarmcfg.h"
#include "db/dbdevslot.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/param_values.h"
#include "db_gen/parm_table.h"
#include "db/changes/chg_uconn.h"
#include "system/udflist.h"
#include "web/common/gn_alarm_list.h"

#include <iterator>

namespace {
// Alarm set-up kinds (dimension KRCFG of the selection) and the list (list_class) each builds.
constexpr int32_t KIND_RACK = 1, KIND_GN_RACK = 2, KIND_CIRCUIT = 4, KIND_HVAC = 5, KIND_MISC_POINT = 6,
                  KIND_LIGHT_ZONE = 7, KIND_METER = 9, KIND_SYSTEM_12 = 12, KIND_POINT_FIRST = 14,
                  KIND_POINT_LAST = 17, KIND_RACK_21 = 21, KIND_RACK_23 = 23;
constexpr int32_t LIST_RACK_2X[] = {Alarm_list_of(ALARM_CLASS_SUCTION), Alarm_list_of(ALARM_CLASS_COMPRESSOR),
                                   ALARM_LIST_RACK_OTHER};   // kinds 21-23
// The point types of kinds 14-17, and the miscellaneous point of each point type 0-3.
constexpr int32_t POINT_TYPE_OF_KIND[] = {1, 0, 2, 3};
constexpr uint16_t MISC_POINT_PARM[] = {mis_oi, mis_ro, mis_si, mis_vo};
constexpr int32_t MISC_POINT_DIM[] = {DK_MISOI, DK_MISRO, DK_MISSI, DK_MISVO};
constexpr int32_t LIST_TYPE_GENERIC = 6;
// The listing the web's user-file tabs read (the device lists use 1 for the web).
constexpr int32_t UDF_LIST_WEB = 1;

int32_t Node_of(const DIMS_VECTOR& s) { return s[DK_OCTL]; }

bool Node_ok(int32_t node) { return node >= 1 && node <= GN_NODES; }

// The list of a generic node (a generic pack or circuit): no rows of the configuration list, the
// node in the first entry and the count of the list its device keeps.
void Build_from_node(DIMS_VECTOR& s, int32_t object, bool evaporator)
{
    const int32_t node = Node_of(s);
    Gl_putval(node, list_bpindex, 1);
    Gl_putval(0, list_count);
    Gl_putval(object, list_dim1);
    const int32_t slot = Node_ok(node) ? Dev_slot_of_node(node) : 0;
    const DEVICE_SLOT_ALARMS* a = slot ? Dev_slot_alarms(slot) : nullptr;
    if (!a)
        return;
    Gl_putval(evaporator ? a->evap_alarm_count[0] : a->node_alarm_count, list_count);
    s[DK_SECT] = 1;
}

}  // namespace

void Refresh_alarm_cfg_list(DIMS_VECTOR* selection)
{
    if (!selection)
        return;
    DIMS_VECTOR& s = *selection;
    const int32_t kind = s[DK_KRCFG];
    int32_t list = Alarm_list_of(ALARM_CLASS_SYSTEM), object = 0;
    switch (kind) {
    case KIND_RACK:
        cur_dim[DK_RK] = s[DK_RK];
        list = Alarm_list_of(ALARM_CLASS_CONDENSER);
        object = s[DK_RK];
        break;
    case KIND_GN_RACK:
        cur_dim[DK_RK] = s[DK_RK];
        list = ALARM_LIST_RACK;
        object = s[DK_RK];
        if (Db_getval_of<refr_type_of_rack>(s[DK_RK]) == REFR_TYPE_OF_RACK_GENERIC) {
            Gl_putval(list, list_class);
            Build_from_node(s, object, false);
            return;
        }
        break;
    case KIND_CIRCUIT:
        for (const int32_t d : {DK_RK, DK_SG, DK_CT, DK_CA})
            cur_dim[d] = s[d];
        list = Alarm_list_of(ALARM_CLASS_CIRCUIT);
        object = s[DK_CT];
        if (Db_getval_of<rfct_type>(s[DK_SG], s[DK_CT]) == RFCT_TYPE_GENERIC) {
            Gl_putval(list, list_class);
            Gl_putval(LIST_TYPE_GENERIC, list_type, 1);
            Build_from_node(s, object, true);
            return;
        }
        // A DERU or RUZ circuit lists its case nodes' alarms, as the LCD does; another circuit
        // those of its case temperature.
        if (Alarm_cfg_node_circuit(Db_getval_of<rfct_type>(s[DK_SG], s[DK_CT]), s[DK_SG], s[DK_CT])) {
            Alarm_cfg_list_build(selection, 0);
            return;
        }
        Gl_putval(0, list_type, 1);
        Gl_putval(Db_getval(rfct_case_temp, s[DK_SG], s[DK_CT], s[DK_CA]), list_bpindex, 1);
        break;
    case KIND_HVAC:
        // The list the LCD shows for the unit's control method: a rooftop, zone or Carrier
        // unit's alarms are its controller's, not those of points the unit does not have.
        cur_dim[DK_AH] = s[DK_AH];
        list = Alarm_list_of(Alarm_hvac_unit_class(Db_getval_of<hvac_cntl_mthd>(s[DK_AH])));
        object = s[DK_AH];
        break;
    case KIND_MISC_POINT: {
        const int32_t type = s[DK_NTYPE];
        list = Alarm_list_of(ALARM_CLASS_POINTS);
        const bool typed = type >= 0 && type < static_cast<int32_t>(std::size(MISC_POINT_PARM));
        const int32_t dim = typed ? MISC_POINT_DIM[type] : 0;
        const int32_t point = typed && s[dim] >= 1 ? Db_getval(MISC_POINT_PARM[type], s[dim]) : 0;
        Gl_putval(list, list_class);
        Gl_putval(0, list_dim1);
        if (point < 1) {
            // No point: an empty list rather than the alarms of point 0.
            Gl_putval(0, list_count);
            return;
        }
        cur_dim[dim] = s[dim];
        Gl_putval(point, list_bpindex, 1);
        Gl_putval(type, list_nodetype, 1);
        break;
    }
    case KIND_LIGHT_ZONE:
        cur_dim[DK_LZ] = s[DK_LZ];
        list = Alarm_list_of(ALARM_CLASS_LIGHTING);
        object = s[DK_LZ];
        break;
    case KIND_METER:
        cur_dim[DK_EM] = s[DK_EM];
        list = Alarm_list_of(ALARM_CLASS_POWER_METER);
        object = s[DK_EM];
        break;
    case KIND_SYSTEM_12:
        list = Alarm_list_of(ALARM_CLASS_LEAK);
        break;
    default:
        if (kind >= KIND_POINT_FIRST && kind <= KIND_POINT_LAST) {
            const int32_t type = POINT_TYPE_OF_KIND[kind - KIND_POINT_FIRST];
            s[DK_NTYPE] = type;
            Gl_putval(s[DK_BPIDX], list_bpindex, 1);
            Gl_putval(type, list_nodetype, 1);
            list = Alarm_list_of(ALARM_CLASS_POINTS);
        } else if (kind >= KIND_RACK_21 && kind <= KIND_RACK_23) {
            cur_dim[DK_RK] = s[DK_RK];
            list = LIST_RACK_2X[kind - KIND_RACK_21];
            object = s[DK_RK];
        }
        break;
    }
    Gl_putval(list, list_class);
    Gl_putval(object, list_dim1);
    Alarm_cfg_list_build(selection, 0);
}


void Refresh_leak_tab(DIMS_VECTOR* selection)
{
    if (selection)
        (*selection)[DK_LEAK] = Db_getval(rfct_leak_monitor, DB_IDX_VECTOR, selection);
}

void Refresh_sched_tab(DIMS_VECTOR* selection)
{
    if (selection)
        (*selection)[DK_SCHED] = 1;
}

void Refresh_udf_list(DIMS_VECTOR* selection)
{
    const int32_t slot = selection ? (*selection)[DK_DFILE] : 0;
    if (slot >= 1 && slot <= DEVSLOT_COUNT && this_uconn >= 1)
        List_udf_files_for_device(slot, this_uconn, UDF_LIST_WEB);
}
