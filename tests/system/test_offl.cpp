// The controller's OFFL task: remote commands (framing, FILECMD, READHIST, TEST) and the history
// upload requests 920 and 922, run through the task with its replies captured where they arrive.
#include "db/startup/dblaybuild.h"
#include "db/dblayout.h"
#include "db/startup/dbstartup.h"
#include "db_gen/pv.h"
#include "flash/histdefs.h"
#include "flash/histfiles.h"
#include "flash/nandecc.h"
#include "flash/unzipx.h"
#include "host/host_beneath.h"
#include "host/host_paths.h"
#include "kernel/kernel.h"
#include "kernel/kvars.h"
#include "kernel/router.h"
#include "link/linkmsg.h"
#include "system/offl.h"
#include "system/run81exec.h"
#include "tests/support/db_fixture.h"
#include "tests/support/zip_maker.h"
#include "tests/support/tasks.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
// Shared by the tests as their inbox: Capture appends to it and Ask empties it before each
// request, so it holds the replies to the latest request only.
std::vector<MSG_BUF> received;

// Stands in for the DBIF task. The message is copied before its buffer goes back to the pool,
// because the tests read the replies after the run, when the buffer may hold something else.
void Capture(MSG_BUF* m)
{
    received.push_back(*m);
    Release_buffer(m, DBIF_ID);
}

// Stops at the first NUL or at m.length, whichever comes first, so a payload without a NUL is not
// read past its end and the NUL that a length counts is not part of the text.
std::string Text_of(const MSG_BUF& m)
{
    return m.length ? std::string(reinterpret_cast<const char*>(m.payload), strnlen(reinterpret_cast<const char*>(m.payload), m.length))
                    : std::string();
}

