// The object a page request selects, computed once as one value: the request's numbers are read
// once, the object kind's row is looked up once, and the object numbers (the selection vector),
// the page that object really uses, its parameter groups and whether the plant has it at all are
// worked out together into a WEB_SELECTION.  The value is checked (Web_selection_sane) before it
// becomes the page request state the request handlers read (web_page_dim, web_override_page,
// web_group, web_group_count, web_object_missing, web_object_combo).
#pragma once
#include <cstddef>
#include <cstdint>

#include "http/xmlkey.h"
#include "web/engine/page.h"

// The request's numbers a selection reads, each read once (0 when absent or empty).
struct WEB_SELECTION_ARGS {
    int32_t cfgtype;        // "configuretype" as sent (the wire's 255 included)
    int32_t old_cfgtype;
    int32_t nodetype;
    int32_t index;          // the page's tab slot
    int32_t group;
    int32_t combo;          // the object kind the request names; 0 none
    int32_t bpidx;
    int32_t arg1, arg2, arg3;   // the object's numbers
    int32_t isconfigure;
    int32_t stype;
    int32_t useparent;      // a page opened from a link row: the parent's numbers below select
    int32_t parent_pnum;
    int32_t parent_bnum;
    int32_t parent_group;
    int32_t parent_list_index;
    int32_t calpt_index;    // read only for the calculated points' link rows that name one
    const char* list_tab_name;   // "listtabname": the tab label the client shows (never null)
};

// The reason a page request or a write for an object the plant no longer has is refused with
// (error 65): a page kept open or bookmarked for a removed object.
constexpr const char* WEB_OBJECT_GONE_TEXT = "The object is no longer in the plant";

// The selection of one request.
struct WEB_SELECTION {
    WEB_SELECTION_ARGS request;
    DIMS_VECTOR dim;             // the object numbers and the selection's other elements
    int32_t combo;               // the object kind selected or defaulted to; 0 none
    bool missing;                // the request names an object the plant does not have
    const PAGE_DEF* page;        // the object's own page in place of the one asked for; null none
    bool object_selected;        // the page is the object's own (its tabs replace the page's)
    bool history_page;           // the request is on the history configuration page
    int32_t group;               // the parameter group shown, 0 to group_count - 1 (0 without groups)
    int32_t group_count;         // the object's groups as the page lists them, 0 to GROUP_NAMES
};

// The selection's invariant: the group count within the names a page lists, the group one of
// them (or 0), an object found missing only of a kind the table knows or of a link row, and each
// element that numbers an object 0 (none) or within its kind's count.
// Asserted (host/host_assert.h) before a selection becomes the page request state.
bool Web_selection_sane(const WEB_SELECTION& s);

// The request's selection numbers; false when one is malformed (web_number_refused is set and
// nothing is selected).
bool Web_selection_args(const XML_ARG* args, WEB_SELECTION_ARGS* out);
// The selection of the request's numbers on a page (null: no page), from the page request state
// as it stands (the request's own, cleared before it).
WEB_SELECTION Web_selection_of(const WEB_SELECTION_ARGS& request, const PAGE_DEF* table);
// Checks the selection and makes it the page request state, with the names of its groups.
void Web_selection_set(const WEB_SELECTION& s);
// The three above: the request's selection on the page, set as the page request state and
// returned in *out (when given); false, with nothing set, when a number of it is malformed.
bool Web_select(const XML_ARG* args, const PAGE_DEF* table, WEB_SELECTION* out = nullptr);

// The page request state as it stands, as a selection, with `request` as its request's numbers.
WEB_SELECTION Web_selection_current(const WEB_SELECTION_ARGS& request);
// The selection of the request into the page request state; nothing when one of its numbers is
// malformed (web_number_refused is then set: the request is refused).
void Xml_kr_load_context(const XML_ARG* args, const PAGE_DEF* table);

