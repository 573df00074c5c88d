/*
 * Fills the current field of the file, text-viewer and hardware screens from database elements and
 * shared globals; a getter writes nothing while global_v_fld is null. In the front end a directory
 * listing exists twice, in column 1 and in column this_uconn, and octl_dir_location tells which of
 * the two is on screen. A file is matched across the columns by name, since its position can
 * differ between them. Find_file_detail_entry makes that match, and the detail getters read name,
 * version, date and beta flag at the column and position it returns. The viewer rows are cut from
 * the buffer in txview, and drawing row 0 also writes the message line.
 */
#include "screens/system/get_files.h"

#include <cstdio>
#include <cstring>

#include "Mmi/msgline.h"
#include "Mmi/phrases.h"
#include "Mmi/textupd.h"
#include "db/changes/chg_uconn.h"
#include "db/dbget.h"
#include "db_gen/parm_table.h"
#include "flash/filetime.h"
#include "kernel/datetime.h"
#include "kernel/kvars.h"
#include "kernel/text.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/devslot.h"
#include "screens/common/get_generic.h"
#include "screens/common/getcommon.h"
#include "screens/common/getindex.h"
#include "screens/common/members.h"
#include "screens/system/txview.h"
#include "screens/common/valentry.h"

namespace {

// Bounds both the stored listing count and the file position taken from cur_dim.
constexpr int32_t DIR_FILES = 200;           // names of one listing
constexpr int32_t DIR_NAME_SIZE = 24;
constexpr int32_t DIR_VER_SIZE = 16;
constexpr int32_t DEV_DIR_FIRST_LINE = 38;   // characters of each of the directory's two rows
constexpr const char* DIR_CUT_MARK = "...";  // marks the directory's second row shortened from the left
constexpr int32_t TIME_LAYOUT_LONG = 15;
constexpr int32_t TEXT_UPDATE_NAME = 12;     // "txNN_NNN.upd"
// Largest number that fits the seven places the update row gives to the size.
constexpr int32_t SIZE_MAX_SHOWN = 9999999;
constexpr int32_t DATE_TIME_TEXT = 32;

// Elements of syst_uconn_vals and syst_817_hardware_info.
constexpr int32_t UPD_NUMBER = 1, UPD_TIME = 3, UPD_SIZE = 4;
constexpr int32_t HW_RAMDISK_SIZE = 7, HW_RAMDISK_TOTAL = 8, HW_RAMDISK_FREE = 9, HW_CPU = 10, HW_CPU_REV = 11,
                  HW_SFLASH_MAKER = 12, HW_SFLASH_ID = 13, HW_PFLASH_MAKER = 14, HW_PFLASH_ID = 15;
constexpr int32_t CPU_MPC5125 = 1;
constexpr int32_t PFLASH_SPANSION = 1;
constexpr int32_t SFLASH_ST = 0x20, SFLASH_TOSHIBA = 0x98, SFLASH_SAMSUNG = 0xEC;

int32_t Hw(int32_t element) { return Db_getval(syst_817_hardware_info, element); }

bool Front_end() { return unit_type == UNIT_TYPE_FRONT_END; }

// The listing column: column 1, or this unit's connection in the front end while the listing
// columns are per connection.
int32_t Listing_column() { return Front_end() && Db_getval(octl_dir_location) == 0 ? this_uconn : 1; }

// Clamps the stored count, so that loops over a listing stay within its positions: -1 gives 0 and
// 250 gives 200.
int32_t Dir_count(int32_t u)
{
    const int32_t n = Db_getval(octl_dir_result_num, u);
    return n < 0 ? 0 : n > DIR_FILES ? DIR_FILES : n;
}

// The element order is position first, then column.
void Dir_name(char* out, int32_t size, int32_t file, int32_t u)
{
    Read_text_at(out, size, octl_dir_result, file, u);
}

// The position 1-200 of name in column u; 0 when it is not there.
int32_t Find_in_column(const char* name, int32_t u)
{
    const int32_t n = Dir_count(u);
    char other[DIR_NAME_SIZE];
    for (int32_t j = 1; j <= n; ++j) {
        Dir_name(other, sizeof other, j, u);
        // The match is exact, upper and lower case included; with duplicate names the first
        // position wins.
        if (std::strcmp(other, name) == 0)
            return j;
    }
    return 0;
}

// Takes times kept in the unit's own seconds, which need Unit_seconds_to_pc_time before
// formatting. The date and time styles follow the user's unit settings.
void Date_text(char* out, size_t size, uint32_t unit_seconds, int32_t layout)
{
    DATE_TIME dt{};
    Unit_seconds_to_pc_time(unit_seconds, &dt);
    Format_date_time(out, size, &dt, layout, Db_getval(syst_mmiunits_date), Db_getval(syst_mmiunits_time));
}

// The date layout that fits r characters beside the viewer's title; 0 none.
int32_t Title_date_layout(int32_t r)
{
    // The thresholds run from wide to narrow, so the first hit is the longest layout that fits: r
    // = 21 gives 18, r = 12 gives 81 and r = 9 gives no date.
    if (r >= 22)
        return 20;
    if (r >= 20)
        return 18;
    if (r == 19)
        return 17;
    if (r == 18)
        return 16;
    if (r == 17)
        return 15;
    if (r >= 10)
        return 81;
    return 0;
}

// The cap leaves room for the terminator in a buffer of FV_TEXT_SIZE, which Txview_text_line
// relies on when it fills its row. Without a field the width is 0.
int32_t Field_width()
{
    const int32_t w = global_v_fld ? global_v_fld->width : 0;
    return w < FV_TEXT_SIZE - 1 ? w : FV_TEXT_SIZE - 1;
}

// Shows the path without the user directory, then the file's date if there is room for one, and
// finishes with the message line that describes the part of the text in view.
void Txview_title()
{
    const char* name = txview.path;
    const size_t prefix = std::strlen(user_dir_str);
    if (prefix && std::strncmp(name, user_dir_str, prefix) == 0)
        name += prefix;
    const int32_t width = Field_width();
    // Characters left beside the name. A 45-character name in a field of 40 gives -5: the first
    // five characters are skipped and no room is left for a date.
    int32_t r = width - static_cast<int32_t>(std::strlen(name));
    if (r < 0) {
        name += -r;   // the end of the name is what tells files apart
        r = 0;
    }
    const int32_t layout = Title_date_layout(r);
    // The file's time is looked up only when a layout fits and a path is set; 0 leaves the title
    // as the name alone.
    const uint32_t t = layout && txview.path[0] ? File_time_unit(txview.path) : 0;
    if (t == 0) {
        Fv_text(name);
    } else {
        char date[DATE_TIME_TEXT];
        DATE_TIME dt{};
        Seconds_to_time(&dt, t);
        Format_date_time(date, sizeof date, &dt, layout, Db_getval(syst_mmiunits_date), Db_getval(syst_mmiunits_time));
        // Padding the date to r characters makes it end at the right edge of the field, because
        // the name and r together fill the width.
        Fv_printf("%s%*s", name, static_cast<int>(r), date);
    }
    // The message line: the rows and columns in view and, right-aligned, the counts.
    char line[FORMAT_TEXT_MAX];
    // The first line and column are kept from 0 but shown from 1, so an unscrolled view starts at
    // row 1, column 1.
    Format_text(line, sizeof line, "%s %d-%d, %s %d-%d", Phrase_text(FPH_Row), static_cast<int>(txview.first_line + 1),
                static_cast<int>(txview.first_line + TXVIEW_ROWS), Phrase_text(FPH_Col), static_cast<int>(txview.first_col + 1),
                static_cast<int>(txview.first_col + TXVIEW_COLUMNS));
    char counts[DATE_TIME_TEXT];
    Format_text(counts, sizeof counts, "%d,%d", static_cast<int>(txview.lines), static_cast<int>(txview.max_width));
    const int32_t len = static_cast<int32_t>(std::strlen(line));
    const char* max = Phrase_text(FPH_Max);
    // The gap that pushes the counts to the right edge. With a line of 25 characters, a word of 3
    // and counts of 6, the text takes 25 + 3 + 1 + 6 = 35 and the gap is MSG_LINE_WIDTH - 35.
    const int32_t with_max = MSG_LINE_WIDTH - (len + static_cast<int32_t>(std::strlen(max)) + 1 + static_cast<int32_t>(std::strlen(counts)));
    const int32_t without = MSG_LINE_WIDTH - (len + static_cast<int32_t>(std::strlen(counts)));
    char full[FORMAT_TEXT_MAX];
    // "%*c" prints at least one blank even for width 0, so each form is used only when its gap is
    // 1 or more. The word for the maximum is dropped first, then the counts.
    if (with_max >= 1)
        Format_text(full, sizeof full, "%s%*c%s %s", line, static_cast<int>(with_max), ' ', max, counts);
    else if (without > 0)
        Format_text(full, sizeof full, "%s%*c%s", line, static_cast<int>(without), ' ', counts);
    else
        Format_text(full, sizeof full, "%s", line);
    Show_message_line(full);
}

void Txview_text_line(int32_t o)
{
    // Clearing first means that each early return below leaves an empty row.
    Fv_text("");
    const TXVIEW& v = txview;
    // Row 1 shows line first_line + 1; the sum is made in 64 bits so that it cannot overflow
    // before the range check.
    const int64_t line = static_cast<int64_t>(o) + v.first_line;
    if (!v.buf || line > v.lines || line < 1 || v.length <= 0 || v.length > v.capacity)
        return;
    const int32_t offset = Txview_line_offset(static_cast<int32_t>(line));
    if (offset < 0 || offset >= v.length)
        return;
    const char* const end = v.buf + v.length;
    const char* p = v.buf + offset;
    // Compared with the bytes left before the target pointer is formed, so that the pointer stays
    // inside the buffer.
    if (v.first_col < 0 || v.first_col >= end - p)
        return;
    const char* const target = p + v.first_col;
    // Walks from the line's start instead of jumping, because a trail byte can be told from a
    // single character only by having passed its lead byte. With first_col = 3 and two double-byte
    // characters, p goes 0, 2, 4 and ends one past the target.
    while (p < target) {
        if (*p == '\n' || *p == '\0')
            return;   // the line is shorter than the first column
        p += Is_lead_byte(static_cast<uint8_t>(*p)) ? 2 : 1;
    }
    char out[FV_TEXT_SIZE];
    const int32_t width = Field_width();
    int32_t n = 0;
    if (p > target && n < width)
        out[n++] = ' ';   // the first column falls inside a double-byte character
    while (n < width && p < end && *p != '\n' && *p != '\0') {
        const int32_t step = Is_lead_byte(static_cast<uint8_t>(*p)) ? 2 : 1;
        if (n + step > width || p + step > end)
            break;   // a character that would end beyond the limit is left out whole
        for (int32_t b = 0; b < step; ++b)
            out[n++] = *p++;
    }
    out[n] = '\0';
    Fv_text(out);
}

// Reads the given text parameter at the selected file's entry on this field's side; a file not
// found there shows as blank.
void Show_detail_text(int32_t pnum)
{
    int32_t u = 0, k = 0;
    Find_file_detail_entry(&u, &k);
    char text[FV_TEXT_SIZE] = "";
    if (k)
        Read_text_at(text, sizeof text, pnum, k, u);
    Fv_text(text);
}

}  // namespace

