// read_info: one of the information dialog's pages, a device element per line.
#include "web/system/info_requests.h"

#include "http/xmlreq.h"
#include "Mmi/phrases.h"
#include "host/host_reset.h"
#include "http/xmlnum.h"
#include "http/xmltext.h"
#include "http/xmlvalue.h"
#include "mmi_gen/mmi_ids.h"
#include "web/system/info_pages.h"
#include "web/common/user_checks.h"

#include <cstdio>
#include <cstring>

namespace {
constexpr int32_t PAGE_AUDIT = 1;
constexpr int32_t PAGE_CALC = 2;
// The first word counts the slots that follow and must change with them.
constexpr uint16_t info_slots[] = {2, XK_INFO_INDEX, XK_PAGE};

// The page's rows: too large for the stack, written whole before they are read.
INFO_ROW info_rows[INFO_PAGE_ROWS];
void Info_rows_reset() { std::memset(info_rows, 0, sizeof info_rows); }
// Registers the clearing of the rows, so that a reset leaves nothing of an earlier request in
// them.
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "web/system/info_requests", Info_rows_reset};

// Returns the handler's failure value, so that a caller can set the error and leave in one
// statement.
uint8_t Fail(int32_t code)
{
    resp_error = code;
    return 0;
}
}  // namespace

uint8_t Xml_read_info(XML_NODE* root, XML_ARG* args)
{
    Xml_clear_args(args, info_slots);
    if (!Xml_load_args(root, args))
        return Fail(XE_DATA_ACCESS);
    int32_t page = 0;
    // Only a bad value is refused. Without the argument page stays 0, which selects the
    // information page like any number not tested below.
    if (Xml_arg_int(args, XK_INFO_INDEX, INT32_MIN, INT32_MAX, &page) == XML_NUM_BAD)
        return Fail(XE_ATTRIBUTE_VALUE);
    // The audit trail by page, newest first ("page" 0 the newest entries), apart from where the
    // audit screen stands; without "page" the page the audit screen shows.
    int32_t audit_page = -1;
    // The range starts at 0, so a request cannot send the -1 that marks a missing "page".
    if (Xml_arg_int(args, XK_PAGE, 0, INT32_MAX, &audit_page) == XML_NUM_BAD)
        return Fail(XE_ATTRIBUTE_VALUE);
    bool older = false;
    int32_t count;
    MMI_ID title_phrase;
    if (page == PAGE_AUDIT && audit_page >= 0) {
        count = Audit_newest_page_rows(info_rows, audit_page, &older);
        title_phrase = FPH_Audit_Trail;
    } else if (page == PAGE_AUDIT) {
        count = Audit_page_rows(info_rows);
        title_phrase = FPH_Audit_Trail;
    } else if (page == PAGE_CALC) {
        count = Calc_page_rows(info_rows);
        title_phrase = FPH_Calculations;
    } else {
        count = Info_page_rows(info_rows);
        title_phrase = FPH_Information;
    }
    // Held to the size of info_rows before the loop uses it as its bound.
    count = count < 0 ? 0 : count > INFO_PAGE_ROWS ? INFO_PAGE_ROWS : count;
    for (int32_t k = 0; k < count; ++k) {
        INFO_ROW& row = info_rows[k];
        row.text[INFO_TEXT_SIZE - 1] = '\0';
        char text[XML_TEXT_SIZE];
        std::snprintf(text, sizeof text, "%s", row.text);
        // Taken before the conversion, so the indent is counted on the text as the page builder
        // laid it out.
        const int32_t indent = Count_words_before_gap(text);
        Xml_text_to_utf8(text);
        XML_NODE* device = Xml_add_value_elem(root, {Xml_item_text("device", "")});
        // A failed device passes on as a null name, so one test covers both adds. Elements added
        // before a failure stay under root.
        XML_NODE* name = device ? Xml_add_value_elem(device, {Xml_item_text("name", text)}) : nullptr;
        if (!name)
            return 0;
        if (page == PAGE_AUDIT && !Xml_set_value_attr(name, {Xml_item_int("atitle", static_cast<int32_t>(row.kind))}))
            return 0;
        if (!Xml_set_value_attr(name, {Xml_item_int("indent", indent)}))
            return 0;
    }
    char title[XML_TEXT_SIZE];
    std::snprintf(title, sizeof title, "%s", Phrase_text(title_phrase));
    Xml_text_to_utf8(title);
    // total counts the rows of this reply, not those of the whole trail.
    if (!Xml_add_value_elem(root, {Xml_item_text("title", title), Xml_item_int("total", count)}))
        return 0;
    // Only a request that named a page gets "older", which tells the client whether asking for the
    // next page makes sense.
    if (page == PAGE_AUDIT && audit_page >= 0)
        return Xml_add_value_elem(root, {Xml_item_int("older", older ? 1 : 0)}) ? 1 : 0;
    return 1;
}
