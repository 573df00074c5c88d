// The getters through the engine's drawing, and every getter of the families built so far under
// extreme configurations.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Mmi/drawtext.h"
#include "Mmi/refresh.h"
#include "Mmi/screenrec.h"
#include "db/dbinfo.h"
#include "db/dbdevslot.h"
#include "nodes/devslot.h"
#include "screens/common/evaplist.h"
#include "screens/refr/get_evap.h"
#include "screens/common/pointlist.h"
#include "screens/common/worklists.h"
#include "tests/screens/getters_test.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Through the engine.

TEST_F(Getters, EvaporatorLinesAsTheEngineDrawsThem)
{
    // 25 evaporators of a rack: own-I/O cases with names, temperatures and targets.
    Rack(25, RFCT_TYPE_OWN_SENSORS);
    Db_puts("2", refr_racks_id, 1);
    for (int32_t c = 1; c <= 25; ++c) {
        // The pv accessors here count from zero while Plant_point counts from one, so circuit c
        // lives at c - 1 in the one and is passed as c to the other.
        pv::raw::rfct_num_of_sensors_per_circ(0, c - 1) = 1;
        pv::raw::rfct_temp_cntl_enabl(0, c - 1) = c % 2;
        // Each circuit gets its own numbers, so a line drawn for the wrong entry cannot match:
        // targets run from 10 to 250 and readings from -43 (c = 1) to 125 (c = 25), with both
        // signs present. Control is enabled on odd circuits only, which puts five of each sort
        // among entries 11 to 20.
        pv::raw::rfct_target_temp(0, c - 1) = static_cast<int16_t>(c * 10);
        pv::rfct_algo_status(0, c - 1) = static_cast<uint8_t>(c % 10);
        const int32_t p = Plant_point(rfct_case_temp, 1, c, 1);
        // A point number counts from one and is used as p - 1 below, so zero would index before
        // the first element.
        ASSERT_NE(p, 0);
        char name[16];
        std::snprintf(name, sizeof name, "Case %d", static_cast<int>(c));
        Db_puts(name, anlg_name, DB_IDX_POINT, p);
        pv::anlg_current_value(p - 1) = static_cast<int16_t>(c * 7 - 50);
    }
    Init(ENF_Prepare_evaporator_list);
    // The 25 evaporators plus one: evap_num also counts the closing entry, just as two entries and
    // an EVAP_LIST_END give 3 in the plant test further down.
    ASSERT_EQ(evap_num, 26);
    // A screen of ten evaporator-line fields, drawn on page 2.
    cur_screen_def = *current_screen;
    constexpr int32_t FIRST_ROW = 2, LINES = 10;
    for (int32_t i = 0; i < LINES; ++i) {
        SCREEN_FIELD f{};
        f.row = static_cast<uint8_t>(FIRST_ROW + i);
        f.col = 0;
        f.width = 40;
        f.type = FT_ST;
        // The ordinal is the line's place on its page, not in the list. With ten fields per page,
        // page 2 turns ordinal 1 into entry (2 - 1) * 10 + 1 = 11, and ordinal 10 into entry 20.
        f.ordinal = static_cast<uint16_t>(i + 1);
        f.get_id = GEF_Get_evaporator_data;
        for (uint8_t& nb : f.nb)
            nb = NO_NEIGHBOUR;
        screen_fields[i] = f;
    }
    // The definition was copied from the current screen, so its own texts are dropped to leave
    // only the ten fields on the rows being compared.
    cur_screen_def.text_count = 0;
    cur_screen_def.field_count = LINES;
    page_num = 2;
    page_offset = 0;
    flds_per_page = 10;
    Mmi_clear_screen();
    Mmi_draw_fields();
    for (int32_t i = 0; i < LINES; ++i) {
        char line[FV_TEXT_SIZE];
        // The expected text comes straight from the formatter, so the comparison covers what lies
        // between: field, getter, page arithmetic and drawing.
        std::string expected = Format_evaporator_line(line, sizeof line, 11 + i);
        // Pads a short line with blanks, or cuts a long one, to the field's width of 40.
        expected.resize(40, ' ');
        EXPECT_EQ(Row(FIRST_ROW + i), expected) << "entry " << 11 + i;
    }
    EXPECT_EQ(Row(FIRST_ROW).substr(0, 16), "Case 11         ");
}