class Offl : public QzDbTest {
protected:
    std::string dir;
    void SetUp() override
    {
        QzDbTest::SetUp();
        unit_type = UNIT_TYPE_CONTROLLER;
        this_unit_addr = 0;
        // mkdtemp writes the real folder name over the Xs, so this has to be a writable array and
        // not a pointer to a literal.
        char tmpl[] = "/tmp/qz_offl_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        // The path ends in a slash. The expected texts below rely on it, appending names such as
        // "a/b" directly to szDbPath.
        std::snprintf(szDbPath, sizeof szDbPath, "%s/db/", dir.c_str());
        mkdir((dir + "/db").c_str(), 0700);
        Sram_hdr_init(nullptr, true);
        Db_layout_build();
        ok_to_access_db = 1;
        Hist_files_init();
        Hist_archive_limit_set();
        received.clear();
        Install_task(DBIF_ID, Capture);
        Install_task(OFFL_ID, Offl_task);
        Task_system_init();
        // Work queued while starting up runs here. Left for the first Ask, it would run after Ask
        // has cleared the inbox, and anything it sent to DBIF would count as a reply.
        Run_all_pending_tasks();
    }
    void TearDown() override
    {
        // rm removes a symbolic link itself and not what it points to, so the links that the tests
        // place in db/ do no harm here.
        std::string cmd = "rm -rf '" + dir + "'";
        (void)!std::system(cmd.c_str());
        QzDbTest::TearDown();
    }
    // A request from this unit's DBIF to OFFL; the messages DBIF receives back.
    static std::vector<MSG_BUF> Ask(uint16_t code, const void* data, size_t length)
    {
        // The whole exchange is synchronous: empty the inbox, queue one request, run the tasks
        // until nothing is pending, then return a copy. A later Ask therefore leaves results
        // already returned unchanged.
        received.clear();
        MSG_BUF* m = nullptr;
        EXPECT_TRUE(Get_buffer(POOL_TASK, &m));
        Fill_data_msg(m, OFFL_ID, data, static_cast<uint16_t>(length), DBIF_ID, code, 0, 0, CMD_UNIT, 1);
        Send_task_msg(m);
        Run_all_pending_tasks();
        return received;
    }
    static std::vector<MSG_BUF> Run(const std::string& command)
    {
        // The extra byte sends the terminating NUL along with the text. The framing test calls Ask
        // directly to send a text without one.
        return Ask(UMSG_RUN81, command.c_str(), command.size() + 1);
    }
    // The texts of the data messages and the final one, joined.
    static std::string Output(const std::vector<MSG_BUF>& msgs)
    {
        std::string out;
        // The echo repeats the command, so it is left out; otherwise a search for a file name
        // could match the request instead of the answer. Joining the rest lets a search succeed
        // where a line is split over two messages.
        for (const MSG_BUF& m : msgs)
            if (m.tag != RUN81_TAG_ECHO)
                out += Text_of(m);
        return out;
    }
    void File(const std::string& rel, const std::string& text)
    {
        // The parent folder must exist already: ofstream makes no folders and a failed open passes
        // silently. An existing file is replaced.
        std::ofstream(dir + "/db/" + rel, std::ios::binary) << text;
    }
    std::string Read(const std::string& path)
    {
        // Takes a full path, where File takes one relative to db/. A file that cannot be opened
        // reads as an empty string.
        std::ifstream f(path, std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
};
}  // namespace

TEST_F(Offl, FramingAndCommandErrors)
{
    std::vector<MSG_BUF> r = Run("XYZ a b");
    // An error takes two messages, the echo and the final one. The error text travels in the final
    // message itself, with no data message between them.
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].tag, RUN81_TAG_ECHO);
    EXPECT_EQ(r[0].code, UMSG_RUN81_REPLY);
    EXPECT_EQ(Text_of(r[0]), "XYZ a b");
    EXPECT_EQ(r[1].tag, RUN81_TAG_FINAL);
    EXPECT_EQ(r[1].source, OFFL_ID);
    EXPECT_EQ(Text_of(r[1]), "XYZ: Bad RUN81 command\n");
    // The length counts the NUL: 23 characters of text give 24.
    EXPECT_EQ(r[1].length, std::strlen("XYZ: Bad RUN81 command\n") + 1);

    // A text without its NUL within the payload is cut at 527 characters.
    std::vector<char> full(MSG_PAYLOAD_MAX, 'x');
    r = Ask(UMSG_RUN81, full.data(), full.size());
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(Text_of(r[0]).size(), 527u);
    // A refusal quotes the command word, here hundreds of characters long, so the final message
    // too is checked against the payload size.
    EXPECT_LE(r.back().length, MSG_PAYLOAD_MAX);

    // The table below keeps bare pointers, so these two texts need names that outlive it; c_str()
    // of a temporary would dangle.
    static const std::string long_name = "FILECMD MD " + std::string(259, 'd');
    static const std::string long_refusal = "MD: Error -1: " + std::string(259, 'd') + " is too long\n";
    // Only the final message is compared. "filecmd del" shows that case does not matter and that
    // the reply prints the subcommand in capitals. In "sub/../../x" the first ".." cancels sub and
    // the second leaves the folder. Page 700 lies between the last RAM page, 600, and the first
    // archive page, 2001. A count of "x" reads as 0. "TEST ECC 0" ends with an empty text because
    // its result comes in a data message.
    struct Case {
        const char* command;
        const char* final_text;
    } cases[] = {
        {"FILECMD FOO", "FOO: Bad FILECMD (should be DEL,DIR,MD,RD,REN,UNZIP,ZDIR,ZIP)\n"},
        {"filecmd del", "DEL: Syntax Error, expecting wildcards [basedir]\n"},
        {"FILECMD MD a b", "MD: Syntax Error, expecting dirname\n"},
        {"FILECMD REN a", "REN: Syntax Error, expecting oldname newname\n"},
        {"FILECMD ZDIR", "ZDIR: Syntax Error, expecting zipfilename [wildcards]\n"},
        {"FILECMD ZIP t.zip * . x", "ZIP: Syntax Error, expecting zipfilename [wildcards [basedir]]\n"},
        // Names that would leave the database folder are refused.
        {"FILECMD DEL * ..", "DEL: Error -1: .. is outside the database folder\n"},
        {"FILECMD REN /etc/hosts x", "REN: Error -1: /etc/hosts is outside the database folder\n"},
        {"FILECMD RD sub/../../x", "RD: Error -1: sub/../../x is outside the database folder\n"},
        {"FILECMD MD c:x", "MD: Error -1: c:x is outside the database folder\n"},
        {long_name.c_str(), long_refusal.c_str()},
        {"READHIST 700", "ERROR: Invalid READHIST starting page number: 700\n"},
        {"READHIST 1 0", "ERROR: Invalid READHIST page count (must be 1-100): 0\n"},
        {"READHIST 1 101", "ERROR: Invalid READHIST page count (must be 1-100): 101\n"},
        {"READHIST 1 x", "ERROR: Invalid READHIST page count (must be 1-100): 0\n"},
        {"TEST FOO", "FOO: Bad RUN81 TEST subcommand\n"},
        {"TEST FBS get_p 99999", "GET_P(99999): Bad page_num (beyond end of Flash)\n"},
        {"TEST FBS erase 5", "ERASE(5): Bad block_num (beyond end of Flash)\n"},
        {"TEST FBS get_b 0", "GET_B(0): Bad block_num (beyond end of Flash)\n"},
        {"TEST FBS zap 1", "ZAP: Bad RUN81 TEST FBS subcommand\n"},
        {"TEST ECC 0", ""},
    };
    for (const Case& c : cases) {
        r = Run(c.command);
        ASSERT_FALSE(r.empty()) << c.command;
        EXPECT_EQ(r.back().tag, RUN81_TAG_FINAL) << c.command;
        EXPECT_EQ(Text_of(r.back()), c.final_text) << c.command;
    }
    EXPECT_EQ(access((dir + "/x").c_str(), F_OK), -1);
}

