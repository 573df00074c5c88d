// The device requests through the request cycle without the network: read_device_group of 79
// devices of every kind (two-section case controllers, packs, drives, sensors, on/off inputs and
// relays), compressed (target: 2 ms or less); read_meters of 80 meters, half of them generic
// nodes, 18 elements each (target: 1 ms or less).
#include "bench/bench_run.h"
#include "bench/bench_world.h"

#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/param_values.h"
#include "db_gen/plant_sizes.h"
#include "http/webconn.h"
#include "http/xmlkey.h"
#include "http/xmlreq.h"
#include "nodes/devslot.h"
#include "tests/support/circuit_plant.h"
#include "tests/support/web_device.h"
#include "tests/support/web_device_models.h"

#include <benchmark/benchmark.h>
#include "bench/bench_xml.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
// Times two web requests that report on hardware, each against a plant built for it beforehand. A
// benchmark fills a fresh world, sends its request once and counts elements in the reply, aborting
// the program if anything expected is absent, and only then times the request, so a refused or
// partial answer is never measured. The device world also composes its own request, because each
// dev element has to name the place where that device was planted. The scratch folder is cleared
// after all runs.
constexpr int32_t CC_SLOT = 1, PACK_SLOT = 2, DRIVE_SLOT = 3;
constexpr int32_t CASE_NODES = 15, PACK_NODES = 8, DRIVE_NODES = 7;   // positions 1-30, addresses 1-30
constexpr int32_t POINTS_PER_KIND = 12;
constexpr int32_t DEVS = 79;
constexpr int32_t METERS = DIM_SIZE_EM, METER_NODE_FIRST = 31;                 // generic meters on positions 31-70
constexpr int32_t EMON_NODE = 1;
constexpr int32_t BOARD_BASE = 200, BOARD_POINT_STEP = 100;

// Plants a generic node whose position doubles as its address, then ties it to the description in
// slot and to the parameter and dimensions that own it. Positions count from 1 while the pv
// setters index from 0, hence position - 1. The casts keep 16 bits of owner and 8 bits of each
// dimension, so callers must stay within those ranges.
void Gn_node(int32_t position, int32_t slot, int32_t owner, int32_t dim1, int32_t dim2)
{
    Plant_node(BDPT_KIND_GN, position, position, dim1, dim2);
    Db_putval(slot, octl_generic_file_idx, DB_IDX_POINT, position);
    pv::set::boot_octl_pnum(position - 1, static_cast<uint16_t>(owner));
    pv::set::boot_octl_dim1(position - 1, static_cast<uint8_t>(dim1));
    pv::set::boot_octl_dim2(position - 1, static_cast<uint8_t>(dim2));
    // Gives the first four rows values that differ by row and node: position 1 gets 308, 315, 322
    // and 329.
    for (int32_t row = 1; row <= 4; ++row)
        pv::set::octl_generic_value(position - 1, row - 1, 300 + 7 * row + position);
}

// Builds the attributes that locate a device in the request, taken from the point table rather
// than from the caller's numbers. The point must already have its address, so Device_world calls
// this only after planting it.
std::string Where(BDPT_KIND kind, int32_t point)
{
    BDPT_REC rec{};
    Bdpt_lookup(&rec, kind, point);
    return "nodetype=\"" + std::to_string(Bdpt_kind_number(kind)) + "\" node=\"" + std::to_string(rec.node) + "\" mod=\"" +
           std::to_string(rec.board) + "\" point=\"" + std::to_string(rec.channel) + "\"";
}

