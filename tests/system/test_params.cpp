// The parameter file params.p81: a selection saved and loaded back, the answers and progress
// marks, and files that must change nothing (empty selection, long description, cut file).
#include "db/dbget.h"
#include "db/startup/dblaybuild.h"
#include "db/dblayout.h"
#include "db/dbmem.h"
#include "db/dbput.h"
#include "db/startup/dbstartup.h"
#include "db_gen/pv.h"
#include "host/host_paths.h"
#include "kernel/kernel.h"
#include "kernel/kvars.h"
#include "system/params.h"
#include "tests/support/db_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {
// Runs the parameter save and load against a real params.p81 in a throwaway directory. Each test
// builds a request message and hands it to Params_save or Params_load, which answer in that same
// message: the status in command, the text in payload. Checks then compare the answer, the
// captured console output, the bytes on disk and one database value, syst_hierarchical_nav,
// changed between save and load to show whether the load took effect.
class Params : public QzDbTest {
protected:
    std::string dir;
    void SetUp() override
    {
        QzDbTest::SetUp();
        Sram_hdr_init(nullptr, true);
        Db_layout_build();
        ok_to_access_db = 1;
        this_unit_addr = 0;
        // mkdtemp writes the chosen name over the X's, so this must be a writable array, not a
        // pointer to a literal.
        char tmpl[] = "/tmp/qz_params_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        // The trailing slash makes this a directory prefix that resolves to the same path as
        // File().
        std::snprintf(szDbPath, sizeof szDbPath, "%s/", dir.c_str());
    }
    void TearDown() override
    {
        std::string cmd = "rm -rf '" + dir + "'";
        (void)!std::system(cmd.c_str());
        QzDbTest::TearDown();
    }
    // A request of this unit (its own order of words) answered in place.
    static MSG_BUF Request(std::vector<uint16_t> words)
    {
        MSG_BUF m{};
        m.kind = MSG_DATA;
        m.destination = static_cast<uint16_t>(this_unit_addr << 8 | MMIT_ID);
        // The length counts bytes, two per word: {4900, 99, 4999} gives 6.
        m.length = static_cast<uint16_t>(words.size() * 2);
        if (!words.empty())
            std::memcpy(m.payload, words.data(), m.length);
        return m;
    }
    std::string File() const { return dir + "/params.p81"; }
    // A missing file yields an empty vector, not an error.
    std::vector<char> Read() const
    {
        std::ifstream f(File(), std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(f), {});
    }
    void Write(const std::vector<char>& data) const
    {
        std::ofstream f(File(), std::ios::binary | std::ios::trunc);
        f.write(data.data(), static_cast<std::streamsize>(data.size()));
    }
    // Relies on a NUL inside the payload; the answer's length counts that NUL too.
    static std::string Text(const MSG_BUF& m) { return reinterpret_cast<const char*>(m.payload); }
};

// Builds the expected progress line: a dot per block, a bar at each tenth, and a bar with a line
// break at each fortieth. The test for 40 comes first because 40 is also a multiple of 10.
// Marks(12) gives nine dots, a bar and two dots.
std::string Marks(int blocks)
{
    std::string s;
    for (int k = 1; k <= blocks; ++k)
        s += k % 40 == 0 ? "|\n" : k % 10 == 0 ? "|" : ".";
    return s;
}
}  // namespace

TEST_F(Params, SavedAndLoadedBack)
{
    ASSERT_EQ(Db_putval(3, syst_hierarchical_nav, 1), DB_AOK);
    MSG_BUF m = Request({4900, 99, 4999});
    // Takes what was printed so far, so the next call returns the output of the save alone.
    Console();
    ASSERT_GE(Params_save(&m), 0);
    EXPECT_EQ(m.command, DB_AOK);
    EXPECT_EQ(Text(m), "params.p81 saved; blocks=1\n");
    EXPECT_EQ(m.length, Text(m).size() + 1);
    const std::string out = Console();
    EXPECT_EQ(out.rfind("Saving ", 0), 0u);
    EXPECT_NE(out.find(" parameter(s) to params.p81 (4900..4999):\n.\n"), std::string::npos);
    // The description, then whole 528-byte blocks.
    const std::vector<char> file = Read();
    // The description ends in a NUL, which the added one counts.
    const size_t desc = std::strlen(file.data()) + 1;
    EXPECT_LE(desc, static_cast<size_t>(PARAMS_DESC_MAX + 1));
    EXPECT_EQ((file.size() - desc) % PARAMS_BLOCK_LEN, 0u);

    // A value other than the saved 3, so reading 3 afterwards proves the load wrote it.
    ASSERT_EQ(Db_putval(7, syst_hierarchical_nav, 1), DB_AOK);
    MSG_BUF l = Request({});
    ASSERT_GE(Params_load(&l), 0);
    EXPECT_EQ(l.command, DB_AOK);
    EXPECT_EQ(Text(l), "params.p81 loaded; blocks=1\n");
    EXPECT_EQ(Db_getval(syst_hierarchical_nav, 1), 3);
    EXPECT_EQ(Console(), "Loading param(s) from params.p81:\n.\n");
}

