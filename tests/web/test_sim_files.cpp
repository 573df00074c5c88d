// The simulator's own requests and the file requests through the real server: database files
// saved and listed, the folder picker, the simulated tasks, a forced point value, and deleting
// files of the web folder with the site list kept in step.
#include "tests/web/web_world.h"

#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "host/host_paths.h"
#include "http/webstart.h"
#include "tests/support/circuit_plant.h"
#include "tests/support/web_fixture.h"
#include "web/system/sim_services.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
constexpr const char* ROW1 = " acct=\"3\" auth=\"12345\"";
constexpr const char* ROW2 = " acct=\"8\" auth=\"777\"";

// What the fakes of the program saw.
std::vector<std::string> commands;
uint8_t flags[SIM_TASKS];
std::string saved_in;
bool picker_answers = false;
std::string picked;

void Write_file(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string Read(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// A database file's head: the description, its NUL and 16 stream bytes with the version and the
// time of the save, then a little of the stream.
std::string Db_file(const std::string& description, uint32_t version, int month, int day, int year, int hour,
                    int minute)
{
    std::string s = description;
    s.push_back('\0');
    unsigned char head[16] = {};
    head[4] = static_cast<unsigned char>(version >> 24);
    head[5] = static_cast<unsigned char>(version >> 16);
    head[6] = static_cast<unsigned char>(version >> 8);
    head[7] = static_cast<unsigned char>(version);
    head[8] = static_cast<unsigned char>(month);
    head[9] = static_cast<unsigned char>(day);
    head[10] = static_cast<unsigned char>(year);
    head[11] = static_cast<unsigned char>(hour);
    head[12] = static_cast<unsigned char>(minute);
    s.append(reinterpret_cast<const char*>(head), sizeof head);
    s.append(40, 'x');
    return s;
}
}  // namespace

class WebSimFiles : public WebWorld {
protected:
    void SetUp() override
    {
        WebWorld::SetUp();
        Db_putval(8, syst_acct_codes, 2, 1);
        commands.clear();
        std::fill(std::begin(flags), std::end(flags), 0);
        picker_answers = false;
        Web_set_sim_services({[](const char* word) {
                                  commands.emplace_back(word);
                                  return true;
                              },
                              [](const char* name, const char* description) {
                                  saved_in = szDbPath;
                                  Write_file(std::string(szDbPath) + name,
                                             Db_file(description, 2155, 12, 13, 26, 13, 5));
                                  return true;
                              },
                              [](char* out, const char* text, bool extension) {
                                  std::snprintf(out, 13, "%.8s", text);
                                  for (char* c = out; *c; ++c)
                                      if (*c == '.')
                                          *c = '\0';
                                  if (extension)
                                      std::strcat(out, ".S81");
                              },
                              [](const char*, char* out) {
                                  if (!picker_answers)
                                      return false;
                                  std::snprintf(out, SIM_PATH_SIZE, "%s", picked.c_str());
                                  return true;
                              },
                              [](int32_t t) { return t >= 0 && t < SIM_TASKS ? &flags[t] : nullptr; }});
        db_dir = std::string(web_root_dir) + "/db/";
        std::filesystem::remove_all(db_dir);
        std::filesystem::create_directories(db_dir);
        std::snprintf(szDbPath, sizeof szDbPath, "%s", db_dir.c_str());
    }
    void TearDown() override
    {
        Web_set_sim_services(WEB_SIM_SERVICES{});
        std::snprintf(szDbPath, sizeof szDbPath, "./");
        WebWorld::TearDown();
    }
    std::string db_dir;
};

TEST_F(WebSimFiles, DatabaseFilesSavedAndListed)
{
    // An empty folder: the path without children and a total of 0.
    const std::string empty = Send(std::string("<cmd action=\"win_loaddatabase\"") + ROW1 + "/>");
    EXPECT_NE(empty.find("error=\"0\"><dbpath name=\"" + db_dir + "\"></dbpath><total>0</total></resp>"),
              std::string::npos)
        << empty;
    // Saved into another folder, which is the database folder only for the save.
    const std::string other = std::string(web_root_dir) + "/other/";
    std::filesystem::create_directories(other);
    std::string r = Send(std::string("<cmd action=\"win_savedatabase\"") + ROW1 + " filename=\"store1\" directory=\"" +
                         other + "\" description=\"Store one\"/>");
    EXPECT_NE(r.find("<operation>Success</operation>"), std::string::npos) << r;
    EXPECT_EQ(saved_in, other);
    EXPECT_EQ(std::string(szDbPath), db_dir);
    // Listed with its lower-case name, version, time (13:05 is 01 PM) and description; a file at
    // 00:30 is 12 AM; a short file and one without a NUL in its first 31 bytes are left out.
    r = Send(std::string("<cmd action=\"win_savedatabase\"") + ROW1 + " filename=\"STORE2\" description=\"Two\"/>");
    Write_file(db_dir + "NIGHT.S81", Db_file("Night", 2155, 1, 2, 26, 0, 30));
    Write_file(db_dir + "SHORT.S81", std::string("abc\0def", 7));
    Write_file(db_dir + "NONUL.S81", std::string(60, 'z'));
    r = Send(std::string("<cmd action=\"win_loaddatabase\"") + ROW1 + "/>");
    EXPECT_NE(r.find("<total>2</total>"), std::string::npos) << r;
    EXPECT_NE(r.find("<dbfile filename=\"store2\" version=\"R02.155\" year=\"26\" month=\"12\" day=\"13\" hour=\"01\" "
                     "minute=\"05\" AmPm=\"PM\" description=\"Two\">"),
              std::string::npos)
        << r;
    EXPECT_NE(r.find("filename=\"night\" version=\"R02.155\" year=\"26\" month=\"01\" day=\"02\" hour=\"12\" "
                     "minute=\"30\" AmPm=\"AM\""),
              std::string::npos)
        << r;
    // A row-7 user changes nothing.
    EXPECT_NE(Send("<cmd action=\"win_savedatabase\" filename=\"x\"/>").find("error=\"15\""), std::string::npos);
}

TEST_F(WebSimFiles, FolderPickerKeepsTheFolderUnlessOneIsChosen)
{
    // Cancelled: the database folder stays where it is, and the request still succeeds.
    std::string r = Send(std::string("<cmd action=\"win_opendirectory\"") + ROW1 + " directory=\"/tmp/elsewhere\"/>");
    EXPECT_NE(r.find("<operation>Success</operation>"), std::string::npos) << r;
    EXPECT_EQ(std::string(szDbPath), db_dir);
    EXPECT_NE(r.find("<directory>" + db_dir + "</directory>"), std::string::npos) << r;
    // A folder chosen on the host becomes it, with its separator.
    picker_answers = true;
    picked = std::string(web_root_dir) + "/html";
    r = Send(std::string("<cmd action=\"win_opendirectory\"") + ROW1 + " directory=\"/tmp\"/>");
    EXPECT_EQ(std::string(szDbPath), picked + "/");
    // A chosen folder that does not exist, and a request folder of 259 characters, keep it.
    std::snprintf(szDbPath, sizeof szDbPath, "%s", db_dir.c_str());
    picked = "/no/such/folder";
    Send(std::string("<cmd action=\"win_opendirectory\"") + ROW1 + " directory=\"/tmp\"/>");
    EXPECT_EQ(std::string(szDbPath), db_dir);
    picked = std::string(web_root_dir) + "/html";
    r = Send(std::string("<cmd action=\"win_opendirectory\"") + ROW1 + " directory=\"/" + std::string(258, 'a') + "\"/>");
    EXPECT_NE(r.find("error=\"10\""), std::string::npos) << r;
    EXPECT_EQ(std::string(szDbPath), db_dir);
}

TEST_F(WebSimFiles, TasksAndForcedValues)
{
    EXPECT_NE(Send(std::string("<cmd action=\"sim_enable_task\"") + ROW1 + " taskname=\"refig\" status=\"1\"/>")
                  .find("error=\"0\"></resp>"),
              std::string::npos);
    ASSERT_EQ(commands, std::vector<std::string>{"STARTR"});
    EXPECT_EQ(flags[SIM_TASK_REFR], 1);
    // The exact name only.
    Send(std::string("<cmd action=\"sim_enable_task\"") + ROW1 + " taskname=\"Refig\" status=\"0\"/>");
    EXPECT_EQ(commands.size(), 1u);
    EXPECT_EQ(flags[SIM_TASK_REFR], 1);
    Send(std::string("<cmd action=\"sim_enable_task\"") + ROW1 + " taskname=\"lighting\" status=\"0\"/>");
    EXPECT_EQ(commands.back(), "STOPL");
    const std::string status = Ask("<cmd action=\"sim_read_task\"/>");
    EXPECT_NE(status.find("<refig_task_status>1</refig_task_status><hvac_task_status>0</hvac_task_status>"),
              std::string::npos)
        << status;
    // A row-7 user starts nothing.
    EXPECT_NE(Send("<cmd action=\"sim_enable_task\" taskname=\"HVAC\" status=\"1\"/>").find("error=\"15\""),
              std::string::npos);
    EXPECT_EQ(flags[SIM_TASK_HVAC], 0);

    // A sensor at 10.0 shown in degrees C is stored as 50.0 degrees F.
    Db_putval(4, syst_mmiunits_temp);
    const int32_t sensor = Plant_free_point(BDPT_KIND_SI);
    Db_putval(1, anlg_value_type, DB_IDX_POINT, sensor);
    BDPT_REC rec{};
    Bdpt_lookup(&rec, BDPT_KIND_SI, sensor);
    const std::string where = " node=\"" + std::to_string(rec.node) + "\" mod=\"" + std::to_string(rec.board) +
                              "\" point=\"" + std::to_string(rec.channel) + "\"";
    EXPECT_NE(Send(std::string("<cmd action=\"sim_write_misc_value\"") + ROW1 + " nodetype=\"2\"" + where +
                   " fval=\"10.0\"/>")
                  .find("error=\"0\"></resp>"),
              std::string::npos);
    EXPECT_NEAR(Db_getfval(anlg_current_value, DB_IDX_POINT, sensor), 50.0, 0.01);
    // A variable output: nothing changes, and the request succeeds.
    EXPECT_NE(Send(std::string("<cmd action=\"sim_write_misc_value\"") + ROW1 + " nodetype=\"3\"" + where +
                   " fval=\"99\"/>")
                  .find("error=\"0\""),
              std::string::npos);
    EXPECT_NEAR(Db_getfval(anlg_current_value, DB_IDX_POINT, sensor), 50.0, 0.01);
    // A value that is no number stores nothing.
    Send(std::string("<cmd action=\"sim_write_misc_value\"") + ROW1 + " nodetype=\"2\"" + where + " fval=\"nan\"/>");
    EXPECT_NEAR(Db_getfval(anlg_current_value, DB_IDX_POINT, sensor), 50.0, 0.01);
}

TEST_F(WebSimFiles, DeleteFilesOfTheWebFolderAndTheSites)
{
    const std::string html = std::string(web_root_dir) + "/html/";
    auto site = [](int32_t s, const char* desc) {
        Db_putval(1, web_viz_file_enable, s);
        Db_puts(desc, web_viz_file_desc, s);
    };
    for (int32_t s = 1; s <= 5; ++s)
        site(s, "Site");
    for (const char* f : {"site.viz", "site2.viz", "SITE.VIZ", "site5.viz", "site0.viz", "site3.viz", "page.htm"})
        Write_file(html + f, "x");
    auto del = [&](const std::string& files, const char* user = ROW1, const std::string& type = "") {
        return Send(std::string("<cmd action=\"delete_files\"") + user + type + ">" + files + "</cmd>");
    };
    auto file = [](const std::string& name, const std::string& dir, const std::string& type = "") {
        return "<file filename=\"" + name + "\" directory=\"" + dir + "\"" + type + "/>";
    };
    // A row-2 user deletes nothing; no file element is error 10.
    EXPECT_NE(del(file("site2.viz", "/User/html"), ROW2).find("error=\"15\""), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(html + "site2.viz"));
    EXPECT_NE(del("").find("error=\"10\""), std::string::npos);
    // site2.viz as a site file: removed, and site 3 cleared.
    const std::string deleted = del(file("site2.viz", "/User/html", " type=\"edf\""));
    EXPECT_NE(deleted.find("error=\"0\""), std::string::npos) << deleted;
    EXPECT_FALSE(std::filesystem::exists(html + "site2.viz"));
    EXPECT_EQ(Db_getval(web_viz_file_enable, 3), 0);
    char desc[48] = "?";
    Db_gets(desc, web_viz_file_desc, 3);
    EXPECT_STREQ(desc, "");
    // The type of the request element holds for files without one; a backslash folder joins with
    // a backslash; names that are no site files clear none.
    del(file("site.viz", "\\User\\html") + file("SITE.VIZ", "/User/html/") + file("site5.viz", "/User/html") +
            file("site0.viz", "/User/html"),
        ROW1, " type=\"edf\"");
    EXPECT_FALSE(std::filesystem::exists(html + "site.viz"));
    EXPECT_FALSE(std::filesystem::exists(html + "SITE.VIZ"));
    EXPECT_EQ(Db_getval(web_viz_file_enable, 1), 0);
    for (int32_t s : {2, 4, 5})
        EXPECT_EQ(Db_getval(web_viz_file_enable, s), 1) << s;
    // Another type removes the file and keeps the site.
    del(file("site3.viz", "/User/html", " type=\"htm\""));
    EXPECT_FALSE(std::filesystem::exists(html + "site3.viz"));
    EXPECT_EQ(Db_getval(web_viz_file_enable, 4), 1);
    // Nothing outside the web folder: other folders, separators and ".." in names.
    const std::string outside = std::string(web_root_dir) + "/keep.txt";
    Write_file(outside, "x");
    del(file("keep.txt", web_root_dir) + file("../keep.txt", "/User/html") + file("keep.txt", "/User/html/..") +
        file("page.htm", "/etc") + file("page.htm", "/User/html/" + std::string(280, 'd')));
    EXPECT_TRUE(std::filesystem::exists(outside));
    EXPECT_TRUE(std::filesystem::exists(html + "page.htm"));
    // The keywords this system does not serve.
    const std::string viz = Send("<cmd action=\"read_viz_file\" node=\"1\"/>");
    EXPECT_NE(viz.find("error=\"3\""), std::string::npos) << viz;
    EXPECT_NE(Send("<cmd action=\"read_viz_value\"/>").find("error=\"3\""), std::string::npos);
    EXPECT_NE(Send("<cmd action=\"rename_file\"/>").find("error=\"10\""), std::string::npos);
    EXPECT_NE(Send("<cmd action=\"win_update_viz_status\"/>").find("error=\"10\""), std::string::npos);
}

// delete_files says what became of each file: the web client's own files and links are refused
// (the client is still served), and a request that removes nothing fails with the reason.
TEST_F(WebSimFiles, DeleteFilesTellsWhatWentAndKeepsTheClientAndTheOutside)
{
    const std::string root = web_root_dir;
    const std::string html = root + "/html/";
    Write_file(html + "main.js", "// the client\n");
    Write_file(html + "mine.txt", "m");
    Write_file(root + "/outside.txt", "keep");
    std::filesystem::remove(html + "link.txt");
    ASSERT_EQ(symlink((root + "/outside.txt").c_str(), (html + "link.txt").c_str()), 0);
    auto del = [&](const std::string& files) {
        return Send(std::string("<cmd action=\"delete_files\"") + ROW1 + ">" + files + "</cmd>");
    };
    auto file = [](const std::string& name, const std::string& dir = "/User/html") {
        return "<file filename=\"" + name + "\" directory=\"" + dir + "\"/>";
    };
    const std::string data_access = "<resp error=\"10\">Error in Data Access</resp>";
    const std::string not_yours = "<resp error=\"15\">Error in User Authorization</resp>";
    struct Case {
        std::string files;
        std::string reply;
    } cases[] = {
        {file("nothing.txt"), data_access},
        {file("main.js"), not_yours},
        {file("index.htm") + file("nothing.txt"), not_yours},
        {file("link.txt"), not_yours},
        {file("../outside.txt"), not_yours},
        {"<file filename=\"mine.txt\"/>", not_yours},
    };
    for (const Case& c : cases)
        EXPECT_NE(del(c.files).find(c.reply), std::string::npos) << c.files;
    EXPECT_EQ(Read(html + "main.js"), "// the client\n");
    EXPECT_EQ(Read(root + "/outside.txt"), "keep");
    EXPECT_TRUE(std::filesystem::is_symlink(html + "link.txt"));
    std::string served;
    Serve_while([&] { served = Get(port, "/html/main.js"); });
    EXPECT_EQ(served.rfind("HTTP/1.1 200", 0), 0u) << served.substr(0, 80);

    // One file removed: the request succeeds, each file saying what became of it.
    const std::string reply = del(file("mine.txt") + file("main.js") + file("nothing.txt"));
    EXPECT_NE(reply.find("error=\"0\""), std::string::npos) << reply;
    EXPECT_NE(reply.find("<file filename=\"mine.txt\" directory=\"/User/html\" result=\"removed\""),
              std::string::npos)
        << reply;
    EXPECT_NE(reply.find("filename=\"main.js\" directory=\"/User/html\" result=\"refused: a file of the web client\""),
              std::string::npos)
        << reply;
    EXPECT_NE(reply.find("filename=\"nothing.txt\" directory=\"/User/html\" result=\"not found\""), std::string::npos)
        << reply;
    EXPECT_FALSE(std::filesystem::exists(html + "mine.txt"));

    // A web folder that is a link to a folder outside: nothing in it is removed.
    const std::string root2 = root + "/root2", elsewhere = root + "/elsewhere";
    std::filesystem::create_directories(root2);
    std::filesystem::create_directories(elsewhere);
    Write_file(elsewhere + "/victim.txt", "v");
    std::filesystem::create_directory_symlink(elsewhere, root2 + "/html");
    std::snprintf(web_root_dir, sizeof web_root_dir, "%s", root2.c_str());
    EXPECT_NE(del(file("victim.txt")).find(not_yours), std::string::npos);
    EXPECT_EQ(Read(elsewhere + "/victim.txt"), "v");
    std::filesystem::remove_all(root2);
    std::filesystem::remove_all(elsewhere);
}
