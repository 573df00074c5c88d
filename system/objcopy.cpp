#include "system/objcopy.h"

#include <cstring>
#include <initializer_list>

#include "Mmi/msgline.h"
#include "alarm/alarmcopy.h"
#include "alarm/alarmdef.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db/parmdef.h"
#include "db_gen/param_values.h"
#include "db_gen/parm_table.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/pv.h"
#include "mmi_gen/mmi_ids.h"

namespace {

constexpr int32_t GN_NODES = DIM_SIZE_OCTL;         // generic node positions
constexpr int32_t DEVICE_PARMS = 300;     // device values of a generic node
constexpr int32_t NODE_ALARMS = 150;      // alarm positions of a generic node
constexpr int32_t GN_CHANNELS = 16;       // sensor and on/off input points of a generic node
constexpr int32_t POINT_LIST_BYTES = 256; // a count, then up to 255 point numbers
constexpr int32_t ROW_NODE = 0, ROW_CIRCUIT = 1;
constexpr int32_t CASE_FIRST = 1;
// The alarms a monitoring circuit configures, in copy order; 173 and 175 share the slot parameter
// of 172 and 174.
constexpr ALARM_DEF_NUM CIRCUIT_ALARM_DEFS[] = {ALARM_DEF_HI_CASE_TEMP, ALARM_DEF_LO_CASE_TEMP,
                                          ALARM_DEF_MON_DEFROST_ON, ALARM_DEF_MON_DEFROST_OFF,
                                          ALARM_DEF_MON_INPUT_ON, ALARM_DEF_MON_INPUT_OFF};
// A meter's alarms: voltage and current per phase high and low, kW high and low, hourly kW high
// and low, low power factor, demand limit.
constexpr ALARM_DEF_NUM METER_ALARM_FIRST = ALARM_DEF_METER_HI_VOLTAGE_A, METER_ALARM_LAST = ALARM_DEF_METER_DEMAND_LIMIT;

// The settings each kind copies from the source object, in copy order.
constexpr int32_t MONITOR_SETTINGS[] = {rfct_num_of_sensors_per_circ, rfct_clean_oi_enab, rfct_mon_defr_oi_enab,
                                        rfct_digital_oi_enab,        almr_defrost_delay, almr_post_clean_delay};
constexpr int32_t HVAC_SETTINGS[] = {hvac_mntr_phloss_enabl,      hvac_mntr_phloss,          hvac_shtdwn_phloss_enabl,
                                     hvfn_shtdwn_on_smoke_detect, hvfn_shtdwn_on_fire_alarm, hvac_num_zone_sensors,
                                     hvdh_mntr_outside_humidity,  hvdh_mntr_outside_dewpoint, hvac_out_temp_enable};
// A pack's settings at its suction group (the float choice is kept at the rack, as the pack node).
constexpr int32_t PACK_GROUP_SETTINGS[] = {rfsg_post_defrost_delay, rfsg_num_cases_off_for_no_po,
                                           rfsg_offline_dly_for_no_po, almr_mlc_no_float, almr_mlc_no_float_action};

bool In(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }
int32_t Count(int32_t kind) { return dim_kind[kind].count; }
bool Circuit_ok(int32_t sg, int32_t ct) { return In(sg, 1, Count(DK_SG)) && In(ct, 1, Count(DK_CT)); }

int32_t File_of(int32_t node) { return In(node, 1, GN_NODES) ? pv::octl_generic_file_idx(node - 1) : 0; }

// The node's point record; false when the position is no generic node.
bool Generic_node(int32_t node, BDPT_REC* rec)
{
    *rec = BDPT_REC{};
    if (!In(node, 1, GN_NODES))
        return false;
    Bdpt_lookup(rec, BDPT_KIND_GN, node);
    return rec->kind != BDPT_KIND_INVALID;
}

// The first meter 1-80 whose generic node is `node`, 0 none.
int32_t Meter_of_node(int32_t node)
{
    if (node == 0)
        return 0;
    for (int32_t m = 1; m <= Count(DK_EM); ++m)
        if (pv::emgn_addr(m - 1) == node)
            return m;
    return 0;
}

void Node_put(int32_t pnum, int32_t node, int32_t j, int32_t value) { Db_putval(value, pnum, DB_IDX_POINT, node, j); }

// The candidate parameter's storage as bytes; empty when undefined or too large.
struct BYTES {
    const uint8_t* data = nullptr;
    int32_t size = 0;
};
BYTES Candidate_storage(int32_t pnum)
{
    const int32_t di = Db_parm_index(pnum);
    if (di < 0 || !parm_def[di].storage)
        return {};
    int64_t size = parm_def[di].elem_size;
    for (int32_t k = 0; k < parm_def[di].num_dims; ++k)
        size *= dim_kind[parm_def[di].dim_kind[k]].count;
    if (size <= 0 || size > COPY_CANDIDATE_BYTES_MAX)
        return {};
    return {static_cast<const uint8_t*>(parm_def[di].storage), static_cast<int32_t>(size)};
}

bool Holds_byte(const BYTES& b, int32_t value)
{
    return b.data && In(value, 1, 255) && std::memchr(b.data, value, static_cast<size_t>(b.size)) != nullptr;
}

// Kind 0: the target circuit takes the source circuit's monitoring settings and alarm records.
bool Copy_monitor_circuit(int32_t sg, int32_t ct, int32_t tsg, int32_t tct, const int32_t (&source_records)[6])
{
    if (!Circuit_ok(tsg, tct) || (tsg == sg && tct == ct))
        return false;
    Db_putval_of<rfct_type>(RFCT_TYPE_OWN_SENSORS, tsg, tct);
    Db_putval(0, rfct_mlc_include_circuit, tsg, tct);
    for (const int32_t pnum : MONITOR_SETTINGS)
        Db_putval(Db_getval(pnum, sg, ct), pnum, tsg, tct);
    Delete_circuit_alarm_configs(tsg, tct);
    // One record per distinct source record: definitions that share a slot parameter name the
    // same record, and a second copy would be left named by nothing.
    int32_t copied[6] = {};
    int32_t n = 0;
    for (int32_t k = 0; k < 6; ++k) {
        const int32_t r = source_records[k];
        bool seen = false;
        for (int32_t i = 0; i < n; ++i)
            seen = seen || copied[i] == r;
        if (r == ALARM_RECORD_NONE || seen)
            continue;
        copied[n++] = r;
        Copy_circuit_alarm_config(r, CIRCUIT_ALARM_DEFS[k], tsg, tct);
    }
    return true;
}

// The rack of a pack node's element, and its suction group.
int32_t First_group_of_rack(int32_t rack)
{
    return In(rack, 1, Count(DK_RK)) ? pv::refr_sctn_grp_index(rack - 1, 0) : 0;
}

// Kind 2: the pack node of rack `trk` takes the source pack's settings.
void Copy_pack(int32_t sg, int32_t trk)
{
    const int32_t tsg = First_group_of_rack(trk);
    const int32_t rk = Node_type_group(sg);
    if (!In(tsg, 1, Count(DK_SG)) || !In(sg, 1, Count(DK_SG)))
        return;
    // The float choice is kept at the rack that holds the group.
    if (In(rk, 1, Count(DK_SG)) && In(trk, 1, Count(DK_SG)))
        Db_putval(Db_getval(rfsg_voz_use_suct_float, rk), rfsg_voz_use_suct_float, trk);
    Db_putfval(Db_getfval(rfsg_max_kelvin_variance, sg), rfsg_max_kelvin_variance, tsg);
    for (const int32_t pnum : PACK_GROUP_SETTINGS)
        Db_putval(Db_getval(pnum, sg), pnum, tsg);
}

// The generic part of kinds 1-5: device file, alarm actions, device values, alarm list and
// levels, then the point allocations.  False when the row is not copied.
bool Copy_generic_node(int32_t source, int32_t source_file, int32_t n)
{
    if (Db_putval(source_file, octl_generic_file_idx, DB_IDX_POINT, n) != DB_AOK)
        return false;   // the device file was refused: the row keeps what it had
    if (source == 0)
        return true;
    for (int32_t i = 1; i <= NODE_ALARMS; ++i)
        Node_put(almg_gn_action, n, i, pv::almg_gn_action(source - 1, i - 1));
    for (int32_t k = 1; k <= DEVICE_PARMS; ++k)
        Node_put(octl_generic_value, n, k, pv::octl_generic_value(source - 1, k - 1));
    for (int32_t i = 1; i <= NODE_ALARMS; ++i) {
        Node_put(almg_generic_qz2, n, i, pv::almg_generic_qz2(source - 1, i - 1));
        Node_put(octl_generic_alarm_list, n, i, pv::octl_generic_alarm_list(source - 1, i - 1));
    }
    struct CHANNELS {
        int32_t points, alloc;
    };
    for (const CHANNELS c : {CHANNELS{octl_generic_si_bdpt, octl_generic_si_bdpt_alloc},
                             CHANNELS{octl_generic_oi_bdpt, octl_generic_oi_bdpt_alloc}})
        for (int32_t ch = 1; ch <= GN_CHANNELS; ++ch)
            if (Db_getval(c.points, DB_IDX_POINT, n, ch) != 0)
                Node_put(c.alloc, n, ch, 0);
    BDPT_REC rec{};
    Generic_node(n, &rec);
    if (rec.node == 0)
        return true;   // no network address: the values, but no points
    for (const CHANNELS c : {CHANNELS{octl_generic_si_bdpt, octl_generic_si_bdpt_alloc},
                             CHANNELS{octl_generic_oi_bdpt, octl_generic_oi_bdpt_alloc}})
        for (int32_t ch = 1; ch <= GN_CHANNELS; ++ch)
            if (Db_getval(c.points, DB_IDX_POINT, source, ch) != 0)
                Node_put(c.alloc, n, ch, Db_getval(c.alloc, DB_IDX_POINT, source, ch));
    return true;
}

}  // namespace

