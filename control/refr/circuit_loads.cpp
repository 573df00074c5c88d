#include "control/refr/circuit_loads.h"

#include <cstring>

#include "control/refr/circuit.h"
#include "control/refr/circuit_nodes.h"
#include "control/common/pointio.h"
#include "control/refr/refr_state.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "db_gen/pvn.h"
#include "kernel/countdown.h"
#include "nodes/devslot.h"

namespace {
constexpr float LOAD_BAND = 25.0f;    // the load of a temperature at the top of its band
constexpr float LOAD_MAX = 50.0f;
constexpr float LOAD_FILTER = 11.0f;  // first-order filter: 10 parts old, 1 part new
// The band of a Dizavi Zerozo case around its target.
constexpr float DM_BAND = 1.0f;
// Regulator states of 59x nodes that hold the load (defrost) and that count as cooling.
constexpr uint8_t REG59_DEFROST[] = {4, 5, 17};
constexpr uint8_t REG59_COOLING[] = {0, 1, 2, 3, 6, 13};
// Flags of the Dizavi Zerozo current-value record (bytes 6-7) and of the RUZ status (byte 18).
constexpr uint16_t DM_FLAG_VALID = 0x01, DM_FLAG_DEFROST = 0x06;
constexpr uint8_t DC_FLAG_VALID = 0x01, DC_FLAG_DEFROST = 0x62;
constexpr int DMC_REFRIG = 1, DMC_FLAGS = 6, DMC_TEMP = 8, DMC_TARGET = 10;
constexpr int DC_TARGET = 0, DC_FLAGS = 18, DC_CASE_TEMP = 0;
// A band around the target (mlc_target_type 1) rather than cut-in and cut-out.
constexpr int32_t TARGET_PLUS_MINUS = 1;

uint16_t Seconds16(int32_t s) { return static_cast<uint16_t>(s < 0 ? 0 : (s > 0xFFFE ? 0xFFFE : s)); }

bool Usable(float t) { return t > LOAD_TEMP_MIN && t < LOAD_TEMP_MAX; }

template <size_t N>
bool One_of(int32_t v, const uint8_t (&set)[N])
{
    for (uint8_t s : set)
        if (v == s)
            return true;
    return false;
}

int32_t Get16(const uint8_t* b)
{
    int16_t w = 0;
    std::memcpy(&w, b, 2);
    return w;
}

// The post-defrost hold: loaded while the node reports a defrost state; stopped at 0.  True
// while it runs.
bool Post_defrost_hold(bool defrost_state)
{
    SW_TIMER16* t = Circuit_countdown(CTT_POST_DEFROST);
    if (defrost_state)
        *t = Seconds16(pv::rfsg_post_defrost_delay(Sg()) * 60);
    if (*t == 0)
        Timer16_stop(t);
    return Timer16_running(t) != 0;
}

// The node slot of case c's node of circuit (sg, ct) through an assignment parameter, 0 when
// none; the node's address in *node.
int32_t Case_node(int32_t assign_pnum, BDPT_KIND kind, int32_t sg, int32_t ct, int32_t c, int32_t* node)
{
    BDPT_REC rec;
    if (Db_getbp(&rec, assign_pnum, sg, ct, c) != 0 || rec.point == 0) {
        *node = 0;
        return 0;
    }
    *node = rec.kind == kind ? rec.node : 0;
    return rec.point;
}

int32_t Case_count(int32_t n) { return n > REFR_CASES ? REFR_CASES : (n < 0 ? 0 : n); }
}   // namespace

void Circuit_load_invalid(int32_t ca)
{
    Db_putfval(0.0, rfct_mlc_loadvalue, suction_group, circuit, ca);
    Db_putfval(0.0, rfct_mlc_loadfactor, suction_group, circuit, ca);
    Db_putval(0, rfct_mlc_status, suction_group, circuit, ca);
}

void Circuit_load_compute(int32_t ca, float t, float low, float high, float target)
{
    if (ca < 1 || ca > REFR_CASES)
        return;
    if (!(high > low)) {
        Circuit_load_invalid(ca);
        return;
    }
    const float raw = (t - low) * LOAD_BAND / (high - low);
    const float last = Db_getfval(rfct_mlc_loadvalue, suction_group, circuit, ca);
    float load = ((LOAD_FILTER - 1.0f) * last + raw) / LOAD_FILTER;
    load = load < 0.0f ? 0.0f : (load > LOAD_MAX ? LOAD_MAX : load);
    Db_putfval(load, rfct_mlc_loadvalue, suction_group, circuit, ca);
    Db_putfval(load / LOAD_BAND, rfct_mlc_loadfactor, suction_group, circuit, ca);
    Db_putfval(target, rfct_mlc_target, suction_group, circuit, ca);
    Db_putfval(t, rfct_mlc_current, suction_group, circuit, ca);
    Db_putval(1, rfct_mlc_status, suction_group, circuit, ca);
}

