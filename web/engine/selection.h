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
    int32_t nodetype;       // "nodetype" as sent: the selection keeps it as its node type
    BDPT_KIND node_kind;    // the point kind it names (a number outside 0 to 255: no kind)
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

// The elements of the selection that number an object of their kind: each is 0 (none) or one of
// its kind's count, the size every parameter of the kind is stored at.
inline constexpr int32_t WEB_OBJECT_NUMBER_KINDS[] = {
    DK_RK,    DK_SG,    DK_CT,    DK_CA,    DK_CP,    DK_RFDRV, DK_AH,   DK_CH,  DK_LP,
    DK_LZ,    DK_EM,    DK_LEAK,  DK_ZONE,  DK_OCTL,  DK_MISOI, DK_MISRO, DK_MISSI, DK_MISVO,
    DK_CALPT, DK_GSP,   DK_AACMP, DK_PN,    DK_DIGI,  DK_ANLG,  DK_BPIDX, DK_GROUP,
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

// The steps that change the selection once it is set, the only writers of web_page_dim (which
// every other module reads as a const view).  Each amendment builds the amended selection from
// the one set, checks it again (Web_selection_sane) and only then stores it: false, nothing
// stored, when it would make the sound selection unsound; its caller refuses the request then.
// Empties the selection's elements (before each request: its rows depend on its own request alone).
void Web_selection_clear();
// The tab's set-up completes the selection its rows and put read; true for a tab without one.
[[nodiscard]] bool Web_selection_tab_setup(const TAB_DEF* tab);
// The rows of a tab as a page lists them: its set-up (Web_selection_tab_setup), then its rows on
// the selection set, which the rows' own callbacks complete as they are built (Tab_rows_set_up).
// A set-up refused leaves the selection as the request set it, and the rows are laid out on that
// (a set-up naming an object past its kind's count shows none of it).  The number of rows.
[[nodiscard]] int32_t Web_selection_tab_rows(const TAB_DEF* tab, FIELD_CTX* rows);
// A row a write names reads the selection set, and its put completes it.
void Web_selection_bind_row(FIELD_CTX* row);
// A link row names the object of the page it opens: the selection's element `kind` becomes
// `number`.
[[nodiscard]] bool Web_selection_follow_link(int32_t kind, int32_t number);
// A point's link row names the point both as its kind's element (DIGI or ANLG) and as the
// selection's point number (BPIDX).
[[nodiscard]] bool Web_selection_follow_point_link(int32_t kind, int32_t point);
// A leak detector on a plant of zoned detectors is shown in zone 1 when the selection names no
// zone; the zone the selection names after (0 when the default is refused).
[[nodiscard]] int32_t Web_selection_default_zone();

// The combo of a tab whose configure type the request supplies, on a page; on the I/O address page
// the kinds it lists by rack give the rack's combo and set the selection's configure type.
int32_t Xml_kr_tab_combo(int32_t type, const PAGE_DEF* page);
