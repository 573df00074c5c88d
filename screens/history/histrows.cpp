// Row callbacks of the history view: the names of the logged points that the view in use shows.
#include "screens/history/webputs.h"

#include "db/dbget.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "flash/histname.h"
#include "kernel/text.h"
#include "Mmi/phrases.h"
#include "mmi_gen/mmi_ids.h"

namespace {
constexpr int32_t VIEW_SLOTS = 5;
constexpr int32_t VIEWS = 2;

bool In(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }
}  // namespace

// The number in index2 counts slots from 1 while the accessor counts from 0, so slot 2 of view 1
// reads hist_disp_dp(1, 1). A slot or view out of range gives point 0, which takes the same path
// as an empty slot.
void Get_hist_view_point_name(FIELD_CTX* f)
{
    f->value_kind = VK_TEXT;
    const int32_t view = pv::hist_disp_auto_view();
    const int32_t p = In(f->index2, 1, VIEW_SLOTS) && In(view, 0, VIEWS - 1) ? pv::hist_disp_dp(f->index2 - 1, view) : 0;
    // The range test has to come first, because p - 1 is used as an index right after it. A
    // creation time of zero marks an unused entry.
    if (!In(p, 1, dim_kind[DK_LDP].count) || pv::hist_ldp_create_time(p - 1) == 0) {
        Str_copy_dbcs(f->value_raw, Phrase_text(FPH_Not_configured), VALUE_RAW_SIZE - 1);
        return;
    }
    char text[HIST_NAME_SIZE] = "";
    Hist_point_name_text(text, pv::hist_ldp_node_type(p - 1), pv::hist_ldp_param_num(p - 1),
                         pv::hist_ldp_param_args(p - 1, 0), pv::hist_ldp_param_args(p - 1, 1),
                         pv::hist_ldp_param_args(p - 1, 2));
    Str_copy_dbcs(f->value_raw, text, VALUE_RAW_SIZE - 1);
}
