/*
 * Decides what the database file dialog lists, accepts and refuses, while an installed hook does
 * the showing. Filling the list reads the head of each candidate file and clears the shared
 * db_file_choice and the mark, so it has to come before a line is taken or OK is checked. Taking a
 * line or passing OK leaves the chosen fields in db_file_choice, and Save_database_dialog saves
 * under that name once the hook has returned 1. With no hook installed the dialog counts as
 * cancelled.
 */
#include "win/savedlg.h"

#include "Mmi/msgline.h"
#include "Mmi/phrases.h"
#include "db/dbver.h"
#include "host/host_file.h"
#include "host/host_msgbox.h"
#include "host/host_paths.h"
#include "host/host_reset.h"
#include "kernel/kvars.h"
#include "win/console.h"
#include "win/dbfiles.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

HOST_WINDOW hwnd_db_dialog = 0;
DB_DIALOG_FIELD db_dialog_mark = DBF_NONE;

namespace {
DB_DIALOG_UI dialog_ui = nullptr;

// Phrases of the dialog.
constexpr uint32_t PH_Existing_Database_Files_ = 212;
constexpr uint32_t PH_Existing_Database_Files_ETC = 213;
constexpr uint32_t PH_Save_Database_to_Disk_File_ETC = 482;
constexpr uint32_t PH_Step_1_of_3__Choose_a_file_ETC = 515;
// Texts of its message boxes.
constexpr const char* TX_INPUT_ERROR = "Input Error";
constexpr const char* TX_INVALID_NAME = "Invalid File Name";
constexpr const char* TX_INVALID_DESCRIPTION = "Invalid File Description";
constexpr const char* TX_SAVE_TO_DISK = "Save Database to Disk File";
constexpr const char* TX_OVERWRITE = "OK to overwrite existing file";

constexpr const char* DB_FILE_EXTENSION = ".S81";
// A file's first bytes: the description (at most 30 characters and its NUL) and the stream
// header that follows it.
constexpr int32_t FILE_HEAD_BYTES = 47;
// The longest description, its NUL and this header make 30 + 1 + 16 = 47 bytes, the size of the
// head that is read.
constexpr int32_t STREAM_HEADER_BYTES = 16;
enum STREAM_HEADER_AT : int32_t { SH_VERSION = 4, SH_MONTH = 8, SH_DAY = 9, SH_YEAR = 10, SH_HOUR = 11, SH_MINUTE = 12 };
constexpr int32_t VERSION_VALID_FIRST = 1079, VERSION_VALID_LAST = 99999;
constexpr int32_t VERSION_STEP = 10;
constexpr int32_t NOON = 12;
// The edits are read up to these lengths.
constexpr int32_t NAME_READ_MAX = 99, DESCRIPTION_READ_MAX = 129;
constexpr size_t PATH_MAX_BYTES = 600;

void Savedlg_reset()
{
    hwnd_db_dialog = 0;
    db_dialog_mark = DBF_NONE;
    // After a reset the hook must be installed again, or the dialog counts as cancelled.
    dialog_ui = nullptr;
}
const RESET_REGISTRATION reset_entry{RESET_RANK_PROGRAM, "win/savedlg", Savedlg_reset};

bool Has_db_extension(const char* name)
{
    // The name must be longer than the extension: this refuses a file called just ".S81" and keeps
    // the pointer below from starting before the name.
    const size_t n = std::strlen(name), e = std::strlen(DB_FILE_EXTENSION);
    return n > e && strcasecmp(name + n - e, DB_FILE_EXTENSION) == 0;
}

void Lower(char* s)
{
    for (; *s; ++s)
        *s = static_cast<char>(std::tolower(static_cast<unsigned char>(*s)));
}

// Copies at most max characters of the field that starts at p and ends at a tab or the end.
const char* Take_field(const char* p, char* out, size_t max)
{
    size_t n = 0;
    while (*p && *p != '\t') {
        // Characters beyond max are skipped, not left over, so the next field still starts after
        // its tab. The NUL goes after them, so out needs max + 1 bytes.
        if (n < max)
            out[n++] = *p;
        ++p;
    }
    out[n] = '\0';
    // At the end of the line the end itself is returned, and further fields come out empty.
    return *p == '\t' ? p + 1 : p;
}

// One database file as its list line; false when it is left out.
bool File_line(uint32_t mode, const char* file, char* line, size_t size, char* name_out)
{
    char path[PATH_MAX_BYTES];
    std::snprintf(path, sizeof path, "%s%s", szDbPath, file);
    const int fd = Host_file_open(path, HOST_OPEN_READ, 0);
    if (fd < 0)
        return false;
    unsigned char head[FILE_HEAD_BYTES + 1] = {};
    const int64_t got = Host_file_read(fd, head, FILE_HEAD_BYTES);
    Host_file_close(fd);
    if (got <= 0)
        return false;
    const char* desc = reinterpret_cast<const char*>(head);
    const size_t desc_len = strnlen(desc, static_cast<size_t>(got));
    // A length equal to the bytes read means that no NUL was found, so the description has no
    // known end.
    if (desc_len > static_cast<size_t>(DB_DIALOG_DESC_MAX) || desc_len >= static_cast<size_t>(got))
        return false;
    unsigned char h[STREAM_HEADER_BYTES] = {};
    const size_t after = desc_len + 1;
    // A short file may end inside the header; the missing bytes stay 0. With 20 bytes read and a
    // 9-character description, 10 header bytes are copied and the hour and minute show as 0.
    const size_t avail = static_cast<size_t>(got) > after ? static_cast<size_t>(got) - after : 0;
    std::memcpy(h, head + after, avail < sizeof h ? avail : sizeof h);
    // The version is stored high byte first and is put together by bytes, so the host's byte order
    // does not matter: 00 00 04 37 gives 1079.
    const uint32_t word = static_cast<uint32_t>(h[SH_VERSION]) << 24 | static_cast<uint32_t>(h[SH_VERSION + 1]) << 16 |
                          static_cast<uint32_t>(h[SH_VERSION + 2]) << 8 | h[SH_VERSION + 3];
    VERSION_REC v{};
    Version_rec_build(&v, VERSION_NONE, static_cast<int32_t>(word));
    const bool valid = v.number >= VERSION_VALID_FIRST && v.number <= VERSION_VALID_LAST;
    // The last digit does not count in the comparison: 1079 and 1070 both become 107, 1080 becomes
    // 108. In save mode a file is listed whatever its version.
    if (mode == DB_DIALOG_LOAD && (!valid || v.number / VERSION_STEP > DB_BUILD_VERSION / VERSION_STEP))
        return false;
    Make_db_file_name(name_out, file, false);
    if (!name_out[0])
        return false;
    char lower[16];
    std::snprintf(lower, sizeof lower, "%s", name_out);
    Lower(lower);
    const int hour = h[SH_HOUR];
    // Hours go to a 12-hour clock: 0 shows as 12 AM, 12 as 12 PM, 15 as 03 PM. The description
    // comes last because the readers of the line take everything after the third tab as the
    // description.
    std::snprintf(line, size, "%s\t%s\t%02d/%02d/%02d %02d:%02d %cM\t%s", lower, v.text, h[SH_MONTH], h[SH_DAY],
                  h[SH_YEAR], hour % NOON == 0 ? NOON : hour % NOON, h[SH_MINUTE], hour < NOON ? 'A' : 'P', desc);
    return true;
}

// Sorts by name, since lines begin with the lower-case name. The tab after it sorts below
// printable characters, so "ab" comes before "ab1".
int Compare_lines(const void* a, const void* b)
{
    return std::strcmp(static_cast<const char*>(a), static_cast<const char*>(b));
}

void Message(const char* text)
{
    Sim_message_box(hwnd_db_dialog ? hwnd_db_dialog : hwnd_main, MB_ICONSTOP, "@%s\n%s", TX_INPUT_ERROR, text);
}

void Skip_blanks(const char*& p)
{
    while (*p == ' ' || *p == '\t')
        ++p;
}
}