void Circuit_load_own_io()
{
    const int32_t status = pv::rfct_algo_status(Sg(), Ct());
    const float t = static_cast<float>(pv::rfct_temp_cntl_value(Sg(), Ct())) / 10.0f;
    const bool cooling = status == CIRC_THERMOSTAT_CUTIN || status == CIRC_THERMOSTAT_CUTOUT ||
                         status == CIRC_MAN_ON;
    if (!cooling || Timer16_running(Circuit_countdown(CTT_POST_DEFROST)) || !Usable(t)) {
        Circuit_load_invalid(1);
        return;
    }
    const float target = Circuit_target_temp();
    const float r = Circuit_temp_range();
    Circuit_load_compute(1, t, target - r, target + r, target);
}

void Circuit_load_594()
{
    const int32_t sg = Sg(), ct = Ct();
    if (pv::rf59_type(sg, ct) == 2)
        return;
    const int32_t n = Case_count(pv::rf59_num_of_qzc594s_in_circ(sg, ct));
    for (int32_t c = 1; c <= n; ++c) {
        int32_t node = 0;
        const int32_t slot = Case_node(rf59_addr, BDPT_KIND_59X, suction_group, circuit, c, &node);
        if (slot == 0 || !Node_online(BDPT_KIND_59X, node))
            continue;
        const int32_t reg = pvn::octl_regulator_status(slot);
        const bool hold = Post_defrost_hold(One_of(reg, REG59_DEFROST));
        const float t = static_cast<float>(pvn::octl_case_temp(slot)) / 10.0f;
        if (!One_of(reg, REG59_COOLING) || hold || !Usable(t)) {
            Circuit_load_invalid(c);
            continue;
        }
        const float target = static_cast<float>(pv::rf59_temp_target_sp(sg, ct)) / 10.0f;
        const float range = static_cast<float>(pv::rf59_temp_target_range_sp(sg, ct)) / 10.0f;
        Circuit_load_compute(c, t, target - range, target + range, target);
    }
}

void Circuit_load_dm()
{
    const int32_t n = Case_count(pv::rfdm_num_of_dm_in_circ(Sg(), Ct()));
    for (int32_t c = 1; c <= n; ++c) {
        int32_t node = 0;
        const int32_t slot = Case_node(rfdm_addr, BDPT_KIND_DM, suction_group, circuit, c, &node);
        if (slot == 0 || !Node_online(BDPT_KIND_DM, node))
            continue;
        const uint8_t* cur = pvn::octl_dm_current_value(slot);
        const int32_t flags = static_cast<uint16_t>(Get16(cur + DMC_FLAGS));
        const bool hold = Post_defrost_hold((flags & DM_FLAG_DEFROST) != 0);
        const float t = static_cast<float>(Get16(cur + DMC_TEMP)) / 10.0f;
        const bool valid = (flags & DM_FLAG_VALID) && (cur[DMC_REFRIG] & 1);
        if (!valid || hold || !Usable(t)) {
            Circuit_load_invalid(c);
            continue;
        }
        const float target = static_cast<float>(Get16(cur + DMC_TARGET)) / 10.0f;
        Circuit_load_compute(c, t, target - DM_BAND, target + DM_BAND, target);
    }
}

void Circuit_load_ruz()
{
    const int32_t sg = Sg(), ct = Ct();
    const int32_t n = Case_count(pv::rfdc_num_of_dc_in_circ(sg, ct));
    for (int32_t c = 1; c <= n; ++c) {
        int32_t node = 0;
        const int32_t slot = Case_node(rfdc_addr, BDPT_KIND_DC, suction_group, circuit, c, &node);
        if (slot == 0 || !Node_online(BDPT_KIND_DC, node))
            continue;
        const uint8_t* status = pvn::octl_dc_status(slot);
        const uint8_t flags = status[DC_FLAGS];
        const bool hold = Post_defrost_hold((flags & DC_FLAG_DEFROST) != 0);
        const float t = static_cast<float>(Get16(pvn::octl_dc_system_temps(slot) + DC_CASE_TEMP)) / 10.0f;
        if (!(flags & DC_FLAG_VALID) || hold || !Usable(t)) {
            Circuit_load_invalid(c);
            continue;
        }
        const float low = static_cast<float>(pv::rfdc_cutout(sg, ct)) / 10.0f;
        const float high = static_cast<float>(pv::rfdc_cutin(sg, ct)) / 10.0f;
        Circuit_load_compute(c, t, low, high, static_cast<float>(Get16(status + DC_TARGET)) / 10.0f);
    }
}

