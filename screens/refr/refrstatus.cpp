/*
 * Adapts a refrigeration page to the plant's configuration as it opens or is left. The functions
 * read the rack or suction group from `cur_dim`, look up its parameters, and then set the
 * compressor, fan or pump selection, the following page in `cur_screen_def` or the fields in
 * `screen_fields`. Where pages repeat for several compressors, fans or circuits, the item shown is
 * worked out from the page's place in the chain, so the page arithmetic must match the order in
 * which the pages are linked. Where a condition is not met, many functions leave the next page as
 * the screen definition has it.
 */
#include "screens/refr/refrstatus.h"

#include <algorithm>

#include "Mmi/condfn.h"
#include "Mmi/fieldval.h"
#include "Mmi/mmiid.h"
#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "Mmi/setfuncs.h"
#include "control/refr/refr_plant.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db/parmdef.h"
#include "db/pointkind.h"
#include "db_gen/param_values.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "mmi_gen/mmi_ids.h"
#include "screens/points/bdptlists.h"
#include "screens/common/members.h"
#include "screens/common/pointlist.h"
#include "screens/common/paging.h"
#include "screens/common/unitreq.h"
#include "kernel/kvars.h"

namespace {

constexpr int32_t COND_INV_RXT = 2;
constexpr int32_t SENSOR_TYPE_THREE = 3;
constexpr int32_t CONTROL_METHOD_ONE = 1;
constexpr int32_t FAN_STYLE_ONE = 1;
constexpr int32_t TARGET_SPLIT = 1;
// rfsg_float_on_type values and their inputs.
constexpr int32_t FLOAT_OWN_IO = 1, FLOAT_59X = 2, FLOAT_SENSOR = 3;
constexpr int32_t NODE_FIRST = 1, NODE_LAST = 199;
constexpr int32_t CALC_POINT_FIRST = 65001, CALC_POINT_LAST = 65096;
constexpr uint8_t FLOAT_NODE_WIDTH = 2, FLOAT_POINT_WIDTH = 6;
// Fields that move on the maintenance-hours page of a small evaporative condenser.
constexpr uint16_t FIELD_WORD_MOVES = 777;
constexpr int32_t SMALL_CONDENSER_FANS = 11;
constexpr uint8_t ROWS_MOVED = 2;
// Lines per page.
constexpr int32_t CIRCUITS_PER_PAGE = 10, DETECTORS_PER_PAGE = 16, BITZER_PER_PAGE = 12;
// The selection of dimension kind 6, which the fan status pages select together with FN.
constexpr int32_t DIM_KIND_SIX = 6;

bool In(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }
int32_t Rack() { return cur_dim[DK_RK]; }
// Without a valid rack the result is 0, so comparisons with nonzero settings fail and callers take
// their default branch.
int32_t Rack_byte(int32_t pnum) { return In(Rack(), 1, REFR_RACKS) ? Db_getval(pnum, Rack()) : 0; }
RFCD_COND_STYLE Cond_style()
{
    return In(Rack(), 1, REFR_RACKS) ? Db_getval_of<rfcd_cond_style>(Rack()) : RFCD_COND_STYLE_NONE;
}
// Pages that end a chain pass 0 here, for no following page.
void Next_page(MMI_ID id) { cur_screen_def.next_page = id; }

// The first test keeps a missing previous screen from matching a null record.
bool Previous_is(MMI_ID id) { return previous_screen && previous_screen == Screen_record(id); }
bool Previous_is_rack_overview()
{
    return Previous_is(SCN_01_0801) || Previous_is(SCN_01_0802) || Previous_is(SCN_01_0803);
}

bool Cutin_cutout() { return Condition(VIF_Ctrl_method_cutin_cutout); }

// The pages of the chain shown before the list's own first page: the entries below the top from
// the first that holds another screen down (a suction group's pages lead on to its circuits).
int32_t Chain_pages_before_list()
{
    // On page 5 with the list on pages 4 and 5, k = 1 finds the same screen and k = 2 finds
    // another one, so the result is 5 - 2 = 3 earlier pages. If no other screen is found, the list
    // starts the chain and the result is 0.
    for (int32_t k = 1; k < page_num && scr_depth - k >= 0; ++k)
        if (screen_stack[scr_depth - k].screen != current_screen_moi)
            return page_num - k;
    return 0;
}

// Pages of `count` lines, `per_page` a page; focus on field `pnum` of line 1 after the first page.
// The list numbers its pages from its own first page (the page offset skips the chain's earlier
// pages).
void Config_pages(int32_t count, int32_t per_page, int32_t pnum)
{
    // The offset has to be set first, because the list's own page number is derived from it: page
    // 5 with offset 3 is the list's page 2.
    page_offset = Chain_pages_before_list();
    const int32_t page = page_num - page_offset;
    flds_per_page = per_page;
    // A partly filled page counts as one: 23 lines at 10 a page make 3 pages, and 0 lines make
    // none.
    total_pages = count / per_page + (count % per_page ? 1 : 0);
    if (page > 1)
        for (int32_t i = 0; i < cur_screen_def.field_count && i < SCREEN_FIELDS_MAX; ++i)
            if (screen_fields[i].pnum == pnum && screen_fields[i].ordinal == 1) {
                pending_location = static_cast<uint8_t>(i);
                break;
            }
    // The chain ends on the page that reaches the last line: with 20 lines at 10 a page that is
    // page 2. An empty list ends on its first page.
    if (page * per_page >= count)
        Next_page(0);
}

}  // namespace

