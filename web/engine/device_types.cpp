/*
 * Turns the kind of a rack, circuit, HVAC unit, meter or drive into a list value and its text, and
 * builds the matching choice list. List values run through the family's fixed kinds first and then
 * through the offered device types, so the text functions and the option builder must count in the
 * same order. For a generic object the path goes from its node to the device slot, and from the
 * slot's device id to the position in the device list. Type_text_of_put picks the text function by
 * comparing a row's put with the installed ones, which must be set beforehand.
 */
#include "web/engine/device_types.h"

#include "db_gen/param_values.h"
#include "db_gen/plant_sizes.h"
#include "Mmi/mmiid.h"
#include "Mmi/phrases.h"
#include "mmi_gen/mmi_ids.h"
#include "db/dbdevslot.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/parmdef.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "host/host_reset.h"
#include "kernel/text.h"
#include "format/cells.h"
#include "web/common/object_texts.h"

#include <cstdio>
#include <cstring>

namespace {
constexpr int32_t DEVICE_LIST_ENTRIES = 800;
constexpr uint16_t HIDDEN_BIT = 0x01;
constexpr int32_t KIND_TEXT_CUT = 5;
constexpr int32_t SLOT_FIRST = 1;
constexpr int32_t SLOT_LAST = 10;
constexpr int32_t HVAC_UNITS = DIM_SIZE_AH;
constexpr size_t ID_SIZE = 14;
constexpr size_t NAME_SIZE = 17;
constexpr size_t INFO_SIZE = 41;
constexpr size_t KIND_TEXT_SIZE = ID_SIZE + NAME_SIZE + 2;
constexpr const char* NOT_CONFIGURED = "not cfg";
constexpr const char* BAD_HVAC_UNIT = "err ah";

// What one family offers. fixed_count also is the list value of the first device type, so it must
// match the filled entries of fixed; the entries after them are not read.
struct FAMILY {
    uint16_t bit;              // of the first category word
    bool hidden_offered;       // drives list their hidden types too
    int32_t fixed_count;       // fixed choices before the device types
    MMI_ID fixed[7];
};
// Indexed by the DEVFAM codes, so the order of the rows must follow them.
constexpr FAMILY FAMILIES[DEVFAM_COUNT] = {
    {0x01, false, 2, {FPH_None, FPH_QZ_KR}},
    {0x02, false, 2, {FPH_QZ_KR, FPH_No_compressor}},
    {0x08, false, 7, {FPH_AHU, FPH_RTU, FPH_RTC, FPH_RI4, FPH_CT_65, FPH_CT_1024, FPH_Carrier}},
    {0x10, false, 2, {FPH_Pulse, FPH_WN_PS_MB}},
    {0x20, true, 1, {FPH_None}},
};

int32_t Device_list_count()
{
    const int32_t n = Db_getval(octl_generic_devlist_num);
    return n < 0 ? 0 : n > DEVICE_LIST_ENTRIES ? DEVICE_LIST_ENTRIES : n;
}

// Entry k (0-based) is offered for the family; `scanned` applies the scanned-list setting.
bool Offered(const FAMILY& fam, int32_t k, bool scanned)
{
    // The device list parameters are indexed from 1, k from 0.
    const int32_t e = k + 1;
    if (!(Db_getval(octl_generic_devlist_category, e, 1) & fam.bit))
        return false;
    if (!fam.hidden_offered && (Db_getval(octl_generic_devlist_category, e, 2) & HIDDEN_BIT))
        return false;
    if (Db_getval(octl_generic_devlist_show, e) == 0)
        return false;
    // The scan filter applies only when the caller asks for it and the system setting is on;
    // otherwise an entry that passed the tests above is offered.
    return !scanned || pv::syst_show_scanned_list() == 0 || Gn_device_is_listed(k);
}

void Set_text(FIELD_CTX* f, const char* text) { Str_copy_dbcs(f->value_raw, text, VALUE_RAW_SIZE - 1); }

// The row's text of list value v of a family whose generic kind runs on slot `slot`.
void Kind_value_text(FIELD_CTX* f, const FAMILY& fam, int32_t v, int32_t slot)
{
    f->ival = v;
    f->value_kind = VK_INT;
    // Values from fixed_count on are device types, whose text comes from the slot and not from the
    // list. So a loaded type outside the offered choices still shows its name.
    if (v >= 0 && v < fam.fixed_count) {
        Set_text(f, Phrase_text(fam.fixed[v]));
        return;
    }
    char text[KIND_TEXT_SIZE];
    Gn_kind_text(text, sizeof text, slot);
    Set_text(f, text);
}

// The type text of an object: its own kind, or (generic) the list value of its node's type.
template <class... A>
void Object_type_text(FIELD_CTX* f, int32_t family, int32_t kind, bool generic, int32_t node_pnum, A... idx)
{
    const NODE_AT node = Node_at(node_pnum, idx...);
    // Without a node the slot is 0, which Gn_kind_text shows as "not cfg" if the value is not a
    // fixed choice.
    const int32_t slot = node.slot ? Dev_slot_of_node(node.slot) : 0;
    Kind_value_text(f, FAMILIES[family], generic ? Gn_device_list_value(family, node.slot) : kind, slot);
}
// The same for an object whose kind a parameter holds: the row's list value is the kind's number,
// and the kind `generic` runs on a generic node.
template <Param_value E, class... A>
void Object_type_text(FIELD_CTX* f, int32_t family, E kind, E generic, int32_t node_pnum, A... idx)
{
    Object_type_text(f, family, Param_value_number(kind), kind == generic, node_pnum, idx...);
}

const ITEM_PUT_FN* type_text_puts = nullptr;
// None until the screens install them again.
void Devtypes_reset() { type_text_puts = nullptr; }
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "web/engine/device_types", Devtypes_reset};