TEST_F(Offl, DirectoryListingWalksFourLevelsAndNeverALink)
{
    File("a.txt", "aa");
    std::string rel;
    for (const char* level : {"l1", "l2", "l3", "l4", "l5"}) {
        // The path grows by one level each round (l1/, l1/l2/ and so on), and each folder gets one
        // file of one byte named after its level.
        rel += std::string(level) + "/";
        mkdir((dir + "/db/" + rel).c_str(), 0700);
        File(rel + level + ".txt", "x");
    }
    mkdir((dir + "/outside").c_str(), 0700);
    std::ofstream(dir + "/outside/secret.txt") << "s";
    std::ofstream(dir + "/outside/keep.tmp") << "s";
    // The link leads to a real folder with matching files, so entering it would show as "secret"
    // in a listing or as a lost keep.tmp after a delete.
    ASSERT_EQ(symlink((dir + "/outside").c_str(), (dir + "/db/out").c_str()), 0);

    // Without a wildcard the listing uses **, as its heading shows.
    std::string all = Output(Run("filecmd dir"));
    EXPECT_NE(all.find("DIR: Directory of wildcard ** under "), std::string::npos);
    EXPECT_NE(all.find("l1/l2/l3/l4/l4.txt\n"), std::string::npos);
    EXPECT_NE(all.find(" <DIR>   l1/l2/l3/l4/l5/\n"), std::string::npos);
    EXPECT_EQ(all.find("l5.txt"), std::string::npos);        // a fifth level is not entered
    EXPECT_EQ(all.find("secret"), std::string::npos);        // nor a link
    // The folders are l1 to l5: l5 is listed though not entered, and the link is not counted. The
    // files are a.txt with 2 bytes and l1.txt to l4.txt with 1 byte each, 6 bytes in all.
    EXPECT_NE(all.find("    5 Dir(s)  ----------\n    5 File(s)          6 bytes\n"), std::string::npos);

    // A single * matches in the base folder only, which leaves a.txt with its 2 bytes; ** also
    // matches in the folders below.
    std::string base = Output(Run("FILECMD DIR *.txt"));
    EXPECT_NE(base.find(" a.txt\n"), std::string::npos);
    EXPECT_EQ(base.find("l1.txt"), std::string::npos);
    EXPECT_NE(base.find("    0 Dir(s)  ----------\n    1 File(s)          2 bytes\n"), std::string::npos);
    std::string deep = Output(Run("FILECMD DIR **.txt"));
    EXPECT_NE(deep.find("l1/l2/l3/l4/l4.txt"), std::string::npos);
    EXPECT_NE(deep.find("    5 File(s)"), std::string::npos);

    // DEL deletes below the folder, never through the link.
    File("x.tmp", "1");
    File("l1/y.tmp", "1");
    // The two are x.tmp and l1/y.tmp. A third would mean that the delete had reached keep.tmp
    // through the link.
    EXPECT_EQ(Output(Run("FILECMD DEL **.tmp")),
              "DEL: Deleting wildcard **.tmp from " + std::string(szDbPath) + "\nFiles deleted: 2\n");
    EXPECT_EQ(access((dir + "/outside/keep.tmp").c_str(), F_OK), 0);
    EXPECT_EQ(access((dir + "/db/x.tmp").c_str(), F_OK), -1);
}

TEST_F(Offl, AListingPastTheMessageLimitEnds)
{
    for (int i = 0; i < 2400; ++i)
        File("file_with_a_rather_long_name_number_" + std::to_string(i) + ".txt", "");
    const std::vector<MSG_BUF> r = Run("FILECMD DIR");
    // Echo, 254 data messages and the final one.
    ASSERT_EQ(r.size(), 256u);
    // Data tags count from 0 and the echo takes index 0, so the last data message, at index 254,
    // carries tag 253.
    EXPECT_EQ(r[254].tag, 253);
    const std::string last = Text_of(r.back());
    const std::string limit = "\n*** Error: reached output limit ***\n";
    ASSERT_GE(last.size(), limit.size());
    // Only the tail is compared, since listing text may stand before it. The notice must fit in
    // the same final message, hence the length check that follows.
    EXPECT_EQ(last.substr(last.size() - limit.size()), limit);
    EXPECT_LE(r.back().length, MSG_PAYLOAD_MAX);
}