// The devices and their nodes, and points of each I/O kind on board points of nodes 1 to 3.
void Device_world(std::string* devs)
{
    bench_world::Fresh_world(0, 1293840000, "bench_web_device");
    Xml_keywords_init();
    // The descriptions go to the world's scratch folder, removed with it.
    const std::string dir = bench_world::scratch_dir + "/";
    // The nodes planted below refer to these descriptions by slot number. A failed load aborts,
    // since there is no benchmark state here through which to report it.
    if (Web_device_load(CC_SLOT, dir, "cc2.edf", "QZCC2_010x", 1, 1, web_models::Case_controller()) != DEV_LOAD_OK ||
        Web_device_load(PACK_SLOT, dir, "pack.edf", "QZP2_010x", 2, 0, web_models::Pack()) != DEV_LOAD_OK ||
        Web_device_load(DRIVE_SLOT, dir, "qzd102.edf", "QZD-102_010x", 0x22, 0, web_models::Drive()) != DEV_LOAD_OK)
        std::abort();
    std::vector<std::string> where;
    int32_t position = 1;
    for (int32_t k = 0; k < CASE_NODES; ++k, ++position) {
        // Eight circuits to a suction group: k = 7 gives group 1, circuit 8, and k = 8 gives group
        // 2, circuit 1.
        const int32_t sg = 1 + k / 8, ct = 1 + k % 8;
        Gn_node(position, CC_SLOT, rfgn_addr, sg, ct);
        // Gn_node recorded the circuit in the node; these two lines record the node in the
        // circuit, so the link holds in both directions.
        pv::raw::rfct_type(sg - 1, ct - 1) = RFCT_TYPE_GENERIC;
        pv::raw::rfgn_addr(sg - 1, ct - 1, 0) = static_cast<uint8_t>(position);
        where.push_back(Where(BDPT_KIND_GN, position) + " sect=\"" + std::to_string(1 + k % 2) + "\"");
    }
    for (int32_t k = 0; k < PACK_NODES; ++k, ++position) {
        // Owner numbers cycle through 1 to 5, so the sixth pack shares number 1 with the first
        // while keeping its own node.
        Gn_node(position, PACK_SLOT, rfgn_pack, 1 + k % 5, 0);
        where.push_back(Where(BDPT_KIND_GN, position));
    }
    for (int32_t k = 0; k < DRIVE_NODES; ++k, ++position) {
        Gn_node(position, DRIVE_SLOT, rfgn_drive, 1 + k % 5, 1);
        // Written after Gn_node, so the status stands even if its row is among the four that
        // Gn_node fills.
        pv::set::octl_generic_value(position - 1, DRIVE_STATUS_ROW - 1, 0x0C00);
        where.push_back(Where(BDPT_KIND_GN, position));
    }
    // Sensors that monitor circuits, monitoring inputs, relays.
    for (int32_t k = 0; k < POINTS_PER_KIND; ++k) {
        // Eight board points to a node: k = 0 to 7 fill node 1, and k = 8 to 11 take points 1 to 4
        // of node 2.
        const int32_t node = 1 + k / 8, board_point = 1 + k % 8;
        // For k = 9 this is node 2, board point 2, so 200 + 2 * 100 + 2 = 402. The sensor, input
        // and relay of one k share the address and differ only in kind.
        const int32_t address = BOARD_BASE + board_point * BOARD_POINT_STEP + node;
        // Inputs and relays are both described in the boot_digi arrays, so relays take numbers 13
        // to 24 to avoid overwriting inputs 1 to 12.
        const int32_t si = k + 1, oi = k + 1, ro = POINTS_PER_KIND + k + 1;
        Plant_set_address(BDPT_KIND_SI, si, address);
        Plant_set_address(BDPT_KIND_OI, oi, address);
        Plant_set_address(BDPT_KIND_RO, ro, address);
        pv::set::boot_anlg_pnum(si - 1, rfct_case_temp);
        pv::set::boot_anlg_dim1(si - 1, 1);
        pv::set::boot_anlg_dim2(si - 1, static_cast<uint8_t>(1 + k % 8));
        Db_putval(1, anlg_value_type, DB_IDX_POINT, si);
        pv::set::boot_digi_pnum(oi - 1, rfct_mon_defr_oi);
        pv::set::boot_digi_dim1(oi - 1, 1);
        pv::set::boot_digi_dim2(oi - 1, static_cast<uint8_t>(1 + k % 8));
        pv::set::boot_digi_pnum(ro - 1, mis_ro);
        pv::set::boot_digi_dim1(ro - 1, static_cast<uint8_t>(k + 1));
        for (const BDPT_KIND kind : {BDPT_KIND_OI, BDPT_KIND_RO, BDPT_KIND_SI})
            Db_putval(1, dbsy_node_status, Bdpt_kind_number(kind) + 1, node);
        where.push_back(Where(BDPT_KIND_SI, si));
        where.push_back(Where(BDPT_KIND_OI, oi));
        where.push_back(Where(BDPT_KIND_RO, ro));
    }
    *devs = "<cmd action=\"read_device_group\">";
    // The 30 nodes and 36 points give 66 locations, so the modulo wraps at k = 66 and the last 13
    // elements repeat the first 13 case controllers.
    for (int32_t k = 0; k < DEVS; ++k)
        *devs += "<dev " + where[static_cast<size_t>(k) % where.size()] + "/>";
    *devs += "</cmd>";
}

