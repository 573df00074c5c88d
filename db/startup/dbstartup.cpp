#include "db/startup/dbstartup.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "db/startup/dbbind.h"
#include "db/startup/dbclear.h"
#include "db/startup/dbfinish.h"
#include "db/startup/dbfixval.h"
#include "db/dbheap.h"
#include "db/startup/dbimage.h"
#include "db/startup/dblaybuild.h"
#include "db/dblayout.h"
#include "db/startup/dbload.h"
#include "db/dbmem.h"
#include "db/startup/dbpointrefs.h"
#include "db/dbput.h"
#include "db/startup/dbreset.h"
#include "db/startup/dbresync.h"
#include "db/startup/dbstream.h"
#include "db/dbver.h"
#include "db/startup/dbwrap.h"
#include "db/parmdef.h"
#include "db_gen/pv.h"
#include "host/host_file.h"
#include "host/host_lcd.h"
#include "host/host_paths.h"
#include "host/host_reset.h"
#include "kernel/datetime.h"
#include "kernel/kernel.h"
#include "kernel/text.h"
#include "kernel/units.h"
#include "kernel/util.h"

uint8_t db_is_initialized = 0;
uint8_t startup_uconns[4] = {};
char load_fname12[13] = "";

namespace {
// The key the shown start-up box waits for (0 none).
int32_t boot_awaited_key = 0;

void Db_startup_reset()
{
    db_is_initialized = 0;
    std::memset(startup_uconns, 0, sizeof startup_uconns);
    load_fname12[0] = '\0';
    boot_awaited_key = 0;
}
const RESET_REGISTRATION reset_entry{RESET_RANK_DB, "db/startup/dbstartup", Db_startup_reset};

// Version limits of the decisions.
constexpr int32_t VERSION_NUMBER_LAST = 99999;
constexpr int32_t RELEASE_LATER_FROM = 216;        // release version / 10 of a later release
constexpr int32_t FILE_RELEASE_LATER_ABOVE = 2159;
constexpr int32_t HISTORY_CLEARED_UP_TO = 2030;
constexpr int32_t HISTORY_UPGRADES_DONE = 3;
constexpr uint8_t UPGRADE_COUNTER_DONE = 5;
constexpr int32_t BUILD_VERSION_EXT = VERSION_NONE;
// Ticks of the waits (100 ms each).
constexpr int32_t WAIT_TICKS = 1;
// Keys of the boxes.
constexpr int32_t KEY_CLEAR = '9';
constexpr int32_t KEY_CONVERT = '1';
constexpr int32_t BOX_KIND = -1;
// Bytes of a formatted box text.
constexpr int32_t BOX_TEXT_SIZE = 2000;
// The history note of a conversion box: at most 80 characters between two line ends.
constexpr int32_t HISTORY_NOTE_SIZE = 84;
// The staging file must give its description and its stream header at once.
constexpr int32_t STAGED_FIRST_READ = 47;
// Bytes a reader looks at for the end of a file's description (30 characters and the NUL).
constexpr int32_t DESC_SCAN = 31;
// Bytes of the stream header kept from the first block.
constexpr int32_t STREAM_HEADER_KEEP = 16;
constexpr uint8_t UCONN_NONE = 0xFF;
constexpr uint8_t UCONN_FREE = 255;
constexpr uint8_t AUTH_LEVEL_NONE = 7;
constexpr int32_t UCONN_LOCAL = 0;                                 // 0-based element 1, the keypad
constexpr int32_t UCONN_REMOTE_FIRST = 1, UCONN_REMOTE_LAST = 3;   // 0-based elements 2 to 4
constexpr uint16_t AUTH_ACCOUNT_NONE = 0;                          // the account of a logged-off connection
constexpr uint8_t HIST_STATE_KEEP_FROM = 3;
constexpr size_t PATH_SIZE = 600;
constexpr uint32_t BACKUP_FILE_MODE = 0644;   // a new backup file's permissions before the mask
constexpr unsigned char STREAM_END_PROBE = 0x7F;   // see Read_block

// The texts of the start-up.
constexpr const char* TX_LATER_RELEASE =
    "The old version (%s) is a later release\nthan this software (%s).\nPress 9 to clear the database.";
constexpr const char* TX_INCOMPATIBLE = "Version Incompatibility:\n%s => %s\nPress 9 to clear the database.";
constexpr const char* TX_NEEDS_CLEAR = "The database needs to be cleared.\nPress 9 to clear the database.";
constexpr const char* TX_SAME_VERSION =
    "The Version Number has not changed (%s => %s),\nbut the database layout has.\nPress 1 to convert the database.";
constexpr const char* TX_NEEDS_CONVERT = "The database needs to be converted\nfrom %s to %s.\n%sPress 1 to convert.";
constexpr const char* TX_CLEARS_HISTORY = "The conversion will clear History.";
constexpr const char* TX_CONVERSION_ERROR = "A conversion error has occurred.\nPress 9 to clear the database.";
constexpr const char* TX_CORRUPTED = "The database has been corrupted.\nPress 9 to clear the database.";
constexpr const char* TX_CONVERTING = "Converting Database...";
constexpr const char* TX_CLEARING = "Clearing Database...";
constexpr const char* TX_LOADING = "Loading database...";
constexpr const char* TX_RESTORING = "Restoring Database...";
constexpr const char* TX_BACKING_UP_BLOCK = "Backing up database block %d";
constexpr const char* TX_UPGRADING_BLOCK = "Upgrading database block %d";
constexpr const char* TX_LOADING_BLOCK = "Loading database block %d";
constexpr const char* TX_DATABASE_RESTORED = "Database Restored";
// The phrases of the start-up's audit entries.
constexpr const char* AUDIT_DATABASE_LOADED = "Database_Loaded";
constexpr const char* AUDIT_DATABASE_RESTORED = "Database_Restored";
constexpr const char* TX_LATEST = "Latest";

void Boot_msg(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Boot_msg(const char* format, ...)
{
    char text[BOX_TEXT_SIZE];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
    Str_copy_pad_dbcs(sram.bootup_msg, text, DB_BOOT_MSG_LEN);
}

// The current message becomes the previous one.
void Keep_previous_msg()
{
    Str_copy_pad_dbcs(sram.prev_bootup_msg, sram.bootup_msg, DB_BOOT_MSG_LEN);
}

void Progress(const char* format, int32_t n)
{
    if (!db_startup_services.progress)
        return;
    char text[BOX_TEXT_SIZE];
    std::snprintf(text, sizeof text, format, n);
    db_startup_services.progress(text);
}

// A start-up box; the database lock is given up while the box waits for its key.
void Startup_box(int32_t key, const char* text)
{
    if (key != 0)
        Db_unlock();
    Boot_message_box(BOX_KIND, key, "%s", text);
    if (key != 0)
        Db_lock();
}

// Erases the shown box and the screen under it.
void Erase_box()
{
    const DB_STARTUP_SERVICES& s = db_startup_services;
    if (s.messagebox_show)
        s.messagebox_show(0, nullptr, "");
    if (s.messagebox_done)
        s.messagebox_done();
    if (s.clear_screen)
        s.clear_screen();
    Lcd_flush();
}

// Takes down the box shown last, whether or not it waited for a key.
void Take_down_box()
{
    boot_awaited_key = 0;
    Erase_box();
}

void Path_of(char* out, const char* name) { std::snprintf(out, PATH_SIZE, "%s%s", szDbPath, name); }

int32_t Read_up_to(int fd, void* dst, int32_t count)
{
    return count <= 0 ? 0 : static_cast<int32_t>(Host_file_read_full(fd, dst, static_cast<size_t>(count)));
}

DB_STREAM startup_stream;
unsigned char startup_block[DB_BACKUP_BLOCK + 16];

// Writes the stored database to the backup file in 528-byte blocks behind the unit title.  The
// file takes the old backup's place only when complete, so a backup that fails keeps the last
// good one.  Returns 0 or the status; *blocks gets the blocks written.
int32_t Backup_database(int32_t save_type, const void* arg, const char* prep_error, const char* save_error,
                        int32_t* blocks)
{
    *blocks = 0;
    const int32_t e = Db_prepare_to_save(&startup_stream, startup_block, DB_BACKUP_BLOCK, save_type, arg);
    if (e != DB_AOK) {
        Debug_print(prep_error, e);
        return e;
    }
    char path[PATH_SIZE];
    Path_of(path, DB_BACKUP_FILE);
    HOST_FILE_REPLACE out;
    if (Host_file_replace_begin(&out, path, BACKUP_FILE_MODE) != 0) {
        Debug_print("Error creating %s\n", path);
        return DB_FILE;
    }
    char desc[DB_UNIT_NAME_SIZE];
    Get_unit_name(desc);
    int32_t status = DB_AOK;
    if (Host_file_replace_write(&out, desc, std::strlen(desc) + 1) != 0) {
        Debug_print("Error writing desc to %s\n", path);
        status = DB_FILE;
    }
    for (int32_t n = 1; status == DB_AOK; ++n) {
        const int32_t r = Db_save(&startup_stream);
        if (r != DB_STREAM_MORE && r != DB_STREAM_DONE) {
            if (save_error)
                Debug_print(save_error, n, path);
            status = r;
            break;
        }
        const int32_t len = r == DB_STREAM_MORE ? DB_BACKUP_BLOCK : startup_stream.last_len;
        if (Host_file_replace_write(&out, startup_block, static_cast<size_t>(len)) != 0) {
            Debug_print("Error writing block %d to %s\n", n, path);
            status = DB_FILE;
            break;
        }
        *blocks = n;
        Boot_msg("Backed up DB block %d", n);
        Progress(TX_BACKING_UP_BLOCK, n);
        if (r == DB_STREAM_DONE) {
            Boot_msg("Backed up final DB block %d", n);
            break;
        }
    }
    if (status != DB_AOK)
        Host_file_replace_abort(&out);
    else if (Host_file_replace_commit(&out) != 0)
        status = DB_FILE;
    return status;
}

// Opens a backup or staging file and moves behind its description: the descriptor, or -1.
// `at_once` bytes must come with the first read (0: any).
int Open_stream_file(const char* name, int32_t at_once, char* path)
{
    Path_of(path, name);
    const int fd = Host_file_open(path, HOST_OPEN_READ, 0);
    if (fd < 0)
        return -1;
    char first[STAGED_FIRST_READ];
    const int32_t want = at_once > 0 ? at_once : DESC_SCAN;
    const int32_t got = Read_up_to(fd, first, want);
    const int32_t scan = got < DESC_SCAN ? got : DESC_SCAN;
    const void* nul = scan > 0 ? std::memchr(first, 0, static_cast<size_t>(scan)) : nullptr;
    bool ok = nul != nullptr && (at_once == 0 || got == at_once);
    if (ok) {
        const int64_t at = static_cast<const char*>(nul) - first + 1;
        ok = Host_file_seek(fd, at, HOST_SEEK_SET) == at;
    }
    if (!ok) {
        Host_file_close(fd);
        return -1;
    }
    return fd;
}

// Reads the next block of a stream file into the block buffer and hands it to the reader.  A file
// that ends behind a full block while the reader wants more gets one escape byte as a short last
// block, which ends no stream: a complete stream finishes, a truncated one is refused.
int32_t Read_block(int fd)
{
    const int32_t n = Read_up_to(fd, startup_block, DB_BACKUP_BLOCK);
    if (n < 0)
        return DB_FILE;
    if (n == 0) {
        startup_block[0] = STREAM_END_PROBE;
        startup_stream.data_len = 1;
    } else {
        startup_stream.data_len = n;
    }
    return Db_load(&startup_stream);
}

// Loads the blocks of an open stream file; the reader is prepared.  Returns the last result of
// Db_load (1 done); *blocks counts the blocks read, header gets the first block's header bytes.
int32_t Load_blocks(int fd, const char* path, const char* msg_format, const char* progress_format,
                    const char* progress_text, int32_t* blocks, unsigned char* header)
{
    int32_t r = DB_STREAM_MORE;
    int32_t n = 0;
    while (r == DB_STREAM_MORE) {
        ++n;
        r = Read_block(fd);
        if (n == 1 && header)
            std::memcpy(header, startup_block, STREAM_HEADER_KEEP);
        Boot_msg(msg_format, n);
        if (progress_text && db_startup_services.progress) {
            char text[BOX_TEXT_SIZE];
            std::snprintf(text, sizeof text, "%s %d", progress_text, n);
            db_startup_services.progress(text);
        } else {
            Progress(progress_format, n);
        }
    }
    *blocks = n;
    if (r != DB_STREAM_DONE)
        Debug_print("Error loading block %d from %s\n", n, path);
    return r;
}

// "%02d/%02d/%02d %02d:%02d %cM" of the stream header's date bytes.
void Header_date_text(const unsigned char* h, char* out, size_t size)
{
    const int month = h[8], day = h[9], year = h[10], hour = h[11], minute = h[12];
    const int h12 = hour % 12 == 0 ? 12 : hour % 12;
    std::snprintf(out, size, "%02d/%02d/%02d %02d:%02d %cM", month, day, year, h12, minute, hour < 12 ? 'A' : 'P');
}

void Copy_text(char* dst, size_t size, const char* src)
{
    std::memset(dst, 0, size);
    std::memcpy(dst, src, strnlen(src, size - 1));
}

// The loaded file's name, description, date and the load time into the system parameters.
void Record_load(const char* name, const char* desc, const unsigned char* header)
{
    Copy_text(pv::syst_load_file_name(), sizeof pv::syst_load_file_name(), name);
    Copy_text(pv::syst_load_file_desc(), sizeof pv::syst_load_file_desc(), desc);
    // The header's bytes may hold any value: the text is made whole, then cut to the field.
    char date[sizeof "255/255/255 12:255 PM"];
    Header_date_text(header, date, sizeof date);
    Copy_text(pv::syst_load_file_date(), sizeof pv::syst_load_file_date(), date);
    pv::syst_load_time() = static_cast<int32_t>(Time_to_seconds(nullptr));
}

void Remote_uconns(uint8_t value)
{
    for (int32_t k = UCONN_REMOTE_FIRST; k <= UCONN_REMOTE_LAST; ++k)
        startup_uconns[k] = value;
}

void Remote_uconns_from_db()
{
    for (int32_t k = UCONN_REMOTE_FIRST; k <= UCONN_REMOTE_LAST; ++k)
        startup_uconns[k] = pv::syst_uconn_info(k);
}

void Clear_mode()
{
    Startup_box(0, TX_CLEARING);
    Db_clear(true, nullptr);
    Take_down_box();
    Remote_uconns(UCONN_NONE);
}

// A version record's acceptance as a stored database: a special build or a later release.
bool Later_or_special(const VERSION_REC& v, int32_t version)
{
    return (!v.release && version > 0 && version <= VERSION_NUMBER_LAST) ||
           (v.release && version / 10 >= RELEASE_LATER_FROM);
}

// The stored upgrade counter, read from the stored image through its layout.
int32_t Stored_upgrade_counter()
{
    uint8_t v = 0;
    Db_stored_element(&v, dbsy_upgrade_counter, 0, 1);
    return v;
}

// Mode 1: the stored database through the backup file into this build's layout.  Returns the
// outcome: converted, or cleared after a failure.
int32_t Convert_mode(const VERSION_REC& old_ver)
{
    Startup_box(0, TX_CONVERTING);
    Keep_previous_msg();
    Boot_msg("Backing up DB to prep for Upgrade");
    const DB_SAVE_VERSION tag{sram.version, sram.ver_ext};
    int32_t blocks = 0;
    int32_t status = Backup_database(DB_SAVE_STORED, &tag, "Error %d preparing to backup Old DB\n", nullptr, &blocks);
    int32_t r = status;
    if (status == DB_AOK) {
        Boot_msg("Upgrading DB from Backup Area");
        const int32_t e = Db_prepare_to_load(&startup_stream, startup_block, DB_BACKUP_BLOCK, DB_LOAD_SAVED, nullptr);
        if (e != DB_AOK) {
            Debug_print("Error %d preparing to upgrade DB\n", e);
            r = e;
        } else {
            char path[PATH_SIZE];
            const int fd = Open_stream_file(DB_BACKUP_FILE, 0, path);
            if (fd < 0) {
                Debug_print("Error opening %s\n", path);
                r = DB_FILE;
            } else {
                sram.signature = DB_SIG_UPGRADING;
                r = Load_blocks(fd, path, "Upgraded DB block %d", TX_UPGRADING_BLOCK, nullptr, &blocks, nullptr);
                Host_file_close(fd);
            }
        }
    }
    if (r == DB_STREAM_DONE && status == DB_AOK) {
        Quik_stamp_rows();
        sram.signature = DB_SIG_VALID;
        Take_down_box();
        Remote_uconns(UCONN_NONE);
        Boot_msg("DB Upgrade from %s, %d blks", old_ver.text, blocks);
        return DB_MODE_CONVERTED;
    }
    const int32_t err = status != DB_AOK ? status : r;
    const bool upgrading = sram.signature == DB_SIG_UPGRADING;
    if (upgrading) {
        Boot_msg("Error %d during DB Upgrade", err);
        sram.version += DB_VERSION_FAILED;
    } else {
        Boot_msg("Error %d during DB Backup", err);
    }
    Startup_box(KEY_CLEAR, TX_CONVERSION_ERROR);
    Boot_msg(upgrading ? "DB cleared, Upgrade err %d" : "DB cleared, Backup err %d", err);
    Clear_mode();
    return DB_MODE_CLEARED;
}

// The keep steps (also the first half of a staged load).
void Keep_mode()
{
    sram.signature = DB_SIG_VALID;
    Db_resync_self_description("R", 0);
    sram.signature = DB_SIG_VALID;
    Fmem_reload_rows();
    Sram_hdr_init(nullptr, false);
    Db_layout_build();
    Quik_stamp_rows();
    Db_fix_values(sram.bootup_msg);
    Remote_uconns_from_db();
}

// Mode 3 with a start-up database file.  Returns the outcome.
int32_t Load_file_mode()
{
    unsigned char header[STREAM_HEADER_KEEP] = {};
    VERSION_REC v{};
    v.release = 1;
    v.number = 0;
    Db_unlock();
    const bool ok = db_startup_services.load_database_file &&
                    db_startup_services.load_database_file(load_fname12, header, &v, DB_LOAD_ALL);
    Db_lock();
    if (!ok) {
        const bool special = !v.release && v.number > 0 && v.number <= VERSION_NUMBER_LAST;
        const bool later = v.release && v.number > FILE_RELEASE_LATER_ABOVE;
        if (special || later) {
            char now[sizeof this_compile_ver.text];
            Software_version_text(now, sizeof now);
            Boot_msg("Ld %s=>%s", v.text, now);
            char text[BOX_TEXT_SIZE];
            std::snprintf(text, sizeof text, later ? TX_LATER_RELEASE : TX_INCOMPATIBLE, v.text, now);
            Startup_box(KEY_CLEAR, text);
            Boot_msg("DB cleared (Ld %s=>%s)", v.text, now);
        } else {
            Boot_msg("DB cleared (Load DB failed)");
        }
        Db_clear(true, nullptr);
        load_fname12[0] = '\0';
        Remote_uconns(UCONN_NONE);
        return DB_MODE_CLEARED;
    }
    Boot_msg("DB Loaded (%-.12s)", load_fname12);
    load_fname12[0] = '\0';
    Record_load(sram.ldfname, sram.ldfdesc, header);
    pv::hist_clear_time() = 0;
    Db_reset_by_name_prefix("quik_");
    sram.signature = DB_SIG_VALID;
    Remote_uconns_from_db();
    return DB_MODE_LOADED;
}

// Mode 4: restore from the backup file.  Returns the audit phrase to write (or null).
const char* Restore_mode()
{
    Boot_msg("Restoring DB from Backup");
    Debug_print("%s\n", sram.bootup_msg);
    Startup_box(0, TX_RESTORING);
    int32_t r = Db_prepare_to_load(&startup_stream, startup_block, DB_BACKUP_BLOCK, DB_LOAD_SAVED, nullptr);
    int32_t blocks = 0;
    unsigned char header[STREAM_HEADER_KEEP] = {};
    const char* audit = nullptr;
    if (r != DB_AOK) {
        Debug_print("Error %d preparing to restore DB\n", r);
    } else {
        char path[PATH_SIZE];
        const int fd = Open_stream_file(DB_BACKUP_FILE, 0, path);
        if (fd < 0) {
            Debug_print("Error opening %s\n", path);
            r = DB_FILE;
        } else {
            r = Load_blocks(fd, path, "Restored Backup DB block %d", nullptr, TX_RESTORING, &blocks, header);
            Host_file_close(fd);
        }
    }
    if (r == DB_STREAM_DONE) {
        Quik_stamp_rows();
        audit = AUDIT_DATABASE_RESTORED;
        Boot_msg("DB Restored from Backup (%d blks)", blocks);
        Record_load(TX_LATEST, TX_DATABASE_RESTORED, header);
    } else {
        Startup_box(0, TX_CLEARING);
        Db_clear(true, "DB cleared (Restore failed)");
    }
    Take_down_box();
    sram.signature = DB_SIG_VALID;
    Remote_uconns_from_db();
    return audit;
}

// Mode 3 without a file: the staging file, after the keep steps.  Returns the outcome and the
// audit phrase to write.
int32_t Staged_mode(const char** audit)
{
    Startup_box(0, TX_LOADING);
    Boot_msg("Backing up DB to prep for Load DB");
    int32_t blocks = 0;
    int32_t e = Backup_database(DB_SAVE_SAVED, nullptr, "Error %d preparing to backup DB\n", "Error saving block %d to %s\n",
                                &blocks);
    if (e != DB_AOK) {
        Boot_msg("Load DB aborted - Backup error %d", e);
        Debug_print("%s\n", sram.bootup_msg);
        Take_down_box();
        return DB_MODE_KEPT;
    }
    Boot_msg("Preparing to Load Staged DB");
    char path[PATH_SIZE];
    const int fd = Open_stream_file(DB_STAGING_FILE, STAGED_FIRST_READ, path);
    if (fd >= 0) {
        unsigned char peek[2] = {};
        const int64_t at = Host_file_seek(fd, 0, HOST_SEEK_CUR);
        const bool peeked = Read_up_to(fd, peek, sizeof peek) == sizeof peek && Host_file_seek(fd, at, HOST_SEEK_SET) == at;
        const int32_t type = peek[1] == DB_SAVE_SAVED ? DB_LOAD_SAVED : DB_LOAD_FILE;
        e = peeked ? Db_prepare_to_load(&startup_stream, startup_block, DB_BACKUP_BLOCK, type, nullptr) : DB_FILE;
    } else {
        e = DB_FILE;
    }
    if (e != DB_AOK) {
        if (fd >= 0)
            Host_file_close(fd);
        Boot_msg("Load DB aborted (err=%d)", e);
        Debug_print("%s\n", sram.bootup_msg);
        Take_down_box();
        return DB_MODE_KEPT;
    }
    uint8_t auth[5];
    std::memcpy(auth, pv::audu_ymdhm_auth(0), sizeof auth);
    const uint16_t level = pv::audu_level(0);
    const uint8_t origin = pv::audu_origin(0);
    const uint8_t hist_state = pv::hist_state();
    Boot_msg("Loading DB from Staging Area");
    sram.signature = DB_SIG_LOADING;
    unsigned char header[STREAM_HEADER_KEEP] = {};
    const int32_t r = Load_blocks(fd, path, "Loaded Staged DB block %d", TX_LOADING_BLOCK, nullptr, &blocks, header);
    Host_file_close(fd);
    if (r != DB_STREAM_DONE) {
        Boot_msg("Load DB aborted (blk=%d,err=%d)", blocks, r);
        Debug_print("%s\n", sram.bootup_msg);
        *audit = Restore_mode();
        return DB_MODE_RESTORED;
    }
    Record_load(sram.ldfname, sram.ldfdesc, header);
    std::memcpy(pv::audu_ymdhm_auth(0), auth, sizeof auth);
    pv::audu_level(0) = level;
    pv::audu_origin(0) = origin;
    pv::syst_db_load_origin() = origin;
    *audit = AUDIT_DATABASE_LOADED;
    pv::hist_clear_time() = 0;
    if (pv::hist_state() >= HIST_STATE_KEEP_FROM && hist_state >= HIST_STATE_KEEP_FROM)
        pv::hist_state() = hist_state;
    Db_reset_by_name_prefix("quik_");
    sram.signature = DB_SIG_VALID;
    char name[sizeof sram.ldfname];
    Copy_text(name, sizeof name, sram.ldfname);
    Boot_msg("DB Loaded (%-.12s; %d blks)", name, blocks);
    Take_down_box();
    return DB_MODE_LOADED;
}

// What the header and the layout check decide.
struct DECISION {
    int32_t mode;
    VERSION_REC v;
};

DECISION Decide()
{
    DECISION d{DB_MODE_CLEARED, {}};
    const uint32_t sig = sram.signature;
    if (load_fname12[0]) {
        d.mode = DB_MODE_LOADED;
        return d;
    }
    if (sig == DB_SIG_VALID || sig == DB_SIG_STAGED) {
        Version_rec_build(&d.v, sram.version, static_cast<int32_t>(sram.ver_ext));
        const VERSION_REC& v = d.v;
        char now[sizeof this_compile_ver.text];
        Software_version_text(now, sizeof now);
        if (Later_or_special(v, sram.version)) {
            Boot_msg("Up %s=>%s", v.text, now);
            char text[BOX_TEXT_SIZE];
            std::snprintf(text, sizeof text, v.release ? TX_LATER_RELEASE : TX_INCOMPATIBLE, v.text, now);
            Startup_box(KEY_CLEAR, text);
            Boot_msg("DB cleared (Up %s=>%s)", v.text, now);
            d.mode = DB_MODE_CLEARED;
        } else if (dbparm.cnt == 0) {
            Str_copy_pad_dbcs(sram.bootup_msg, dbparm.err, DB_BOOT_MSG_LEN);
            Startup_box(KEY_CLEAR, TX_NEEDS_CLEAR);
            d.mode = DB_MODE_CLEARED;
        } else if (dbparm.err[0]) {
            Str_copy_pad_dbcs(sram.bootup_msg, dbparm.err, DB_BOOT_MSG_LEN);
            if (sig == DB_SIG_STAGED)
                sram.signature = DB_SIG_VALID;
            Fmem_reload_rows();
            for (int32_t row = 0; row < PARM_DEF_COUNT; ++row)
                if (parm_def[row].store_class & STORC_HEAP)
                    Db_carry_over_row(row, Db_stored_row_of(parm_def[row].pnum));
            char text[BOX_TEXT_SIZE];
            if (sram.version == DB_BUILD_VERSION) {
                std::snprintf(text, sizeof text, TX_SAME_VERSION, v.text, now);
            } else {
                char third[HISTORY_NOTE_SIZE] = "";
                if (sram.version <= HISTORY_CLEARED_UP_TO && Stored_upgrade_counter() < HISTORY_UPGRADES_DONE)
                    std::snprintf(third, sizeof third, "\n%-.80s\n", TX_CLEARS_HISTORY);
                std::snprintf(text, sizeof text, TX_NEEDS_CONVERT, v.text, now, third);
            }
            Startup_box(KEY_CONVERT, text);
            d.mode = DB_MODE_CONVERTED;
        } else {
            d.mode = sig == DB_SIG_STAGED ? DB_MODE_LOADED : DB_MODE_KEPT;
        }
        return d;
    }
    if (sig == DB_SIG_LOADING || sig == DB_SIG_UPGRADING) {
        if (sig == DB_SIG_UPGRADING && sram.version == DB_BUILD_VERSION) {
            sram.version += DB_VERSION_FAILED;
            Startup_box(KEY_CLEAR, TX_CONVERSION_ERROR);
            Boot_msg("DB cleared (Load/Upgrade failed)");
            d.mode = DB_MODE_CLEARED;
        } else {
            if (sram.version > DB_VERSION_FAILED)
                sram.version -= DB_VERSION_FAILED;
            d.mode = DB_MODE_RESTORED;
        }
        return d;
    }
    if (sig == DB_SIG_CLEARING) {
        Boot_msg("signature = CORRUPT");
        Startup_box(KEY_CLEAR, TX_CORRUPTED);
        Boot_msg("DB cleared (signature = CORRUPT)");
        return d;
    }
    Boot_msg("DB cleared (no prior DB existed)");
    return d;
}
}  // namespace

int32_t Boot_message_key(int32_t key)
{
    if (key == 0 || key != boot_awaited_key)
        return 0;
    boot_awaited_key = 0;
    Erase_box();
    return key;
}

void Boot_message_box(int32_t kind, int32_t key, const char* format, ...)
{
    if (db_is_initialized)
        return;
    char text[BOX_TEXT_SIZE];
    if (std::strcmp(format, "%s") == 0) {
        va_list ap;
        va_start(ap, format);
        const char* arg = va_arg(ap, const char*);
        va_end(ap);
        std::snprintf(text, sizeof text, "%s", arg ? arg : "");
    } else {
        va_list ap;
        va_start(ap, format);
        std::vsnprintf(text, sizeof text, format, ap);
        va_end(ap);
    }
    const DB_STARTUP_SERVICES& s = db_startup_services;
    if (s.mmi_ready)
        while (!s.mmi_ready())
            Task_delay(0, 0, WAIT_TICKS);
    if (s.clear_screen && !(s.messagebox_drawn && s.messagebox_drawn()))
        s.clear_screen();
    const bool no_wait = key == 0 || sram.skip_key == DB_SKIP_KEY_MARK ||
                         (key > 0 && !Timeout_allowed());
    int32_t awaited = 0;
    if (no_wait)
        sram.skip_key = 0;
    else
        awaited = std::abs(key);
    boot_awaited_key = awaited;
    if (s.messagebox_show)
        s.messagebox_show(kind, awaited ? Boot_message_key : nullptr, text);
    Lcd_flush();
    if (!awaited)
        return;
    // The host's own way of answering: only the awaited key counts.
    if (s.answer_box && s.answer_box(text, awaited)) {
        Boot_message_key(awaited);
        return;
    }
    while (boot_awaited_key == awaited && s.messagebox_drawn && s.messagebox_drawn())
        Task_delay(0, 0, WAIT_TICKS);
    boot_awaited_key = 0;
}

void Db_mark_staged_load() { sram.signature = DB_SIG_STAGED; }

int32_t Db_startup()
{
    Db_lock();
    if (sram.size == 0)
        sram.size = DB_MEMORY_SIZE;
    if (sram.bootup_msg[0])
        Keep_previous_msg();
    std::memset(sram.bootup_msg, 0, sizeof sram.bootup_msg);
    if (unit_type != UNIT_TYPE_FRONT_END)
        Db_check_stored_layout();
    Version_rec_build(&this_compile_ver, DB_BUILD_VERSION, BUILD_VERSION_EXT);
    Fmem_dirty_reset();
    if (unit_type == UNIT_TYPE_FRONT_END) {
        Db_clear(true, nullptr);
        Db_bind_kernel_vars();
        Db_unlock();
        return DB_MODE_KEPT;
    }

    const DECISION d = Decide();
    int32_t mode = d.mode;
    bool clear_audit_trail = false;
    const char* audit = nullptr;
    switch (d.mode) {
    case DB_MODE_CONVERTED: mode = Convert_mode(d.v); break;
    case DB_MODE_CLEARED: Clear_mode(); break;
    case DB_MODE_LOADED:
        if (load_fname12[0]) {
            mode = Load_file_mode();
        } else {
            Keep_mode();
            mode = Staged_mode(&audit);
            clear_audit_trail = mode == DB_MODE_LOADED;
        }
        break;
    case DB_MODE_RESTORED: audit = Restore_mode(); break;
    default: Keep_mode(); break;
    }

    pv::syst_uconn_info(0) = static_cast<uint8_t>(this_81_addr);
    for (int32_t k = UCONN_REMOTE_FIRST; k <= UCONN_REMOTE_LAST; ++k)
        pv::syst_uconn_info(k) = UCONN_FREE;
    // Every connection starts logged off, the keypad's too: a log-in lasts until the program ends,
    // never into the next start, although the level travels in the RAM image and database files.
    for (int32_t k = UCONN_LOCAL; k <= UCONN_REMOTE_LAST; ++k) {
        pv::syst_auth_level(k) = AUTH_LEVEL_NONE;
        pv::syst_auth_acct_level(k) = AUTH_ACCOUNT_NONE;
    }
    Db_bind_kernel_vars();
    ok_to_access_db = 1;
    Accumulate_msg_stats();
    if (db_startup_services.clock_refresh)
        db_startup_services.clock_refresh();
    Db_rebuild_point_refs(1);
    if (pv::syst_81_cpu_type() != 0) {
        pv::hist_clear_time() = 0;
        pv::syst_81_cpu_type() = 0;
    }
    Db_startup_finish();
    pv::syst_software_time(0) =
        static_cast<int32_t>(db_startup_services.software_time ? db_startup_services.software_time() : 0);
    pv::dbsy_upgrade_counter() = UPGRADE_COUNTER_DONE;
    // A database taken from the staging area starts a new audit trail, on every unit.
    if (clear_audit_trail)
        Gl_puts("CLEARAUDITTRAIL", dbsy_simple_global_command);
    if (audit && db_startup_services.audit_entry)
        db_startup_services.audit_entry(audit);
    db_is_initialized = 1;
    Db_unlock();
    return mode;
}
