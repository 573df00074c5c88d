// Database files and the RAM image: the file-name rule, saving and loading with their failures,
// the unit trailer, the RAM image's two-pass restore and the search for a unit's cached copy.
#include "Mmi/fieldedit.h"
#include "win/dbfiles.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>

#include "db/dbget.h"
#include "db/startup/dblaybuild.h"
#include "db/startup/dbload.h"
#include "db/dbmem.h"
#include "db/dbput.h"
#include "db/startup/dbreset.h"
#include "db/startup/dbwrap.h"
#include "db/startup/dbstream.h"
#include "db/dbver.h"
#include "db_gen/pv.h"
#include "flash/histfiles.h"
#include "host/host_msgbox.h"
#include "host/host_paths.h"
#include "kernel/kvars.h"
#include "db/dblayout.h"
#include "db/startup/dbstartup.h"
#include "Mmi/mminames.h"
#include "tests/Mmi/mmi_test.h"
#include "win/services.h"
#include "win/startup.h"
#include "tests/support/db_fixture.h"
#include "tests/support/disk_limit.h"
#include "win/sess_window.h"
#include "win/session.h"

namespace {
using Bytes = std::vector<char>;
std::vector<std::string> boxes;   // "caption|text" of every message box

int Record_box(HOST_WINDOW, uint32_t, const char* caption, const char* text)
{
    boxes.push_back(std::string(caption) + "|" + text);
    return IDOK;
}

// A database of defaults with an empty heap and the build's layout, open for use; the database
// path is a fresh directory.
class DbFiles : public QzDbTest {
protected:
    std::string dir;

    void SetUp() override
    {
        QzDbTest::SetUp();
        Db_store_reset();
        std::memset(&db_memory, 0, sizeof db_memory.sram);
        std::memset(db_memory.body + (DB_HEAP_START - DB_HEADER_SIZE), 0, DB_MEMORY_SIZE - DB_HEAP_START);
        sram.size = DB_MEMORY_SIZE;
        Qz_db_plain_defaults();
        Sram_hdr_init(nullptr, true);
        Db_layout_build();
        ok_to_access_db = 1;
        char tmpl[] = "/tmp/qz_dbfiles_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        std::snprintf(szDbPath, sizeof szDbPath, "%s/", tmpl);
        boxes.clear();
        Host_set_message_box(Record_box);
        Version_rec_build(&this_compile_ver, DB_BUILD_VERSION, VERSION_NONE);
    }
    void TearDown() override
    {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        Db_store_reset();
        ok_to_access_db = 0;
        QzDbTest::TearDown();
    }
    std::string Path(const std::string& name) const { return dir + "/" + name; }
    Bytes Read(const std::string& name) const
    {
        std::ifstream f(Path(name), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }
    void Write(const std::string& name, const Bytes& b) const
    {
        std::ofstream f(Path(name), std::ios::binary | std::ios::trunc);
        f.write(b.data(), static_cast<std::streamsize>(b.size()));
    }
};

// Values that a save and a load carry: a static byte, a heap row element, a text.
void Set_values(uint8_t racks, float target, const char* store)
{
    pv::refr_num_of_racks() = racks;
    ASSERT_EQ(Db_putf(&target, rfct_target_temp, 3, 7), DB_AOK);
    ASSERT_EQ(Db_puts(store, syst_store_name), DB_AOK);
}

void Expect_values(uint8_t racks, float target, const char* store, const char* what)
{
    EXPECT_EQ(pv::refr_num_of_racks(), racks) << what;
    float t = 0;
    EXPECT_EQ(Db_getf(&t, rfct_target_temp, 3, 7), DB_AOK) << what;
    EXPECT_FLOAT_EQ(t, target) << what;
    EXPECT_STREQ(pv::syst_store_name(), store) << what;
}

size_t Open_descriptors() { return static_cast<size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {})); }

