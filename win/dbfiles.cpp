// Database files and the RAM image.
#include "win/dbfiles.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "Mmi/fieldedit.h"
#include "db/dbmem.h"
#include "db/startup/dbstartup.h"
#include "db/startup/dbstream.h"
#include "db/dbver.h"
#include "db/startup/dbwrap.h"
#include "db/parmdef.h"
#include "db_gen/pv.h"
#include "flash/histcfg.h"
#include "flash/histfiles.h"
#include "flash/histheap.h"
#include "host/host_console.h"
#include "host/host_file.h"
#include "host/host_filestat.h"
#include "host/host_ini.h"
#include "host/host_paths.h"
#include "host/host_reset.h"
#include "kernel/kvars.h"
#include "kernel/text.h"
#include "system/byteorder.h"
#include "screens/nodes/gn_cfgfile.h"
#include "system/params.h"
#include "win/console.h"
#include "win/ioid.h"
#include "win/sess_window.h"
#include "win/startup.h"

DB_FILE_CHOICE db_file_choice;
char last_db_file[sizeof DB_FILE_CHOICE::name] = "";
uint8_t db_file_missing = 0;
char db_file_version[12] = "";

namespace {
// The names Cached_db_load chose, kept outside the database: the upload that follows overwrites
// the rows they come in.
char cached_name[9];
char obsolete_name[9];
// The fingerprint of the RAM image this run continues (restored at the start or written by
// SAVERAM), 0 when it continues none.
uint64_t ram_image_stamp = 0;
// The time the history that image holds was cleared: a run whose history was cleared since (the
// start-up could not continue the image's history, or a command cleared it) no longer continues
// the image's history, and the samples it takes would never fit a start from the image.
int32_t ram_image_clear_time = 0;
// The RAM image lay in the folder at this start but could not be restored.
bool ram_image_refused = false;

void Db_files_module_reset()
{
    ram_image_stamp = 0;
    ram_image_clear_time = 0;
    ram_image_refused = false;
    cached_name[0] = '\0';
    obsolete_name[0] = '\0';
    std::memset(&db_file_choice, 0, sizeof db_file_choice);
    last_db_file[0] = '\0';
    db_file_missing = 0;
    db_file_version[0] = '\0';
}
const RESET_REGISTRATION reset_entry{RESET_RANK_PROGRAM, "win/dbfiles", Db_files_module_reset};

constexpr const char* DB_EXTENSION = ".S81";
constexpr int32_t NAME_MAX_CHARS = 8;
static_assert(NAME_MAX_CHARS < static_cast<int32_t>(sizeof last_db_file));
constexpr size_t PATH_SIZE = 600;
constexpr uint32_t FILE_MODE = 0644;
// Version numbers a stream header can validly carry.
constexpr int32_t VERSION_VALID_FIRST = 1079;
constexpr int32_t VERSION_VALID_LAST = 99999;
// Stream header bytes of the version word.
constexpr int32_t HEADER_VERSION_AT = 4;
constexpr int32_t STREAM_HEADER_COPY = 16;
// Bytes of a unit trailer that name one database of one unit, and the unit alone.
constexpr int32_t TRAILER_DB_ID_AT = 2;
constexpr int32_t TRAILER_UNIT_ID_AT = 10;
constexpr int32_t TRAILER_UNIT_ID_LEN = 6;
constexpr int32_t CACHE_NUMBER_LAST = 9999;

// The texts of the file operations' messages.
constexpr const char* TX_SAVE_ERROR = "Database Save Error";
constexpr const char* TX_LOAD_ERROR = "Database Load Error";
constexpr const char* TX_CANNOT_CREATE = "Cannot create file";
constexpr const char* TX_CANNOT_OPEN = "Cannot open file";
constexpr const char* TX_WRITE_ERROR = "Error writing to file";
constexpr const char* TX_WRITE_FINAL_ERROR = "Error writing final block of";
constexpr const char* TX_SAVE_PREP_ERROR = "Error in DB Save preparation";
constexpr const char* TX_LOAD_PREP_ERROR = "Error in DB Load preparation";
constexpr const char* TX_INVALID_FILE = "Invalid file";
constexpr const char* TX_ERROR = "Error";
constexpr const char* TX_WHILE_SAVING = "while saving Parameter";
constexpr const char* TX_WHILE_WRITING_HEADER = "while writing Header Info of";
constexpr const char* TX_WHILE_LOADING = "while loading Parameter";
constexpr const char* TX_WHILE_READING_HEADER = "while reading Header Info of";
constexpr const char* TX_SAVED = "Saved %d parameters (%d bytes) to";
constexpr const char* TX_LOADED = "Loaded %d parameters from";
// Why a start-up database is not loaded, after its name.
constexpr const char* TX_NOT_FOUND = "not found";
constexpr const char* TX_NOT_A_DATABASE = "is not a database file";
constexpr const char* TX_NOT_THIS_VERSION = "was written by version %s, which this program does not load";

// The Session's messages of the load and the kept history: their lines continued under the
// Session window's width are indented.
constexpr int32_t CONTINUED_INDENT = 4;
constexpr size_t SKIPPED_TEXT_SIZE = 256;   // a kind's reason and its listed numbers
constexpr size_t LOADED_TEXT_SIZE = 64 + PATH_SIZE;
// What the load's message says of the parameters of a file it left aside, by kind.
constexpr const char* TX_SKIPPED[DB_SKIP_KINDS] = {
    "that lay out the file's own database (this program lays out its own)",
    "that this version does not define",
    "that this kind of load does not take",
};

DB_STREAM file_stream;
unsigned char block[DB_FILE_BLOCK + 16];

// The file's descriptor, closed and the database lock given back on every path.
struct OPEN_FILE {
    int fd = -1;
    bool locked = false;
    ~OPEN_FILE() { Close(); }
    void Lock() { locked = Db_lock(); }
    void Close()
    {
        if (fd >= 0)
            Host_file_close(fd);
        fd = -1;
        if (locked)
            Db_unlock();
        locked = false;
    }
};

void Path_of(char* out, const char* name) { std::snprintf(out, PATH_SIZE, "%s%s", szDbPath, name); }

bool Is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Whether the stream's last parameter number names a parameter: before its first record the
// stream holds the number before the first (999), and a failure there lies in the header.
bool Names_a_parameter(int32_t pnum) { return pnum >= PNUM_MAP_FIRST && pnum <= PNUM_MAP_LAST; }

// Reads until count bytes or the end: the bytes read, -1 on a read error.
int32_t Read_up_to(int fd, void* dst, int32_t count)
{
    return count <= 0 ? 0 : static_cast<int32_t>(Host_file_read_full(fd, dst, static_cast<size_t>(count)));
}

// Scratch record of the checking pass: one parameter at a time, as large as the database memory.
unsigned char check_data[DB_MEMORY_SIZE];

// The stream's version word (big-endian at bytes 4 to 7 of the header).
uint32_t Header_version_word(const unsigned char* h)
{
    return (static_cast<uint32_t>(h[HEADER_VERSION_AT]) << 24) | (static_cast<uint32_t>(h[HEADER_VERSION_AT + 1]) << 16) |
           (static_cast<uint32_t>(h[HEADER_VERSION_AT + 2]) << 8) | h[HEADER_VERSION_AT + 3];
}

// What one pass over a file found.
enum PASS_RESULT { PASS_OK, PASS_NO_FILE, PASS_PREPARE, PASS_INVALID, PASS_STREAM };

// One pass over the file: the description, the first block, then the blocks until the stream
// ends.  `check` runs a reader that only decodes (the database is not touched); otherwise the
// reader of the load type runs with the pass marker.  *status gets the reader's status.
PASS_RESULT Read_pass(OPEN_FILE& f, const char* name, int32_t load_type, void* pass_marker, bool check,
                      int32_t* status, char* desc)
{
    char path[PATH_SIZE];
    Path_of(path, name);
    f.fd = Host_file_open(path, HOST_OPEN_READ, 0);
    if (f.fd < 0)
        return PASS_NO_FILE;
    DB_CHAIN_REC chain{};
    chain.data = check_data;
    chain.data_size = sizeof check_data;
    *status = check ? Db_prepare_to_load(&file_stream, block, DB_FILE_BLOCK, DB_LOAD_FILE, &chain)
                    : Db_prepare_to_load(&file_stream, block, DB_FILE_BLOCK, load_type, pass_marker);
    if (*status != DB_AOK)
        return PASS_PREPARE;
    const int32_t got = Read_up_to(f.fd, desc, DB_FILE_DESC_SCAN);
    const void* nul = got > 0 ? std::memchr(desc, 0, static_cast<size_t>(got)) : nullptr;
    int32_t first = 0;
    if (nul) {
        const int64_t at = static_cast<const char*>(nul) - desc + 1;
        if (Host_file_seek(f.fd, at, HOST_SEEK_SET) == at)
            first = Read_up_to(f.fd, block, DB_FILE_BLOCK);
    }
    if (!nul || first <= 0)
        return PASS_INVALID;
    file_stream.data_len = first;
    int32_t st;
    for (;;) {
        st = Db_load(&file_stream);
        if (st == DB_STREAM_CHAINED)
            continue;
        if (st != DB_STREAM_MORE)
            break;
        const int32_t n = Read_up_to(f.fd, block, DB_FILE_BLOCK);
        if (n < 0) {
            st = DB_FILE;
            break;
        }
        // At the end of the file the reader gets the end probe as a short last block.
        file_stream.data_len = Db_file_block_len(block, n);
    }
    *status = st;
    return st == DB_STREAM_DONE ? PASS_OK : PASS_STREAM;
}

// Whether a start-up database of this version is loaded: a valid number, not of a later release.
bool Version_loadable(const VERSION_REC& v)
{
    const bool valid = v.number >= VERSION_VALID_FIRST && v.number <= VERSION_VALID_LAST;
    return valid && v.number / 10 <= DB_BUILD_VERSION / 10;
}

// Shows the message of a failed pass.
void Report_pass(PASS_RESULT r, const char* name, int32_t status)
{
    switch (r) {
    case PASS_NO_FILE:
        Sim_message_box(hwnd_main, MB_ICONSTOP, "@%s\n%s: %s", TX_LOAD_ERROR, TX_CANNOT_OPEN, name);
        db_file_missing = 1;
        break;
    case PASS_PREPARE:
        Sim_message_box(hwnd_main, MB_ICONSTOP, "@%s\n%s: %d", TX_LOAD_ERROR, TX_LOAD_PREP_ERROR, status);
        break;
    case PASS_INVALID:
        Sim_message_box(hwnd_main, MB_ICONSTOP, "@%s\n%s: %s", TX_LOAD_ERROR, TX_INVALID_FILE, name);
        break;
    case PASS_STREAM:
        if (Names_a_parameter(file_stream.prev_pnum))
            Sim_message_box(hwnd_main, MB_ICONSTOP, "@%s\n%s %d %s: %d", TX_LOAD_ERROR, TX_ERROR, status,
                            TX_WHILE_LOADING, file_stream.prev_pnum);
        else
            Sim_message_box(hwnd_main, MB_ICONSTOP, "@%s\n%s %d %s: %s", TX_LOAD_ERROR, TX_ERROR, status,
                            TX_WHILE_READING_HEADER, name);
        break;
    case PASS_OK: break;
    }
}

// The history kept beside the RAM image: a header, then each battery-backed history area as its
// parameter number, its size and its bytes.  The header names the image it continues by the
// image's fingerprint and the history by the time it was cleared.
constexpr char KEPT_MAGIC[8] = {'Q', 'Z', 'H', 'I', 'S', 'T', '0', '1'};
struct KEPT_HEADER {
    char magic[8];
    uint64_t image_stamp;
    uint64_t areas_sum;   // fingerprint of the areas' bytes, in order
    int32_t clear_time;
    int32_t areas;
};
struct KEPT_AREA_HEADER {
    uint32_t pnum;
    uint32_t size;
};
// Room for every area at once (heap 1 and the pages' state are the large ones).
constexpr uint32_t HIST_SRAM_KEPT_MAX = 64 * 1024;

// FNV-1a, 64 bits: the fingerprint of an image file and of the kept areas.
constexpr uint64_t FINGERPRINT_BASIS = 14695981039346656037ull;
constexpr uint64_t FINGERPRINT_PRIME = 1099511628211ull;
uint64_t Fingerprint(uint64_t h, const uint8_t* bytes, uint32_t size)
{
    for (uint32_t k = 0; k < size; ++k)
        h = (h ^ bytes[k]) * FINGERPRINT_PRIME;
    return h;
}

// The fingerprint of the RAM image as it is on disk; 0 when it cannot be read.
uint64_t Image_stamp()
{
    char path[PATH_SIZE];
    Path_of(path, RAM_IMAGE_NAME);
    const int fd = Host_file_open(path, HOST_OPEN_READ, 0);
    if (fd < 0)
        return 0;
    uint64_t h = FINGERPRINT_BASIS;
    uint8_t chunk[DB_FILE_BLOCK];
    int64_t n = 0;
    while ((n = Host_file_read(fd, chunk, sizeof chunk)) > 0)
        h = Fingerprint(h, chunk, static_cast<uint32_t>(n));
    Host_file_close(fd);
    return n < 0 || h == 0 ? 0 : h;
}

void Remove_kept_history()
{
    char path[PATH_SIZE];
    Path_of(path, KEPT_HISTORY_NAME);
    Host_file_remove(path);
}

// The record of a move of the run's history files: it names the image that stood in the folder
// before the SAVERAM that moves them (0: none, or one that could not be read), so that a start
// can tell whether the new image reached the disk.
constexpr char MOVE_MAGIC[8] = {'Q', 'Z', 'H', 'M', 'O', 'V', '0', '1'};
struct MOVE_RECORD {
    char magic[8];
    uint64_t old_image_stamp;
};

bool File_exists(const char* path)
{
    HOST_FILE_STAT st;
    return Host_file_stat(path, &st) == 0;
}

// Moves each of the run's history files that is still there over the folder's: true when every
// one is in place.  A run file already gone was moved before (each existed when the move began).
bool Move_run_history_files()
{
    bool ok = true;
    for (int32_t k = 0; k < HIST_FILE_COUNT; ++k) {
        char from[PATH_SIZE], to[PATH_SIZE];
        Path_of(from, hist_run_file_names[k]);
        Path_of(to, hist_folder_file_names[k]);
        if (File_exists(from) && Host_file_rename(from, to) != 0) {
            PcPrintf("ERROR: could not move %s to %s\n", hist_run_file_names[k], hist_folder_file_names[k]);
            ok = false;
        }
    }
    return ok;
}

void Remove_run_history_files()
{
    for (const char* name : hist_run_file_names) {
        char path[PATH_SIZE];
        Path_of(path, name);
        Host_file_remove(path);
    }
}

void Remove_history_move()
{
    char path[PATH_SIZE];
    Path_of(path, HISTORY_MOVE_NAME);
    Host_file_remove(path);
}

// Before the image is written: the run's history files complete on disk (each one there, none
// held open) and the move recorded.  False, with the save's message, when it cannot be recorded.
bool Begin_history_move()
{
    Hist_backup_before_save();
    Hist_files_select(HIST_FILES_RUN);
    for (const char* name : {current_file_name, arcdata_file_name, archead_file_name}) {
        FILE_HANDLE h = File_create(name, FILE_WRONLY | FILE_BINARY);
        File_close_ref(&h);
    }
    MOVE_RECORD rec{};
    std::memcpy(rec.magic, MOVE_MAGIC, sizeof rec.magic);
    rec.old_image_stamp = Image_stamp();
    char path[PATH_SIZE];
    Path_of(path, HISTORY_MOVE_NAME);
    if (Host_file_replace(path, &rec, sizeof rec, FILE_MODE) != 0) {
        Sim_message_box(hwnd_main, MB_ICONSTOP, "@%s\n%s: %s", TX_SAVE_ERROR, TX_CANNOT_CREATE, HISTORY_MOVE_NAME);
        return false;
    }
    return true;
}

// The image is on disk: the run's history files become the folder's, and the history goes on in
// them.
void End_history_move()
{
    const bool moved = Move_run_history_files();
    Hist_files_select(HIST_FILES_FOLDER);
    if (moved)
        Remove_history_move();
    else
        PcPrintf("ERROR: the history of %s is not wholly in place: the next start finishes the move\n",
                 RAM_IMAGE_NAME);
}

// After a load's count, the parameters of the file it did not load, a paragraph per kind: how
// many, why and their numbers (the first DB_SKIP_LISTED), in lines the Session window shows whole.
void Report_skipped(const DB_SKIPPED& skipped)
{
    for (int32_t kind = 0; kind < DB_SKIP_KINDS; ++kind) {
        const int32_t n = skipped.count[kind];
        if (n == 0)
            continue;
        char text[SKIPPED_TEXT_SIZE];
        const auto room = [&text](int used) { return used >= 0 && static_cast<size_t>(used) < sizeof text; };
        int used = std::snprintf(text, sizeof text, "  not loaded: %d parameter%s %s:", n, n == 1 ? "" : "s",
                                 TX_SKIPPED[kind]);
        for (int32_t k = 0; k < n && k < DB_SKIP_LISTED && room(used); ++k)
            used += std::snprintf(text + used, sizeof text - used, " %d", skipped.pnums[kind][k]);
        if (n > DB_SKIP_LISTED && room(used))
            std::snprintf(text + used, sizeof text - used, " ...");
        Session_print_wrapped(text, CONTINUED_INDENT);
    }
}
}  // namespace