void Build_copy_node_list(int32_t clear, int32_t candidate_pnum, int32_t source_node, int32_t suction_group,
                          int32_t circuit)
{
    int32_t source_file = File_of(source_node);
    if (clear)
        for (int32_t r = 1; r < COPY_LIST_ROWS; ++r) {
            pv::set::list_enable(r, 0);
            pv::set::list_type(r, ROW_NODE);
        }
    uint8_t nodes[POINT_LIST_BYTES] = {};
    Bdpt_list_by_name(nodes, sizeof nodes, BDPT_KIND_GN, nullptr, "");
    const bool monitor = circuit != 0 && Circuit_ok(suction_group, circuit) &&
                         Db_getval_of<rfct_type>(suction_group, circuit) == RFCT_TYPE_OWN_SENSORS;
    if (monitor) {
        source_node = 0;
        source_file = 0;
    }
    const BYTES candidates = Candidate_storage(candidate_pnum);
    int32_t rows = 0;
    for (int32_t i = 1; i <= nodes[0] && rows < COPY_LIST_ROWS - 1; ++i) {
        const int32_t n = nodes[i];
        if (n == 0 || n == source_node || !In(n, 1, GN_NODES))
            continue;
        const int32_t f = File_of(n);
        if ((f != source_file && f != 0) || !Holds_byte(candidates, n))
            continue;
        ++rows;
        pv::set::list_mmi_bp(rows, static_cast<uint8_t>(n));
        pv::set::list_type(rows, ROW_NODE);
    }
    pv::set::list_mmi_bp(0, static_cast<uint8_t>(rows));
    if (monitor) {
        const int32_t groups = pv::refr_num_of_sctn_groups();
        for (int32_t sg = 1; sg <= groups && sg <= Count(DK_SG); ++sg) {
            const int32_t circuits = Db_getval(rfct_num_of_circuits, sg);
            for (int32_t ct = 1; ct <= circuits && ct <= Count(DK_CT) && rows < COPY_LIST_ROWS - 1; ++ct) {
                if ((sg == suction_group && ct == circuit) || Db_getval_of<rfct_type>(sg, ct) != RFCT_TYPE_OWN_SENSORS)
                    continue;
                ++rows;
                pv::set::list_type(rows, ROW_CIRCUIT);
                pv::set::list_mmi_bp(rows, 0);
                pv::set::list_rack(rows, static_cast<uint8_t>(sg));
                pv::set::list_circ(rows, static_cast<uint8_t>(ct));
            }
        }
    }
    pv::list_count() = static_cast<uint16_t>(rows);
}