// 80 meters: odd ones generic nodes with their device values, even ones energy-meter nodes.
void Meter_world()
{
    bench_world::Fresh_world(0, 1293840000, "bench_web_device");
    Xml_keywords_init();
    Plant_node(BDPT_KIND_EM, EMON_NODE, EMON_NODE, 0, 0);
    pv::emon_num_of_meters() = METERS;
    for (int32_t m = 1; m <= METERS; ++m) {
        if (m % 2 == 1) {
            // Halving the odd meter numbers packs their nodes without gaps: meter 1 is on position
            // 31, meter 3 on 32 and meter 79 on 70.
            const int32_t position = METER_NODE_FIRST + m / 2;
            Plant_node(BDPT_KIND_GN, position, position, 0, 0);
            Db_puts("Meter", octl_name, DB_IDX_POINT, position);
            for (int32_t row = 1; row <= 4; ++row)
                pv::set::octl_generic_value(position - 1, row - 1, 1000 * row + m);
            pv::emon_is_an_emon(m - 1) = EMON_IS_AN_EMON_GENERIC;
            pv::emgn_addr(m - 1) = static_cast<uint8_t>(position);
            // Peak times differ by a second per meter, counted from the time the world was started
            // with.
            Db_putval(1293840000 + m, octl_emon_last_peak_kw_time, DB_IDX_POINT, position);
        } else {
            pv::emon_is_an_emon(m - 1) = EMON_IS_AN_EMON_E_MON;
            // All even meters share the single energy-meter node planted above.
            pv::emon_addr(m - 1) = EMON_NODE;
        }
    }
}

// The uncompressed reply of a request, to check the world answers as it should.
std::string Reply_of(const std::string& xml)
{
    // The request itself must carry compress="0"; it is not added here.
    std::string reply;
    bench_xml::Ask(xml, &reply);
    return reply;
}

// Counts occurrences by searching again one character after each hit, so overlapping matches count
// too: "aa" occurs twice in "aaa". Here it counts opening tags, which cannot overlap.
size_t Count_of(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

void BM_Read_device_group_79(benchmark::State& state)
{
    std::fclose(stderr);   // the request cycle's trace line would dominate
    std::string xml;
    Device_world(&xml);
    // Every device described: checked once on the reply without compression.
    std::string plain = xml;
    // The first ">" closes the cmd start tag, so the attribute lands there and not in a dev
    // element. Only this copy changes; the timed request stays as built.
    plain.replace(plain.find(">"), 1, " compress=\"0\">");
    const std::string reply = Reply_of(plain);
    // One type per requested device proves that none was dropped, and the named types prove that
    // each family was recognised from its description or owner.
    if (Count_of(reply, "<type>") != DEVS || Count_of(reply, "<type>EVAP</type>") == 0 ||
        Count_of(reply, "<type>DRIVE</type>") == 0 || Count_of(reply, "<type>MoniDefrost</type>") == 0 ||
        Count_of(reply, "<type>RO</type>") == 0 || Count_of(reply, "<type>Monitoring</type>") == 0 ||
        Count_of(reply, "<type>PACK</type>") == 0 || reply.find(" error=\"0\"") == std::string::npos)
        std::abort();
    bench_xml::Time_request(state, xml);
}
BENCHMARK(BM_Read_device_group_79)->Unit(benchmark::kMicrosecond);

void BM_Read_meters_80(benchmark::State& state)
{
    std::fclose(stderr);
    Meter_world();
    std::string xml = "<cmd action=\"read_meters\" compress=\"0\"/>";
    const std::string reply = Reply_of(xml);
    // Besides one entry per meter, exactly half must report node type 16, which shows that the two
    // kinds of meter are told apart.
    if (Count_of(reply, "<meter id=") != METERS || Count_of(reply, "<kwh_reset_epoch>") != METERS ||
        Count_of(reply, "<nodetype>16</nodetype>") != METERS / 2)
        std::abort();
    bench_xml::Time_request(state, xml);
}
BENCHMARK(BM_Read_meters_80)->Unit(benchmark::kMicrosecond);
}  // namespace

// Replaces the library's stock main so that the scratch folder can be removed once no benchmark
// needs the descriptions in it, and so that the run's status becomes the exit code.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    const int status = Bench_run_specified();
    benchmark::Shutdown();
    bench_world::Remove_scratch_folder();
    return status;
}
