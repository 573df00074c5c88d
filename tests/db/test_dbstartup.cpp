// The database start-up: its decisions from the stored header and layout with their messages,
// the backup, staging and start-up files, the message boxes, and the front end.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <csignal>

#include <dirent.h>
#include <sys/resource.h>
#include <unistd.h>

#include "db/dbget.h"
#include "db/dbheap.h"
#include "db/startup/dblaybuild.h"
#include "db/dblayout.h"
#include "db/dbmem.h"
#include "db/dbput.h"
#include "db/startup/dbstartup.h"
#include "db/startup/dbstream.h"
#include "db/dbver.h"
#include "db/startup/dbwrap.h"
#include "db_gen/pv.h"
#include "host/host_lcd.h"
#include "host/host_paths.h"
#include "kernel/kvars.h"
#include "tests/db/store_support.h"
#include "tests/support/disk_limit.h"

namespace {
// The service hooks installed below are lambdas without captures, so what they see is recorded in
// file-level lists, which SetUp empties.
std::vector<std::string> answered;   // texts of the boxes the host answered
std::vector<std::string> shown;      // texts of every box shown

// What Fake_load is to return and report, plus the name it was called with. SetUp resets it to
// zeros, so by default a load fails and reports no version.
struct LOAD_FAKE {
    bool result;
    VERSION_REC version;
    bool set_version;
    std::string name;
} load_fake;

// Stands in for the loader of a start-up file. It notes the requested name and follows load_fake:
// the version is written only when set_version is on, and the loaded name "DEMO" only when the
// load succeeds, so a test can tell a plain failure from one that found a foreign version.
bool Fake_load(const char* name, unsigned char* header, VERSION_REC* v, int32_t)
{
    load_fake.name = name;
    if (load_fake.set_version && v)
        *v = load_fake.version;
    if (header)
        std::memset(header, 0, 16);
    if (load_fake.result)
        std::snprintf(sram.ldfname, sizeof sram.ldfname, "DEMO");
    return load_fake.result;
}

// Gives each test a stored database, a temporary directory of its own as the database path, and
// start-up services that record instead of waiting for keys. Tests with a case table call SetUp
// and TearDown themselves, so both must work more than once on one object.
class DbStartup : public StoreTest {
protected:
    char dir[64] = "";

