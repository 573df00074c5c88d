/*
 * Builds the row lists of the generic-node parameter screens and the header rows above their
 * settings. A screen type picks an address parameter and a settings flag; the node addressed by
 * the selection is then resolved to a device slot, and the slot's parameter table decides which
 * rows follow. Slots count from 1 while they are looked up and from 0 once they index device_slot,
 * so a subtraction of one marks each crossing. Row writers take their row number from the caller,
 * which keeps the running count. The put callbacks are read from one shared structure as a row is
 * built, so they have to be installed first. The settings headers also change the MMI's own
 * selection, cur_dim.
 */
#include "web/nodes/gn_parameter_tabs.h"

#include "Mmi/fieldval.h"
#include "Mmi/mmiid.h"
#include "Mmi/phrases.h"
#include "db/changes/chg_uconn.h"
#include "db/dbdevslot.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "host/host_reset.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/devslot.h"
#include "system/udflist.h"
#include "web/engine/device_types.h"
#include "web/engine/item_callbacks.h"
#include "format/line_formats.h"
#include "format/point_formats.h"
#include "kernel/kvars.h"
#include "kernel/text.h"
#include "web/common/object_texts.h"

#include <cmath>
#include <cstdio>
#include <cstring>

// Starts with null pointers. Rows take the pointer that is set when they are built, so installing
// callbacks later does not alter rows already handed out.
WEB_GN_PARM_CALLBACKS web_gn_parm_callbacks{};

void Web_set_gn_parm_callbacks(const WEB_GN_PARM_CALLBACKS& callbacks) { web_gn_parm_callbacks = callbacks; }