TEST_F(Offl, MakeRemoveRenameZipAndUnzip)
{
    // Neither a nor b exists yet, so MD has to make the missing parent as well.
    EXPECT_EQ(Output(Run("FILECMD MD a/b")), "MD: created " + std::string(szDbPath) + "a/b\n");
    EXPECT_EQ(Output(Run("FILECMD RD a/b")), "RD: removed " + std::string(szDbPath) + "a/b\n");
    File("x", "xx");
    EXPECT_EQ(Output(Run("FILECMD REN x y")), "REN: new name = " + std::string(szDbPath) + "y\n");
    EXPECT_EQ(Read(dir + "/db/y"), "xx");

    mkdir((dir + "/db/sub").c_str(), 0700);
    File("sub/one.txt", "first file\n");
    File("sub/two.txt", std::string(5000, 'z'));
    File("sub/skip.dat", "no");
    // The wildcard applies inside the base folder sub, so skip.dat stays out. The names are stored
    // relative to that folder, which is why one.txt later unpacks to out/one.txt and not to
    // out/sub/one.txt.
    std::string zip = Output(Run("FILECMD ZIP t.zip *.txt sub"));
    EXPECT_NE(zip.find("ZIP: Compressing wildcard *.txt from dir " + std::string(szDbPath) + "sub/\n"),
              std::string::npos);
    EXPECT_NE(zip.find("Done ("), std::string::npos);
    EXPECT_NE(zip.find("); Zipped 2 files.\n"), std::string::npos);
    std::string list = Output(Run("FILECMD ZDIR t.zip"));
    EXPECT_NE(list.find("one.txt"), std::string::npos);
    EXPECT_NE(list.find("two.txt"), std::string::npos);
    EXPECT_EQ(list.find("skip.dat"), std::string::npos);
    // The folder out does not exist at this point; UNZIP makes it.
    std::string unzip = Output(Run("FILECMD UNZIP t.zip * out"));
    EXPECT_NE(unzip.find("); Unzipped 2 files.\n"), std::string::npos);
    EXPECT_EQ(Read(dir + "/db/out/one.txt"), "first file\n");
    EXPECT_EQ(Read(dir + "/db/out/two.txt"), std::string(5000, 'z'));
    EXPECT_EQ(Output(Run("FILECMD UNZIP t.zip * ../elsewhere")),
              "UNZIP: Error -1: ../elsewhere is outside the database folder\n");
}

namespace {
// Every entry below a folder (links as links, never followed) with a file's bytes or a link's
// target, to see that nothing changed.
std::map<std::string, std::string> Tree(const std::string& folder)
{
    namespace fs = std::filesystem;
    std::map<std::string, std::string> out;
    std::error_code ec;
    // The iterator does not enter linked folders by default. With the error code a failure ends
    // the walk instead of throwing, and a folder that cannot be opened gives an empty map.
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const std::string rel = fs::relative(it->path(), folder).string();
        // This test must come first, because is_regular_file follows links: a link to a file would
        // otherwise be recorded with the bytes of its target, as if it were a file itself.
        if (it->is_symlink())
            out[rel] = "-> " + fs::read_symlink(it->path()).string();
        else if (it->is_regular_file()) {
            std::ifstream f(it->path(), std::ios::binary);
            out[rel] = std::string(std::istreambuf_iterator<char>(f), {});
        } else
            out[rel] = "<dir>";
    }
    return out;
}

}  // namespace

