// The VIP requests a supervisory front end polls with: sub-code 4 for 100 points (frames of 86
// and 14 items) over relays, case sensors, 594-family and generic nodes with a full alarm log of
// 250 entries (target: 100 us or less for both frames); sub-code 20 from page 1 to the end marker
// on the largest plant with 45 HVAC units and 30 lighting zones (target: 300 us or less);
// sub-code 37 over the 40 circuits of a suction group (7 requests) for each circuit type (target:
// 200 us or less); sub-code 24 for one day of a 2-byte logged point at 30 minutes (49 samples)
// from an archived page (target: 100 us or less).
#include "bench/bench_plant.h"
#include "bench/bench_world.h"

#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db/histcommon.h"
#include "db_gen/param_values.h"
#include "db_gen/plant_sizes.h"
#include "flash/histdefs.h"
#include "flash/histread.h"
#include "flash/histwrite.h"
#include "kernel/datetime.h"
#include "link/vip.h"
#include "nodes/devslot.h"
#include "tests/support/alarm_log_fill.h"
#include "tests/support/circuit_plant.h"
#include "tests/support/mmi_phrases.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace {
// The four counts add up to the 100 items: 40 + 40 + 10 + 10.
constexpr int32_t RELAYS = 40, SENSORS = 40, NODES_59X = 10, GN_NODES = 10;
// An item is 6 bytes, so the first frame carries 86 * 6 = 516 bytes and the second the remaining
// 14 * 6 = 84.
constexpr int32_t FRAME_ITEMS = 86, ITEM = 6;
constexpr int32_t GN_SLOT = 1;
constexpr uint16_t SUB_VALUES = 4, SUB_TREE = 20;
// The shift binds tighter than the or: 100 goes into the high byte and 200 into the low one, 25800
// in all.
constexpr uint16_t REQUESTER = 100 << 8 | 200;

// One buffer for both directions: Vip_handle_request writes its reply over the request, so the
// frame must be built anew before each call.
struct FRAME {
    uint8_t b[VIP_FRAME_SIZE];
};

// Clears the whole frame, then writes the sub-code, the payload length low byte first at bytes 6
// and 7, and the payload after the header. A payload of 516 bytes gives 4 and 2. The payload must
// fit behind the header, as its size is not checked here.
void Set_frame(FRAME* f, uint16_t sub, const std::vector<uint8_t>& payload)
{
    std::memset(f->b, 0, sizeof f->b);
    f->b[4] = static_cast<uint8_t>(sub);
    f->b[6] = static_cast<uint8_t>(payload.size());
    f->b[7] = static_cast<uint8_t>(payload.size() >> 8);
    std::memcpy(f->b + VIP_HEADER, payload.data(), payload.size());
}

