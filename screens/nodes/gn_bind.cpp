/*
 * Binds device files to the field-network nodes behind evaporators, air handlers, packs, meters
 * and drives, and writes parameters to the bound nodes. An operator's choice leads to a
 * device-list row, that row to a device slot, and the slot number is stored with the node, so
 * nodes with the same device share one slot. The two writers start from an object's address
 * parameter, find its node and use the slot's description for the parameter. Slots and nodes count
 * from 1 in the database tables, while device_slot and the node calls count from 0, hence the many
 * offsets by one.
 */
#include "screens/nodes/gn_bind.h"

#include <cmath>
#include <initializer_list>
#include <iterator>
#include <cstring>

#include "Mmi/fieldval.h"
#include "Mmi/msgbox.h"
#include "Mmi/msgline.h"
#include "Mmi/phrases.h"
#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "db/changes/chg_common.h"
#include "db/dbdevslot.h"
#include "db/dbget.h"
#include "db/parmdef.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/param_values.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/pv.h"
#include "kernel/nodereq.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/devslot.h"
#include "nodes/gnmsg.h"
#include "screens/common/members.h"
#include "screens/nodes/node_cmd.h"

namespace {

constexpr int32_t GN_NODES = DIM_SIZE_OCTL;
constexpr int32_t GN_PARMS = 300;
constexpr int32_t DEVICE_LIST_ROWS = 800;
constexpr int32_t MODEL_KEY_SIZE = 14;
constexpr int32_t DEVICE_NAME_SIZE = 17;
constexpr int32_t FILE_NAME_SIZE = 18;
constexpr int32_t CATEGORY_WORDS = 2;
// Choices of the device-choice field.
constexpr int32_t CHOICE_NONE = 0, CHOICE_MONITORING = 1;
// Web form choices below the devices: the rack types and control methods before the generic
// one, the last of each list (choice n is the list's entry n), and two meter kinds.
constexpr int32_t OWN_METHODS = Param_value_count<HVAC_CNTL_MTHD> - 1;
// The generic entry must stay last in both lists: the assignment separates own types from devices
// with a plain less-than, and OWN_METHODS serves as the position of the generic method. An entry
// added behind it stops the build here.
static_assert(Param_value_member<HVAC_CNTL_MTHD>(OWN_METHODS) == HVAC_CNTL_MTHD_GENERIC);
static_assert(Param_value_member<REFR_TYPE_OF_RACK>(Param_value_count<REFR_TYPE_OF_RACK> - 1) ==
              REFR_TYPE_OF_RACK_GENERIC);
constexpr EMON_IS_AN_EMON METER_CHOICE_TYPES[] = {EMON_IS_AN_EMON_PULSE, EMON_IS_AN_EMON_WN_PLUS};
constexpr int32_t METER_CHOICES = static_cast<int32_t>(std::size(METER_CHOICE_TYPES));
// How long the result boxes of the device choice stay up.
constexpr int32_t RESULT_BOX_SECONDS = 5;
constexpr int32_t MSGBOX_KIND_TIMED = 5;

// Node position and network address of the node an object's address parameter names.
struct NODE_REF {
    // Counts from 1; 0 means that the look-up gave no usable node.
    int32_t node = 0;
    int32_t addr = 0;
};

// Passes however many indexes the parameter needs to Db_getbp. A failed read and a point outside
// the node table both come back as the zero reference, so callers need to test only the node.
template <typename... A>
NODE_REF Node_ref(int32_t pnum, A... idx)
{
    BDPT_REC rec{};
    NODE_REF r;
    if (Db_getbp(&rec, pnum, idx...) != DB_AOK || rec.point < 1 || rec.point > GN_NODES)
        return r;
    r.node = rec.point;
    r.addr = rec.addr;
    return r;
}

NODE_REF Object_node(int32_t kind, int32_t row, const DIMS_VECTOR& sel)
{
    switch (kind) {
    case GN_OBJ_EVAPORATOR: return Node_ref(rfgn_addr, sel[DK_SG], sel[DK_CT], row);
    case GN_OBJ_HVAC: return Node_ref(hvgn_addr, sel[DK_AH]);
    // Without a DK_RK selection the index is derived from DK_SG.
    case GN_OBJ_PACK: return Node_ref(rfgn_pack, sel[DK_RK] != 0 ? sel[DK_RK] : Node_type_group(sel[DK_SG]));
    // Here row is the second index and the third is fixed at 1, while for an evaporator row is the
    // third index.
    case GN_OBJ_PACK_CIRCUIT: return Node_ref(rfgn_addr, sel[DK_SG], row, 1);
    case GN_OBJ_METER: return Node_ref(emgn_addr, sel[DK_EM]);
    case GN_OBJ_DRIVE: return Node_ref(rfgn_drive, sel[DK_SG], row);
    default: return {};
    }
}

// The node's slot by a global put; the put's status (non-zero when the slot cannot be processed
// or the node is missing).
int32_t Bind_node(int32_t node, int32_t slot)
{
    // Node 0 of a failed look-up ends here with an error status, which lets the assignment report
    // an object without a node in the same way as a refused slot.
    if (node < 1 || node > GN_NODES)
        return DB_DIM;
    return Gl_putval(slot, octl_generic_file_idx, DB_IDX_POINT, node);
}

// Text of a stored row, bounded and terminated.
template <size_t N>
void Row_text(char (&out)[N], int32_t pnum, int32_t idx)
{
    // Clearing first leaves an empty text when the read writes nothing, and the last byte is set
    // to zero in case the row fills the buffer.
    std::memset(out, 0, N);
    Db_gets(out, pnum, idx);
    out[N - 1] = '\0';
}

// Slot numbers count from 1 here, as stored with the nodes; the scan covers the whole node table.
bool Slot_named_by_node(int32_t s)
{
    for (int32_t n = 0; n < GN_NODES; ++n)
        if (pv::octl_generic_file_idx(n) == s)
            return true;
    return false;
}

// The slot a new device goes into: one neither loaded nor named by a node, else the first slot
// no node names (it is read again); 0 when every slot is named.
int32_t Free_slot()
{
    int32_t spare = 0;
    for (int32_t s = 1; s <= DEVICE_SLOT_COUNT; ++s) {
        if (Slot_named_by_node(s))
            continue;
        if (device_slot_alarms[s - 1].loaded == 0)
            return s;
        // Only remembered for now, since a later slot may be empty. With slot 1 named, slot 2
        // loaded but unnamed and slot 3 neither, the result is 3 and slot 2 keeps its device.
        if (spare == 0)
            spare = s;
    }
    if (spare != 0)
        device_slot_alarms[spare - 1].loaded = 0;
    return spare;
}

// A slot whose rows name the device of list row `entry`; 0 none.
int32_t Slot_holding(int32_t entry)
{
    // Both the id and the file name must agree, because the same id can appear with another file.
    // The slot is found whether or not a node names it.
    char id[MODEL_KEY_SIZE + 1], file[FILE_NAME_SIZE + 1];
    Row_text(id, octl_generic_devlist_id, entry);
    Row_text(file, octl_generic_devlist_filename, entry);
    for (int32_t s = 1; s <= DEVICE_SLOT_COUNT; ++s) {
        char sid[MODEL_KEY_SIZE + 1], sfile[FILE_NAME_SIZE + 1];
        Row_text(sid, octl_generic_device_id, s);
        Row_text(sfile, octl_generic_filename, s);
        if (std::strcmp(sid, id) == 0 && std::strcmp(sfile, file) == 0)
            return s;
    }
    return 0;
}

// Clears the include flag together with the type change, so the two puts belong together.
void Set_circuit_kind(const DIMS_VECTOR& sel, int32_t row, RFCT_TYPE type)
{
    Gl_putval_of<rfct_type>(type, sel[DK_SG], row);
    Gl_putval(0, rfct_mlc_include_circuit, sel[DK_SG], row);
}

}  // namespace