TEST_F(Params, ManyBlocksPrintTheirMarks)
{
    MSG_BUF m = Request({1000, 99, 9999});
    Console();
    ASSERT_GE(Params_save(&m), 0);
    ASSERT_EQ(m.command, DB_AOK);
    const int blocks = std::atoi(Text(m).c_str() + std::strlen("params.p81 saved; blocks="));
    // More than ten blocks guarantee that at least one bar is printed.
    ASSERT_GT(blocks, 10);
    const std::string out = Console();
    EXPECT_EQ(out.substr(out.find(":\n") + 2), Marks(blocks) + "\n");
    EXPECT_EQ(Marks(40), ".........|.........|.........|.........|\n");
    MSG_BUF l = Request({});
    ASSERT_GE(Params_load(&l), 0);
    EXPECT_EQ(l.command, DB_AOK);
}

TEST_F(Params, FilesThatChangeNothing)
{
    ASSERT_EQ(Db_putval(3, syst_hierarchical_nav, 1), DB_AOK);
    MSG_BUF m = Request({4900, 99, 4999});
    ASSERT_GE(Params_save(&m), 0);
    const std::vector<char> good = Read();
    ASSERT_EQ(Db_putval(7, syst_hierarchical_nav, 1), DB_AOK);

    // A list without a defined parameter leaves the file alone.
    MSG_BUF none = Request({999});
    Params_save(&none);
    EXPECT_EQ(none.command, CMD_UNIT);
    EXPECT_EQ(Text(none), "Error: No valid parameters in DB_SAVE_PARAMS request list");
    EXPECT_EQ(Read(), good);

    // status is both the expected command and the number in the error text.
    struct Case {
        const char* what;
        std::vector<char> file;
        int32_t status;
    } cases[] = {
        {"description of 31 characters", {}, DB_FILE},
        {"cut before its last block", {}, DB_LDFMT},
        {"no file", {}, DB_FILE},
    };
    cases[0].file = std::vector<char>(31, 'D');
    // Copying starts at the NUL that ends the good description, so only the description's length
    // differs from the good file.
    cases[0].file.insert(cases[0].file.end(), good.begin() + static_cast<long>(std::strlen(good.data())), good.end());
    // Removes 528 / 2 + 200 = 464 bytes, less than one block, so 64 bytes of the last block
    // remain.
    cases[1].file = std::vector<char>(good.begin(), good.end() - PARAMS_BLOCK_LEN / 2 - 200);
    for (const Case& c : cases) {
        // An empty vector paired with DB_FILE stands for the absent file; the long description
        // shares that status but has content to write.
        if (c.status == DB_FILE && c.file.empty())
            std::remove(File().c_str());
        else
            Write(c.file);
        MSG_BUF l = Request({});
        Params_load(&l);
        EXPECT_EQ(l.command, c.status) << c.what;
        EXPECT_EQ(Text(l), "Error " + std::to_string(c.status) + " attempting DB_LOAD_PARAMS") << c.what;
        // The good file holds 3, so a 7 here shows that nothing from the file reached the
        // database.
        EXPECT_EQ(Db_getval(syst_hierarchical_nav, 1), 7) << c.what;
    }
    // A save that cannot write keeps nothing half-written.
    std::snprintf(szDbPath, sizeof szDbPath, "%s/missing/", dir.c_str());
    MSG_BUF s = Request({4900});
    Params_save(&s);
    EXPECT_EQ(s.command, DB_FILE);
    EXPECT_EQ(Text(s), "Error 15 attempting DB_SAVE_PARAMS");
}