// A symbolic link in the database folder to a folder outside, and one to a file outside: no
// file command goes through either, each is refused with its reason and the outside stays as it
// was; so with openat2 and with the level-by-level walk of a kernel without it.
TEST_F(Offl, NoFileCommandGoesThroughASymbolicLink)
{
    const std::string outside = dir + "/outside";
    ASSERT_EQ(mkdir(outside.c_str(), 0700), 0);
    ASSERT_EQ(mkdir((outside + "/sub").c_str(), 0700), 0);
    std::ofstream(outside + "/victim.txt") << "victim";
    std::ofstream(outside + "/x") << "x";
    std::ofstream(outside + "/sub/deep.txt") << "deep";
    mkdir((dir + "/db/sub").c_str(), 0700);
    File("sub/a.txt", "a");
    // The archive is made before the links exist, then copied outside. The cases that name
    // linkdir/in.zip thus point at a real archive, and their refusal cannot come from a missing
    // file.
    ASSERT_NE(Output(Run("FILECMD ZIP t.zip * sub")).find("Zipped 1 file."), std::string::npos);
    std::ofstream(outside + "/in.zip", std::ios::binary) << Read(dir + "/db/t.zip");
    ASSERT_EQ(symlink(outside.c_str(), (dir + "/db/linkdir").c_str()), 0);
    ASSERT_EQ(symlink((outside + "/victim.txt").c_str(), (dir + "/db/filelink").c_str()), 0);
    // Both pictures are taken once the set-up is complete, so any later difference comes from one
    // of the commands.
    const auto outside_before = Tree(outside);
    const auto inside_before = Tree(dir + "/db");

    // The link appears as the whole name (filelink), as a folder on the way (linkdir/x) and before
    // a part that does not exist yet (linkdir/new). Source and target names are both covered, as
    // in the two REN cases with linkdir.
    struct Case {
        const char* command;
        const char* name;   // the name refused
    } cases[] = {
        {"FILECMD DEL victim.txt linkdir", "linkdir"},
        {"FILECMD DEL ** linkdir/sub", "linkdir/sub"},
        {"FILECMD DIR * linkdir", "linkdir"},
        {"FILECMD UNZIP t.zip * linkdir", "linkdir"},
        {"FILECMD UNZIP t.zip * linkdir/new", "linkdir/new"},
        {"FILECMD UNZIP linkdir/in.zip * got", "linkdir/in.zip"},
        {"FILECMD REN linkdir/x y", "linkdir/x"},
        {"FILECMD REN sub/a.txt linkdir/a.txt", "linkdir/a.txt"},
        {"FILECMD REN filelink y", "filelink"},
        {"FILECMD MD linkdir/made", "linkdir/made"},
        {"FILECMD RD linkdir/sub", "linkdir/sub"},
        {"FILECMD ZIP linkdir/out.zip * sub", "linkdir/out.zip"},
        {"FILECMD ZIP out.zip * linkdir", "linkdir"},
        {"FILECMD ZDIR linkdir/in.zip", "linkdir/in.zip"},
    };
    for (bool openat2 : {true, false}) {
        Host_beneath_use_openat2(openat2);
        for (const Case& c : cases) {
            const std::string command = c.command;
            // "FILECMD " is 8 characters long, so the subcommand starts at 8 and runs to the next
            // space. For "FILECMD DEL victim.txt linkdir" that space is at 11, which gives 3
            // characters, "DEL".
            const std::string sub = command.substr(8, command.find(' ', 8) - 8);
            EXPECT_EQ(Output(Run(command)), sub + ": Error -1: " + c.name + " passes through a symbolic link\n")
                << command << (openat2 ? "" : " (walk)");
        }
        // The refusal text alone would not show a partial effect, such as an out.zip left behind,
        // so both trees are compared after each pass.
        EXPECT_EQ(Tree(outside), outside_before);
        EXPECT_EQ(Tree(dir + "/db"), inside_before);
    }
    // The last pass leaves the level-by-level walk selected, so openat2 is put back for the
    // commands that follow.
    Host_beneath_use_openat2(true);
    // The same names through a real folder are served.
    ASSERT_EQ(unlink((dir + "/db/linkdir").c_str()), 0);
    // The same name is now a real folder, which shows that the refusals above came from the link
    // and not from the name or the command's form.
    ASSERT_EQ(mkdir((dir + "/db/linkdir").c_str(), 0700), 0);
    File("linkdir/victim.txt", "v");
    EXPECT_EQ(Output(Run("FILECMD DEL victim.txt linkdir")),
              "DEL: Deleting wildcard victim.txt from " + std::string(szDbPath) + "linkdir/\nFiles deleted: 1\n");
    EXPECT_NE(Output(Run("FILECMD UNZIP t.zip * linkdir")).find("Unzipped 1 file."), std::string::npos);
    EXPECT_EQ(Read(dir + "/db/linkdir/a.txt"), "a");
}

