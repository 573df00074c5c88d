// The web rows that prepare and edit the alarm-configuration list (list_count entries of the
// list_* columns) and the alarm list of a generic node.  The list is the one the LCD's alarm
// set-up screens work on: the request cycle keeps the LCD's copy around every web request
// (web/engine/lcd_state.h), so these callbacks may rebuild it for the page's object.
#include "screens/alarms/webputs.h"

#include "Mmi/fieldval.h"
#include "Mmi/phrases.h"
#include "alarm/alarmcfg.h"
#include "db/dbdevslot.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "kernel/kvars.h"
#include "mmi_gen/mmi_ids.h"
#include "web/engine/page.h"
#include "screens/nodes/node_cmd.h"
#include "web/common/gn_alarm_list.h"
#include "web/engine/item_callbacks.h"
#include "format/point_formats.h"
#include "web/points/conversion_rows.h"
#include "screens/points/webputs.h"
#include "host/host_install.h"

#include <cmath>
#include <cstdio>
#include <iterator>

namespace {
constexpr int32_t GN_LEVEL_ON = 2;
constexpr int32_t GN_ACTION_ON = 1;
constexpr int32_t GN_LEVEL_DELETE = 5;   // the "<Delete>" entry of the level list
constexpr int32_t ACTION_LAST = 8;

// The remap of list choices that skip stored codes: 2 -> 3, 3-12 -> +2, 13 and above -> +7.
constexpr int32_t REMAP_ONE_AFTER = 2, REMAP_TWO_FIRST = 3, REMAP_TWO_LAST = 12;
constexpr int32_t REMAP_ONE = 1, REMAP_TWO = 2, REMAP_SEVEN = 7;

bool Node_ok(int32_t node) { return node >= 1 && node <= GN_NODES; }

// The entry of a row of the configuration list (index2, 1 to list_count); 0 for none.
int32_t List_entry(const FIELD_CTX* f)
{
    const int32_t e = f->index2;
    return e >= 1 && e <= Db_getval(list_count) && e <= ALARM_CFG_ROWS ? e : 0;
}

// The value of a row by its kind into `pnum` with the given index arguments.
template <class... A>
int32_t Put_by_kind(const FIELD_CTX* f, int32_t pnum, A... idx)
{
    switch (f->value_kind & VK_KIND_MASK) {
    case VK_TEXT: return Web_put_outcome(Gl_puts(f->value_raw, pnum, idx...));
    case VK_INT: return Web_put_outcome(Gl_putval(f->ival, pnum, idx...));
    case VK_FLOAT:
        if (!std::isfinite(f->fval))
            return Web_put_refused();
        return Web_put_outcome(Gl_putfval(f->fval, pnum, idx...));
    default: return Web_put_outcome(PUT_KIND_REFUSED);
    }
}

// The selected generic node of a row; 0 when the row names none.
int32_t Row_node(const FIELD_CTX* f)
{
    const int32_t node = Field_selection_dim(f, DK_OCTL);
    return Node_ok(node) ? node : 0;
}

void Message(MMI_ID phrase)
{
    std::snprintf(item_put_msg, sizeof item_put_msg, "%s", Phrase_text(phrase));
    item_put_msg_kind = MSG_KIND_PLAIN;
}

void Clear_levels(int32_t node)
{
    for (int32_t s = 1; s <= GN_ALARM_SLOTS; ++s)
        Gl_putval(0, almg_generic_qz2, DB_IDX_POINT, node, s);
}

// The node's address parameter for its audit entry: the case-node address for a device of the
// evaporator category, else the pack's.
int32_t Node_addr_parm(int32_t slot)
{
    const DEVICE_SLOT_ALARMS* a = Dev_slot_alarms(slot);
    return a && (a->category & DEV_CATEGORY1_EVAPORATOR) ? rfgn_addr : rfgn_pack;
}
}  // namespace

int32_t Put_list_item_remap(FIELD_CTX* f)
{
    int32_t v = f->ival;
    // A choice is a position in an option list, which never holds more than OPTION_CHOICES.
    if (v < 0 || v >= OPTION_CHOICES)
        return Web_put_refused();
    if (v == REMAP_ONE_AFTER)
        v += REMAP_ONE;
    else if (v >= REMAP_TWO_FIRST && v <= REMAP_TWO_LAST)
        v += REMAP_TWO;
    else if (v > REMAP_TWO_LAST)
        v += REMAP_SEVEN;
    f->ival = v;
    return Put_field_value_plain(f);
}

int32_t Toggle_list_enable(FIELD_CTX* f)
{
    // The button of entry index2 + 1 (the zero-based entry index2).
    const int32_t e = f->index2 + 1;
    if (e < 1 || e > Db_getval(list_count) || e > ALARM_CFG_ROWS)
        return Web_put_refused();
    return Web_put_outcome(Gl_putval(Db_getval(list_enable, e) == 0 ? 1 : 0, list_enable, e));
}

int32_t Set_all_list_enable(FIELD_CTX* f)
{
    const int32_t value = f->index2;
    if (value != 0 && value != 1)
        return Web_put_refused();
    const int32_t n = Db_getval(list_count);
    for (int32_t e = 1; e <= n && e <= ALARM_CFG_ROWS; ++e)
        Gl_putval(value, list_enable, e);
    return Web_put_outcome(0);
}

int32_t Put_list_point_field(FIELD_CTX* f)
{
    const int32_t e = List_entry(f);
    if (e == 0)
        return Web_put_refused();
    return Put_by_kind(f, f->pnum, DB_IDX_POINT, Db_getval(list_bpindex, e));
}