void Copy_object_config(int32_t kind, int32_t suction_group, int32_t circuit, int32_t evaporator, int32_t hvac_unit,
                        int32_t source_node)
{
    if (!In(kind, COPY_MONITOR_CIRCUIT, COPY_DRIVE))
        return;
    // Every kind but the monitoring circuit copies from a generic node.
    if (kind != COPY_MONITOR_CIRCUIT && !In(source_node, 1, GN_NODES))
        return;
    const int32_t source_file = File_of(source_node);
    int32_t records[6] = {ALARM_RECORD_NONE, ALARM_RECORD_NONE, ALARM_RECORD_NONE,
                          ALARM_RECORD_NONE, ALARM_RECORD_NONE, ALARM_RECORD_NONE};
    int32_t source_meter = 0;
    if (kind == COPY_MONITOR_CIRCUIT) {
        if (!Circuit_ok(suction_group, circuit))
            return;
        const int32_t ca = In(evaporator, 1, Count(DK_CA)) ? evaporator : CASE_FIRST;
        for (int32_t k = 0; k < 6; ++k) {
            const ALARM_DEF* d = Alarm_def(CIRCUIT_ALARM_DEFS[k]);
            int32_t r = ALARM_RECORD_NONE;
            if (d && d->slot_parm && Alarm_parm_get(d->slot_parm, suction_group, circuit, ca, &r) && In(r, 0, ALARM_RECORD_NONE - 1))
                records[k] = r;
        }
    } else if (kind == COPY_METER) {
        source_meter = Meter_of_node(source_node);
    }
    int32_t copied = 0;
    const int32_t count = pv::list_count();
    for (int32_t row = 1; row <= count && row < COPY_LIST_ROWS; ++row) {
        if (pv::list_enable(row) == 0)
            continue;
        const int32_t n = pv::list_mmi_bp(row);
        if (kind == COPY_MONITOR_CIRCUIT) {
            const bool circuit_row = pv::list_type(row) == ROW_CIRCUIT;
            const int32_t tsg = circuit_row ? pv::list_rack(row) : In(n, 1, GN_NODES) ? pv::boot_octl_dim1(n - 1) : 0;
            const int32_t tct = circuit_row ? pv::list_circ(row) : In(n, 1, GN_NODES) ? pv::boot_octl_dim2(n - 1) : 0;
            if (Copy_monitor_circuit(suction_group, circuit, tsg, tct, records))
                ++copied;
            continue;
        }
        // The row must be a generic node other than the source before anything is written.
        BDPT_REC rec{};
        if (pv::list_type(row) != ROW_NODE || n == source_node || !Generic_node(n, &rec))
            continue;
        const int32_t target_meter = kind == COPY_METER ? Meter_of_node(n) : 0;
        if (kind == COPY_METER && target_meter == 0)
            continue;
        switch (kind) {
        case COPY_HVAC: {
            const int32_t unit = pv::boot_octl_dim1(n - 1);
            if (In(unit, 1, Count(DK_AH)) && In(hvac_unit, 1, Count(DK_AH)) && unit != hvac_unit)
                for (const int32_t pnum : HVAC_SETTINGS)
                    Db_putval(Db_getval(pnum, hvac_unit), pnum, unit);
            break;
        }
        case COPY_PACK:
            Copy_pack(suction_group, pv::boot_octl_dim1(n - 1));
            break;
        case COPY_EVAPORATOR: {
            const int32_t tsg = pv::boot_octl_dim1(n - 1), tct = pv::boot_octl_dim2(n - 1);
            if (Circuit_ok(tsg, tct) && Circuit_ok(suction_group, circuit))
                Db_putval(Db_getval(rfct_mlc_include_circuit, suction_group, circuit), rfct_mlc_include_circuit, tsg, tct);
            break;
        }
        case COPY_METER:
            if (source_meter != 0) {
                for (ALARM_DEF_NUM def = METER_ALARM_FIRST; def <= METER_ALARM_LAST; def = Alarm_def_offset(def, 1))
                    Copy_meter_alarm_config(def, source_meter, 1, 1, n, target_meter);
                // The number of users is the meter's own: copied meter to meter.
                Db_putval(Db_getval(emon_num_of_users, source_meter), emon_num_of_users, target_meter);
            }
            break;
        default:
            break;
        }
        if (Copy_generic_node(source_node, source_file, n))
            ++copied;
    }
    if (copied > 0)
        Show_message_phrase(FPH_Operation_Successful);
}
