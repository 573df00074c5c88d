/*
 * Walks the plant's racks, suction groups and circuits to count evaporators, to fill the sorted
 * MLC rows and to find where a picked generic device belongs. The list is rebuilt whole for one
 * group: non-zero values are packed into integer keys, sorted and written behind the all-OK row,
 * then the cases left without a value follow. A pick becomes a node number, is looked for among
 * the group packs and then among the circuit cases, and sets the current dimensions before its
 * screen opens. Groups, circuits and cases count from 1 here, while the pv accessors take them
 * from 0.
 */
#include "screens/refr/mlclist.h"

#include "Mmi/fieldval.h"
#include "Mmi/grid.h"
#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "Mmi/setfuncs.h"
#include "control/refr/refr_plant.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/devslot.h"
#include "screens/common/evaplist.h"
#include "screens/common/members.h"
#include "screens/common/paging.h"

namespace {

// rfct_mlc_time_length: 1 today's minimum, 2 the week's average, else the month's.
constexpr int32_t MLC_TODAY = 1, MLC_WEEK = 2;
// Node types of the list by circuit type; a type not named lists none.
constexpr struct {
    RFCT_TYPE type;
    uint8_t nodetype;
} NODETYPE_BY_CIRCUIT[] = {
    {RFCT_TYPE_OWN_SENSORS, 2}, {RFCT_TYPE_N59X_CASE_CTRL, 4}, {RFCT_TYPE_NOT_AVAILABLE, 10},
    {RFCT_TYPE_DERU, 11},       {RFCT_TYPE_RUZ, 13},           {RFCT_TYPE_GENERIC, 16},
};
// A 59x circuit of model 597 lists no cases of its own.
constexpr int32_t TYPE_597 = 2;
// A generic circuit's count outside 1 to 4 counts as 1.
constexpr int32_t GENERIC_CASES_MAX = 4;
// A sort key holds the value from bit 16 up, the circuit in bits 8 to 15 and the case in bits 0 to
// 7, so one unsigned comparison orders by all three. Value 30, circuit 2, case 3 gives 0x001E0203.
// Circuit and case must each stay below 256, or they would spill into the field above.
constexpr int32_t KEY_VALUE_SHIFT = 16, KEY_CIRCUIT_SHIFT = 8;
// Device categories a picked generic device may have: case controller, pack.
constexpr uint16_t DEV_CATEGORY1_EVAP_OR_PACK = DEV_CATEGORY1_EVAPORATOR | DEV_CATEGORY1_PACK;

bool In(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

int Compare_keys(const void* a, const void* b)
{
    // Compared rather than subtracted: a value of 32768 or more sets the key's top bit, and the
    // difference of two such unsigned keys need not fit the int result.
    const uint32_t x = *static_cast<const uint32_t*>(a), y = *static_cast<const uint32_t*>(b);
    return x < y ? -1 : x > y ? 1 : 0;
}

uint16_t Mlc_value(int32_t length, int32_t g0, int32_t c0, int32_t k0)
{
    return length == MLC_TODAY  ? pv::rfct_mlc_today_min(g0, c0, k0)
           : length == MLC_WEEK ? pv::rfct_mlc_week_avg(g0, c0, k0)
                                : pv::rfct_mlc_month_avg(g0, c0, k0);
}

uint16_t All_ok_value(int32_t length, int32_t g0)
{
    return length == MLC_TODAY  ? pv::rfct_mlc_today_min_all_ok(g0)
           : length == MLC_WEEK ? pv::rfct_mlc_week_avg_all_ok(g0)
                                : pv::rfct_mlc_month_avg_all_ok(g0);
}

uint8_t Nodetype_of(RFCT_TYPE circuit_type)
{
    for (const auto& r : NODETYPE_BY_CIRCUIT)
        if (r.type == circuit_type)
            return r.nodetype;
    return MLC_NODETYPE_NONE;
}

// Appends a row; false once the list is full.
bool Add_row(int32_t* rows, uint8_t nodetype, int32_t c, int32_t k, uint16_t value)
{
    // Tested before the first write, so a refused row leaves both the list and the count as they
    // were.
    if (*rows >= MLC_LIST_ROWS)
        return false;
    pv::set::list_nodetype(*rows, Bdpt_kind_from_number(nodetype));
    pv::set::list_circ(*rows, static_cast<uint8_t>(c));
    pv::set::list_case(*rows, static_cast<uint8_t>(k));
    pv::set::list_time(*rows, value);
    ++*rows;
    return true;
}

// The cases of circuit c that the list shows without a value (their node type, their count).
int32_t Zero_cases(int32_t g, int32_t c, uint8_t* nodetype)
{
    const int32_t g0 = g - 1, c0 = c - 1;
    const RFCT_TYPE type = pv::rfct_type(g0, c0);
    *nodetype = Nodetype_of(type);
    switch (type) {
    case RFCT_TYPE_OWN_SENSORS: return 1;
    case RFCT_TYPE_N59X_CASE_CTRL: return pv::rf59_type(g0, c0) == TYPE_597 ? 0 : pv::rf59_num_of_qzc594s_in_circ(g0, c0);
    case RFCT_TYPE_DERU: return pv::rfdm_num_of_dm_in_circ(g0, c0);
    case RFCT_TYPE_RUZ: return pv::rfdc_num_of_dc_in_circ(g0, c0);
    case RFCT_TYPE_GENERIC: {
        const int32_t n = Circuit_evap_count(g0, c0);
        return In(n, 1, GENERIC_CASES_MAX) ? n : 1;
    }
    // RFCT_TYPE_NOT_AVAILABLE ends here although it has a node type in the table, so its cases are
    // listed only when they have a value.
    default: return 0;
    }
}

// The rack that holds suction group g (0 when none does).
int32_t Rack_of_group(int32_t g)
{
    for (int32_t r = 1; r <= REFR_RACKS; ++r) {
        int32_t groups[REFR_SLOTS_PER_RACK];
        const int32_t n = Rack_groups(r, groups);
        for (int32_t i = 0; i < n; ++i)
            if (groups[i] == g)
                return r;
    }
    return 0;
}

// The existing racks among 1 to 5, in order, until refr_num_of_racks of them are found.
int32_t Racks_in_order(int32_t out[REFR_RACKS])
{
    // Rack numbers may have gaps: with a count of 2 and racks 1 and 3 existing, the result is 1,
    // 3.
    const int32_t wanted = pv::refr_num_of_racks();
    int32_t n = 0;
    for (int32_t r = 1; r <= REFR_RACKS && n < wanted; ++r)
        if (pv::refr_rack_exists(r - 1))
            out[n++] = r;
    return n;
}

void Open_grid(MMI_ID screen)
{
    // The selection and the grid's scroll position go back to the start before the screen is
    // shown. The caller sets cur_dim first.
    group_selection = 0;
    mmi_grids[GRID_DEVICE].top = 0;
    multi_evap_func = 0;
    if (Screen_on_stack(screen))
        Screen_pop_to(screen);
    pending_screen_moi = screen;
    Screen_show(screen);
    Refresh_request(REFRESH_ENTER);
    update_qz2_now = 1;
}

}  // namespace

int32_t Evap_list_count()
{
    int32_t total = 0;
    int32_t racks[REFR_RACKS];
    const int32_t nr = Racks_in_order(racks);
    for (int32_t r = 0; r < nr; ++r) {
        int32_t groups[REFR_SLOTS_PER_RACK];
        const int32_t ng = Rack_groups(racks[r], groups);
        for (int32_t i = 0; i < ng; ++i) {
            const int32_t circuits = Circuit_count(groups[i]);
            for (int32_t c = 1; c <= circuits; ++c)
                if (Circuit_type(groups[i], c) != RFCT_TYPE_NOT_AVAILABLE)
                    total += Circuit_evaporators(groups[i], c, GENERIC_BY_DEVICE);
        }
    }
    return total;
}

void Build_sorted_mlc_list(int32_t sg)
{
    // A group out of range leaves the previous list and its count standing.
    if (!In(sg, 1, REFR_SCTN_GRPS))
        return;
    const int32_t g0 = sg - 1;
    const int32_t length = pv::rfct_mlc_time_length();
    uint32_t keys[REFR_CIRCUITS * REFR_CASES];
    // Remembers which cases got a key, so that the second pass below does not list them again.
    bool keyed[REFR_CIRCUITS][REFR_CASES];
    int32_t n = 0;
    // Scans the full table size, not the configured circuits, so a value left in a circuit beyond
    // the count still gets a row. The pass for cases without a value stops at Circuit_count.
    for (int32_t c = 1; c <= REFR_CIRCUITS; ++c)
        for (int32_t k = 1; k <= REFR_CASES; ++k) {
            const uint16_t v = Mlc_value(length, g0, c - 1, k - 1);
            keyed[c - 1][k - 1] = v != 0;
            if (v != 0)
                keys[n++] = (static_cast<uint32_t>(v) << KEY_VALUE_SHIFT) | (c << KEY_CIRCUIT_SHIFT) | k;
        }
    RSORT(keys, n, sizeof keys[0], Compare_keys);
    // Clears the time of rows beyond the new count too; their node type, circuit and case stay
    // from the earlier build.
    for (int32_t i = 0; i < MLC_LIST_ROWS; ++i)
        pv::set::list_time(i, 0);
    int32_t rows = 0;
    Add_row(&rows, MLC_NODETYPE_NONE, 0, 0, All_ok_value(length, g0));
    // The keys are in ascending order, so reading from the end puts the largest first. Keys (30,
    // circuit 2, case 3), (30, circuit 5, case 1) and (12, circuit 1, case 1) become rows 1 to 3
    // as circuit 5, circuit 2, circuit 1.
    for (int32_t i = n - 1; i >= 0; --i) {
        const uint32_t key = keys[i];
        const int32_t c = (key >> KEY_CIRCUIT_SHIFT) & 0xFF, k = key & 0xFF;
        if (!Add_row(&rows, Nodetype_of(pv::rfct_type(g0, c - 1)), c, k, static_cast<uint16_t>(key >> KEY_VALUE_SHIFT)))
            break;
    }
    const int32_t circuits = Circuit_count(sg);
    for (int32_t c = 1; c <= circuits && rows < MLC_LIST_ROWS; ++c) {
        uint8_t nodetype = MLC_NODETYPE_NONE;
        const int32_t cases = Zero_cases(sg, c, &nodetype);
        // The break leaves only the case loop; the outer loop then ends on its own test of the row
        // count.
        for (int32_t k = 1; k <= cases && k <= REFR_CASES; ++k)
            if (!keyed[c - 1][k - 1] && !Add_row(&rows, nodetype, c, k, 0))
                break;
    }
    // The count includes the all-OK row: three cases with a value and two without give 6.
    pv::list_count() = static_cast<uint16_t>(rows);
}

void Init_MLC_screen()
{
    Set_per_page_to_15();
    Build_sorted_mlc_list(cur_dim[DK_SG]);
}

void Put_mlc()
{
    const int32_t sg = cur_dim[DK_SG], ct = cur_dim[DK_CT];
    // Only a non-zero entry is checked. One generic device with target type 0 is enough to drop it
    // without a message, while a case without a device slot does not block it. Zero goes straight
    // to the store.
    if (field_value.mmi_fld_value.i != 0 && In(sg, 1, REFR_SCTN_GRPS) && In(ct, 1, REFR_CIRCUITS)) {
        const int32_t n = pv::rfgn_num_of_gn_in_circ(sg - 1, ct - 1);
        for (int32_t k = 1; k <= n && k <= REFR_CASES; ++k) {
            const DEVICE_SLOT* dev = Node_device_slot(Case_node(rfgn_addr, sg, ct, k));
            if (dev && dev->mlc_target_type == 0)
                return;
        }
    }
    Put_mmi_fld();
}

void Select_evap()
{
    const int32_t wanted = field_value.mmi_fld_value.i;
    int32_t target = 0, seen = 0;
    // The position counts from 0 and only over devices of a matching category, because seen
    // advances only when the category test passes. With matching nodes 4, 9 and 12, position 1
    // picks node 9.
    for (int32_t node = 1; node <= GN_NODE_COUNT && target == 0; ++node) {
        const DEVICE_SLOT* dev = Node_device_slot(node);
        if (dev && (Dev_category(dev, 0) & DEV_CATEGORY1_EVAP_OR_PACK) && seen++ == wanted)
            target = node;
    }
    if (target == 0)
        return;
    // Packs are tried first, as they belong to a whole group and need no circuit or case.
    for (int32_t g = 1; g <= REFR_SCTN_GRPS; ++g) {
        BDPT_REC rec{};
        if (Db_getbp(&rec, rfgn_pack, g) == DB_AOK && rec.point == target) {
            const int32_t rack = Rack_of_group(g);
            // A group that no rack holds uses its own number as the rack.
            cur_dim[DK_RK] = rack ? rack : g;
            cur_dim[DK_SG] = g;
            Open_grid(SCN_01_0285);
            return;
        }
    }
    int32_t racks[REFR_RACKS];
    const int32_t nr = Racks_in_order(racks);
    for (int32_t r = 0; r < nr; ++r) {
        int32_t groups[REFR_SLOTS_PER_RACK];
        const int32_t ng = Rack_groups(racks[r], groups);
        for (int32_t i = 0; i < ng; ++i) {
            const int32_t g = groups[i], circuits = Circuit_count(g);
            for (int32_t c = 1; c <= circuits; ++c)
                for (int32_t k = 1; k <= REFR_CASES; ++k)
                    if (Case_node(rfgn_addr, g, c, k) == target) {
                        // All four dimensions are set before the screen opens, so that it starts
                        // on the case found. A node found in no circuit changes nothing.
                        cur_dim[DK_RK] = racks[r];
                        cur_dim[DK_SG] = g;
                        cur_dim[DK_CT] = c;
                        cur_dim[DK_CA] = k;
                        Open_grid(SCN_01_0281);
                        return;
                    }
        }
    }
}
