// The requests of the web client through the real server on the loopback: login, generic-node
// values, the clock, the unit's names and the device descriptions, each reply compared whole.
#include "tests/web/web_world.h"

#include "Mmi/audit.h"
#include "db/changes/chg_audit.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db/dbpoint.h"
#include "db_gen/pv.h"
#include "kernel/datetime.h"
#include "kernel/kernel.h"
#include "kernel/kvars.h"
#include "nodes/devslot.h"
#include "tests/support/gn_writes.h"
#include "tests/support/circuit_plant.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// Row and place are what getauth answers as 01-03 for this pair. The write tests send it as the
// user whose writes are accepted.
const std::string ROW1 = "acct=\"3\" auth=\"12345\"";   // row 1, place 3
// This pair logs in as well, but WriteValChecksTheUserWritesAndAudits expects its write to be
// refused. It is the case of a known user without the right.
const std::string ROW5 = "acct=\"9\" auth=\"777\"";     // row 5, place 1

// Builds a read of one element. Both texts go in as they stand, so root_attrs must begin with a
// space, as in " units=\"SI\"", or it would run into the action attribute.
std::string Val_read(const std::string& attrs, const std::string& root_attrs = "")
{
    return "<cmd action=\"read_val\"" + root_attrs + "><val " + attrs + "/></cmd>";
}
}  // namespace

// A failed login is still a good reply: the root keeps error="0", and the caller must look at the
// authorization, which is 0, and at the empty access text.
TEST_F(WebWorld, GetauthNamesTheRowAndPlace)
{
    EXPECT_EQ(Ask("<cmd action=\"getauth\" acct=\"3\" auth=\"12345\"/>"),
              Xml_reply("<resp action=\"getauth\" acct=\"3\" auth=\"12345\" error=\"0\"><authtype>16777215</authtype>"
                        "<authorization>01-03</authorization><access>Supervisor</access></resp>"));
    // The code of rows 2 and 5 with the account only in row 5.
    EXPECT_EQ(Ask("<cmd action=\"getauth\" acct=\"9\" auth=\"777\"/>"),
              Xml_reply("<resp action=\"getauth\" acct=\"9\" auth=\"777\" error=\"0\"><authtype>0</authtype>"
                        "<authorization>05-01</authorization><access>HVAC All</access></resp>"));
    // Unknown pairs, and numbers that only look like a user (257 is not account 1; 0 never).
    for (const char* attrs : {"acct=\"4\" auth=\"12345\"", "acct=\"259\" auth=\"12345\"", "acct=\"0\" auth=\"0\"",
                              "acct=\"abc\" auth=\"12345\""}) {
        // 259 is 256 + 3, so an account cut to one byte would become 3 and match row 1 with this
        // code. The refused reply has no authtype element, and it echoes the attributes unchanged
        // even when they are not numbers.
        EXPECT_EQ(Ask(std::string("<cmd action=\"getauth\" ") + attrs + "/>"),
                  Xml_reply(std::string("<resp action=\"getauth\" ") + attrs +
                            " error=\"0\"><authorization>0</authorization><access></access></resp>"));
    }
    // "user" and "password" work; "acct" and "auth" win over them.
    EXPECT_NE(Ask("<cmd action=\"getauth\" user=\"3\" password=\"12345\"/>").find("<authorization>01-03<"),
              std::string::npos);
    // Both pairs are valid on their own, so the answer shows which one was used: 05-01 belongs to
    // acct and auth, 01-03 would mean user and password had won.
    EXPECT_NE(Ask("<cmd action=\"getauth\" acct=\"9\" auth=\"777\" user=\"3\" password=\"12345\"/>")
                  .find("<authorization>05-01<"),
              std::string::npos);
}