void Db_files_reset() { Db_files_module_reset(); }

void Make_db_file_name(char* out, const char* text, bool add_extension)
{
    out[0] = '\0';
    if (!text)
        return;
    const char* p = text;
    while (*p && Is_blank(*p))
        ++p;
    for (const char* q = p; *q; ++q)
        if (*q == '\\' || *q == '/')
            p = q + 1;
    char name[NAME_MAX_CHARS + 2];
    int n = 0;
    while (*p && *p != '.' && !Is_blank(*p) && n <= NAME_MAX_CHARS) {
        name[n++] = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
        ++p;
    }
    if (n > NAME_MAX_CHARS)
        return;
    if (*p == '.' && std::strcmp(p, ".S81") != 0 && std::strcmp(p, ".s81") != 0 && std::strcmp(p, ".S81 ") != 0 &&
        std::strcmp(p, ".s81 ") != 0)
        return;
    name[n] = '\0';
    if (add_extension && n > 0)
        std::snprintf(out, DB_FILE_NAME_SIZE, "%.8s%s", name, DB_EXTENSION);
    else
        std::snprintf(out, DB_FILE_NAME_SIZE, "%s", name);
}

bool Save_database_file(const char* name, const char* description, bool with_trailer)
{
    // What the keypad holds as typed (a holiday's dates) is weighed first: stored, the file has it.
    Mmi_settle_held_entries();
    // The controller's history samples since the last periodic backup are saved with it.
    if (unit_type == UNIT_TYPE_CONTROLLER)
        Hist_backup_before_save();
    // The file is written beside the old one and takes its place only when complete: a save that
    // fails or is cut short leaves the old file as it was.
    char path[PATH_SIZE];
    Path_of(path, name);
    HOST_FILE_REPLACE out;
    if (Host_file_replace_begin(&out, path, FILE_MODE) != 0) {
        Sim_message_box(hwnd_main, MB_ICONSTOP, "@%s\n%s: %s", TX_SAVE_ERROR, TX_CANNOT_CREATE, name);
        return false;
    }
    // The database lock, given back on every path.
    OPEN_FILE lock;
    auto Fail = [&](const char* text) {
        Host_file_replace_abort(&out);
        lock.Close();
        Sim_message_box(hwnd_main, MB_ICONSTOP, "@%s\n%s: %s", TX_SAVE_ERROR, text, name);
        return false;
    };
    char desc[DB_FILE_DESC_SCAN];
    std::snprintf(desc, sizeof desc, "%s", description ? description : "");
    if (Host_file_replace_write(&out, desc, std::strlen(desc) + 1) != 0)
        return Fail(TX_WRITE_ERROR);
    lock.Lock();
    int32_t st = Db_prepare_to_save(&file_stream, block, DB_FILE_BLOCK, DB_SAVE_ALL, nullptr);
    if (st != DB_AOK) {
        Host_file_replace_abort(&out);
        lock.Close();
        Sim_message_box(hwnd_main, MB_ICONSTOP, "@%s\n%s: %d", TX_SAVE_ERROR, TX_SAVE_PREP_ERROR, st);
        return false;
    }
    int32_t blocks = 0;
    for (;;) {
        st = Db_save(&file_stream);
        if (st != DB_STREAM_MORE)
            break;
        if (Host_file_replace_write(&out, block, DB_FILE_BLOCK) != 0)
            return Fail(TX_WRITE_ERROR);
        ++blocks;
    }
    if (st != DB_STREAM_DONE) {
        Host_file_replace_abort(&out);
        lock.Close();
        const int32_t p = file_stream.prev_pnum;
        if (Names_a_parameter(p))
            Sim_message_box(hwnd_main, MB_ICONSTOP, "@%s\n%s %d %s: %d", TX_SAVE_ERROR, TX_ERROR, st, TX_WHILE_SAVING, p);
        else
            Sim_message_box(hwnd_main, MB_ICONSTOP, "@%s\n%s %d %s: %s", TX_SAVE_ERROR, TX_ERROR, st,
                            TX_WHILE_WRITING_HEADER, name);
        return false;
    }
    if (Host_file_replace_write(&out, block, static_cast<size_t>(file_stream.last_len)) != 0)
        return Fail(TX_WRITE_FINAL_ERROR);
    // A cached copy without its whole trailer would never be found again: the save fails.
    if (with_trailer) {
        unsigned char trailer[DB_FILE_TRAILER_LEN] = {};
        Get_unit_identity(trailer);
        if (Host_file_replace_write(&out, trailer, sizeof trailer) != 0)
            return Fail(TX_WRITE_ERROR);
    }
    if (Host_file_replace_commit(&out) != 0)
        return Fail(TX_WRITE_ERROR);
    const int32_t params = file_stream.records;
    const int32_t length = blocks * DB_FILE_BLOCK + file_stream.last_len;
    lock.Close();
    PcPrintf(TX_SAVED, params, length);
    PcPrintf(": %s\n", name);
    bDbDirty = 0;   // what was changed is on disk now
    return true;
}