// Row 1 stands for column 1 and the other rows for this_uconn. The side that is on screen uses the
// selected position directly; the other side is searched for the same name, so file 5 of one
// listing may be entry 9 of the other.
void Find_file_detail_entry(int32_t* u, int32_t* k)
{
    const int32_t f = cur_dim[DK_FILES];
    *u = 1;
    *k = 0;
    if (f < 1 || f > DIR_FILES)
        return;
    // Outside the front end there is one listing, in column 1, and the selected position is
    // already the answer.
    if (!Front_end()) {
        *k = f;
        return;
    }
    const bool row1 = Row_ordinal() == 1;
    char name[DIR_NAME_SIZE];
    if (Db_getval(octl_dir_location) == 0) {
        if (!row1) {
            *u = this_uconn;
            *k = f;
            return;
        }
        // An empty name is not searched for, as it could match an empty entry and pass for a found
        // file.
        Dir_name(name, sizeof name, f, this_uconn);
        *k = name[0] ? Find_in_column(name, 1) : 0;
        return;
    }
    if (row1) {
        *k = f;
        return;
    }
    Dir_name(name, sizeof name, f, 1);
    *u = this_uconn;
    *k = name[0] ? Find_in_column(name, this_uconn) : 0;
}

void Get_all_filenames()
{
    if (!global_v_fld)
        return;
    char name[DIR_NAME_SIZE];
    Dir_name(name, sizeof name, Row_entry(), Db_getval(octl_dir_location) == 0 ? this_uconn : 1);
    Fv_text(name);
}