TEST(DbFileName, TheRule)
{
    struct CASE {
        const char* text;
        const char* bare;
        const char* with_ext;
    } cases[] = {
        {"  \t..\\data\\store1.s81", "STORE1", "STORE1.S81"},
        {"store1.S81 ", "STORE1", "STORE1.S81"},
        {"store1.txt", "", ""},
        {"store1.S81x", "", ""},
        {"abcdefgh", "ABCDEFGH", "ABCDEFGH.S81"},
        {"abcdefghi", "", ""},
        {"abc def", "ABC", "ABC.S81"},
        {"dir/sub/zz-00001.s81", "ZZ-00001", "ZZ-00001.S81"},
        {"", "", ""},
        {"   ", "", ""},
        {"WIN81.RAM", "", ""},
    };
    for (const CASE& c : cases) {
        char out[DB_FILE_NAME_SIZE];
        Make_db_file_name(out, c.text, false);
        EXPECT_STREQ(out, c.bare) << c.text;
        Make_db_file_name(out, c.text, true);
        EXPECT_STREQ(out, c.with_ext) << c.text;
    }
}

TEST_F(DbFiles, AFileSavedByOneRunLoadsInAnother)
{
    Set_values(4, 38.5f, "North Store");
    Console();
    ASSERT_TRUE(Save_database_file("STORE1.S81", "Store one", false));
    const std::string saved = Console();
    EXPECT_EQ(saved.rfind("Saved ", 0), 0u) << saved;
    EXPECT_NE(saved.find(" bytes) to: STORE1.S81\n"), std::string::npos) << saved;
    const Bytes file = Read("STORE1.S81");
    ASSERT_GT(file.size(), 10u);
    EXPECT_EQ(std::string(file.data()), "Store one");

    // Another run: a cleared database.
    Db_clear(true, nullptr);
    Set_values(1, 20.0f, "Other");
    unsigned char header[16];
    VERSION_REC v{};
    ASSERT_TRUE(Load_database_file("STORE1.S81", header, &v, DB_LOAD_ALL));
    Expect_values(4, 38.5f, "North Store", "after the load");
    EXPECT_STREQ(sram.ldfname, "STORE1");
    EXPECT_STREQ(sram.ldfdesc, "Store one");
    EXPECT_STREQ(last_db_file, "STORE1");
    EXPECT_STREQ(db_file_version, this_compile_ver.text);
    EXPECT_EQ(v.number, DB_BUILD_VERSION);
    EXPECT_NE(Console().find("parameters from: STORE1.S81\n"), std::string::npos);
    EXPECT_TRUE(boxes.empty());
}

// The load's message accounts for every parameter the file holds: those it loaded, and by kind
// those it left aside, with their numbers and why (here the rows that lay out the writer's own
// database, which the loading program lays out for itself).  Every line of it is seen whole in a
// Session window of the default width; a kind's lines continue indented.
TEST_F(DbFiles, TheLoadSaysWhichParametersOfTheFileItDidNotLoad)
{
    Console();
    ASSERT_TRUE(Save_database_file("COUNT.S81", "Count", false));
    int saved = 0;
    ASSERT_EQ(std::sscanf(Console().c_str(), "Saved %d parameters", &saved), 1);
    Db_clear(true, nullptr);
    ASSERT_TRUE(Load_database_file("COUNT.S81", nullptr, nullptr, DB_LOAD_ALL));
    const std::string out = Console();
    int loaded = 0;
    ASSERT_EQ(std::sscanf(out.c_str(), "Loaded %d parameters", &loaded), 1) << out;
    size_t start = 0;
    for (size_t nl = out.find('\n'); nl != std::string::npos; start = nl + 1, nl = out.find('\n', start))
        EXPECT_LE(nl - start, static_cast<size_t>(SESSION_TEXT_COLUMNS)) << out.substr(start, nl - start);
    // The message read with each continued line joined to the one before it.
    std::string joined = out;
    for (size_t at = joined.find("\n    "); at != std::string::npos; at = joined.find("\n    ", at))
        joined.replace(at, 5, " ");
    const std::string layout =
        "  not loaded: 8 parameters that lay out the file's own database (this program lays out its own): "
        "1000 4781 4782 4783 4784 4785 4786 4787\n";
    EXPECT_NE(joined.find(layout), std::string::npos) << out;
    EXPECT_EQ(loaded + 8, saved) << out;
    EXPECT_EQ(joined.find("not loaded:", joined.find(layout) + layout.size()), std::string::npos) << out;
}

