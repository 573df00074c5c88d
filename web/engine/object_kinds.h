// The plant's object kinds as the page requests name them: one row a kind, keyed by the kind's
// number on the wire (the request's "combo").  Each row answers every question the page engine asks
// of an object: whether the object a request names exists, the plant's first one, the selection
// elements it sets, the address parameter whose groups name its settings, its name, how its page is
// picked, the status types and tab types that stand for it.  The engine asks only this table, so a
// question answered for one kind is answered for all of them.
//
// The rows are also read at build time (tools/kinds_table.py): the client's table of kinds and the
// member index are generated from them.  Keep each row's members written as ".member = value".
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "web/engine/kind_codes.h"
#include "web/engine/status_types.h"
#include "web/engine/page.h"
#include "web/engine/page_consts.h"

// A request's object: an object number the plant cannot have reads NO_OBJECT.
constexpr int32_t NO_OBJECT = -1;
struct KIND_REQUEST {
    int32_t stype;      // the status type the request names (a generic object's kind)
    BDPT_KIND nodetype;
    int32_t a, b, c;    // the object's numbers (arg1 to arg3)
    int32_t bpidx;      // a point's index, 0-based
    bool isconfigure;   // the request asks for the configuration page
    // The request names the kind itself: 0 for the object's number is refused.  A kind asked for
    // only by its tab (or the I/O address page's rack) may name no object.
    bool named;
};

// How an object's page is picked.
enum class PAGE_PICK : uint8_t {
    NONE,              // the page asked for shows it
    PAGES,             // its standard pages, or (variant) its alternate ones and the node's groups
    CONDENSER_STYLE,   // the air, evaporative or water condenser pages by the rack's condenser
    BY_STATUS_TYPE,    // the page asked for, with the groups of the generic object the stype names
    POINT,             // the point's own status page by node type
};

using PAGE_PAIR = const PAGE_DEF* (WEB_CATALOGUE::*)[2];
using KIND_MISSING_FN = bool (*)(const KIND_REQUEST& r);
using KIND_FIRST_FN = void (*)(int32_t* a, int32_t* b);
using KIND_SELECT_FN = void (*)(const KIND_REQUEST& r, DIMS_VECTOR* d);
using KIND_GROUPS_FN = int32_t (*)(int32_t stype);
using KIND_NAME_FN = bool (*)(int32_t stype, const DIMS_VECTOR& d, char* name, size_t size);
using KIND_VARIANT_FN = bool (*)(const DIMS_VECTOR& d);

constexpr size_t KIND_STYPES = 3;
constexpr size_t KIND_TAB_TYPES = 3;

struct OBJECT_KIND {
    int32_t combo;
    const char* name;        // as the client and the member index name it
    int32_t page_stype;      // the status type the client opens its page with; 0: not listed there
    int32_t generic_stype;   // ... and that of its generic controller's page; 0: none
    int32_t alias;           // the kind the client lists its objects under; 0: its own
    std::array<int32_t, KIND_STYPES> stypes;         // status types naming it without a combo
    std::array<int32_t, KIND_TAB_TYPES> tab_types;   // configure types of the tabs that edit it
    bool io_by_rack;         // the I/O address page opened for it lists its rack's points
    bool audit_tab_label;    // an edit on the alarm routing page audits the tab's own label
    KIND_MISSING_FN missing;   // whether the object the request names is none the plant has
    KIND_FIRST_FN first;       // the plant's first object; null: number 1 when it exists
    KIND_SELECT_FN select;     // sets the selection elements the object's rows read
    KIND_GROUPS_FN groups;     // the address parameter whose groups name it; null: none
    KIND_NAME_FN name_text;    // its name; null: none
    PAGE_PICK pick;
    KIND_VARIANT_FN variant;   // PAGES: the object takes its alternate pages
    PAGE_PAIR standard;        // PAGES: status and configuration page; null: the page asked for
    PAGE_PAIR alternate;
    int32_t alternate_groups;  // PAGES: the address parameter whose groups the alternate pages show
    // PAGES: whether the object keeps the page asked for instead of its standard pages (a group a
    // pack controller's node runs on a rack of its own control); null: never.
    KIND_VARIANT_FN keeps_page;
    // The parameter that assigns the points of a point object's kind: a page of that kind selected
    // by a point another parameter holds names no object of the kind.  0: not a point kind.
    uint16_t point_assign;
};

extern const std::span<const OBJECT_KIND> object_kinds;

// The row of a combo; null for a number that names no kind.
const OBJECT_KIND* Object_kind(int32_t combo);
// The combo of a status type (a request naming its object by number without a combo); 0 none.
int32_t Stype_combo(int32_t stype);
// The combo of a tab's configure type; 0 none.
int32_t Cfgtype_combo(int32_t type);
// Whether the I/O address page opened with this configure type lists the rack's points.
bool Cfgtype_lists_rack(int32_t type);
// Whether the request names an object the plant does not have (unknown kinds never do).
bool Kind_object_missing(int32_t combo, const KIND_REQUEST& r);
// The plant's first object of a kind (*a, and *b the first circuit of a group); both 0 for none.
void Kind_first_object(int32_t combo, int32_t* a, int32_t* b);
// The same by the kind's row (null: a kind the table does not know).
void Kind_row_first_object(const OBJECT_KIND* kind, int32_t* a, int32_t* b);
// Whether `point` of node type `nodetype` (0 to 3) is held by a parameter other than the one that
// assigns the points of the combo's kind; false for a kind of no points and for a request that
// names no point.
bool Kind_point_of_other_kind(int32_t combo, BDPT_KIND nodetype, int32_t point);
bool Kind_row_point_of_other_kind(const OBJECT_KIND* kind, BDPT_KIND nodetype, int32_t point);
// The address parameter whose groups name the object's settings; 0 for none.
int32_t Kind_group_address(int32_t combo, int32_t stype);
// The name of the selected object; false when the kind names none.
bool Kind_object_name(int32_t combo, int32_t stype, const DIMS_VECTOR& d, char* name, size_t size);

// A 1-based instance of a dimension kind, 0 when outside its count.
int32_t Dim_instance(int32_t kind, int32_t value);
