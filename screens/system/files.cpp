/*
 * Lists the device files, acts on the one the user picks (details, delete, transfer) and pages
 * through a file's text. The init members read the directory into database parameters, and later
 * members look names up there by entry number, in the column that octl_dir_location selects.
 * File_cmd leaves the picked name in mmi_filepath for the delete confirmation and the transfer
 * request, while the details and viewer screens start from cur_dim[DK_FILES]. Two counters spread
 * the directory and detail reads over several drawings, and the viewer keeps its text and line
 * table in one buffer that is filled before its keys can scroll.
 */
#include "screens/system/files.h"

#include <cstdio>
#include <cstring>

#include "Mmi/fieldval.h"
#include "Mmi/keycodes.h"
#include "Mmi/mmiid.h"
#include "Mmi/mmisvc.h"
#include "Mmi/msgbox.h"
#include "Mmi/msgline.h"
#include "Mmi/phrases.h"
#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "db/changes/chg_uconn.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "flash/dirent.h"
#include "flash/textread.h"
#include "host/host_reset.h"
#include "kernel/kernel.h"
#include "kernel/kvars.h"
#include "kernel/msgbuf.h"
#include "kernel/router.h"
#include "kernel/text.h"
#include "kernel/util.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/devslot.h"
#include "screens/common/members.h"
#include "screens/common/valentry.h"
#include "screens/system/txview.h"
#include "system/devlib.h"

