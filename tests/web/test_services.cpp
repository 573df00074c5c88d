// Energy meters and equipment operated from the browser through the real server: the meter
// lists, the service commands of a case controller, lighting zone and relay overrides, manual
// operation of inputs and relays, and the schedules that drive a node.
#include "tests/web/device_world.h"

#include "db/dbget.h"
#include "db/dbput.h"
#include "db/dbpoint.h"
#include "db/authcode.h"
#include "db_gen/pv.h"
#include "nodes/devslot.h"
#include "nodes/gnmsg.h"
#include "tests/support/circuit_plant.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Credentials as attributes, pasted into a command just before its other attributes; hence the
// leading space. The user of ROW1 may run the commands below, while ROW2 names one whose set_light
// is refused with error 15.
const std::string ROW1 = " acct=\"3\" auth=\"12345\"";
const std::string ROW2 = " acct=\"2\" auth=\"222\"";
// Positions count from 1 and index the point tables, so arrays are read at position - 1; the
// address is what a request or reply carries as the node.
constexpr int32_t METER_POSITION = 14, METER_ADDRESS = 24;
constexpr int32_t EM_POSITION = 1, EM_ADDRESS = 30;

// The attributes that name a whole node of type 16 by its address, with module and point zero.
// Replies to read_device_schedules repeat the same text, so the tests also use it to build the
// expected answer.
std::string Gn(int32_t address) { return " nodetype=\"16\" node=\"" + std::to_string(address) + "\" mod=\"0\" point=\"0\""; }
}  // namespace

// Adds to the device world a second user and a name for the case controller. The meters are left
// to Meters(), so that a test can first ask for them while there are none.
class WebServices : public WebDevices {
protected:
    void SetUp() override
    {
        WebDevices::SetUp();
        // Code 222 and account 2 go into entry 2 of their tables and together make ROW2 a known
        // user; without them its refusal would not tell a lack of rights from an unknown login.
        Db_putval(222, syst_auth_codes, 2);
        Db_putval(2, syst_acct_codes, 2, 1);
        // The audit rows name the equipment by this text, as in "Case 20 Defrost (via Web/XML)".
        Db_puts("Case 20", octl_name, DB_IDX_POINT, CC_POSITION);
    }
    // Two meters: 1 a generic node, 2 an energy-meter node.
    static void Meters()
    {
        Plant_node(BDPT_KIND_GN, METER_POSITION, METER_ADDRESS, 0, 0);
        Db_puts("Main", octl_name, DB_IDX_POINT, METER_POSITION);
        Plant_node(BDPT_KIND_EM, EM_POSITION, EM_ADDRESS, 0, 0);
        pv::emon_num_of_meters() = 2;
        // Each meter has a kind, and the kind decides which table holds its node: emgn_addr for
        // the generic one, emon_addr for the other. Both hold the node's position, not its
        // address, and are indexed from 0 while requests number the meters from 1.
        pv::emon_is_an_emon(0) = EMON_IS_AN_EMON_GENERIC;
        pv::emgn_addr(0) = METER_POSITION;
        pv::emon_is_an_emon(1) = EMON_IS_AN_EMON_E_MON;
        pv::emon_addr(1) = EM_POSITION;
        // Raw values are in tenths: 345 is reported as 34.50 kWh, 250 as a peak of 25.00 and 234
        // as 23.40 kW.
        const int32_t values[] = {345, 0, 250, 234};
        for (int32_t k = 0; k < 4; ++k)
            pv::set::octl_generic_value(METER_POSITION - 1, k, values[k]);
    }
};