// Works in stages: own types of racks, air handlers and meters are stored and end the call; the
// generic ones go on to the device list, then to a slot, then to the node. sel is also an output,
// as DK_DFILE receives the slot, or 0 when the device is removed. GN_ASSIGN_DONE also covers
// invalid arguments and choices beyond the list, which bind nothing.
int32_t Assign_device_file_to_node(int32_t kind, int32_t row, int32_t choice, DIMS_VECTOR* sel, bool rack_flag,
                                   bool hvac_flag, bool meter_flag)
{
    if (!sel || kind < GN_OBJ_EVAPORATOR || kind > GN_OBJ_DRIVE || choice < 0)
        return GN_ASSIGN_DONE;
    DIMS_VECTOR& v = *sel;
    // A choice is a position of the offered list: the rack types, the control methods and the
    // meter types below the generic one are offered in their own numbers.
    if (rack_flag) {
        // A choice past the list names no rack type: the generic one.
        if (const REFR_TYPE_OF_RACK type = Param_value_member<REFR_TYPE_OF_RACK>(choice);
            type < REFR_TYPE_OF_RACK_GENERIC) {
            Gl_putval_of<refr_type_of_rack>(type, v[DK_RK]);
            Gl_putval(0, refr_pack_enable, v[DK_RK]);
            return GN_ASSIGN_DONE;
        }
        // The generic type still needs its device, so the call does not return here as it does for
        // an own type.
        Gl_putval_of<refr_type_of_rack>(REFR_TYPE_OF_RACK_GENERIC, v[DK_RK]);
        Gl_putval(1, refr_pack_enable, v[DK_RK]);
    }
    if (hvac_flag) {
        const HVAC_CNTL_MTHD method = Param_value_member<HVAC_CNTL_MTHD>(choice);
        const bool own = method < HVAC_CNTL_MTHD_GENERIC;
        Gl_putval_of<hvac_cntl_mthd>(own ? method : HVAC_CNTL_MTHD_GENERIC, v[DK_AH]);
        if (own)
            return GN_ASSIGN_DONE;
        // Moves the first choice that is not an own method to 1. With five own methods, numbered 0
        // to 4, choice 5 becomes 1 and choice 6 becomes 2.
        choice -= OWN_METHODS - 1;
    }
    if (meter_flag) {
        // Choices 0 and 1 index the table of meter types directly; the check for a negative choice
        // at the top guards the lower end.
        if (choice < METER_CHOICES) {
            Gl_putval_of<emon_is_an_emon>(METER_CHOICE_TYPES[choice], v[DK_EM]);
            return GN_ASSIGN_DONE;
        }
        Gl_putval_of<emon_is_an_emon>(EMON_IS_AN_EMON_GENERIC, v[DK_EM]);
    }
    const NODE_REF ref = Object_node(kind, row, v);
    const int32_t list_type = Db_getval(octl_generic_list_type);
    const bool with_monitoring = list_type == GN_CHOICE_LIST_MONITORING;
    // The monitoring entry exists only in that list type. Choosing it releases the node's slot and
    // turns a pack circuit into one with its own sensors.
    if (with_monitoring && choice == CHOICE_MONITORING && !rack_flag && !hvac_flag) {
        v[DK_DFILE] = 0;
        if (ref.node != 0)
            Bind_node(ref.node, 0);
        if (kind == GN_OBJ_PACK_CIRCUIT)
            Set_circuit_kind(v, row, RFCT_TYPE_OWN_SENSORS);
        return GN_ASSIGN_DONE;
    }
    // Choosing none releases the slot too, but leaves a pack circuit generic, waiting for a
    // device.
    if (choice == CHOICE_NONE && !rack_flag && !hvac_flag && !meter_flag) {
        if (kind == GN_OBJ_PACK_CIRCUIT)
            Set_circuit_kind(v, row, RFCT_TYPE_GENERIC);
        v[DK_DFILE] = 0;
        if (ref.node != 0)
            Bind_node(ref.node, 0);
        return GN_ASSIGN_DONE;
    }
    // The device-list row of the choice; a choice beyond the offered list writes nothing.
    const int32_t position = with_monitoring ? choice - 1 : choice;
    const int32_t offered = Db_getval(octl_generic_list_num);
    // Where the list has a monitoring entry the devices start one place later: choice 3 is
    // position 2 there and position 3 elsewhere.
    if (position < 1 || position > offered)
        return GN_ASSIGN_DONE;
    const int32_t entry = Db_getval(octl_generic_list_idx, position);
    // The stored index is checked against both the table size and the number of devices listed, so
    // a stale index cannot select a row without a device.
    if (entry < 1 || entry > DEVICE_LIST_ROWS || entry > Db_getval(octl_generic_devlist_num))
        return GN_ASSIGN_DONE;
    // A slot that already holds the device is reused, so a further node with the same device takes
    // up no new slot.
    int32_t slot = Slot_holding(entry);
    const bool loaded_already = slot != 0;
    if (!loaded_already) {
        slot = Free_slot();
        if (slot == 0)
            return GN_ASSIGN_NO_SLOT;   // nothing written
    }
    // The pack circuit becomes generic only now that the device has a slot; it keeps its old
    // type when its node cannot take the device.
    const bool pack_circuit = kind == GN_OBJ_PACK_CIRCUIT && with_monitoring;
    // The old type has to be read before the put below replaces it; it is written back only for a
    // pack circuit whose node put fails.
    const RFCT_TYPE old_type = pack_circuit ? Db_getval_of<rfct_type>(v[DK_SG], row) : RFCT_TYPE_OWN_SENSORS;
    if (pack_circuit)
        Gl_putval_of<rfct_type>(RFCT_TYPE_GENERIC, v[DK_SG], row);
    // Set before the node is bound, so the caller receives the slot number even when the result is
    // GN_ASSIGN_UNPROCESSABLE.
    v[DK_DFILE] = slot;
    if (!loaded_already) {
        char id[MODEL_KEY_SIZE + 1], name[DEVICE_NAME_SIZE + 1], file[FILE_NAME_SIZE + 1];
        Row_text(id, octl_generic_devlist_id, entry);
        Row_text(name, octl_generic_devlist_name, entry);
        Row_text(file, octl_generic_devlist_filename, entry);
        // The slot's rows must be complete before Bind_node, because the put made there processes
        // the slot they describe.
        Gl_puts(id, octl_generic_device_id, slot);
        Gl_puts(name, octl_generic_device_name, slot);
        Gl_puts(file, octl_generic_filename, slot);
        for (int32_t w = 1; w <= CATEGORY_WORDS; ++w)
            Gl_putval(Db_getval(octl_generic_devlist_category, entry, w), octl_generic_category, slot, w);
        Gl_puts(Phrase_text(FPH_None), octl_generic_userfile, slot);
    }
    const int32_t status = Bind_node(ref.node, slot);
    if (loaded_already)
        refresh_mode = REFRESH_REDRAW;
    if (status != DB_AOK && pack_circuit)
        Gl_putval_of<rfct_type>(old_type, v[DK_SG], row);
    return status == DB_AOK ? GN_ASSIGN_DONE : GN_ASSIGN_UNPROCESSABLE;
}