bool Load_database_file(const char* name, unsigned char* header, VERSION_REC* version, int32_t load_type)
{
    db_file_missing = 0;
    OPEN_FILE f;
    f.Lock();
    char desc[DB_FILE_DESC_SCAN];
    int32_t status = DB_AOK;
    // The whole stream is decoded first, so that a file that is cut short or damaged is refused
    // before the database is touched.
    PASS_RESULT r = Read_pass(f, name, load_type, nullptr, true, &status, desc);
    if (r != PASS_OK) {
        f.Close();
        Report_pass(r, name, status);
        return false;
    }
    unsigned char first[STREAM_HEADER_COPY];
    std::memcpy(first, file_stream.header, DB_STREAM_HEADER_LEN);
    std::memset(first + DB_STREAM_HEADER_LEN, 0, sizeof first - DB_STREAM_HEADER_LEN);
    f.Close();
    f.Lock();
    if (header)
        std::memcpy(header, first, sizeof first);
    if (header && version && load_type == DB_LOAD_ALL) {
        const uint32_t word = Header_version_word(first);
        std::memcpy(header + HEADER_VERSION_AT, &word, sizeof word);
        Version_rec_build(version, VERSION_NONE, static_cast<int32_t>(word));
        std::snprintf(db_file_version, sizeof db_file_version, "%s", version->text);
        if (!Version_loadable(*version))
            return false;
    }
    const int passes = load_type == DB_LOAD_IMAGE ? 2 : 1;
    int second_pass = 1;
    for (int pass = 0; pass < passes; ++pass) {
        f.Close();
        f.Lock();
        r = Read_pass(f, name, load_type, pass ? &second_pass : nullptr, false, &status, desc);
        if (r != PASS_OK) {
            f.Close();
            Report_pass(r, name, status);
            return false;
        }
    }
    f.Close();
    std::memset(sram.ldfdesc, 0, sizeof sram.ldfdesc);
    std::memcpy(sram.ldfdesc, desc, strnlen(desc, sizeof sram.ldfdesc - 1));
    char stem[DB_FILE_NAME_SIZE];
    Make_db_file_name(stem, name, false);
    std::memset(sram.ldfname, 0, sizeof sram.ldfname);
    std::memcpy(sram.ldfname, stem, std::strlen(stem));
    if (load_type == DB_LOAD_IMAGE) {
        PcPrintf("Restored %d SRAM and Flash params from WIN81.RAM\n", file_stream.records);
        return true;
    }
    if (load_type == DB_LOAD_ALL)
        Remember_db_file(name);
    char loaded[LOADED_TEXT_SIZE];
    const int at = std::snprintf(loaded, sizeof loaded, TX_LOADED, file_stream.records);
    if (at >= 0 && static_cast<size_t>(at) < sizeof loaded)
        std::snprintf(loaded + at, sizeof loaded - at, ": %s", name);
    Session_print_wrapped(loaded, CONTINUED_INDENT);
    Report_skipped(file_stream.skipped);
    return true;
}