// The value appears twice: parval holds the bare number, and the element text holds it
// right-aligned in eight characters and followed by the unit. The degree sign is two bytes of
// UTF-8 in the reply. The literal is split before the F because F is a hex digit and would
// otherwise be taken into the escape.
TEST_F(WebWorld, ReadValAnswersInTheUnitsAsked)
{
    const std::string node = "nodetype=\"16\" node=\"5\" tag=\"CaseTemp\"";
    EXPECT_EQ(Ask(Val_read(node)),
              Xml_reply("<resp action=\"read_val\" error=\"0\"><val nodetype=\"16\" node=\"5\" tag=\"CaseTemp\" "
                        "display=\"Case Temperature\" name=\"Case Temp\" stat=\"Online\" statcode=\"2\" parval=\"38.5\" units=\"degf\" units_index=\"3\">    38.5\xC2\xB0"
                        "F</val></resp>"));
}

// The requests share one node and vary one thing at a time. Only the tail of each reply is
// compared, since the full set of attributes is covered by the test above.
TEST_F(WebWorld, ReadValFieldsUnitsAndChecks)
{
    const std::string node = "nodetype=\"16\" node=\"5\" tag=\"CaseTemp\"";
    // SI units: 38.5 degrees F is 3.6 degrees C.
    const std::string si = Ask(Val_read(node, " units=\"SI\""));
    // (38.5 - 32) * 5 / 9 is 3.61, shown with one decimal as 3.6. The unit name and its index
    // change together with the number.
    EXPECT_NE(si.find("parval=\"3.6\" units=\"degc\" units_index=\"4\">     3.6\xC2\xB0" "C</val>"), std::string::npos)
        << si;
    // A field: the maximum.
    const std::string max = Ask(Val_read(node + " field=\"max\""));
    EXPECT_NE(max.find("parval=\"250.0\" units=\"degf\" units_index=\"3\">   250.0\xC2\xB0" "F</val>"), std::string::npos)
        << max;
    // The same parameter by identity (cid 1, vid 101).
    const std::string by_id = Ask(Val_read("nodetype=\"16\" node=\"5\" cid=\"1\" vid=\"101\""));
    EXPECT_NE(by_id.find(">    38.5\xC2\xB0" "F</val>"), std::string::npos) << by_id;
    // An implausible temperature with valid_only.
    pv::set::octl_generic_value(NODE_POSITION - 1, PARM_CASE_TEMP - 1, 2500);
    // Values are stored in tenths, so 2500 is 250.0, the maximum read above. With valid_only the
    // number gives way to an empty parval and the text NaN, while the units stay. This step comes
    // last because it overwrites the 38.5 that the earlier reads rely on.
    const std::string nan = Ask(Val_read(node, " valid_only=\"1\""));
    EXPECT_NE(nan.find("parval=\"\" units=\"degf\" units_index=\"3\">NaN</val>"), std::string::npos) << nan;
}

TEST_F(WebWorld, ReadValMarksBadElementsAndRefusesOtherNodeTypes)
{
    // One bad element does not spoil the request: the root keeps error="0" and each element
    // carries its own result. Node 0, a missing node and an unknown tag give error="2". The last
    // element, with an attribute that is not known and no tag, comes back empty but without an
    // error. The text x inside the first one is not echoed.
    const std::string reply =
        Ask("<cmd action=\"read_val\"><val nodetype=\"16\" node=\"0\" tag=\"CaseTemp\">x</val>"
            "<val nodetype=\"16\" tag=\"CaseTemp\"/><val nodetype=\"16\" node=\"5\" tag=\"Nothing\"/>"
            "<val nodetype=\"16\" node=\"5\" foo=\"1\"/></cmd>");
    EXPECT_EQ(reply, Xml_reply("<resp action=\"read_val\" error=\"0\"><val nodetype=\"16\" node=\"0\" tag=\"CaseTemp\" "
                               "error=\"2\"></val><val nodetype=\"16\" tag=\"CaseTemp\" error=\"2\"></val>"
                               "<val nodetype=\"16\" node=\"5\" tag=\"Nothing\" error=\"2\"></val>"
                               "<val nodetype=\"16\" node=\"5\" foo=\"1\"></val></resp>"));
    // Another node type fails the whole request, not just its element: the reply is a bare error
    // root without the action.
    EXPECT_EQ(Ask("<cmd action=\"read_val\"><val nodetype=\"17\" node=\"5\" tag=\"CaseTemp\"/></cmd>"),
              Xml_reply("<resp error=\"10\">Error in Data Access</resp>"));
    // A request without any val element gets the same answer as one with a refused node type.
    EXPECT_EQ(Ask("<cmd action=\"read_val\"/>"), Xml_reply("<resp error=\"10\">Error in Data Access</resp>"));
}