namespace {

constexpr int32_t FILE_ROWS_PER_PAGE = 15;
constexpr int32_t REREAD_EVERY = 6;              // drawings between two reads of the directory
constexpr int32_t MESSAGE_SECONDS = 2;
constexpr int32_t BUFFER_RETRY_TICKS = 5;        // 500 ms
constexpr uint8_t REQUEST_COMMAND = 2;
constexpr uint8_t REQUEST_MODE = 1;
constexpr uint8_t TRANSFER_MODE = 3;
constexpr int32_t ENTRY_DEVICE_MANAGEMENT = 2, ENTRY_WEB_FILES = 3;
constexpr int32_t CMD_INFO = 1, CMD_DELETE = 2, CMD_TRANSFER = 3;
constexpr int32_t CONTROLLER_COLUMN = 1;
constexpr int32_t FILE_ERROR_SHOWN = 1;
constexpr int32_t NAME_SIZE = 32;
constexpr int32_t PAGE_LINES = TXVIEW_ROWS, PAGE_COLUMNS = TXVIEW_COLUMNS, COLUMN_STEP = 20;
constexpr int32_t OFFSET_BYTES = 4;
constexpr MMI_ID SCREEN_LISTING = SCN_09_0350;
constexpr MMI_ID SCREEN_DETAIL = SCN_09_0352;
constexpr MMI_ID SCREEN_VIEWER = SCN_09_0353;
constexpr MMI_ID SCREEN_DEVICE_LIST = SCN_09_0354;
constexpr MMI_ID SCREEN_WEB_LISTING = SCN_09_0355;
// The program's web folder below the database folder.
constexpr const char* WEB_DIR = DIR_WEB_FOLDER;

// Drawings since the last directory read, from 0 to REREAD_EVERY - 1. Zero makes the next drawing
// read again, so setting it to zero is the way to force a fresh listing.
int32_t dir_refresh_count = 0;
int32_t file_detail_refresh_count = 0;

bool Front_end() { return unit_type == UNIT_TYPE_FRONT_END; }

// Clamps the stored count to 0 to DIR_RESULT_FILES, so that loops and range checks built on it
// stay within the listing whatever the database holds.
int32_t Count_at(int32_t u)
{
    const int32_t n = Db_getval(octl_dir_result_num, u);
    return n < 0 ? 0 : n > DIR_RESULT_FILES ? DIR_RESULT_FILES : n;
}

// The listing column the screens act on: the controller's (column 1) while the location is the
// controller, else this connection's (the controller's own connection is 1).
int32_t Acting_column() { return Db_getval(octl_dir_location) != 0 ? CONTROLLER_COLUMN : this_uconn; }

// Name of entry k of column u; false (and "") when k is not listed.
bool Listed_name(char* out, int32_t size, int32_t k, int32_t u)
{
    // The output is made empty before the range check, so a caller that ignores the result still
    // holds a valid empty string.
    out[0] = '\0';
    if (k < 1 || k > Count_at(u))
        return false;
    char name[NAME_SIZE] = "";
    Db_gets(name, octl_dir_result, k, u);
    std::snprintf(out, static_cast<size_t>(size), "%s", name);
    return out[0] != '\0';
}

void Redraw_hook() { Refresh_request(REFRESH_REDRAW); }

void Install_redraw_hook()
{
    // While dialog_screen is nonzero the hook that is already set stays in place.
    if (dialog_screen == 0)
        refresh_hook = Redraw_hook;
}

// Blocks the calling task, retrying every 5 ticks without a limit, until a buffer is there.
// Callers can therefore use the result without a null check, unlike Send_transfer, which gives up
// after one try.
MSG_BUF* Wait_buffer()
{
    MSG_BUF* m = nullptr;
    while (!Get_buffer(POOL_TASK, &m))
        Task_delay(0, 0, BUFFER_RETRY_TICKS);
    return m;
}

// A listing (code 300) or details (code 301) request of the front end to the controller's BOOL.
void Send_bool_request(uint16_t code, const uint8_t* data, int32_t length)
{
    MSG_BUF* m = Wait_buffer();
    // Both task addresses are built the same way, the unit address in the high byte and the task
    // id in the low byte.
    Fill_data_msg(m, static_cast<uint16_t>(this_81_addr << 8 | BOOL_ID), data, static_cast<uint16_t>(length),
                  static_cast<uint16_t>(this_unit_addr << 8 | MMIT_ID), code, 0, 0, REQUEST_COMMAND, REQUEST_MODE);
    Send_task_msg(m);
}

void Send_transfer(bool read)
{
    MSG_BUF* m = nullptr;
    if (!Get_buffer(POOL_TASK, &m))
        return;   // dropped: the user asks again
    // Byte 0 is the command, bytes 1 to 3 stay zero, and the name starts at byte 4. The zeroed
    // array also supplies the name's terminator.
    uint8_t data[4 + MMI_FILEPATH_SIZE] = {};
    data[0] = read ? FILE_TRANSFER_READ : FILE_TRANSFER_WRITE;
    const size_t n = strnlen(mmi_filepath, MMI_FILEPATH_SIZE - 1);
    std::memcpy(data + 4, mmi_filepath, n);
    // The length counts the 4 leading bytes, the name and its terminator: a 5-character name gives
    // 10. File_cmd stores at most 31 characters, so its requests reach at most 36 and the mask
    // changes nothing.
    const int32_t length = static_cast<int32_t>(4 + n + 1) & 0xFF;
    const uint16_t dbif = static_cast<uint16_t>(this_unit_addr << 8 | DBIF_ID);
    Fill_data_msg(m, dbif, data, static_cast<uint16_t>(length), dbif, FILE_TRANSFER_REQUEST, 0, 0, read ? 1 : 0,
                  TRANSFER_MODE);
    Send_task_msg(m);
}

// The ".." test matches anywhere in the name, so "a..b" is refused as well as "..".
bool Plain_name(const char* name)
{
    return name[0] && !std::strchr(name, '/') && !std::strchr(name, '\\') && !std::strstr(name, "..");
}

// Runs only after the user confirms, and takes the name from mmi_filepath and the column from the
// location at that moment. Both must still be what File_cmd acted on when it opened the box.
void Delete_confirmed() { Delete_listed_file(mmi_filepath, Acting_column()); }

// The file the details and the viewer show: entry FILES of the acting column.
bool Selected_name(char* out, int32_t size) { return Listed_name(out, size, cur_dim[DK_FILES], Acting_column()); }

// The choice of a file list (entry 0 "None", entry v the v-th listed name of this connection).
bool Chosen_file(char* out, int32_t size)
{
    const int32_t v = field_value.mmi_fld_value.i;
    if (v == 0) {
        // Entry 0 succeeds with the "None" phrase as its name, so callers store that text just as
        // they would a file name.
        std::snprintf(out, static_cast<size_t>(size), "%s", Phrase_text(FPH_None));
        return true;
    }
    return Listed_name(out, size, v, this_uconn);
}

// Indexes the lines of the loaded text: line starts from the end of the buffer down (entry k at
// capacity + 1 - 4k); the text gives way to the table where they meet, keeping one byte between
// them for the text's end.
void Index_lines()
{
    // With a capacity of 100, entry 1 occupies bytes 97 to 100 and the text may hold 96 bytes,
    // leaving byte 96 for its end. Each further line costs the text another 4 bytes at most, so
    // text_limit(2) is 92.
    TXVIEW& v = txview;
    const int32_t top = v.capacity + 1;
    auto text_limit = [top](int32_t k) { return top - OFFSET_BYTES * k - 1; };
    if (v.length > text_limit(1))
        v.length = text_limit(1);
    v.lines = 1;
    Txview_set_line_offset(1, 0);
    int32_t width = 0;
    int32_t i = 0;
    while (i < v.length) {
        const uint8_t c = static_cast<uint8_t>(v.buf[i]);
        if (c == '\n' || c == '\0') {
            if (width > v.max_width)
                v.max_width = width;
            width = 0;
            const int32_t start = i + 1;
            if (start >= v.length)
                break;   // a final line end opens no empty line
            const int32_t k = v.lines + 1;
            // The table needs one more entry. If the shortened text would end at or before the new
            // line's start, the line is dropped and the text ends at the previous line end;
            // otherwise only the tail of the text is given up.
            if (v.length > text_limit(k)) {
                if (text_limit(k) <= start) {
                    v.length = i;   // no room for another line: the text ends here
                    break;
                }
                v.length = text_limit(k);
            }
            v.lines = k;
            Txview_set_line_offset(k, start);
            i = start;
            continue;
        }
        // A double-byte character takes two columns and two bytes. Skipping both bytes keeps a
        // second byte from being taken for a line end.
        if (Is_lead_byte(c)) {
            width += 2;
            i += 2;
        } else {
            width += 1;
            i += 1;
        }
    }
    if (i > v.length) {
        // A double-byte character cut by the end is left out whole.
        v.length = i - 2;
        width -= 2;
    }
    // The last line has no line end to record its width in the loop, so it is measured here.
    if (width > v.max_width)
        v.max_width = width;
}

// Highest first line that still fills the page, or 0 when the whole text fits. The paging keys use
// it as their limit.
int32_t Last_page_line() { return txview.lines > PAGE_LINES ? txview.lines - PAGE_LINES : 0; }
int32_t Last_page_column() { return txview.max_width > PAGE_COLUMNS ? txview.max_width - PAGE_COLUMNS : 0; }

}  // namespace

