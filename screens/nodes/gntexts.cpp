/*
 * Fills the fields of node rows with names, overview choices and parameter values. Each getter
 * works out its node or name from the indices in the field context and leaves the result there as
 * text or number. The circuit, suction group and drive names also get a mark when the node does
 * not match its device type. The two value getters share one row lookup, so value and unit belong
 * to the same parameter.
 */
#include "screens/nodes/gntexts.h"

#include "Mmi/phrases.h"
#include "db/dbdevslot.h"
#include "db/dbget.h"
#include "db_gen/param_values.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "kernel/text.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/devslot.h"
#include "format/cells.h"
#include "web/engine/item_callbacks.h"
#include "web/common/object_texts.h"
#include "format/value_formats.h"

#include <cstdio>
#include <cstring>

namespace {
constexpr int32_t SLOTS = 10;
constexpr int32_t NODES = DIM_SIZE_OCTL;
constexpr const char* NOT_CONFIGURED = "not cfg";
constexpr size_t NAME_SIZE = 64;
constexpr size_t UNIT_SIZE = 24;

void Set_text(FIELD_CTX* f, const char* text) { Str_copy_dbcs(f->value_raw, text, VALUE_RAW_SIZE - 1); }

bool Node_ok(int32_t n) { return n >= 1 && n <= NODES; }

// " *Mismatch*" after a non-empty name whose node does not match its device type.
void Mark_mismatch(FIELD_CTX* f, int32_t node)
{
    if (!f->value_raw[0] || !Node_ok(node) || pv::octl_generic_mismatch(node - 1) == 0)
        return;
    // Built in a local buffer because the name being formatted is itself in value_raw, and
    // formatting it in place would overlap.
    char text[VALUE_RAW_SIZE];
    Format_text(text, sizeof text, "%s *%s*", f->value_raw, Phrase_text(FPH_Mismatch));
    Set_text(f, text);
}

// The node of a row and the position of its output, and that position's device parameter.
struct GN_ROW_VALUE {
    int32_t slot;   // 0-based
    int32_t parm;   // 1-based device parameter; 0 none
    int32_t node;
};
// Callers need to test only parm: it is 0 both when the node has no slot and when the position is
// outside the device. With 40 parameters, code 41 gives 0.
GN_ROW_VALUE Row_value(const FIELD_CTX* f)
{
    const int32_t node = Field_selection_dim(f, DK_OCTL);
    const int32_t slot = Node_ok(node) ? Dev_slot_of_node(node) - 1 : -1;
    if (slot < 0)
        return {-1, 0, node};
    const int32_t p = Output_kind_code(f->index2, slot + 1);
    // A position the device does not have gives no value.
    if (p < 1 || p > Dev_parm_count(slot + 1))
        return {slot, 0, node};
    return {slot, p, node};
}
}  // namespace

void Get_gn_overview_param_text(FIELD_CTX* f)
{
    const int32_t node = Field_selection_dim(f, DK_OCTL);
    const int32_t slot = Node_ok(node) ? Dev_slot_of_node(node) - 1 : -1;
    // Also records the row's slot in the selection, counted from 1, with 0 for a node without one.
    if (f->selection)
        (*f->selection)[DK_DFILE] = slot + 1;
    const int32_t p = f->index1 <= 1 && Node_ok(node) ? pv::octl_status_overview_val(node - 1, 0) : 0;
    f->ival = p;
    f->value_kind = VK_INT;
    // Tested before the slot, so a node with no choice stored shows the default phrase even when
    // it has no device.
    if (p == 0)
        Set_text(f, Phrase_text(FPH_Default));
    else if (slot < 0 || slot >= SLOTS)
        Set_text(f, NOT_CONFIGURED);
    else
        Dev_parm_name_text(f->value_raw, VALUE_RAW_SIZE, slot + 1, p);
}

void Label_meter_node_name(FIELD_CTX* f)
{
    const int32_t m = f->index2;
    // The meter's type decides which address parameter holds its node.
    const int32_t owner = Db_getval_of<emon_is_an_emon>(m) == EMON_IS_AN_EMON_GENERIC ? emgn_addr : emon_addr;
    char name[NAME_SIZE] = "";
    Octl_name_text(name, sizeof name, Node_at(owner, m).slot);
    Set_text(f, name);
    // A meter whose node is not named keeps the row's label phrase with its number ("Meter 2").
    if (!f->value_raw[0])
        Label_phrase_row(f);
}

void Get_hvac_unit_name(FIELD_CTX* f)
{
    char name[NAME_SIZE] = "";
    Db_gets(name, hvac_unit_name, static_cast<int32_t>(f->index2));
    Set_text(f, name);
}

void Get_circuit_name_mismatch(FIELD_CTX* f)
{
    // Here width carries the suction group number, not a text width.
    const int32_t group = f->width;
    const int32_t circuit = f->index2;
    Circuit_name_text(f->value_raw, VALUE_RAW_SIZE, 0, group, circuit, 0, 0);
    // The node of the circuit's first case stands for the whole circuit.
    if (Db_getval_of<rfct_type>(group, circuit) == RFCT_TYPE_GENERIC)
        Mark_mismatch(f, Node_at(rfgn_addr, group, circuit, 1).slot);
}

void Get_sg_type_mismatch(FIELD_CTX* f)
{
    char group[NAME_SIZE] = "";
    Suction_group_name_text(group, sizeof group, f->index2);
    Format_text(f->value_raw, VALUE_RAW_SIZE, "%s (%s)", Phrase_text(FPH_Type), group);
    // The text above is never empty, so the mark depends on the node alone.
    Mark_mismatch(f, Node_at(rfgn_pack, static_cast<int32_t>(f->index2)).slot);
}

void Get_drive_name_mismatch(FIELD_CTX* f)
{
    Gn_drive_name_text(f->value_raw, VALUE_RAW_SIZE, f->width, f->index2);
    // As for circuits, width is the first index of the address.
    Mark_mismatch(f, Node_at(rfgn_drive, static_cast<int32_t>(f->width), static_cast<int32_t>(f->index2)).slot);
}

void Get_gn_value_at_row(FIELD_CTX* f)
{
    const GN_ROW_VALUE v = Row_value(f);
    // Rows without a parameter keep this 0.
    f->fval = 0.0;
    if (v.parm != 0)
        f->fval = Dev_parm_to_float(pv::octl_generic_value(v.node - 1, v.parm - 1), v.slot, v.parm - 1,
                                    DEV_UNITS_DISPLAY);
}

void Get_gn_value_unit_text(FIELD_CTX* f)
{
    // Run first because it sets the fval printed below; a row without a parameter prints 0.0 and
    // no unit.
    Get_gn_value_at_row(f);
    const GN_ROW_VALUE v = Row_value(f);
    char unit[UNIT_SIZE] = "";
    if (v.parm != 0)
        Format_gn_param_units(unit, sizeof unit, v.slot, v.parm - 1);
    std::snprintf(f->value_raw, VALUE_RAW_SIZE, "%0.1f %s", f->fval, unit);
}