namespace {
// Puts the null pointers back, so after a reset the callbacks must be installed again before the
// rows that use them have a put.
void Gn_parm_callbacks_reset() { web_gn_parm_callbacks = WEB_GN_PARM_CALLBACKS{}; }
const RESET_REGISTRATION reset_entry{RESET_RANK_WEB, "web/nodes/gn_parameter_tabs", Gn_parm_callbacks_reset};

// Slots as the lookups count them; the array index is one less, so slot 10 is device_slot[9].
constexpr int32_t SLOT_FIRST = 1, SLOT_LAST = 10;
// The group whose parameters are shown with every group.
constexpr int32_t GROUP_ALWAYS = 16;
// Value kinds of the floats shown with 2, 3 and 4 decimals, and the whole units of each.
constexpr int32_t VK_FLOAT_2 = 0x202, VK_FLOAT_3 = 0x203, VK_FLOAT_4 = 0x204;
// Ten to the power of the shown decimals: at SCALE_2 a limit of 12.5 becomes 1250.
constexpr double SCALE_1 = 10.0, SCALE_2 = 100.0, SCALE_3 = 1000.0, SCALE_4 = 10000.0;
constexpr int32_t LIST_MIN = 0, LIST_MAX = 255;
constexpr uint8_t REFRESH = 1;
// The name row of an evaporator node's header asks for a refresh of the whole page.
constexpr uint8_t REFRESH_PAGE = 129;
constexpr uint32_t ACCESS_USER_FILE = 2;
constexpr uint32_t ACCESS_NONE = 0;
constexpr int32_t DESCRIPTION_LINE = 1;
constexpr int32_t CASE_FIRST = 1;
// Limits of the rack header's rows.
constexpr int32_t MAX_FLOAT_LIMIT = 2550;
constexpr int32_t DELAY_LIMIT = 99;
constexpr int32_t CASES_OFF_LIMIT = 99;
constexpr int32_t ACTION_FIRST = 1, ACTION_LAST = 8;
// The offline alarm's levels above this have an action.
constexpr int32_t LEVEL_LOG_ONLY = 1;
constexpr size_t TEXT_SIZE = 64;
constexpr size_t UNITS_SIZE = 24;
constexpr size_t NAME_SIZE = 24;
// Shorter than NAME_SIZE, so a name read from the directory results fits whole into the text shown
// for it.
constexpr int32_t DIR_NAME_SIZE = 22;

// Both ends belong to the range.
bool In(int32_t v, int32_t first, int32_t last) { return v >= first && v <= last; }

// A missing selection reads as 0, the same value that means no group was chosen.
int32_t Row_value(const DIMS_VECTOR* s, int32_t kind) { return s ? (*s)[kind] : 0; }

// Chooses the access word by the address parameter, not by the device's category, so the parameter
// rows of one screen share one word.
uint32_t Access_of(int32_t addr_pnum)
{
    if (addr_pnum == rfgn_addr || addr_pnum == rfgn_pack || addr_pnum == rfgn_drive)
        return GN_ACCESS_REFR;
    if (addr_pnum == hvgn_addr)
        return GN_ACCESS_HVAC;
    return GN_ACCESS_OTHER;
}

double Float_scale(int32_t value_kind)
{
    // Kinds not named here count as one decimal. The result has to agree with the kind the row
    // carries, since the row's limits are given in these units.
    switch (value_kind) {
    case VK_FLOAT_2: return SCALE_2;
    case VK_FLOAT_3: return SCALE_3;
    case VK_FLOAT_4: return SCALE_4;
    default: return SCALE_1;
    }
}

// A floating limit in whole units of its shown decimals, half away from zero, kept within the
// 32-bit range (a device's large limits times 10^d would pass it).
int32_t Scaled_limit(double value, double scale)
{
    const double scaled = std::round(value * scale);
    // Written as a negated test so that a NaN, which fails every ordered comparison, also ends
    // here; converting it to an integer would be undefined.
    if (!(scaled > static_cast<double>(INT32_MIN)))
        return INT32_MIN;
    // The limit itself is caught too, which keeps the cast below in range. A limit of 300000000 at
    // scale 100 would be 30000000000 and comes back as 2147483647.
    if (scaled >= static_cast<double>(INT32_MAX))
        return INT32_MAX;
    return static_cast<int32_t>(scaled);
}

// The node of the slot's header and its slot 1-10; 0 for none.
int32_t Header_node(BDPT_REC* rec, int32_t addr_pnum, DIMS_VECTOR* selection)
{
    // A slot of 0 leaves both selections as they were. Otherwise cur_dim keeps the new device file
    // after the header is done.
    const int32_t slot = Gn_node_slot_of(rec, addr_pnum, selection);
    if (slot && selection) {
        (*selection)[DK_DFILE] = slot;
        // The MMI's user-file list reads the device file of its own selection.
        cur_dim[DK_DFILE] = slot;
    }
    return slot;
}

// A yes/no choice row on pnum (index 1, index 2).
void No_yes_row(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t n, MMI_ID label,
                int32_t pnum, int32_t index1, int32_t index2, uint8_t refresh, uint8_t indent, uint32_t access,
                ITEM_PUT_FN put = Put_field_value_plain)
{
    // One read supplies both the shown word and the row's stored value, so the two cannot differ.
    // Parameters with a single index pass 0 for index2.
    const int32_t value = Db_getval(pnum, index1, index2);
    Add_display_row(rows, n, tab, Phrase_text(label), List_entry_text(LIS_NO_YES, value), "", put, nullptr,
                    LIS_NO_YES, 0, DKIND_LIST, static_cast<uint16_t>(pnum), static_cast<uint16_t>(index1),
                    static_cast<uint16_t>(index2), 1, refresh, value, 0.0, LIST_MIN, LIST_MAX, indent, selection, 0,
                    access);
}

// An integer row with its text.
void Integer_row(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t n, const char* label,
                 const char* text, int32_t pnum, int32_t index1, int32_t index2, int32_t value, int32_t min,
                 int32_t max, uint8_t indent, uint32_t access)
{
    // The text and the number are passed apart, so a row can show "15 min" while its value stays
    // 15 for editing and for the limit check.
    Add_display_row(rows, n, tab, label, text, "", Put_field_value_plain, nullptr, 0, 0, DKIND_INTEGER,
                    static_cast<uint16_t>(pnum), static_cast<uint16_t>(index1), static_cast<uint16_t>(index2), 1, 0,
                    value, 0.0, min, max, indent, selection, 0, access);
}

// The description line of a node as an editable text row.
void Description_row(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t n, int32_t node)
{
    char text[NAME_SIZE] = "";
    Db_gets(text, octl_description, DB_IDX_POINT, node, DESCRIPTION_LINE);
    // Ends the text inside the buffer even when the stored description fills it.
    text[NAME_SIZE - 1] = '\0';
    // The put comes from the installed callbacks and is given the node as index 1 and the
    // description line as index 2.
    Add_display_row(rows, n, tab, Phrase_text(FPH_Name), text, "", web_gn_parm_callbacks.node_text, nullptr, 0, 0,
                    DKIND_TEXT, octl_description, static_cast<uint16_t>(node), DESCRIPTION_LINE, 1, 0, 0, 0.0, FIELD_NO_MIN,
                    FIELD_NO_MAX, 0, selection, 0, GN_ACCESS_REFR);
}

// The user file of the slot's device, chosen from the device's user files.
void User_file_row(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t n, int32_t slot)
{
    constexpr int32_t WEB_LISTING = 1;
    char chosen[NAME_SIZE] = "";
    Db_gets(chosen, octl_generic_userfile, slot);
    chosen[NAME_SIZE - 1] = '\0';
    int32_t position = 0;
    char shown[NAME_SIZE] = "";
    // The directory results are kept per user connection. Without a connection nothing can be
    // listed, and the row shows "None" even if a file is stored for the slot.
    if (this_uconn >= 1) {
        // Must run before the count and the names are read, because it fills the results they come
        // from.
        List_udf_files_for_device(slot, this_uconn, WEB_LISTING);
        const int32_t count = Db_getval(octl_dir_result_num, this_uconn);
        // Stops at the first match. The position counts from 1, so 0 is left to mean no match:
        // with results A, B, C and B chosen, position is 2.
        for (int32_t k = 1; k <= count && position == 0; ++k) {
            char name[DIR_NAME_SIZE] = "";
            Db_gets(name, octl_dir_result, k, this_uconn);
            name[DIR_NAME_SIZE - 1] = '\0';
            // The test for a first character keeps an empty choice from matching an empty
            // directory entry.
            if (chosen[0] && std::strcmp(name, chosen) == 0) {
                position = k;
                std::snprintf(shown, sizeof shown, "%s", name);
            }
        }
    }
    // The row's value is the position in the listing, not the name. A stored file that is no
    // longer in the listing therefore shows as "None" with value 0.
    Add_display_row(rows, n, tab, Phrase_text(FPH_User_file), position ? shown : Phrase_text(FPH_None), "",
                    web_gn_parm_callbacks.userfile_select, Build_gn_userfile_options, 0, 0, DKIND_LIST_CB,
                    octl_generic_ivar, 0, static_cast<uint16_t>(slot), 1, 0, position, 0.0, LIST_MIN, LIST_MAX, 0,
                    selection, 0, ACCESS_USER_FILE);
}

// The object's address names a node that has no device description (none assigned yet, or one
// that did not load): its parameters cannot be listed, and the one row says so.  No row when no
// node is addressed at all.
int32_t No_device_row(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t addr_pnum)
{
    // Gn_node_slot_of gives 0 both for no node and for a node without a slot, so the address is
    // read again here to tell the two apart.
    BDPT_REC rec{};
    if (!selection || Db_getbp(&rec, addr_pnum, DB_IDX_VECTOR, selection) != DB_AOK ||
        !In(rec.point, 1, GN_NODE_COUNT))
        return 0;
    Add_display_row(rows, 0, tab, Phrase_text(FPH_Device), Phrase_text(FPH_Not_configured), "", nullptr, nullptr, 0,
                    0, DKIND_TEXT, 0, 0, 0, 0, 0, 0, 0.0, 0, 0, 0, selection, 0, 0);
    return 1;
}

// Whether parameter i (0-based) of the slot passes the hidden and letter tests of the list.
bool Parm_listed(const DEVICE_SLOT& d, int32_t slot, int32_t i, int32_t settings)
{
    // The range test comes first because it guards the array access below. It also drops list
    // entries of 0, which arrive here as index -1. Dev_parm_hidden counts parameters from 1, hence
    // i + 1.
    if (!In(i, 0, DEVICE_PARM_COUNT - 1) || i >= d.parm_count || Dev_parm_hidden(slot, i + 1))
        return false;
    const char letter = d.parm[i].access;
    // A settings screen leaves out the read letter and a measurements screen the write letter; a
    // parameter with another letter can appear on both.
    if (settings && letter == DEV_ACCESS_READ)
        return false;
    if (!settings && letter == DEV_ACCESS_WRITE)
        return false;
    return true;
}
}  // namespace

