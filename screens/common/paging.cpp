/*
 * Init and button functions that prepare the shown screen by writing shared state: the rows per
 * page, the next page in cur_screen_def, the PN selection and the parameter numbers of the loaded
 * fields. Several next-page functions only clear a link that the screen definition already
 * carries, so they act on a definition that has been loaded before them. Two counters read the
 * screen stack downwards from its top to number pages within a chain. RSORT is an in-place
 * quicksort that keeps its waiting ranges in a local array instead of recursing.
 */
#include "screens/common/paging.h"

#include <algorithm>
#include <cstring>

#include "Mmi/fieldval.h"
#include "Mmi/mmiid.h"
#include "Mmi/screenrec.h"
#include "Mmi/scrstack.h"
#include "db/startup/dbclear.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db_gen/parm_table.h"
#include "host/host_console.h"
#include "host/host_reset.h"
#include "kernel/kernel.h"
#include "mmi_gen/mmi_ids.h"
#include "screens_gen/cond_members.h"
#include "screens/common/members.h"

uint8_t clearBtnHasFocus = 0;
int32_t rsort_depth_used = 0;

namespace {

constexpr int32_t INV_CNTL_RXT = 2;          // rfcp_inv_cntl_type: a drive on the field network
constexpr int32_t PROOF_BITZER = 3;           // rfcp_proof_type: proved by a Bitzer module
constexpr int32_t DAMPER_CO2 = 3;             // hvdm_cntl_mthd
constexpr int32_t SENSOR_DISCHARGE_PSI = 1;   // rfcd_cntl_sensor_type: pressure sensors
constexpr int32_t SENSOR_DISCHARGE_PSI_AVG = 4;
constexpr int32_t FAN_STYLE_MULTI = 1;
constexpr int32_t PHONE_LAST_PAGE = 3;
constexpr int32_t IP_FIRST_PN = 3;            // the network pages edit entries 4 to 7
constexpr int32_t IP_LAST_PAGE = 4;
constexpr int32_t PRINTER_PN = 8;
constexpr int32_t RSORT_RANGES = 50;

// A screen id of 0 means that no page follows.
void Next_page(MMI_ID screen) { cur_screen_def.next_page = screen; }

int32_t Sel(int32_t pnum) { return Db_getval(pnum, DB_IDX_VECTOR, cur_dim); }

// A point assignment at the selection names a point.
bool Assigned(int32_t pnum)
{
    // A failed read and a stored point number of 0 both count as unassigned.
    BDPT_REC rec{};
    return Db_getbp(&rec, pnum, DB_IDX_VECTOR, cur_dim) == DB_AOK && rec.point != 0;
}

}  // namespace

void Set_per_page_to_2() { flds_per_page = 2; }
void Set_per_page_to_3() { flds_per_page = 3; }
void Set_per_page_to_4() { flds_per_page = 4; }
void Set_per_page_to_5() { flds_per_page = 5; }
void Set_per_page_to_6() { flds_per_page = 6; }
void Set_per_page_to_7() { flds_per_page = 7; }
void Set_per_page_to_8() { flds_per_page = 8; }
void Set_per_page_to_9() { flds_per_page = 9; }
void Set_per_page_to_10() { flds_per_page = 10; }
void Set_per_page_to_12() { flds_per_page = 12; }
void Set_per_page_to_13() { flds_per_page = 13; }
void Set_per_page_to_15() { flds_per_page = 15; }
void Set_per_page_to_16() { flds_per_page = 16; }

void Set_per_page_held(int32_t wanted)
{
    // With 10 rows wanted and a highest ordinal of 8 the result is 8, so entry 9 opens the second
    // page instead of being skipped. A screen whose fields have no ordinal above 0 gets the wanted
    // number unchanged.
    int32_t held = 0;
    const int32_t count = std::min<int32_t>(cur_screen_def.field_count, SCREEN_FIELDS_MAX);
    for (int32_t i = 0; i < count; ++i)
        held = std::max<int32_t>(held, screen_fields[i].ordinal);
    flds_per_page = static_cast<decltype(flds_per_page)>(held > 0 ? std::min(wanted, held) : wanted);
}

void Stop_pg_dn_on_no_data()
{
    // The link is only cleared here, never set: when both conditions hold, the next page of the
    // screen definition stays in force.
    if (!(Night_setback_4_Cooling() && Sel(hvcl_nsetbk_num_of_scheds) != 0))
        Next_page(0);
}