// The points: relays at nodes 1-5 and case sensors at nodes 11-15 (board points 1 to 8), the
// sensors the case sensors of the first suction group's circuits; 594-family nodes at 21 up and
// generic evaporators at 41 up.  Returns the 100 items.
std::vector<uint8_t> Points_world()
{
    bench_world::Fresh_world(0, 1293840000, "bench_vip");
    Qz_install_phrases();
    std::vector<uint8_t> items;
    // Appends one item of ITEM bytes: tag, kind, node, a zero, board point and sub. The splitting
    // into frames relies on this size.
    auto Add = [&](uint8_t tag, BDPT_KIND kind, uint8_t node, uint8_t point, uint8_t sub) {
        items.insert(items.end(), {tag, static_cast<uint8_t>(kind), node, 0, point, sub});
    };
    for (int32_t p = 1; p <= RELAYS; ++p) {
        // Eight points to a board: relay 8 is point 8 of node 1, relay 9 is point 1 of node 2. The
        // address is 200 + 100 * point + node, so relay 9 gets 302.
        const int32_t node = 1 + (p - 1) / 8, bp = 1 + (p - 1) % 8;
        Plant_set_address(BDPT_KIND_RO, p, 200 + bp * 100 + node);
        Add(static_cast<uint8_t>(p), BDPT_KIND_RO, static_cast<uint8_t>(node), static_cast<uint8_t>(bp), 0);
    }
    pv::rfct_num_of_circuits(0) = SENSORS;
    for (int32_t p = 1; p <= SENSORS; ++p) {
        // The same layout ten nodes higher, so that sensors and relays share no node: sensor 1 is
        // at address 311, sensor 40 at 1015.
        const int32_t node = 11 + (p - 1) / 8, bp = 1 + (p - 1) % 8;
        Plant_set_address(BDPT_KIND_SI, p, 200 + bp * 100 + node);
        // Sensor p becomes the first case sensor of circuit p; the indices count from 0 but the
        // stored sensor number from 1.
        pv::raw::rfct_case_temp(0, p - 1, 0) = static_cast<uint8_t>(p);
        Add(static_cast<uint8_t>(p), BDPT_KIND_SI, static_cast<uint8_t>(node), static_cast<uint8_t>(bp), 0);
    }
    for (int32_t n = 1; n <= NODES_59X; ++n) {
        Plant_set_address(BDPT_KIND_59X, n, 20 + n);
        // The last byte of the item runs through 1 to 7, 0, 1 and 2, so the ten nodes are not all
        // asked for the same thing.
        Add(static_cast<uint8_t>(n), BDPT_KIND_59X, static_cast<uint8_t>(20 + n), 0, static_cast<uint8_t>(n % 8));
    }
    DEVICE_SLOT* s = Dev_slot_define(GN_SLOT, "QZC900_010x", 0x0001, 0);
    Dev_parm_define(GN_SLOT, 1, 'F', 1, 3, 0, "Temp 1");
    Dev_parm_define(GN_SLOT, 2, 'I', 0, 0, 1, "Reg 1");
    // These fields hold parameter numbers counted from 1: the float defined first and the integer
    // defined second.
    s->case_temp1 = 1;
    s->mlc_reg_status1 = 2;
    const int32_t values[] = {0, 1, 2};
    const char* const texts[] = {"Cooling", "Defrost", "Off"};
    Dev_drop_define(GN_SLOT, 1, 3, values, texts);
    s->status_mlc_count = 3;
    s->status_mlc_codes[1] = 2;
    for (int32_t n = 1; n <= GN_NODES; ++n) {
        // Generic nodes take the positions after the 594-family ones, 11 to 20, while their node
        // numbers are 41 to 50. The node status is indexed by node number, the octl arrays by
        // position; mixing the two would set up another node.
        const int32_t pos = NODES_59X + n;
        Plant_set_address(BDPT_KIND_GN, pos, 40 + n);
        pv::dbsy_node_status(BDPT_KIND_GN, 40 + n - 1) = 1;
        pv::raw::octl_generic_file_idx(pos - 1) = GN_SLOT;
        pv::raw::octl_generic_value(pos - 1, 0) = 345;
        // Gives 0, 1 or 2 in turn, the three values that have a text in the slot's drop list.
        pv::raw::octl_generic_value(pos - 1, 1) = n % 3;
        Add(static_cast<uint8_t>(n), BDPT_KIND_GN, static_cast<uint8_t>(40 + n), 0, 25);
    }
    Alarm_log_fill_mixed(17, 1293840000);
    return items;
}

void BM_vip_live_values(benchmark::State& state)
{
    const std::vector<uint8_t> items = Points_world();
    // The items are cut at a multiple of ITEM, so none is split between the frames. Both payloads
    // are made before the loop to keep that work out of the timing.
    const std::vector<uint8_t> first(items.begin(), items.begin() + FRAME_ITEMS * ITEM);
    const std::vector<uint8_t> rest(items.begin() + FRAME_ITEMS * ITEM, items.end());
    FRAME f;
    for (auto _ : state) {
        Set_frame(&f, SUB_VALUES, first);
        benchmark::DoNotOptimize(Vip_handle_request(REQUESTER, f.b));
        Set_frame(&f, SUB_VALUES, rest);
        benchmark::DoNotOptimize(Vip_handle_request(REQUESTER, f.b));
    }
    // Every item answers (relays and 594 nodes 4 bytes, sensors 4, generic nodes 6).
    Set_frame(&f, SUB_VALUES, first);
    // Asked once more outside the timing, because f holds the reply to the second frame after the
    // loop. The first frame has 40 relays, 40 sensors and 6 nodes of the 594 family, all with
    // 4-byte answers, so 344 bytes are expected; the generic nodes are all in the second.
    Vip_handle_request(REQUESTER, f.b);
    if ((f.b[6] | f.b[7] << 8) != 86 * 4)
        state.SkipWithError("not every item answered");
}
BENCHMARK(BM_vip_live_values)->Unit(benchmark::kMicrosecond);

void BM_vip_object_tree(benchmark::State& state)
{
    bench_world::Fresh_world(0, 1293840000, "bench_vip");
    Qz_install_phrases();
    bench_plant::Own_io_plant();
    pv::hvac_num_of_ahu() = 45;
    pv::lite_num_of_zones() = 30;
    FRAME f;
    int32_t pages = 0;
    for (auto _ : state) {
        // Counted afresh in each iteration, so that the check after the loop sees a single walk.
        pages = 0;
        for (int32_t page = 1;; ++page) {
            Set_frame(&f, SUB_TREE, {static_cast<uint8_t>(page), 0});
            Vip_handle_request(REQUESTER, f.b);
            // A first payload byte of 0 is the end marker, the only way out of this loop. That
            // last request is timed but not counted, so 27 pages take 28 requests.
            if (f.b[VIP_HEADER] == 0)
                break;
            ++pages;
        }
        benchmark::DoNotOptimize(pages);
    }
    // 3 fixed pages, 200 circuits (17 pages), 45 units (4), 30 zones (3).
    if (pages != 27)
        state.SkipWithError("unexpected page count");
}
BENCHMARK(BM_vip_object_tree)->Unit(benchmark::kMicrosecond);