// Where the length is checked decides where the error lands: on the element for attributes of a
// val, on the root for those of the command.
TEST_F(WebWorld, OverlongAttributesAreRefusedNotCut)
{
    // A tag of 21 characters is refused on its element; a value beyond its slot on the root.
    const std::string tag21(21, 'C');
    EXPECT_NE(Ask(Val_read("nodetype=\"16\" node=\"5\" tag=\"" + tag21 + "\"")).find("error=\"2\"></val>"),
              std::string::npos);
    const std::string long_value(300, 'x');
    EXPECT_NE(Ask(Val_read("nodetype=\"16\" node=\"5\" tag=\"" + long_value + "\"")).find("error=\"2\"></val>"),
              std::string::npos);
    const std::string root = Ask("<cmd action=\"getauth\" acct=\"" + long_value + "\"/>");
    // Only the first 200 characters are printed on failure, so that an echoed 300-character value
    // does not flood the log.
    EXPECT_EQ(root, Xml_reply("<resp error=\"2\">Error in XML Attributes</resp>")) << root.substr(0, 200);
    // A set value of 21 characters writes nothing.
    const std::string set21 = "40.000000000000000000";
    // The text is "40." and 18 zeros, a valid number that equals the 40.0 accepted elsewhere, so
    // its length is the reason for the refusal. The check guards the literal against a miscount.
    ASSERT_EQ(set21.size(), 21u);
    EXPECT_NE(Send("<cmd action=\"write_val\" " + ROW1 + "><val nodetype=\"16\" node=\"5\" tag=\"Setpoint\" set=\"" +
                   set21 + "\"/></cmd>")
                  .find("error=\"2\"></val>"),
              std::string::npos);
    // 350 is the setpoint the tests start from, 35.0 in tenths. Had the long text been cut and
    // used, 400 would stand here.
    EXPECT_EQ(pv::octl_generic_value(NODE_POSITION - 1, PARM_SETPOINT - 1), 350);
}