TEST_F(DbFiles, DescriptionsAreCutTo30AndTheTrailerIsIgnoredOnLoad)
{
    ASSERT_TRUE(Save_database_file("A.S81", std::string(30, 'd').c_str(), false));
    ASSERT_TRUE(Save_database_file("B.S81", std::string(31, 'd').c_str(), true));
    const Bytes a = Read("A.S81"), b = Read("B.S81");
    ASSERT_EQ(b.size(), a.size() + DB_FILE_TRAILER_LEN);
    EXPECT_TRUE(std::equal(a.begin(), a.end(), b.begin())) << "the same file, and the trailer behind it";
    EXPECT_EQ(a[30], '\0');
    Set_values(2, 12.0f, "x");
    ASSERT_TRUE(Load_database_file("B.S81", nullptr, nullptr, DB_LOAD_FILE));
    EXPECT_EQ(pv::refr_num_of_racks(), parm_def[Db_parm_index(refr_num_of_racks)].default_value);
}

TEST_F(DbFiles, BadFilesAreRefusedAndTheDatabaseStays)
{
    Set_values(4, 38.5f, "Saved");
    ASSERT_TRUE(Save_database_file("GOOD.S81", "Good", false));
    const Bytes good = Read("GOOD.S81");
    const size_t body = 5;   // "Good" and its NUL
    Bytes damaged = good;
    for (size_t k = body + 40; k < body + 200 && k < damaged.size(); ++k)
        damaged[k] = static_cast<char>(0xFF);
    struct CASE {
        const char* what;
        Bytes bytes;
        const char* text;
    } cases[] = {
        {"cut inside the stream", Bytes(good.begin(), good.begin() + static_cast<long>(good.size() / 2)), "Error"},
        {"cut before the end mark", Bytes(good.begin(), good.end() - 1), "Error"},
        {"cut behind the header", Bytes(good.begin(), good.begin() + static_cast<long>(body + 13)), "Error"},
        {"no NUL in 31 bytes", Bytes(40, 'x'), "Invalid file: BAD.S81"},
        {"only a description", Bytes{'a', 'b', '\0'}, "Invalid file: BAD.S81"},
        {"empty", Bytes{}, "Invalid file: BAD.S81"},
        {"damaged stream", damaged, "Error"},
    };
    for (const CASE& c : cases) {
        Set_values(2, 12.0f, "Current");
        Write("BAD.S81", c.bytes);
        boxes.clear();
        const size_t fds = Open_descriptors();
        EXPECT_FALSE(Load_database_file("BAD.S81", nullptr, nullptr, DB_LOAD_ALL)) << c.what;
        EXPECT_EQ(Open_descriptors(), fds) << c.what;
        ASSERT_EQ(boxes.size(), 1u) << c.what;
        EXPECT_EQ(boxes[0].rfind("Database Load Error|", 0), 0u) << boxes[0];
        EXPECT_NE(boxes[0].find(c.text), std::string::npos) << c.what << ": " << boxes[0];
        Expect_values(2, 12.0f, "Current", c.what);
    }
    boxes.clear();
    EXPECT_FALSE(Load_database_file("NONE.S81", nullptr, nullptr, DB_LOAD_ALL));
    EXPECT_EQ(db_file_missing, 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Database Load Error|Cannot open file: NONE.S81");
}

TEST_F(DbFiles, AStreamThatEndsInTheLastBytesOfAFullBlockLoads)
{
    // The character places of the stored text rows, element by element: characters written one
    // place after the other move the stream's end a byte at a time.
    std::vector<char*> places;
    for (int32_t r = 0; r < PARM_DEF_COUNT; ++r) {
        const PARM_DEF& d = parm_def[r];
        if (d.elem_type != DB_STRING || (d.mem_class & MEMC_R) || (d.store_class & STORC_HEAP) || d.elem_size < 2 ||
            d.min_value > 'A' || d.max_value < 'Z' || d.pnum < 4000)
            continue;
        auto* p = static_cast<char*>(d.storage);
        for (uint32_t e = 0; e < Db_parm_elements(r); ++e)
            for (uint32_t k = 0; k + 1 < d.elem_size; ++k)
                places.push_back(p + e * d.elem_size + k);
    }
    // Bring the stream's end mark (its last 2 bytes) into the last 15 bytes of a block, which the
    // reader keeps back until it knows whether more bytes follow.
    constexpr size_t END_FIRST = DB_FILE_BLOCK - 15 + 2, END_AIM = DB_FILE_BLOCK - 6;
    size_t used = 0, stream = 0;
    for (int step = 0; step < 60; ++step) {
        ASSERT_TRUE(Save_database_file("END.S81", "", false));
        stream = Read("END.S81").size() - 1;
        const size_t at = stream % DB_FILE_BLOCK;
        if (at >= END_FIRST)
            break;
        for (size_t n = END_AIM - at; n > 0 && used < places.size(); --n, ++used)
            *places[used] = static_cast<char>('A' + used % 26);
    }
    ASSERT_GE(stream % DB_FILE_BLOCK, END_FIRST);
    // The file ends with the block: the end mark lies in its last bytes.
    Bytes file = Read("END.S81");
    file.resize(1 + (stream / DB_FILE_BLOCK + 1) * DB_FILE_BLOCK, '\0');
    Write("END.S81", file);
    ASSERT_GT(used, 0u);
    *places[0] = 'z';
    ASSERT_TRUE(Load_database_file("END.S81", nullptr, nullptr, DB_LOAD_FILE)) << (boxes.empty() ? "" : boxes[0]);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(*places[0], 'A') << "the file's texts are loaded";
    // The same file cut one byte short of its end mark is refused.
    Write("CUT.S81", Bytes(file.begin(), file.begin() + static_cast<long>(1 + stream - 1)));
    EXPECT_FALSE(Load_database_file("CUT.S81", nullptr, nullptr, DB_LOAD_FILE));
}

TEST_F(DbFiles, AStartUpDatabaseOfANewerVersionIsRefusedSilently)
{
    ASSERT_TRUE(Save_database_file("NEW.S81", "New", false));
    Bytes b = Read("NEW.S81");
    const uint32_t newer = 2170;   // stream offset 4, big-endian
    const size_t at = 4 + 4;
    b[at] = 0;
    b[at + 1] = 0;
    b[at + 2] = static_cast<char>(newer >> 8);
    b[at + 3] = static_cast<char>(newer & 0xFF);
    Write("NEW.S81", b);
    pv::refr_num_of_racks() = 3;
    unsigned char header[16];
    VERSION_REC v{};
    EXPECT_FALSE(Load_database_file("NEW.S81", header, &v, DB_LOAD_ALL));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(v.number, 2170);
    EXPECT_EQ(pv::refr_num_of_racks(), 3);
}

// A start-up database named beside a RAM image is read through before the start-up loads it: a
// file that cannot be loaded is refused with the load's box and the reason the start says after
// its name, and the database (the image's plant) is not touched; a good one is left to the load.
TEST_F(DbFiles, AStartUpDatabaseIsCheckedWithoutTouchingTheDatabase)
{
    ASSERT_TRUE(Save_database_file("GOOD.S81", "Good", false));
    Bytes newer = Read("GOOD.S81");
    const size_t version_at = 5 + 4;   // behind "Good" and its NUL, big-endian
    newer[version_at] = 0;
    newer[version_at + 1] = 0;
    newer[version_at + 2] = static_cast<char>(0x08);
    newer[version_at + 3] = static_cast<char>(0x7A);
    Write("NEWER.S81", newer);
    Write("JUNK.S81", Bytes{'n', 'o', 't', '\n'});
    struct CASE {
        const char* file;
        bool loadable;
        const char* why;
        const char* box;
    } cases[] = {
        {"GOOD.S81", true, "", nullptr},
        {"NOPE.S81", false, "not found", "Database Load Error|Cannot open file: NOPE.S81"},
        {"JUNK.S81", false, "is not a database file", "Database Load Error|Invalid file: JUNK.S81"},
        {"NEWER.S81", false, "was written by version R02.170, which this program does not load", nullptr},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.file);
        Set_values(2, 12.0f, "Image");
        boxes.clear();
        char why[128] = "x";
        EXPECT_EQ(Check_database_file(c.file, why, sizeof why), c.loadable);
        EXPECT_STREQ(why, c.why);
        if (c.box) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0], c.box);
        } else {
            EXPECT_TRUE(boxes.empty());
        }
        Expect_values(2, 12.0f, "Image", c.file);
    }
}

