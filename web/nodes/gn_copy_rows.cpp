/*
 * Builds the display rows of the generic-node screens and keeps the target selection of the copy
 * screen between requests. Dyn_gn_node_tab turns a screen type into an address parameter and a
 * builder: the copy screen or the input mapping; the device list has its own entry point. The copy
 * screen first runs Gn_copy_list_prepare, which records the source, rebuilds the target list and
 * sets the count that bounds the marking functions. Those functions change only the marks held
 * here, and the next preparation writes them into the rebuilt list. Rows take their put functions
 * from the installed callback table.
 */
#include "web/nodes/gn_copy_rows.h"

#include "Mmi/mmiid.h"
#include "Mmi/phrases.h"
#include "db/dbdevslot.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "host/host_reset.h"
#include "mmi_gen/mmi_ids.h"
#include "system/objcopy.h"
#include "web/engine/item_callbacks.h"
#include "format/line_formats.h"

#include <cstdio>
#include <cstring>

WEB_GN_NODE_CALLBACKS web_gn_node_callbacks{};
// No address parameter is -1, so the first source prepared always differs from this one and starts
// with cleared marks.
GN_COPY_SOURCE gn_copy_source{-1, -1, -1, -1};
// Entries count from 1, hence the extra element; element 0 is not used.
uint8_t gn_copy_marks[COPY_TARGETS_MAX + 1];
int32_t gn_copy_count = 0;

void Web_set_gn_node_callbacks(const WEB_GN_NODE_CALLBACKS& callbacks) { web_gn_node_callbacks = callbacks; }

namespace {
void Gn_node_screens_reset()
{
    // A reset also drops the installed callbacks, so they must be installed again afterwards or
    // the rows have no put.
    web_gn_node_callbacks = WEB_GN_NODE_CALLBACKS{};
    gn_copy_source = GN_COPY_SOURCE{-1, -1, -1, -1};
    std::memset(gn_copy_marks, 0, sizeof gn_copy_marks);
    gn_copy_count = 0;
}
const RESET_REGISTRATION reset_entry{RESET_RANK_WEB, "web/nodes/gn_copy_rows", Gn_node_screens_reset};

constexpr int32_t SLOT_FIRST = 1, SLOT_LAST = 10;
constexpr int32_t NODE_FIRST = 1, NODE_LAST = DIM_SIZE_OCTL;
constexpr int32_t POINT_FIRST = 1, POINT_LAST = DIM_SIZE_BPIDX;
constexpr int32_t LIST_MIN = 0, LIST_MAX = 255;
constexpr uint8_t REFRESH = 1;
constexpr uint32_t ACCESS_NONE = 0;
// The meter's parameter list positions an input may name.
constexpr int32_t METER_LIST_POSITIONS = 16;
constexpr size_t TEXT_SIZE = 64;
constexpr size_t NAME_SIZE = 24;
constexpr size_t TITLE_SIZE = 128;

// The object kind of a generic node by the parameter that holds its address: the access word of
// every row, and the kind code the copy button passes.
struct OBJECT_KIND {
    uint16_t pnum;
    uint32_t access;
    int32_t copy_kind;
};
// Searched in both directions, by address parameter in Kind_of and by copy kind in
// Gn_copy_addr_of_kind. The first match wins, so both columns must stay free of duplicates.
constexpr OBJECT_KIND OBJECT_KINDS[] = {
    {rfgn_addr, 4, COPY_EVAPORATOR}, {rfgn_pack, 4, COPY_PACK}, {rfgn_drive, 4, COPY_DRIVE},
    {hvgn_addr, 8, COPY_HVAC},       {emgn_addr, 32, COPY_METER},
};

const OBJECT_KIND* Kind_of(int32_t pnum)
{
    for (const OBJECT_KIND& k : OBJECT_KINDS)
        if (k.pnum == pnum)
            return &k;
    return nullptr;
}

bool In(int32_t v, int32_t first, int32_t last) { return v >= first && v <= last; }

// text with its first two "%s" replaced by a and b (a phrase is never used as a format).
void Fill_two(char* out, size_t size, const char* text, const char* a, const char* b)
{
    const char* args[] = {a, b};
    size_t n = 0;
    int32_t next = 0;
    out[0] = '\0';
    // One byte is always held back for the terminator, and text that does not fit is cut. With
    // size 8, "%s to %s" filled with "AB" and "CD" gives "AB to C".
    for (const char* c = text; *c && n + 1 < size; ++c) {
        // Looking at c[1] stays inside the string, since after a '%' it is at worst the
        // terminator. Once both values are used, a further "%s" is copied as it stands.
        if (c[0] == '%' && c[1] == 's' && next < 2) {
            for (const char* s = args[next++]; *s && n + 1 < size; ++s)
                out[n++] = *s;
            ++c;
            continue;
        }
        out[n++] = *c;
    }
    out[n] = '\0';
}

// Adds a text row that acts as a button. It has no value of its own: pnum and index2 carry the
// command's arguments to the put function, and the flag after index2 is 1 only when there is one.
void Command_row(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t n, MMI_ID label,
                 const char* value, const char* title, ITEM_PUT_FN put, uint16_t pnum, uint16_t index2,
                 uint8_t indent, uint32_t access)
{
    Add_display_row(rows, n, tab, Phrase_text(label), value, title, put, nullptr, 0, 0, DKIND_TEXT, pnum, 0, index2,
                    put ? 1 : 0, REFRESH, 0, 0.0, 0, 0, indent, selection, 0, access);
}

// Limits the stored count to 0 to COPY_TARGETS_MAX, so that loops over it stay inside
// gn_copy_marks: -3 becomes 0 and 700 becomes 599.
int32_t List_rows()
{
    const int32_t count = Db_getval(list_count);
    return count < 0 ? 0 : count > COPY_TARGETS_MAX ? COPY_TARGETS_MAX : count;
}

// The type code of an analog input point as the mapping's type list numbers it.
int32_t Gn_point_type_entry(int32_t value_type)
{
    // The pairs follow the order of the list entries, not of the type codes: 25 gives entry 3,
    // while 23 gives entry 7. A type that is not in the table gives entry 0.
    constexpr struct {
        int32_t value_type;
        int32_t entry;
    } TYPES[] = {{1, 1}, {6, 2}, {25, 3}, {29, 4}, {43, 5}, {49, 6}, {23, 7}};
    for (const auto& t : TYPES)
        if (t.value_type == value_type)
            return t.entry;
    return 0;
}
}  // namespace