TEST_F(WebServices, Meters)
{
    // With no meters planted the answer is an empty list with error 0, not a failure.
    EXPECT_EQ(Ask("<cmd action=\"read_meters\"/>"),
              Xml_reply("<resp action=\"read_meters\" read_meters=\"0\" error=\"0\"></resp>"));
    Meters();
    const std::string all = Ask("<cmd action=\"read_meters\" compress=\"0\"/>");
    EXPECT_NE(all.find("read_meters=\"2\""), std::string::npos) << all;
    EXPECT_EQ(Count_of(all, "<meter id="), 2) << all;
    EXPECT_EQ(Text_of(all, "name"), "Main") << all;
    EXPECT_EQ(Text_of(all, "node"), std::to_string(METER_ADDRESS)) << all;
    EXPECT_EQ(Text_of(all, "kwh"), "34.50") << all;
    EXPECT_EQ(Text_of(all, "pk"), "25.00") << all;
    EXPECT_EQ(Text_of(all, "kw"), "23.40") << all;
    // A peak never reset.
    EXPECT_EQ(Text_of(all, "pk_reset_dt"), "") << all;
    EXPECT_EQ(Text_of(all, "pk_reset_tm"), "") << all;
    EXPECT_EQ(Text_of(all, "pk_reset_epoch"), "0") << all;
    // Only the second meter sits on a node of type 6, so a single match shows that the two kinds
    // are told apart.
    EXPECT_EQ(Count_of(all, "<nodetype>6</nodetype>"), 1) << all;

    // Six meters in one request: ids 0 and 99 lie outside 1 to 2 and get error 39 on their own
    // element, while the others are still answered. Type 7 is no error either, it just brings no
    // fields.
    const std::string chosen = Ask("<cmd action=\"read_meter\" compress=\"0\"><meter id=\"1\" type=\"0\"/><meter id=\"0\"/>"
                                   "<meter id=\"99\"/><meter id=\"2\" type=\"1\"/><meter id=\"1\" type=\"2\"/>"
                                   "<meter id=\"1\" type=\"7\"/></cmd>");
    const std::vector<std::string> expected_errors = {"0", "39", "39", "0", "0", "0"};
    size_t at = 0;
    for (size_t k = 0; k < expected_errors.size(); ++k) {
        // Searching from at + 1 steps past the element just checked, so the k-th error is compared
        // with the k-th meter in the order of the request.
        at = chosen.find("<meter ", at + 1);
        ASSERT_NE(at, std::string::npos) << chosen;
        const size_t end = chosen.find('>', at);
        EXPECT_NE(chosen.substr(at, end - at).find("error=\"" + expected_errors[k] + "\""), std::string::npos)
            << k << " " << chosen;
    }
    // Each meter's part of the reply runs from its own tag to the next one's, which relies on the
    // reply keeping the order of the request.
    const size_t type1 = chosen.find("<meter id=\"2\" type=\"1\""), type2 = chosen.find("<meter id=\"1\" type=\"2\""),
                 type7 = chosen.find("<meter id=\"1\" type=\"7\"");
    // Counting closing tags counts the fields: type 1 gives four and type 2 six, plus one for the
    // meter element itself. Type 7 leaves only that last one.
    EXPECT_EQ(Count_of(chosen.substr(type1, type2 - type1), "</"), 4 + 1) << chosen;
    EXPECT_EQ(Count_of(chosen.substr(type2, type7 - type2), "</"), 6 + 1) << chosen;
    EXPECT_EQ(Count_of(chosen.substr(type7, chosen.find("</resp>") - type7), "</"), 1) << chosen;

    // A generic meter without its node fails the request.
    pv::emgn_addr(0) = 0;
    // Here the request as a whole gets error 10, unlike a bad id, which marks only its own meter.
    EXPECT_NE(Ask("<cmd action=\"read_meters\"/>").find(" error=\"10\""), std::string::npos);
}