// Takes the kind of object from the current screen, with evaporators for any screen not listed,
// and the choice from the value just entered.
void Install_generic_device()
{
    const int32_t row = List_entry();
    int32_t kind = GN_OBJ_EVAPORATOR;
    switch (current_screen_moi) {
    case SCN_02_1060: kind = GN_OBJ_HVAC; break;
    case SCN_12_0502: kind = GN_OBJ_METER; break;
    case SCN_01_1200: kind = GN_OBJ_PACK; break;
    case SCN_01_1201: kind = GN_OBJ_PACK_CIRCUIT; break;
    case SCN_01_1210: kind = GN_OBJ_DRIVE; break;
    default: break;
    }
    DIMS_VECTOR sel{};
    // Only these selections are copied; the remaining elements of sel stay 0.
    for (const int32_t k : {DK_RK, DK_SG, DK_CT, DK_AH, DK_EM, DK_RFDRV, DK_DFILE})
        sel[k] = cur_dim[k];
    const int32_t result = Assign_device_file_to_node(kind, row, field_value.mmi_fld_value.i, &sel, false, false, false);
    // The slot is the one selection that is handed back to the current screen.
    cur_dim[DK_DFILE] = sel[DK_DFILE];
    MMI_ID text = 0;
    switch (result) {
    case GN_ASSIGN_DONE: break;
    case GN_ASSIGN_UNPROCESSABLE: text = FPH_Error_Unable_to_process_file_; break;
    case GN_ASSIGN_NO_SLOT: text = FPH_Error_Limit_of_installed_files; break;
    default: text = FPH_Unknown_error; break;
    }
    // Success leaves the text at 0 and shows no box.
    if (text != 0) {
        Messagebox_show(MSGBOX_KIND_TIMED, nullptr, Phrase_text(text), "");
        Set_message_timeout(RESULT_BOX_SECONDS);
    }
    refresh_mode = REFRESH_REDRAW;
}

