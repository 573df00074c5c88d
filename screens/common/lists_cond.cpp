// The hand-written condition members of the list screens: the rows of
// screens/common/lists.cond.txt marked hand (the controller list, the cells, the point lists and
// the network alarm log).
#include <algorithm>

#include "Mmi/condfn.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "mmi_gen/mmi_ids.h"
#include "screens/common/condforms.h"
#include "screens/common/members.h"
#include "screens/common/pointlist.h"
#include "screens_gen/cond_members.h"

namespace {

constexpr int32_t KIND_FIRST_CASE = 1;        // kind byte of a point-list entry
constexpr int32_t ACTION_ALARM_FIRST = 2;     // communication-failure settings that raise an alarm

// The network alarm log: alog_network_data holds one record per position, its status in byte 3.
constexpr int32_t STATUS_BYTE = 3;
constexpr uint8_t ST_ACK_1 = 1, ST_ACKED = 2, ST_ACK_4 = 4, ST_ACK_8 = 8;
constexpr uint16_t LIST_ACTIVE = 402, LIST_ACKNOWLEDGED = 403, LIST_CLEARED = 404;

int32_t Log_positions() { return Cf_count(DK_ALRMN); }

bool Active(uint8_t s) { return (s & ST_ACKED) == 0; }
bool Acknowledged(uint8_t s) { return (s & ST_ACKED) != 0 && ((s & ST_ACK_1) != 0 || (s & ST_ACK_4) == 0); }
bool Cleared(uint8_t s)
{
    const uint8_t all = ST_ACKED | ST_ACK_4 | ST_ACK_8;
    return (s & all) == all;
}
bool None(uint8_t) { return false; }

// The entries in use, at most one per position, whatever a loaded count holds.
int32_t Log_used() { return std::min<int32_t>(pv::alog_network_count(), Log_positions()); }

uint8_t Status_at(int32_t position) { return pv::alog_network_data(position, STATUS_BYTE); }

// Walks the log newest first (from the position before the next one to be written, wrapping from
// position 0 to the last) and answers whether it holds at least the row's entry of the list.
uint8_t Network_list_row(bool (*belongs)(uint8_t))
{
    if (!Have_a_network_alarm())
        return 0;
    const int64_t entry = Cf_row() + Cf_pidx() * Cf_fpp();
    if (entry <= 0)
        return 1;
    const int32_t positions = Log_positions();
    // A loaded next position beyond the log counts round it, as the log writes it.
    int32_t at = pv::alog_network_index() % positions;
    int64_t found = 0;
    for (int32_t visited = Log_used(); visited > 0; --visited) {
        at = at == 0 ? positions - 1 : at - 1;
        if (belongs(Status_at(at)) && ++found >= entry)
            return 1;
    }
    return 0;
}

}  // namespace

uint8_t Have_more_qzc81s()
{
    const bool more = Cf_page() * Cf_fpp() < Cf_sel(syst_num_of_qzc81s);
    if (more)
        Cf_next_page(SCN_08_0101);
    else
        Cond_end_paging();
    return more ? 1 : 0;
}

uint8_t Cell_has_data()
{
    const int64_t row = Cf_row();
    return row < MMI_CELL_COUNT && Mmi_cell(static_cast<int32_t>(row)) != 0 ? 1 : 0;
}

uint8_t Listed_point_exists()
{
    const int64_t e = Cf_row() + Cf_pidx() * Cf_fpp();
    const int64_t count = pv::list_mmi_bp(0);
    return e >= 1 && e <= count && e + 1 <= dim_kind[DK_CLIST].count && pv::list_mmi_bp(static_cast<int32_t>(e)) != 0 ? 1 : 0;
}

uint8_t Cell_is_zero()
{
    const int64_t row = Cf_row();
    return row < MMI_CELL_COUNT && Mmi_cell(static_cast<int32_t>(row)) == 0 ? 1 : 0;
}

uint8_t First_case_on_circuit()
{
    if (Cf_row() + (Cf_page() - 1) * Cf_fpp() > bdpt_list_len)
        return 0;
    const BDPT_LIST_ENTRY* e = Bdpt_list_entry(Cf_row() + Cf_pidx() * Cf_fpp());
    return e && Bdpt_kind_number(e->kind) == KIND_FIRST_CASE ? 1 : 0;
}

uint8_t Have_more_service_pages()
{
    const bool more = Cf_page() * Cf_fpp() < bdpt_list_len;
    if (!more)
        Cond_end_paging();
    return more ? 1 : 0;
}

uint8_t Have_a_bdpt_and_S5_action()
{
    return Have_a_bdpt() && Get_alrm_io_comm_enab_raw() >= ACTION_ALARM_FIRST && pv::acfg_use_s5_extra_action() != 0
               ? 1
               : 0;
}

uint8_t Have_a_bdpt_and_S5_action_not()
{
    return Have_a_bdpt() && Get_alrm_io_comm_enab_raw() >= ACTION_ALARM_FIRST && pv::acfg_use_s5_extra_action() == 0
               ? 1
               : 0;
}

uint8_t Have_an_acknowleged_network_alarm() { return Network_list_row(Acknowledged); }
uint8_t Have_a_cleared_network_alarm() { return Network_list_row(Cleared); }
uint8_t Have_an_active_network_alarm() { return Network_list_row(Active); }

uint8_t Have_more_network_alarm_pages()
{
    bool (*belongs)(uint8_t) = None;
    switch (cur_screen_def.number) {
    case LIST_ACTIVE: belongs = Active; break;
    case LIST_ACKNOWLEDGED: belongs = Acknowledged; break;
    case LIST_CLEARED: belongs = Cleared; break;
    default: break;
    }
    int64_t count = 0;
    for (int32_t at = 0, used = Log_used(); at < used; ++at)
        if (belongs(Status_at(at)))
            ++count;
    const int64_t fpp = Cf_fpp();
    if (fpp != 0)
        total_pages = static_cast<int32_t>(count / fpp + (count % fpp != 0 ? 1 : 0));
    const bool more = Cf_page() * fpp < count;
    if (!more)
        Cond_end_paging();
    if (Cf_phrase() == FPH_PG_UP)
        return more ? 0 : 1;
    return more ? 1 : 0;
}