void Prepare_refrig_menu_cells()
{
    // The cells are cleared first so that racks and groups from an earlier filling do not remain
    // behind the new ones.
    for (int32_t c = MENU_RACK_CELL_FIRST; c <= MENU_CELL_LAST; ++c)
        Mmi_cell_set(c, 0);
    constexpr int32_t LINES = MENU_CELL_LAST - MENU_SG_CELL_FIRST + 1;
    int32_t line = 1;
    const int32_t racks = pv::refr_num_of_racks();
    for (int32_t n = 1; n <= racks && line <= LINES; ++n) {
        const int32_t rack = Nth_existing_rack(n);
        if (rack == 0)
            break;
        if (line < MENU_SG_CELL_FIRST)
            Mmi_cell_set(MENU_RACK_CELL_FIRST + line - 1, rack);
        const int32_t slots = pv::refr_num_of_sctn_grps_per_rack(rack - 1);
        for (int32_t j = 1; j <= slots && j <= REFR_SLOTS_PER_RACK && line <= LINES; ++j, ++line)
            Mmi_cell_set(MENU_SG_CELL_FIRST + line - 1, pv::refr_sctn_grp_index(rack - 1, j - 1));
        // For a rack without groups this step merely moves past the rack's own line, so no empty
        // line follows it.
        ++line;   // an empty line after each rack
    }
}

void Next_suction_group_overview()
{
    const int32_t wanted = cur_dim[DK_SG] + 1;
    // These defaults make the sequence start again: if no existing rack holds the next group
    // number, rack 1 and group 1 are selected.
    int32_t rack = 1, sg = 1;
    for (int32_t r = 1; r <= REFR_RACKS; ++r) {
        if (!pv::refr_rack_exists(r - 1))
            continue;
        const int32_t slots = pv::refr_num_of_sctn_grps_per_rack(r - 1);
        for (int32_t j = 1; j <= slots && j <= REFR_SLOTS_PER_RACK; ++j)
            if (pv::refr_sctn_grp_index(r - 1, j - 1) == wanted) {
                rack = r;
                sg = wanted;
            }
    }
    // The selection must be set before the target is chosen, as Cond_style and Rack_byte read the
    // rack from `cur_dim`. The evaporative style is tested first and so outranks paired fans.
    cur_dim[DK_RK] = rack;
    cur_dim[DK_SG] = sg;
    cur_dim[DK_CP] = 1;
    cur_dim[DK_CT] = 1;
    if (Cond_style() == RFCD_COND_STYLE_EVAPORATIVE)
        Set_target(SCN_01_0802);
    else if (Rack_byte(rfcd_air_paired_fans))
        Set_target(SCN_01_0801);
    else
        Set_target(SCN_01_0803);
    put_screen_on_stack = 0;
    Refresh_request(REFRESH_REDRAW);
}