TEST_F(DbFiles, SavingFailuresCloseTheFileAndReportFalse)
{
    const size_t fds = Open_descriptors();
    // The database path is missing: the file cannot be created, and the changes stay unsaved.
    bDbDirty = 1;
    std::string keep = szDbPath;
    std::snprintf(szDbPath, sizeof szDbPath, "%s/missing/", dir.c_str());
    EXPECT_FALSE(Save_database_file("X.S81", "x", false));
    EXPECT_EQ(bDbDirty, 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Database Save Error|Cannot create file: X.S81");
    std::snprintf(szDbPath, sizeof szDbPath, "%s", keep.c_str());

    // The disk takes every byte but the last block's: the save fails.
    ASSERT_TRUE(Save_database_file("FULL.S81", "x", false));
    EXPECT_EQ(bDbDirty, 0);
    bDbDirty = 1;
    const size_t whole = Read("FULL.S81").size();
    const size_t last = (whole - 2) % DB_FILE_BLOCK;
    ASSERT_GT(last, 0u);
    boxes.clear();
    const bool saved = With_disk_limit(whole - last, [] { return Save_database_file("FULL.S81", "x", false); });
    EXPECT_FALSE(saved);
    EXPECT_EQ(bDbDirty, 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Database Save Error|Error writing final block of: FULL.S81");
    EXPECT_EQ(Open_descriptors(), fds);
}

TEST_F(DbFiles, ASaveThatFailsAtAnyBlockLeavesTheOldFileAsItWas)
{
    // A good file of each kind: a database file with the unit trailer and the RAM image.
    struct KIND {
        const char* name;
        bool (*save)();
    } kinds[] = {
        {"CACHED.S81", [] { return Save_database_file("CACHED.S81", "Cached copy", true); }},
        {RAM_IMAGE_NAME, [] { return Save_ram_image(); }},
    };
    for (const KIND& k : kinds) {
        Set_values(4, 38.5f, "Good");
        ASSERT_TRUE(k.save());
        const Bytes good = Read(k.name);
        const std::vector<std::string> folder = Folder_names(dir);
        // Changes made since: a save that fails must not write them over the good file.
        Set_values(2, 12.5f, "Changed");
        for (int32_t n = 0; n < 30; ++n)
            pv::raw::rfct_target_temp(n % 5, n) = static_cast<int16_t>(100 + n);
        ASSERT_TRUE(k.save());
        const size_t whole = Read(k.name).size();
        Write(k.name, good);
        // The disk refuses the description, then each block in turn, the last block and the
        // trailer: every save that cannot write the whole file fails.
        std::vector<size_t> cut = {0, 1};
        for (size_t at = DB_FILE_BLOCK; at < whole; at += DB_FILE_BLOCK)
            cut.push_back(at);
        cut.push_back(whole - DB_FILE_TRAILER_LEN);
        cut.push_back(whole - 1);
        for (size_t limit : cut) {
            boxes.clear();
            bDbDirty = 1;
            EXPECT_FALSE(With_disk_limit(limit, k.save)) << k.name << " cut at " << limit;
            EXPECT_EQ(Read(k.name), good) << k.name << " cut at " << limit;
            EXPECT_EQ(Folder_names(dir), folder) << k.name << ": nothing left behind, cut at " << limit;
            EXPECT_EQ(bDbDirty, 1) << k.name;
            ASSERT_EQ(boxes.size(), 1u) << k.name;
            EXPECT_EQ(boxes[0].rfind("Database Save Error|Error writing", 0), 0u) << boxes[0];
        }
        // With room for the whole file the save takes the old one's place.
        EXPECT_TRUE(With_disk_limit(whole, k.save)) << k.name;
        EXPECT_EQ(Read(k.name).size(), whole) << k.name;
    }
}

TEST_F(DbFiles, ASaveKilledHalfWayLeavesTheOldFileAsItWas)
{
    Set_values(4, 38.5f, "Good");
    ASSERT_TRUE(Save_ram_image());
    const Bytes good = Read(RAM_IMAGE_NAME);
    Set_values(3, 11.5f, "Changed");
    // The process is killed in the middle of its second block (the signal of a file size limit
    // ends it at once, as a kill would).
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit lim{};
        getrlimit(RLIMIT_FSIZE, &lim);
        lim.rlim_cur = DB_FILE_BLOCK + DB_FILE_BLOCK / 2;
        setrlimit(RLIMIT_FSIZE, &lim);
        Save_ram_image();
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the save was cut short";
    EXPECT_EQ(Read(RAM_IMAGE_NAME), good);
    // The next start restores the image saved before.
    Db_clear(true, nullptr);
    ASSERT_TRUE(Restore_ram_image());
    EXPECT_EQ(pv::refr_num_of_racks(), 4);
    EXPECT_STREQ(pv::syst_store_name(), "Good");
}

TEST_F(DbFiles, AStreamOfOnlyAHeaderIsReportedAsAHeaderFailure)
{
    ASSERT_TRUE(Save_database_file("GOOD.S81", "Good", false));
    const Bytes good = Read("GOOD.S81");
    Write("HEAD.S81", Bytes(good.begin(), good.begin() + 5 + DB_STREAM_HEADER_LEN));
    boxes.clear();
    EXPECT_FALSE(Load_database_file("HEAD.S81", nullptr, nullptr, DB_LOAD_FILE));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(" while reading Header Info of: HEAD.S81"), std::string::npos) << boxes[0];
    EXPECT_EQ(boxes[0].find("Parameter"), std::string::npos) << boxes[0];
}

TEST_F(DbFiles, TheLastFileIsShownInTheMainWindowTitle)
{
    static std::string title;
    Qt_title_hook_install([](const char* t) { title = t; });
    unit_type = UNIT_TYPE_CONTROLLER;
    ASSERT_TRUE(Save_database_file("STORE1.S81", "Store one", false));
    ASSERT_TRUE(Load_database_file("STORE1.S81", nullptr, nullptr, DB_LOAD_ALL));
    EXPECT_EQ(title, "Ziz 817 - STORE1");
    Remember_db_file("other.s81");
    EXPECT_EQ(title, "Ziz 817 - OTHER");
    Qt_title_hook_install(nullptr);
}

TEST_F(DbFiles, TheRamImageIsSavedRestoredInTwoPassesAndDeleted)
{
    Set_values(5, 21.5f, "Ram Store");
    ASSERT_TRUE(Save_ram_image());
    const Bytes image = Read(RAM_IMAGE_NAME);
    EXPECT_EQ(std::string(image.data()), "Ram Store, Unit 0");
    Db_clear(true, nullptr);
    Console();
    ASSERT_TRUE(Restore_ram_image());
    const std::string out = Console();
    EXPECT_EQ(out.find("Restored "), 0u) << out;
    EXPECT_NE(out.find(" SRAM and Flash params from WIN81.RAM\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("Restored ", 1), std::string::npos) << "printed once";
    EXPECT_EQ(sram.signature, DB_SIG_VALID);
    EXPECT_EQ(pv::refr_num_of_racks(), 5) << "the stored rows are the saved ones";

    EXPECT_TRUE(Kill_ram_image());
    EXPECT_EQ(Console(), dir + "/WIN81.RAM deleted\n");
    EXPECT_FALSE(Kill_ram_image());
    EXPECT_EQ(Console(), "");
    EXPECT_FALSE(Restore_ram_image()) << "no image: nothing to restore, nothing printed";
    EXPECT_EQ(Console(), "");
}

TEST_F(DbFiles, ADamagedRamImageIsReported)
{
    Write(RAM_IMAGE_NAME, Bytes{'x', '\0', 1, 2, 3});
    Console();
    EXPECT_FALSE(Restore_ram_image());
    EXPECT_NE(Console().find("ERROR: could not restore non-Runtime DB from WIN81.RAM\n"), std::string::npos);
}

// A SAVERAM that hands a run's own history files to the image it writes records the move, naming
// the image that stood before it.  A start after a run killed in between finishes the move when
// the image in the folder is another (the new one reached the disk) and drops the run's files
// when it is the same (it did not); either way the run's files are gone afterwards.
TEST_F(DbFiles, AStartFinishesOrDropsTheHistoryMoveOfAnInterruptedSaveram)
{
    const Bytes folder_data{'o', 'l', 'd'}, run_data{'n', 'e', 'w'};
    // The record: its mark, then the image's fingerprint before the SAVERAM (0: there was none).
    Bytes record{'Q', 'Z', 'H', 'M', 'O', 'V', '0', '1'};
    record.resize(record.size() + 8, '\0');
    struct CASE {
        const char* name;
        bool image_now;   // an image lies in the folder at the start: not the one before (none)
        bool moved;
    } cases[] = {{"the image was written", true, true}, {"the image was not written", false, false}};
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(Path(RAM_IMAGE_NAME));
        if (c.image_now)
            Write(RAM_IMAGE_NAME, Bytes{'x', '\0'});
        for (int k = 0; k < HIST_FILE_COUNT; ++k) {
            Write(hist_folder_file_names[k], folder_data);
            Write(hist_run_file_names[k], run_data);
        }
        Write(HISTORY_MOVE_NAME, record);
        EXPECT_TRUE(Settle_history_files());
        for (int k = 0; k < HIST_FILE_COUNT; ++k) {
            EXPECT_EQ(Read(hist_folder_file_names[k]), c.moved ? run_data : folder_data) << hist_folder_file_names[k];
            EXPECT_FALSE(std::filesystem::exists(Path(hist_run_file_names[k])));
        }
        EXPECT_FALSE(std::filesystem::exists(Path(HISTORY_MOVE_NAME)));
    }
}

TEST_F(DbFiles, SessionCommandsOfTheRamImage)
{
    ASSERT_TRUE(Session_command("SAVERAM", nullptr));
    EXPECT_FALSE(Read(RAM_IMAGE_NAME).empty());
    Console();
    EXPECT_TRUE(Session_command("KILLRAM", nullptr));
    EXPECT_NE(Console().find("WIN81.RAM deleted"), std::string::npos);
    EXPECT_TRUE(Session_command("KILLRAM", nullptr)) << "nothing to delete still succeeds";
    EXPECT_EQ(Console(), "");
}

TEST_F(DbFiles, TheCachedCopyOfTheConnectedUnit)
{
    // Three numbered files of other units.
    for (const char* n : {"ZZ-00001.S81", "ZZ-00002.S81", "ZZ-00003.S81"})
        Write(n, Bytes(40, '\0'));
    char found[9], name[9], fallback[9];
    std::memset(pv::quik_s81_fname8(0), 0, sizeof pv::quik_s81_fname8(0));
    EXPECT_EQ(Find_unit_db_file(found, name, fallback), 0);
    EXPECT_STREQ(found, "");
    EXPECT_STREQ(name, "ZZ-00004");

    // A copy of this unit's database, saved with its trailer.
    pv::quik_rl_81() = 77;
    ASSERT_TRUE(Save_database_file("ZZ-00002.S81", "Cached", true));
    EXPECT_EQ(Find_unit_db_file(found, name, fallback), 77);
    EXPECT_STREQ(found, "ZZ-00002");
    EXPECT_STREQ(name, "ZZ-00002");
    EXPECT_STREQ(fallback, "");

    // Only an older database of this unit is cached, and the named file is another unit's: the
    // named file is dropped and the older copy is offered.
    const uint8_t own_id = pv::quik_81_neuron_id(0);
    pv::quik_81_neuron_id(0) = static_cast<uint8_t>(own_id + 1);
    ASSERT_TRUE(Save_database_file("OTHER.S81", "Another unit", true));
    pv::quik_81_neuron_id(0) = own_id;
    pv::quik_new_db_time() = 123456;
    std::snprintf(pv::quik_s81_fname8(0), sizeof pv::quik_s81_fname8(0), "other");
    EXPECT_EQ(Find_unit_db_file(found, name, fallback), 0);
    EXPECT_STREQ(found, "");
    EXPECT_STREQ(name, "ZZ-00002");
    EXPECT_STREQ(fallback, "");
}
}  // namespace

namespace {
// The start-up boxes shown (kind, text) while a load's fix-up runs.
struct SHOWN_BOX {
    int32_t kind;
    std::string text;
};
std::vector<SHOWN_BOX> shown_boxes;

// The English text of a phrase with its numbers, as the fix-up's box shows it.
class DbFilesFixUp : public DbFiles {
protected:
    void SetUp() override
    {
        DbFiles::SetUp();
        Mmi_tables_reset();
        Mmi_set_lng_reader(Unzip_read_member);
        Mmi_build_tables();
        mmi_lang = LANG_ENGLISH;
        shown_boxes.clear();
        db_startup_services.messagebox_show = [](int32_t kind, int32_t (*)(int32_t), const char* text) {
            if (kind != 0)
                shown_boxes.push_back({kind, text});
        };
        db_startup_services.answer_box = [](const char*, int32_t) { return true; };
    }
    // Saves the database as a file of an older build's version and loads it back.
    void Load_as_version(int32_t version)
    {
        ASSERT_TRUE(Save_database_file("OLD.S81", "Old", false));
        Bytes b = Read("OLD.S81");
        const size_t at = 4 + 4;   // after the description "Old", big-endian
        b[at] = 0;
        b[at + 1] = 0;
        b[at + 2] = static_cast<char>(version >> 8);
        b[at + 3] = static_cast<char>(version & 0xFF);
        Write("OLD.S81", b);
        ASSERT_TRUE(Load_database_file("OLD.S81", nullptr, nullptr, DB_LOAD_FILE)) << (boxes.empty() ? "" : boxes[0]);
    }
};
}  // namespace

TEST_F(DbFilesFixUp, AnOldFileShowsTheFixUpsBoxesWithTheirNumbers)
{
    pv::rfcd_cntl_sensor_type(0) = 2;    // two racks now need a drop-leg sensor: one box
    pv::rfcd_cntl_sensor_type(2) = 2;
    pv::dbsy_upgrade_counter() = 3;
    // Six languages beyond English: for alarms, in the audit trail and for web users.
    pv::comm_alarm_language(0) = 1;
    pv::comm_alarm_language(1) = 2;
    pv::audt_lang_enabl(3) = 1;
    pv::audt_lang_enabl(5) = 1;
    pv::syst_auth_kr_lang(0) = 6;
    pv::syst_auth_kr_lang(1) = 4;
    Load_as_version(2079);
    ASSERT_EQ(shown_boxes.size(), 2u);
    EXPECT_EQ(shown_boxes[0].kind, -1);
    EXPECT_EQ(shown_boxes[0].text.rfind("Condenser configuration changed:", 0), 0u) << shown_boxes[0].text;
    EXPECT_NE(shown_boxes[0].text.find("Press key 1"), std::string::npos) << shown_boxes[0].text;
    EXPECT_EQ(shown_boxes[1].kind, -1);
    EXPECT_EQ(shown_boxes[1].text.rfind("Warning: Enabled Language limit", 0), 0u) << shown_boxes[1].text;
    EXPECT_NE(shown_boxes[1].text.find("is 5. The database enabled 7;"), std::string::npos) << shown_boxes[1].text;
    EXPECT_NE(shown_boxes[1].text.find("Press key 9"), std::string::npos) << shown_boxes[1].text;

    // A file of this build's version takes neither step.
    shown_boxes.clear();
    Load_as_version(DB_BUILD_VERSION);
    EXPECT_TRUE(shown_boxes.empty());
}

TEST_F(DbFilesFixUp, AnOldFilesAlarmActionsFollowTheAlarmClasses)
{
    const struct {
        uint8_t lookup;    // alarm definition
        uint8_t action;    // the action its class gives
    } cases[] = {
        {11, 4},     // class 0
        {18, 3},     // class 3
        {51, 5},     // class 11
        {66, 1},     // class 12
        {73, 6},     // class 13
        {20, 2},     // class 17
        {207, 6},    // class 27
        {248, 3},    // class 28
    };
    constexpr int32_t N = sizeof cases / sizeof cases[0];
    for (int32_t s = 0; s < N; ++s) {
        Db_putval(cases[s].lookup, acfg_lookup, s + 1);
        Db_putval(7, acfg_action, s + 1);
    }
    Db_putval(194, acfg_lookup, N + 1);   // a reserved definition: no class, the action stays
    Db_putval(7, acfg_action, N + 1);
    Load_as_version(2079);
    for (int32_t s = 0; s < N; ++s)
        EXPECT_EQ(pv::acfg_action(s), cases[s].action) << int(cases[s].lookup);
    EXPECT_EQ(pv::acfg_action(N), 7);
    // From 2080 on the actions are the file's own.
    Db_putval(7, acfg_action, 1);
    Load_as_version(2080);
    EXPECT_EQ(pv::acfg_action(0), 7);
}

TEST_F(DbFilesFixUp, APhraseTextIsNeverUsedAsAFormat)
{
    // A text-update file may give a phrase any text: only its first two "%d" take the numbers.
    const MMI_ID id = Phrase_id_of_name("Warning_Enabled_Language_limit_ETC");
    ASSERT_NE(id, 0);
    mo_phrase[LANG_ENGLISH * MMI_PHRASE_COUNT + id] = "%s%n %d of %d %d %x 100%% %";
    Fixup_message_box('9', "Warning_Enabled_Language_limit_ETC", 5, 7);
    ASSERT_EQ(shown_boxes.size(), 1u);
    EXPECT_EQ(shown_boxes[0].text, "%s%n 5 of 7 %d %x 100% %");
    // A phrase the tables do not know shows its name.
    Fixup_message_box('1', "No_such_phrase", 0, 0);
    ASSERT_EQ(shown_boxes.size(), 2u);
    EXPECT_EQ(shown_boxes[1].text, "No_such_phrase");
}
