// The item conditions of the rack, suction-group and compressor rows that the notation does not
// write: the plant-wide tab condition of the circuit pages, the members that read the row's first
// kind byte (a suction group's place in its rack), and the walks over a group's compressors and
// circuits.
#include <cstdint>

#include "db/dbget.h"
#include "db/parmdef.h"
#include "db_gen/param_values.h"
#include "db_gen/parm_table.h"
#include "db_gen/plant_sizes.h"
#include "screens/common/condforms.h"
#include "format/plant_walks.h"
#include "screens/common/itemforms.h"
#include "screens_gen/item_members.h"

namespace {
// The racks the walk inspects, whatever the rack count holds.
constexpr int32_t LAST_RACK = DIM_SIZE_RK;
// Circuit settings that mean an electronic expansion valve (circuit types: control/refr/refr_plant.h).
constexpr int32_t VALVE_EEV = 1;          // rf59_valve_type
constexpr int32_t DC_CONTROL_EEV = 0;     // rfdc_control_type
constexpr int32_t FIRST_CASE = 1;

bool In_kind(int64_t index, int kind) { return Cf_in(index, Cf_count(kind)); }

// The group's compressor count when it fits the compressor table, else -1 (a corrupt count).
int32_t Compressors(int32_t sg)
{
    const int32_t n = Cf_at(rfcp_num_of_comp, sg);
    return n <= Cf_count(DK_CP) ? n : -1;
}
}  // namespace

// Some suction group of an existing rack has circuits.  The walk counts existing racks 1 to 5
// and stops once it has seen the plant's rack count; each rack's group places name suction
// groups (0, or a place beyond the group count, names none and has no circuits).
uint8_t Item_tab_any_circuits(FIELD_CTX* f)
{
    (void)f;
    const int32_t racks = Cf_at(refr_num_of_racks);
    const int32_t places = Cf_count(DK_SG);
    int32_t seen = 0;
    for (int32_t r = 1; r <= LAST_RACK && r <= Cf_count(DK_RK) && seen < racks; ++r) {
        if (Cf_at(refr_rack_exists, r) == 0)
            continue;
        ++seen;
        const int32_t groups = Cf_at(refr_num_of_sctn_grps_per_rack, r);
        for (int32_t k = 1; k <= groups && k <= places; ++k) {
            const int32_t sg = Cf_at(refr_sctn_grp_index, r, k);
            if (Cf_in(sg, Cf_count(DK_SG)) && Cf_at(rfct_num_of_circuits, sg) != 0)
                return 1;
        }
    }
    return 0;
}

namespace {
// The rack of a rack row: the rack whose number the row carries (i2), the rack the row's label,
// its values and its writes name too, when it is one of the plant's existing racks; 0 otherwise.
int32_t Row_rack(const FIELD_CTX* f)
{
    const int32_t rack = It_index2(f);
    return Rack_exists(rack) ? rack : 0;
}

// A rack-wide setting of the row's rack, for a row shown at all; -1 when the place holds no rack.
int32_t Row_rack_setting(FIELD_CTX* f, int32_t pnum)
{
    const int32_t rack = Row_rack(f);
    if (!In_kind(rack, DK_RK) || !Cf_low(Item_rack_exists(f)))
        return -1;
    return Cf_at(pnum, rack);
}
// The row's rack type; a row without a rack matches no type.
REFR_TYPE_OF_RACK Row_rack_type(FIELD_CTX* f)
{
    const int32_t rack = Row_rack(f);
    if (!In_kind(rack, DK_RK) || !Cf_low(Item_rack_exists(f)))
        return Param_value_none<REFR_TYPE_OF_RACK>;
    return Db_getval_of<refr_type_of_rack>(rack);
}
}  // namespace

// A row of no rack (i2 0) stands; a rack row stands when its rack is one of the existing racks the
// rack count counts (a rack without groups has no rows; the racks after it keep theirs).
uint8_t Item_rack_exists(FIELD_CTX* f)
{
    if (It_index2(f) == 0)
        return 1;
    return In_kind(Row_rack(f), DK_RK) ? 1 : 0;
}

uint8_t Item_rack_is_rack_type(FIELD_CTX* f)
{
    return Row_rack_type(f) == REFR_TYPE_OF_RACK_RACK ? 1 : 0;
}
uint8_t Item_rack_is_single(FIELD_CTX* f)
{
    return Row_rack_type(f) == REFR_TYPE_OF_RACK_SINGLE ? 1 : 0;
}
uint8_t Item_rack_not_two_stage(FIELD_CTX* f) { return Row_rack_setting(f, refr_two_stage_cntl_enabl) == 0 ? 1 : 0; }
uint8_t Item_rack_phase_loss(FIELD_CTX* f) { return Row_rack_setting(f, refr_mntr_phloss_enabl) > 0 ? 1 : 0; }

// The row's rack's group count reaches the row's place (its first kind byte).
uint8_t Item_rack_suction_group(FIELD_CTX* f)
{
    const int32_t rack = Row_rack(f);
    if (!In_kind(rack, DK_RK))
        return 0;
    return Cf_at(refr_num_of_sctn_grps_per_rack, rack) >= f->width ? 1 : 0;
}