int32_t Gn_copy_list_prepare(DIMS_VECTOR* selection, int32_t addr_pnum)
{
    // A refusal comes before any change, so the last source, its marks and its count stay as they
    // were.
    if (!Kind_of(addr_pnum) || !selection)
        return 0;
    const DIMS_VECTOR& s = *selection;
    const int32_t node = s[DK_OCTL];
    // The pair starts as suction group and circuit, which is right for rfgn_addr; the other kinds
    // replace what differs. A kind without a circuit stores 0, so a circuit number left in the
    // selection cannot pass for a change of source. On a pack's screen, moving from circuit 5 to 7
    // keeps the marks.
    int32_t group = s[DK_SG], circuit = s[DK_CT];
    if (addr_pnum == rfgn_pack) {
        circuit = 0;
    } else if (addr_pnum == rfgn_drive) {
        circuit = s[DK_RFDRV];
    } else if (addr_pnum == hvgn_addr) {
        group = s[DK_AH];
        circuit = 0;
    } else if (addr_pnum == emgn_addr) {
        group = s[DK_EM];
        circuit = 0;
    }
    // Another source (another kind of object, another node or another object of the kind)
    // starts with no target selected.
    const GN_COPY_SOURCE source{addr_pnum, node, group, circuit};
    // The comparison needs the old source, so it is made before the new one is stored. A
    // difference in one of the four fields is enough to clear.
    const bool clear = source.pnum != gn_copy_source.pnum || source.node != gn_copy_source.node ||
                       source.group != gn_copy_source.group || source.circuit != gn_copy_source.circuit;
    gn_copy_source = source;
    if (clear)
        std::memset(gn_copy_marks, 0, sizeof gn_copy_marks);
    // Only a circuit's own number names a circuit to the list (a monitoring circuit copies to
    // circuits): a drive's number is no circuit, and its peers are the nodes of its model.
    Build_copy_node_list(clear ? 1 : 0, addr_pnum, node, group, addr_pnum == rfgn_addr ? circuit : 0);
    // The count is read only after the list has been built, and it becomes the upper bound for
    // toggling and marking.
    gn_copy_count = List_rows();
    // The list was just rebuilt, so the remembered marks are written into it again, entry by
    // entry.
    for (int32_t i = 1; i <= gn_copy_count; ++i)
        pv::set::list_enable(i, gn_copy_marks[i]);
    return gn_copy_count;
}