void Get_file_count()
{
    if (global_v_fld)
        Fv_int(Db_getval(octl_dir_result_num, Db_getval(octl_dir_location) == 1 ? 1 : this_uconn), 0);
}

void Get_user_dir_value()
{
    if (!global_v_fld)
        return;
    // Value 0 and the "none" phrase are set first, so they stand when the slot is out of range or
    // the file is no longer listed.
    Fv_int(0, 0);
    Fv_text(Phrase_text(FPH_None));
    const int32_t slot = cur_dim[DK_DFILE];
    if (slot < 1 || slot > DEVICE_SLOT_COUNT)
        return;
    char user[DIR_NAME_SIZE];
    Read_text_at(user, sizeof user, octl_generic_userfile, slot);
    // The stored name is looked up again in the present listing; the field then holds the position
    // as its value and the name as its text.
    const int32_t j = user[0] ? Find_in_column(user, Listing_column()) : 0;
    if (j) {
        Fv_text(user);
        field_value.mmi_fld_value.i = j;
    }
}

void Get_mmi_filepath()
{
    if (global_v_fld)
        Fv_text(mmi_filepath);
}

// Has a side effect: a path that is not in the listing is overwritten in mmi_filepath itself, so
// Get_mmi_filepath shows the "none" phrase from then on too.
void Get_cfg_filename()
{
    if (!global_v_fld)
        return;
    const int32_t j = mmi_filepath[0] ? Find_in_column(mmi_filepath, Listing_column()) : 0;
    if (j == 0)
        Format_text(mmi_filepath, sizeof mmi_filepath, "%s", Phrase_text(FPH_None));
    Fv_int(j, 0);
    Fv_text(mmi_filepath);
}