void Set_cond_status_screen()
{
    const RFCD_COND_STYLE style = Cond_style();
    // For other condenser styles, or without a valid rack, no target is set.
    if (style == RFCD_COND_STYLE_EVAPORATIVE)
        Set_target(SCN_01_0313);
    else if (style == RFCD_COND_STYLE_AIR_COOLED)
        Set_target(SCN_01_0301);
}

void Set_cond_maint_hrs_screen()
{
    const RFCD_COND_STYLE style = Cond_style();
    if (style == RFCD_COND_STYLE_EVAPORATIVE)
        Set_target(SCN_01_0316);
    else if (style == RFCD_COND_STYLE_AIR_COOLED)
        Set_target(SCN_01_0312);
}

void Set_pgdn_to_neutral_zone_cfg()
{
    const int32_t sg = cur_dim[DK_SG];
    if (!In(sg, 1, REFR_SCTN_GRPS))
        return;
    const int32_t comps = pv::rfcp_num_of_comp(sg - 1);
    // One compressor with a nonzero inverter control type is enough to end the chain here. If
    // there is none, the next page stays as it was.
    for (int32_t c = 1; c <= comps && c <= REFR_COMPS; ++c)
        if (pv::rfcp_inv_cntl_type(sg - 1, c - 1) != 0) {
            Next_page(0);
            return;
        }
}

void Init_compressor_stat_screen()
{
    // Coming from a rack overview, the compressor selected there is kept; from elsewhere the page
    // starts at compressor 1.
    if (!Previous_is_rack_overview())
        cur_dim[DK_CP] = 1;
    Set_pgdn_to_neutral_zone_cfg();
}

void Init_condenser_stat_screen()
{
    const MMI_ID s = current_screen_moi;
    if (s == SCN_02_0703 || s == SCN_02_0704 || s == SCN_01_1301 || s == SCN_01_1302)
        return;
    // With paired fans one icon stands for two. Odd ordinals are renumbered, so 1, 3 and 5 become
    // 1, 2 and 3, and even ones get the VIF_no_func condition instead. The fields must still have
    // their original ordinals: a second pass would take the new 2 for an even one.
    if (Rack_byte(rfcd_air_paired_fans)) {
        for (int32_t i = 0; i < cur_screen_def.field_count && i < SCREEN_FIELDS_MAX; ++i) {
            SCREEN_FIELD& f = screen_fields[i];
            if (f.phrase_id != ICO_CONDENSER_FAN || !f.selectable || f.type == FT_ME)
                continue;
            if (f.ordinal % 2 == 1)
                f.ordinal = static_cast<uint16_t>((f.ordinal + 1) / 2);
            else
                f.cond_id = VIF_no_func;
        }
    }
    // The range test relies on these four screen ids being consecutive.
    if (s >= SCN_01_0801 && s <= SCN_01_0804) {
        const int32_t sg = cur_dim[DK_SG];
        // The list is filled from index 1, and `evap_num` is the index of the end mark, not the
        // number of circuits: two circuits fill entries 1 and 2, the end mark goes into 3 and
        // `evap_num` is 3. The array therefore needs REFR_CIRCUITS + 2 entries.
        int32_t n = 1;
        const int32_t circuits = In(sg, 1, REFR_SCTN_GRPS) ? pv::rfct_num_of_circuits(sg - 1) : 0;
        for (int32_t ct = 1; ct <= circuits && ct <= REFR_CIRCUITS; ++ct) {
            const RFCT_TYPE type = pv::rfct_type(sg - 1, ct - 1);
            evaporator_list[n++] = EVAP_ENTRY{type, static_cast<uint8_t>(sg), static_cast<uint8_t>(ct),
                                              static_cast<uint8_t>(type == RFCT_TYPE_SUBCOOLER ? 0 : 1), 0};
        }
        evaporator_list[n] = EVAP_ENTRY{EVAP_LIST_END, 0, 0, 0, 0};
        evap_num = n;
    }
}

