// The system report, the user list, system notes, the web client's language files, the
// controller language, the software identity, the statistics reset and the refused requests,
// through the real server.
#include "tests/web/web_world.h"

#include "Mmi/lcd/lcd.h"
#include "db/dbget.h"
#include "db/dbmem.h"
#include "db/dbput.h"
#include "db/dbver.h"
#include "db_gen/pv.h"
#include "http/webstart.h"
#include "kernel/kvars.h"
#include "tests/support/web_fixture.h"
#include "web/system/report_requests.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace {
// Each of these constants is a run of attributes pasted into a request's root element, so it
// carries no leading or trailing blank; the request text around it has to supply them.
const std::string ROW1 = "acct=\"3\" auth=\"12345\"";
const std::string ROW5 = "acct=\"9\" auth=\"777\"";
// Gives the account and code as user and password instead of acct and auth. It stands for a known
// user only after Row_2_user() has run in the same test.
const std::string ROW2_BY_NAME = "user=\"2\" password=\"222\"";   // Row_2_user

// A user of row 2, account 2, code 222.
void Row_2_user()
{
    // Db_putval takes the value first and the indexes last: code 222 goes into place 2, and the
    // next line puts account 2 at row 2, place 1.
    Db_putval(222, syst_auth_codes, 2);
    Db_putval(2, syst_acct_codes, 2, 1);
}

