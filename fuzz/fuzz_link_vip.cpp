// VIP request frames arrive with any unit byte, sub-code and lengths, and are answered by the
// installed handlers on a configured database (points, nodes, circuits, zones and breakers with
// names that fill their fields, a full alarm log): the reply always fits the 528-byte frame, its
// header agrees with the length returned, and no handler leaves its reply to the frame's cut.
#include "db_gen/plant_sizes.h"
#include "fuzz/fuzz_world.h"
#include "db/dbput.h"
#include "db/startup/dbreset.h"
#include "db/parmdef.h"
#include "db_gen/pv.h"
#include "host/host_console.h"
#include "host/host_install.h"
#include "kernel/kernel.h"
#include "kernel/kvars.h"
#include "link/vip.h"
#include "nodes/devslot.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {
// The sizes double as moduli below: a circuit's node or sensor number is 1 plus the circuit number
// modulo one of them, so it stays among the points configured here.
constexpr int32_t RELAYS = 40, SENSORS = 40, CIRCUITS = DIM_SIZE_CT, GN_NODES = 20, ZONES = DIM_SIZE_LZ, PANELS = DIM_SIZE_LP;
constexpr int32_t OTHER_NODES = 20, LDPS = 200;
constexpr int32_t LOG_SIZE = 250;

// Every byte is set, the last included, so no terminator is left and a reader has to stop at the
// field's size. N is deduced from the array itself; a pointer would not compile.
template <size_t N>
void Fill(char (&text)[N], char c)
{
    std::memset(text, c, N);
}