void Set_condenser_and_fan()
{
    const MMI_ID s = current_screen_moi;
    // When this page is opened with SCN_01_1308 on the stack, the selection and the next page are
    // left untouched.
    if (s == SCN_01_0312 && Screen_on_stack(SCN_01_1308))
        return;
    if (s == SCN_02_0703 || s == SCN_02_0704) {
        cur_dim[DK_SCCF] = 1;
        return;
    }
    if (!Previous_is_rack_overview())
        cur_dim[DK_FN] = 1;
    // On a condenser with fewer than 11 fans the matching fields move up two rows, for example
    // from row 5 to row 3. The row test keeps the unsigned row from wrapping below 0.
    if (s == SCN_01_0312 && Cond_style() == RFCD_COND_STYLE_EVAPORATIVE && Rack_byte(rfcd_num_of_fans) < SMALL_CONDENSER_FANS)
        for (int32_t i = 0; i < cur_screen_def.field_count && i < SCREEN_FIELDS_MAX; ++i)
            if (screen_fields[i].pnum == FIELD_WORD_MOVES && screen_fields[i].row >= ROWS_MOVED)
                screen_fields[i].row = static_cast<uint8_t>(screen_fields[i].row - ROWS_MOVED);
    Init_condenser_stat_screen();
    Update_sensor_type();
    if (!Condition(VIF_RXT_fan_control))
        Next_page(0);
}

void Prepare_overview_screen() { Init_condenser_stat_screen(); }

void Init_evap_cond_fan_stat()
{
    // The fan follows from the page number less the pages ahead of it: one in any case, one more
    // for inverter type 2 and one more for sensor type 3. Page 4 with inverter type 2 and another
    // sensor type shows fan 2.
    const int32_t fan = page_num - 1 - (Rack_byte(rfcd_inv_cntl_type) == COND_INV_RXT ? 1 : 0) -
                        (Rack_byte(rfcd_cntl_sensor_type) == SENSOR_TYPE_THREE ? 1 : 0);
    cur_dim[DK_FN] = fan;
    cur_dim[DIM_KIND_SIX] = fan;
    Update_sensor_type();
}

void Init_evap_cond_water_pump_stat()
{
    // Pages taken up ahead of the pumps, indexed by fan style 0 to 2. On page 5 with style 2 and
    // neither of the extra pages below, the pump is 5 - 1 - 2 = 2.
    static constexpr int32_t BEFORE_BY_FAN_STYLE[] = {1, 0, 2};
    const int32_t style = Rack_byte(rfcd_fan_style);
    const int32_t before = In(style, 0, 2) ? BEFORE_BY_FAN_STYLE[style] : 0;
    cur_dim[DK_PP] = page_num - 1 - before - (Rack_byte(rfcd_inv_cntl_type) == COND_INV_RXT ? 1 : 0) -
                     (Rack_byte(rfcd_cntl_sensor_type) == SENSOR_TYPE_THREE ? 1 : 0);
}

void Init_condenser_NZ_screen()
{
    if (Rack_byte(rfcd_cntl_mthd) == CONTROL_METHOD_ONE)
        Next_page(SCN_01_1032);
}

void Init_evap_cond_NZ_screen()
{
    if (Rack_byte(rfcd_cntl_mthd) == CONTROL_METHOD_ONE)
        Next_page(SCN_01_0924);
}

void Init_cond_NZ_screen()
{
    if (Cond_style() == RFCD_COND_STYLE_EVAPORATIVE)
        Next_page(SCN_01_0924);
}

void Set_WCC_next_cfg_pg() { Next_page(Rack_byte(rfcd_wcc_ctrl_cooling_tower) ? SCN_01_1056 : 0); }

void Set_next_cond_cfg_page()
{
    const RFCD_COND_STYLE style = Cond_style();
    const bool fan_style_one = Rack_byte(rfcd_fan_style) == FAN_STYLE_ONE;
    // The order of the tests matters. The averaging page is put in ahead of the pages chosen by
    // style, and the check on the current screen keeps SCN_01_0925 from leading to itself; when
    // that page is left, the style decides.
    if (style == RFCD_COND_STYLE_WATER_COOLED)
        Next_page(SCN_01_1055);
    else if (Condition(VIF_Condenser_by_average) && current_screen_moi != SCN_01_0925)
        Next_page(SCN_01_0925);
    else if (style == RFCD_COND_STYLE_AIR_COOLED)
        Next_page(fan_style_one && Cutin_cutout()               ? SCN_01_1033
                  : Rack_byte(rfcd_target_mode) == TARGET_SPLIT ? SCN_01_1036
                                                                : SCN_01_1034);
    else if (style == RFCD_COND_STYLE_EVAPORATIVE)
        Next_page(fan_style_one && Cutin_cutout() ? SCN_01_1033 : SCN_01_1037);
    else
        Next_page(0);
}