// ---------------------------------------------------------------------------------------------
// Extreme configurations.

// The families of parameters the getters read.
constexpr const char* SWEPT_FAMILIES[] = {
    "list_", "hist_", "octl_", "rfct_", "rf59_", "rfdm_", "rfdc_", "rfgn_", "rfjt_", "rfsc_", "rfsg_", "rfcp_",
    "refr_", "rfcd_", "lite_", "hvac_", "hvcl_", "hvht_", "hvdh_", "hvdm_", "hvcr_", "hvfn_", "hvgn_", "emon_",
    "emgn_", "anlg_", "digi_", "ndb_", "movr_", "rtc_", "glob_", "mis_", "boot_", "dbsy_",
};

// Compares only as many characters as the prefix has, so rfct_target_temp is taken by "rfct_".
// Parameters outside the listed families keep the values the fixture gave them.
bool Swept(const char* name)
{
    for (const char* f : SWEPT_FAMILIES)
        if (std::strncmp(name, f, std::strlen(f)) == 0)
            return true;
    return false;
}

// Every element of the swept parameters filled with one byte.
void Fill_parameters(uint8_t byte)
{
    for (int32_t row = 0; row < PARM_DEF_COUNT; ++row) {
        const PARM_DEF& d = parm_def[row];
        if (!d.storage || !Swept(Db_parm_name(row)))
            continue;
        // Size in bytes: the element size times the count of each dimension. A 2-byte element with
        // dimensions 5 and 40 gives 2 * 5 * 40 = 400, and a parameter without dimensions stays at
        // one element.
        size_t count = d.elem_size;
        for (int32_t k = 0; k < d.num_dims; ++k)
            count *= dim_kind[d.dim_kind[k]].count;
        // Written straight to storage rather than through Db_putval, so the bytes arrive whether
        // or not they form a sensible value.
        std::memset(d.storage, byte, count);
    }
}

// The lengths take the same byte as the contents, so a nonzero byte makes a list claim entries
// that hold nothing but that byte. The sizeof arguments need these to be true arrays; a pointer
// would be filled only for its own size.
void Fill_working_lists(uint8_t byte)
{
    std::memset(evaporator_list, byte, sizeof evaporator_list);
    std::memset(bdpt_list, byte, sizeof bdpt_list);
    std::memset(dup_node_list, byte, sizeof dup_node_list);
    std::memset(list_sg, byte, sizeof list_sg);
    std::memset(list_ct, byte, sizeof list_ct);
    std::memset(list_ca, byte, sizeof list_ca);
    std::memset(list_cnt, byte, sizeof list_cnt);
    std::memset(list_mult, byte, sizeof list_mult);
    std::memset(device_slot, byte, sizeof device_slot);
    std::memset(device_slot_names, byte, sizeof device_slot_names);
    bdpt_list_len = byte;
    numDupes = byte;
    std::memset(&local_dim, byte, sizeof local_dim);
}

