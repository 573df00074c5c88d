// The device-model choice lists of the web client and the answer to the device refresh question.
#include "web/nodes/device_type_requests.h"

#include "db/dbget.h"
#include "db/dbput.h"
#include "db/parmdef.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/parm_table.h"
#include "host/host_reset.h"
#include "http/xmlnum.h"
#include "http/xmlreq.h"
#include "http/xmltext.h"
#include "http/xmlvalue.h"
#include "system/nodemsg.h"
#include "web/engine/device_types.h"
#include "web/engine/page.h"
#include "web/engine/page_requests.h"
#include "web/common/user_checks.h"

#include <cstdio>
#include <cstring>

namespace {
constexpr int32_t DIALOG_REFRESH_QUESTION = 1;
constexpr int32_t ANSWER_YES = 1;
constexpr int32_t NODES = DIM_SIZE_OCTL;
constexpr int32_t LEVEL_ROW_SHIFT = 8;
constexpr int32_t LEVEL_PLACE_MASK = 0xFF;

// The leading 8 is the number of codes after it; adding or removing a code means changing it too.
constexpr uint16_t dialog_slots[] = {8, XK_ACCT, XK_AUTH, XK_USER, XK_PASSWORD, XK_SET_DIALOGBOX, XK_SET, XK_TYPE,
                                     XK_VALUE};

// Sets the response's error code and yields the 0 that a failing request returns, so a caller can
// fail in one statement.
uint8_t Fail(int32_t code)
{
    resp_error = code;
    return 0;
}

// The family of a device-type request; -1 for another request.
int32_t Family_of(int32_t action)
{
    switch (action) {
    case XK_READ_DEVICE_TYPE_EVAP: return DEVFAM_CIRCUIT;
    case XK_READ_DEVICE_TYPE_RACK: return DEVFAM_RACK;
    case XK_READ_DEVICE_TYPE_HVAC: return DEVFAM_HVAC;
    case XK_READ_DEVICE_TYPE_METER: return DEVFAM_METER;
    case XK_READ_DEVICE_TYPE_DRIVE: return DEVFAM_DRIVE;
    default: return -1;
    }
}

// The choices of one list: too large for the stack, written whole before they are read.
OPTION_LIST choices;
void Choices_reset() { std::memset(&choices, 0, sizeof choices); }
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "web/nodes/device_type_requests", Choices_reset};
}  // namespace

// Sends one "listdata" element per choice under a "devicetype" element. The "datavalue" is the
// choice's position counted from 0, so it depends on the order Build_device_type_options writes.
uint8_t Xml_read_device_type(XML_NODE* root, XML_ARG* args)
{
    if (!Xml_load_args(root, args))
        return Fail(XE_DATA_ACCESS);
    const int32_t family = Family_of(Xml_keyword_code(args[XK_ACTION].text));
    if (family < 0)
        return Fail(XE_DATA_ACCESS);
    XML_NODE* list = Xml_add_value_elem(root, {Xml_item_text("devicetype", "")});
    if (!list)
        return 0;
    // The fixed choices, then the offered models, at most OPTION_CHOICES in all.
    FIELD_CTX f{};
    // The options builder takes its family through the context's parameter number, which holds a
    // DEVFAM_ code here and no database parameter.
    f.pnum = static_cast<uint16_t>(family);
    Build_device_type_options(&f, &choices);
    for (int32_t c = 0; c < choices.count && c < OPTION_CHOICES; ++c) {
        // The conversion to UTF-8 rewrites its buffer, so it works on a copy and the shared list
        // keeps its own text.
        char text[XML_TEXT_SIZE];
        std::snprintf(text, sizeof text, "%s", choices.texts[c]);
        Xml_text_to_utf8(text);
        XML_NODE* x = Xml_add_value_elem(list, {Xml_item_text("listdata", text)});
        if (!x || !Xml_set_value_attr(x, {Xml_item_int("datavalue", c)}))
            return 0;
    }
    return 1;
}

// Only the refresh question writes anything; another dialog type is acknowledged with 1 before the
// user is checked.
uint8_t Xml_set_dialogbox(XML_NODE* root, XML_ARG* args)
{
    // Both sets of slots are cleared before the load, since clearing them later would wipe the
    // arguments just read.
    Xml_clear_args(args, dialog_slots);
    Xml_clear_args(args, web_page_arg_slots);
    if (!Xml_load_args(root, args))
        return Fail(XE_DATA_ACCESS);
    // The old selection goes first, then the request's context is loaded; the node is read only
    // after both steps.
    Web_selection_clear();
    Xml_kr_load_context(args, nullptr);
    const int32_t node = web_page_dim[DK_OCTL];
    int32_t value = 0, set = 0, type = 0;
    if (web_number_refused || Xml_arg_int(args, XK_VALUE, INT32_MIN, INT32_MAX, &value) == XML_NUM_BAD ||
        Xml_arg_int(args, XK_SET, INT32_MIN, INT32_MAX, &set) == XML_NUM_BAD ||
        Xml_arg_int(args, XK_TYPE, INT32_MIN, INT32_MAX, &type) == XML_NUM_BAD)
        return Fail(XE_ATTRIBUTE_VALUE);
    if (type != DIALOG_REFRESH_QUESTION)
        return 1;
    // The answer changes the node's state: the common threshold of the changing requests.
    const uint16_t level = Xml_check_user(args);
    // Level 0 and levels from the threshold up are refused, before the node is examined or
    // written.
    if (level == 0 || level >= WEB_LEVEL_ROWS_1_TO_6)
        return Fail(XE_USER);
    xml_auth = level;
    if (node < 1 || node > NODES)
        return Fail(XE_DATA_ACCESS);
    // Only 1 counts as yes, for both attributes. For example, value 1 with set 0 writes
    // REFRESH_YES (2), and value 0 with set 1 writes REFRESH_NO_KEPT (0).
    const bool yes = value == ANSWER_YES;
    const bool kept = set == ANSWER_YES;
    const int32_t state = yes ? (kept ? REFRESH_YES_KEPT : REFRESH_YES) : (kept ? REFRESH_NO_KEPT : REFRESH_NO);
    const int32_t status = Gl_putval(state, octl_generic_ask_refresh_web, DB_IDX_POINT, node);
    if (status != DB_AOK && status != DB_AOKDON)
        return Fail(XE_DATA_ACCESS);
    if (yes) {
        // The refresh reads the node's parameters again: send what is queued now.
        const uint8_t was = in_xml_request;
        // The flag is raised only around the queue call and then put back to its former value,
        // which may already have been 1.
        in_xml_request = 1;
        Queue_node_read(0, 0, 0, true);
        in_xml_request = was;
    }
    // The audit entry follows a successful write and precedes the reply, so a change is recorded
    // even when the reply element cannot be added. The level splits into two bytes: 0x0203 is
    // logged as row 2, place 3.
    char detail[XML_TEXT_SIZE];
    std::snprintf(detail, sizeof detail, "Node %d: %d", static_cast<int>(node), static_cast<int>(state));
    Xml_audit_change(detail, "Device refresh answer", xml_auth >> LEVEL_ROW_SHIFT, xml_auth & LEVEL_PLACE_MASK);
    return Xml_add_value_elem(root, {Xml_item_text("operation", "Success")}) ? 1 : 0;
}
