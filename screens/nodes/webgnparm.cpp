// The puts of the generic-node rows that web/ builds at request time: a device parameter row's
// value written to the node, the node's description line, and the copy screen's selection.
#include "screens/nodes/webputs.h"

#include "db/dbdevslot.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "http/xmltext.h"
#include "nodes/devslot.h"
#include "web/nodes/gn_copy_rows.h"
#include "web/nodes/gn_parameter_tabs.h"
#include "web/engine/item_callbacks.h"
#include "web/common/gn_request_values.h"

#include <cmath>
#include <cstdio>

namespace {
constexpr uint8_t DKIND_WHOLE_FIRST = 4, DKIND_WHOLE_LAST = 6, DKIND_REAL = 7;
constexpr size_t VALUE_TEXT_BYTES = 64;
}  // namespace

int32_t Put_gn_addr_param_value(FIELD_CTX* f)
{
    BDPT_REC rec{};
    if (!f->selection || Db_getbp(&rec, f->pnum, DB_IDX_VECTOR, f->selection) != DB_AOK ||
        rec.point < 1 || rec.point > GN_NODE_COUNT)
        return Web_put_refused();
    const int32_t slot = Dev_slot_of_node(rec.point);
    // The parameter index comes from the client: below the device's own count.
    if (!slot || f->index1 >= Dev_parm_count(slot))
        return Web_put_refused();
    // A value the device measures takes no write, whatever the client sends.
    if (!Gn_parm_writable(slot - 1, f->index1))
        return Gn_parm_read_only_refused();
    char value[VALUE_TEXT_BYTES] = "";
    if (f->display_kind >= DKIND_WHOLE_FIRST && f->display_kind <= DKIND_WHOLE_LAST)
        std::snprintf(value, sizeof value, "%d", static_cast<int>(f->ival));
    else if (f->display_kind == DKIND_REAL && std::isfinite(f->fval))
        std::snprintf(value, sizeof value, "%f", f->fval);
    else
        return Web_put_refused();
    char written[XML_TEXT_SIZE] = "";
    if (!Xml_write_gn_parm(written, rec.point, slot - 1, f->index1, value))
        return Web_put_refused();
    return Web_put_outcome(0);
}

int32_t Put_gn_node_description(FIELD_CTX* f)
{
    if (f->pnum != octl_description || f->index1 < 1 || f->index1 > GN_NODE_COUNT || f->index2 < 1 ||
        f->index2 > dim_kind[DK_SECT].count || (f->value_kind & VK_KIND_MASK) != VK_TEXT)
        return Web_put_refused();
    f->value_raw[VALUE_RAW_SIZE - 1] = '\0';
    // The node's parameters are point-indexed: the node by its number, then the line.
    return Web_put_outcome(Gl_puts(f->value_raw, octl_description, DB_IDX_POINT, static_cast<int32_t>(f->index1),
                                   static_cast<int32_t>(f->index2)));
}

int32_t Put_gn_copy_to_selection(FIELD_CTX* f)
{
    const int32_t addr = Gn_copy_addr_of_kind(f->pnum);
    // The list of the source the page shows, with the targets selected on it.
    if (!addr || !f->selection || Gn_copy_list_prepare(f->selection, addr) == 0)
        return Web_put_refused();
    return Put_copy_object_config(f);
}

int32_t Toggle_gn_copy_target(FIELD_CTX* f)
{
    return Gn_copy_mark_toggle(f->index2) ? Web_put_outcome(0) : Web_put_refused();
}

int32_t Set_all_gn_copy_targets(FIELD_CTX* f)
{
    return Gn_copy_mark_all(f->index2) ? Web_put_outcome(0) : Web_put_refused();
}