// A write has three effects that must agree: the stored value, the message to the node and the
// audit entry. The refused request may cause none of them, the accepted one exactly one of each.
TEST_F(WebWorld, WriteValChecksTheUserWritesAndAudits)
{
    Plant_capture_node_msgs();
    // The counts are taken before the first request and compared as differences, so entries left
    // from earlier do not matter.
    const int32_t entries = Audit_entries();
    const size_t writes = Gn_sent_writes().size();
    // Kept for the last check of the test: the audit entry shows origin 4, yet after the request
    // this point must hold what it held before.
    const int32_t origin = Db_getval(syst_connect_origin, 1);
    // The element is the same as in the accepted request below, and only the user differs, so the
    // refusal can come only from the authorization.
    const std::string request_row5 =
        "<cmd action=\"write_val\" " + ROW5 + "><val nodetype=\"16\" node=\"5\" tag=\"Setpoint\" set=\"40.0\"/></cmd>";
    EXPECT_EQ(Send(request_row5), Xml_reply("<resp error=\"15\">Error in User Authorization</resp>"));
    EXPECT_EQ(pv::octl_generic_value(NODE_POSITION - 1, PARM_SETPOINT - 1), 350);
    EXPECT_EQ(Gn_sent_writes().size(), writes);
    EXPECT_EQ(Audit_entries(), entries);

    const std::string reply = Send("<cmd action=\"write_val\" " + ROW1 +
                                   "><val nodetype=\"16\" node=\"5\" tag=\"Setpoint\" set=\"40.0\"/></cmd>");
    // The reply echoes the request's attributes, the credentials included, then adds the names and
    // the online state. The text is the new value, formatted as in a read.
    EXPECT_EQ(reply, Xml_reply("<resp action=\"write_val\" acct=\"3\" auth=\"12345\" error=\"0\"><val nodetype=\"16\" "
                               "node=\"5\" tag=\"Setpoint\" set=\"40.0\" display=\"Set Point\" name=\"Setpoint\" "
                               "online=\"True\">    40.0\xC2\xB0" "F</val></resp>"));
    EXPECT_EQ(pv::octl_generic_value(NODE_POSITION - 1, PARM_SETPOINT - 1), 400);
    // Fatal on a mismatch, because back() on an empty list would be undefined.
    ASSERT_EQ(Gn_sent_writes().size(), writes + 1);
    const GN_SENT_WRITE w = Gn_sent_writes().back();
    // The position is counted from 0 but the parameter from 1, unlike the stored value above,
    // where both indexes are reduced by one.
    EXPECT_EQ(w.position, NODE_POSITION - 1);
    EXPECT_EQ(w.parm, PARM_SETPOINT);
    EXPECT_EQ(w.value, 400);
    EXPECT_EQ(w.mode, 2);
    EXPECT_EQ(Audit_entries(), entries + 1);
    // The rows hold the node, the parameter by its display name, the old value and the new value,
    // in that order. The size check is fatal because the rows are indexed next.
    const std::vector<std::string> rows = Newest_audit_rows();
    ASSERT_GE(rows.size(), 4u);
    EXPECT_EQ(rows[0], "Case 5 (via Web/XML)");
    EXPECT_EQ(rows[1], "Set Point");
    // The trail keeps the code page: the degree sign is one byte there.
    EXPECT_EQ(rows[2], "35.0\xB0" "F");
    EXPECT_EQ(rows[3], "40.0\xB0" "F");
    const uint8_t* head = Newest_audit_head();
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head[AUDIT_HEAD_ORIGIN], 4);
    // Level 1 and account 3 agree with the 01-03 that getauth gives for this user.
    EXPECT_EQ(head[AUDIT_HEAD_LEVEL], 1);
    EXPECT_EQ(head[AUDIT_HEAD_ACCOUNT], 3);
    EXPECT_EQ(Db_getval(syst_connect_origin, 1), origin);
}

// The user is the accepted one throughout, so each refusal comes from the parameter or the value.
// The two kinds look different: a read-only parameter gets error="2" and no text, while a bad
// value gets the text Data Access Err. Among the bad texts, 12x begins with a valid number and
// 1e400 is too large for a double.
TEST_F(WebWorld, WriteValRefusesWhatTheParameterCannotTake)
{
    const int32_t entries = Audit_entries();
    const size_t writes = Gn_sent_writes().size();
    // The tag and the set text are put into the XML without escaping, so they must not contain
    // quotes or markup.
    auto write = [&](const std::string& tag, const std::string& set) {
        return Send("<cmd action=\"write_val\" " + ROW1 + "><val nodetype=\"16\" node=\"5\" tag=\"" + tag +
                    "\" set=\"" + set + "\"/></cmd>");
    };
    // A read-only parameter: error="2", unaudited.
    EXPECT_NE(write("Sensor", "1").find("error=\"2\"></val>"), std::string::npos);
    // Texts that are no number, and values beyond the limits.
    for (const char* bad : {"", "abc", "12x", "250.1", "1e400"})
        EXPECT_NE(write("Setpoint", bad).find(">Data Access Err</val>"), std::string::npos) << bad;
    EXPECT_NE(write("Fans", "2").find(">Data Access Err</val>"), std::string::npos);
    // Checked once after all seven refusals: one such write that slipped through would shift a
    // count.
    EXPECT_EQ(Gn_sent_writes().size(), writes);
    EXPECT_EQ(Audit_entries(), entries);
    EXPECT_EQ(pv::octl_generic_value(NODE_POSITION - 1, PARM_SETPOINT - 1), 350);
    // A yes/no parameter takes 1; a list parameter takes a key beyond its limits as it stands.
    EXPECT_NE(write("Fans", "1").find(">On</val>"), std::string::npos);
    // Stored as 1, not in tenths: the scaling seen with 40.0 and 400 belongs to the parameter, not
    // to the write.
    EXPECT_EQ(pv::octl_generic_value(NODE_POSITION - 1, PARM_FANS - 1), 1);
    write("Mode", "7");
    EXPECT_EQ(pv::octl_generic_value(NODE_POSITION - 1, PARM_MODE - 1), 7);
    // The two accepted writes, Fans and Mode, each send one message and add one audit entry.
    EXPECT_EQ(Gn_sent_writes().size(), writes + 2);
    EXPECT_EQ(Audit_entries(), entries + 2);
}

