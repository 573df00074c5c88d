/*
 * Shows two readings of the energy meter selected in cur_dim, each divided by a fixed factor and
 * formatted with three decimals.
 */
#include "screens/history/get_meter_values.h"

#include <cstdio>
#include <cstring>

#include "db_gen/pv.h"
#include "kernel/text.h"
#include "nodes/devslot.h"
#include "screens/common/getcommon.h"

namespace {

constexpr int32_t LINE = 96;

bool In(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

// The node position (1-120) that a node-address element holds, 0 for none.
template <class... A>
int32_t Node_position(int32_t pnum, A... idx)
{
    return Node_at(pnum, idx...).slot;
}

int32_t Gn_raw(int32_t node, int32_t parm)
{
    // Both numbers start at 1; node 0, for no node, answers 0 without indexing the table.
    return In(node, 1, NODE_SLOTS) && In(parm, 1, DEVICE_PARM_COUNT) ? pv::octl_generic_value(node - 1, parm - 1) : 0;
}

}  // namespace

void Get_WNP_power_factor()
{
    if (!global_v_fld)
        return;
    const double v = Db_getfval(emon_wnp_pfavg, cur_dim[DK_EM]) / 100.0;
    Fv_real(v, FV_MIN_NONE);
    // This sets the text only, so the kind stays FV_FLOAT.
    Fv_printf("%5.3f", v);
}

void Get_Meter_value_D1000()
{
    if (!global_v_fld)
        return;
    // The ordinal selects a list entry, which holds the parameter number to read.
    const int32_t q = Db_getval(octl_generic_param_list, Field_ordinal());
    const int32_t node = Node_position(emgn_addr, cur_dim[DK_EM]);
    // A raw 12345 shows as 12.345.
    const double v = Gn_raw(node, q) / 1000.0;
    char text[LINE];
    Format_text(text, sizeof text, "%7.3f", v);
    Fv_text_kind(text);
}
