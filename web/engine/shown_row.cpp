// The rows a page request's tab shows, read back for a write.
#include "web/engine/shown_row.h"

#include <cstdio>
#include <cstring>

namespace {
int32_t Arg(const XML_ARG* args, int32_t code) { return static_cast<int32_t>(Xml_kr_number(args, code)); }

// A row label as the client sends it back: without the indent and the blanks around it.
bool Same_label(const char* row_label, const char* sent)
{
    const auto trimmed = [](const char* s, size_t* n) {
        while (*s == ' ')
            ++s;
        size_t k = std::strlen(s);
        while (k > 0 && s[k - 1] == ' ')
            --k;
        *n = k;
        return s;
    };
    size_t a = 0, b = 0;
    const char* x = trimmed(row_label, &a);
    const char* y = trimmed(sent, &b);
    return a == b && std::strncmp(x, y, a) == 0;
}
}  // namespace

const TAB_DEF* Xml_kr_listed_tab(const PAGE_DEF* page, int32_t index, bool* reset)
{
    *reset = false;
    if (!page || index < 0 || index >= static_cast<int32_t>(page->tab_count) || index >= PAGE_TAB_SLOTS ||
        !page->tabs[index])
        return nullptr;
    const PAGE_DEF* over = web_override_page;
    if (!over || over == page)
        return page->tabs[index];
    if (web_object_selected && index < static_cast<int32_t>(over->tab_count))
        return over->tabs[index];
    *reset = web_object_selected != 0;
    return over->tabs[0];
}

bool Xml_kr_shown_row_text(const XML_ARG* args, const PAGE_DEF* page, const FIELD_CTX& want, const char* label,
                           char* out, size_t size)
{
    if (!out || size == 0)
        return false;
    out[0] = '\0';
    bool reset = false;
    const TAB_DEF* tab = Xml_kr_listed_tab(page, Arg(args, XK_INDEX), &reset);
    if (!tab || !web_rows)
        return false;
    // The rows are built as read_list builds them, on a copy of the selection: a row's get must
    // not move the object the write goes to.
    DIMS_VECTOR selection = web_page_dim;
    const uint8_t keep_request = in_xml_request;
    const int32_t keep_page = g_iPageNum;
    const uint8_t keep_multi = g_iMultiPage;
    in_xml_request = 1;
    g_iPageNum = Arg(args, XK_PAGE) < 0 ? 0 : Arg(args, XK_PAGE);
    const int32_t n = Tab_items_to_rows(tab, &selection, web_rows, -1, -1);
    in_xml_request = keep_request;
    g_iPageNum = keep_page;
    g_iMultiPage = keep_multi;
    // The row of the parameter, indexes and put; of several such rows, the one of the label sent.
    const FIELD_CTX* found = nullptr;
    for (int32_t i = 0; i < n && i < ROW_LIMIT; ++i) {
        const FIELD_CTX& r = web_rows[i];
        if (r.pnum != want.pnum || r.index1 != want.index1 || r.index2 != want.index2 || r.put != want.put)
            continue;
        if (!found)
            found = &r;
        if (label && Same_label(r.label_text, label)) {
            found = &r;
            break;
        }
    }
    if (!found)
        return false;
    if (found->unit_text[0])
        std::snprintf(out, size, "%s %s", found->value_text, found->unit_text);
    else
        std::snprintf(out, size, "%s", found->value_text);
    return true;
}
