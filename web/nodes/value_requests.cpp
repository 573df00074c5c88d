/*
 * Answers the read_val and write_val requests by walking the "val" children of the request. For
 * each child the attributes are loaded into one shared argument array, a reader or writer is
 * picked by tag or by number, and the result replaces the child's text. As the array is reused,
 * Load_val must clear the previous child's attributes before it loads the next. The readers and
 * writers turn the node attribute into a point record first and pass that on to the generic-node
 * functions.
 */
#include "web/nodes/value_requests.h"

#include "db/dbpoint.h"
#include "http/xmlnum.h"
#include "http/xmlreq.h"
#include "http/xmltext.h"
#include "http/xmlvalue.h"
#include "web/common/gn_request_values.h"
#include "web/common/reply.h"
#include "web/common/user_checks.h"

#include <cstdint>
#include <cstring>

namespace {
constexpr int32_t FIELD_FIRST = XK_NAME;         // field="name" is index 0 ... "all" index 4
constexpr uint8_t USER_ROW_MAX = 1;              // write_val: users of row 1 only
constexpr int32_t ID_CLASS_SHIFT = 16;
constexpr int32_t NODE_MAX = UINT8_MAX;          // a node number is a byte
constexpr int32_t FLAG_MIN = INT32_MIN, FLAG_MAX = INT32_MAX;   // num_only, valid_only: not 0 is set

// The first entry is the number of keywords that follow and must change with the list. A
// per-element keyword left out here would carry its value over from one val element to the next.
constexpr uint16_t read_clear_list[] = {13, XK_NODETYPE, XK_NODE, XK_MOD, XK_POINT, XK_SECT, XK_VID, XK_CID,
                                        XK_FIELD, XK_MIN, XK_MAX, XK_DEFAULT, XK_ALL, XK_TAG};
// Counted in the same way. It includes XK_SET, so an element without a set value cannot write that
// of the element before it.
constexpr uint16_t write_clear_list[] = {6, XK_NODETYPE, XK_NODE, XK_VID, XK_CID, XK_TAG, XK_SET};

// The generic-node record of the element's node; false when "node" is no number (point 0 when
// the node is not configured).
bool Node_record(const XML_ARG* args, BDPT_REC* rec)
{
    int32_t node = 0;
    *rec = BDPT_REC{};
    if (Xml_arg_int(args, XK_NODE, 0, NODE_MAX, &node) == XML_NUM_BAD)
        return false;
    Bdpt_set_direct(rec, BDPT_KIND_GN, node);
    // An unconfigured node also returns false, so callers need no separate test of the point.
    return rec->point != 0;
}

// The parameter identity (cid x 65536) + vid, each 0 when missing; false when one is no number of
// 16 bits.
bool Identity(const XML_ARG* args, uint32_t* identity)
{
    // The 16-bit limits keep vid out of the upper half: cid 3 and vid 5 give 3 x 65536 + 5 =
    // 196613.
    int32_t cid = 0, vid = 0;
    if (Xml_arg_int(args, XK_CID, 0, UINT16_MAX, &cid) == XML_NUM_BAD ||
        Xml_arg_int(args, XK_VID, 0, UINT16_MAX, &vid) == XML_NUM_BAD)
        return false;
    *identity = static_cast<uint32_t>(cid) << ID_CLASS_SHIFT | static_cast<uint32_t>(vid);
    return true;
}

// Whether the element names a generic node: "nodetype" 16 (a missing or malformed one is not).
bool Is_generic(const XML_ARG* args)
{
    BDPT_KIND kind = BDPT_KIND_INVALID;
    return Xml_nodetype_arg(args, &kind) && kind == BDPT_KIND_GN;
}

// Twenty characters still pass; twenty-one are refused. The tag and the set value are both held to
// this limit before they are used.
bool Fits(const XML_ARG& arg) { return std::strlen(arg.text) <= XML_VAL_TEXT_MAX; }

// Answers an element: its text, or an empty text and error="2".
void Answer(XML_NODE* val, bool ok, const char* text)
{
    if (ok) {
        Xml_set_owned_text(val, text);
        return;
    }
    Xml_set_txt(val, nullptr);
    Xml_set_value_attr(val, {Xml_item_int("error", XE_ATTRIBUTES)});
}

// Loads a val element's attributes after its list is cleared; 0 when a name is not a keyword
// (the element is left as it is), -1 when a value is too long for its slot (answered error="2").
int32_t Load_val(XML_NODE* val, XML_ARG* args, const uint16_t* list)
{
    // Clearing comes before the length check, so an element that is refused as too long does not
    // leave the previous one's attributes behind.
    Xml_clear_args(args, list);
    if (!Xml_attrs_fit(val, XML_KEYWORD_NAME_SIZE - 1))
        return -1;
    return Xml_load_args(val, args) ? 1 : 0;
}
}  // namespace