int32_t Put_list_indexed_field(FIELD_CTX* f)
{
    const int32_t e = List_entry(f);
    if (e == 0)
        return Web_put_refused();
    return Put_by_kind(f, f->pnum, Db_getval(list_arg1, e), Db_getval(list_arg2, e), Db_getval(list_arg3, e));
}

int32_t Put_gn_alrm_list_entry(FIELD_CTX* f)
{
    const int32_t node = Row_node(f);
    const int32_t parm = f->index2;
    if (!node || parm < 1 || parm > GN_DEVICE_PARMS)
        return Web_put_refused();
    if (const int32_t held = Gn_alrm_list_find(parm, node - 1) + 1) {
        Gl_putval(0, octl_generic_alarm_list, DB_IDX_POINT, node, held);
        Gl_putval(0, almg_generic_qz2, DB_IDX_POINT, node, held);
        return Web_put_outcome(0);
    }
    for (int32_t s = 1; s <= GN_ALARM_SLOTS; ++s)
        if (Db_getval(octl_generic_alarm_list, DB_IDX_POINT, node, s) == 0)
            return Web_put_outcome(Gl_putval(parm, octl_generic_alarm_list, DB_IDX_POINT, node, s));
    // Full: nothing is stored, and the put says so.
    Message(FPH_Error_Max_device_alarms_reached);
    return Web_put_refused();
}

int32_t Clear_gn_alrm_list(FIELD_CTX* f)
{
    const int32_t node = Row_node(f);
    if (!node)
        return Web_put_refused();
    for (int32_t s = 1; s <= GN_ALARM_SLOTS; ++s) {
        Gl_putval(0, octl_generic_alarm_list, DB_IDX_POINT, node, s);
        Gl_putval(0, almg_generic_qz2, DB_IDX_POINT, node, s);
    }
    return Web_put_outcome(0);
}

int32_t Fill_gn_alrm_list(FIELD_CTX* f)
{
    const int32_t node = Row_node(f);
    if (!node)
        return Web_put_refused();
    for (int32_t s = 1; s <= GN_ALARM_SLOTS; ++s) {
        Gl_putval(s, octl_generic_alarm_list, DB_IDX_POINT, node, s);
        Gl_putval(GN_LEVEL_ON, almg_generic_qz2, DB_IDX_POINT, node, s);
    }
    return Web_put_outcome(0);
}

int32_t Clear_gn_alrm_levels(FIELD_CTX* f)
{
    const int32_t node = Row_node(f);
    if (!node)
        return Web_put_refused();
    Clear_levels(node);
    return Web_put_outcome(0);
}

int32_t Enable_all_gn_alarms(FIELD_CTX* f)
{
    const int32_t node = Row_node(f);
    const int32_t slot = node ? Dev_slot_of_node(node) : 0;
    if (!slot)
        return Web_put_refused();
    Clear_levels(node);
    const DEVICE_SLOT_ALARMS* a = Dev_slot_alarms(slot);
    const int32_t n = a ? a->alarm_count : 0;
    for (int32_t s = 1; s <= n && s <= GN_ALARM_SLOTS; ++s) {
        Gl_putval(GN_LEVEL_ON, almg_generic_qz2, DB_IDX_POINT, node, s);
        Gl_putval(GN_ACTION_ON, almg_gn_action, DB_IDX_POINT, node, s);
    }
    Show_node_cmd_result(Node_addr_parm(slot), node, 1, FPH_Alarms, NODE_CMD_ENABLE_ALL);
    return Web_put_outcome(0);
}

int32_t Disable_all_gn_alarms(FIELD_CTX* f)
{
    const int32_t node = Row_node(f);
    if (!node)
        return Web_put_refused();
    Clear_levels(node);
    const int32_t slot = Dev_slot_of_node(node);
    Show_node_cmd_result(slot ? Node_addr_parm(slot) : rfgn_pack, node, 1, FPH_Alarms, NODE_CMD_DISABLE_ALL);
    return Web_put_outcome(0);
}

int32_t Put_gn_alrm_level(FIELD_CTX* f)
{
    const int32_t node = Row_node(f);
    const int32_t s = node ? Gn_alrm_list_find(f->index2, node - 1) + 1 : 0;
    if (!s || f->ival < 0 || f->ival > GN_LEVEL_DELETE)
        return Web_put_refused();
    return Web_put_outcome(Gl_putval(f->ival == GN_LEVEL_DELETE ? 0 : f->ival, almg_generic_qz2, DB_IDX_POINT, node, s));
}

int32_t Put_gn_alrm_action_if_changed(FIELD_CTX* f)
{
    const int32_t node = Row_node(f);
    const int32_t s = node ? Gn_alrm_list_find(f->index2, node - 1) + 1 : 0;
    if (!s || f->ival < 0 || f->ival > ACTION_LAST)
        return Web_put_refused();
    if (Db_getval(almg_gn_action, DB_IDX_POINT, node, s) != f->ival && Db_getval(almg_generic_qz2_stat, DB_IDX_POINT, node, s) != 1)
        Gl_putval(f->ival, almg_gn_action, DB_IDX_POINT, node, s);
    return Web_put_outcome(0);
}

// The conversion table's rows (built in web/) read and write their output values in the unit of
// the conversion and choose its unit (a position among the choices, remapped above) through the
// callbacks of the point screens.
extern "C" void Web_conv_row_callbacks_install()
{
    Web_set_conv_row_callbacks(
        WEB_CONV_ROW_CALLBACKS{Get_converted_float, Build_unit_options, Put_converted_float, Put_list_item_remap});
}

namespace {
const INSTALL_REGISTRATION install_entry{INSTALL_RANK_SERVICES, "screens/alarms/weblists",
                                         Web_conv_row_callbacks_install};
}  // namespace