// Reads the file as raw bytes, so the signature and the \r\n line ends can be compared exactly. A
// file that cannot be opened gives "". The folder comes from web_root_dir at the time of the call.
std::string Web_file(const std::string& name)
{
    std::ifstream f(std::string(web_root_dir) + "/html/" + name, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Fetches a path over HTTP and returns what follows the first blank line; the 4 skips the \r\n\r\n
// itself. A reply without a header end gives "", the same as an empty body.
std::string Get_body(int port, const std::string& path)
{
    std::string reply;
    Serve_while([&] { reply = Get(port, path); });
    const size_t at = reply.find("\r\n\r\n");
    return at == std::string::npos ? "" : reply.substr(at + 4);
}

// Builds the whole expected document, so a comparison with it also proves that nothing else is in
// the reply. Error_reply(15, "x") wraps <resp error="15">x</resp>, which has no action attribute,
// unlike a reply of success.
std::string Error_reply(int code, const char* text)
{
    return Xml_reply("<resp error=\"" + std::to_string(code) + "\">" + text + "</resp>");
}
}  // namespace

TEST_F(WebWorld, ReadReportWritesTheReportIntoTheWebFolder)
{
    Db_puts("Store 7", syst_store_name);
    EXPECT_EQ(Send("<cmd action=\"read_report\"/>"),
              Xml_reply("<resp action=\"read_report\" error=\"0\"><operation>Success</operation>"
                        "<filename>report.txt</filename></resp>"));
    const std::string first = Web_file("report.txt");
    // UTF-8 behind its signature.
    EXPECT_EQ(first.rfind("\xEF\xBB\xBFSystem Report            : Store 7\r\n", 0), 0u) << first;
    EXPECT_NE(first.find("Software Version         : "), std::string::npos);
    EXPECT_NE(first.find("\r\nIP Address               : "), std::string::npos);
    // The served body must equal the file byte for byte, signature included.
    EXPECT_EQ(Get_body(port, "/html/report.txt"), first);
    // A second report replaces the first.
    Db_puts("Store 8", syst_store_name);
    Send("<cmd action=\"read_report\"/>");
    // rfind with position 0 can match only at the very start, so a result of 0 means "begins
    // with". The \xBF escape ends at the S because S is no hex digit; a text beginning with a to f
    // would be swallowed by it.
    EXPECT_EQ(Web_file("report.txt").rfind("\xEF\xBB\xBFSystem Report            : Store 8\r\n", 0), 0u);
    // A report that cannot be written says so, and what stood there stays.
    const std::string path = std::string(web_root_dir) + "/html/report.txt";
    std::filesystem::remove(path);
    // A directory under the report's name makes the write fail without depending on file
    // permissions.
    std::filesystem::create_directory(path);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // request. It also keeps the directory from being empty, so a plain remove cannot clear it
    // away.
    std::ofstream(path + "/keep") << "kept";
    // The failure shows only in the operation text: the root still carries error="0", and the
    // filename element is missing.
    EXPECT_EQ(Send("<cmd action=\"read_report\"/>"),
              Xml_reply("<resp action=\"read_report\" error=\"0\"><operation>Failed</operation></resp>"));
    EXPECT_TRUE(std::filesystem::exists(path + "/keep"));
    std::filesystem::remove_all(path);
}

TEST_F(WebWorld, GetUsersListsTheNamedUsersWithoutPasswords)
{
    // The count covers places, not names: place 2 is left blank below, so three places give two
    // users and total_users is 2.
    Db_putval(3, syst_auth_kr_count);
    Db_puts("Ann", syst_auth_kr_name, 1);
    Db_puts("", syst_auth_kr_name, 2);
    Db_puts("Bob", syst_auth_kr_name, 3);
    Db_putval(1, syst_auth_kr_level, 1);
    Db_putval(4, syst_auth_kr_level, 3);
    Db_puts("secret", syst_auth_kr_pass, 1);
    // Level names are stored one place above the level: access 1 takes its name from place 2, and
    // access 4 from place 5.
    Db_puts("Service", syst_auth_kr_level_name, 2);
    Db_puts("Night crew", syst_auth_kr_level_name, 5);
    const std::string r = Ask("<cmd action=\"get_users\"/>");
    EXPECT_EQ(r, Xml_reply("<resp action=\"get_users\" error=\"0\"><user access=\"1\" access_name=\"Service\">Ann</user>"
                           "<user access=\"4\" access_name=\"Night crew\">Bob</user><total_users>2</total_users></resp>"));
}

TEST_F(WebWorld, SystemNotesAreNotKeptByThisSystem)
{
    Row_2_user();
    const std::string note = "<txt>hello</txt></cmd>";
    // The user is judged before the note is: this user gets 15, while the same note from ROW1 gets
    // as far as the file error 18.
    EXPECT_EQ(Send("<cmd action=\"write_sys_notes\" type=\"A\" arg1=\"7\" " + ROW2_BY_NAME + ">" + note),
              Error_reply(15, "Error in User Authorization"));
    EXPECT_EQ(Send("<cmd action=\"write_sys_notes\" type=\"A\" arg1=\"7\" " + ROW1 + ">" + note),
              Error_reply(18, "Error in Creating System Note File"));
    EXPECT_EQ(Ask("<cmd action=\"read_sys_notes\" type=\"A\" arg1=\"7\"/>"),
              Error_reply(19, "Error in Reading System Note File"));
    // The slots are indexed by keyword code. Zeroing them leaves each one unset until the lambda
    // below fills it, and values stay set from one name to the next.
    XML_ARG args[XML_ARG_SLOTS] = {};
    auto set = [&](int32_t code, const char* text) {
        args[code].set = 1;
        std::snprintf(args[code].text, sizeof args[code].text, "%s", text);
    };
    char name[64];
    set(XK_TYPE, "A");
    set(XK_ARG1, "7");
    // The name is the type letter and three two-digit pairs: arg1 of 7 gives 07, and the pairs
    // with no value give 00.
    Xml_sys_note_name(name, sizeof name, args);
    EXPECT_STREQ(name, "A070000.txt");
    set(XK_TYPE, "R");
    set(XK_ARG1, "1");
    set(XK_ARG2, "12");
    // Here 1 and 12 give the pairs 01 and 12, and the last pair stays 00.
    Xml_sys_note_name(name, sizeof name, args);
    EXPECT_STREQ(name, "R011200.txt");
    set(XK_FILENAME, "mine.txt");
    // A given file name wins over the type and arguments, which are still set from the case
    // before.
    Xml_sys_note_name(name, sizeof name, args);
    EXPECT_STREQ(name, "mine.txt");
}

TEST_F(WebWorld, WriteLanguageWritesTheClientsLanguageFile)
{
    Row_2_user();
    const std::string element = "<spanish a=\"1\"><w>Hola</w></spanish>";
    // The reply echoes the request's attributes and element ahead of the result; the file checked
    // below holds the element without the user's attributes.
    EXPECT_EQ(Send("<cmd action=\"write_language\" index=\"101\" " + ROW1 + ">" + element + "</cmd>"),
              Xml_reply("<resp action=\"write_language\" index=\"101\" " + ROW1 + " error=\"0\">" + element +
                        "<operation>Success</operation><index>101</index></resp>"));
    const std::string want = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>" + element;
    EXPECT_EQ(Web_file("sparmt.xml"), want);
    EXPECT_EQ(Get_body(port, "/html/sparmt.xml"), want);
    // Outside the table, without the element, or a file that cannot be written: "Fail".
    for (const std::string& req : {"<cmd action=\"write_language\" index=\"108\" " + ROW1 + ">" + element + "</cmd>",
                                   "<cmd action=\"write_language\" index=\"3\" " + ROW1 + ">" + element + "</cmd>"})
        EXPECT_NE(Send(req).find("<operation>Fail</operation>"), std::string::npos) << req;
    // A refused request must not leave a file behind either.
    EXPECT_FALSE(std::filesystem::exists(std::string(web_root_dir) + "/html/ger.xml"));
    // A row-2 user may not write it.
    EXPECT_EQ(Send("<cmd action=\"write_language\" index=\"101\" " + ROW2_BY_NAME + ">" + element + "</cmd>"),
              Error_reply(15, "Error in User Authorization"));
}

// The files a request writes into the web folder are never written through a symbolic link: a
// link of the report's or a language file's name to a file outside, and a web folder that is a
// link to a folder outside, leave the outside as it was and the request says it failed.
TEST_F(WebWorld, WebFilesAreNeverWrittenThroughALink)
{
    // A copy is needed because web_root_dir itself is overwritten further down and has to be put
    // back from here.
    const std::string root = web_root_dir;
    const std::string outside = root + "/outside.txt";
    std::ofstream(outside) << "keep";
    for (const char* name : {"report.txt", "sparmt.xml"}) {
        // create_symlink throws when the name is already taken, whereas remove on a missing file
        // does nothing.
        std::filesystem::remove(root + "/html/" + name);
        std::filesystem::create_symlink(outside, root + "/html/" + name);
    }
    const std::string language = "<cmd action=\"write_language\" index=\"101\" " + ROW1 + "><spanish/></cmd>";
    // Sends both writing requests, then reads the outside file by its real path, so a write that
    // followed the link would show as changed content. The report answers "Failed" and the
    // language file "Fail"; the closing tag in each search keeps the two apart.
    auto Both_fail = [&](const char* what) {
        EXPECT_NE(Send("<cmd action=\"read_report\"/>").find("<operation>Failed</operation>"), std::string::npos) << what;
        EXPECT_NE(Send(language).find("<operation>Fail</operation>"), std::string::npos) << what;
        std::ifstream f(outside);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(f), {}), "keep") << what;
    };
    Both_fail("links in the web folder");
    // A web root whose web folder is a link to a folder outside.
    const std::string root2 = root + "/root2", elsewhere = root + "/elsewhere";
    std::filesystem::create_directories(root2);
    std::filesystem::create_directories(elsewhere);
    // The folder behind this link is empty, so no file in it is a link; only the folder itself can
    // give cause to refuse.
    std::filesystem::create_directory_symlink(elsewhere, root2 + "/html");
    std::snprintf(web_root_dir, sizeof web_root_dir, "%s", root2.c_str());
    Both_fail("a web folder that is a link");
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
    // The root must be restored before the test ends, since web_root_dir is global and root2 is
    // about to be deleted.
    std::snprintf(web_root_dir, sizeof web_root_dir, "%s", root.c_str());
    for (const char* name : {"report.txt", "sparmt.xml"})
        std::filesystem::remove(root + "/html/" + name);
    // remove_all deletes the html link without following it, so the folder it points to needs its
    // own removal.
    std::filesystem::remove_all(root2);
    std::filesystem::remove_all(elsewhere);
    std::filesystem::remove(outside);
}