// Slot and parm count from 0. The mode says where the value comes from: 0 an on/off value, 1 a
// list choice or whole number, 2 a floating-point number. A value that fails its checks is dropped
// without a message; only an unknown mode shows one.
void Put_generic_param_value(int32_t addr_pnum, int32_t ivalue, double fvalue, int32_t mode, int32_t slot,
                             int32_t parm, const DIMS_VECTOR* sel)
{
    if (!sel || slot < 0 || slot >= DEVICE_SLOT_COUNT || parm < 0 || parm >= GN_PARMS)
        return;
    const NODE_REF ref = Node_ref(addr_pnum, DB_IDX_VECTOR, sel);
    if (ref.node == 0)
        return;
    const DEVICE_PARM& p = device_slot[slot].parm[parm];
    const bool has_list = p.enum_list >= 1 && p.enum_list <= DEVICE_ENUM_LISTS;
    const DEVICE_ENUM* list = has_list ? &device_slot[slot].enums[p.enum_list - 1] : nullptr;
    int32_t raw = 0;
    switch (mode) {
    case 0:
        raw = ivalue;
        // A list choice is first translated to its raw value and then reduced to 0 or 1: a choice
        // whose raw value is 5 is written as 1.
        if (list && ivalue >= 0 && ivalue < list->count)
            raw = list->values[ivalue];
        raw = raw != 0 ? 1 : 0;
        break;
    case 1:
        if (list) {
            // With a list the number is a position, so one outside the list has no raw value to
            // send.
            if (ivalue < 0 || ivalue >= list->count)
                return;
            raw = list->values[ivalue];
        } else {
            raw = Dev_parm_int_from_display(ivalue, slot, parm, DEV_UNITS_DISPLAY);
        }
        // The conversion's no-value mark is tested apart from the limits, since the limits alone
        // need not exclude it.
        if (raw == DEV_NO_VALUE || raw < p.min || raw > p.max)
            return;
        break;
    case 2:
        // NaN and infinity are stopped before the conversion to a whole number.
        if (!std::isfinite(fvalue))
            return;
        raw = Dev_parm_from_float(fvalue, slot, parm, DEV_UNITS_DISPLAY);
        if (raw == DEV_NO_VALUE || raw < p.min || raw > p.max)
            return;
        break;
    default:
        Show_message_phrase_centered(FPH_Error);
        return;
    }
    // The stored value and the node receive the same raw number; the database counts node and
    // parameter from 1, the node call from 0.
    Chg_point_element_put(octl_generic_value, ref.node, parm + 1, raw);
    Gn_write_parm_mode2(ref.node - 1, parm, slot, raw);
}