// Suction group 1 with 40 circuits of one type, each with its sensor or node and named.
void Circuits_world(RFCT_TYPE type)
{
    bench_world::Fresh_world(0, 1293840000, "bench_vip");
    Qz_install_phrases();
    constexpr int32_t SG = 1, CIRCUITS = DIM_SIZE_CT;
    pv::refr_num_of_racks() = 1;
    pv::refr_rack_exists(0) = 1;
    pv::refr_num_of_sctn_grps_per_rack(0) = 1;
    pv::refr_sctn_grp_index(0, 0) = SG;
    pv::rfct_num_of_circuits(SG - 1) = CIRCUITS;
    // Defined for every circuit type, though only the generic nodes below are tied to it.
    DEVICE_SLOT* s = Dev_slot_define(GN_SLOT, "QZC900_010x", 0x0001, 0);
    Dev_parm_define(GN_SLOT, 1, 'F', 1, 3, 0, "Temp 1");
    s->case_temp1 = 1;
    for (int32_t c = 1; c <= CIRCUITS; ++c) {
        pv::raw::rfct_type(SG - 1, c - 1) = type;
        pv::raw::rfct_num_of_sensors_per_circ(SG - 1, c - 1) = 1;
        pv::raw::rfct_temp_cntl_enabl(SG - 1, c - 1) = 1;
        // Eight sensors to a node, as in Points_world: circuit 40 has point 8 of node 5. Only the
        // own-sensor case uses these two.
        const int32_t node = 1 + (c - 1) / 8, bp = 1 + (c - 1) % 8;
        switch (type) {
        case RFCT_TYPE_OWN_SENSORS:
            Plant_set_address(BDPT_KIND_SI, c, 200 + bp * 100 + node);
            pv::raw::rfct_case_temp(SG - 1, c - 1, 0) = static_cast<uint8_t>(c);
            // The sizeof takes the size of one name; its operand is not evaluated, so index 0
            // serves for every circuit.
            std::snprintf(pv::raw::anlg_name(c - 1), sizeof pv::raw::anlg_name(0), "Case sensor %d", static_cast<int>(c));
            pv::anlg_current_value(c - 1) = static_cast<int16_t>(300 + c);
            break;
        case RFCT_TYPE_SUBCOOLER: {
            // Forty circuits share five subcoolers: circuits 1, 6, 11 and so on use number 1. Each
            // subcooler is thus set up eight times with the same values, which changes nothing
            // after the first.
            const int32_t k = 1 + (c - 1) % 5;
            pv::raw::rfct_subc_index(SG - 1, c - 1) = static_cast<uint8_t>(k);
            Plant_set_address(BDPT_KIND_SI, k, 200 + k * 100 + 20);
            Plant_set_address(BDPT_KIND_RO, k, 200 + k * 100 + 21);
            pv::rfsc_temp(k - 1) = static_cast<uint8_t>(k);
            pv::rfsc_outp(k - 1, 0) = static_cast<uint8_t>(k);
            std::snprintf(pv::raw::digi_name(k - 1), sizeof pv::raw::digi_name(0), "Subcooler %d", static_cast<int>(k));
            break;
        }
        default: {
            // A type not named here counts as generic, and the address branches below must make
            // the same choice, or a node would be entered under one kind and looked up under
            // another.
            const BDPT_KIND kind = type == RFCT_TYPE_N59X_CASE_CTRL ? BDPT_KIND_59X
                                 : type == RFCT_TYPE_DERU         ? BDPT_KIND_DM
                                 : type == RFCT_TYPE_RUZ          ? BDPT_KIND_DC
                                                                  : BDPT_KIND_GN;
            // Node c sits at number 100 + c and belongs to circuit c of the group, so position,
            // circuit and name index run in step.
            Plant_node(kind, c, 100 + c, SG, c);
            std::snprintf(pv::raw::octl_name(c - 1), sizeof pv::raw::octl_name(0), "Node %d", static_cast<int>(c));
            if (type == RFCT_TYPE_N59X_CASE_CTRL)
                pv::raw::rf59_addr(SG - 1, c - 1, 0) = static_cast<uint8_t>(c);
            else if (type == RFCT_TYPE_DERU)
                pv::raw::rfdm_addr(SG - 1, c - 1, 0) = static_cast<uint8_t>(c);
            else if (type == RFCT_TYPE_RUZ)
                pv::raw::rfdc_addr(SG - 1, c - 1, 0) = static_cast<uint8_t>(c);
            else {
                pv::raw::rfgn_addr(SG - 1, c - 1, 0) = static_cast<uint8_t>(c);
                // A generic node also needs its device slot, which says what its parameters are.
                pv::raw::octl_generic_file_idx(c - 1) = GN_SLOT;
            }
            break;
        }
        }
    }
}