// Archives that unpack to more than the controller's storage holds, counted as their members
// inflate and not as their records declare: refused, and nothing of them written (a file of a
// member's name keeps its bytes, no temporary file stays).
TEST_F(Offl, AnArchiveBombIsRefusedWithNothingWritten)
{
    const std::string zeros(1 << 20, '\0');
    // The limit in whole MiB plus 8, used as the number of times the 1 MiB block is repeated. If
    // the limit were 64 MiB, this would be 72.
    const int64_t past_limit_mib = (UNZIP_BYTES_MAX >> 20) + 8;
    std::vector<ZIP_MEMBER> many;
    // The <= is intended: it makes one member more than the limit allows, each of a single byte,
    // so that the count alone causes the refusal.
    for (int i = 0; i <= UNZIP_MEMBERS_MAX; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "f%04d.txt", i);
        many.push_back({name, "x"});
    }
    // Five parts of a quarter each. With a 64 MiB limit each would be 18 MiB, well below it, and
    // together 90 MiB, above it.
    std::vector<ZIP_MEMBER> parts;
    for (int i = 0; i < 5; ++i)
        parts.push_back({"part" + std::to_string(i) + ".bin", zeros, past_limit_mib / 4});
    struct Case {
        const char* what;
        std::vector<ZIP_MEMBER> members;
        int32_t result;
    } cases[] = {
        {"one member of zeros", {{"f0000.txt", zeros, past_limit_mib}}, ZIP_TOO_LARGE},
        {"more members than the limit", many, ZIP_TOO_LARGE},
        {"members under the limit each, over it together", parts, ZIP_TOO_LARGE},
        {"a member that declares 4 GB less a byte", {{"f0000.txt", zeros, past_limit_mib, 0xFFFFFFFF}}, ZIP_TOO_LARGE},
        {"a member that declares 100 bytes", {{"f0000.txt", zeros, past_limit_mib, 100}}, ZIP_CRC_ERROR},
    };
    mkdir((dir + "/db/out").c_str(), 0700);
    for (const Case& c : cases) {
        // Written afresh for each case. It shares its name with the first member of most archives,
        // so a member written before the refusal would replace "mine".
        File("out/f0000.txt", "mine");
        std::ofstream(dir + "/db/bomb.zip", std::ios::binary) << Zip_of(c.members);
        const std::string out = Output(Run("FILECMD UNZIP bomb.zip * out"));
        EXPECT_NE(out.find("Error " + std::to_string(c.result) + "; UNZIP aborted"), std::string::npos) << c.what << out;
        // The member that declares 100 bytes ends in a CRC error instead, so the text about the
        // limits is not expected for it.
        if (c.result == ZIP_TOO_LARGE) {
            EXPECT_NE(out.find("The archive unpacks to more than " + std::to_string(UNZIP_BYTES_MAX) + " bytes or " +
                               std::to_string(UNZIP_MEMBERS_MAX) + " files: refused.\n"),
                      std::string::npos)
                << c.what;
        }
        // Comparing the whole folder, not just the one file, also catches extra members and
        // temporary files left behind.
        EXPECT_EQ(Tree(dir + "/db/out"), (std::map<std::string, std::string>{{"f0000.txt", "mine"}})) << c.what;
    }
    // An archive within the limits unpacks whole.
    std::ofstream(dir + "/db/fine.zip", std::ios::binary) << Zip_of({{"f0000.txt", zeros, 2}, {"g.txt", "g"}});
    EXPECT_NE(Output(Run("FILECMD UNZIP fine.zip * out")).find("Unzipped 2 files."), std::string::npos);
    // Here the existing f0000.txt is replaced: an unpacking that succeeds does overwrite a file of
    // the same name.
    EXPECT_EQ(Read(dir + "/db/out/f0000.txt"), zeros + zeros);
}

TEST_F(Offl, ReadhistSendsRamAndArchivePages)
{
    // Each page gets a fill value of its own: RAM pages 598 to 600 hold 8 to 10 and archive pages
    // 2001 to 2009 hold 11 to 19. A page sent twice or out of order shows at once. Hist_dram_page
    // counts from 0, while Hist_arcpage_put takes the page number itself.
    for (int p = 598; p <= 600; ++p)
        std::memset(Hist_dram_page(p - 1), p - 590, HIST_PAGE_SIZE);
    for (int p = 2001; p <= 2009; ++p) {
        std::vector<uint8_t> page(HIST_PAGE_SIZE, static_cast<uint8_t>(p - 1990));
        ASSERT_EQ(Hist_arcpage_put(page.data(), p), HIST_PAGE_SIZE);
    }
    std::vector<MSG_BUF> r = Run("READHIST 598 12");
    // The echo, 12 pages and the final message. The count runs on from page 600 straight to 2001,
    // giving 3 RAM and 9 archive pages.
    ASSERT_EQ(r.size(), 14u);
    const int pages[] = {598, 599, 600, 2001, 2002, 2003, 2004, 2005, 2006, 2007, 2008, 2009};
    for (int i = 0; i < 12; ++i) {
        const MSG_BUF& m = r[static_cast<size_t>(i) + 1];
        // The tag is the position in the reply, not the page number.
        EXPECT_EQ(m.tag, i);
        ASSERT_EQ(m.length, HIST_PAGE_SIZE);
        const uint8_t want = static_cast<uint8_t>(pages[i] <= 600 ? pages[i] - 590 : pages[i] - 1990);
        EXPECT_EQ(m.payload[0], want) << pages[i];
        // The last data byte before the page header, which starts at HIST_PAGE_DATA.
        EXPECT_EQ(m.payload[HIST_PAGE_DATA - 1], want) << pages[i];
    }
    EXPECT_EQ(r.back().tag, RUN81_TAG_FINAL);
    EXPECT_EQ(r.back().length, 0);
    // A missing count sends one page; an archive page that cannot be read is all 0xFF.
    r = Run("READHIST 2500");
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[1].payload[0], 0xFF);
    EXPECT_EQ(r[1].payload[HIST_PAGE_SIZE - 1], 0xFF);
}