bool Check_database_file(const char* name, char* why, size_t size)
{
    OPEN_FILE f;
    f.Lock();
    char desc[DB_FILE_DESC_SCAN];
    int32_t status = DB_AOK;
    const PASS_RESULT r = Read_pass(f, name, DB_LOAD_ALL, nullptr, true, &status, desc);
    f.Close();
    if (r != PASS_OK) {
        Report_pass(r, name, status);
        std::snprintf(why, size, "%s", r == PASS_NO_FILE ? TX_NOT_FOUND : TX_NOT_A_DATABASE);
        return false;
    }
    VERSION_REC v{};
    Version_rec_build(&v, VERSION_NONE, static_cast<int32_t>(Header_version_word(file_stream.header)));
    if (!Version_loadable(v)) {
        std::snprintf(why, size, TX_NOT_THIS_VERSION, v.text);
        return false;
    }
    if (size > 0)
        why[0] = '\0';
    return true;
}

void Remember_db_file(const char* name)
{
    Make_db_file_name(last_db_file, name, false);
    Ini_write_text("Save and Load", "LastFile", last_db_file);
    if (unit_type == UNIT_TYPE_CONTROLLER) {
        std::snprintf(szLcdDesc, sizeof szLcdDesc, "Ziz 817 - %s", last_db_file);
        if (useSession)
            std::snprintf(szSesDesc, sizeof szSesDesc, "Ziz 817 - %s (SESSION)", last_db_file);
        Show_main_window_title();
    }
}