void List_device_files(int32_t h)
{
    cur_dim[DK_UCONN] = this_uconn;
    get_dir_info(this_uconn, h, device_file_dir, edf_zip_fpath);
}

int32_t Delete_listed_file(const char* name, int32_t uconn)
{
    if (!name || !Plain_name(name))
        return -1;
    bool listed = false;
    char other[NAME_SIZE];
    // The name must match a listed entry exactly, including case. The search stops at the first
    // match.
    for (int32_t k = 1; k <= Count_at(uconn) && !listed; ++k)
        listed = Listed_name(other, sizeof other, k, uconn) && std::strcmp(other, name) == 0;
    if (!listed || !mmi_services.file_unlink)
        return -1;
    char path[FILE_PATH_MAX + 1];
    std::snprintf(path, sizeof path, "%s%s", device_file_dir, name);
    return mmi_services.file_unlink(path) == 0 ? 0 : -1;
}

void goto_file_screens()
{
    const int32_t o = Row_ordinal();
    Set_target(o == ENTRY_DEVICE_MANAGEMENT ? SCREEN_DEVICE_LIST : o == ENTRY_WEB_FILES ? SCREEN_WEB_LISTING : SCREEN_LISTING);
}

// Empties both this connection's column and the controller's. With a count of 0, Listed_name
// refuses every entry, so no name from an earlier listing can be picked.
void Clear_dir_count()
{
    Db_putval(0, octl_dir_result_num, this_uconn);
    Db_putval(0, octl_dir_result_num, CONTROLLER_COLUMN);
}

void Put_dir_location()
{
    // The other location may list fewer files, so the display goes back to the first page before
    // the new value is stored.
    page_num = 1;
    Put_mmi_fld();
    refresh_mode = REFRESH_REDRAW;
}