void BM_vip_circuit_records(benchmark::State& state)
{
    // The benchmark's argument is the number of the circuit type, so each registered argument
    // times one type.
    const RFCT_TYPE type = Param_value_member<RFCT_TYPE>(static_cast<int32_t>(state.range(0)));
    Circuits_world(type);
    constexpr uint16_t SUB_CIRCUITS = 37;
    // Seven requests of six circuits cover 42 places, enough for 40: the starts are 0, 6, 12 up to
    // 36, and the last request finds four circuits left.
    constexpr int32_t REQUESTS = 7, PER_REQUEST = 6;
    FRAME f;
    int32_t records = 0;
    for (auto _ : state) {
        records = 0;
        for (int32_t k = 0; k < REQUESTS; ++k) {
            Set_frame(&f, SUB_CIRCUITS, {0, static_cast<uint8_t>(k * PER_REQUEST), 0, 0});
            Vip_handle_request(REQUESTER, f.b);
            // Byte 22 of the reply is taken as its number of records; the sum over the seven
            // requests must be 40.
            records += f.b[22];
        }
        benchmark::DoNotOptimize(records);
    }
    if (records != 40)
        state.SkipWithError("not every circuit answered");
}
BENCHMARK(BM_vip_circuit_records)->Arg(0)->Arg(1)->Arg(2)->Arg(4)->Arg(5)->Arg(6)->Unit(benchmark::kMicrosecond);

void BM_vip_samples(benchmark::State& state)
{
    constexpr int64_t NOW = 1293840000;
    constexpr uint32_t HALF_HOUR = 1800, DAY = 86400;
    constexpr uint8_t RATE_30MIN = 6;
    bench_world::Fresh_world(0, NOW, "bench_vip");
    Qz_install_phrases();
    // Six days of a 2-byte point every half hour with values that jump: about three and a half
    // days fill a page, so the first day lies in the archive.
    const uint32_t t0 = static_cast<uint32_t>(NOW - 7 * DAY) / HALF_HOUR * HALF_HOUR;
    bench_world::Define_logged_point(1, BDPT_KIND_INVALID, hist_state, RATE_30MIN, HIST_TYPE_WORD, 0, 0, 0);
    pv::hist_num_of_ldps() = 1;
    // Both ends are included, so 6 * 48 + 1 = 289 samples are stored. Even samples hold k and odd
    // ones 40000 + k: 0, 40001, 2, 40003. The largest, 40287, still fits 2 unsigned bytes.
    for (uint32_t k = 0; k <= 6 * DAY / HALF_HOUR; ++k) {
        Hist_store_sample(0, t0 + k * HALF_HOUR, (k % 2) ? 40000 + static_cast<int32_t>(k) : static_cast<int32_t>(k),
                          RATE_30MIN, HIST_TYPE_WORD, 0);
        Hist_start_new_pages();
    }
    // The page still in memory must begin after the first day has ended; otherwise the request
    // would be answered at least partly from memory and the figure would not be that of an
    // archived page.
    if (Hist_dram_page(0)->hdr.start <= t0 + DAY) {
        state.SkipWithError("the first day is not in the archive");
        return;
    }
    // Ten fixed bytes, with the rate at index 8, are followed by the start and end times, 4 bytes
    // each with the low byte first: 18 bytes in all.
    std::vector<uint8_t> p = {0, 0, 0, 1, 0, 0, 0, 0, RATE_30MIN, 0};
    for (uint32_t v : {t0, t0 + DAY})
        for (int32_t b = 0; b < 4; ++b)
            p.push_back(static_cast<uint8_t>(v >> (8 * b)));
    constexpr uint16_t SUB_SAMPLES = 24;
    FRAME f;
    for (auto _ : state) {
        Set_frame(&f, SUB_SAMPLES, p);
        benchmark::DoNotOptimize(Vip_handle_request(REQUESTER, f.b));
    }
    // A day at half-hour steps has 48 intervals and, with both ends counted, 49 samples of 2
    // bytes, so the length must be 28 + 98 = 126. The second value stored, 40001, is 0x9C41, with
    // 0x41 as its low byte.
    if (f.b[26] != 49 || (f.b[6] | f.b[7] << 8) != 28 + 49 * 2 || f.b[30] != 0x41)
        state.SkipWithError("not the day's 49 samples");
}
BENCHMARK(BM_vip_samples)->Unit(benchmark::kMicrosecond);
}  // namespace