void Skip_cond_fan_page()
{
    // If neither condition holds, the next page is not changed.
    if (Rack_byte(rfcd_fan_style) == FAN_STYLE_ONE && Cutin_cutout())
        Next_page(SCN_01_0924);
    else if (Rack_byte(rfcd_target_mode) == TARGET_SPLIT)
        Next_page(SCN_01_1047);
}

void Set_next_exhaustfan_cfg_page() { Next_page(pv::rffn_target_mode() == TARGET_SPLIT ? SCN_01_1311 : SCN_01_1310); }

void Config_compressors()
{
    const int32_t sg = cur_dim[DK_SG];
    // A selection outside the range counts as no compressors; the chain then ends and the
    // compressor selection is kept.
    const int32_t comps = In(sg, 1, REFR_SCTN_GRPS) ? pv::rfcp_num_of_comp(sg - 1) : 0;
    if (comps == 0) {
        Next_page(0);
        return;
    }
    // The compressor pages follow the suction group's own pages in the chain: the compressor is
    // the compressor page counted from the chain's first (compressors added on the count page
    // get theirs after it), and the page after the last compressor's is the compressor count and
    // type.
    const int32_t cp = Screen_chain_count(SCN_01_0922);
    if (cp >= comps)
        Next_page(SCN_01_0927);
    // The limit matters when the count has been lowered after more pages were shown: a fourth page
    // with 3 compressors selects compressor 3.
    cur_dim[DK_CP] = std::min(cp, comps);
}

void Set_next_compressor_page()
{
    // Leaving the count page forward: compressors counted beyond those whose pages the chain
    // has shown get their pages next, the first of them at once.
    const int32_t sg = cur_dim[DK_SG];
    const int32_t comps = In(sg, 1, REFR_SCTN_GRPS) ? pv::rfcp_num_of_comp(sg - 1) : 0;
    // With 3 compressors and two compressor pages in the chain, the third page comes next. When
    // the counts agree, the next page stays as it was.
    if (comps > Screen_chain_count(SCN_01_0922))
        Next_page(SCN_01_0922);
}

void Config_circuits()
{
    const int32_t sg = cur_dim[DK_SG];
    Set_per_page_to_10();
    Config_pages(In(sg, 1, REFR_SCTN_GRPS) ? pv::rfct_num_of_circuits(sg - 1) : 0, CIRCUITS_PER_PAGE, rfct_type);
}

void Config_leak_detectors()
{
    Set_per_page_to_16();
    Config_pages(pv::glob_leak_number_of_detectors(), DETECTORS_PER_PAGE, glob_leak_type);
}

// Loads the detector stored for the circuit into the selection; Set_circuit_leak updates the same
// selection when the detector is changed.
void init_leak() { cur_dim[DK_LEAK] = Db_getval(rfct_leak_monitor, cur_dim[DK_SG], cur_dim[DK_CT]); }