uint16_t Find_unit_db_file(char* found, char* name, char* fallback)
{
    found[0] = '\0';
    fallback[0] = '\0';
    uint16_t level = 0;
    char given[DB_FILE_NAME_SIZE];
    char cached[DB_FILE_NAME_SIZE];
    std::snprintf(cached, sizeof cached, "%.8s", &pv::quik_s81_fname8(0)[0]);
    Make_db_file_name(given, cached, false);
    std::snprintf(name, 9, "%.8s", given);
    unsigned char unit[DB_FILE_TRAILER_LEN] = {};
    Get_unit_identity(unit);

    // Looks at one candidate: true when it is the unit's database (the search stops).
    auto Try = [&](const char* file, bool first, bool from_dir) {
        char path[PATH_SIZE];
        Path_of(path, file);
        const int fd = Host_file_open(path, HOST_OPEN_READ, 0);
        if (fd < 0)
            return false;
        char stem[DB_FILE_NAME_SIZE];
        Make_db_file_name(stem, file, false);
        unsigned char tail[DB_FILE_TRAILER_LEN];
        bool match = false;
        if (Host_file_seek(fd, -DB_FILE_TRAILER_LEN, HOST_SEEK_END) >= 0 &&
            Read_up_to(fd, tail, DB_FILE_TRAILER_LEN) == DB_FILE_TRAILER_LEN &&
            std::memcmp(tail + TRAILER_DB_ID_AT, unit + TRAILER_DB_ID_AT, DB_FILE_TRAILER_LEN - TRAILER_DB_ID_AT) == 0) {
            match = true;
            std::snprintf(found, 9, "%.8s", stem);
            if (!name[0])
                std::snprintf(name, 9, "%.8s", stem);
            else if (from_dir)
                std::snprintf(fallback, 9, "%.8s", stem);
            level = static_cast<uint16_t>(tail[0] | (tail[1] << 8));
        } else if (!fallback[0]) {
            unsigned char id[TRAILER_UNIT_ID_LEN];
            const bool same_unit = Host_file_seek(fd, -TRAILER_UNIT_ID_LEN, HOST_SEEK_END) >= 0 &&
                                   Read_up_to(fd, id, TRAILER_UNIT_ID_LEN) == TRAILER_UNIT_ID_LEN &&
                                   std::memcmp(id, unit + TRAILER_UNIT_ID_AT, TRAILER_UNIT_ID_LEN) == 0;
            if (same_unit && from_dir)
                std::snprintf(fallback, 9, "%.8s", stem);
            else if (!same_unit && first)
                name[0] = '\0';
        }
        Host_file_close(fd);
        return match;
    };

    bool done = false;
    if (given[0]) {
        char file[DB_FILE_NAME_SIZE];
        std::snprintf(file, sizeof file, "%.8s%s", given, DB_EXTENSION);
        done = Try(file, true, false);
    }
    if (!done) {
        if (HOST_DIR* dir = Host_dir_open(szDbPath[0] ? szDbPath : ".")) {
            char entry[256];
            bool is_dir = false;
            while (!done && Host_dir_read(dir, entry, sizeof entry, &is_dir) == 1) {
                if (is_dir || std::strlen(entry) != 12)
                    continue;
                char upper[13];
                for (int i = 0; i < 13; ++i)
                    upper[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(entry[i])));
                if (std::strncmp(upper, "ZZ-", 3) == 0 && std::strcmp(upper + 8, DB_EXTENSION) == 0)
                    done = Try(entry, false, true);
            }
            Host_dir_close(dir);
        }
    }
    if (!name[0]) {
        if (fallback[0]) {
            std::snprintf(name, 9, "%.8s", fallback);
            fallback[0] = '\0';
        } else {
            bool named = false;
            for (int32_t n = 1; n <= CACHE_NUMBER_LAST && !named; ++n) {
                char file[DB_FILE_NAME_SIZE + 4], path[PATH_SIZE];
                std::snprintf(file, sizeof file, "ZZ-%05d%s", static_cast<int>(n), DB_EXTENSION);
                Path_of(path, file);
                HOST_FILE_STAT st;
                if (Host_file_stat(path, &st) != 0) {
                    std::snprintf(name, 9, "ZZ-%05d", static_cast<int>(n));
                    named = true;
                }
            }
            if (!named)
                std::snprintf(name, 9, "%.8s", given);
        }
    }
    return level;
}

