#include "web/history/rows.h"

#include "Mmi/mmiid.h"
#include "host/host_reset.h"
#include "Mmi/phrases.h"
#include "db/dbget.h"
#include "db_gen/parm_table.h"
#include "flash/histname.h"
#include "mmi_gen/mmi_ids.h"
#include "format/line_formats.h"

#include <cstdio>

WEB_HIST_ROW_CALLBACKS web_hist_row_callbacks{};

void Web_set_hist_row_callbacks(const WEB_HIST_ROW_CALLBACKS& callbacks) { web_hist_row_callbacks = callbacks; }

namespace {
constexpr int32_t LIST_ENTRIES = 600;
constexpr int32_t LDP_COUNT = 600;
constexpr int32_t VIEW_SLOTS = 5;
constexpr int32_t VIEWS = 2;
constexpr int32_t RATE_LAST = 7;   // the last code of the sample-rate list
constexpr uint32_t ACCESS_RATE_ROW = 0x40000;
constexpr uint32_t ACCESS_GRAPH_ROW = 0;
constexpr size_t NAME_SIZE = 32;
constexpr size_t UNITS_SIZE = 24;
constexpr size_t LABEL_SIZE = 128;

int32_t Entries()
{
    const int32_t c = Db_getval(list_count);
    return c < 0 ? 0 : c > LIST_ENTRIES ? LIST_ENTRIES : c;
}

int32_t Entry_ldp(int32_t j)
{
    const int32_t ldp = Db_getval(list_ldp, j);
    return ldp >= 1 && ldp <= LDP_COUNT && Db_getval(hist_ldp_create_time, ldp) != 0 ? ldp : 0;
}

// The name of entry j in full: the page has room for a node's whole name, which the keypad's
// list cuts to its tail.
void Entry_name(char (&out)[HIST_FULL_NAME_SIZE], int32_t kind, int32_t j)
{
    Hist_point_full_name_text(out, HIST_FULL_NAME_SIZE, Bdpt_kind_from_number(static_cast<uint8_t>(kind)),
                              static_cast<uint16_t>(Db_getval(list_pnum, j)),
                              static_cast<uint8_t>(Db_getval(list_arg1, j)),
                              static_cast<uint8_t>(Db_getval(list_arg2, j)),
                              static_cast<uint8_t>(Db_getval(list_arg3, j)));
}

// One rate row of entry j under `label`.
void Rate_row(FIELD_CTX* rows, int32_t n, const TAB_DEF* tab, DIMS_VECTOR* selection, const char* label, int32_t j)
{
    const int32_t rate = Hist_entry_rate(j);
    Add_display_row(rows, n, tab, label, List_entry_text(LIS_SAMPLE_RATE, rate), "",
                    web_hist_row_callbacks.point_logging, nullptr, LIS_SAMPLE_RATE, 0, DKIND_LIST, list_pnum, 0,
                    static_cast<uint16_t>(j), 1, 0, rate, 0.0, 0, RATE_LAST, 0, selection, 0, ACCESS_RATE_ROW);
}

// The rows of the points by name: the name parameter of the list's point of each entry (the
// point list keeps its count first, entry j's point after it).
int32_t Point_rates(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, uint16_t name_parm)
{
    const int32_t count = Entries();
    int32_t n = 0;
    for (int32_t j = 1; j <= count && n < ROW_LIMIT; ++j) {
        char name[NAME_SIZE] = "";
        const int32_t point = Db_getval(list_mmi_bp, j + 1);
        if (point >= 1)
            Db_gets(name, name_parm, DB_IDX_POINT, point);
        Rate_row(rows, n++, tab, selection, name, j);
    }
    return n;
}
}  // namespace

int32_t Hist_entry_rate(int32_t j)
{
    const int32_t ldp = Entry_ldp(j);
    return ldp ? Db_getval(hist_ldp_samp_rate, ldp) : 0;
}

int32_t Dyn_hist_digi_rates(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t, int32_t)
{
    return Point_rates(tab, selection, rows, digi_name);
}

int32_t Dyn_hist_anlg_rates(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t, int32_t)
{
    return Point_rates(tab, selection, rows, anlg_name);
}

int32_t Dyn_hist_object_rates(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t, int32_t)
{
    const int32_t count = Entries();
    const int32_t kind = Db_getval(list_nodetype, 1);
    int32_t n = 0;
    for (int32_t j = 1; j <= count && n < ROW_LIMIT; ++j) {
        char name[HIST_FULL_NAME_SIZE];
        Entry_name(name, kind, j);
        Rate_row(rows, n++, tab, selection, name, j);
    }
    return n;
}

int32_t Dyn_hist_display_choice(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t, int32_t)
{
    const int32_t count = Entries();
    const int32_t list_kind = Db_getval(list_nodetype, 1);
    const int32_t view = Db_getval(hist_disp_auto_view) + 1;
    int32_t n = 0;
    for (int32_t j = 1; j <= count && n < ROW_LIMIT; ++j) {
        const int32_t own_kind = Db_getval(list_lkup, j);
        char name[HIST_FULL_NAME_SIZE];
        Entry_name(name, own_kind != 0 ? own_kind : list_kind, j);
        const int32_t raw = Db_getval(list_ldp, j);
        const int32_t ldp = raw >= 1 && raw <= LDP_COUNT ? raw : 0;
        char units[UNITS_SIZE] = "";
        if (ldp)
            Format_hist_dp_units(units, sizeof units, ldp);
        char label[LABEL_SIZE];
        std::snprintf(label, sizeof label, "%-25s %-4.4s %s", name, units,
                      List_entry_text(LIS_SAMPLE_RATE, Hist_entry_rate(j)));
        // Shown when a graph slot of the current view holds the entry's point; an empty slot (0)
        // holds no entry's point.
        int32_t shown = 0;
        for (int32_t s = 1; s <= VIEW_SLOTS && ldp && view >= 1 && view <= VIEWS; ++s)
            if (Db_getval(hist_disp_dp, s, view) == ldp)
                shown = 1;
        Add_display_row(rows, n++, tab, label, List_entry_text(LIS_NO_YES, shown), "",
                        web_hist_row_callbacks.display_point, nullptr, LIS_NO_YES, 0, DKIND_LIST, list_pnum, 0,
                        static_cast<uint16_t>(j), 1, 0, shown, 0.0, 0, 1, 0, selection, 0, ACCESS_GRAPH_ROW);
    }
    return n;
}

namespace {
// No puts on these rows until the install table runs again.
void Web_hist_row_callbacks_reset() { web_hist_row_callbacks = WEB_HIST_ROW_CALLBACKS{}; }
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "web/history/rows", Web_hist_row_callbacks_reset};
}  // namespace