void get_all_files()
{
    const int32_t h = current_screen_moi == SCREEN_WEB_LISTING ? 1 : 0;
    flds_per_page = FILE_ROWS_PER_PAGE;
    if (refresh_mode == REFRESH_ENTER)
        dir_refresh_count = 0;
    // The counter runs 0 to 5, so drawings 1, 7, 13 and so on read the directory and those between
    // show the stored listing. A front end also asks the controller for its own listing at the
    // same pace.
    if (dir_refresh_count == 0) {
        if (Front_end()) {
            const uint8_t data = static_cast<uint8_t>(h);
            Send_bool_request(FILE_LIST_REQUEST, &data, 1);
        }
        List_device_files(h);
    }
    // A unit that is not a front end is held on its own listing. On a front end the web listing
    // forces the controller's column, while the ordinary listing keeps the user's choice.
    if (!Front_end())
        Db_putval(0, octl_dir_location);
    else if (h == 1)
        Db_putval(1, octl_dir_location);
    Install_redraw_hook();
    if (++dir_refresh_count >= REREAD_EVERY)
        dir_refresh_count = 0;
}

void File_cmd()
{
    if (!global_v_fld)
        return;
    const int32_t c = field_value.mmi_fld_value.i;
    const int32_t k = List_entry();
    char name[NAME_SIZE];
    if (!Listed_name(name, sizeof name, k, Acting_column()))
        return;   // a row past the listing does nothing
    std::snprintf(field_value.mmi_fld_text, sizeof field_value.mmi_fld_text, "%s", name);
    // Delete_confirmed and Send_transfer read the name from here, so it has to be stored before
    // the command is carried out.
    std::snprintf(mmi_filepath, sizeof mmi_filepath, "%s", name);
    if (c == CMD_INFO) {
        // The details screen finds its file by entry number, not by mmi_filepath.
        cur_dim[DK_FILES] = k;
        Set_target(SCREEN_DETAIL);
    } else if (c == CMD_DELETE) {
        Confirm_box(Phrase_text(MPH_Please_confirm_file_delete), Delete_confirmed, nullptr, Phrase_text(FPH_Warning));
    } else if (c == CMD_TRANSFER && Front_end()) {
        // A nonzero location means the listed file is the controller's, so the transfer reads it;
        // otherwise the unit's own file is written to the controller.
        Send_transfer(Db_getval(octl_dir_location) != 0);
    }
}

void clear_file_error() { Db_putval(0, syst_file_err, FILE_ERROR_SHOWN); }

void display_text_file() { Set_target(SCREEN_VIEWER); }

void Put_user_dir_value()
{
    char name[NAME_SIZE];
    if (!global_v_fld || !Chosen_file(name, sizeof name))
        return;   // an entry past the listing stores nothing
    Db_puts(name, octl_generic_userfile, DB_IDX_VECTOR, cur_dim);
    std::snprintf(field_value.mmi_fld_text, sizeof field_value.mmi_fld_text, "%s", name);
    std::snprintf(mmi_filepath, sizeof mmi_filepath, "%s", name);
}

// Stores nothing in the database; the chosen name is only left in mmi_filepath.
void Put_cfg_filename()
{
    char name[NAME_SIZE];
    if (!Chosen_file(name, sizeof name))
        return;
    std::snprintf(mmi_filepath, sizeof mmi_filepath, "%s", name);
}

void Get_file_details()
{
    if (refresh_mode == REFRESH_ENTER)
        file_detail_refresh_count = 0;
    if (file_detail_refresh_count == 0) {
        Show_message_phrase(FPH_Read);
        Set_message_timeout(MESSAGE_SECONDS);
        char name[NAME_SIZE];
        // The current screen is the details screen here, so the screen stack tells whether it was
        // opened from the web listing.
        const int32_t h = Screen_on_stack(SCREEN_WEB_LISTING) ? 1 : 0;
        if (Selected_name(name, sizeof name)) {
            Get_dir_file_info(Acting_column(), name, h, device_file_dir, edf_zip_fpath, WEB_DIR);
            if (Front_end()) {
                uint8_t data[2 + NAME_SIZE] = {};
                data[0] = static_cast<uint8_t>(h);
                const size_t n = std::strlen(name);
                std::memcpy(data + 1, name, n);
                // The request holds the web flag, the name and its terminator, so a 5-character
                // name gives 7 bytes. The longest name, 31 characters, gives 33 and fits the
                // buffer.
                Send_bool_request(FILE_DETAIL_REQUEST, data, static_cast<int32_t>(n + 2) & 0xFF);
            }
        }
    }
    Install_redraw_hook();
    if (++file_detail_refresh_count >= REREAD_EVERY)
        file_detail_refresh_count = 0;
}