TEST_F(WebWorld, SetDinLangOnlyOnTheDinDisplay)
{
    const uint8_t type = lcd.type;
    // The same index and user succeed below once the display type is 0xFF, so this error comes
    // from the display alone.
    EXPECT_EQ(Send("<cmd action=\"set_din_lang\" index=\"3\" " + ROW5 + "/>"), Error_reply(3, "Error in XML Command"));
    lcd.type = 0xFF;
    EXPECT_EQ(Send("<cmd action=\"set_din_lang\" index=\"8\" " + ROW5 + "/>"), Error_reply(3, "Error in XML Command"));
    EXPECT_EQ(Send("<cmd action=\"set_din_lang\" index=\"3\"/>"), Error_reply(15, "Error in User Authorization"));
    // None of the three refusals above may have stored a language.
    EXPECT_EQ(sram.language, 0);
    EXPECT_NE(Send("<cmd action=\"set_din_lang\" index=\"3\" " + ROW5 + "/>").find("error=\"0\""), std::string::npos);
    EXPECT_EQ(sram.language, 3);
    // The change must reach the running language as well as the stored one.
    EXPECT_EQ(mmi_lang, 3);
    // Both are globals that outlive the test, so they are set back for the tests that follow.
    lcd.type = type;
    mmi_lang = 0;
}