// The device directory on two rows: row 0 its first characters, row 1 the rest.  A rest longer
// than a row shows its end after a mark, so that the folders nearest the files stay in view.
void Get_dev_file_dir()
{
    if (!global_v_fld)
        return;
    // The length is bounded by the array, so a directory that fills it without a terminator is
    // still measured correctly.
    const size_t length = ::strnlen(device_file_dir, sizeof device_file_dir);
    const size_t row = DEV_DIR_FIRST_LINE;
    // One byte more than a row and zeroed, so the plain memory copies below leave a terminated
    // text.
    char text[DEV_DIR_FIRST_LINE + 1] = {};
    if (Row_ordinal() == 0) {
        std::memcpy(text, device_file_dir, length < row ? length : row);
    } else if (length > row) {
        const char* rest = device_file_dir + row;
        const size_t left = length - row;
        // With a directory of 100 characters, 62 are left for this row: the 3-character mark is
        // followed by the last 35, which start at rest + 27, and the row is exactly 38 long.
        if (left <= row)
            std::memcpy(text, rest, left);
        else
            std::snprintf(text, sizeof text, "%s%s", DIR_CUT_MARK, rest + left - (row - std::strlen(DIR_CUT_MARK)));
    }
    Fv_text(text);
}

void Get_file_detail_name()
{
    if (global_v_fld)
        Show_detail_text(octl_dir_result);
}

void Get_file_detail_date()
{
    if (!global_v_fld)
        return;
    int32_t u = 0, k = 0;
    Find_file_detail_entry(&u, &k);
    const uint32_t t = k ? static_cast<uint32_t>(Db_getval(octl_dir_result_date, k, u)) : 0;
    // Covers both a file that was not found and an entry without a stored date.
    if (t == 0) {
        Fv_text("");
        return;
    }
    char date[DATE_TIME_TEXT];
    // The field's width serves as the layout number, so changing the width on the screen also
    // changes the date format.
    Date_text(date, sizeof date, t, global_v_fld->width);
    Fv_text(date);
}

void Get_file_detail_ver()
{
    if (global_v_fld)
        Show_detail_text(octl_dir_result_ver);
}

void Get_file_detail_beta()
{
    if (!global_v_fld)
        return;
    int32_t u = 0, k = 0;
    Find_file_detail_entry(&u, &k);
    // The position is tested first, so the flag is not read for a file that was not found.
    Fv_text(k && Db_getval(octl_dir_result_beta, k, u) ? Phrase_text(FPH_Beta) : "");
}

// Leaves the field blank when both sides hold the same file, and otherwise shows the field's own
// phrase. It compares beta flag and version text, not dates.
void Determine_file_mismatch()
{
    const SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    Fv_text("");
    if (!Front_end())
        return;
    const int32_t file = cur_dim[DK_FILES];
    const bool local = Db_getval(octl_dir_location) == 0;
    // a is the column on screen, where the selected position is valid; b is the other side, where
    // the file must be found by name.
    const int32_t a = local ? this_uconn : 1, b = local ? 1 : this_uconn;
    char name[DIR_NAME_SIZE];
    Dir_name(name, sizeof name, file, a);
    const int32_t j = name[0] ? Find_in_column(name, b) : 0;
    // A file absent from the other side skips the comparison and counts as a mismatch.
    if (j) {
        char va[DIR_VER_SIZE], vb[DIR_VER_SIZE];
        Read_text_at(va, sizeof va, octl_dir_result_ver, file, a);
        Read_text_at(vb, sizeof vb, octl_dir_result_ver, j, b);
        if (Db_getval(octl_dir_result_beta, file, a) == Db_getval(octl_dir_result_beta, j, b) && std::strcmp(va, vb) == 0)
            return;
    }
    Fv_text(Phrase_text(f->phrase_id));
}