TEST_F(WebWorld, WriteToAnOfflineNodeWritesNothing)
{
    // The value comes first in the call, then the point and its indexes. The kind number is raised
    // by one to serve as an index. A status of 0 makes the node offline and must be stored before
    // the request is sent.
    Db_putval(0, dbsy_node_status, Bdpt_kind_number(BDPT_KIND_GN) + 1, NODE_ADDRESS);
    const int32_t entries = Audit_entries();
    const size_t writes = Gn_sent_writes().size();
    const std::string reply = Send("<cmd action=\"write_val\" " + ROW1 +
                                   "><val nodetype=\"16\" node=\"5\" tag=\"Setpoint\" set=\"40.0\"/></cmd>");
    // The same request as the accepted setpoint write, so only the node's state differs. The
    // element reports online="False" and has no text.
    EXPECT_NE(reply.find("online=\"False\" error=\"2\"></val>"), std::string::npos) << reply;
    EXPECT_EQ(pv::octl_generic_value(NODE_POSITION - 1, PARM_SETPOINT - 1), 350);
    EXPECT_EQ(Gn_sent_writes().size(), writes);
    EXPECT_EQ(Audit_entries(), entries);
}

// The reply splits the stored clock: 2011 becomes 11, and 1405 is hours times 100 plus minutes,
// giving hour 14 and minute 5. Numbers are not padded with zeros, and the zone offset passes
// through as stored.
TEST_F(WebWorld, ReadDateTimeReadsTheClock)
{
    Db_putval(2011, syst_current_year);
    Db_putval(12, syst_current_month);
    Db_putval(10, syst_current_day);
    Db_putval(1405, syst_current_time);
    Db_putval(9, syst_current_min_sec);
    Db_putval(-500, syst_utc_time_zone_offset);
    Db_putval(0, syst_dst_active);
    DATE_TIME dt{};
    Get_clock_record(&dt);
    // The expected epoch is worked out from the same clock record, after all its parts are set,
    // rather than written down as a number.
    const uint32_t epoch = Time_to_seconds(&dt);
    EXPECT_EQ(Ask("<cmd action=\"read_date_time\"/>"),
              Xml_reply("<resp action=\"read_date_time\" error=\"0\"><year>11</year><month>12</month><day>10</day>"
                        "<hour>14</hour><minute>5</minute><second>9</second><epoch>" + std::to_string(epoch) +
                        "</epoch><timezone>-500</timezone><daylightsavings>0</daylightsavings></resp>"));
}

TEST_F(WebWorld, WriteUnitStoresAndAuditsTheNames)
{
    // The old name is set here because the audit row quotes it next to the new one.
    Db_puts("Old Store", syst_store_name);
    const std::string reply = Send("<cmd action=\"write_unit\" " + ROW1 + "><store_name>Main Street</store_name></cmd>");
    EXPECT_EQ(reply, Xml_reply("<resp action=\"write_unit\" acct=\"3\" auth=\"12345\" error=\"0\"><store_name>"
                               "Main Street</store_name></resp>"));
    char name[20] = {};
    Db_gets(name, syst_store_name);
    EXPECT_STREQ(name, "Main Street");
    const std::vector<std::string> rows = Newest_audit_rows();
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[0], "Store Name (via Web/XML)");
    EXPECT_EQ(rows[1], "From Old Store To Main Street");
    // The user is packed into two bytes, the row in the high one and the place in the low one:
    // 01-03 becomes 0x0103.
    EXPECT_EQ(Db_getval(syst_xml_auth_acct_level), 0x0103);
}

