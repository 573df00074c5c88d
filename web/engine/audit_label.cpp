// The label of a write's audit entry.
#include "web/engine/audit_label.h"

#include "kernel/text.h"
#include "Mmi/phrases.h"
#include "web/engine/alarm_routing.h"
#include "web/engine/node_groups.h"
#include "web/engine/object_kinds.h"

#include <cstdio>
#include <cstring>

namespace {
constexpr size_t AUDIT_NAME_SIZE = 64;
}  // namespace

void Web_selection_audit_label(const WEB_SELECTION& s, const PAGE_DEF* page, char* out, size_t size)
{
    if (!size)
        return;
    out[0] = '\0';
    const WEB_SELECTION_ARGS& a = s.request;
    const int32_t combo = a.combo != 0 ? a.combo : s.combo;
    const OBJECT_KIND* kind = Object_kind(combo);
    char name[AUDIT_NAME_SIZE] = "";
    if (kind && kind->name_text && kind->name_text(a.stype, s.dim, name, sizeof name))
        std::snprintf(out, size, "%s - ", name);
    const bool on_tab = Web_tab_slot(page, a.index);
    // A node's parameter group names the change; the first entry of the group list is no group
    // of the node but the summary of them all, so an edit made there is named by its tab.
    if (s.group_count != 0 && (a.group != 0 || !on_tab)) {
        const int32_t pnum = kind && kind->groups ? kind->groups(a.stype) : 0;
        if (pnum != 0) {
            char group[GROUP_NAME_SIZE];
            Xml_kr_group_name(group, sizeof group, pnum, &s.dim, NODE_GROUP_HIDDEN, a.isconfigure, a.group);
            const size_t n = std::strlen(out);
            Str_copy_dbcs(out + n, group, static_cast<int32_t>(size - 1 - n));
        }
    } else if (on_tab) {
        const size_t n = std::strlen(out);
        Str_copy_dbcs(out + n, Phrase_text(page->tab_labels[a.index]), static_cast<int32_t>(size - 1 - n));
        if (page == web_catalogue->by_name[ROUTING_PAGE] && !(kind && kind->audit_tab_label))
            Str_copy_dbcs(out, a.list_tab_name, static_cast<int32_t>(size - 1));
    }
}