bool Gn_copy_mark_toggle(int32_t entry)
{
    // The bound is the count of the list prepared last. It is 0 before the first preparation, so
    // every entry is refused then.
    if (entry < 1 || entry > gn_copy_count)
        return false;
    gn_copy_marks[entry] = gn_copy_marks[entry] ? 0 : 1;
    return true;
}

bool Gn_copy_mark_all(int32_t value)
{
    // A value other than 0 or 1 is refused before a mark changes. With an empty list a valid value
    // still returns true, though there is nothing to mark.
    if (value != 0 && value != 1)
        return false;
    for (int32_t i = 1; i <= gn_copy_count; ++i)
        gn_copy_marks[i] = static_cast<uint8_t>(value);
    return true;
}

// The reverse of Kind_of. The copy command's row carries the copy kind in place of a parameter
// number, and this turns it back into the address parameter.
int32_t Gn_copy_addr_of_kind(int32_t kind)
{
    for (const OBJECT_KIND& k : OBJECT_KINDS)
        if (k.copy_kind == kind)
            return k.pnum;
    return 0;
}

int32_t Dyn_gn_copy_screen(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t addr_pnum)
{
    const OBJECT_KIND* kind = Kind_of(addr_pnum);
    if (!kind || !selection || !rows)
        return 0;
    // This must run before anything below: it fills gn_copy_source, the target list and the marks
    // that the rows show. With no targets the screen stays empty, without even its commands.
    const int32_t count = Gn_copy_list_prepare(selection, addr_pnum);
    if (count == 0)
        return 0;
    const GN_COPY_SOURCE& source = gn_copy_source;
    const int32_t node = source.node, group = source.group, circuit = source.circuit;

    char name[TEXT_SIZE] = "";
    Format_list_point_name(name, sizeof name, 0, node, addr_pnum, group, circuit);
    char device[NAME_SIZE] = "";
    // The node is checked before it is used to find a slot, and the slot before it indexes the
    // device name. If either is out of range, the name stays empty in the title.
    const int32_t slot = In(node, NODE_FIRST, NODE_LAST) ? Dev_slot_of_node(node) : 0;
    if (In(slot, SLOT_FIRST, SLOT_LAST))
        Db_gets(device, octl_generic_device_name, slot);
    device[NAME_SIZE - 1] = '\0';
    char title[TITLE_SIZE];
    Fill_two(title, sizeof title, Phrase_text(FPH_Copy_pctS_pctS_to_selection), name, device);

    const WEB_GN_NODE_CALLBACKS& cb = web_gn_node_callbacks;
    int32_t n = 0;
    // The title with the source's name and device goes with the copy command alone, together with
    // the ACCESS_MSG_TITLE flag.
    Command_row(tab, selection, rows, n++, FPH_Press_to_copy_to_selection, "", title, cb.copy_config,
                static_cast<uint16_t>(kind->copy_kind), 0, 0, kind->access | ACCESS_MSG_TITLE);
    // Both selection commands share one callback and differ in index2: 1 selects every target and
    // 0 none, the two values Gn_copy_mark_all accepts.
    Command_row(tab, selection, rows, n++, FPH_Press_to_select_all, "", "", cb.set_all_targets, 0, 1, 2,
                kind->access);
    Command_row(tab, selection, rows, n++, FPH_Press_to_deselect_all, "", "", cb.set_all_targets, 0, 0, 2,
                kind->access);
    Add_display_row(rows, n++, tab, " ", "", "", nullptr, nullptr, 0, 0, DKIND_TEXT, 0, 0, 0, 0, 0, 0, 0.0, 0, 0, 0,
                    selection, 0, kind->access);
    // Four rows come before the targets, so target i stands in rows[i + 3]. Targets beyond
    // ROW_LIMIT get no row, but they still count in gn_copy_count and are reached when all are
    // marked.
    for (int32_t i = 1; i <= count && n < ROW_LIMIT; ++i) {
        // The list's rows are its elements 1 to the count (element 0 is its header).
        const int32_t point = pv::list_mmi_bp(i);
        char label[TEXT_SIZE] = "";
        Format_list_point_name(label, sizeof label, pv::list_type(i), point, addr_pnum, pv::list_rack(i),
                               pv::list_circ(i));
        // The second index is the entry number that Gn_copy_mark_toggle expects; the first is the
        // target's point. The state shown comes from the marks kept here, not from the list.
        Add_display_row(rows, n++, tab, label, Phrase_text(gn_copy_marks[i] ? FPH_Selected : FPH_Not_Selected), "",
                        cb.toggle_target, nullptr, 0, 0, DKIND_TEXT, syst_init_stat_display,
                        static_cast<uint16_t>(point), static_cast<uint16_t>(i), 1, REFRESH, 0, 0.0, 0, 0, 0,
                        selection, 0, kind->access);
    }
    return n;
}