// The text is emptied before the first check, so each refusal below returns with an empty text.
bool Xml_val_read_by_id(XML_NODE* val, char* text, XML_ARG* args, bool num_only, bool valid_only)
{
    text[0] = '\0';
    if (!Is_generic(args))
        return false;
    BDPT_REC rec;
    uint32_t identity = 0;
    if (!Node_record(args, &rec) || !Identity(args, &identity))
        return false;
    return Xml_read_gn_value_by_number(val, text, rec.point, identity, GN_SELECT_LIVE, num_only, valid_only);
}

// Returns the selected field of the parameter instead of its live value. valid_only has no
// counterpart here; false is passed on.
bool Xml_val_read_by_id_field(XML_NODE* val, char* text, XML_ARG* args, int32_t field, bool num_only)
{
    text[0] = '\0';
    // field comes from a keyword in the request and may be out of range, so it is checked here
    // before it is used as a selector.
    if (!Is_generic(args) || field < GN_SELECT_LIVE || field > GN_SELECT_ALL)
        return false;
    BDPT_REC rec;
    uint32_t identity = 0;
    if (!Node_record(args, &rec) || !Identity(args, &identity))
        return false;
    return Xml_read_gn_value_by_number(val, text, rec.point, identity, field, num_only, false);
}

// The tag identifies the parameter, so vid and cid are not looked at, and a bad number in them
// does no harm.
bool Xml_val_read_by_tag(XML_NODE* val, char* text, XML_ARG* args, bool num_only, bool valid_only)
{
    text[0] = '\0';
    if (!Is_generic(args) || !Fits(args[XK_TAG]))
        return false;
    BDPT_REC rec;
    if (!Node_record(args, &rec))
        return false;
    return Xml_read_gn_value(val, text, &rec, args[XK_TAG].text, GN_SELECT_LIVE, num_only, valid_only);
}

bool Xml_val_read_by_tag_field(XML_NODE* val, char* text, XML_ARG* args, int32_t field, bool num_only)
{
    text[0] = '\0';
    if (!Is_generic(args) || !Fits(args[XK_TAG]) || field < GN_SELECT_LIVE || field > GN_SELECT_ALL)
        return false;
    BDPT_REC rec;
    if (!Node_record(args, &rec))
        return false;
    return Xml_read_gn_value(val, text, &rec, args[XK_TAG].text, field, num_only, false);
}

// Only the length of the set value is checked here; the text itself is handed on unconverted.
bool Xml_val_write_by_id(XML_NODE* val, char* text, XML_ARG* args)
{
    text[0] = '\0';
    if (!Is_generic(args) || !Fits(args[XK_SET]))
        return false;
    BDPT_REC rec;
    uint32_t identity = 0;
    if (!Node_record(args, &rec) || !Identity(args, &identity))
        return false;
    return Xml_write_gn_value_by_number(val, text, &rec, identity, args[XK_SET].text);
}