// Switches a node through the main-switch parameter of its device. True means that the command was
// handed to the writer or that the stored value already equals the wanted one; in the second case
// nothing is sent and no result is shown.
bool Send_generic_node_cmd(int32_t slot, int32_t addr_pnum, int32_t i1, int32_t i2, int32_t i3, int32_t value,
                           bool audit)
{
    if (slot < 0 || slot >= DEVICE_SLOT_COUNT)
        return false;
    // The function entry is a parameter number from 1; a value outside 1-300 means there is no
    // main switch to command.
    const int32_t m = device_slot[slot].function[DEVF_MAIN_SWITCH];
    if (m < 1 || m > GN_PARMS)
        return false;
    // The address parameter decides how many of the indexes count: three for rfgn_addr, two for
    // rfgn_drive, one for the others.
    const NODE_REF ref = addr_pnum == rfgn_addr ? Node_ref(addr_pnum, i1, i2, i3)
                         : addr_pnum == rfgn_drive ? Node_ref(addr_pnum, i1, i2)
                                                   : Node_ref(addr_pnum, i1);
    if (ref.node == 0 || ref.addr == 0)
        return false;
    if (pv::octl_generic_value(ref.node - 1, m - 1) == value)
        return true;
    // A waiting request would make the writer drop the command: refuse rather than report it.
    if (node_req.busy != NODE_REQ_IDLE)
        return false;
    Gn_write_parm(ref.node - 1, m - 1, slot, value, 0);
    // Only rfgn_addr has a third index to report; the others pass 1.
    if (audit)
        Show_node_cmd_result(addr_pnum, ref.node, addr_pnum == rfgn_addr ? i3 : 1, FPH_Main_Switch,
                             value != 0 ? NODE_CMD_MANUAL_ON : NODE_CMD_MANUAL_OFF);
    return true;
}