// Gives one row for an unmapped input and three for a mapped one (parameter, point name, point
// type). With 2 of the 16 inputs mapped that is 14 + 6 = 20 rows, if ROW_LIMIT allows them. It
// also sets the device slot and the point in the caller's selection.
int32_t Dyn_gn_point_map(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t addr_pnum,
                         bool digital)
{
    const OBJECT_KIND* kind = Kind_of(addr_pnum);
    // A null selection gives node 0 and therefore slot 0, so the range check below also covers it
    // before the selection is written.
    const int32_t node = selection ? (*selection)[DK_OCTL] : 0;
    const int32_t slot = In(node, NODE_FIRST, NODE_LAST) ? Dev_slot_of_node(node) : 0;
    if (!kind || !rows || !In(slot, SLOT_FIRST, SLOT_LAST))
        return 0;
    (*selection)[DK_DFILE] = slot;
    BDPT_REC rec{};
    Bdpt_lookup(&rec, BDPT_KIND_GN, node);
    // A record with node 0 means the unit has no address. The screen then holds this single
    // message row, which has no put function and no access bits.
    if (rec.node == 0) {
        Add_display_row(rows, 0, tab, Phrase_text(FPH_Unit_not_addressed), "", "", nullptr, nullptr, 0, 0, DKIND_TEXT,
                        0, 0, 0, 0, 0, 0, 0.0, 0, 0, 0, selection, 0, ACCESS_NONE);
        return 1;
    }
    (*selection)[DK_BPIDX] = rec.point;
    const bool meter = addr_pnum == emgn_addr;
    const WEB_GN_NODE_CALLBACKS& cb = web_gn_node_callbacks;
    const uint16_t map_pnum = digital ? octl_generic_oi_bdpt_alloc : octl_generic_si_bdpt_alloc;
    const bool user = pv::octl_gn_user_enable() != 0;
    int32_t n = 0;
    for (int32_t i = 1; i <= GN_MAPPED_INPUTS && n < ROW_LIMIT; ++i) {
        char label[TEXT_SIZE];
        std::snprintf(label, sizeof label, "%s #%d", Phrase_text(FPH_Import), static_cast<int>(i));
        // These accessors count from 0, while nodes and inputs count from 1 here: input 1 of node
        // 3 is read at (2, 0).
        const int32_t a = digital ? pv::octl_generic_oi_bdpt_alloc(node - 1, i - 1)
                                  : pv::octl_generic_si_bdpt_alloc(node - 1, i - 1);
        int32_t v = a;
        // A meter's choice list is numbered by position in the parameter list, so the stored
        // parameter has to be searched for. If parameter 40 stands at position 3, v is 3. If
        // several positions hold it, the last one counts; if none does, v stays 0. For other kinds
        // v is the stored parameter itself.
        if (meter) {
            v = 0;
            for (int32_t p = 1; a != 0 && p <= METER_LIST_POSITIONS; ++p)
                if (Db_getval(octl_generic_param_list, p) == a)
                    v = p;
        }
        // The text depends on the stored parameter a, not on v. Node 7 with input 2 mapped shows
        // "007:2" and the parameter's name.
        char text[TEXT_SIZE];
        if (a != 0)
            std::snprintf(text, sizeof text, "%03d:%d %s", static_cast<int>(rec.node), static_cast<int>(i),
                          Dev_slot_parm_name(slot, a, user));
        else
            std::snprintf(text, sizeof text, "%s", Phrase_text(FPH_Not_configured));
        Add_display_row(rows, n++, tab, label, text, "", meter ? cb.meter_point_param : cb.point_param,
                        meter ? Build_gn_param_name_options : Build_gn_param_name_options2, 0, 0, DKIND_LIST_CB,
                        map_pnum, 0, static_cast<uint16_t>(i), 1, REFRESH, v, 0.0, LIST_MIN, LIST_MAX, 0, selection,
                        0, kind->access);
        // Without a current choice there is no point to describe, so the name and type rows are
        // left out.
        if (v == 0)
            continue;
        const int32_t p = digital ? pv::octl_generic_oi_bdpt(node - 1, i - 1) : pv::octl_generic_si_bdpt(node - 1, i - 1);
        // The point number comes from the database, so its range is checked before it serves as an
        // index. Without a valid point the name is a blank and the type is entry 0.
        const bool has_point = In(p, POINT_FIRST, POINT_LAST);
        char name[NAME_SIZE] = " ";
        if (has_point)
            Db_gets(name, digital ? digi_name : anlg_name, DB_IDX_POINT, p);
        name[NAME_SIZE - 1] = '\0';
        if (!name[0])
            std::snprintf(name, sizeof name, " ");
        // The row carries the input number i, not the point number, so the callback has to find
        // the point through the node's mapping.
        Add_display_row(rows, n++, tab, Phrase_text(FPH_Name), name, "", digital ? cb.digi_name : cb.anlg_name, nullptr,
                        0, 0, DKIND_TEXT, digital ? octl_generic_oi_bdpt : octl_generic_si_bdpt, 0,
                        static_cast<uint16_t>(i), 1, 0, 0, 0.0, FIELD_NO_MIN, FIELD_NO_MAX, 1, selection, 0,
                        kind->access);
        // A digital point's type is used directly as its list entry. An analog type code must
        // first go through Gn_point_type_entry, because its list is numbered differently.
        if (digital) {
            const int32_t type = has_point ? Db_getval(digi_value_type, DB_IDX_POINT, p) : 0;
            Add_display_row(rows, n++, tab, Phrase_text(FPH_Type), List_entry_text(LIS_ON_OFF_GN_INPUT, type), "",
                            cb.digi_type, nullptr, LIS_ON_OFF_GN_INPUT, 0, DKIND_LIST, digi_value_type, 0,
                            static_cast<uint16_t>(i), 1, 0, type, 0.0, LIST_MIN, LIST_MAX, 1, selection, 0,
                            kind->access);
        } else {
            const int32_t entry = has_point ? Gn_point_type_entry(Db_getval(anlg_value_type, DB_IDX_POINT, p)) : 0;
            Add_display_row(rows, n++, tab, Phrase_text(FPH_Type), List_entry_text(LIS_GN_BDPT_TYPES, entry), "",
                            cb.anlg_type, nullptr, LIS_GN_BDPT_TYPES, 0, DKIND_LIST, anlg_value_type, 0,
                            static_cast<uint16_t>(i), 1, 0, entry, 0.0, LIST_MIN, LIST_MAX, 1, selection, 0,
                            kind->access);
        }
    }
    return n;
}