void Configured_world()
{
    Fuzz_world_reset();
    Install_ranks(INSTALL_RANK_SERVICES, INSTALL_RANK_SERVICES);
    // The tasks take what the handlers send (the clock set) and give the buffers back.
    Fuzz_install_tasks();
    // Defaults come before the settings below, since a row set back later would lose what was
    // configured.
    for (int32_t row = 0; row < PARM_DEF_COUNT; ++row)
        Db_set_row_default(row, DB_RESET_PLAIN);
    const POINT_KIND_REC& ro = POINT_KIND_DEF[BDPT_KIND_RO];
    const POINT_KIND_REC& si = POINT_KIND_DEF[BDPT_KIND_SI];
    const POINT_KIND_REC& gn = POINT_KIND_DEF[BDPT_KIND_GN];
    for (int32_t p = 1; p <= RELAYS; ++p) {
        Db_putval(0, ro.addr_pnum, DB_IDX_POINT, p);
        // Relays 1 to 8 get 301, 401 and so on to 1001; relay 9 starts again at 302, and relay 40
        // gets 1005.
        Db_putval(200 + (1 + (p - 1) % 8) * 100 + 1 + (p - 1) / 8, ro.addr_pnum, DB_IDX_POINT, p);
        Fill(pv::raw::digi_name(p - 1), 'D');
    }
    for (int32_t p = 1; p <= SENSORS; ++p) {
        Db_putval(0, si.addr_pnum, DB_IDX_POINT, p);
        // The same spread moved up by ten: sensor 1 gets 311 and sensor 40 gets 1015, so no sensor
        // shares a relay's number.
        Db_putval(200 + (1 + (p - 1) % 8) * 100 + 11 + (p - 1) / 8, si.addr_pnum, DB_IDX_POINT, p);
        Fill(pv::raw::anlg_name(p - 1), 'A');
    }
    for (int32_t n = 1; n <= GN_NODES; ++n) {
        Db_putval(0, gn.addr_pnum, DB_IDX_POINT, n);
        Db_putval(40 + n, gn.addr_pnum, DB_IDX_POINT, n);
        Fill(pv::raw::octl_name(n - 1), 'N');
        Fill(pv::raw::octl_description(n - 1, 0), 'E');
    }
    pv::refr_num_of_racks() = 5;
    for (int32_t r = 0; r < 5; ++r) {
        pv::refr_rack_exists(r) = 1;
        pv::refr_num_of_sctn_grps_per_rack(r) = 5;
        for (int32_t k = 0; k < 5; ++k)
            pv::refr_sctn_grp_index(r, k) = static_cast<uint8_t>(k + 1);
        Fill(pv::refr_racks_id(r), 'R');
    }
    for (int32_t g = 0; g < 5; ++g) {
        pv::rfct_num_of_circuits(g) = CIRCUITS;
        Fill(pv::rfsg_name(g), 'S');
        for (int32_t c = 0; c < CIRCUITS; ++c) {
            // Types wrap round the list of values, so the circuits go through them in turn.
            pv::raw::rfct_type(g, c) = Param_value_member<RFCT_TYPE>(c % Param_value_count<RFCT_TYPE>);
            pv::raw::rfgn_addr(g, c, 0) = static_cast<uint8_t>(1 + c % GN_NODES);
            pv::raw::rf59_addr(g, c, 0) = static_cast<uint8_t>(1 + c % OTHER_NODES);
            pv::raw::rfdm_addr(g, c, 0) = static_cast<uint8_t>(1 + c % OTHER_NODES);
            pv::raw::rfdc_addr(g, c, 0) = static_cast<uint8_t>(1 + c % OTHER_NODES);
            // Counts run 0, 1, 2 and repeat. Circuits with a count of 0 still get a sensor number
            // in the next line, so the count and the list disagree there.
            pv::raw::rfct_num_of_sensors_per_circ(g, c) = static_cast<uint8_t>(c % 3);
            pv::raw::rfct_case_temp(g, c, 0) = static_cast<uint8_t>(1 + c % SENSORS);
            pv::raw::rfct_defr_num_per_day(g, c) = static_cast<uint8_t>(c % 20);
            pv::raw::rfct_subc_index(g, c) = static_cast<uint8_t>(c % 7);
            Fill(pv::raw::rfct_edited_name(g, c), 'C');
        }
    }
    // Case controllers of the other node kinds, a loaded device for the generic nodes (the first
    // five also packs), and logged points of every kind.
    for (const BDPT_KIND kind : {BDPT_KIND_59X, BDPT_KIND_DM, BDPT_KIND_DC}) {
        const POINT_KIND_REC& k = POINT_KIND_DEF[kind];
        for (int32_t n = 1; n <= OTHER_NODES; ++n) {
            Db_putval(0, k.addr_pnum, DB_IDX_POINT, n);
            // All three kinds use 101 to 120, clear of the generic nodes' 41 to 60.
            Db_putval(100 + n, k.addr_pnum, DB_IDX_POINT, n);
        }
    }
    DEVICE_SLOT* d = Dev_slot_define(1, "QZC900_010x", 0x0001, 0x0001);
    for (int32_t p = 1; p <= 20; ++p)
        Dev_parm_define(1, p, 'F', 1, 3, 0, "Parameter name");
    d->case_temp1 = 1;
    d->case_setpoint[0] = 2;
    d->case_diff[0] = 3;
    // The array starts at the first pack tag, so the tag is turned into an offset from it.
    d->pack_tag[DEV_TAG_PACK_SUCT_PRESS - DEV_PACK_TAG_FIRST] = 4;
    // Zeros stand between 1, 5 and 6, so a walk over this list meets gaps before its end.
    d->vip_temp_alarm_lo[0] = DEVICE_NUMBER_LIST{5, {1, 0, 5, 0, 6}};
    for (int32_t n = 1; n <= GN_NODES; ++n)
        pv::raw::octl_generic_file_idx(n - 1) = 1;
    for (int32_t g = 0; g < 5; ++g)
        pv::rfgn_pack(g) = static_cast<uint8_t>(g + 1);
    for (int32_t i = 0; i < LDPS; ++i) {
        pv::raw::hist_ldp_create_time(i) = static_cast<uint32_t>(1000 + i);
        pv::raw::hist_ldp_samp_rate(i) = static_cast<uint8_t>(1 + i % 7);
        // The kind and the parameter below both follow i % 3. LDP 4 gives 1: kind 2 with
        // anlg_current_value, first argument 5. Remainders 0 and 2 take rfct_target_temp, with
        // kind 16 or 0xFF.
        pv::raw::hist_ldp_node_type(i) = Bdpt_kind_from_number(i % 3 == 0 ? 16 : i % 3 == 1 ? 2 : 0xFF);
        pv::raw::hist_ldp_data_type(i) = static_cast<uint8_t>(i % 5);
        pv::raw::hist_ldp_param_args(i, 0) = static_cast<uint8_t>(1 + i % GN_NODES);
        pv::raw::hist_ldp_param_args(i, 2) = 1;
        pv::raw::hist_ldp_param_num(i) = static_cast<uint16_t>(i % 3 == 1 ? anlg_current_value : rfct_target_temp);
    }
    pv::hist_num_of_ldps() = LDPS;
    pv::hvac_num_of_ahu() = 45;
    pv::lite_num_of_zones() = ZONES;
    pv::lite_num_of_panels() = PANELS;
    pv::lite_num_of_cutlers() = PANELS;
    for (int32_t z = 0; z < ZONES; ++z)
        Fill(pv::raw::lite_zone_edited_name(z), 'Z');
    pv::alog_count() = LOG_SIZE;
    for (int32_t e = 0; e < LOG_SIZE; ++e)
        pv::raw::alog_status(e) = static_cast<uint8_t>(e % 2);
    Fill(pv::syst_store_name(), 'S');
    Fill(pv::syst_qzc81_name(), 'U');
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The world is built once per process, so whatever a request changes in the database is still
    // there for later inputs.
    static bool started = false;
    if (!started) {
        Configured_world();
        Host_set_console_sink([](std::string_view, void*) {}, nullptr);
        started = true;
    }
    if (size < 3)
        return 0;
    this_unit_addr = data[0] % 4;
    // Any byte from 0 to 255 goes in, yet the check at the end demands at most 7, so handling the
    // request has to bring it into range.
    vip_lang = data[1];
    // The input picks the high byte and the low byte is fixed: 3 gives 3 * 256 + 200 = 968.
    const uint16_t requester = static_cast<uint16_t>(data[2] << 8 | 200);
    uint8_t frame[VIP_FRAME_SIZE] = {};
    std::memcpy(frame, data + 3, size - 3 < sizeof frame ? size - 3 : sizeof frame);
    // The reply overwrites the request in the same buffer, so this byte is saved now for the
    // comparison afterwards.
    const uint8_t byte1 = frame[1];
    const uint16_t n = Vip_handle_request(requester, frame);
    // Messages the handlers queued are consumed here, so their buffers do not pile up from one
    // input to the next.
    Run_all_pending_tasks();
    // Both lengths are stored low byte first. For n = 300, bytes 2 and 3 must be 44 and 1, and
    // bytes 6 and 7 must hold 300 less the header. A reply of the header alone passes with a data
    // length of 0.
    if (n < VIP_HEADER || n > VIP_FRAME_SIZE || (frame[2] | frame[3] << 8) != n ||
        (frame[6] | frame[7] << 8) != n - VIP_HEADER || frame[1] != byte1 || vip_lang > 7 || vip_reply_clamps != 0)
        std::abort();
    return 0;
}