TEST_F(WebServices, ServiceCommands)
{
    Plant_capture_node_msgs();
    // Empties the capture, so that what is taken after the command was sent by the command alone.
    Plant_take_node_msgs();
    const std::string r = Send("<cmd action=\"set_defrost\"" + ROW1 + Gn(CC_ADDRESS) + " operation=\"1\"/>");
    EXPECT_NE(r.find("<operation>Success</operation>"), std::string::npos) << r;
    // One write of 1 to the defrost parameter (and its read-back).
    uint8_t expected[GN_WRITE_MSG_BYTES];
    // Slot and parameter go into the message counted from 0, hence the - 1 on both. The expected
    // bytes are then searched for inside each captured payload, so other messages, such as the
    // read-back, are not counted.
    Gn_write_payload(expected, GN_CMD_WRITE, CC_SLOT - 1, CC_DEFROST - 1, 1);
    int32_t writes = 0;
    for (const NODE_MSG& m : Plant_take_node_msgs()) {
        const std::string payload(m.payload.begin(), m.payload.end());
        if (payload.find(std::string(expected, expected + GN_WRITE_MSG_BYTES)) != std::string::npos)
            ++writes;
    }
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(Newest_audit_rows(), (std::vector<std::string>{"Case 20 Defrost (via Web/XML)", "Web set to On"}));

    // Taken after the defrost's own entry; the five refusals that follow must leave this count as
    // it is.
    const int32_t entries = Audit_entries();
    EXPECT_NE(Send("<cmd action=\"set_defrost\"" + ROW1 + Gn(CC_ADDRESS) + " operation=\"2\"/>").find(" error=\"11\""),
              std::string::npos);
    EXPECT_NE(Send("<cmd action=\"set_light\"" + ROW2 + Gn(CC_ADDRESS) + " operation=\"1\"/>").find(" error=\"15\""),
              std::string::npos);
    // The service commands want a node of type 16; the same command on type 2 gets error 11, as an
    // operation out of range does.
    EXPECT_NE(Send("<cmd action=\"set_light\"" + ROW1 + " nodetype=\"2\" node=\"20\" mod=\"0\" point=\"0\" operation=\"1\"/>")
                  .find(" error=\"11\""),
              std::string::npos);
    // The pack has no case light, the world's node no slot for it: nothing is set nor audited.
    EXPECT_NE(Send("<cmd action=\"set_light\"" + ROW1 + Gn(PACK_ADDRESS) + " operation=\"1\"/>").find(" error=\"21\""),
              std::string::npos);
    // With its file index at 0 the pack is refused the main switch too, with the same error 21 as
    // for the light.
    pv::set::octl_generic_file_idx(PACK_POSITION - 1, 0);
    EXPECT_NE(Send("<cmd action=\"set_main_switch\"" + ROW1 + Gn(PACK_ADDRESS) + " operation=\"1\"/>").find(" error=\"21\""),
              std::string::npos);
    EXPECT_EQ(Audit_entries(), entries);
    // The capture was emptied by the loop above, so an empty result shows that no refused command
    // reached a node.
    EXPECT_TRUE(Plant_take_node_msgs().empty());

    // Every service answers on the case controller, each audited once.
    const char* services[] = {"set_light", "set_main_switch", "set_cleaning", "set_shutdown", "set_night_setback"};
    // The defrost was covered above; these five are sent with operation 0, which the audit words
    // as "Manual Off".
    for (const char* s : services) {
        const std::string reply = Send("<cmd action=\"" + std::string(s) + "\"" + ROW1 + Gn(CC_ADDRESS) + " operation=\"0\"/>");
        EXPECT_NE(reply.find("<operation>Success</operation>"), std::string::npos) << s << reply;
        EXPECT_EQ(Newest_audit_rows().at(1), "Web set to Manual Off") << s;
    }
    EXPECT_EQ(Audit_entries(), entries + 5);
}

