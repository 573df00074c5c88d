// The shared routines of the web requests case by case: the user checks, the text and unit
// conversions, the value texts of the miscellaneous points and the dispatcher's table.
#include "tests/web/web_world.h"

#include "db/authcode.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db/dbtypes.h"
#include "db_gen/pv.h"
#include "http/xmlkey.h"
#include "http/xmltext.h"
#include "http/xmlvalue.h"
#include "kernel/kvars.h"
#include "kernel/text.h"
#include "kernel/util.h"
#include "tests/support/circuit_plant.h"
#include "web/common/user_checks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {
constexpr const char* XML_DECL_TEXT = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";

XML_ARG Arg(const char* text)
{
    XML_ARG a{};
    a.set = 1;
    std::snprintf(a.text, sizeof a.text, "%s", text);
    return a;
}

uint8_t Handler_a(XML_NODE*, XML_ARG*) { return 1; }
uint8_t Handler_b(XML_NODE*, XML_ARG*) { return 0; }
}  // namespace

TEST_F(WebWorld, UserLookupAndChecks)
{
    EXPECT_EQ(Auth_code_lookup(12345, 3), 0x0103);
    EXPECT_EQ(Auth_code_lookup(777, 9), 0x0501);   // row 2 holds the code but not the account
    EXPECT_EQ(Auth_code_lookup(0, 0), 0);          // empty places hold 0: it never matches
    Db_putval(0, syst_auth_codes, 3);
    EXPECT_EQ(Auth_code_lookup(0, 3), 0);
    EXPECT_EQ(Auth_code_lookup(12345, 3 + 256), 0);   // accounts compare as whole numbers

    XML_ARG args[XML_ARG_SLOTS] = {};
    EXPECT_EQ(Xml_check_user(args), WEB_USER_NONE);
    args[XK_ACCT] = Arg("259");
    args[XK_AUTH] = Arg("12345");
    EXPECT_EQ(Xml_check_user(args), WEB_USER_NONE);   // not account 3
    EXPECT_EQ(web_user_index, XML_NO_USER);
    // "acct" without "auth": the account from acct, the code from password.
    args[XK_ACCT] = Arg("3");
    args[XK_AUTH] = XML_ARG{};
    args[XK_USER] = Arg("1");
    args[XK_PASSWORD] = Arg("12345");
    EXPECT_EQ(Xml_check_user(args), 0x0103);
    EXPECT_EQ(web_user_index, 0);

    // The level check stores what it found, but nothing without both attributes.
    Db_putval(0x0777, syst_xml_auth_acct_level);
    XML_ARG level_args[XML_ARG_SLOTS] = {};
    level_args[XK_ACCT] = Arg("3");
    EXPECT_EQ(Xml_check_auth_level(nullptr, level_args), 0);
    EXPECT_EQ(Db_getval(syst_xml_auth_acct_level), 0x0777);
    level_args[XK_AUTH] = Arg("999");
    EXPECT_EQ(Xml_check_auth_level(nullptr, level_args), 0);
    EXPECT_EQ(Db_getval(syst_xml_auth_acct_level), 0);
    level_args[XK_ACCT] = Arg("9");
    level_args[XK_AUTH] = Arg("777");
    EXPECT_EQ(Xml_check_auth_level(nullptr, level_args), 0x0501);
    EXPECT_EQ(Db_getval(syst_xml_auth_acct_level), 0x0501);
}

TEST_F(WebWorld, TextsAndUnitsOfRequests)
{
    xml_units = XML_UNITS_SI;
    EXPECT_FLOAT_EQ(Xml_to_request_units(10, 2), 145.0f);
    EXPECT_FLOAT_EQ(Xml_to_request_units(10, 4), 50.0f);
    EXPECT_FLOAT_EQ(Xml_to_request_units(10, 16), 18.0f);
    for (uint8_t units : {XML_UNITS_US, XML_UNITS_DISPLAY}) {
        xml_units = units;
        EXPECT_FLOAT_EQ(Xml_to_request_units(10, 2), 10.0f);
    }
    // Database rows: a temperature difference reports 15 or 16, a temperature 3 or 4.
    EXPECT_EQ(Xml_unit_code(DBT_F2DEGFD, XML_UNITS_SI), 16);
    EXPECT_EQ(Xml_unit_code(DBT_F2DEGFD, XML_UNITS_DISPLAY), 15);
    EXPECT_EQ(Xml_unit_code(DBT_F2DEGF, XML_UNITS_SI), 4);
    EXPECT_EQ(Xml_unit_code(DBT_F2PSI, XML_UNITS_US), 1);
    EXPECT_FLOAT_EQ(Xml_convert_unit(50.0f, DBT_F2DEGF, XML_UNITS_SI), 10.0f);
    EXPECT_FLOAT_EQ(Xml_convert_unit(50.0f, DBT_F2DEGF, XML_UNITS_DISPLAY), 50.0f);   // shown in F
    EXPECT_FLOAT_EQ(Xml_convert_unit(50.0f, DBT_F2DEGF, XML_UNITS_US), 50.0f);

    // A temperature sensor's calibration converts as a difference, its value as a temperature.
    const int32_t p = Plant_point(mis_si, 1);
    ASSERT_GT(p, 0);
    Db_putval(1, anlg_value_type, DB_IDX_POINT, p);   // a temperature
    xml_units = XML_UNITS_SI;
    uint8_t row = 0;
    EXPECT_EQ(Xml_parm_unit_index(&row, anlg_calibration, DB_IDX_POINT, p), 4);
    EXPECT_EQ(row, DBT_F2DEGFD);
    EXPECT_EQ(Xml_parm_unit_index(&row, anlg_current_value, DB_IDX_POINT, p), 4);
    EXPECT_EQ(row, DBT_F2DEGF);

    // A 300-byte text is cut to 199 bytes, never within a two-byte character.
    char buffer[XML_TEXT_SIZE];
    const std::string plain(300, 'a');
    EXPECT_EQ(Xml_text_from_utf8(buffer, plain.c_str()), 199);
    std::string wide;
    for (int k = 0; k < 150; ++k)
        wide += "\xE4\xB8\x80";   // a character the code page writes with two bytes (or "~~")
    const int32_t n = Xml_text_from_utf8(buffer, wide.c_str());
    EXPECT_LE(n, 199);
    for (int32_t k = 0; k < n; ++k) {
        if (Is_lead_byte(static_cast<uint8_t>(buffer[k]))) {
            ASSERT_LT(++k, n) << "a lead byte without its trail byte at the end";
        }
    }
}