// The requests left unsupported answer error 10 in whatever way they come, and change nothing: the
// changing ones (code update, database save and load, the reset, history writes) are first held
// to the rule of every change (by GET: error 70), the reads answer 10 by GET as by POST; the
// database they would touch is as it was.
TEST_F(WebWorld, UnsupportedRequestsAnswerDataAccessWhicheverWayTheyCome)
{
    // This reply is the witness for the database: it is compared whole with a second one after the
    // requests.
    const std::string name_before = Send("<cmd action=\"read_units\" compress=\"0\"/>");
    const struct {
        const char* action;
        bool changes;
    } requests[] = {{"update_code", true},         {"save_database", true},          {"load_database", true},
                    {"force_reset", true},         {"write_history", true},          {"read_directory", false},
                    {"check_db_upload_status", false}, {"check_update_status", false}};
    for (const auto& r : requests) {
        const std::string xml = std::string("<cmd action=\"") + r.action + "\" " + ROW5 + "/>";
        EXPECT_EQ(Send(xml), Error_reply(10, "Error in Data Access")) << r.action;
        // The second argument sends the same request by GET.
        const std::string by_get = Send(xml, true);
        if (r.changes)
            EXPECT_NE(by_get.find("error=\"70\""), std::string::npos) << r.action << ": " << by_get;
        else
            EXPECT_EQ(by_get, Error_reply(10, "Error in Data Access")) << r.action;
    }
    EXPECT_EQ(Send("<cmd action=\"read_units\" compress=\"0\"/>"), name_before);
}

TEST_F(WebWorld, SoftwareStatisticsAndRefusedRequests)
{
    // The version record has to be built first, because the expected text is made from it.
    Version_rec_build(&this_compile_ver, DB_BUILD_VERSION, VERSION_NONE);
    char version[64];
    Software_version_text(version, sizeof version);
    // An empty version would reduce the search below to an empty software element, so the test
    // stops here instead.
    ASSERT_GT(std::strlen(version), 0u);
    EXPECT_NE(Ask("<cmd action=\"read_software\"/>").find("<software>" + std::string(version) + "</software>"),
              std::string::npos);

    // The user is valid, so the refusal is for the value 6; the next line has a good value and no
    // user, and gets 15.
    EXPECT_EQ(Send("<cmd action=\"clear_prof_stats\" value=\"6\" " + ROW5 + "/>"), Error_reply(10, "Error in Data Access"));
    EXPECT_EQ(Send("<cmd action=\"clear_prof_stats\" value=\"5\"/>"), Error_reply(15, "Error in User Authorization"));
    // Read before the accepted request, this shows that neither refusal set the flag, so the 1
    // afterwards comes from that request.
    EXPECT_EQ(pv::hist_reset_stats(), 0);
    EXPECT_NE(Send("<cmd action=\"clear_prof_stats\" value=\"5\" " + ROW5 + "/>").find("error=\"0\""), std::string::npos);
    EXPECT_EQ(pv::hist_reset_stats(), 1);

    // These are sent without a user and still answer 10 rather than 15, so the answer does not
    // depend on who asks.
    for (const char* action : {"update_code", "save_database", "load_database", "force_reset", "read_directory",
                               "check_db_upload_status", "check_update_status", "write_history", "read_ftp_status"})
        EXPECT_EQ(Send(std::string("<cmd action=\"") + action + "\"/>"), Error_reply(10, "Error in Data Access")) << action;
}
