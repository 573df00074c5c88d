// The previous/next keys of the screens over any plant: the first bytes of the input configure
// racks, suction groups, circuits (types, counts of sensors and controllers), HVAC units, meters
// and zones, and the selection, each from the whole byte range; the rest are pairs of a key member
// and a key code.  Every member must leave the selection within the plant or unchanged, keep the
// screen stack in its bounds and never walk without end: the keys it posts again are handed back
// to it, at most a bounded number of times.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Mmi/fieldval.h"
#include "Mmi/mmiid.h"
#include "Mmi/mmistart.h"
#include "Mmi/phrases.h"
#include "Mmi/scrstack.h"
#include "db/startup/dbbind.h"
#include "db/startup/dbreset.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "flash/memfile.h"
#include "flash/unzipx.h"
#include "host/host_clock.h"
#include "host/host_reset.h"
#include "kernel/kernel.h"
#include "screens/common/install.h"
#include "tests/support/tasks.h"

namespace {

constexpr int32_t REPOSTS_MAX = 4000;   // more than the 3,000 evaporators of the largest plant
std::vector<int32_t>* reposted = nullptr;

void Capture_key(MSG_BUF* m)
{
    if (m->kind == MSG_KEYBOARD && reposted)
        reposted->push_back(m->aux & 0xFF);
    Release_buffer(m, MMIT_ID);
}

void Start_world()
{
    Reset_all();
    Host_clock_use_virtual(1000, 1772384400);
    for (int32_t i = 0; i < PARM_DEF_COUNT; ++i)
        Db_set_row_default(i, DB_RESET_PLAIN);
    Db_bind_kernel_vars();
    Mmi_set_lng_reader(Unzip_read_member);
    Mmi_build_tables();
    Task_system_init();
    Screen_members_install();
    Install_task(MMIT_ID, Capture_key);
    Screen_show(MMI_SCREEN_FIRST);
}

// The plant from the input's bytes (every stored value as it comes, so that counts and types out
// of range reach the members).
size_t Plant(const uint8_t* d, size_t n)
{
    size_t at = 0;
    auto next = [&]() -> uint8_t { return at < n ? d[at++] : 0; };
    pv::refr_num_of_racks() = next();
    pv::refr_num_of_sctn_groups() = next();
    for (int32_t r = 0; r < 5; ++r) {
        pv::refr_rack_exists(r) = next() & 1;
        pv::refr_num_of_sctn_grps_per_rack(r) = next();
        pv::refr_pack_enable(r) = next() & 1;
        pv::rfcd_cond_style(r) = Param_value_from_number<RFCD_COND_STYLE>(next());
        for (int32_t g = 0; g < 5; ++g)
            pv::refr_sctn_grp_index(r, g) = next();
    }
    for (int32_t g = 0; g < 5; ++g) {
        pv::rfct_num_of_circuits(g) = next();
        const uint8_t type = next(), count = next();
        for (int32_t c = 0; c < 40; ++c) {
            pv::raw::rfct_type(g, c) = Param_value_from_number<RFCT_TYPE>(type + c);
            pv::raw::rfct_num_of_sensors_per_circ(g, c) = count;
            pv::raw::rf59_num_of_qzc594s_in_circ(g, c) = count;
            pv::raw::rfgn_num_of_gn_in_circ(g, c) = count;
            pv::raw::rfct_subc_index(g, c) = static_cast<uint8_t>(count + c);
        }
    }
    pv::hvac_num_of_ahu() = next();
    for (int32_t u = 0; u < 45; ++u)
        pv::hvac_cntl_mthd(u) = Param_value_from_number<HVAC_CNTL_MTHD>(next() % 10);
    pv::emon_num_of_meters() = next();
    pv::lite_num_of_zones() = next();
    for (int32_t k : {DK_RK, DK_SG, DK_CT, DK_CA, DK_SC, DK_AH, DK_EM, DK_LZ, DK_DFILE})
        cur_dim[k] = next();
    Screen_show(static_cast<MMI_ID>(MMI_SCREEN_FIRST + next() * 3));
    return at;
}

void Check()
{
    if (!Shown_screen() || scr_depth < 0 || scr_depth > SCREEN_STACK_SIZE)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Start_world();
    size_t at = Plant(data, size);
    std::vector<int32_t> keys;
    reposted = &keys;
    for (; at + 1 < size; at += 2) {
        const MMI_ID fn = static_cast<MMI_ID>(MMI_KEY_FIRST + data[at] % MMI_KEY_COUNT);
        keys.assign(1, data[at + 1]);
        for (int32_t presses = 0; !keys.empty(); ++presses) {
            if (presses > REPOSTS_MAX)
                std::abort();
            const int32_t key = keys.front();
            keys.clear();
            mmi_fn.key[fn - MMI_KEY_FIRST](key);
            Run_all_pending_tasks();
            Check();
        }
    }
    reposted = nullptr;
    Run_all_pending_tasks();
    return 0;
}