void Db_dialog_set_ui(DB_DIALOG_UI ui) { dialog_ui = ui; }

int Db_dialog_show(uint32_t mode) { return dialog_ui ? dialog_ui(mode) : 0; }

void Db_dialog_texts(uint32_t mode, DB_DIALOG_TEXTS* out)
{
    out->caption[0] = out->heading[0] = '\0';
    // Phrase texts are formats only as far as the message line's checker allows.
    if (mode == DB_DIALOG_SAVE) {
        Format_phrase_int(out->caption, sizeof out->caption, Phrase_text(PH_Save_Database_to_Disk_File_ETC),
                          this_81_addr);
        std::snprintf(out->heading, sizeof out->heading, "%s", Phrase_text(PH_Existing_Database_Files_));
    } else if (mode == DB_DIALOG_LOAD) {
        Format_phrase_int(out->caption, sizeof out->caption, Phrase_text(PH_Step_1_of_3__Choose_a_file_ETC),
                          this_81_addr);
        const char* heading = Phrase_text(PH_Existing_Database_Files_ETC);
        char version[sizeof this_compile_ver.text];
        Software_version_text(version, sizeof version);
        // The phrase serves as a format only when Format_takes accepts it for one string;
        // otherwise the version is shown alone.
        std::snprintf(out->heading, sizeof out->heading, Format_takes(heading, 's') ? heading : "%s", version);
    }
    std::snprintf(out->directory, sizeof out->directory, "%s", szDbPath);
}