TEST_F(WebServices, ZoneOverrides)
{
    pv::lite_num_of_zones() = 2;
    pv::lite_num_of_relays(0) = 2;
    const int32_t relay = Io_point(Bdpt_kind_number(BDPT_KIND_RO), "Lights 1", mis_ro, 1, 0);
    // The zone holds its relays by point number in one byte, so the number must fit in 255. The
    // zone counts two relays but only the first is filled in.
    pv::raw::lite_zone_relays(0, 0) = static_cast<uint8_t>(relay);
    const std::string zone = "<cmd action=\"set_zone_override\"" + ROW1;

    // Status 1 already is what state 0 asks for, so the command succeeds without a change and
    // without an audit entry.
    pv::lite_zone_status(0) = 1;
    const int32_t entries = Audit_entries();
    EXPECT_NE(Send(zone + " index=\"1\" state=\"0\"/>").find("<status>Status Unchanged</status>"), std::string::npos);
    EXPECT_EQ(Audit_entries(), entries);

    pv::lite_zone_status(0) = 2;
    EXPECT_NE(Send(zone + " index=\"1\" state=\"2\"/>").find("<status>Status Changed</status>"), std::string::npos);
    // Stored status and requested state are different numberings: state 2 is stored as 3, and the
    // audit shows the earlier 2 as "Manual On".
    EXPECT_EQ(pv::lite_zone_status(0), 3);
    EXPECT_EQ(Newest_audit_rows().at(1), "From Manual On To Manual Off");

    // A timed override.
    EXPECT_NE(Send(zone + " index=\"1\" state=\"3\" time=\"15\" units=\"1\"/>").find("Status Changed"), std::string::npos);
    // A timed override has a status of its own, 9, and its length goes into a separate count;
    // units 1 reads as minutes, so 15 is audited as "15min".
    EXPECT_EQ(pv::lite_zone_status(0), 9);
    EXPECT_EQ(pv::lite_timed_on_count(0), 15);
    EXPECT_EQ(Newest_audit_rows().at(1), "From Manual Off To Timed On 15min");

    struct REFUSED {
        const char* attributes;
        int32_t error;
    };
    // Indexes 257 and 259 would become 1 and 3 if cut to a byte, so they show that the range is
    // checked on the full number. Relay 3 is past the zone's count of two, and a single relay
    // takes no timed state (error 66).
    const REFUSED refused[] = {
        {" index=\"0\" state=\"1\"", 65},      {" state=\"1\"", 64},
        {" index=\"3\" state=\"1\"", 65},      {" index=\"257\" state=\"1\"", 65},
        {" index=\"1\"", 11},                   {" index=\"1\" state=\"4\"", 3},
        {" index=\"1\" state=\"259\"", 3},     {" index=\"1\" state=\"3\" time=\"1000\" units=\"1\"", 29},
        {" index=\"1\" state=\"3\" time=\"10\" units=\"3\"", 2}, {" index=\"1\" state=\"3\" time=\"10\"", 2},
        {" index=\"1\" relay=\"1\" state=\"3\"", 66}, {" index=\"1\" relay=\"3\" state=\"1\"", 65},
    };
    const int32_t before = Audit_entries();
    for (const REFUSED& c : refused)
        EXPECT_NE(Send(zone + c.attributes + "/>").find(" error=\"" + std::to_string(c.error) + "\""), std::string::npos)
            << c.attributes;
    EXPECT_EQ(Audit_entries(), before);
    // Still the timed status from before the table, so none of the refused commands touched the
    // zone.
    EXPECT_EQ(pv::lite_zone_status(0), 9);

    // The relay: manual on, back to automatic; automatic asked for automatic changes nothing.
    pv::lite_zone_status(0) = 1;
    EXPECT_NE(Send(zone + " index=\"1\" relay=\"1\" state=\"1\"/>").find("Status Changed"), std::string::npos);
    // A manual relay has override status 2, and whether it is on is kept in its current value. The
    // zone's own status stays 1, as only the relay was overridden.
    EXPECT_EQ(pv::digi_override_status(relay - 1), 2);
    EXPECT_EQ(pv::digi_current_value(relay - 1), 1);
    EXPECT_EQ(pv::lite_zone_status(0), 1);
    EXPECT_EQ(Newest_audit_rows(), (std::vector<std::string>{"Lights 1 (via Web/XML)", "From Auto-On To Manual On"}));
    EXPECT_NE(Send(zone + " index=\"1\" relay=\"1\" state=\"0\"/>").find("Status Changed"), std::string::npos);
    EXPECT_EQ(pv::digi_override_status(relay - 1), 0);
    EXPECT_EQ(Newest_audit_rows().at(1), "From Manual To Computer Mode");
    EXPECT_NE(Send(zone + " index=\"1\" relay=\"1\" state=\"0\"/>").find("Status Unchanged"), std::string::npos);
    // A relay whose node is silent.
    BDPT_REC rec{};
    // The record gives the node that carries the relay; setting that node's status to 0 makes the
    // next command fail with error 63.
    Bdpt_lookup(&rec, BDPT_KIND_RO, relay);
    pv::dbsy_node_status(BDPT_KIND_RO, rec.node - 1) = 0;
    EXPECT_NE(Send(zone + " index=\"1\" relay=\"1\" state=\"1\"/>").find(" error=\"63\""), std::string::npos);
    EXPECT_NE(Send("<cmd action=\"set_zone_override\" index=\"1\" state=\"1\"/>").find(" error=\"15\""), std::string::npos);
}