void Stop_pg_dn_no_rxt()
{
    if (!(Assigned(rfcp_rxt_comp) && Sel(rfcp_inv_cntl_type) == INV_CNTL_RXT))
        Next_page(0);
}

void Set_pg_dn_comp_status()
{
    // Cleared first, so that a compressor with neither module ends the chain. The Bitzer test
    // comes first and wins when both assignments are present.
    Next_page(0);
    if (Assigned(rfcp_bitz) && Sel(rfcp_proof_type) == PROOF_BITZER)
        Next_page(SCN_01_0118);
    else if (Assigned(rfcp_rxt_comp) && Sel(rfcp_inv_cntl_type) == INV_CNTL_RXT)
        Next_page(SCN_01_0116);
}

void Allow_pg_dn_on_dump_sched()
{
    if (!Dump_on_schedule())
        Next_page(0);
}

void Set_03_0303_pg_dn() { Next_page(Lite_need_any_sched_type() ? SCN_03_0310 : 0); }

void Set_03_0305_pg_dn() { Next_page(Photocell_used_or_ctrl_pt() ? SCN_03_0303 : 0); }

void Init_02_1038()
{
    // Where the number of schedules is shown on this screen, a count of 0 ends the chain.
    // Otherwise CO2 control, a CO2 override or night mode leads to 02_1045, whose own init then
    // decides on the schedule page.
    Next_page(0);
    if (RTC_show_num_sched_on_02_1038()) {
        if (Sel(hvdm_num_of_scheds) != 0)
            Next_page(SCN_02_1013);
    } else if (Sel(hvdm_cntl_mthd) == DAMPER_CO2 || Sel(hvdm_co2_override) != 0 ||
               RTC_damper_night_mode_allowed()) {
        Next_page(SCN_02_1045);
    }
}

void Init_02_1045() { Next_page(Sel(hvdm_num_of_scheds) != 0 ? SCN_02_1013 : 0); }

void Update_sensor_and_pg_dn()
{
    // The fields are adapted on whichever screen calls this; the choice of the next page below is
    // confined to 01_1033.
    Update_sensor_type();
    if (current_screen_moi != SCN_01_1033)
        return;
    if (Condenser_evaporative())
        Next_page(SCN_01_1037);
    else if (Sel(rfcd_fan_style) == FAN_STYLE_MULTI && Ctrl_method_cutin_cutout())
        Next_page(SCN_01_1036);
    else
        Next_page(SCN_01_1034);
}

void Setup_phones()
{
    cur_dim[DK_PN] = page_num;
    if (page_num == PHONE_LAST_PAGE)
        Next_page(0);
}

void Setup_IP_address()
{
    // Page 1 selects entry 1 + 3 = 4 and page 4 selects entry 7, where the chain ends.
    cur_dim[DK_PN] = page_num + IP_FIRST_PN;
    if (page_num == IP_LAST_PAGE)
        Next_page(0);
}

void Setup_printer() { cur_dim[DK_PN] = PRINTER_PN; }

void Update_sensor_type()
{
    // With pressure sensors the fields stay as defined. Otherwise the parameter numbers are
    // replaced in the loaded fields; a second run changes nothing, because no replacement is
    // itself a number to be replaced.
    const int32_t sensor = Sel(rfcd_cntl_sensor_type);
    if (sensor == SENSOR_DISCHARGE_PSI || sensor == SENSOR_DISCHARGE_PSI_AVG)
        return;
    // The pressure set-points are shown as temperature set-points.
    static const struct {
        uint16_t from, to;
    } swaps[] = {{rfcd_target_dsch_psi_sp, rfcd_target_temp},
                 {rfcd_fan_co_sp, rfcd_fan_co_sp_dleg},
                 {rfcd_fan_ci_sp, rfcd_fan_ci_sp_dleg}};
    for (int32_t i = 0; i < cur_screen_def.field_count && i < SCREEN_FIELDS_MAX; ++i)
        for (const auto& s : swaps)
            if (screen_fields[i].pnum == s.from)
                screen_fields[i].pnum = s.to;
}

// The name prefix chooses the parameters, so a new parameter whose name begins with list_ is reset
// here too.
void Reset_list_fields() { Db_reset_by_name_prefix("list_"); }