void Prepare_floating_suction()
{
    const int32_t sg = cur_dim[DK_SG];
    if (In(sg, 1, REFR_SCTN_GRPS)) {
        // One parameter holds either a node number or a point, depending on the type, so the
        // field's entry type and width are switched to match.
        const int32_t type = pv::rfsg_float_on_type(sg - 1);
        for (int32_t i = 0; i < cur_screen_def.field_count && i < SCREEN_FIELDS_MAX; ++i) {
            SCREEN_FIELD& f = screen_fields[i];
            if (f.pnum != rfsg_float_on_bdpt)
                continue;
            const int32_t v = pv::rfsg_float_on_bdpt(sg - 1);
            if (type == FLOAT_59X) {
                f.type = FT_IN;
                f.width = FLOAT_NODE_WIDTH;
                // A value left over from a point type is no valid node number and is reset to 0.
                if (!In(v, NODE_FIRST, NODE_LAST))
                    Gl_putval(0, rfsg_float_on_bdpt, sg);
            } else if (type == FLOAT_OWN_IO || type == FLOAT_SENSOR) {
                f.type = FT_BD;
                f.width = FLOAT_POINT_WIDTH;
                // Values from 1 to 199 are taken as node numbers left from the other type and
                // reset. Calculated points are refused for type 1 alone: 65010 is kept for type 3
                // but reset for type 1.
                if (In(v, NODE_FIRST, NODE_LAST) || (type == FLOAT_OWN_IO && In(v, CALC_POINT_FIRST, CALC_POINT_LAST)))
                    Gl_putval(0, rfsg_float_on_bdpt, sg);
            }
        }
    }
    if (Condition(VIF_Two_stage_control_disabled))
        Next_page(SCN_01_0921);
}

void Prepare_Bitzer_list()
{
    flds_per_page = BITZER_PER_PAGE;
    page_offset = 0;
    // The parameter serves here as the number of lines in the list: with 30 lines at 12 a page,
    // page 3 is the last. The offset is 0, so pages count from the start of the chain.
    if (page_num * BITZER_PER_PAGE >= Db_getval(rtc_fan_vo_algo_interval))
        Next_page(0);
}

void Set_subcooler_dim() { cur_dim[DK_SC] = Db_getval(rfct_subc_index, cur_dim[DK_SG], cur_dim[DK_CT]); }

void Init_overview()
{
    // The request is made on a front-end unit when the screen has changed, not when the same
    // screen is opened again.
    if (unit_type != UNIT_TYPE_FRONT_END || current_screen == previous_screen)
        return;
    // The unit's node database.
    static constexpr uint16_t NODE_DATABASE[] = {ndb_no_nodes,         ndb_subnet,           ndb_addr,
                                                 ndb_generic_model_id, ndb_generic_model_version, ndb_node_to_idx,
                                                 ndb_ip_addr,          ndb_gateway,          ndb_alt_model_id};
    constexpr int32_t NODE_DATABASE_TIMEOUT = 180;
    // The length is passed in bytes: nine 16-bit parameter numbers make 18.
    Unit_param_request(NODE_DATABASE, static_cast<int32_t>(sizeof NODE_DATABASE), this_81_addr, NODE_DATABASE_TIMEOUT);
}

namespace {

// Rail-heat pages: the rail-heat points of a kind ("RL" owners) and their lines per page.
constexpr int32_t RAIL_CONFIG_LINES = 2, RAIL_RELAY_LINES = 15, RAIL_SETTING_LINES = 5, RAIL_STATUS_LINES = 15;

// Rounds up: 31 lines at 15 a page give 3 pages, and 0 lines give 0.
int32_t Pages_of(int32_t count, int32_t lines) { return count / lines + (count % lines ? 1 : 0); }

int32_t Rail_heat_list(BDPT_KIND kind, int32_t lines)
{
    flds_per_page = lines;
    Build_point_list_by_tag(kind, "RL", 0, false);
    // The length is copied after the list is built, so that `list_count` agrees with the new list.
    pv::list_count() = bdpt_list_len;
    return bdpt_list_len;
}

}  // namespace

void Init_rail_heat_config() { Rail_heat_list(BDPT_KIND_SI, RAIL_CONFIG_LINES); }

void Init_rail_heat_relays() { total_pages = Pages_of(Rail_heat_list(BDPT_KIND_RO, RAIL_RELAY_LINES), RAIL_RELAY_LINES); }

void Init_rail_heat_settings()
{
    flds_per_page = RAIL_SETTING_LINES;
    // The settings and status pages build no point list; their page count comes from the stored
    // number of relays.
    total_pages = Pages_of(pv::rail_relay_count(), RAIL_SETTING_LINES);
}

void Init_rail_heat_status()
{
    flds_per_page = RAIL_STATUS_LINES;
    total_pages = Pages_of(pv::rail_relay_count(), RAIL_STATUS_LINES);
}