int32_t Db_dialog_fill_list(uint32_t mode, DB_DIALOG_LIST* list)
{
    list->count = 0;
    // Cleared before the directory is opened, so a failure there leaves no old choice behind.
    std::memset(&db_file_choice, 0, sizeof db_file_choice);
    db_dialog_mark = DBF_NONE;
    HOST_DIR* dir = Host_dir_open(szDbPath[0] ? szDbPath : ".");
    if (!dir)
        return 0;
    char file[256];
    bool is_dir = false;
    while (list->count < DB_DIALOG_FILES_MAX && Host_dir_read(dir, file, sizeof file, &is_dir) == 1) {
        if (is_dir || !Has_db_extension(file))
            continue;
        char name[16];
        char* line = list->lines[list->count];
        // The line is written straight into the next free row and counted only on success, so the
        // row of a refused file is used again.
        if (!File_line(mode, file, line, DB_DIALOG_LINE_MAX, name))
            continue;
        ++list->count;
        // Only the first match fills the choice. This happens before the sort, which moves the
        // rows.
        if (mode == DB_DIALOG_SAVE && last_db_file[0] && !db_file_choice.name[0] &&
            strcasecmp(name, last_db_file) == 0) {
            std::snprintf(db_file_choice.name, sizeof db_file_choice.name, "%s", last_db_file);
            const char* desc = line;
            for (int tabs = 0; tabs < 3 && desc; ++tabs) {
                desc = std::strchr(desc, '\t');
                if (desc)
                    ++desc;
            }
            // The list line's description passed File_line's length check.
            std::snprintf(db_file_choice.description, sizeof db_file_choice.description, "%.*s", DB_DIALOG_DESC_MAX,
                          desc ? desc : "");
        }
    }
    Host_dir_close(dir);
    std::qsort(list->lines, static_cast<size_t>(list->count), DB_DIALOG_LINE_MAX, Compare_lines);
    return list->count;
}

int32_t Db_dialog_find_line(const DB_DIALOG_LIST* list, const char* name)
{
    const size_t n = std::strlen(name);
    if (n == 0)
        return -1;
    for (int32_t i = 0; i < list->count; ++i)
        if (strncasecmp(list->lines[i], name, n) == 0 && list->lines[i][n] == '\t')
            return i;
    return -1;
}

int32_t Db_dialog_match(const DB_DIALOG_LIST* list, const char* name, const char* description)
{
    const int32_t i = Db_dialog_find_line(list, name);
    if (i < 0)
        return -1;
    const char* desc = list->lines[i];
    for (int tabs = 0; tabs < 3 && desc; ++tabs) {
        desc = std::strchr(desc, '\t');
        if (desc)
            ++desc;
    }
    return desc && std::strcmp(desc, description) == 0 ? i : -1;
}

void Db_dialog_take_line(const char* line)
{
    const char* p = Take_field(line, db_file_choice.name, sizeof db_file_choice.name - 1);
    // List lines hold the name in lower case, the choice holds it in upper case, as Db_dialog_ok
    // stores it.
    for (char* c = db_file_choice.name; *c; ++c)
        *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    p = Take_field(p, db_file_choice.version, sizeof db_file_choice.version - 1);
    p = Take_field(p, db_file_choice.date_saved, sizeof db_file_choice.date_saved - 1);
    std::snprintf(db_file_choice.description, sizeof db_file_choice.description, "%s", p);
}