int32_t Dyn_gn_device_list(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t, int32_t)
{
    if (!rows)
        return 0;
    const WEB_GN_NODE_CALLBACKS& cb = web_gn_node_callbacks;
    int32_t n = 0;
    // This command appears only while the error value is set, and it shifts the rows after it by
    // one. It is shown even when the device list is empty.
    if (Db_getval(syst_file_err, 1) != 0)
        Command_row(tab, selection, rows, n++, FPH_Clear_file_parser_error_, " ", "", cb.clear_file_error, 0, 0, 0,
                    GN_DEVLIST_ACCESS);
    int32_t d = Db_getval(octl_generic_devlist_num);
    // The stored number of devices is cut to the size of the list's dimension, so the loop never
    // asks for an entry beyond it.
    if (d > dim_kind[DK_DLIST].count)
        d = dim_kind[DK_DLIST].count;
    if (d <= 0)
        return n;
    // These two commands are told apart by their callbacks, not by index2 as on the copy screen.
    Command_row(tab, selection, rows, n++, FPH_Press_to_select_all, " ", "", cb.show_all_devices, 0, 0, 0,
                GN_DEVLIST_ACCESS);
    Command_row(tab, selection, rows, n++, FPH_Press_to_deselect_all, " ", "", cb.show_used_devices, 0, 0, 0,
                GN_DEVLIST_ACCESS);
    // Entry j of the list is row j's: shown and edited by the same number (counted from 1).
    for (int32_t j = 1; j <= d && n < ROW_LIMIT; ++j) {
        char name[NAME_SIZE] = "", id[NAME_SIZE] = "";
        Db_gets(name, octl_generic_devlist_name, j);
        Db_gets(id, octl_generic_devlist_id, j);
        name[NAME_SIZE - 1] = id[NAME_SIZE - 1] = '\0';
        char label[TEXT_SIZE];
        // The name is padded or cut to 20 characters so that the ids line up in a column. With an
        // id of at most 23 characters the label needs 44 plus the terminator, which fits.
        std::snprintf(label, sizeof label, "%-20.20s %s", name, id);
        const int32_t show = Db_getval(octl_generic_devlist_show, j);
        // The row has no parameter number; index2 alone tells the callback which entry to change.
        Add_display_row(rows, n++, tab, label, List_entry_text(LIS_DISABLED_ENABLED, show), "", cb.devlist_show,
                        nullptr, LIS_DISABLED_ENABLED, 0, DKIND_LIST, 0, 0, static_cast<uint16_t>(j), 1, 0, show, 0.0,
                        LIST_MIN, LIST_MAX, 0, selection, 0, GN_DEVLIST_ACCESS);
    }
    return n;
}