TEST_F(Offl, FlashTests)
{
    std::vector<MSG_BUF> r = Run("TEST ECC 100 1 0");
    ASSERT_EQ(r.size(), 3u);
    // The third argument selects the letter printed: 0 or none gives "m", 1 gives "s", as the two
    // calls below show.
    EXPECT_EQ(Text_of(r[1]), "m: 0 100 0 0, diffs=0\n");
    EXPECT_EQ(Text_of(Run("TEST ecc 0")[1]), "m: 0 0 0 0, diffs=0\n");
    EXPECT_EQ(Text_of(Run("TEST ECC 50 1 1")[1]), "s: 0 50 0 0, diffs=0\n");

    // MISC: the page filled as asked, then its codes.
    struct Case {
        // split is the number of leading bytes that get the first fill value; 0 means one value
        // for the whole page. "TEST MISC 0 100 255" gives 100 bytes of 0 and then 428 of 0xFF.
        const char* command;
        int split;
        uint8_t fill, fill2;
    } cases[] = {{"TEST MISC 255", 0, 0xFF, 0xFF}, {"TEST MISC 0 100 255", 100, 0, 0xFF}};
    for (const Case& c : cases) {
        uint8_t page[528];
        std::memset(page, c.fill, sizeof page);
        if (c.split)
            std::memset(page + c.split, c.fill2, sizeof page - c.split);
        uint8_t s1[2], m[2], s2[2];
        // The order matters for the expected text. The spare code is taken first and stored at
        // 526, then the main code of the first 512 bytes goes to 524, and the second spare code is
        // taken with both in place.
        Ecc_compute_spare(page + 512, s1);
        std::memcpy(page + 526, s1, 2);
        Ecc_compute_main(page, m);
        std::memcpy(page + 524, m, 2);
        Ecc_compute_spare(page + 512, s2);
        char want[100];
        // %2X pads with a space and not a zero, so a code byte of 0x0A prints as " A".
        std::snprintf(want, sizeof want, "ECC_spare %2X %2X\nECC_main  %2X %2X\nECC_spare %2X %2X\n", s1[0], s1[1],
                      m[0], m[1], s2[0], s2[1]);
        r = Run(c.command);
        ASSERT_EQ(r.size(), 3u) << c.command;
        EXPECT_EQ(Text_of(r[1]), want) << c.command;
        EXPECT_EQ(r.back().length, 0) << c.command;
    }
}

namespace {
// Logged point `ldp` in use with a stamp and its RAM page's header.
void Ldp(int ldp, uint32_t stamp, uint32_t start, uint32_t end, uint16_t owner, uint16_t prev)
{
    // The same stamp goes into the point's creation time and into its page header; that match ties
    // a page to the point's present configuration. The owner is passed separately so that a test
    // can make the two disagree.
    pv::set::hist_ldp_create_time(ldp - 1, static_cast<int32_t>(stamp));
    pv::set::hist_ldp_samp_rate(ldp - 1, 1);
    HIST_PAGE* p = Hist_dram_page(ldp - 1);
    p->hdr = HIST_PAGE_HDR{stamp, start, end, owner, prev};
}
void Archive(int page, uint32_t stamp, uint32_t start, uint32_t end, uint16_t ldp, uint16_t prev)
{
    // The data stays zero, as only the header matters to these tests. The page number is used as
    // it is, while Ldp subtracts 1 for its indexes.
    HIST_PAGE p{};
    p.hdr = HIST_PAGE_HDR{stamp, start, end, ldp, prev};
    ASSERT_EQ(Hist_arcpage_put(&p, page), HIST_PAGE_SIZE);
}
std::vector<uint16_t> Listed(const MSG_BUF& m)
{
    std::vector<uint16_t> out;
    // Records vary in length: a fixed part, then a text of at most 40 characters with its NUL, so
    // a 5-character text adds 6 bytes. The LDP number sits at offset 8 and is copied out because a
    // record can start at an odd address.
    for (int at = 0; at < m.length;) {
        uint16_t ldp;
        std::memcpy(&ldp, m.payload + at + 8, 2);
        out.push_back(ldp);
        at += OFFL_RECORD_FIXED + static_cast<int>(strnlen(reinterpret_cast<const char*>(m.payload + at + 20), 40)) + 1;
    }
    return out;
}
}  // namespace