    void SetUp() override
    {
        StoreTest::SetUp();
        // mkdtemp overwrites the X's in place, so the template is written afresh on every SetUp.
        std::snprintf(dir, sizeof dir, "/tmp/qz_dbstart_XXXXXX");
        ASSERT_NE(mkdtemp(dir), nullptr);
        // The path ends with a slash, whereas dir does not; Path() adds its own when a test looks
        // for the same files.
        std::snprintf(szDbPath, sizeof szDbPath, "%s/", dir);
        answered.clear();
        shown.clear();
        load_fake = LOAD_FAKE{};
        // Answering true stands for the awaited key, so a box that would wait is recorded and the
        // start-up goes on at once.
        db_startup_services.answer_box = [](const char* text, int32_t) {
            answered.emplace_back(text);
            return true;
        };
        // Kind 0 is the call that takes a box down; leaving it out makes shown count boxes and not
        // calls.
        db_startup_services.messagebox_show = [](int32_t kind, int32_t (*)(int32_t), const char* text) {
            if (kind != 0)
                shown.emplace_back(text);
        };
        db_startup_services.load_database_file = Fake_load;
        Restart();
    }
    void TearDown() override
    {
        // rmdir removes only an empty directory, so the backup and staging files go first.
        // Skipping names with a leading dot keeps "." and ".." out of the unlink calls.
        if (DIR* d = opendir(dir)) {
            while (dirent* e = readdir(d))
                if (e->d_name[0] != '.')
                    unlink((std::string(dir) + "/" + e->d_name).c_str());
            closedir(d);
        }
        rmdir(dir);
        StoreTest::TearDown();
    }
    // What a restart leaves: the stored image and its header, nothing open.
    static void Restart()
    {
        // A completed start sets both flags to 1. Clearing them while sram and the stored image
        // stay as they are lets the next Db_startup run as after a power cycle.
        ok_to_access_db = 0;
        db_is_initialized = 0;
    }
    std::string Path(const char* name) const { return std::string(dir) + "/" + name; }
    bool Exists(const char* name) const { return access(Path(name).c_str(), F_OK) == 0; }
};

std::string Msg() { return sram.bootup_msg; }

// A later release and a special build of the stored database, each with its texts.
TEST_F(DbStartup, DecisionsFromTheHeader)
{
    struct CASE {
        const char* what;
        uint32_t signature;
        int32_t version;
        // Decides the letter in the message as well: 2160 is shown as R02.160, while 202155 beside
        // version 2155 is shown as S02.155.
        uint32_t ver_ext;
        int32_t mode;
        const char* msg;
        int boxes;   // boxes answered in place of a key
    } cases[] = {
        {"no prior database", 0x12345678, 2155, 2155, DB_MODE_CLEARED, "DB cleared (no prior DB existed)", 0},
        {"clear cut short", DB_SIG_CLEARING, 2155, 2155, DB_MODE_CLEARED, "DB cleared (signature = CORRUPT)", 1},
        {"later release", DB_SIG_VALID, 2160, 2160, DB_MODE_CLEARED, "DB cleared (Up R02.160=>R02.155)", 1},
        {"special build", DB_SIG_VALID, 2155, 202155, DB_MODE_CLEARED, "DB cleared (Up S02.155=>R02.155)", 1},
        {"conversion had written the new layout", DB_SIG_UPGRADING, 2155, 2155, DB_MODE_CLEARED,
         "DB cleared (Load/Upgrade failed)", 1},
        {"loading cut short, no backup", DB_SIG_LOADING, 2155, 2155, DB_MODE_RESTORED, "DB cleared (Restore failed)", 0},
        {"kept", DB_SIG_VALID, 2155, 2155, DB_MODE_KEPT, "", 0},
    };
    // Every case gets a fresh store, because the start before it may have cleared the values and
    // has rewritten the signature.
    for (const CASE& c : cases) {
        SetUp();
        // Set before the start so that the outcome can be read from it: only the kept case may
        // still hold 4, the others must show the row's default.
        pv::refr_num_of_racks() = 4;
        sram.signature = c.signature;
        sram.version = c.version;
        sram.ver_ext = c.ver_ext;
        answered.clear();
        // The mode names the path taken and not its success: with no backup present the restore
        // case returns DB_MODE_RESTORED although its message says that the restore failed and the
        // database was cleared.
        EXPECT_EQ(Db_startup(), c.mode) << c.what;
        EXPECT_EQ(Msg(), c.msg) << c.what;
        EXPECT_EQ(static_cast<int>(answered.size()), c.boxes) << c.what;
        // Whatever signature the start found, it must leave the valid one, or the following start
        // would act on the old state again.
        EXPECT_EQ(sram.signature, DB_SIG_VALID) << c.what;
        EXPECT_EQ(pv::refr_num_of_racks(), c.mode == DB_MODE_KEPT ? 4 : parm_def[Db_parm_index(refr_num_of_racks)].default_value)
            << c.what;
        EXPECT_EQ(ok_to_access_db, 1) << c.what;
        EXPECT_EQ(db_is_initialized, 1) << c.what;
        EXPECT_EQ(pv::dbsy_upgrade_counter(), 5) << c.what;
        TearDown();
    }
    // The loop ended with a TearDown, so the fixture is set up once more for the TearDown that the
    // test framework runs after the test.
    SetUp();
}

TEST_F(DbStartup, TheMessageOfThePreviousStartIsKept)
{
    // Zero is not a signature of a stored database, so the first start clears and leaves a
    // message. The second start finds a valid database, moves that message to prev_bootup_msg and
    // has none of its own.
    sram.signature = 0;
    Db_startup();
    Restart();
    Db_startup();
    EXPECT_EQ(std::string(sram.prev_bootup_msg), "DB cleared (no prior DB existed)");
    EXPECT_EQ(Msg(), "");
}

TEST_F(DbStartup, AKeptDatabaseKeepsItsValuesAndStartsRuntimeRowsFromDefaults)
{
    pv::refr_num_of_racks() = 3;
    // 38.5 has an exact binary form, so storing and reading it back loses nothing.
    const float t = 38.5f;
    ASSERT_EQ(Db_putf(&t, rfct_target_temp, 3, 7), DB_AOK);
    pv::digi_current_value(4) = 1;   // a runtime row
    Restart();
    // The working copies of heap rows are rebuilt from the heap.
    std::memset(pv::raw::ptr::rfct_target_temp(), 0, 4);
    EXPECT_EQ(Db_startup(), DB_MODE_KEPT);
    EXPECT_EQ(pv::refr_num_of_racks(), 3);
    float back = 0;
    ASSERT_EQ(Db_getf(&back, rfct_target_temp, 3, 7), DB_AOK);
    EXPECT_FLOAT_EQ(back, 38.5f);
    // The 1 written before the restart is gone although the database was kept: runtime rows are
    // not carried over.
    EXPECT_EQ(pv::digi_current_value(4), 0);
    EXPECT_EQ(Msg(), "");
}

TEST_F(DbStartup, AFailedUpgradeIsRetriedFromTheBackupAtTheNextStart)
{
    // A backup of this database, then a conversion that failed while reading it back: the
    // version carries 1,000,000 more, so the next start restores the backup.
    pv::refr_num_of_racks() = 5;
    // The test directory is new and holds no staging file. The start therefore writes its backup,
    // finds nothing to load and keeps the database, which leaves a backup holding 5 racks.
    sram.signature = DB_SIG_STAGED;
    EXPECT_EQ(Db_startup(), DB_MODE_KEPT) << "no staging file: the load is aborted";
    EXPECT_EQ(Msg(), "Load DB aborted (err=15)");
    ASSERT_TRUE(Exists(DB_BACKUP_FILE)) << "the staged load backs up first";
    EXPECT_EQ(pv::refr_num_of_racks(), 5);

    // Changed after the backup was written, so the 5 expected below can come only from the backup
    // file.
    pv::refr_num_of_racks() = 1;
    sram.signature = DB_SIG_UPGRADING;
    // The added amount is what selects the restore: 2155 becomes 1002155. The same upgrading
    // signature with a plain 2155 is the case in the header test that clears the database.
    sram.version = DB_BUILD_VERSION + DB_VERSION_FAILED;
    Restart();
    static std::string audited;
    // Phrases are appended, so a second audit entry would lengthen the text and fail the
    // comparison.
    db_startup_services.audit_entry = [](const char* phrase) { audited += phrase; };
    EXPECT_EQ(Db_startup(), DB_MODE_RESTORED);
    EXPECT_EQ(audited, "Database_Restored") << "the audit entry names its phrase";
    // rfind with position 0 matches only at the start of the text, so this checks the prefix and
    // leaves the rest of the message open.
    EXPECT_EQ(Msg().rfind("DB Restored from Backup (", 0), 0u) << Msg();
    EXPECT_EQ(pv::refr_num_of_racks(), 5);
    EXPECT_EQ(sram.signature, DB_SIG_VALID);
    EXPECT_STREQ(pv::syst_load_file_name(), "Latest");
    EXPECT_STREQ(pv::syst_load_file_desc(), "Database Restored");
}

TEST_F(DbStartup, ABackupWhoseLastBlockIsNotWrittenFails)
{
    // A staged start without a staging file writes the backup whole: its size.
    pv::refr_num_of_racks() = 4;
    // Marks the database for a staged load through the normal call, where the test above writes
    // the signature directly.
    Db_mark_staged_load();
    Restart();
    Db_startup();
    ASSERT_EQ(Msg(), "Load DB aborted (err=15)");
    FILE* f = std::fopen(Path(DB_BACKUP_FILE).c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::fseek(f, 0, SEEK_END);
    const long whole = std::ftell(f);
    std::fclose(f);
    char desc[DB_UNIT_NAME_SIZE] = "";
    Get_unit_name(desc);
    // The file starts with the description and its terminating zero, followed by the data in
    // blocks. With a 15-character description, 16 bytes come off the file size before the
    // remainder gives the length of the last, partly filled block.
    const long last = (whole - static_cast<long>(std::strlen(desc)) - 1) % DB_BACKUP_BLOCK;
    // A remainder of 0 would make the limit below equal to the whole file, and no write would
    // fail.
    ASSERT_GT(last, 0);
    std::string good(static_cast<size_t>(whole), '\0');
    f = std::fopen(Path(DB_BACKUP_FILE).c_str(), "rb");
    ASSERT_EQ(std::fread(good.data(), 1, good.size(), f), good.size());
    std::fclose(f);

    // The disk takes everything but the last block.
    Db_mark_staged_load();
    Restart();
    // The limit falls exactly on the end of the last full block, so all earlier writes succeed and
    // only the final short one is refused.
    const int32_t mode = With_disk_limit(static_cast<size_t>(whole - last), [] { return Db_startup(); });
    EXPECT_EQ(mode, DB_MODE_KEPT);
    // The wording differs from the "(err=15)" of a missing staging file, so it shows that the
    // backup itself ended the load.
    EXPECT_EQ(Msg(), "Load DB aborted - Backup error 15");
    EXPECT_EQ(pv::refr_num_of_racks(), 4);
    // The backup that failed left the last good one as it was.
    std::string now(good.size() + 1, '\0');
    // The buffer is one byte longer than the good backup, so a file that has grown shows up as a
    // different size instead of being cut to an equal one.
    f = std::fopen(Path(DB_BACKUP_FILE).c_str(), "rb");
    ASSERT_NE(f, nullptr);
    now.resize(std::fread(now.data(), 1, now.size(), f));
    std::fclose(f);
    // Compared inside EXPECT_TRUE so that a failure prints the two sizes and not the binary
    // contents.
    EXPECT_TRUE(now == good) << "backup of " << now.size() << " bytes, the good one had " << good.size();
}

TEST_F(DbStartup, TheStagingFileIsLoadedAtTheNextStart)
{
    pv::refr_num_of_racks() = 3;
    static unsigned char image[1 << 20];
    // The image is taken while the store holds 3 racks. The fourth argument, 0, keeps the progress
    // line off.
    const int32_t n = Db_save_to_memory(image, sizeof image, nullptr, 0, "Staged for the test");
    ASSERT_GT(n, 0);
    FILE* f = std::fopen(Path(DB_STAGING_FILE).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(image, 1, static_cast<size_t>(n), f);
    std::fclose(f);
    // The name is set after the image was saved, so the STAGE1 in the start-up message comes from
    // this call and not from the staged image.
    Db_set_file_name("STAGE1", "Staged for the test");
    // Differs from the 3 in the image, which proves that the load replaced the value.
    pv::refr_num_of_racks() = 2;
    // The log-on before the load heads the new audit trail.
    const uint8_t stamp[5] = {26, 1, 2, 3, 4};
    std::memcpy(pv::audu_ymdhm_auth(0), stamp, sizeof stamp);
    pv::audu_level(0) = 0x0102;
    pv::audu_origin(0) = 2;
    Db_mark_staged_load();
    Restart();
    EXPECT_EQ(Db_startup(), DB_MODE_LOADED);
    EXPECT_EQ(Msg().rfind("DB Loaded (STAGE1; ", 0), 0u) << Msg();
    EXPECT_EQ(pv::refr_num_of_racks(), 3);
    EXPECT_STREQ(pv::syst_load_file_name(), "STAGE1");
    // The start-up's "CLEARAUDITTRAIL" ran through the command channel once the start-up was done.
    EXPECT_STREQ(pv::dbsy_simple_global_command(), "");
    // Bytes 3 to 7 are the stamp, bytes 8 and 9 the level 0x0102 with its high byte first, and the
    // last byte is the origin 2.
    const uint8_t head[11] = {0, 0, 1, 26, 1, 2, 3, 4, 1, 2, 2};
    EXPECT_EQ(std::memcmp(pv::audt_blocks(0), head, sizeof head), 0);
    EXPECT_EQ(pv::audu_first_anum(0), 1);
    EXPECT_EQ(sram.signature, DB_SIG_VALID);
}

TEST_F(DbStartup, ABadStagingFileLeavesTheDatabase)
{
    // Each case breaks one rule only: the first file has 71 bytes but a description that is too
    // long, the second has a proper description but only 25 bytes. The explicit length 5 keeps the
    // zero after "desc" in the string.
    struct CASE {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"description of 31 characters", std::string(31, 'x') + std::string(40, '\0')},
        {"shorter than 47 bytes", std::string("desc\0", 5) + std::string(20, '\0')},
    };
    for (const CASE& c : cases) {
        FILE* f = std::fopen(Path(DB_STAGING_FILE).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(c.bytes.data(), 1, c.bytes.size(), f);
        std::fclose(f);
        pv::refr_num_of_racks() = 4;
        Db_mark_staged_load();
        Restart();
        // A file that is refused ends like a missing one, with the same error number and the
        // database untouched.
        EXPECT_EQ(Db_startup(), DB_MODE_KEPT) << c.what;
        EXPECT_EQ(Msg(), "Load DB aborted (err=15)") << c.what;
        EXPECT_EQ(pv::refr_num_of_racks(), 4) << c.what;
    }
}

TEST_F(DbStartup, AStartUpDatabaseFile)
{
    // The version fields matter only when set_version is on. The message quotes the text and not
    // the number, so "R02.170" appears as "Ld R02.170=>R02.155", while a failure without a version
    // gives the general text.
    struct CASE {
        const char* what;
        bool result;
        bool set_version;
        int32_t number;
        uint8_t release;
        const char* text;
        int32_t mode;
        const char* msg;
    } cases[] = {
        {"loaded", true, false, 0, 1, "", DB_MODE_LOADED, "DB Loaded (DEMO.S81)"},
        {"failed", false, false, 0, 1, "", DB_MODE_CLEARED, "DB cleared (Load DB failed)"},
        {"newer release", false, true, 2170, 1, "R02.170", DB_MODE_CLEARED, "DB cleared (Ld R02.170=>R02.155)"},
        {"special build", false, true, 2155, 0, "S02.155", DB_MODE_CLEARED, "DB cleared (Ld S02.155=>R02.155)"},
    };
    for (const CASE& c : cases) {
        SetUp();
        load_fake.result = c.result;
        load_fake.set_version = c.set_version;
        load_fake.version.number = c.number;
        load_fake.version.release = c.release;
        std::snprintf(load_fake.version.text, sizeof load_fake.version.text, "%s", c.text);
        // A name in this field is what makes the start load a file in place of keeping the stored
        // database.
        std::snprintf(load_fname12, sizeof load_fname12, "DEMO.S81");
        EXPECT_EQ(Db_startup(), c.mode) << c.what;
        EXPECT_EQ(load_fake.name, "DEMO.S81") << c.what;
        EXPECT_EQ(Msg(), c.msg) << c.what;
        // The name must be used up even when the load fails, or the next start would try the same
        // file again.
        EXPECT_STREQ(load_fname12, "") << c.what;
        if (c.result) {
            // The stored name is the "DEMO" that Fake_load left in sram.ldfname, whereas the
            // message shows the full file name.
            EXPECT_STREQ(pv::syst_load_file_name(), "DEMO");
        }
        TearDown();
    }
    SetUp();
}

// Moves a numeric static row of the stored image into the alignment gap in front of it, with a
// value off its default in element 0 at the new place: a usable stored layout that differs from
// the build's.  The row, or -1.
int32_t Move_static_row(int32_t* value)
{
    // Must run before the loop, which reads the flags, addresses and sizes of the layout.
    Db_layout_build();
    uint32_t prev_end = 0;
    for (int32_t k = 0; k < dbparm.cnt; ++k) {
        const uint8_t is = Lay_is(k);
        // These rows have no place in the static area, so they are skipped without moving
        // prev_end.
        if (is & (MC_HEAP | MC_FLASH | MC_RUNTIME))
            continue;
        const PARM_DEF& d = parm_def[k];
        const bool number = d.elem_type != DB_STRING && d.elem_type != DB_ARRAY;
        // A row qualifies if there is room in front of it and its maximum differs from its
        // default. If the previous row ends at 101 and this one starts at 104, it moves down to
        // 101. Strings and arrays are left out because the new value is written as a number.
        if (prev_end && Lay_addr(k) > prev_end && number && d.default_value != d.max_value && d.pnum > 4000) {
            const uint32_t size = dbparm.full_size[k];
            auto* to = static_cast<unsigned char*>(Db_vptr(prev_end, size));
            // The gap may be smaller than the row, so the old and new places can overlap; memmove
            // allows that.
            std::memmove(to, Db_vptr(Lay_addr(k), size), size);
            *value = d.max_value;
            // Copies the leading bytes of the integer, at most four, which are its low bytes on a
            // little-endian host.
            std::memcpy(to, value, d.elem_size < 4 ? d.elem_size : 4);
            // Only the stored address changes while the build's table keeps the old one; this
            // difference is what the start-up must detect.
            pv::parm_addr(k) = static_cast<int32_t>(prev_end);
            return k;
        }
        prev_end = Lay_addr(k) + dbparm.full_size[k];
    }
    return -1;
}

// Reads the row's first element from the place the build gives it, so it shows a moved value only
// after a conversion has brought it back. The result is unsigned: a one-byte element holding 0xFF
// gives 255.
int32_t Element0(int32_t row)
{
    int32_t v = 0;
    std::memcpy(&v, parm_def[row].storage, parm_def[row].elem_size < 4 ? parm_def[row].elem_size : 4);
    const int bits = 8 * (parm_def[row].elem_size < 4 ? parm_def[row].elem_size : 4);
    // Shifting a 32-bit value by 32 is undefined in C++, so full-width elements return before the
    // mask is formed. For one byte the mask is (1 << 8) - 1 = 255.
    return bits == 32 ? v : static_cast<int32_t>(static_cast<uint32_t>(v) & ((1u << bits) - 1));
}

TEST_F(DbStartup, ALayoutThatDiffersIsConvertedThroughTheBackup)
{
    int32_t value = 0;
    const int32_t r = Move_static_row(&value);
    ASSERT_GE(r, 0);
    // An older version number makes the message and the box name R02.100 as the origin; the moved
    // row is what makes the layouts differ.
    sram.version = 2100;
    Restart();
    EXPECT_EQ(Db_startup(), DB_MODE_CONVERTED);
    EXPECT_EQ(Msg().rfind("DB Upgrade from R02.100, ", 0), 0u) << Msg();
    ASSERT_EQ(answered.size(), 1u);
    EXPECT_NE(answered[0].find("R02.100"), std::string::npos);
    EXPECT_EQ(Element0(r), value) << "the value moves to the build's place";
    EXPECT_TRUE(Exists(DB_BACKUP_FILE));
    EXPECT_EQ(sram.version, DB_BUILD_VERSION);
    EXPECT_EQ(std::string(dbparm.err), "");
}

TEST_F(DbStartup, TheConversionBoxNamesTheVersions)
{
    // The first case shows that an unchanged version can still need a conversion, since the layout
    // is compared separately. Neither case may mention a history.
    struct CASE {
        int32_t version;
        uint8_t stored_upgrades;
        const char* part;
        bool history;
    } cases[] = {
        {2155, 5, "has not changed (R02.155 => R02.155)", false},
        {2100, 0, "from R02.100 to R02.155", false},
    };
    for (const CASE& c : cases) {
        SetUp();
        int32_t value = 0;
        ASSERT_GE(Move_static_row(&value), 0);
        // Written after the row was moved, into the stored image that the start will read.
        pv::dbsy_upgrade_counter() = c.stored_upgrades;
        sram.version = c.version;
        sram.ver_ext = static_cast<uint32_t>(c.version);
        EXPECT_EQ(Db_startup(), DB_MODE_CONVERTED) << c.version;
        ASSERT_EQ(answered.size(), 1u) << c.version;
        EXPECT_NE(answered[0].find(c.part), std::string::npos) << answered[0];
        // Compares presence with expectation, so a history line that appears unasked fails as
        // well.
        EXPECT_EQ(answered[0].find("History") != std::string::npos, c.history) << answered[0];
        TearDown();
    }
    SetUp();
}

TEST_F(DbStartup, AConversionWhoseBackupFailsClears)
{
    int32_t value = 0;
    const int32_t r = Move_static_row(&value);
    ASSERT_GE(r, 0);
    // The database path does not exist: the backup cannot be created.
    std::snprintf(szDbPath, sizeof szDbPath, "%s/missing/", dir);
    Restart();
    EXPECT_EQ(Db_startup(), DB_MODE_CLEARED);
    EXPECT_EQ(Msg(), "DB cleared, Backup err 15");
    EXPECT_EQ(answered.size(), 2u) << "the conversion box and the error box";
    // Clearing puts the default in the row, and Move_static_row picked a row whose default differs
    // from the maximum it wrote.
    EXPECT_NE(Element0(r), value);
}

TEST_F(DbStartup, TheFrontEndClearsAndWaitsForTheUnitLink)
{
    unit_type = UNIT_TYPE_FRONT_END;
    pv::refr_num_of_racks() = 4;
    // The mode is DB_MODE_KEPT although the values go back to their defaults. Both flags stay 0,
    // unlike on a controller, where the start opens the database.
    EXPECT_EQ(Db_startup(), DB_MODE_KEPT);
    EXPECT_EQ(ok_to_access_db, 0);
    EXPECT_EQ(db_is_initialized, 0);
    EXPECT_EQ(pv::refr_num_of_racks(), parm_def[Db_parm_index(refr_num_of_racks)].default_value);
    // unit_type is a global that Restart does not touch, so it is put back for the tests that
    // follow.
    unit_type = UNIT_TYPE_CONTROLLER;
}

// ---- The start-up message box.

int32_t (*shown_key_cb)(int32_t) = nullptr;
// Counts the calls of messagebox_drawn, which serve as the clock for the simulated key presses.
int polls = 0;

TEST_F(DbStartup, AWaitingBoxIsTakenDownOnlyByItsKey)
{
    // Without a host answer the box really waits, so the keys have to arrive through the callback
    // given to messagebox_show.
    db_startup_services.answer_box = nullptr;
    db_startup_services.messagebox_show = [](int32_t kind, int32_t (*cb)(int32_t), const char*) {
        if (kind != 0)
            shown_key_cb = cb;
    };
    // The keypad: a wrong key first, then the awaited one.
    db_startup_services.messagebox_drawn = [] {
        // The first poll presses nothing, the second sends '5', which the callback refuses with 0,
        // and the third sends '9', which it returns as accepted.
        ++polls;
        if (polls == 2) {
            EXPECT_EQ(shown_key_cb('5'), 0);
        }
        if (polls == 3) {
            EXPECT_EQ(shown_key_cb('9'), '9');
        }
        return true;
    };
    polls = 0;
    Boot_message_box(-1, '9', "%s", "Press 9");
    EXPECT_NE(shown_key_cb, nullptr);
    // Exactly three also means that the box does not poll again once its key has arrived.
    EXPECT_EQ(polls, 3) << "the box waits until the awaited key";
}

TEST_F(DbStartup, TheBoxReachesTheLcdWhenShownAndWhenTakenDown)
{
    // The box is pushed to the host's LCD window at once, and the screen under it is cleared and
    // pushed again when its key takes it down (the host answers it here).
    static std::vector<std::string> steps;
    steps.clear();
    LCD_PAINTERS painters{};
    painters.flush = [] { steps.emplace_back("flush"); };
    Host_set_lcd_painters(&painters);
    db_startup_services.clear_screen = [] { steps.emplace_back("clear"); };
    db_startup_services.messagebox_show = [](int32_t kind, int32_t (*)(int32_t), const char*) {
        steps.emplace_back(kind != 0 ? "show" : "erase");
    };
    Boot_message_box(-1, '9', "%s", "Press 9");
    // The first three steps put the box up and the last three take it down. Each half ends with a
    // flush, since the window shows a change only after one.
    EXPECT_EQ(steps, (std::vector<std::string>{"clear", "show", "flush", "erase", "clear", "flush"}));
    EXPECT_EQ(answered, (std::vector<std::string>{"Press 9"}));
}

// The progress line of a save into memory names each block with the storing phrase.
TEST_F(DbStartup, ASaveIntoMemoryShowsItsBlocksOnTheProgressLine)
{
    static std::vector<std::pair<int32_t, int32_t>> lines;
    lines.clear();
    db_startup_services.progress_phrase = [](int32_t phrase, int32_t block) { lines.emplace_back(phrase, block); };
    std::vector<unsigned char> buf(DB_MEMORY_SIZE);
    // The fourth argument, 1, turns the progress line on; the call near the end of the test passes
    // 0 and must stay silent.
    const int32_t n = Db_save_to_memory(buf.data(), static_cast<int32_t>(buf.size()), nullptr, 1, "Progress");
    ASSERT_GT(n, 0);
    // With at least two lines the loop below checks that the block numbers count up, starting from
    // 1.
    ASSERT_GE(lines.size(), 2u);
    for (size_t k = 0; k < lines.size(); ++k) {
        EXPECT_EQ(lines[k].first, DB_PHRASE_STORING_BLOCK);
        EXPECT_EQ(lines[k].second, static_cast<int32_t>(k) + 1);
    }
    lines.clear();
    // The same length as before shows that progress output does not affect the saved image.
    EXPECT_EQ(Db_save_to_memory(buf.data(), static_cast<int32_t>(buf.size()), nullptr, 0, "Progress"), n);
    EXPECT_TRUE(lines.empty());
}

TEST_F(DbStartup, BoxesThatDoNotWait)
{
    // Three separate reasons not to wait: no key to wait for, a marker that skips one wait, and a
    // database already running, where the box is not even shown.
    struct CASE {
        const char* what;
        int32_t key;
        uint8_t marker;
        bool initialised;
        bool shows;
    } cases[] = {
        {"no key", 0, 0, false, true},
        {"skip-key marker", '9', DB_SKIP_KEY_MARK, false, true},
        {"database initialised", '9', 0, true, false},
    };
    for (const CASE& c : cases) {
        shown.clear();
        answered.clear();
        sram.skip_key = c.marker;
        db_is_initialized = c.initialised ? 1 : 0;
        Boot_message_box(-1, c.key, "Value %d", 42);
        EXPECT_EQ(shown.size(), c.shows ? 1u : 0u) << c.what;
        if (c.shows) {
            EXPECT_EQ(shown[0], "Value 42") << c.what;
        }
        // answer_box is called only where a key would be awaited, so an empty list proves that
        // there was no wait.
        EXPECT_TRUE(answered.empty()) << c.what << ": nothing waits";
        if (!c.initialised) {
            EXPECT_EQ(sram.skip_key, 0) << c.what << ": the marker is used up";
        }
    }
    db_is_initialized = 0;
    // A format of exactly "%s" passes its argument through.
    shown.clear();
    // Used as a format itself, this text would have its "% s" read as a conversion with no
    // argument behind it.
    Boot_message_box(-1, 0, "%s", "100% sure");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "100% sure");
}

TEST_F(DbStartup, UnitNameJoinsStoreAndUnit)
{
    // An empty name is replaced by its default part. The result holds at most 30 characters: 14
    // and 15 leave room for one space but not for ", ", and 15 and 15 leave room for no separator
    // at all.
    struct CASE {
        const char* store;
        const char* unit;
        const char* want;
    } cases[] = {
        {"", "", "Zuv 817, Unit 0"},
        {"Store", "", "Store, Unit 0"},
        {"", "Rack A", "Zuv 817, Rack A"},
        {"Store", "Rack A", "Store, Rack A"},
        {"ABCDEFGHIJKLMN", "123456789012345", "ABCDEFGHIJKLMN 123456789012345"},
        {"ABCDEFGHIJKLMNO", "123456789012345", "ABCDEFGHIJKLMNO123456789012345"},
    };
    // The fixture left this at 0, and no start runs in this test to open the database.
    ok_to_access_db = 1;
    for (const CASE& c : cases) {
        std::snprintf(pv::syst_store_name(), sizeof pv::syst_store_name(), "%s", c.store);
        std::snprintf(pv::syst_qzc81_name(), sizeof pv::syst_qzc81_name(), "%s", c.unit);
        char out[DB_UNIT_NAME_SIZE];
        Get_unit_name(out);
        EXPECT_STREQ(out, c.want) << c.store << "|" << c.unit;
    }
}
}  // namespace