bool Gn_parm_writable(int32_t slot, int32_t parm)
{
    // Both numbers are array indexes from 0 and are tested before the table is touched.
    if (!In(slot, 0, DEVICE_SLOT_COUNT - 1) || !In(parm, 0, DEVICE_PARM_COUNT - 1))
        return false;
    return Dev_parm_writable(device_slot[slot].parm[parm]);
}

int32_t Gn_parm_read_only_refused()
{
    item_put_msg_kind = MSG_KIND_PLAIN;
    Str_copy_bounded(item_put_msg, GN_READ_ONLY_TEXT, static_cast<int32_t>(sizeof item_put_msg) - 1);
    return Web_put_refused();
}

int32_t Gn_node_slot_of(BDPT_REC* rec, int32_t addr_pnum, DIMS_VECTOR* selection)
{
    if (!rec || !selection)
        return 0;
    *rec = BDPT_REC{};
    // A point outside the node range counts as no node, so callers may use rec->point - 1 as an
    // index once they have a slot.
    if (Db_getbp(rec, addr_pnum, DB_IDX_VECTOR, selection) != DB_AOK || !In(rec->point, 1, GN_NODE_COUNT))
        return 0;
    const int32_t slot = Dev_slot_of_node(rec->point);
    // A slot outside 1 to 10 becomes 0, so callers need to test for 0 alone. The point may still
    // have been written to *rec in that case.
    return In(slot, SLOT_FIRST, SLOT_LAST) ? slot : 0;
}