// Stores the row's object number in the selection, for rows that have one.
void Select(FIELD_CTX* f, int32_t kind, int32_t value)
{
    if (f->selection)
        (*f->selection)[kind] = value;
}
}  // namespace

void Format_gn_device_name(char* out, size_t size, int32_t k)
{
    if (!out || size == 0)
        return;
    out[0] = '\0';
    if (k < 0 || k >= Device_list_count())
        return;
    char name[NAME_SIZE] = "", info[INFO_SIZE] = "";
    Db_gets(name, octl_generic_devlist_name, k + 1);
    Db_gets(info, octl_generic_devlist_info, k + 1);
    std::snprintf(out, size, "%s %s", name, info);
}

bool Gn_device_is_listed(int32_t k)
{
    // Checked against the capacity of the list, not its current length, so an index past the
    // loaded entries still reads a stored flag.
    return k >= 0 && k < DEVICE_LIST_ENTRIES && Db_getval(octl_generic_devlist_scanned, k + 1) != 0;
}

void Gn_kind_text(char* out, size_t size, int32_t slot)
{
    if (!out || size == 0)
        return;
    if (slot < SLOT_FIRST || slot > SLOT_LAST) {
        std::snprintf(out, size, "%s", NOT_CONFIGURED);
        return;
    }
    char name[NAME_SIZE] = "", id[ID_SIZE] = "", text[KIND_TEXT_SIZE];
    Db_gets(name, octl_generic_device_name, slot);
    Db_gets(id, octl_generic_device_id, slot);
    std::snprintf(text, sizeof text, "%s %s", name, id);
    // The id ends in a 5-character revision that the row does not show; a text shorter than
    // that shows nothing.
    const size_t n = std::strlen(text);
    // With name "AB" and id "77_1.25" the text "AB 77_1.25" has 10 characters and is cut to "AB
    // 77".
    text[n > KIND_TEXT_CUT ? n - KIND_TEXT_CUT : 0] = '\0';
    Str_copy_dbcs(out, text, static_cast<int32_t>(size - 1));
}

// Searches for the id of the node's device among the family's entries; the first match wins when
// an id occurs twice. The result 0 for "not found" is also the number of the family's first fixed
// choice.
int32_t Gn_device_list_value(int32_t family, int32_t node)
{
    if (family < 0 || family >= DEVFAM_COUNT)
        return 0;
    const int32_t slot = node >= 1 ? Dev_slot_of_node(node) : 0;
    if (slot < SLOT_FIRST || slot > SLOT_LAST)
        return 0;
    const FAMILY& fam = FAMILIES[family];
    char want[ID_SIZE] = "";
    Db_gets(want, octl_generic_device_id, slot);
    const int32_t n = Device_list_count();
    // Runs on through both passes. With 7 fixed HVAC kinds and 3 types offered in the first pass,
    // a match on the second of them gives 7 + 1 = 8, while values from 10 on come from the second
    // pass and lie past the choices the option list shows. The second pass counts the scanned
    // types again, which is harmless as they did not match.
    int32_t count = 0;
    // First among the offered types; a loaded type that the scan did not find comes after them.
    for (int32_t pass = 0; pass < 2; ++pass) {
        for (int32_t k = 0; k < n; ++k) {
            if (!Offered(fam, k, pass == 0))
                continue;
            char id[ID_SIZE] = "";
            Db_gets(id, octl_generic_devlist_id, k + 1);
            if (std::strcmp(id, want) == 0)
                return fam.fixed_count + count;
            ++count;
        }
    }
    return 0;
}

void Build_device_type_options(FIELD_CTX* f, OPTION_LIST* list)
{
    list->count = 0;
    list->first = 0;
    list->mapped = 0;
    if (f->pnum >= DEVFAM_COUNT)
        return;
    const FAMILY& fam = FAMILIES[f->pnum];
    int32_t c = 0;
    for (; c < fam.fixed_count; ++c)
        Str_copy_dbcs(list->texts[c], Phrase_text(fam.fixed[c]), OPTION_TEXT_SIZE - 1);
    const int32_t n = Device_list_count();
    // Must use the same filter and order as the first pass of Gn_device_list_value, or the value
    // in use would point at another choice. Entries past OPTION_CHOICES are dropped.
    for (int32_t k = 0; k < n && c < OPTION_CHOICES; ++k)
        if (Offered(fam, k, true))
            Format_gn_device_name(list->texts[c++], OPTION_TEXT_SIZE, k);
    list->count = static_cast<uint16_t>(c);
}