namespace {
// The regulator class of evaporator e of a generic node: the class the device gives the node's
// regulator state, 1 (no load) when it gives none or the node is not fully online.
int32_t Evap_class(const DEVICE_SLOT* dev, int32_t slot, int32_t node, int32_t e)
{
    if (Node_status(BDPT_KIND_GN, node) != 1)
        return MLC_CLASS_NONE;
    const int32_t s = Dev_mlc_reg_status(dev, e);
    const DEVICE_PARM* parm = Device_parm(dev, s);
    if (!parm)
        return MLC_CLASS_NONE;
    const int32_t value = Gn_value(slot, s);
    if (parm->enum_list < 1 || parm->enum_list > DEVICE_ENUM_LISTS)
        return MLC_CLASS_NONE;
    const DEVICE_ENUM& list = dev->enums[parm->enum_list - 1];
    const int32_t entries = list.count < DEVICE_ENUM_VALUES ? list.count : DEVICE_ENUM_VALUES;
    for (int32_t j = 0; j < entries; ++j)
        if (list.values[j] == value)
            return dev->status_mlc_codes[j];
    return MLC_CLASS_NONE;
}

// Walks the evaporator sections of the generic-node circuit (sg, ct): node by node in list
// order, each taking the next case slots, one per evaporator (a multi-evaporator device says how
// many it has), never past the last case slot.  visit(slot, device, node, evaporator, case) is
// called for every section of a node with a device description; a node without one takes one
// case slot and is passed with a null device and evaporator 0.  The walk stops when visit
// returns false; the result is false then.
template <class F>
bool Generic_sections(int32_t sg, int32_t ct, F&& visit)
{
    const int32_t n = Case_count(pvn::rfgn_num_of_gn_in_circ(sg, ct));
    int32_t ca = 1;
    for (int32_t c = 1; c <= n && ca <= REFR_CASES; ++c) {
        int32_t node = 0;
        const int32_t slot = Case_node(rfgn_addr, BDPT_KIND_GN, sg, ct, c, &node);
        const DEVICE_SLOT* dev = slot ? Node_device_slot(slot) : nullptr;
        if (!dev) {
            if (!visit(slot, dev, node, 0, ca))
                return false;
            ++ca;
            continue;
        }
        int32_t evaporators = 1;
        if (Dev_category(dev, 1) & DEV_CATEGORY2_MULTI_EVAP) {
            if (dev->num_of_cases_idx >= 1 && dev->num_of_cases_idx <= DEVICE_PARM_COUNT)
                evaporators = Gn_value(slot, dev->num_of_cases_idx);
            evaporators = evaporators > DEVICE_EVAPORATORS ? DEVICE_EVAPORATORS : evaporators;
        }
        for (int32_t e = 1; e <= evaporators && ca <= REFR_CASES; ++e, ++ca)
            if (!visit(slot, dev, node, e, ca))
                return false;
    }
    return true;
}

// A device value as a real, through the device's scaling.
float Dev_value(int32_t slot, int32_t parm)
{
    const int32_t f = pvn::octl_generic_file_idx(slot);
    return Dev_parm_to_float(Gn_value(slot, parm), f - 1, parm - 1, 0xFF);
}
}   // namespace

void Generic_evap_load(int32_t slot, int32_t cls, int32_t e, int32_t ca, int32_t /*node*/)
{
    const bool hold = Post_defrost_hold(cls == MLC_CLASS_DEFROST);
    const DEVICE_SLOT* dev = Node_device_slot(slot);
    const int32_t temp = Dev_case_temp(dev, e);
    if (cls != MLC_CLASS_COOLING || hold || !Device_parm(dev, temp)) {
        Circuit_load_invalid(ca);
        return;
    }
    const float t = Dev_value(slot, temp);
    if (!Usable(t)) {
        Circuit_load_invalid(ca);
        return;
    }
    const float a = Dev_value(slot, Dev_case_cutin(dev, e));
    const float b = Dev_value(slot, Dev_case_cutout(dev, e));
    float low = b, high = a;
    if (dev->mlc_target_type == TARGET_PLUS_MINUS) {
        low = a - b;
        high = a + b;
    }
    Circuit_load_compute(ca, t, low, high, low + (high - low) / 2.0f);
}

void Circuit_load_generic()
{
    Generic_sections(suction_group, circuit,
                     [](int32_t slot, const DEVICE_SLOT* dev, int32_t node, int32_t e, int32_t ca) {
                         if (dev)
                             Generic_evap_load(slot, Evap_class(dev, slot, node, e), e, ca, node);
                         return true;
                     });
}

bool Generic_circuit_in_defrost(int32_t sg, int32_t ct)
{
    return Generic_sections(sg, ct, [](int32_t slot, const DEVICE_SLOT* dev, int32_t node, int32_t e, int32_t) {
        return dev && Evap_class(dev, slot, node, e) == MLC_CLASS_DEFROST;
    });
}