uint16_t Cached_db_load()
{
    char* found = pv::quik_s81_fname8(1);
    char* name = pv::quik_s81_fname8(2);
    char* obsolete = pv::quik_s81_fname8(3);
    uint16_t level = Find_unit_db_file(found, name, obsolete);
    std::snprintf(cached_name, sizeof cached_name, "%.8s", name);
    std::snprintf(obsolete_name, sizeof obsolete_name, "%.8s", obsolete);
    if (found[0]) {
        char file[DB_FILE_NAME_SIZE];
        Make_db_file_name(file, found, true);
        if (!file[0] || !Load_database_file(file, nullptr, nullptr, DB_LOAD_STAMPED))
            level = 0;
    }
    return level;
}

void Cached_db_save()
{
    char file[DB_FILE_NAME_SIZE];
    Make_db_file_name(file, cached_name, true);
    if (!file[0])
        return;
    char title[DB_UNIT_NAME_SIZE];
    Get_unit_name(title);
    if (!Save_database_file(file, title, true))
        return;
    char old[DB_FILE_NAME_SIZE];
    Make_db_file_name(old, obsolete_name, true);
    if (!old[0] || std::strcmp(old, file) == 0)
        return;
    char path[PATH_SIZE];
    Path_of(path, old);
    if (Host_file_remove(path) == 0)
        PcPrintf("Deleted obsolete Quick Upload file %s\n", old);
}

bool Save_ram_image()
{
    char title[DB_UNIT_NAME_SIZE];
    Get_unit_name(title);
    // A run that logs into its own history files: the image written now takes that history.
    const bool hand_over =
        unit_type == UNIT_TYPE_CONTROLLER && hist_storage_present && hist_file_set == HIST_FILES_RUN;
    if (hand_over && !Begin_history_move())
        return false;
    if (!Save_database_file(RAM_IMAGE_NAME, title, false)) {
        if (hand_over)
            Remove_history_move();
        return false;
    }
    if (hand_over)
        End_history_move();
    // The image holds every sample now: the history kept beside an older image is done with.
    ram_image_stamp = Image_stamp();
    ram_image_clear_time = pv::hist_clear_time();
    Remove_kept_history();
    return true;
}

void Leave_ram_image() { ram_image_stamp = 0; }

