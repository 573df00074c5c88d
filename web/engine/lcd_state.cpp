#include "web/engine/lcd_state.h"

#include "Mmi/fieldval.h"
#include "db/dbinfo.h"
#include "db_gen/parm_table.h"
#include "host/host_assert.h"
#include "host/host_reset.h"

#include <cstdint>
#include <cstring>

namespace {
// The rows of the shared lists.  Each is a plain stored or runtime row whose storage is copied
// whole; the alarm-configuration list is the bulk (600 entries of each column).
constexpr uint16_t SHARED_ROWS[] = {
    list_class,     list_dim1,      list_count,     list_enable,    list_lkup,      list_arg1,
    list_arg2,      list_arg3,      list_level,     list_bpindex,   list_nodetype,  list_cfgidx,
    list_setpoint,  list_time_unit, list_time_count, list_sched_on, list_sched_off, list_sched_days,
    list_cycles,    list_rack,      list_pnum,      list_mmi_bp,    list_type,      list_ldp,
    list_odp,       list_circ,      list_case,      list_time,      list_mmi_bp2,   list_action,
    octl_generic_num_param_list,    octl_generic_param_list};
constexpr int32_t SHARED_ROW_COUNT = static_cast<int32_t>(sizeof SHARED_ROWS / sizeof SHARED_ROWS[0]);
// Room for every row above (the alarm list's columns of at most 4 bytes x 600, the node list).
constexpr size_t SAVE_AREA_SIZE = 64 * 1024;

struct ROW_STORE {
    unsigned char* at;
    size_t size;
};
ROW_STORE rows[SHARED_ROW_COUNT];
size_t rows_total = 0;
bool rows_known = false;
unsigned char save_area[SAVE_AREA_SIZE];
DIMS_VECTOR saved_dim{};
bool saved = false;

// Where each row lives and how large it is, found once: the layout does not change while the
// program runs.
void Know_rows()
{
    if (rows_known)
        return;
    rows_total = 0;
    for (int32_t k = 0; k < SHARED_ROW_COUNT; ++k) {
        void* at = nullptr;
        size_t size = 0;
        if (Db_parm_info(DBI_STORAGE, SHARED_ROWS[k], 0, &at, sizeof at) == 0 && at) {
            size = static_cast<size_t>(Db_parm_info(DBI_ELEM_SIZE, SHARED_ROWS[k]));
            const int32_t dims = Db_parm_info(DBI_NUM_DIMS, SHARED_ROWS[k]);
            for (int32_t d = 1; d <= dims; ++d)
                size *= static_cast<size_t>(Db_parm_info(DBI_DIM_COUNT, SHARED_ROWS[k], d));
        }
        if (rows_total + size > SAVE_AREA_SIZE)
            size = 0;   // never more than the area holds (the build's table keeps well inside)
        rows[k] = {static_cast<unsigned char*>(at), size};
        rows_total += size;
    }
    QZ_ASSERT(rows_total <= SAVE_AREA_SIZE);
    rows_known = true;
}
}  // namespace

void Web_lcd_state_save()
{
    Know_rows();
    size_t off = 0;
    for (const ROW_STORE& r : rows) {
        if (r.size)
            std::memcpy(save_area + off, r.at, r.size);
        off += r.size;
    }
    saved_dim = cur_dim;
    saved = true;
}

void Web_lcd_state_restore()
{
    if (!saved)
        return;
    size_t off = 0;
    for (const ROW_STORE& r : rows) {
        if (r.size)
            std::memcpy(r.at, save_area + off, r.size);
        off += r.size;
    }
    cur_dim = saved_dim;
    saved = false;
}

namespace {
void Web_lcd_state_reset()
{
    saved = false;
    saved_dim = DIMS_VECTOR{};
}
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "web/engine/lcd_state", Web_lcd_state_reset};
}  // namespace
