/*
 * Lists and counts the racks, suction groups, circuits and evaporators the database describes.
 * Positions are 1-based here and lose one where they index a pv accessor, except in
 * Circuit_evap_count, which takes them 0-based. Counts read from the database are clamped to the
 * array sizes before they bound a loop. Rack_exists, Group_exists and First_group walk the lists
 * of Existing_racks and Rack_groups, so they agree with those lists. Circuit_evaporators picks the
 * count by the circuit's type and turns to the node addresses for JTC circuits and for generic
 * ones counted by device.
 */
#include "format/plant_walks.h"

#include "db/dbpoint.h"
#include "db_gen/pv.h"
#include "nodes/devslot.h"

namespace {

bool In(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }
int32_t Clamp(int32_t v, int32_t hi) { return v < 0 ? 0 : v > hi ? hi : v; }

}  // namespace

int32_t Existing_racks(int32_t out[REFR_RACKS])
{
    // The rack count counts existing racks, not places: a rack after one that lost its groups
    // is still one of them, as the control's pass visits it.
    const int32_t wanted = Clamp(pv::refr_num_of_racks(), REFR_RACKS);
    int32_t n = 0;
    // With a count of 2 and racks 1 and 3 existing, this gives 1 and 3. When fewer racks exist
    // than the count says, n ends below it.
    for (int32_t r = 1; r <= REFR_RACKS && n < wanted; ++r)
        if (pv::refr_rack_exists(r - 1))
            out[n++] = r;
    return n;
}

int32_t Rack_groups(int32_t rack, int32_t out[REFR_SLOTS_PER_RACK])
{
    if (!In(rack, 1, REFR_RACKS))
        return 0;
    const int32_t slots = Clamp(pv::refr_num_of_sctn_grps_per_rack(rack - 1), REFR_SLOTS_PER_RACK);
    int32_t n = 0;
    for (int32_t j = 1; j <= slots; ++j) {
        // Slot indexes 4, 0, 7 give groups 4 and 7 and a count of 2, so a place in out is not a
        // slot number.
        const int32_t sg = pv::refr_sctn_grp_index(rack - 1, j - 1);
        if (In(sg, 1, REFR_SCTN_GRPS))
            out[n++] = sg;
    }
    return n;
}

int32_t Circuit_count(int32_t sg)
{
    return In(sg, 1, REFR_SCTN_GRPS) ? Clamp(pv::rfct_num_of_circuits(sg - 1), REFR_CIRCUITS) : 0;
}

bool Rack_exists(int32_t rack)
{
    int32_t racks[REFR_RACKS];
    const int32_t n = Existing_racks(racks);
    for (int32_t k = 0; k < n; ++k)
        if (racks[k] == rack)
            return true;
    return false;
}

bool Group_exists(int32_t sg)
{
    int32_t racks[REFR_RACKS];
    const int32_t n = Existing_racks(racks);
    for (int32_t k = 0; k < n; ++k) {
        int32_t groups[REFR_SLOTS_PER_RACK];
        const int32_t ng = Rack_groups(racks[k], groups);
        for (int32_t g = 0; g < ng; ++g)
            if (groups[g] == sg)
                return true;
    }
    return false;
}

int32_t First_group()
{
    int32_t racks[REFR_RACKS];
    const int32_t n = Existing_racks(racks);
    for (int32_t k = 0; k < n; ++k) {
        int32_t groups[REFR_SLOTS_PER_RACK];
        if (Rack_groups(racks[k], groups) > 0)
            return groups[0];
    }
    return 0;
}

RFCT_TYPE Circuit_type(int32_t sg, int32_t ct)
{
    if (!In(sg, 1, REFR_SCTN_GRPS) || !In(ct, 1, REFR_CIRCUITS))
        return EVAP_LIST_END;
    return pv::rfct_type(sg - 1, ct - 1);
}

int32_t Circuit_evaporators(int32_t sg, int32_t ct, GENERIC_COUNT generic)
{
    switch (Circuit_type(sg, ct)) {
    case RFCT_TYPE_OWN_SENSORS: return Clamp(pv::rfct_num_of_sensors_per_circ(sg - 1, ct - 1), REFR_CASES);
    case RFCT_TYPE_SUBCOOLER: return 1;
    case RFCT_TYPE_N59X_CASE_CTRL: return Clamp(pv::rf59_num_of_qzc594s_in_circ(sg - 1, ct - 1), REFR_CASES);
    case RFCT_TYPE_DERU: return Clamp(pv::rfdm_num_of_dm_in_circ(sg - 1, ct - 1), REFR_CASES);
    case RFCT_TYPE_RUZ: return Clamp(pv::rfdc_num_of_dc_in_circ(sg - 1, ct - 1), REFR_CASES);
    case RFCT_TYPE_GENERIC:
        return generic == GENERIC_BY_DEVICE  ? Circuit_evap_count(sg - 1, ct - 1)
               : generic == GENERIC_BY_NODES ? Clamp(pv::rfgn_num_of_gn_in_circ(sg - 1, ct - 1), REFR_CASES)
                                             : 0;
    case RFCT_TYPE_NOT_AVAILABLE: return Jtc_controller_count(sg, ct);
    default: return 0;
    }
}

int32_t Jtc_controller_count(int32_t sg, int32_t ct)
{
    if (!In(sg, 1, REFR_SCTN_GRPS) || !In(ct, 1, REFR_CIRCUITS))
        return 0;
    int32_t n = 0;
    // A gap does not end the list: nodes at cases 1 and 3 alone count as 2.
    for (int32_t ca = 1; ca <= REFR_CASES; ++ca)
        if (Case_node(rfjt_addr, sg, ct, ca) != 0)
            ++n;
    return n;
}

int32_t Case_node(int32_t addr_pnum, int32_t sg, int32_t ct, int32_t ca)
{
    BDPT_REC rec{};
    // A failed read counts as no node.
    if (Db_getbp(&rec, addr_pnum, sg, ct, ca) != DB_AOK)
        return 0;
    return rec.point;
}

int32_t Circuit_evap_count(int32_t sg0, int32_t ct0, uint8_t* multi)
{
    if (multi)
        *multi = 0;
    if (!In(sg0, 0, REFR_SCTN_GRPS - 1) || !In(ct0, 0, REFR_CIRCUITS - 1))
        return 0;
    // The node on case 1 alone decides what device the circuit has; Case_node wants 1-based
    // positions, hence the added ones.
    const int32_t node = Case_node(rfgn_addr, sg0 + 1, ct0 + 1, 1);
    const DEVICE_SLOT* dev = Node_device_slot(node);
    if (!dev || (Dev_category(dev, 0) & DEV_CATEGORY1_PACK))
        return 0;
    if (Dev_category(dev, 1) & DEV_CATEGORY2_MULTI_EVAP) {
        if (multi)
            *multi = 1;
        // The count comes from the node's own parameter, and index 0 means the device names none.
        // A value of 0 gives 1 evaporator, and one above REFR_CASES gives REFR_CASES.
        const int32_t n = dev->num_of_cases_idx ? Gn_value(node, dev->num_of_cases_idx) : 0;
        return n <= 0 ? 1 : Clamp(n, REFR_CASES);
    }
    return Clamp(pv::rfgn_num_of_gn_in_circ(sg0, ct0), REFR_CASES);
}