// Here slot and parm both count from 0, unlike in the header builders, which hold the slot counted
// from 1.
void Gn_parm_row(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t n, const BDPT_REC& rec,
                 int32_t addr_pnum, int32_t parm, int32_t slot, uint32_t access, int32_t,
                 int32_t window_first, int32_t window_last)
{
    // Returning here leaves rows[n] untouched although the caller has already counted the row, so
    // callers check the parameter and the row limit beforehand.
    if (!rows || !In(n, 0, ROW_LIMIT - 1) || !In(slot, 0, DEVICE_SLOT_COUNT - 1) ||
        !In(parm, 0, DEVICE_PARM_COUNT - 1))
        return;
    const int32_t node = rec.point;
    const bool user = pv::octl_gn_user_enable() != 0;
    // The name lookup counts slot and parameter from 1.
    const char* label = Dev_slot_parm_name(slot + 1, parm + 1, user);
    // With a window of 10 to 19, row 12 asks for a read and row 25 does not, but row 25 is still
    // built.
    const bool read = window_first == -1 || In(n, window_first, window_last);

    char value[VALUE_RAW_SIZE] = "";
    char limit_text[VALUE_RAW_SIZE] = "";
    GN_PARM_VALUE v{}, low{}, high{};
    Gn_parm_value_text(value, sizeof value, node, slot, parm, GN_VALUE_CURRENT, &v, read);
    // limit_text is only scratch space, overwritten by the next call; the limits are taken from
    // low and high.
    Gn_parm_value_text(limit_text, sizeof limit_text, node, slot, parm, GN_VALUE_MIN, &low, read);
    Gn_parm_value_text(limit_text, sizeof limit_text, node, slot, parm, GN_VALUE_MAX, &high, read);
    // Raw limits serve the integer and list kinds. Floats need the scaled form, in the decimals of
    // the current value's kind rather than of the limits' own.
    int32_t min = low.raw, max = high.raw;
    if (v.kind == DKIND_FLOAT) {
        const double scale = Float_scale(v.field_kind);
        min = Scaled_limit(low.fval, scale);
        max = Scaled_limit(high.fval, scale);
    }

    // The formatter pads its numbers: the value is shown without the blanks around it.
    const char* shown = value;
    // Leading blanks are skipped by moving the pointer and trailing ones are cut from the buffer,
    // so "  4.5 " shows as "4.5". For an all-blank value the pointer already stands on the
    // terminator, so shown is empty and no unit is fetched.
    while (*shown == ' ')
        ++shown;
    for (size_t end = std::strlen(value); end > 0 && value[end - 1] == ' '; --end)
        value[end - 1] = '\0';
    char units[UNITS_SIZE] = "";
    if (*shown)
        Dev_parm_units_text(units, sizeof units, slot, parm);
    // A parameter without units has a blank unit text.
    for (size_t end = std::strlen(units); end > 0 && units[end - 1] == ' '; --end)
        units[end - 1] = '\0';

    // A value the device measures is shown as it stands: only a writable parameter is edited.
    // The value is the number alone and the device's unit stands beside it, as on every number
    // row: the number editor takes the value as the number to store.
    const uint8_t editable = Gn_parm_writable(slot, parm) ? 1 : 0;
    // The row names the address parameter and the 0-based parameter index, not the place where the
    // value is stored. The stage rows of the HVAC header use the same layout, so the same put
    // serves both.
    Add_display_row(rows, n, tab, label, shown, "", web_gn_parm_callbacks.parm_value, Build_gn_value_options,
                    static_cast<uint16_t>(slot), 0, static_cast<uint8_t>(v.kind), static_cast<uint16_t>(addr_pnum),
                    static_cast<uint16_t>(parm), 0, editable, 0, v.raw, v.fval, min, max, 0, selection, 0, access);
    // Works on the row just added, so it has to follow Add_display_row.
    Row_set_unit_text(rows, n, tab, units);
    FIELD_CTX& r = rows[n];
    // Read after the value calls above, so that a read made by them can count. A node outside the
    // range gets time 0 and is marked old.
    const int64_t read_at = In(node, 1, GN_NODE_COUNT) ? pv::octl_generic_timestamp(node - 1, parm) : 0;
    // A value read at second 1000 is still current at 1060 and old from 1061 on.
    r.old = read_at + GN_VALUE_OLD_SECONDS < static_cast<int64_t>(pv::syst_current_tot_sec()) ? 1 : 0;
    // Tells the row's user how many decimals the scaled limits above stand for.
    if (v.kind == DKIND_FLOAT)
        r.value_kind = static_cast<uint16_t>(v.field_kind);
}

