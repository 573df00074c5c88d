/*
 * Writes one loaded device slot as a readable text report to a file that is already open.
 * Post_device_file checks the slot number, binds the slot's two global records and runs the
 * section writers in the report's order, with the category choosing the last section. The text
 * passes through Out, which writes one formatted piece at a time, so many lines are built by
 * several calls and the newline comes last. Counts are printed as stored, while the loops over
 * them stop at the array sizes through Bounded. The slot index is 0-based here, but the Dev_slot
 * lookups take it counted from 1.
 */
#include "win/devdump.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "db/dbdevslot.h"
#include "kernel/text.h"
#include "nodes/devslot.h"

namespace {
// Bytes of one formatted piece of the report (the longest is a parameter line: two names of 20
// characters and fixed columns).
constexpr int32_t DUMP_LINE_SIZE = 512;

// Array sizes the counts of a slot are bounded by.
constexpr int32_t DUMP_ALARMS = DEVSLOT_ALARM_TEXTS;
constexpr int32_t DUMP_LIST_ENTRIES = DEVICE_ENUM_VALUES;
constexpr int32_t DUMP_STATUS_CODES = DEVICE_ENUM_VALUES;

// Column widths of the report.
constexpr int32_t XML_TAG_WIDTH = 20;
// Labels are padded to this width and the value follows at once, so a label must stay shorter or
// it runs into its number; status_outside_temp uses 19 of the 20 characters.
constexpr int32_t HVAC_LABEL_WIDTH = 20;
// Capacity_compressor, with 19 characters, leaves a single blank before its value.
constexpr int32_t PACK_LABEL_WIDTH = 20;
// The longest labels, such as mlc_reg_status1, have 15 characters and leave two blanks.
constexpr int32_t EVAP_LABEL_WIDTH = 17;

constexpr char HEADER_STARS[] =
    "***********************************************************************";
// The extra 1 is the terminating zero, so the build stops if the line is not 71 characters long.
static_assert(sizeof HEADER_STARS == 71 + 1);

// Carries the report's destination through the section writers. The handle belongs to the caller
// and is not closed here.
struct DUMP {
    FILE_HANDLE file;
};

// The attribute has the compiler check each format against its arguments; 2 and 3 are the
// positions of the format and of the first variable argument.
void Out(DUMP& d, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Out(DUMP& d, const char* format, ...)
{
    char text[DUMP_LINE_SIZE];
    va_list args;
    va_start(args, format);
    // vsnprintf returns the length the whole text would have had, not the length it stored.
    int n = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (n < 0)
        return;
    // A longer text is cut: a result of 600 becomes 511, the characters before the terminating
    // zero, so File_write does not read past the buffer.
    if (n >= static_cast<int>(sizeof text))
        n = sizeof text - 1;
    File_write(d.file, text, n);
}

// Clamps a stored count to the array it describes: -3 gives 0, and 500 with a size of 40 gives 40.
int32_t Bounded(int32_t count, int32_t size) { return count < 0 ? 0 : count > size ? size : count; }

// A printable type or access letter: "?" for a control character.
char Shown(char c) { return static_cast<unsigned char>(c) < 32 ? '?' : c; }

// " (%s)" of the user's text when it differs from the description's, else nothing.
void Out_user_text(DUMP& d, const char* base, const char* user)
{
    if (std::strcmp(base, user) != 0)
        Out(d, "(%s)", user);
}

void Out_header(DUMP& d, int32_t n, const DEVICE_SLOT& s, const DEVICE_SLOT_ALARMS& a)
{
    // Each buffer is one byte larger than its field, so a field filled to its last character still
    // leaves room for a terminating zero and can be printed with %s.
    char key[sizeof s.model_key + 1], name[sizeof s.model_name + 1], file[sizeof s.file_name + 1];
    Str_copy_bounded(key, s.model_key, sizeof s.model_key);
    Str_copy_bounded(name, s.model_name, sizeof s.model_name);
    Str_copy_bounded(file, s.file_name, sizeof s.file_name);
    // The group count goes out as stored; Out_groups clamps it for its own loop. The dfile number
    // is the 0-based slot index.
    Out(d,
        "%s\n\ndfile        %d\ndevice_id    %s\nmodel_name   %s\nfilename     %s\ncategory     %d\n"
        "sub_category %d\ninstalled    %d\n\nnum_group    %d\n",
        HEADER_STARS, n, key, name, file, a.category, a.subcategory, a.loaded, s.group_count);
}

void Out_groups(DUMP& d, const DEVICE_SLOT& s)
{
    const int32_t groups = Bounded(s.group_count, DEV_GROUPS);
    if (groups == 0)
        return;
    Out(d, "\ngp  data name(uName)\n");
    for (int32_t g = 0; g < groups; ++g) {
        char base[DEV_GROUP_TEXT_SIZE + 1], user[DEV_GROUP_TEXT_SIZE + 1];
        Str_copy_bounded(base, s.group_text_base[g], DEV_GROUP_TEXT_SIZE);
        Str_copy_bounded(user, s.group_text[g], DEV_GROUP_TEXT_SIZE);
        Out(d, "%02d %5d %s", g + 1, s.group_info[g], base);
        Out_user_text(d, base, user);
        Out(d, "\n");
    }
}

void Out_xml(DUMP& d, const DEVICE_SLOT& s)
{
    // The count is printed before it is clamped, so an out-of-range value shows in the report
    // while the table lists only rows that exist.
    Out(d, "\nxmltag_count %d\n", s.xml_count);
    const int32_t tags = Bounded(s.xml_count, DEVICE_XML_NAMES);
    if (tags == 0)
        return;
    Out(d, "\n # %-*s RPN display\n", XML_TAG_WIDTH, "tag");
    for (int32_t t = 0; t < tags; ++t) {
        char tag[DEVICE_XML_TEXT_SIZE + 1], text[DEVICE_XML_TEXT_SIZE + 1];
        Str_copy_bounded(tag, s.xml[t].tag, DEVICE_XML_TEXT_SIZE);
        Str_copy_bounded(text, s.xml[t].text, DEVICE_XML_TEXT_SIZE);
        Out(d, "%02d %-*s %03d %s\n", t + 1, XML_TAG_WIDTH, tag, s.xml[t].row, text);
    }
}

// The X column of a parameter from its bit-0 flag, its bits-1-2 code and its bit-4 flag.
int32_t X_column(uint8_t bit0, uint8_t bits12, uint8_t bit4)
{
    // Packs the flags into a number of at most 1 + 6 + 16 = 23, which fits a two-digit column. A
    // bit0 of 1, a bits12 of 2 and a bit4 of 1 give 1 | 4 | 16 = 21. The masks drop the other bits
    // of the arguments.
    return (bit0 & 1) | ((bits12 & 3) * 2) | ((bit4 & 1) * 16);
}

// Writes one line per parameter row. Where a user value equals the description's, blanks take the
// place of the parentheses so that the later columns keep their position.
void Out_parms(DUMP& d, int32_t n, const DEVICE_SLOT& s)
{
    Out(d, "\nnum_parm %d\n", s.parm_count);
    const int32_t parms = Bounded(s.parm_count, DEVICE_PARM_COUNT);
    if (parms == 0)
        return;
    Out(d, "\nRPN  U  X(uX)  L scaling  CID   VID m 2          def(user Default)          min"
           "          max gp exp R OPN SortCIDVID SoI xml name(uName)\n");
    for (int32_t i = 0; i < parms; ++i) {
        const DEVICE_PARM& p = s.parm[i];
        char ux[8] = "    ";
        // Only the parts with a separate user copy are compared; flag4 enters both numbers alike.
        // The user's number comes from hide and user_log, the description's from hide_base and
        // log.
        if ((p.hide & 1) != (p.hide_base & 1) || (p.user_log & 3) != (p.log & 3))
            std::snprintf(ux, sizeof ux, "(%2d)", X_column(p.hide, p.user_log, p.flag4));
        char def[DEVICE_VALUE_TEXT_SIZE], user_def[DEVICE_VALUE_TEXT_SIZE];
        char min[DEVICE_VALUE_TEXT_SIZE], max[DEVICE_VALUE_TEXT_SIZE];
        Device_value_text(def, n, i, p.def, DEVICE_VALUE_WIDTH);
        // Holds a 12-character value, its two parentheses and the terminating zero, 15 bytes in
        // all.
        char user_part[DEVICE_VALUE_TEXT_SIZE + 2] = "              ";
        // The raw values are compared, not their formatted texts. Device_value_text returns its
        // buffer, which lets the call stand as a printf argument.
        if (p.user_def != p.def)
            std::snprintf(user_part, sizeof user_part, "(%s)",
                          Device_value_text(user_def, n, i, p.user_def, DEVICE_VALUE_WIDTH));
        Device_value_text(min, n, i, p.min, DEVICE_VALUE_WIDTH);
        Device_value_text(max, n, i, p.max, DEVICE_VALUE_WIDTH);
        // This lookup counts slot and row from 1, while Device_value_text above takes both from 0.
        const char* base = Dev_slot_parm_name(n + 1, i + 1, false);
        const char* user = Dev_slot_parm_name(n + 1, i + 1, true);
        // The line stays open after the description's name, because Out_user_text may still add
        // the user's name before the newline.
        Out(d, "%03d %2d %2d%s %2d %6d %5d %5d %c %c %s%s %s %s %2d %3d %c %03d %10d %03d %03d %s", i + 1,
            p.unit_class, X_column(p.hide_base, p.log, p.flag4), ux, p.enum_list, p.scaling, p.pnum,
            p.remote, Shown(p.mtype), Shown(p.type), def, user_part, min, max, p.group, p.exp_code,
            Shown(p.access), p.opn, static_cast<int32_t>(s.parm_key[i]), p.sp_offset_row, p.xml, base);
        Out_user_text(d, base, user);
        Out(d, "\n");
    }
}

// The table follows alarm_count alone; the two installed values are printed but do not decide
// whether it is written.
void Out_alarms(DUMP& d, int32_t n, const DEVICE_SLOT_ALARMS& a)
{
    Out(d, "\nqzc_alarm_info_installed %d\nalarm_info.installed     %d\nalarm_info.num_alarm     %d\n",
        a.qzc_alarms_present, a.alarms_ready, a.alarm_count);
    const int32_t alarms = Bounded(a.alarm_count, DUMP_ALARMS);
    if (alarms == 0)
        return;
    Out(d, "\nalm   cid   vid dis(uDs) name(uName)\n");
    for (int32_t k = 0; k < alarms; ++k) {
        // Five blanks, the width of a level printed as (%3d).
        char user_dis[8] = "     ";
        if (a.user_alarm_level[k] != a.alarm_level[k])
            std::snprintf(user_dis, sizeof user_dis, "(%3d)", a.user_alarm_level[k]);
        // The slot is counted from 1 here but the alarm from 0, although the report numbers the
        // alarms from 1.
        const char* base = Dev_slot_alarm_text(n + 1, k, false);
        const char* user = Dev_slot_alarm_text(n + 1, k, true);
        Out(d, "%03d %5d %5d %3d%s %s", k + 1, a.qzc_alarm_val1[k], a.qzc_alarm_val2[k], a.alarm_level[k],
            user_dis, base);
        Out_user_text(d, base, user);
        Out(d, "\n");
    }
}

// Clamps twice, the lists by the number of list records and the entries by what one list can hold.
// dynlist_top drives the loop; dynlist_entries is only printed.
void Out_lists(DUMP& d, int32_t n, const DEVICE_SLOT& s)
{
    Out(d, "\nnum_lists  %d\nlist_count %d\n", s.dynlist_entries, s.dynlist_top);
    const int32_t lists = Bounded(s.dynlist_top, DEVICE_ENUM_LISTS);
    if (lists == 0)
        return;
    Out(d, "\nls idx list_val(uListVal) entry(uEntry)\n");
    for (int32_t l = 0; l < lists; ++l) {
        const DEVICE_ENUM& e = s.enums[l];
        char name[DEVICE_LIST_NAME_SIZE + 1];
        Str_copy_bounded(name, e.name, DEVICE_LIST_NAME_SIZE);
        Out(d, "\n%02d:%s\n", l + 1, name);
        const int32_t entries = Bounded(e.count, DUMP_LIST_ENTRIES);
        for (int32_t k = 0; k < entries; ++k) {
            // As wide as a value printed as (%8d), so the entry texts stay in one column.
            char user_val[16] = "          ";
            if (e.user_values[k] != e.values[k])
                std::snprintf(user_val, sizeof user_val, "(%8d)", e.user_values[k]);
            char base[DEVSLOT_DROP_TEXT_SIZE + 1], user[DEVSLOT_DROP_TEXT_SIZE + 1];
            // Slot and list are counted from 1, the entry from 0. The last argument selects the
            // description's or the user's text, and Out_user_text then compares the two.
            Dev_slot_drop_text(base, sizeof base, n + 1, l + 1, k, false);
            Dev_slot_drop_text(user, sizeof user, n + 1, l + 1, k, true);
            Out(d, "%02d %03d %8d%s %s", l + 1, k + 1, e.values[k], user_val, base);
            Out_user_text(d, base, user);
            Out(d, "\n");
        }
    }
}

// A labelled count and its entries, " %03d" each, on one line.
template <class T>
void Out_entries(DUMP& d, const char* label, int32_t count, const T* entries, int32_t size)
{
    // The stored count is shown even when it exceeds the entries that follow: a count of 50 on an
    // array of 16 prints 50 and then 16 entries.
    Out(d, "%s %2d", label, count);
    const int32_t shown = Bounded(count, size);
    for (int32_t k = 0; k < shown; ++k)
        Out(d, " %03d", entries[k]);
    Out(d, "\n");
}

// Writes the rows that do not depend on the slot's category: special functions, summary and alarm
// lists, point lists and the polling table.
void Out_specials(DUMP& d, const DEVICE_SLOT& s, const DEVICE_SLOT_ALARMS& a)
{
    const DEVICE_BOOLEANIZE& b = s.booleanize;
    // The last row is left without a newline; the loop below appends the booleanize items to it.
    Out(d,
        "\nmain_switch           %d\nservice_pin           %d\njtc_heartbeat         %d\n"
        "sp_io_func1_entries   %d\nsp_io_func2_installed %d\nboolize_func %03d %03d %2d",
        s.function[DEVF_MAIN_SWITCH], s.service_pin, s.heartbeat_row, s.sp_offset_count, b.present, b.source,
        b.destination, b.count);
    const int32_t items = Bounded(b.count, DEVICE_BOOLEANIZE_ITEMS);
    for (int32_t k = 0; k < items; ++k)
        Out(d, " %d", b.items[k]);
    Out(d, "\n");

    Out_entries(d, "summ_set_list", s.summary_set.count, s.summary_set.parm, DEV_SUMMARY_ENTRIES);
    Out_entries(d, "summ_msr_list", s.summary_msr.count, s.summary_msr.parm, DEV_SUMMARY_ENTRIES);
    Out_entries(d, "vip_alm_list ", a.node_alarm_count, a.node_alarms, DEVSLOT_ALARM_LIST);
    Out_entries(d, "oi_bdpt      ", s.oi_points.count, s.oi_points.row, DEV_POINT_LIST_ENTRIES);
    Out_entries(d, "si_bdpt      ", s.si_points.count, s.si_points.row, DEV_POINT_LIST_ENTRIES);
    Out_entries(d, "ro_bdpt      ", s.ro_points.count, s.ro_points.row, DEV_POINT_LIST_ENTRIES);
    Out_entries(d, "vo_bdpt      ", s.vo_points.count, s.vo_points.row, DEV_POINT_LIST_ENTRIES);

    // No stored count is used for polling: the first row number of 0 ends the list. The size test
    // comes first, so a full table is not read past its end.
    int32_t polls = 0;
    while (polls < DEV_POLLING_ENTRIES && s.polling_row[polls] != 0)
        ++polls;
    Out(d, "polling count %2d\n", polls);
    if (polls > 0) {
        Out(d, "RPN period priority\n");
        // The cast shows the period as an unsigned 16-bit number, so a stored -1 prints as 65535.
        for (int32_t k = 0; k < polls; ++k)
            Out(d, " %03d %6d %d\n", s.polling_row[k], static_cast<uint16_t>(s.polling_period[k]),
                s.polling_priority[k]);
    }
}

// One label and number of a category table. The label is only pointed to, so it must outlive the
// table; string literals do.
struct LABEL_VALUE {
    const char* label;
    int32_t value;
};

void Out_labels(DUMP& d, int32_t width, const LABEL_VALUE* rows, int32_t count)
{
    for (int32_t k = 0; k < count; ++k)
        Out(d, "%-*s%d\n", width, rows[k].label, rows[k].value);
}

void Out_hvac(DUMP& d, const DEVICE_SLOT& s)
{
    Out(d, "\nHVAC:\n");
    const LABEL_VALUE rows[] = {
        {"status_inside_temp", s.hvac_inside_temp}, {"status_outside_temp", s.hvac_outside_temp},
        {"status_occupancy", s.hvac_occupancy},     {"status_mode", s.hvac_mode},
        {"stage.cool", s.cool_stages},              {"stage.heat", s.heat_stages},
        {"in_hum_snsr", s.humidity_inside},         {"out_hum_snsr", s.humidity_outside},
        {"in_tmp_snsr", s.hvac_in_temp_sensor},     {"out_tmp_snsr", s.hvac_out_temp_sensor},
    };
    Out_labels(d, HVAC_LABEL_WIDTH, rows, static_cast<int32_t>(std::size(rows)));
}

void Out_pack(DUMP& d, const DEVICE_SLOT& s)
{
    Out(d, "\nPACK:\n");
    // pack_tag begins at DEV_PACK_TAG_FIRST, so a tag number becomes an index by subtracting it. A
    // tag below that first one would give a negative index.
    const auto tag = [&s](int32_t t) { return static_cast<int32_t>(s.pack_tag[t - DEV_PACK_TAG_FIRST]); };
    // setpoint_type alone passes through uint8_t, so only its low byte is shown: a stored -1
    // prints as 255.
    const LABEL_VALUE rows[] = {
        {"Po_optimization", tag(DEV_TAG_PACK_PO_OPTIMIZATION)},
        {"Po_suction_press", tag(DEV_TAG_PACK_SUCT_PRESS)},
        {"Po_reference", tag(DEV_TAG_PACK_SUCT_TARGET)},
        {"Pc_discharge_press", tag(DEV_TAG_PACK_DISH_PRESS)},
        {"suction_status", tag(DEV_TAG_PACK_SUCTION_STATUS)},
        {"nightsb", tag(DEV_TAG_PACK_NIGHTSB)},
        {"Capacity_compressor", tag(DEV_TAG_PACK_CAP_COMP)},
        {"Capacity_condenser", tag(DEV_TAG_PACK_CAP_COND)},
        {"Comp_setpoint", tag(DEV_TAG_PACK_COMP_SETPOINT)},
        {"Cond_setpoint", tag(DEV_TAG_PACK_COND_SETPOINT)},
        {"Pc_reference", tag(DEV_TAG_PACK_DISH_TARGET)},
        {"setpoint_type", static_cast<uint8_t>(tag(DEV_TAG_PACK_SETPOINT_TYPE))},
        {"inj_on_output", tag(DEV_TAG_PACK_INJ_ON_OUTPUT)},
    };
    Out_labels(d, PACK_LABEL_WIDTH, rows, static_cast<int32_t>(std::size(rows)));
}

void Out_evap(DUMP& d, const DEVICE_SLOT& s, const DEVICE_SLOT_ALARMS& a)
{
    Out(d, "\nEVAP:\nmax_cases        %d\nnum_of_cases_idx %d\nnum_status_codes %d\n", s.num_of_sections,
        s.num_of_cases_idx, s.status_mlc_count);
    // The codes are listed up to the last nonzero one, not up to status_mlc_count, and zeros in
    // between stay: 3 0 7 0 0 prints as 3 0 7. An array of zeros prints the label alone.
    int32_t last = DUMP_STATUS_CODES;
    while (last > 0 && s.status_mlc_codes[last - 1] == 0)
        --last;
    Out(d, "status_mlc_codes");
    for (int32_t k = 0; k < last; ++k)
        Out(d, " %d", s.status_mlc_codes[k]);
    Out(d, "\n");
    const auto f = [&s](DEV_FUNCTION fn) { return static_cast<int32_t>(s.function[fn]); };
    const LABEL_VALUE rows[] = {
        {"status_list", s.status_char_list},
        {"regulator_list", s.reg_state_list},
        {"mlc_type", s.mlc_type},
        {"mlc_reg_status1", s.mlc_reg_status1},
        {"mlc_reg_status2", s.mlc_reg_status2},
        {"mlc_reg_status3", s.mlc_reg_status3},
        {"mlc_reg_status4", s.mlc_reg_status4},
        {"case_temp1", s.case_temp1},
        {"case_temp2", s.case_temp2},
        {"case_temp3", s.case_temp3},
        {"case_temp4", s.case_temp4},
        {"case_status1", s.case_status1},
        {"case_status2", s.case_status2},
        {"case_status3", s.case_status3},
        {"case_status4", s.case_status4},
        {"case_cutin1", s.case_cutin1},
        {"case_cutin2", s.case_cutin2},
        {"case_cutin3", s.case_cutin3},
        {"case_cutin4", s.case_cutin4},
        {"case_cutout1", s.case_cutout1},
        {"case_cutout2", s.case_cutout2},
        {"case_cutout3", s.case_cutout3},
        {"case_cutout4", s.case_cutout4},
        {"case_setpoint1", s.case_setpoint[0]},
        {"case_setpoint2", s.case_setpoint[1]},
        {"case_setpoint3", s.case_setpoint[2]},
        {"case_setpoint4", s.case_setpoint[3]},
        {"case_diff1", s.case_diff[0]},
        {"case_diff2", s.case_diff[1]},
        {"case_diff3", s.case_diff[2]},
        {"case_diff4", s.case_diff[3]},
        {"max_defrost1", s.max_defrost[0]},
        {"max_defrost2", s.max_defrost[1]},
        {"max_defrost3", s.max_defrost[2]},
        {"max_defrost4", s.max_defrost[3]},
        {"clean_ctrl", f(DEVF_CLEANING)},
        {"clean_mode", s.clean_mode},
        {"defrost", f(DEVF_DEFROST)},
        {"defrost_off", f(DEVF_DEFROST_OFF)},
        {"light", f(DEVF_LIGHT)},
        {"nightsb", f(DEVF_NIGHTSB)},
        {"shutdown", f(DEVF_SHUTDOWN)},
        {"defrost_relays", s.defrost_relays},
        {"defrost_start", s.defrost_start},
        {"defrost_hold", s.defrost_hold},
        {"dewpoint", s.dewpoint_control},
        {"status_nsb", f(DEVF_STATUS_NSB)},
        {"status_fan", f(DEVF_STATUS_FAN)},
        {"status_ash", f(DEVF_STATUS_ASH)},
        {"status_light", f(DEVF_STATUS_LIGHT)},
        {"status_door", f(DEVF_STATUS_DOOR)},
        {"mlc_target_type", s.mlc_target_type},
        {"eev.parm", s.eev_type},
        {"eev.valve", s.eev_type2},
        {"demand_defrost", s.demand_defrost},
        {"wr_target_type", s.wr_target_type},
        {"alm_set_type", s.alm_set_type},
    };
    Out_labels(d, EVAP_LABEL_WIDTH, rows, static_cast<int32_t>(std::size(rows)));
    char label[32];
    // Three separate passes keep the lists of one kind together instead of grouping them by
    // evaporator.
    for (int32_t k = 0; k < DEVICE_EVAPORATORS; ++k) {
        std::snprintf(label, sizeof label, "vip_case_alm_list%d", k + 1);
        Out_entries(d, label, a.evap_alarm_count[k], a.evap_alarms[k], DEVSLOT_ALARM_LIST);
    }
    for (int32_t k = 0; k < DEVICE_EVAPORATORS; ++k) {
        // With a one-digit number the two trailing blanks bring this label to 18 characters, the
        // length of vip_case_alm_list1, so the counts line up.
        std::snprintf(label, sizeof label, "vip_temp_alm_hi%d  ", k + 1);
        Out_entries(d, label, s.vip_temp_alarm_hi[k].count, s.vip_temp_alarm_hi[k].value,
                    DEV_NUMBER_LIST_ENTRIES);
    }
    for (int32_t k = 0; k < DEVICE_EVAPORATORS; ++k) {
        std::snprintf(label, sizeof label, "vip_temp_alm_lo%d  ", k + 1);
        Out_entries(d, label, s.vip_temp_alarm_lo[k].count, s.vip_temp_alarm_lo[k].value,
                    DEV_NUMBER_LIST_ENTRIES);
    }
}
}

// Formats into a large local buffer first, so an overlong value is seen at its full length and
// replaced by the error text instead of being cut to a wrong number. Only negative indexes are
// turned into the error text; the upper limits of slot and row are the caller's to keep.
char* Device_value_text(char* out, int32_t slot, int32_t parm, int32_t raw, int32_t width)
{
    char text[DUMP_LINE_SIZE] = {};
    // Goes in as the wanted width and comes back set by the formatter, where a negative number is
    // taken as failure.
    int32_t width_decimals = width;
    bool error = slot < 0 || parm < 0;
    if (!error) {
        Dev_parm_format(raw, slot, parm, DEV_UNITS_OWN, text, sizeof text, &width_decimals);
        // The limit is the fixed 12 characters, whatever width was asked for, because the caller's
        // buffer need not be larger than that plus the terminating zero.
        error = width_decimals < 0 || std::strlen(text) > static_cast<size_t>(DEVICE_VALUE_WIDTH);
    }
    Str_copy_bounded(out, error ? DEVICE_VALUE_ERROR : text, DEVICE_VALUE_WIDTH);
    return out;
}

void Post_device_file(FILE_HANDLE file, int32_t slot)
{
    if (slot < 0 || slot >= DEVICE_SLOT_COUNT)
        return;
    DUMP d{file};
    // These are references, so the report reads the global records directly and shows their state
    // at the time of writing.
    const DEVICE_SLOT& s = device_slot[slot];
    const DEVICE_SLOT_ALARMS& a = device_slot_alarms[slot];
    Out_header(d, slot, s, a);
    Out_groups(d, s);
    Out_xml(d, s);
    Out_parms(d, slot, s);
    Out_alarms(d, slot, a);
    Out_lists(d, slot, s);
    Out_specials(d, s, a);
    // Other categories get no section of their own; the closing blank line is written for them as
    // well.
    switch (a.category) {
    case DEV_CATEGORY1_HVAC: Out_hvac(d, s); break;
    case DEV_CATEGORY1_EVAPORATOR: Out_evap(d, s, a); break;
    case DEV_CATEGORY1_PACK: Out_pack(d, s); break;
    default: break;
    }
    Out(d, "\n");
}