void Get_txview_line()
{
    if (!global_v_fld)
        return;
    const int32_t o = Row_ordinal();
    if (o == 0)
        Txview_title();
    else
        Txview_text_line(o);
}

void Get_text_update_fileinfo()
{
    const SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    const int32_t o = Row_ordinal();
    // Both prefixes are four characters long, which keeps the columns of the rows aligned.
    const char* prefix = o <= 1 ? "817 " : "46  ";
    const uint32_t t = static_cast<uint32_t>(Db_getval(syst_uconn_vals, o, UPD_TIME));
    // Without a stored time there is no name, date or size to show, and the field's phrase takes
    // their place.
    if (t == 0) {
        Fv_printf("%s%s", prefix, Phrase_text(f->phrase_id));
        return;
    }
    char name[TEXT_UPDATE_PATH_SIZE];
    Text_update_filename(name, Db_getval(syst_uconn_vals, o, UPD_NUMBER));
    char when[DATE_TIME_TEXT] = {};
    Date_text(when, sizeof when, t, TIME_LAYOUT_LONG);
    // The size starts 15 characters after the time, whatever the time's length.
    char time15[TIME_LAYOUT_LONG + 1];
    std::memset(time15, ' ', TIME_LAYOUT_LONG);
    time15[TIME_LAYOUT_LONG] = '\0';
    const size_t tl = std::strlen(when);
    std::memcpy(time15, when, tl < TIME_LAYOUT_LONG ? tl : TIME_LAYOUT_LONG);
    int32_t size = Db_getval(syst_uconn_vals, o, UPD_SIZE);
    size = size < 0 ? 0 : size > SIZE_MAX_SHOWN ? SIZE_MAX_SHOWN : size;
    // The name is padded or cut to 12 characters, so a row is 4 + 12 + 1 + 15 + 7 = 39 characters
    // long.
    Fv_printf("%s%-*.*s %s%7d", prefix, TEXT_UPDATE_NAME, TEXT_UPDATE_NAME, name, time15, static_cast<int>(size));
}

void Get_ramdisk_size()
{
    if (global_v_fld)
        Fv_int(Hw(HW_RAMDISK_SIZE), 0);
}

void Get_ramdisk_used()
{
    if (!global_v_fld)
        return;
    // A total of 0 is answered with 0 percent, as it cannot be divided by. Otherwise the used
    // share comes from the free one: 25 free of 100 gives 75.
    const int32_t total = Hw(HW_RAMDISK_TOTAL);
    if (total == 0) {
        Fv_int(0, 0);
        return;
    }
    const float used = 100.0f - (static_cast<float>(Hw(HW_RAMDISK_FREE)) / static_cast<float>(total)) * 100.0f;
    Fv_int(Saturate_trunc(static_cast<double>(used)), 0);
}

// The labels are filled with dots to one length, here and in Get_pflash_details, so that the
// device numbers line up; an unlisted maker still shows its number.
void Get_sflash_details()
{
    if (!global_v_fld)
        return;
    const unsigned id = static_cast<unsigned>(Hw(HW_SFLASH_ID));
    switch (Hw(HW_SFLASH_MAKER)) {
    case SFLASH_ST: Fv_printf("ST Device ID....... 0x%x", id); break;
    case SFLASH_TOSHIBA: Fv_printf("Toshiba Device ID.. 0x%x", id); break;
    case SFLASH_SAMSUNG: Fv_printf("Samsung Device ID.. 0x%x", id); break;
    default: Fv_printf("Unknown Device ID.. 0x%x", id); break;
    }
}

void Get_pflash_details()
{
    if (!global_v_fld)
        return;
    const unsigned id = static_cast<unsigned>(Hw(HW_PFLASH_ID));
    if (Hw(HW_PFLASH_MAKER) == PFLASH_SPANSION)
        Fv_printf("Spansion Device ID. 0x%x", id);
    else
        Fv_printf("Unknown Device ID.. 0x%x", id);
}

// Processor codes other than CPU_MPC5125 are shown as MPC823; the revision supplies the digits
// after "V1.".
void Get_cpu_version()
{
    if (!global_v_fld)
        return;
    const int rev = static_cast<int>(Hw(HW_CPU_REV));
    if (Hw(HW_CPU) == CPU_MPC5125)
        Fv_printf("MPC5125 V1.%1d", rev);
    else
        Fv_printf("MPC823 V1.%1d", rev);
}