bool Xml_val_write_by_tag(XML_NODE* val, char* text, XML_ARG* args)
{
    text[0] = '\0';
    if (!Is_generic(args) || !Fits(args[XK_TAG]) || !Fits(args[XK_SET]))
        return false;
    BDPT_REC rec;
    if (!Node_record(args, &rec))
        return false;
    return Xml_write_gn_value(val, text, &rec, args[XK_TAG].text, args[XK_SET].text);
}

uint8_t Xml_read_val(XML_NODE* root, XML_ARG* args)
{
    int32_t num_only = 0, valid_only = 0;
    // Read once, before the loop. Neither flag is on the clear list, so they hold for the whole
    // request.
    if (Xml_arg_int(args, XK_NUM_ONLY, FLAG_MIN, FLAG_MAX, &num_only) == XML_NUM_BAD ||
        Xml_arg_int(args, XK_VALID_ONLY, FLAG_MIN, FLAG_MAX, &valid_only) == XML_NUM_BAD) {
        resp_error = XE_ATTRIBUTE_VALUE;
        return 0;
    }
    const bool numbers = num_only != 0, valid = valid_only != 0;
    const int32_t count = Xml_count_children(root, "val");
    if (count == 0)
        return 0;
    XML_NODE* val = Xml_child(root, "val");
    for (int32_t k = 0; k < count && val; ++k, val = val->next) {
        const int32_t loaded = Load_val(val, args, read_clear_list);
        if (loaded == 0)
            continue;
        // An element that is not for a generic node ends the whole request, although earlier
        // elements may already have been answered. One that was too long to load is let through to
        // get its error="2".
        if (loaded > 0 && !Is_generic(args)) {
            resp_error = XE_DATA_ACCESS;
            return 0;
        }
        char text[XML_TEXT_SIZE] = {};
        bool ok = false;
        // Stays -1 when no field is named, so the GN_SELECT_ALL test below cannot match.
        int32_t field = -1;
        if (loaded > 0 && args[XK_NODE].set) {
            // A tag takes precedence over vid and cid when an element carries both.
            const bool by_tag = args[XK_TAG].set;
            if (args[XK_FIELD].set) {
                // Turns the keyword into an index counted from "name": "name" gives 0 and "all"
                // gives 4. Other words are left to the range check in the field readers.
                field = Xml_keyword_code(args[XK_FIELD].text) - FIELD_FIRST;
                ok = by_tag ? Xml_val_read_by_tag_field(val, text, args, field, numbers)
                            : Xml_val_read_by_id_field(val, text, args, field, numbers);
            } else {
                ok = by_tag ? Xml_val_read_by_tag(val, text, args, numbers, valid)
                            : Xml_val_read_by_id(val, text, args, numbers, valid);
            }
        }
        if (ok && field == GN_SELECT_ALL)
            continue;   // the reader built the element
        Answer(val, ok, text);
    }
    return 1;
}

uint8_t Xml_write_val(XML_NODE* root, XML_ARG* args)
{
    const uint16_t level = Xml_check_user(args);
    // The high byte of the level is the user's row: 0x0105 gives 1 and may write, 0x0200 gives 2
    // and is refused before any element is touched.
    if ((level >> 8) > USER_ROW_MAX) {
        resp_error = XE_USER;
        return 0;
    }
    // Set before the loop, so the level is in place when the first write runs.
    xml_auth = level;
    const int32_t count = Xml_count_children(root, "val");
    if (count == 0)
        return 0;
    XML_NODE* val = Xml_child(root, "val");
    for (int32_t k = 0; k < count && val; ++k, val = val->next) {
        const int32_t loaded = Load_val(val, args, write_clear_list);
        if (loaded == 0)
            continue;
        char text[XML_TEXT_SIZE] = {};
        bool ok = false;
        // In contrast to reading, an element without a node type or node, or for another kind of
        // node, only fails itself; the elements after it are still written.
        if (loaded > 0 && args[XK_NODETYPE].set && args[XK_NODE].set)
            ok = args[XK_TAG].set ? Xml_val_write_by_tag(val, text, args) : Xml_val_write_by_id(val, text, args);
        Answer(val, ok, text);
    }
    return 1;
}