// Automatic defrost scheduling of the group in place (kind byte) of the row's rack: the place
// holds a group, lies within the rack's group count, and that group schedules its defrosts.
uint8_t Item_rack_sg_auto_defrost(FIELD_CTX* f)
{
    const int32_t rack = Row_rack(f);
    const int32_t place = f->width;
    if (!In_kind(rack, DK_RK) || !In_kind(place, DK_SG))
        return 0;
    const int32_t sg = Cf_at(refr_sctn_grp_index, rack, place);
    if (!In_kind(sg, DK_SG) || place > Cf_at(refr_num_of_sctn_grps_per_rack, rack))
        return 0;
    return Cf_at(rfct_defr_auto_sched_enable, sg) != 0 ? 1 : 0;
}

// Circuit i2 exists in the group the kind byte names.
uint8_t Item_sg_circuit_exists(FIELD_CTX* f)
{
    const int32_t sg = f->width;
    if (!In_kind(sg, DK_SG))
        return 0;
    return Cf_at(rfct_num_of_circuits, sg) >= It_index2(f) ? 1 : 0;
}

// Drive i2 exists in the group the kind byte names.
uint8_t Item_number_of_pack_drives(FIELD_CTX* f)
{
    const int32_t sg = f->width;
    if (!In_kind(sg, DK_SG))
        return 0;
    return It_index2(f) <= Cf_at(rfct_num_of_drives, sg) ? 1 : 0;
}

// Two or more compressors, none on an inverter, each of the first one's size and unloader count:
// the group may rotate its compressors.
uint8_t Item_even_rack(FIELD_CTX* f)
{
    const int32_t sg = It_dim(f, DK_SG);
    if (!In_kind(sg, DK_SG))
        return 0;
    const int32_t n = Compressors(sg);
    if (n < 2)
        return 0;
    for (int32_t c = 1; c <= n; ++c)
        if (Cf_at(rfcp_inv_cntl_type, sg, c) != 0)
            return 0;
    const double size = Cf_at_float(rfcp_btus, sg, 1);
    const int32_t unloaders = Cf_at(rfcp_num_of_unld, sg, 1);
    for (int32_t c = 2; c <= n; ++c)
        if (Cf_at_float(rfcp_btus, sg, c) != size || Cf_at(rfcp_num_of_unld, sg, c) != unloaders)
            return 0;
    return 1;
}

// The group is not the low side of a two-stage rack.  The low side is the group in the rack's
// first place when that group is marked low side, else the group in the second place.
uint8_t Item_not_low_side_sg(FIELD_CTX* f)
{
    const int32_t rack = It_dim(f, DK_RK);
    const int32_t sg = It_dim(f, DK_SG);
    if (!In_kind(rack, DK_RK) || Cf_at(refr_two_stage_cntl_enabl, rack) == 0)
        return 1;
    int32_t low = Cf_at(refr_sctn_grp_index, rack, 1);
    // A place naming no group is no low side.
    if (!In_kind(low, DK_SG) || Cf_at(rfsg_low_side, low) == 0)
        low = Cf_at(refr_sctn_grp_index, rack, 2);
    return sg != low ? 1 : 0;
}

// The discharge pressure safety rows, and some compressor of the group has an unloader.
uint8_t Item_disch_safety_with_unloaders(FIELD_CTX* f)
{
    if (!Cf_low(Item_disch_pres_safety_and_monitor(f)))
        return 0;
    const int32_t sg = It_dim(f, DK_SG);
    if (!In_kind(sg, DK_SG))
        return 0;
    const int32_t n = Compressors(sg);
    for (int32_t c = 1; c <= n; ++c)
        if (Cf_at(rfcp_num_of_unld, sg, c) != 0)
            return 1;
    return 0;
}

// Some circuit of the group, in order, has an electronic valve: a case controller with an
// electronic valve, a dual-case controller that runs one, or a generic node whose first case's
// node has a device description.
uint8_t Item_is_59x_or_ruz_and_eev(FIELD_CTX* f)
{
    const int32_t sg = It_dim(f, DK_SG);
    if (!In_kind(sg, DK_SG))
        return 0;
    const int32_t circuits = Cf_at(rfct_num_of_circuits, sg);
    for (int32_t ct = 1; ct <= circuits && ct <= Cf_count(DK_CT); ++ct) {
        const RFCT_TYPE type = Db_getval_of<rfct_type>(sg, ct);
        if (type == RFCT_TYPE_N59X_CASE_CTRL && Cf_at(rf59_valve_type, sg, ct) == VALVE_EEV)
            return 1;
        if (type == RFCT_TYPE_RUZ && Cf_at(rfdc_control_type, sg, ct) == DC_CONTROL_EEV)
            return 1;
        if (type == RFCT_TYPE_GENERIC && Generic_node_file_index(Case_node(rfgn_addr, sg, ct, FIRST_CASE)) >= 0)
            return 1;
    }
    return 0;
}