// The texts are checked as a group before the first is stored, so a request with one bad name
// leaves no half-finished change and no audit entry.
TEST_F(WebWorld, WriteUnitChecksEveryTextBeforeItWritesOne)
{
    char before[20] = {};
    Db_gets(before, syst_store_name);
    const int32_t entries = Audit_entries();
    // A 9-character store id after a good name: nothing is written.
    EXPECT_EQ(Send("<cmd action=\"write_unit\" " + ROW1 + "><store_name>New</store_name><storeId1>123456789</storeId1>"
                   "</cmd>"),
              Xml_reply("<resp error=\"67\">Error: String Length of Name is too long</resp>"));
    // A 16-character name does not fit the 15 its parameter holds; a UTF-8 name of 15 characters
    // that are two bytes each in the request does.
    EXPECT_EQ(Send("<cmd action=\"write_unit\" " + ROW1 + "><unit_name>ABCDEFGHIJKLMNOP</unit_name></cmd>"),
              Xml_reply("<resp error=\"67\">Error: String Length of Name is too long</resp>"));
    // Read again after both refusals. The first of them carried a good store name, which would
    // show here if names were stored one by one.
    char after[20] = {};
    Db_gets(after, syst_store_name);
    EXPECT_STREQ(after, before);
    EXPECT_EQ(Audit_entries(), entries);
    // Fifteen characters make 30 bytes in the request. They are accepted because the length counts
    // after the conversion to one byte per character.
    std::string utf8_name;
    for (int k = 0; k < 15; ++k)
        utf8_name += "\xC3\xA9";   // e acute
    EXPECT_NE(Send("<cmd action=\"write_unit\" " + ROW1 + "><unit_name>" + utf8_name + "</unit_name></cmd>")
                  .find("error=\"0\""),
              std::string::npos);
    char unit[20] = {};
    Db_gets(unit, syst_qzc81_name);
    // The stored name is in the code page, where this letter is the single byte E9. The 15 bytes
    // and the closing zero fit the buffer of 20.
    EXPECT_EQ(std::string(unit), std::string(15, '\xE9'));
}

TEST_F(WebWorld, DeviceDescriptionsAndDatabaseParameters)
{
    const std::string info = Ask("<cmd action=\"read_parm_info\" device_id=\"CASE_010x\" tag=\"1\"/>");
    EXPECT_NE(info.find("<parms count=\"5\">"), std::string::npos) << info;
    // The description marks Sensor as rw="R", which matches the refusal when
    // WriteValRefusesWhatTheParameterCannotTake writes to it. The limits are padded to eight
    // characters like the values of a read.
    EXPECT_NE(info.find("<parm tag=\"Sensor\" tag_desc=\"Sensor\" unit=\"degf\" cid=\"2\" vid=\"103\" name=\"Sensor\" "
                        "min=\"   -40.0\" max=\"   250.0\" default=\"     0.0\" group=\"1\" exp=\"1\" rw=\"R\" type=\"F\"></parm>"),
              std::string::npos)
        << info;
    // The counts are those the description gives: its two menu groups and its one drop list.
    EXPECT_EQ(Ask("<cmd action=\"read_menu_groups\" device_id=\"CASE_010x\"/>"),
              Xml_reply("<resp action=\"read_menu_groups\" device_id=\"CASE_010x\" error=\"0\"><count>2</count>"
                        "<group><number>1</number><text>Temperatures</text></group>"
                        "<group><number>2</number><text>Service</text></group></resp>"));
    EXPECT_EQ(Ask("<cmd action=\"read_dyn_list_info\" device_id=\"CASE_010x\"/>"),
              Xml_reply("<resp action=\"read_dyn_list_info\" device_id=\"CASE_010x\" error=\"0\"><dyn_lists count=\"1\">"
                        "<dyn_list name=\"Modes\" count=\"3\"><t>Off</t><v>0</v><t>Auto</t><v>1</v><t>Manual</t><v>2</v>"
                        "</dyn_list></dyn_lists></resp>"));
    // An unknown device fails at the root with a code of its own.
    EXPECT_NE(Ask("<cmd action=\"read_parm_info\" device_id=\"NONE\"/>").find("<resp error=\"37\">"),
              std::string::npos);
    // The reply keeps the order of the request. An element that is not an index is echoed
    // untouched, a readable index gains its value, and a refused one gets error="15" on itself
    // while the root stays at 0.
    const std::string parms = Ask("<cmd action=\"read_database_parms\"><other>1</other><index>4807</index>"
                                  "<index>4826</index></cmd>");
    EXPECT_EQ(parms, Xml_reply("<resp action=\"read_database_parms\" error=\"0\"><other>1</other><index val=\"" +
                               std::to_string(Db_getval(syst_num_of_qzc81s)) + "\">4807</index><index error=\"15\">"
                               "4826</index></resp>"));
    EXPECT_EQ(Ask("<cmd action=\"read_database_parms\"/>"), Xml_reply("<resp error=\"10\">Error in Data Access</resp>"));
}