TEST_F(WebWorld, MiscellaneousPointTexts)
{
    const int32_t relay = Plant_point(mis_ro, 1);
    ASSERT_GT(relay, 0);
    Db_puts("Door heater", digi_name, DB_IDX_POINT, relay);
    Plant_set_digi(relay, 1);
    Db_putval(2, digi_override_status, DB_IDX_POINT, relay);
    char name[XML_TEXT_SIZE];
    char value[XML_TEXT_SIZE];
    Xml_mis_ro_texts(1, name, value);
    EXPECT_STREQ(name, "Door heater");
    EXPECT_STREQ(value, "On (Man)");
    Db_putval(0, digi_override_status, DB_IDX_POINT, relay);
    EXPECT_STREQ(Xml_mis_ro_value(value, 1), "On");
}

TEST_F(WebWorld, DispatcherReportsACodeInstalledTwice)
{
    // Every request of the handlers here is installed at start.
    for (const char* request : {"getauth", "read_val", "write_val", "read_date_time", "read_units", "write_unit",
                                "read_parm_versions", "read_parm_info", "read_dyn_list_info", "read_menu_groups",
                                "read_database_parms", "read_device_summary"})
        EXPECT_NE(Xml_handler_of(Xml_keyword_code(request)), nullptr) << request;
    Console();
    // getauth is installed at start; read_webversion is built in.
    const XML_HANDLER_ROW rows[] = {{XK_GETAUTH, Handler_b}, {XK_READ_WEBVERSION, Handler_b}, {XK_CMD, Handler_a}};
    EXPECT_EQ(Xml_install_handlers(rows, 3), 1);
    const std::string console = Console();
    EXPECT_NE(console.find("request code 80 installed twice"), std::string::npos) << console;
    EXPECT_NE(console.find("request code 204 installed twice"), std::string::npos) << console;
    EXPECT_EQ(Xml_handler_of(XK_GETAUTH), &Xml_getauth);
    EXPECT_EQ(Xml_handler_of(XK_CMD), &Handler_a);
}

TEST_F(WebWorld, RequestsLeaveNoTrace)
{
    // Every request, good or bad, gives back each block and leaves the request state as it was.
    const char* const requests[] = {
        "<cmd action=\"getauth\" acct=\"3\" auth=\"12345\"/>",
        "<cmd action=\"read_val\" units=\"SI\" lang=\"g\"><val nodetype=\"16\" node=\"5\" tag=\"CaseTemp\" "
        "field=\"all\"/><val nodetype=\"16\" node=\"5\" cid=\"1\" vid=\"102\"/><val node=\"5\"/><val/></cmd>",
        "<cmd action=\"write_val\" acct=\"3\" auth=\"12345\"><val nodetype=\"16\" node=\"5\" tag=\"Fans\" set=\"1\"/>"
        "<val nodetype=\"16\" node=\"5\" tag=\"almstat1\" set=\"1\"/><val nodetype=\"16\" node=\"5\" tag=\"Mode\"/></cmd>",
        "<cmd action=\"write_unit\" acct=\"3\" auth=\"12345\"><storeId2>AB</storeId2></cmd>",
        "<cmd action=\"read_parm_info\" device_id=\"CASE_010x\" num_only=\"1\"/>",
        "<cmd action=\"read_dyn_list_info\" device_id=\"CASE_010x\"/>",
        "<cmd action=\"read_menu_groups\" device_id=\"CASE_010x\"/>",
        "<cmd action=\"read_parm_versions\"/>",
        "<cmd action=\"read_device_summary\" node=\"5\"/>",
        "<cmd action=\"read_device_summary\" node=\"199\"/>",
        "<cmd action=\"read_database_parms\"><index arg1=\"1\" arg2=\"x\">4826</index><index>99999</index></cmd>",
        "<cmd action=\"read_units\"/>",
        "<cmd action=\"read_date_time\"/>",
    };
    for (const char* xml : requests) {
        const int32_t blocks = memalloctimes;
        const uint8_t lang = mmi_lang;
        const std::string reply = Send(xml);
        EXPECT_EQ(reply.rfind(XML_DECL_TEXT, 0), 0u) << xml;
        EXPECT_EQ(memalloctimes, blocks) << xml;
        EXPECT_EQ(in_xml_request, 0) << xml;
        EXPECT_EQ(mmi_lang, lang) << xml;
        EXPECT_EQ(web_user_index, XML_NO_USER) << xml;
    }
}