bool Ram_image_in_folder()
{
    char path[PATH_SIZE];
    Path_of(path, RAM_IMAGE_NAME);
    return File_exists(path);
}

bool Settle_history_files()
{
    char path[PATH_SIZE];
    Path_of(path, HISTORY_MOVE_NAME);
    const int fd = Host_file_open(path, HOST_OPEN_READ, 0);
    if (fd >= 0) {
        MOVE_RECORD rec{};
        const bool whole = Read_up_to(fd, &rec, sizeof rec) == static_cast<int32_t>(sizeof rec) &&
                           std::memcmp(rec.magic, MOVE_MAGIC, sizeof rec.magic) == 0;
        Host_file_close(fd);
        // The image in the folder is no longer the one that stood there before the SAVERAM: the
        // SAVERAM wrote it, and the history files it took belong to it.
        if (whole && Image_stamp() != rec.old_image_stamp) {
            if (!Move_run_history_files())
                return false;
            PcPrintf("Moved the history of %s, which the last SAVERAM wrote, into its files\n", RAM_IMAGE_NAME);
        }
        Remove_history_move();
    }
    Remove_run_history_files();
    return true;
}

bool Image_history_continued()
{
    if (ram_image_stamp == 0 || pv::hist_clear_time() == ram_image_clear_time)
        return true;
    char line[SESSION_TEXT_COLUMNS * 2];
    std::snprintf(line, sizeof line,
                  "The history in %s cannot be continued and starts afresh: the samples of this run reach the "
                  "next start only through SAVERAM",
                  RAM_IMAGE_NAME);
    Session_print_wrapped(line, CONTINUED_INDENT);
    return false;
}

bool Keep_history_at_exit()
{
    if (unit_type != UNIT_TYPE_CONTROLLER || ram_image_stamp == 0 || !hist_storage_present)
        return false;
    // An image that another program wrote meanwhile is not the one these samples continue.
    if (Image_stamp() != ram_image_stamp)
        return false;
    // A history cleared since the image was written (at the start-up, which could not continue
    // the image's, or by a command) is not the image's: a start from the image could never take
    // its samples back, so the history kept at an earlier exit stays for it.
    if (pv::hist_clear_time() != ram_image_clear_time) {
        if (pv::hist_state() == HIST_STATE_COLLECTING) {
            char line[SESSION_TEXT_COLUMNS * 2];
            std::snprintf(line, sizeof line,
                          "The history samples of this run are not kept beside %s: the history started afresh "
                          "after the image was written (SAVERAM keeps them)",
                          RAM_IMAGE_NAME);
            Session_print_wrapped(line, CONTINUED_INDENT);
        }
        return false;
    }
    HIST_SRAM_AREA areas[HIST_SRAM_AREA_COUNT];
    Hist_sram_areas(areas);
    KEPT_HEADER head{};
    std::memcpy(head.magic, KEPT_MAGIC, sizeof head.magic);
    head.image_stamp = ram_image_stamp;
    head.clear_time = pv::hist_clear_time();
    head.areas = HIST_SRAM_AREA_COUNT;
    uint64_t sum = FINGERPRINT_BASIS;
    for (const HIST_SRAM_AREA& a : areas)
        sum = Fingerprint(sum, a.bytes, a.size);
    head.areas_sum = sum;
    char path[PATH_SIZE];
    Path_of(path, KEPT_HISTORY_NAME);
    HOST_FILE_REPLACE out;
    bool ok = Host_file_replace_begin(&out, path, FILE_MODE) == 0;
    ok = ok && Host_file_replace_write(&out, &head, sizeof head) == 0;
    for (const HIST_SRAM_AREA& a : areas) {
        const KEPT_AREA_HEADER ah{a.pnum, a.size};
        ok = ok && Host_file_replace_write(&out, &ah, sizeof ah) == 0 &&
             Host_file_replace_write(&out, a.bytes, a.size) == 0;
    }
    if (!ok || Host_file_replace_commit(&out) != 0) {
        Host_file_replace_abort(&out);
        PcPrintf("ERROR: could not keep the history samples taken since the RAM image in %s\n", path);
        return false;
    }
    PcPrintf("Kept the history samples taken since the RAM image in %s\n", KEPT_HISTORY_NAME);
    return true;
}

bool Restore_kept_history()
{
    char path[PATH_SIZE];
    Path_of(path, KEPT_HISTORY_NAME);
    const int fd = Host_file_open(path, HOST_OPEN_READ, 0);
    if (fd < 0)
        return false;
    HIST_SRAM_AREA areas[HIST_SRAM_AREA_COUNT];
    Hist_sram_areas(areas);
    KEPT_HEADER head{};
    bool ok = Read_up_to(fd, &head, sizeof head) == static_cast<int32_t>(sizeof head) &&
              std::memcmp(head.magic, KEPT_MAGIC, sizeof head.magic) == 0 && head.areas == HIST_SRAM_AREA_COUNT;
    const bool image_of_file = ok && ram_image_stamp != 0 && head.image_stamp == ram_image_stamp;
    const bool same_image = image_of_file && head.clear_time == pv::hist_clear_time();
    // Read whole into the work copy first: a file cut short or damaged changes nothing.
    static uint8_t kept[HIST_SRAM_KEPT_MAX];
    uint32_t at = 0;
    uint64_t sum = FINGERPRINT_BASIS;
    for (int32_t k = 0; ok && same_image && k < HIST_SRAM_AREA_COUNT; ++k) {
        KEPT_AREA_HEADER ah{};
        ok = Read_up_to(fd, &ah, sizeof ah) == static_cast<int32_t>(sizeof ah) && ah.pnum == areas[k].pnum &&
             ah.size == areas[k].size && at + ah.size <= sizeof kept &&
             Read_up_to(fd, kept + at, static_cast<int32_t>(ah.size)) == static_cast<int32_t>(ah.size);
        if (ok)
            sum = Fingerprint(sum, kept + at, ah.size);
        at += ah.size;
    }
    Host_file_close(fd);
    if (!ok || (same_image && sum != head.areas_sum)) {
        char line[SESSION_TEXT_COLUMNS * 2];
        std::snprintf(line, sizeof line, "ERROR: %s is damaged: the history restarts from the RAM image's samples",
                      KEPT_HISTORY_NAME);
        Session_print_wrapped(line, CONTINUED_INDENT);
        return false;
    }
    if (!same_image) {
        char line[SESSION_TEXT_COLUMNS * 2];
        std::snprintf(line, sizeof line,
                      image_of_file ? "%s holds a history started after the RAM image was written: the history "
                                      "restarts from this image's samples"
                                    : "%s belongs to another RAM image: the history restarts from this image's samples",
                      KEPT_HISTORY_NAME);
        Session_print_wrapped(line, CONTINUED_INDENT);
        return false;
    }
    at = 0;
    for (const HIST_SRAM_AREA& a : areas) {
        std::memcpy(a.bytes, kept + at, a.size);
        at += a.size;
    }
    PcPrintf("Restored the history samples taken up to the last exit from %s\n", KEPT_HISTORY_NAME);
    return true;
}