TEST_F(Getters, EveryGetterSurvivesExtremeConfigurations)
{
    std::vector<MMI_ID> ids;
    // Slots holding Mmi_inert_void have no getter of their own and are left out. The floor of 112
    // below stops the sweep from passing with few or no getters installed.
    for (MMI_ID id = MMI_GET_FIRST; id <= MMI_GET_LAST; ++id)
        if (mmi_fn.get[id - MMI_GET_FIRST] != Mmi_inert_void)
            ids.push_back(id);
    ASSERT_GE(ids.size(), 112u);
    const uint16_t pnums[] = {0, 0xffff, rfct_target_temp, anlg_name, list_arg1, octl_dm_current_value, syst_database_clear_date};
    const uint16_t numbers[] = {0, 1, 255, 0x7fff, 0xffff};
    const int32_t dims[] = {0, -1, 0x7fff, 0x7fffffff};
    const uint8_t bytes[] = {0x00, 0xff, 0x7f, 0x80};
    const int32_t evaporators[] = {0, -1, 376, 0x7fffffff};
    // A snapshot, because the test is about faults added by its own calls and not about the
    // counter being zero.
    const auto faults = pv::index_faults;
    size_t calls = 0;
    for (uint8_t byte : bytes) {
        Fill_parameters(byte);
        Fill_working_lists(byte);
        for (int32_t dim : dims) {
            for (int32_t& v : cur_dim.v)
                v = dim;
            current_evaporator = evaporators[calls % 4];
            evap_num = static_cast<int32_t>(calls % 3) * 500 - 1;
            page_num = static_cast<int32_t>(calls % 5) * 100;
            page_offset = 0;
            flds_per_page = static_cast<int32_t>(calls % 4) * 100;
            for (uint16_t pnum : pnums)
                for (uint16_t n : numbers)
                    for (MMI_ID id : ids) {
                        SCREEN_FIELD f{};
                        f.pnum = pnum;
                        f.bnum = n;
                        // Rotates the ordinal against the id, so one value of n is paired with
                        // different ordinals: a remainder of 2 picks 255, and the next id gets
                        // 0x7fff.
                        f.ordinal = numbers[(n + id) % 5];
                        f.row = static_cast<uint8_t>(n);
                        // The casts keep the low byte, so 0x7fff gives row 255 and column 255,
                        // while 255 gives row 255 and column 63.
                        f.col = static_cast<uint8_t>(n >> 2);
                        f.width = static_cast<uint8_t>(n);
                        f.attr = static_cast<uint8_t>(byte);
                        f.type = (id % 2) ? FT_ST : FT_IC;
                        f.phrase_id = n;
                        global_v_fld = &f;
                        Call_get_fn(id);
                        ++calls;
                        // Checked after each call, so a failure names the getter that caused it.
                        ASSERT_EQ(pv::index_faults, faults) << id;
                        // The text must end inside its buffer; memchr is bounded by FV_TEXT_SIZE
                        // and so does not itself run past it.
                        ASSERT_NE(std::memchr(field_value.mmi_fld_text, 0, FV_TEXT_SIZE), nullptr) << id;
                    }
        }
    }
    // The pointer refers to a field local to the loop body, which no longer exists here.
    global_v_fld = nullptr;
    // With the minimum of 112 getters the loops make 4 * 4 * 7 * 5 * 112 = 62720 calls.
    EXPECT_GT(calls, 10000u);
    EXPECT_EQ(pv::index_faults, faults);   // every index was checked before it reached storage
}