int32_t Gn_header_evaporator(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows)
{
    if (!selection || !rows)
        return 0;
    const int32_t sg = (*selection)[DK_SG], ct = (*selection)[DK_CT];
    // The address is looked up at the first case of the circuit whichever case is selected.
    // Working on a copy keeps the caller's case, so the device file set in the copy has to be
    // carried over to the selection afterwards.
    DIMS_VECTOR at = *selection;
    at[DK_CA] = CASE_FIRST;
    BDPT_REC rec{};
    const int32_t slot = Header_node(&rec, rfgn_addr, &at);
    if (!slot)
        return 0;
    (*selection)[DK_DFILE] = slot;
    const int32_t node = rec.point;
    int32_t n = 0;
    char name[NAME_SIZE] = "";
    Db_gets(name, octl_name, DB_IDX_POINT, node);
    name[NAME_SIZE - 1] = '\0';
    Add_display_row(rows, n++, tab, Phrase_text(FPH_Name), name, "", Put_field_value_plain, nullptr, 0, 0, DKIND_TEXT,
                    octl_name, static_cast<uint16_t>(DB_IDX_POINT), static_cast<uint16_t>(node), 1, REFRESH_PAGE, 0,
                    0.0, FIELD_NO_MIN, FIELD_NO_MAX, 0, selection, 0, GN_ACCESS_OTHER);
    // The circuit's own choice appears only while its suction group has the optimization on, the
    // same parameter the rack header edits.
    if (Db_getval(rfsg_voz_use_suct_float, sg))
        No_yes_row(tab, selection, rows, n++, FPH_Suction_Optimization, rfct_mlc_include_circuit, sg, ct, REFRESH, 0,
                   GN_ACCESS_REFR);
    User_file_row(tab, selection, rows, n++, slot);
    return n;
}