namespace {
// The files that the program itself replaces whole in the database folder (through
// Host_file_replace and File_replace), by their writers.  Only their temporary files are taken
// for ones an interrupted save left: a user's own file of the temporaries' name form
// ("mydata.000002~") stays.
enum class OWN_NAME { WHOLE, ENDING, START };
struct OWN_FILE {
    OWN_NAME kind;
    const char* text;
};
constexpr OWN_FILE own_files[] = {
    {OWN_NAME::WHOLE, RAM_IMAGE_NAME},      // Save_ram_image
    {OWN_NAME::WHOLE, KEPT_HISTORY_NAME},   // Keep_history_at_exit
    {OWN_NAME::WHOLE, HISTORY_MOVE_NAME},   // Save_ram_image
    {OWN_NAME::ENDING, DB_EXTENSION},       // Save_database_file
    {OWN_NAME::WHOLE, DB_BACKUP_FILE},      // db/startup/dbstartup: Backup_database
    {OWN_NAME::WHOLE, DB_STAGING_FILE},     // system/dbstage: the staged database
    {OWN_NAME::WHOLE, PARAMS_FILE_NAME},    // system/params: "SAVEPARAMS"
    {OWN_NAME::START, IOID_IMAGE_PREFIX},   // win/ioid: the field-node image files
    {OWN_NAME::ENDING, CFX_EXTENSION},      // screens/nodes: a generic node's settings file
};

bool Ends_with(const char* name, const char* end)
{
    const size_t n = std::strlen(name), e = std::strlen(end);
    return n > e && std::strcmp(name + n - e, end) == 0;
}

bool Own_replaced_file(const char* name)
{
    for (const OWN_FILE& f : own_files) {
        const bool own = f.kind == OWN_NAME::WHOLE    ? std::strcmp(name, f.text) == 0
                         : f.kind == OWN_NAME::ENDING ? Ends_with(name, f.text)
                                                      : std::strncmp(name, f.text, std::strlen(f.text)) == 0;
        if (own)
            return true;
    }
    // The settings file (host/host_ini), by the name it has.
    const char* ini = Ini_file_path(INI_FILE_NAME);
    const char* slash = ini ? std::strrchr(ini, '/') : nullptr;
    return ini && std::strcmp(name, slash ? slash + 1 : ini) == 0;
}
}  // namespace

int Remove_unfinished_saves()
{
    return Host_file_replace_clean(szDbPath[0] ? szDbPath : ".", Own_replaced_file);
}

bool Kill_ram_image()
{
    char path[PATH_SIZE];
    Path_of(path, RAM_IMAGE_NAME);
    ram_image_stamp = 0;
    Remove_kept_history();
    if (Host_file_remove(path) != 0)
        return false;
    PcPrintf("%s deleted\n", path);
    return true;
}

bool Restore_ram_image()
{
    char path[PATH_SIZE];
    Path_of(path, RAM_IMAGE_NAME);
    const int fd = Host_file_open(path, HOST_OPEN_READ, 0);
    if (fd < 0)
        return false;
    Host_file_close(fd);
    if (Load_database_file(RAM_IMAGE_NAME, nullptr, nullptr, DB_LOAD_IMAGE)) {
        ram_image_stamp = Image_stamp();
        ram_image_clear_time = pv::hist_clear_time();
        return true;
    }
    PcPrintf("ERROR: could not restore non-Runtime DB from WIN81.RAM\n");
    ram_image_refused = true;
    return false;
}

bool Report_damaged_ram_image(const char* loaded_file)
{
    if (!ram_image_refused)
        return false;
    char line[SESSION_TEXT_COLUMNS * 3];
    if (loaded_file && loaded_file[0])
        std::snprintf(line, sizeof line,
                      "%s is damaged and was not restored: the plant runs from %s. The damaged image and its history "
                      "files stay as they are; SAVERAM would replace the damaged image",
                      RAM_IMAGE_NAME, loaded_file);
    else
        std::snprintf(line, sizeof line,
                      "%s is damaged and was not restored: the plant now runs cleared. The damaged image and its "
                      "history files stay as they are; SAVERAM would replace the damaged image with the cleared plant",
                      RAM_IMAGE_NAME);
    Session_print_wrapped(line, CONTINUED_INDENT);
    return true;
}