int32_t Dyn_gn_node_tab(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t, int32_t)
{
    enum SCREEN : uint8_t { COPY, ANALOG, DIGITAL };
    // Maps each screen type to the address parameter and the kind of screen. Type 545, for
    // example, gives rfgn_pack and ANALOG, so Dyn_gn_point_map runs with digital false. A type in
    // the range without a row here falls through to 0 rows.
    static constexpr struct {
        int32_t type;
        uint16_t addr_pnum;
        SCREEN screen;
    } SCREENS[] = {
        {535, rfgn_drive, COPY}, {536, rfgn_pack, COPY},   {538, rfgn_addr, COPY},    {540, hvgn_addr, COPY},
        {542, emgn_addr, COPY},  {543, emgn_addr, ANALOG}, {544, rfgn_drive, ANALOG}, {545, rfgn_pack, ANALOG},
        {546, rfgn_addr, ANALOG}, {547, hvgn_addr, ANALOG}, {549, rfgn_drive, DIGITAL}, {550, rfgn_pack, DIGITAL},
        {551, rfgn_addr, DIGITAL}, {552, hvgn_addr, DIGITAL},
    };
    // The screen type is read from the tab's count field. A null tab gives type 0, which matches
    // no entry.
    const int32_t type = tab ? tab->count : 0;
    for (const auto& s : SCREENS)
        if (s.type == type)
            return s.screen == COPY ? Dyn_gn_copy_screen(tab, selection, rows, s.addr_pnum)
                                    : Dyn_gn_point_map(tab, selection, rows, s.addr_pnum, s.screen == DIGITAL);
    return 0;
}