void Clear_page_offset() { page_offset = 0; }
void Clear_page_num() { page_num = 0; }
void Set_page_offset() { page_offset = page_num; }

void ChkForParmChng()
{
    Run_button_member(VO_is_stepper_module() ? EXF_ChkForStepParmChng : EXF_ChkForAoPredefParmChng);
}

void CancelClearBtnFocus() { clearBtnHasFocus = 0; }

void RSORT(void* base, int32_t count, size_t size, RSORT_COMPARE compare)
{
    // Cleared before the checks, so that a call that sorts nothing reports 0.
    rsort_depth_used = 0;
    if (count < 2 || !base || size == 0 || !compare)
        return;
    void* mem = nullptr;
    size_t got = 0;
    // The pivot needs a copy outside the array, since the swaps may move the record it was taken
    // from. Without memory for one record the array keeps its order.
    if (Os_mem_alloc(size, &mem, &got) != 0 || got < size) {
        if (mem)
            Os_mem_free(mem);
        PcPrintf("RSORT failed\n");
        return;
    }
    uint8_t* pivot = static_cast<uint8_t*>(mem);
    uint8_t* rec = static_cast<uint8_t*>(base);
    auto at = [&](int32_t i) { return rec + static_cast<size_t>(i) * size; };
    struct RANGE {
        int32_t lo, hi;
    } stack[RSORT_RANGES];
    int32_t depth = 0;
    stack[depth++] = {0, count - 1};
    rsort_depth_used = 1;
    while (depth > 0) {
        int32_t lo = stack[depth - 1].lo, hi = stack[depth - 1].hi;
        --depth;
        while (lo < hi) {
            int32_t i = lo, j = hi;
            std::memcpy(pivot, at((lo + hi) / 2), size);
            do {
                // Both scans stop at a record equal to the pivot, which keeps them inside the
                // range. This relies on a consistent compare that gives 0 for equal records.
                while (compare(at(i), pivot) < 0)
                    ++i;
                while (compare(pivot, at(j)) < 0)
                    --j;
                // When i and j meet on one record, both step past it without a swap, so the two
                // parts do not overlap and the loop ends.
                if (j >= i) {
                    if (i < j)
                        for (size_t b = 0; b < size; ++b) {
                            const uint8_t t = at(i)[b];
                            at(i)[b] = at(j)[b];
                            at(j)[b] = t;
                        }
                    ++i;
                    --j;
                }
            } while (j >= i);
            // The same two parts as ever; the larger waits, the smaller is sorted at once, so the
            // waiting ranges never exceed log2(count) < 50.
            if (j - lo < hi - i) {
                // For lo 0, hi 9, j 2 and i 4 the left part 0 to 2 is the smaller: 4 to 9 waits
                // and the loop goes on with 0 to 2. A part of fewer than two records is not
                // stored.
                if (i < hi)
                    stack[depth++] = {i, hi};
                hi = j;
            } else {
                if (lo < j)
                    stack[depth++] = {lo, j};
                lo = i;
            }
            if (depth > rsort_depth_used)
                rsort_depth_used = depth;
        }
    }
    Os_mem_free(mem);
}

int32_t Screen_run_page()
{
    // The entries below the top hold the earlier pages of the chain: page_num - 1 of them.
    int32_t run = 1;
    // With the chain A, B, B and page 3 shown, the first step finds B and the second finds A, so
    // the result is 2. The depth test keeps the index from going below the bottom of the stack.
    for (int32_t k = 1; k < page_num && scr_depth - k >= 0; ++k) {
        if (screen_stack[scr_depth - k].screen != current_screen_moi)
            break;
        ++run;
    }
    return run;
}

int32_t Screen_chain_count(uint16_t screen)
{
    // The chain's earlier pages are the page_num - 1 entries below the top.
    int32_t count = current_screen_moi == screen ? 1 : 0;
    // Other screens in between do not stop this count: for the chain B, A, B it gives 2 for B,
    // where Screen_run_page gives 1.
    for (int32_t k = 1; k < page_num && scr_depth - k >= 0; ++k)
        if (screen_stack[scr_depth - k].screen == screen)
            ++count;
    return count;
}

void Paging_reset()
{
    clearBtnHasFocus = 0;
    rsort_depth_used = 0;
}

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_MEMBERS, "screens/common/paging", Paging_reset};
}