// A plant at its limits: entries of every circuit kind at the last group, circuit and case (and
// past them), nodes and device slots at the last number (and past it), device tags and lists
// naming what is not there, history points 600 and 601.
TEST_F(Getters, EveryGetterSurvivesAPlantAtItsLimits)
{
    std::vector<MMI_ID> ids;
    for (MMI_ID id = MMI_GET_FIRST; id <= MMI_GET_LAST; ++id)
        if (mmi_fn.get[id - MMI_GET_FIRST] != Mmi_inert_void)
            ids.push_back(id);
    const int32_t node_pnums[] = {rf59_addr, rfjt_addr, rfdm_addr, rfdc_addr, rfgn_addr};
    const auto faults = pv::index_faults;
    for (int32_t value : {120, 121, 255}) {
        // Db_putval counts from one, so 5, 40, 15 is the element written as (4, 39, 14) below. The
        // clearing is repeated on each pass, and rfjt_addr then stays 0.
        for (int32_t p : node_pnums)
            Db_putval(0, p, 5, 40, 15);
        pv::raw::rf59_addr(4, 39, 14) = pv::raw::rfdm_addr(4, 39, 14) = pv::raw::rfdc_addr(4, 39, 14) = static_cast<uint8_t>(value);
        pv::raw::rfgn_addr(4, 39, 0) = pv::raw::rfgn_addr(4, 39, 14) = pv::hvgn_addr(44) = static_cast<uint8_t>(value);
        // At 120 the node refers to 10, the number defined on the next line; at 121 and 255 it
        // refers to 11, one beyond it.
        pv::raw::octl_generic_file_idx(119) = static_cast<uint8_t>(value == 120 ? 10 : 11);
        DEVICE_SLOT* d = Dev_slot_define(10, "QZD-102", 0xffff, 0xffff);
        std::memset(d->parm, 0xff, sizeof d->parm);
        d->case_temp4 = d->case_cutin4 = d->case_cutout4 = d->case_status4 = 0xffff;
        d->hvac_mode = d->hvac_inside_temp = 0xffff;
        d->status_char_list = d->mlc_target_type = 0xff;
        // The widest numbers a 32-bit value can print: -2147483648 takes 11 characters.
        for (int32_t k = 0; k < 300; ++k)
            pv::raw::octl_generic_value(119, k) = k % 2 ? INT32_MIN : INT32_MAX;
        pv::rfct_num_of_circuits(4) = 40;
        pv::raw::rfct_num_of_sensors_per_circ(4, 39) = 15;
        pv::raw::rfct_subc_index(4, 39) = static_cast<uint8_t>(value);
        // The remainder keeps the index below the member count, so this enum holds a real member
        // even when value is 255.
        pv::hvac_cntl_mthd(44) = Param_value_member<HVAC_CNTL_MTHD>(value % Param_value_count<HVAC_CNTL_MTHD>);
        pv::emon_is_an_emon(79) = Param_value_member<EMON_IS_AN_EMON>(value % Param_value_count<EMON_IS_AN_EMON>);
        // Point 600 is the record filled in below at element 599; 601 lies one past it. At 120 the
        // record's first argument names the node whose values were filled above.
        pv::hist_disp_dp(4, 0) = static_cast<uint16_t>(value == 120 ? 600 : 601);
        pv::raw::hist_ldp_create_time(599) = 1;
        pv::raw::hist_ldp_node_type(599) = BDPT_KIND_GN;
        pv::raw::hist_ldp_param_num(599) = octl_generic_value;
        pv::raw::hist_ldp_param_args(599, 0) = static_cast<uint8_t>(value);
        pv::raw::hist_ldp_param_args(599, 1) = 0xff;
        pv::raw::hist_ldp_param_args(599, 2) = 0xff;
        bdpt_list_len = 2;
        bdpt_list[0] = BDPT_LIST_ENTRY{0, {}, rfct_case_temp, {255, 255, 255}, BDPT_KIND_GN, 0, {}};
        bdpt_list[1] = BDPT_LIST_ENTRY{1, {}, rfgn_addr, {5, 40, 15}, BDPT_KIND_CAL, 0, {}};
        std::memset(&local_dim, 0, sizeof local_dim);
        for (int32_t kind = 0; kind <= 7; ++kind) {
            // Every circuit type and the byte just past the last of them.
            const RFCT_TYPE type = Param_value_from_number<RFCT_TYPE>(kind);
            pv::raw::rfct_type(4, 39) = type;
            // Entries start at slot 1: one at case 15, one with 255 as its case, then the end
            // marker. The loop below makes each of them current in turn, the marker included.
            evaporator_list[1] = EVAP_ENTRY{type, 5, 40, 15, 1};
            evaporator_list[2] = EVAP_ENTRY{type, 5, 40, 255, 0};
            evaporator_list[3] = EVAP_ENTRY{EVAP_LIST_END, 0, 0, 0, 0};
            evap_num = 3;
            for (int32_t cur : {1, 2, 3}) {
                current_evaporator = cur;
                // These count from one, so 5 and 40 reach the circuit stored at (4, 39), 45 the
                // unit at 44 and 80 the meter at 79.
                cur_dim[DK_RK] = 5, cur_dim[DK_SG] = 5, cur_dim[DK_CT] = 40, cur_dim[DK_CA] = 15;
                cur_dim[DK_AH] = 45, cur_dim[DK_EM] = 80, cur_dim[DK_LZ] = 30;
                Page(1, 10);
                for (MMI_ID id : ids) {
                    SCREEN_FIELD f{};
                    f.ordinal = static_cast<uint16_t>(cur);
                    f.bnum = static_cast<uint16_t>(cur == 3 ? 1 : 0);
                    f.width = 40;
                    f.type = FT_ST;
                    global_v_fld = &f;
                    Call_get_fn(id);
                    ASSERT_NE(std::memchr(field_value.mmi_fld_text, 0, FV_TEXT_SIZE), nullptr) << id;
                    ASSERT_EQ(pv::index_faults, faults) << id << " kind " << kind;
                }
            }
        }
    }
    // As in the sweep above, the last field has gone out of scope.
    global_v_fld = nullptr;
}

}  // namespace