TEST_F(Offl, HistoryUploadRequests)
{
    const uint32_t stamp = 5000;
    for (int ldp = 1; ldp <= 30; ++ldp)
        Ldp(ldp, stamp, 100000, 200000, static_cast<uint16_t>(ldp), 0);
    Ldp(7, stamp, 100000, 200000, 8, 0);          // its RAM page names another LDP
    Ldp(3, stamp, 150000, 200000, 3, 2001);       // a chain into the archive
    Archive(2001, stamp, 120000, 149000, 3, 2002);
    Archive(2002, stamp + 1, 110000, 119000, 3, 0);   // another configuration: the walk ends
    // The walk starts at the RAM page (150000) and goes to page 2001, whose stamp 5000 matches and
    // whose start is 120000. Page 2002 has stamp 5001, so its 110000 does not count.
    EXPECT_EQ(Offl_oldest_sample_time(3), 120000u);
    EXPECT_EQ(Offl_oldest_sample_time(7), 0u);
    // LDP 31 was never set up. It gives 0, as does LDP 7, whose page belongs to another.
    EXPECT_EQ(Offl_oldest_sample_time(31), 0u);

    // 920: from LDP 1 until an empty reply, each reply within the payload.
    std::vector<uint16_t> all;
    uint16_t after = 0;
    // Each request carries the last LDP number received, and the reply goes on after it. The bound
    // of ten rounds keeps the test finite if no empty reply comes.
    for (int round = 0; round < 10; ++round) {
        const std::vector<MSG_BUF> r = round == 0 ? Ask(UMSG_HIST_LDP_LIST, nullptr, 0)
                                                  : Ask(UMSG_HIST_LDP_LIST, &after, sizeof after);
        // Unlike a RUN81 command, these requests get a single message with no echo.
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r[0].code, UMSG_HIST_LDP_LIST_REPLY);
        EXPECT_EQ(r[0].source, OFFL_ID);
        EXPECT_LE(r[0].length, MSG_PAYLOAD_MAX);
        if (r[0].length == 0)
            break;
        const std::vector<uint16_t> got = Listed(r[0]);
        all.insert(all.end(), got.begin(), got.end());
        after = got.back();
    }
    std::vector<uint16_t> want;
    for (uint16_t l = 1; l <= 30; ++l)
        if (l != 7)
            want.push_back(l);
    // Exact equality also catches an LDP repeated or dropped where one reply ends and the next
    // begins. LDP 7 is absent because its page names LDP 8.
    EXPECT_EQ(all, want);
    const uint16_t last = 600;
    EXPECT_EQ(Ask(UMSG_HIST_LDP_LIST, &last, sizeof last)[0].length, 0);

    // 922: the RAM page of LDP 3 with its archive link kept; LDP 5's RAM link is cut.
    auto Page = [&](uint16_t ldp, uint16_t page, uint32_t from, uint32_t to) {
        // The request is 16 bytes: the start time at 4, the end time at 8, the LDP at 12 and the
        // page at 14. The first four bytes stay 0.
        uint8_t req[16] = {};
        std::memcpy(req + 4, &from, 4);
        std::memcpy(req + 8, &to, 4);
        std::memcpy(req + 12, &ldp, 2);
        std::memcpy(req + 14, &page, 2);
        return Ask(UMSG_HIST_LDP_PAGE, req, sizeof req);
    };
    std::vector<MSG_BUF> r = Page(3, HIST_PAGE_OF_REQUEST, 160000, 170000);
    ASSERT_EQ(r.size(), 1u);
    ASSERT_EQ(r[0].length, HIST_PAGE_SIZE);
    HIST_PAGE_HDR h;
    std::memcpy(&h, r[0].payload + HIST_PAGE_DATA, sizeof h);
    EXPECT_EQ(h.ldp, 3);
    // The link is kept because page 2001 belongs to LDP 3 and carries the same stamp.
    EXPECT_EQ(h.prev, 2001);
    // The link now names page 4, a RAM page and not an archive page, so the reply must not pass it
    // on.
    Ldp(5, stamp, 100000, 200000, 5, 4);
    pv::set::hist_ldp_samp_rate(4, 200);   // a rate index outside the table reads as 0
    r = Page(5, HIST_PAGE_OF_REQUEST, 1, 170000);   // a start below the interval
    ASSERT_EQ(r[0].length, HIST_PAGE_SIZE);
    std::memcpy(&h, r[0].payload + HIST_PAGE_DATA, sizeof h);
    EXPECT_EQ(h.prev, OFFL_LINK_NONE);
    // The archive page 2001 links to a page of another configuration: the link is cut.
    r = Page(3, 2001, 121000, 130000);
    ASSERT_EQ(r[0].length, HIST_PAGE_SIZE);
    std::memcpy(&h, r[0].payload + HIST_PAGE_DATA, sizeof h);
    EXPECT_EQ(h.start, 120000u);
    EXPECT_EQ(h.prev, OFFL_LINK_NONE);
    // 0 and 601 lie outside the LDP range, while 40 is inside it but not in use. All three get a
    // two-byte reply holding just the LDP number, which its length sets apart from a page.
    for (uint16_t bad : {0, 601, 40}) {
        r = Page(bad, HIST_PAGE_OF_REQUEST, 1, 2);
        ASSERT_EQ(r[0].length, 2) << bad;
        uint16_t v;
        std::memcpy(&v, r[0].payload, 2);
        EXPECT_EQ(v, bad);
    }
}