int32_t Gn_header_rack(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows)
{
    BDPT_REC rec{};
    // A nonzero slot also proves that selection is not null, which the reads below rely on.
    const int32_t slot = rows ? Header_node(&rec, rfgn_pack, selection) : 0;
    if (!slot)
        return 0;
    const int32_t sg = (*selection)[DK_SG];
    int32_t n = 0;
    Description_row(tab, selection, rows, n++, rec.point);
    // Asks for a refresh because the rows below come and go with this choice.
    No_yes_row(tab, selection, rows, n++, FPH_Suction_Optimization, rfsg_voz_use_suct_float, sg, 0, REFRESH, 0,
               GN_ACCESS_REFR);
    // With the choice off the header has three rows; with it on and an alarm level above 1 it has
    // ten.
    if (Db_getval(rfsg_voz_use_suct_float, sg)) {
        char text[TEXT_SIZE];
        const float kelvin = Db_getfval(rfsg_max_kelvin_variance, sg);
        std::snprintf(text, sizeof text, "%0.1f K", static_cast<double>(kelvin));
        Add_display_row(rows, n++, tab, Phrase_text(FPH_Max_Float), text, "", Put_field_value_plain, nullptr, 0, 0,
                        DKIND_FLOAT, rfsg_max_kelvin_variance, static_cast<uint16_t>(sg), 0, 1, 0, 0, kelvin, 0,
                        MAX_FLOAT_LIMIT, 1, selection, 0, GN_ACCESS_REFR);
        const int32_t post = Db_getval(rfsg_post_defrost_delay, sg);
        std::snprintf(text, sizeof text, "%d %s", static_cast<int>(post), Phrase_text(FPH_min));
        Integer_row(tab, selection, rows, n++, Phrase_text(FPH_Post_defrost_delay), text, rfsg_post_defrost_delay, sg,
                    0, post, 0, DELAY_LIMIT, 1, GN_ACCESS_REFR);
        // A caption without a put, not editable. The rows indented by 2 below it are the
        // conditions it introduces.
        Add_display_row(rows, n++, tab, Phrase_text(FPH_Stop_suction_optimization_when), " ", "", nullptr, nullptr,
                        0, 0, DKIND_TEXT, 0, static_cast<uint16_t>(sg), 0, 0, 0, 0, 0.0, FIELD_NO_MIN, FIELD_NO_MAX,
                        1, selection, 0, ACCESS_NONE);
        const int32_t cases = Db_getval(rfsg_num_cases_off_for_no_po, sg);
        std::snprintf(text, sizeof text, "%d", static_cast<int>(cases));
        Integer_row(tab, selection, rows, n++, Phrase_text(FPH_Number_of_case_controllers_offline), text,
                    rfsg_num_cases_off_for_no_po, sg, 0, cases, 0, CASES_OFF_LIMIT, 2, GN_ACCESS_REFR);
        const int32_t delay = Db_getval(rfsg_offline_dly_for_no_po, sg);
        std::snprintf(text, sizeof text, "%d %s", static_cast<int>(delay), Phrase_text(FPH_min));
        Integer_row(tab, selection, rows, n++, Phrase_text(FPH_Post_delay), text, rfsg_offline_dly_for_no_po, sg, 0,
                    delay, 0, DELAY_LIMIT, 2, GN_ACCESS_REFR);
        // Changing the level asks for a refresh, since it decides whether the action row follows:
        // level 2 adds it, level 1 does not.
        const int32_t level = Db_getval(almr_mlc_no_float, sg);
        Add_display_row(rows, n++, tab, Phrase_text(FPH_Offlines_No_Float_alarm),
                        List_entry_text(LIS_ALARM_ACTION2, level), "", Put_field_value_plain, nullptr,
                        LIS_ALARM_ACTION2, 0, DKIND_LIST, almr_mlc_no_float, static_cast<uint16_t>(sg), 0, 1, REFRESH,
                        level, 0.0, LIST_MIN, LIST_MAX, 2, selection, 0, GN_ACCESS_REFR);
        if (level > LEVEL_LOG_ONLY) {
            const int32_t action = Db_getval(almr_mlc_no_float_action, sg);
            std::snprintf(text, sizeof text, "%d", static_cast<int>(action));
            Integer_row(tab, selection, rows, n++, Phrase_text(FPH_Action), text, almr_mlc_no_float_action, sg, 0,
                        action, ACTION_FIRST, ACTION_LAST, 3, GN_ACCESS_REFR);
        }
    }
    // Stands outside the condition, so the user file stays the last header row in both cases.
    User_file_row(tab, selection, rows, n++, slot);
    return n;
}

int32_t Gn_header_drive(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows)
{
    BDPT_REC rec{};
    const int32_t slot = rows ? Header_node(&rec, rfgn_drive, selection) : 0;
    if (!slot)
        return 0;
    // Shows no optimization rows, only the node's description and user file.
    int32_t n = 0;
    Description_row(tab, selection, rows, n++, rec.point);
    User_file_row(tab, selection, rows, n++, slot);
    return n;
}