// Steps through the listing and wraps at both ends. With 5 files, back from 1 gives 5 and on from
// 5 gives 1; an entry outside the listing, such as 7, goes to 5 or to 1. Returns 1 when the key
// was used and 0 when it was not.
uint8_t Keypress_file_details(int32_t key)
{
    const bool back = key == KEY_PREVIOUS || key == KEY_PGUP || key == KEY_LEFT || key == KEY_UP;
    const bool on = key == KEY_NEXT || key == KEY_PGDN || key == KEY_RIGHT || key == KEY_DOWN;
    if (!back && !on)
        return 0;
    const int32_t n = Count_at(Acting_column());
    if (n == 0)
        return 1;   // nothing listed: the key changes nothing
    int32_t f = cur_dim[DK_FILES];
    if (back)
        f = f <= 1 || f > n ? n : f - 1;
    else
        f = f >= 1 && f < n ? f + 1 : 1;
    cur_dim[DK_FILES] = f;
    // Entering afresh makes Get_file_details clear its counter, so the new file is read at once
    // instead of after the remaining drawings.
    refresh_mode = REFRESH_ENTER;
    return 1;
}

void Txview_load(const char* name)
{
    TXVIEW& v = txview;
    // The old text's position and size are cleared before anything can fail, so an empty name or a
    // failed read leaves an empty viewer.
    v.max_width = v.lines = v.first_col = v.first_line = 0;
    v.length = 0;
    std::snprintf(v.path, sizeof v.path, "%s%s", device_file_dir, name);
    if (!name[0])
        return;
    const int32_t n = File_load(v.buf, device_file_dir, name, nullptr, v.capacity, nullptr, nullptr, edf_zip_fpath, nullptr);
    // A negative result counts as an empty file, and a result above the capacity is cut to it
    // before the lines are indexed.
    v.length = n < 0 ? 0 : n > v.capacity ? v.capacity : n;
    Debug_print("Read %d bytes from %s ..\n", static_cast<int>(v.length), v.path);
    if (v.length > 0)
        Index_lines();
}

void Init_txview_from_file()
{
    // Redrawing the same screen keeps the loaded text and the scroll position; a load would set
    // both back to the start.
    if (current_screen == previous_screen && txview.path[0])
        return;
    char name[NAME_SIZE] = "";
    Selected_name(name, sizeof name);
    Txview_load(name);
}

uint8_t Keypress_txview(int32_t key)
{
    TXVIEW& v = txview;
    switch (key) {
    case KEY_PREVIOUS:
        v.first_col = v.first_col > COLUMN_STEP ? v.first_col - COLUMN_STEP : 0;
        break;
    case KEY_NEXT:
        v.first_col = v.first_col + COLUMN_STEP < Last_page_column() ? v.first_col + COLUMN_STEP : Last_page_column();
        break;
    case KEY_PGUP:
        v.first_line = v.first_line > PAGE_LINES ? v.first_line - PAGE_LINES : 0;
        break;
    case KEY_PGDN:
        v.first_line = v.first_line + PAGE_LINES < Last_page_line() ? v.first_line + PAGE_LINES : Last_page_line();
        break;
    case KEY_LEFT:
        if (v.first_col > 0)
            --v.first_col;
        break;
    case KEY_UP:
        v.first_line = v.first_line > 0 ? v.first_line - 1 : Last_page_line();
        break;
    case KEY_RIGHT:
        if (v.first_col < Last_page_column())
            ++v.first_col;
        break;
    case KEY_DOWN:
        v.first_line = v.first_line < Last_page_line() ? v.first_line + 1 : 0;
        break;
    default:
        return 0;
    }
    Refresh_request(REFRESH_ALL_VALUES);
    return 1;
}

// Zeroed counters make the next drawing of either screen read at once.
void Files_reset()
{
    dir_refresh_count = 0;
    file_detail_refresh_count = 0;
}

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_MEMBERS, "screens/system/files", Files_reset};
}