// Checks in a fixed order: the name, then the move to the description, then the description, then
// overwriting. Each step returns at once, so the user sees at most one message per press.
DB_DIALOG_OK Db_dialog_ok(uint32_t mode, const char* name_text, const char* description_text, bool name_has_focus)
{
    const bool save = mode == DB_DIALOG_SAVE;
    const char* p = name_text ? name_text : "";
    Skip_blanks(p);
    char name[sizeof db_file_choice.name] = {};
    int32_t n = 0;
    bool bad = false;
    for (int32_t read = 0; *p && read < NAME_READ_MAX; ++p, ++read) {
        const char c = *p;
        if (n >= DB_DIALOG_NAME_MAX) {
            bad = true;   // a ninth character
            break;
        }
        // Save mode takes only lower-case letters, digits, '-' and '_', so the edit must hand over
        // lower case: "shop1" is accepted and stored as "SHOP1". A trailing blank is refused too.
        if (save && !((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_'))
            bad = true;
        name[n++] = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    if (n == 0 || (save && name[0] == '-'))
        bad = true;
    // Stored even when the name is refused, so the choice then holds the refused text.
    std::snprintf(db_file_choice.name, sizeof db_file_choice.name, "%s", name);
    if (bad) {
        // In load mode the edits are read-only: the list is where the user chooses again.
        db_dialog_mark = save ? DBF_NAME : DBF_NONE;
        Message(TX_INVALID_NAME);
        return DBOK_BAD_NAME;
    }
    // A good name clears only its own mark; a mark on the description stays until that is checked
    // or edited.
    if (db_dialog_mark == DBF_NAME)
        db_dialog_mark = DBF_NONE;
    const char* d = description_text ? description_text : "";
    Skip_blanks(d);
    const size_t dlen = strnlen(d, DESCRIPTION_READ_MAX);
    if (name_has_focus) {
        // The focus goes on to the description: an empty one, which OK would refuse, is marked
        // as the field still to fill in.
        if (save && dlen == 0)
            db_dialog_mark = DBF_DESCRIPTION;
        return DBOK_TO_DESCRIPTION;
    }
    if (save && (dlen == 0 || dlen > static_cast<size_t>(DB_DIALOG_DESC_MAX))) {
        db_dialog_mark = DBF_DESCRIPTION;
        Message(TX_INVALID_DESCRIPTION);
        return DBOK_BAD_DESCRIPTION;
    }
    db_dialog_mark = DBF_NONE;
    // Load mode skips the length check above, so the copy is cut to 30 characters here.
    std::snprintf(db_file_choice.description, sizeof db_file_choice.description, "%.*s", DB_DIALOG_DESC_MAX, d);
    if (save) {
        char path[PATH_MAX_BYTES];
        std::snprintf(path, sizeof path, "%s%s%s", szDbPath, db_file_choice.name, DB_FILE_EXTENSION);
        const int fd = Host_file_open(path, HOST_OPEN_READ, 0);
        // An open that succeeds shows that the file exists. It is closed before the question, so
        // it is not held open while the user decides.
        if (fd >= 0) {
            Host_file_close(fd);
            const int answer = Sim_message_box(hwnd_db_dialog ? hwnd_db_dialog : hwnd_main, MB_OKCANCEL | MB_ICONQUESTION,
                                               "@%s: %s\n%s: %s", TX_SAVE_TO_DISK, db_file_choice.name, TX_OVERWRITE,
                                               db_file_choice.name);
            if (answer != IDOK)
                return DBOK_STAY;
        }
    }
    // Cleared only when the dialog ends; on the other results the window stays the owner of later
    // message boxes.
    hwnd_db_dialog = 0;
    return DBOK_DONE;
}

void Db_dialog_edited(DB_DIALOG_FIELD field)
{
    if (field == db_dialog_mark)
        db_dialog_mark = DBF_NONE;
}

int Save_database_dialog(HOST_WINDOW)
{
    // Cancelling also returns 1, so the result does not tell whether anything was saved.
    if (!dialog_ui || dialog_ui(DB_DIALOG_SAVE) != 1)
        return 1;
    char file[DB_FILE_NAME_SIZE];
    std::snprintf(file, sizeof file, "%s%s", db_file_choice.name, DB_FILE_EXTENSION);
    Save_database_file(file, db_file_choice.description, false);
    Remember_db_file(file);
    return 1;
}