// The steps that change the selection once it is set, the only writers of web_page_dim.  Each
// amendment builds the amended selection from the one set, checks it again (Web_selection_sane)
// and only then stores it: false, nothing stored, when it would make the sound selection unsound.
// Empties the selection's elements (before each request: its rows depend on its own request alone).
void Web_selection_clear();
// The tab's set-up completes the selection its rows and put read; true for a tab without one.
bool Web_selection_tab_setup(const TAB_DEF* tab);
// The rows of a tab as a page lists them: its set-up (Web_selection_tab_setup), then its rows on
// the selection set, which the rows' own callbacks complete as they are built (Tab_rows_set_up).
int32_t Web_selection_tab_rows(const TAB_DEF* tab, FIELD_CTX* rows);
// A row a write names reads the selection set, and its put completes it.
void Web_selection_bind_row(FIELD_CTX* row);
// A link row names the object of the page it opens: the selection's element `kind` becomes
// `number`.
bool Web_selection_follow_link(int32_t kind, int32_t number);
// A point's link row names the point both as its kind's element (DIGI or ANLG) and as the
// selection's point number (BPIDX).
bool Web_selection_follow_point_link(int32_t kind, int32_t point);
// A leak detector on a plant of zoned detectors is shown in zone 1 when the selection names no
// zone; the zone the selection names after.
int32_t Web_selection_default_zone();

// Whether a tab is one of a catalogue list of tabs.
bool Web_tab_in(const TAB_DEF* tab, const TAB_DEF* const* tabs, int32_t count);
// The alarm output of row i of the alarm routing list, 1 to 21.
int32_t Xml_kr_alarm_output_of_row(int32_t i);
int32_t Xml_kr_cfgtype_in(int32_t code);    // 255 becomes 20
int32_t Xml_kr_cfgtype_out(int32_t code);   // 20 becomes 255
// The combo of a tab whose configure type the request supplies, on a page; on the I/O address page
// the kinds it lists by rack give the rack's combo and set the selection's configure type.
int32_t Xml_kr_tab_combo(int32_t type, const PAGE_DEF* page);
// The n-th group (1-based) of a device slot whose info word has no bit of the mask, 0 for none.
int32_t Xml_kr_visible_group(int32_t slot, int32_t n, uint16_t mask);
// The name of group q of the node the address parameter names ("All parameters" or "Summary"
// for q 0; "err2" no node, "err3" no device slot).
void Xml_kr_group_name(char* out, size_t size, int32_t address_pnum, const DIMS_VECTOR* selection, uint16_t mask,
                       int32_t isconfigure, int32_t q);
// The part of a page's token that says which object the selection made by a request names, as
// the user knows it, on the page's tab slot `index`: the object's kind and the numbers of the
// objects it is found by, its name, the names of the rack, suction group, circuit or HVAC unit it
// belongs to and of the point it is, and the date and clock forms the display reads dates and
// times in.  A function of what the plant holds alone
// (the same plant gives the same token in every run); the rows a page shows add to it
// (`Xml_kr_rows_token`, web/engine/shown_row.h).  Read once the request's selection is made,
// before a tab's set-up.
uint32_t Web_selection_token(const PAGE_DEF* page, int32_t index, int32_t stype);
// What names the selection's object to the user alone (its kind, its name, its parents' and its
// point's names; no numbers), within 31 bits: a page finds by it the object it was read for
// wherever that object now stands.
uint32_t Web_object_token(int32_t stype);
// Sets a page's token on a reply's root as "layout": the client sends it back with each write
// from the page, and a write whose page now has another token is refused.  False out of memory.
bool Web_page_token_attr(XML_NODE* root, uint32_t token);
// The label a write puts before the audit entry of an edited row: the selected object's name,
// " - ", and the parameter group's or the tab's label.
void Web_selection_audit_label(const WEB_SELECTION& s, const PAGE_DEF* page, char* out, size_t size);