int32_t Gn_header_hvac(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows)
{
    BDPT_REC rec{};
    const int32_t slot = rows ? Header_node(&rec, hvgn_addr, selection) : 0;
    if (!slot)
        return 0;
    const int32_t ah = (*selection)[DK_AH];
    const int32_t node = rec.point;
    int32_t n = 0;
    char text[TEXT_SIZE] = "";
    Db_gets(text, hvac_unit_name, ah);
    // The buffer is larger than a name; the cut keeps at most 23 characters and leaves the full
    // size for the stage counts below.
    text[NAME_SIZE - 1] = '\0';
    Add_display_row(rows, n++, tab, Phrase_text(FPH_Name), text, "", Put_field_value_plain, nullptr, 0, 0, DKIND_TEXT,
                    hvac_unit_name, static_cast<uint16_t>(ah), 0, 1, 0, 0, 0.0, FIELD_NO_MIN, FIELD_NO_MAX, 0,
                    selection, 0, GN_ACCESS_HVAC);
    No_yes_row(tab, selection, rows, n++, FPH_Monitor_phase_loss_______, hvac_mntr_phloss_enabl, ah, 0, REFRESH, 0,
               GN_ACCESS_HVAC);
    // The monitor and its shutdown choice are listed only while monitoring is on, which is why the
    // row above asks for a refresh.
    if (Db_getval(hvac_mntr_phloss_enabl, ah)) {
        const int32_t point = Db_getval(hvac_mntr_phloss, ah);
        char name[NAME_SIZE] = "";
        // Point 0 means none is assigned: no name is read and the row says "Not configured".
        if (point)
            Db_gets(name, digi_name, DB_IDX_POINT, point);
        name[NAME_SIZE - 1] = '\0';
        // Index 1 holds the parameter that stores the chosen point and index 2 the air handler,
        // the layout the point callbacks expect.
        Add_display_row(rows, n++, tab, Phrase_text(FPH_Which_phase_loss_monitor_),
                        point ? name : Phrase_text(FPH_Not_configured), "", web_gn_parm_callbacks.point_select,
                        web_gn_parm_callbacks.point_options, 0, 0, DKIND_LIST_CB, digi_name, hvac_mntr_phloss,
                        static_cast<uint16_t>(ah), 1, REFRESH, point, 0.0, LIST_MIN, LIST_MAX, 1, selection, 0,
                        GN_ACCESS_HVAC);
        No_yes_row(tab, selection, rows, n++, FPH_Shut_down_phase_loss_____, hvac_shtdwn_phloss_enabl, ah, 0, 0, 1,
                   GN_ACCESS_HVAC);
    }
    No_yes_row(tab, selection, rows, n++, FPH_Shut_down_smoke_detector_, hvfn_shtdwn_on_smoke_detect, ah, 0, 0, 0,
               GN_ACCESS_HVAC);
    No_yes_row(tab, selection, rows, n++, FPH_Shut_down_fire_alarm_____, hvfn_shtdwn_on_fire_alarm, ah, 0, 0, 0,
               GN_ACCESS_HVAC);
    if (Dev_is_munters(slot)) {
        No_yes_row(tab, selection, rows, n++, FPH_Zone_Temp, hvac_num_zone_sensors, ah, 0, 0, 0, GN_ACCESS_HVAC);
        No_yes_row(tab, selection, rows, n++, FPH_Outside_Humidity, hvdh_mntr_outside_humidity, ah, 0, 0, 0,
                   GN_ACCESS_HVAC);
        No_yes_row(tab, selection, rows, n++, FPH_Outside_Dew, hvdh_mntr_outside_dewpoint, ah, 0, 0, 0,
                   GN_ACCESS_HVAC);
        // The stage counts are values of the unit's own node: its device parameters 59 and 58.
        const struct {
            MMI_ID label;
            int32_t parm;
        } stages[] = {{FPH_Cooling, GN_HVAC_COOL_STAGES_PARM}, {FPH_Heating, GN_HVAC_HEAT_STAGES_PARM}};
        // Written as the node's other parameters are: checked against the device's limits and sent,
        // and edited only where the device takes the value.
        const DEVICE_SLOT& d = device_slot[slot - 1];
        // Unlike Gn_parm_row, these rows read the stored value directly, take the limits unscaled
        // and set no age mark.
        for (const auto& s : stages) {
            char label[TEXT_SIZE];
            std::snprintf(label, sizeof label, "%s %s", Phrase_text(s.label), Phrase_text(FPH_Stages));
            // The constants count from 1 and the arrays from 0, so parameter 59 is index 58.
            const int32_t i = s.parm - 1;
            const int32_t count = pv::octl_generic_value(node - 1, i);
            std::snprintf(text, sizeof text, "%d", static_cast<int>(count));
            Add_display_row(rows, n++, tab, label, text, "", web_gn_parm_callbacks.parm_value, nullptr, 0, 0,
                            DKIND_INTEGER, hvgn_addr, static_cast<uint16_t>(i), 0,
                            Gn_parm_writable(slot - 1, i) ? 1 : 0, 0, count, 0.0, d.parm[i].min, d.parm[i].max, 0,
                            selection, 0, GN_ACCESS_HVAC);
        }
    }
    // The one choice of this header with a put of its own; the others use the default of
    // No_yes_row.
    No_yes_row(tab, selection, rows, n++, FPH_Send_Outside_Temp, hvac_out_temp_enable, ah, 0, 0, 0, GN_ACCESS_HVAC,
               Put_field_value_plain2);
    return n;
}