TEST_F(WebWorld, ReadUnitsListsTheNeighbours)
{
    // With a count of 0 the list is empty, whatever the tables of addresses hold.
    Db_putval(0, syst_num_of_qzc81s);
    const std::string none = Ask("<cmd action=\"read_units\"/>");
    EXPECT_EQ(none.find("<unit>"), std::string::npos) << none;
    EXPECT_NE(none.find("<total>0</total>"), std::string::npos) << none;
    Db_putval(2, syst_num_of_qzc81s);
    // 0x81 is listed as address 1: the top bit is left out of the reply. The second unit has that
    // bit clear and is listed as it stands.
    Db_putval(0x81, syst_address_of_qzc81, 1);
    Db_putval(2, syst_address_of_qzc81, 2);
    Db_puts("10.0.0.7", ethe_peer_ipaddresses, 1);
    Db_puts("10.0.0.8", ethe_peer_ipaddresses, 2);
    // Two ways of having no internet address: a text with only three parts, and all zeros. Both
    // are listed with ip 0 and port 0 instead of being left out.
    Db_puts("10.1.2", ethe_peer_internet_addresses, 1);
    Db_puts("0.0.0.0", ethe_peer_internet_addresses, 2);
    Db_putval(8080, ethe_peer_web_port, 1);
    Db_putval(8081, ethe_peer_web_port, 2);
    const std::string two = Ask("<cmd action=\"read_units\"/>");
    // All local entries come first, then all internet entries in the same order. The match runs to
    // the closing tag, so nothing may follow them.
    EXPECT_NE(two.find("<unit><addr>1</addr><ip>10.0.0.7</ip><port>8080</port></unit><unit><addr>2</addr><ip>10.0.0.8"
                       "</ip><port>8081</port></unit><unit_internet><addr>1</addr><ip>0</ip><port>0</port>"
                       "</unit_internet><unit_internet><addr>2</addr><ip>0</ip><port>0</port></unit_internet></resp>"),
              std::string::npos)
        << two;
    // Once the address is usable the entry also shows a port, the same 8081 as in the unit's local
    // entry.
    Db_puts("192.168.1.9", ethe_peer_internet_addresses, 2);
    EXPECT_NE(Ask("<cmd action=\"read_units\"/>").find("<ip>192.168.1.9</ip><port>8081</port></unit_internet>"),
              std::string::npos);
}

TEST_F(WebWorld, StaleValuesAreMarkedPendingAndAskedAgain)
{
    // The network is up and the node's last answer is old.
    Db_putval(255, syst_io_network_status);
    Db_putval(1300000000, syst_current_tot_sec);
    this_81_addr = 0;   // the controller's own network
    Plant_capture_node_msgs();
    // Takes out whatever was captured so far, so that the check at the end sees only messages
    // caused by the read.
    Plant_take_node_msgs();
    const std::string all = Ask(Val_read("nodetype=\"16\" node=\"5\" tag=\"CaseTemp\" field=\"all\""));
    EXPECT_NE(all.find(" pending=\"true\""), std::string::npos) << all;
    // A pending value is still delivered: the last known 38.5 stands in the reply while the node
    // is asked. With field="all" it sits in an element of its own, followed by the minimum.
    EXPECT_NE(all.find("<value parval=\"38.5\" units=\"degf\" units_index=\"3\">    38.5\xC2\xB0" "F</value><min "),
              std::string::npos)
        << all;
    // The node is asked again.
    EXPECT_FALSE(Plant_take_node_msgs().empty());
}