void Get_rack_type_text(FIELD_CTX* f)
{
    const int32_t rack = f->index2;
    Select(f, DK_RK, rack);
    // The suction group is set to the rack's number too.
    Select(f, DK_SG, rack);
    // The rack's kind and pack node stand at the suction group of the rack's number.
    const REFR_TYPE_OF_RACK kind = Db_getval_of<refr_type_of_rack>(rack);
    Object_type_text(f, DEVFAM_RACK, kind, REFR_TYPE_OF_RACK_GENERIC, rfgn_pack, rack);
}

void Get_drive_type_text(FIELD_CTX* f)
{
    const int32_t rack = f->width;
    const int32_t drive = f->index2;
    Select(f, DK_RK, rack);
    Select(f, DK_RFDRV, drive);
    // Drives have no kind parameter: the object is passed as generic, the kind 0 is ignored, and a
    // drive without a node gets value 0, None.
    Object_type_text(f, DEVFAM_DRIVE, 0, true, rfgn_drive, rack, drive);
}

void Get_circuit_type_text(FIELD_CTX* f)
{
    const int32_t group = f->width;
    const int32_t circuit = f->index2;
    Select(f, DK_RK, group);
    Select(f, DK_SG, group);
    Select(f, DK_CT, circuit);
    const RFCT_TYPE kind = Db_getval_of<rfct_type>(group, circuit);
    // A circuit of the controller's own logic is the second fixed choice.
    Object_type_text(f, DEVFAM_CIRCUIT, 1, kind != RFCT_TYPE_OWN_SENSORS, rfgn_addr, group, circuit, 1);
}

void Get_hvac_unit_type_text(FIELD_CTX* f)
{
    const int32_t unit = f->index2;
    // The unit indexes the database below, so a number out of range ends here with an error text
    // and leaves ival and the selection as they were.
    if (unit < 1 || unit > HVAC_UNITS) {
        Set_text(f, BAD_HVAC_UNIT);
        return;
    }
    Select(f, DK_AH, unit);
    const HVAC_CNTL_MTHD kind = Db_getval_of<hvac_cntl_mthd>(unit);
    Object_type_text(f, DEVFAM_HVAC, kind, HVAC_CNTL_MTHD_GENERIC, hvgn_addr, unit);
}

void Get_meter_type_text(FIELD_CTX* f)
{
    const int32_t meter = f->index2;
    Select(f, DK_EM, meter);
    const EMON_IS_AN_EMON kind = Db_getval_of<emon_is_an_emon>(meter);
    Object_type_text(f, DEVFAM_METER, kind, EMON_IS_AN_EMON_GENERIC, emgn_addr, meter);
}

// Goes from the row's point parameter to the node, from the node to its slot, and reads the
// parameter there. Each check returns before the row is changed.
void Get_gn_addr_param_text(FIELD_CTX* f)
{
    if (f->display_kind != DKIND_LIST_CB || !f->selection)
        return;
    BDPT_REC rec{};
    if (Db_getbp(&rec, f->pnum, DB_IDX_VECTOR, f->selection) != DB_AOK || rec.point == 0)
        return;
    const int32_t slot = Dev_slot_of_node(rec.point);
    if (f->index1 >= DEVSLOT_PARMS || slot < 1 || slot > DEVSLOT_COUNT)
        return;
    // Kept from 0; Build_gn_value_options reads it back and adds 1 to get the slot number.
    f->domain = static_cast<uint16_t>(slot - 1);
    GN_PARM_VALUE value{};
    Gn_parm_value_text(f->value_raw, VALUE_RAW_SIZE, rec.point, slot - 1, f->index1, GN_VALUE_CURRENT, &value, true);
    f->ival = value.raw;
}

// Keeps the pointer and not a copy, so the array must have TYPE_TEXT_PUTS entries and outlive its
// use here.
void Gn_set_type_text_puts(const ITEM_PUT_FN* puts) { type_text_puts = puts; }

bool Type_text_of_put(FIELD_CTX* f)
{
    using TEXT_FN = void (*)(FIELD_CTX*);
    // By family code.
    static constexpr TEXT_FN TEXTS[TYPE_TEXT_PUTS] = {Get_circuit_type_text, Get_rack_type_text,
                                                      Get_hvac_unit_type_text, Get_meter_type_text,
                                                      Get_drive_type_text, Get_gn_addr_param_text};
    // A row without a put must stop here, or it would match an installed entry that is null.
    if (!type_text_puts || !f->put)
        return false;
    for (int32_t k = 0; k < TYPE_TEXT_PUTS; ++k)
        if (f->put == type_text_puts[k]) {
            // The position in the installed array selects the function, so both arrays must keep
            // the same order.
            TEXTS[k](f);
            return true;
        }
    return false;
}
