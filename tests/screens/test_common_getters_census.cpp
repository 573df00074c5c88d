// The census of the getters of the generic-node, grid, file, network and plant screens: under a
// rich plant (every object configured, nodes online, a device slot loaded, lists, logs and
// listings filled) each of them shows something: it leaves the field value other than the
// dispatch's reset, binds a grid or page bar to the field (a drawing), or changes the graphic
// state, the field or a redraw flag.  The members that show nothing by design are named.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "Mmi/condfn.h"
#include "Mmi/grid.h"
#include "Mmi/drawtext.h"
#include "Mmi/lcd/lcdbox.h"
#include "Mmi/mminames.h"
#include "Mmi/msgline.h"
#include "Mmi/refresh.h"
#include "db/changes/chg_uconn.h"
#include "db/dbdevslot.h"
#include "kernel/kvars.h"
#include "nodes/devslot.h"
#include "screens/system/txview.h"
#include "screens/common/valentry.h"
#include "screens/common/worklists.h"
#include "tests/screens/getters_test.h"

namespace {

constexpr int32_t NODE = 6, ADDRESS = 32, SLOT = 1, NOW = 100000;

// The get ids of the generic-node, grid, file, network and plant screens.
std::vector<MMI_ID> Census_ids()
{
    return {5929, 5932, 5933, 5939, 5930, 5931, 5934, 5935, 5936, 5937, 5938, 5941, 5947, 5911, 5912, 5913, 5914, 5915,
            5916, 5917, 5918, 5919, 5921, 5922, 5923, 5924, 5925, 5926, 5927, 5960, 5961, 5962, 6008, 6013, 6014, 6015,
            6016, 6041, 6042, 6055, 6056, 5940, 5942, 5948, 5949, 5950, 5951, 5953, 5954, 5955, 5956, 5987, 5996, 5999,
            6000, 6001, 6010, 6027, 6045, 5944, 5945, 5946, 5952, 5957, 5958, 5959, 5984, 5985, 6018, 6033, 6034, 6035,
            6047, 6053, 6054, 6057, 6066, 6067, 6068, 6069, 6070, 5920, 5963, 5988, 5989, 5990, 5991, 5992, 5993, 5994,
            5995, 6011, 6012, 6046, 6060, 6061, 6062, 6063, 6064, 5964, 5965, 5966, 5967, 5968, 5969, 5970, 5971, 5972,
            5973, 5974, 5975, 5976, 5977, 5978, 5979, 5980, 5981, 5982, 6017, 6019, 6020, 6021, 6022, 6023, 5983, 6005,
            6007, 6009, 6058, 6059, 6002, 6003, 6004, 6024, 6036, 6043, 6044, 6050, 6051, 6052};
}

// Members drawn on their own screens, with the field they expect there.
struct CONTEXT {
    MMI_ID id;
    MMI_ID shown;         // current_screen_moi
    MMI_ID record;        // the shown screen's record (its number)
    uint16_t pnum;
    int32_t ordinal;      // 0: the usual rows
    int32_t unit;         // 0: the controller
};
const CONTEXT contexts[] = {
    {6003, 0, SCN_11_0505, 0, 0, 0},      {6004, 0, SCN_11_0505, 0, 0, 0},
    {6059, 0, SCN_04_0402, 0, 0, 0},      {6066, 6866, 0, 0, 0, 0},
    {6067, 6866, 0, 0, 0, 0},             {6068, 6866, 0, 0, 0, 0},
    {6070, 0, 0, gsp_shtdn_on_time, 0, 0}, {6015, 0, 0, 0, 30, 0},
    {5995, 0, 0, 0, 0, UNIT_TYPE_FRONT_END},
};
const CONTEXT* Context_of(MMI_ID id)
{
    for (const CONTEXT& c : contexts)
        if (c.id == id)
            return &c;
    return nullptr;
}

// Members that show nothing by design whatever the plant: they only switch a state the test
// checks elsewhere, or serve screens whose numbers no synthetic field has.
const std::set<std::string> CONSTANT_BY_DESIGN = {
    "Ethnet_cfg_screen2",   // only stores the second-page flag of the Ethernet set-up (checked below)
};

DIMS_VECTOR selection{};   // the plant's selection, given to every member afresh

class Census : public Getters {
protected:
    void SetUp() override
    {
        Getters::SetUp();
        pv::syst_current_tot_sec() = NOW;
        Rack(2, RFCT_TYPE_OWN_SENSORS);
        pv::raw::rfct_type(0, 1) = RFCT_TYPE_GENERIC;
        pv::raw::rfct_num_of_sensors_per_circ(0, 0) = 3;
        for (int32_t e = 1; e <= 3; ++e) {
            const int32_t p = Plant_point_at(200 + e * 100 + 1, rfct_case_temp, 1, 1, e);
            Db_puts("Dairy", anlg_name, DB_IDX_POINT, p);
        }
        pv::dbsy_node_status(BDPT_KIND_SI, 0) = 1;
        // The generic node: every object's node, its device loaded.
        Node(Bdpt_kind_number(BDPT_KIND_GN), NODE, ADDRESS, 0);
        Node_name(NODE, "Generic 6");
        pv::raw::rfgn_num_of_gn_in_circ(0, 1) = 1;
        pv::raw::rfgn_addr(0, 1, 0) = NODE;
        pv::rfgn_pack(0) = NODE;
        pv::rfgn_drive(0, 0) = NODE;
        // The air handler holds the node as its own; the meter's entry names the same node,
        // stored as the circuit's are (a put takes only a point the element owns).
        Qz_point_owner(hvgn_addr, NODE, {1});
        Db_putval(NODE, hvgn_addr, 1);
        pv::emgn_addr(0) = NODE;
        pv::raw::octl_generic_file_idx(NODE - 1) = SLOT;
        DEVICE_SLOT* d = Dev_slot_define(SLOT, "CASE", 1, 1);
        d->case_status1 = 1;
        d->case_temp1 = 2;
        d->function[DEVF_MAIN_SWITCH] = 3;
        d->humidity_inside = 4;
        d->summary_set.count = d->summary_msr.count = 3;
        for (int32_t k = 0; k < 3; ++k)
            d->summary_set.parm[k] = d->summary_msr.parm[k] = static_cast<uint16_t>(k + 1);
        for (int32_t p = 1; p <= 10; ++p) {
            Dev_parm_define(SLOT, p, 'I', 0, 0, 0, "Parm");
            d->parm[p - 1].access = p % 2 ? DEV_ACCESS_READ : DEV_ACCESS_WRITE;
            d->parm[p - 1].group = 1;
            pv::raw::octl_generic_value(NODE - 1, p - 1) = p;
            pv::octl_generic_timestamp(NODE - 1, p - 1) = NOW;
        }
        for (int32_t g = 0; g < DEV_GROUPS; ++g) {
            std::snprintf(d->group_text[g], DEV_GROUP_TEXT_SIZE, "Group %d", static_cast<int>(g + 1));
            std::snprintf(d->group_text_base[g], DEV_GROUP_TEXT_SIZE, "Group %d", static_cast<int>(g + 1));
        }
        Db_puts("Case line A", octl_description, DB_IDX_POINT, NODE, 1);
        pv::raw::octl_status_overview_val(NODE - 1, 0) = 2;
        Db_puts("ABCD1234", octl_generic_device_id, SLOT);
        // Selections, lists and logs.
        cur_dim[DK_RK] = 1, cur_dim[DK_SG] = 1, cur_dim[DK_CT] = 2, cur_dim[DK_CA] = 1;
        cur_dim[DK_OCTL] = NODE, cur_dim[DK_DFILE] = SLOT, cur_dim[DK_AH] = 1, cur_dim[DK_EM] = 1;
        cur_dim[DK_GSP] = 1, cur_dim[DK_FILES] = 1, cur_dim[DK_SECT] = 1, cur_dim[DK_RFDRV] = 1;
        Db_putval(1, list_mmi_bp, 1);
        Db_putval(NODE, list_mmi_bp, 2);
        Db_putval(1, list_bpindex, 1);
        Db_putval(1, list_count);
        Db_putval(3, octl_generic_num_param_list);
        for (int32_t e = 1; e <= 3; ++e)
            Db_putval(e, octl_generic_param_list, e);
        this_uconn = 1;
        Db_putval(1, octl_dir_result_num, 1);
        Db_puts("case.edf", octl_dir_result, 1, 1);
        Db_puts("1.0", octl_dir_result_ver, 1, 1);
        Db_putval(NOW, octl_dir_result_date, 1, 1);
        Db_putval(1, syst_817_hardware_info, 8);
        Db_putval(0x120000, rscn_ip_current, 1);
        Db_putval(static_cast<int32_t>(0x0A000001u), smgt_jtc_detected_ip, 1, 1);
        Db_putval(1, smgt_jtc_show_idx);
        Db_putval(7, smgt_jtc_lon_address, 1);
        Db_putval(7, smgt_jtc_nonpnu_rsv, 1, 5);
        for (int32_t k = 1; k <= 11; ++k)
            Db_putval(k, smgt_jtc_nonpnu_int, 1, k);
        for (int32_t k = 1; k <= 3; ++k)
            Db_puts("text", smgt_jtc_nonpnu_str, 1, k);
        std::snprintf(txview.path, sizeof txview.path, "%s", "/User/case.txt");
        Grid_setup(&mmi_grids[0], 40, GRID_ROWS, GRID_HEADING_NONE, 4, 3, 0, 0, 0, 0, 0, 0, 1, nullptr);
        Grid_set_current(&mmi_grids[0]);
        list_sg[0] = 1, list_ct[0] = 2, list_ca[0] = 1, list_cnt[0] = 1;
        // What the rows of the remaining screens name.
        DEVICE_SLOT_ALARMS& a = device_slot_alarms[SLOT - 1];
        for (int32_t k = 0; k < 10; ++k) {
            std::snprintf(a.alarm_text[k], DEVSLOT_ALARM_TEXT_SIZE, "Alarm %d", static_cast<int>(k));
            std::snprintf(a.user_alarm_text[k], DEVSLOT_ALARM_TEXT_SIZE, "Alarm %d", static_cast<int>(k));
        }
        pv::raw::octl_generic_value(NODE - 1, 30) = 1;
        Db_putval(1, octl_dir_result_beta, 1, 1);
        std::snprintf(mmi_filepath, sizeof mmi_filepath, "%s", "case.edf");
        Db_puts("NG640", rscn_ip_gw_model_id, 1);
        Db_putval(1, rfct_clean_oi_active, 1, 2);
        const int32_t si = Db_getval(rfct_case_temp, 1, 1, 1);
        const int32_t oi = Plant_point_at(301, rfct_mon_defr_oi, 1, 1);
        Db_puts("Defrost", digi_name, DB_IDX_POINT, oi);
        pv::raw::octl_generic_si_bdpt(NODE - 1, 0) = static_cast<uint8_t>(si);
        pv::raw::octl_generic_oi_bdpt(NODE - 1, 0) = static_cast<uint8_t>(oi);
        Db_putval(2, list_mmi_bp, 1);
        Db_putval(si, list_mmi_bp, 3);
        pv::raw::octl_generic_value(NODE - 1, 82) = si;
        pv::raw::octl_generic_value(NODE - 1, 83) = si;
        Db_putval(1, alog_count);
        Db_putval(1, alog_cursor);
        Db_putval(1, alog_network_count);
        Db_putval(1, alog_network_index);
        const int32_t room = Plant_point_at(901, rffn_exha_rm_temp, 1);
        Db_puts("Room", anlg_name, DB_IDX_POINT, room);
        page_num = 1, page_offset = 0, flds_per_page = 10, total_pages = 1;
        selection = cur_dim;
    }
};

struct OUTCOME {
    FIELD_VALUE value;
    SCREEN_FIELD field;
    uint8_t artwork, refresh, grid_keys, test_keys;
    std::string message;
};

OUTCOME Draw(MMI_ID id, int32_t ordinal, const CONTEXT* c)
{
    static SCREEN_FIELD f;
    f = SCREEN_FIELD{};
    f.width = 40;
    f.type = FT_ST;
    f.ordinal = static_cast<uint16_t>(c && c->ordinal ? c->ordinal : ordinal);
    f.pnum = c && c->pnum ? c->pnum : 1;
    current_screen_moi = c ? c->shown : 0;
    current_screen = c && c->record ? Screen_record(c->record) : nullptr;
    unit_type = c && c->unit ? c->unit : UNIT_TYPE_CONTROLLER;
    this_uconn = unit_type == UNIT_TYPE_FRONT_END ? 2 : 1;
    cur_dim = selection;
    f.phrase_id = FPH_Fail;
    global_v_fld = &f;
    text_artwork = 0;
    extra_refresh = 0;
    grid_process_keys = 0;
    test_process_keys = 0;
    msg_line.text[0] = '\0';
    Call_get_fn(id);
    OUTCOME o{field_value, f, text_artwork, extra_refresh, grid_process_keys, test_process_keys, msg_line.text};
    global_v_fld = nullptr;
    return o;
}

bool Same(const OUTCOME& a, const OUTCOME& b)
{
    return a.value.mmi_fld_kind == b.value.mmi_fld_kind && a.value.mmi_fld_flag == b.value.mmi_fld_flag &&
           a.value.mmi_fld_max == b.value.mmi_fld_max &&
           std::memcmp(a.value.mmi_fld_value.raw, b.value.mmi_fld_value.raw, sizeof a.value.mmi_fld_value.raw) == 0 &&
           std::strcmp(a.value.mmi_fld_text, b.value.mmi_fld_text) == 0 &&
           std::memcmp(&a.field, &b.field, sizeof a.field) == 0 && a.artwork == b.artwork && a.refresh == b.refresh &&
           a.grid_keys == b.grid_keys && a.test_keys == b.test_keys && a.message == b.message;
}

TEST_F(Census, EveryGetterShowsSomethingUnderARichPlant)
{
    const std::set<int32_t> inert = Inert_members();
    std::string silent;
    int32_t checked = 0;
    for (MMI_ID id : Census_ids()) {
        if (mmi_fn.get[id - MMI_GET_FIRST] == Mmi_inert_void || inert.count(id))
            continue;
        const std::string name = mo_id[id];
        if (CONSTANT_BY_DESIGN.count(name))
            continue;
        ++checked;
        bool shown = false;
        for (int32_t ordinal : {0, 1, 2, 5}) {
            const CONTEXT* c = Context_of(id);
            const OUTCOME base = Draw(5904, ordinal, c);   // an id without a member
            if (!Same(Draw(id, ordinal, c), base)) {
                shown = true;
                break;
            }
        }
        if (!shown)
            silent += " " + std::to_string(id) + " " + name;
    }
    EXPECT_EQ(checked, 139);
    EXPECT_TRUE(silent.empty()) << "show nothing:" << silent;
    Db_putval(0, ethe_cfg_scrn2);
    Draw(GEF_Ethnet_cfg_screen2, 0, nullptr);
    EXPECT_EQ(Db_getval(ethe_cfg_scrn2), 1);
}

}  // namespace