TEST_F(WebServices, ManualOperation)
{
    const int32_t input = Io_point(Bdpt_kind_number(BDPT_KIND_OI), "Door", mis_oi, 1, 0);
    const int32_t relay = Io_point(Bdpt_kind_number(BDPT_KIND_RO), "Fan", mis_ro, 1, 0);
    const std::string in = Where(Bdpt_kind_number(BDPT_KIND_OI), input), ro = Where(Bdpt_kind_number(BDPT_KIND_RO), relay);
    // Each element is answered in its place: the relay without op_mode gets error 2 and the
    // unknown note comes back empty, yet the input is operated and the request as a whole reports
    // error 0.
    const std::string r = Send("<cmd action=\"write_digi_op\"" + ROW1 + "><inputs><input " + in +
                               " op_mode=\"3\"/><note/></inputs><relays><relay " + ro + "/></relays></cmd>");
    EXPECT_NE(r.find(" error=\"0\""), std::string::npos) << r;
    EXPECT_NE(r.find("<input " + in + " op_mode=\"3\">Manual Off</input>"), std::string::npos) << r;
    EXPECT_NE(r.find("<note></note>"), std::string::npos) << r;
    EXPECT_NE(r.find("<relay " + ro + " error=\"2\"></relay>"), std::string::npos) << r;
    EXPECT_EQ(pv::digi_override_status(input - 1), 2);

    // Starts the relay from off, so that the audit's "Auto-Off" and the value turning to 1 both
    // come from this command.
    pv::digi_current_value(relay - 1) = 0;
    const std::string on = Send("<cmd action=\"write_digi_op\"" + ROW1 + "><relays><relay " + ro + " op_mode=\"2\"/></relays></cmd>");
    EXPECT_NE(on.find(">Manual On</relay>"), std::string::npos) << on;
    EXPECT_EQ(pv::digi_override_status(relay - 1), 2);
    EXPECT_EQ(pv::digi_current_value(relay - 1), 1);
    EXPECT_EQ(Newest_audit_rows(), (std::vector<std::string>{"Fan (via Web/XML)", "Digital Auto-Off To Manual On"}));

    // Nothing to operate, no user.
    EXPECT_NE(Send("<cmd action=\"write_digi_op\"" + ROW1 + "><inputs/></cmd>").find(" error=\"10\""), std::string::npos);
    EXPECT_NE(Send("<cmd action=\"write_digi_op\"><relays><relay " + ro + " op_mode=\"2\"/></relays></cmd>").find(" error=\"15\""),
              std::string::npos);
}

TEST_F(WebServices, DeviceSchedules)
{
    pv::raw::octl_gsp_defrost(CC_POSITION - 1) = 5;
    // The whole reply is compared: only the defrost schedule is set, so it alone is listed and the
    // total is 1.
    EXPECT_EQ(Ask("<cmd action=\"read_device_schedules\"" + Gn(CC_ADDRESS) + "/>"),
              Xml_reply("<resp action=\"read_device_schedules\"" + Gn(CC_ADDRESS) +
                        " error=\"0\"><defrost_sch_id>5</defrost_sch_id><total_sch>1</total_sch></resp>"));
    EXPECT_NE(Ask("<cmd action=\"read_device_schedules\" nodetype=\"2\" node=\"1\" mod=\"0\" point=\"0\"/>").find(" error=\"11\""),
              std::string::npos);
    // One schedule id of 101 fails the whole request with error 10, although the defrost id 5 is
    // still in place.
    pv::raw::octl_gsp_nite_setbk(CC_POSITION - 1) = 101;
    EXPECT_NE(Ask("<cmd action=\"read_device_schedules\"" + Gn(CC_ADDRESS) + "/>").find(" error=\"10\""), std::string::npos);
}