int32_t Dyn_gn_parm_screen(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t addr_pnum,
                           int32_t settings, int32_t window_first, int32_t window_last)
{
    BDPT_REC rec{};
    const int32_t slot = rows ? Gn_node_slot_of(&rec, addr_pnum, selection) : 0;
    // Without rows there is nowhere to write, so the count is 0 before the explanatory row is
    // tried.
    if (!slot)
        return rows ? No_device_row(tab, selection, rows, addr_pnum) : 0;
    const DEVICE_SLOT& d = device_slot[slot - 1];
    const uint32_t access = Access_of(addr_pnum);
    const int32_t group = Row_value(selection, DK_GROUP);
    int32_t n = 0;
    // Advances n on each call and turns the slot into an index, so the loops below need only pass
    // the parameter and test the row limit.
    const auto row = [&](int32_t i) {
        Gn_parm_row(tab, selection, rows, n++, rec, addr_pnum, i, slot - 1, access, settings, window_first,
                    window_last);
    };
    // Headers and the device's short list belong to the view without a group; choosing a group
    // goes straight to the full scan.
    if (group == 0) {
        if (settings) {
            const uint16_t category = Dev_category(&d, 0);
            // The first match wins, so the order matters for a device with several category bits.
            // One with both the drive and pack bits gets the drive header when addressed as a
            // drive and the rack header when addressed as a pack. The header writes from row 0 and
            // its count becomes the first row of the parameters.
            if (category & DEV_CATEGORY1_EVAPORATOR)
                n = Gn_header_evaporator(tab, selection, rows);
            else if ((category & DEV_CATEGORY1_DRIVE) && addr_pnum == rfgn_drive)
                n = Gn_header_drive(tab, selection, rows);
            else if (category & DEV_CATEGORY1_PACK)
                n = Gn_header_rack(tab, selection, rows);
            else if (category & DEV_CATEGORY1_HVAC)
                n = Gn_header_hvac(tab, selection, rows);
        }
        const DEVICE_SUMMARY& list = settings ? d.summary_set : d.summary_msr;
        // A list with entries ends the screen here, even if each one is filtered out. An empty
        // list falls through to the full scan with n still holding the header's rows.
        if (list.count != 0) {
            const bool by_mode = !settings && Dev_is_special_model_1(slot);
            // The cap of 48 counts entries looked at, not rows made: after 3 header rows, 48
            // entries of which 5 are hidden give 46 rows in total.
            for (int32_t e = 0; e < list.count && e < GN_LIST_ENTRIES_SHOWN && n < ROW_LIMIT; ++e) {
                // List entries count from 1; an entry of 0 becomes -1 and is refused by
                // Parm_listed.
                const int32_t i = list.parm[e] - 1;
                if (!Parm_listed(d, slot, i, settings))
                    continue;
                // Applies to measurements alone, as by_mode is false on settings screens.
                if (by_mode && Gn_column_skipped_by_mode(i, rec.point))
                    continue;
                row(i);
            }
            return n;
        }
    }
    const int32_t count = d.parm_count < DEVICE_PARM_COUNT ? d.parm_count : DEVICE_PARM_COUNT;
    // With group 0 this pass takes each parameter that passes Parm_listed. With a group chosen it
    // takes group 16 only, so for group 3 the shared rows come first and those of group 3 follow
    // from the loop below.
    for (int32_t i = 0; i < count && n < ROW_LIMIT; ++i)
        if (Parm_listed(d, slot, i, settings) && (group == 0 || d.parm[i].group == GROUP_ALWAYS))
            row(i);
    // Group 16 is shown with every group: asked for itself, it is listed once.
    if (group != 0 && group != GROUP_ALWAYS)
        for (int32_t i = 0; i < count && n < ROW_LIMIT; ++i)
            if (Parm_listed(d, slot, i, settings) && d.parm[i].group == group)
                row(i);
    return n;
}

int32_t Dyn_gn_parm_tab(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t extra_a,
                        int32_t extra_b)
{
    // Has to agree with the type ranges in GN_PARAMETER_DYN_ROWS: a type routed here without an
    // entry in this table builds no rows.
    static constexpr struct {
        int32_t type;
        uint16_t addr_pnum;
        int32_t settings;
    } SCREENS[] = {
        {516, rfgn_pack, 0}, {517, rfgn_addr, 0}, {518, rfgn_drive, 0}, {519, hvgn_addr, 0},
        {553, rfgn_drive, 1}, {554, rfgn_pack, 1}, {555, rfgn_addr, 1}, {556, hvgn_addr, 1},
    };
    // The screen type is carried in the tab's count field. A null tab becomes type 0, which
    // matches no entry.
    const int32_t type = tab ? tab->count : 0;
    for (const auto& s : SCREENS)
        if (s.type == type)
            return Dyn_gn_parm_screen(tab, selection, rows, s.addr_pnum, s.settings, extra_a, extra_b);
    return 0;
}
