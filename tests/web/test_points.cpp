// The I/O point requests through the real server: lists by kind, values of named points, the
// alarm relays and the calibration offset of a sensor input.
#include "tests/web/web_world.h"

#include "Mmi/audit.h"
#include "db/changes/chg_audit.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db/dbpoint.h"
#include "db_gen/pv.h"
#include "tests/support/circuit_plant.h"

#include <gtest/gtest.h>

#include <string>

namespace {
constexpr int32_t TYPE_DEGF = 1;     // anlg_value_type of a temperature sensor
// Readings of this type are shown at ten times the stored value, so the 12.5 stored in
// ListsAndValues is answered as 125.
constexpr int32_t TYPE_PPM = 17;
constexpr int32_t TYPE_PERCENT = 10;
constexpr int32_t STATE_ONLINE = 1;

// The attributes that name a point.
std::string Where(BDPT_KIND kind, int32_t point)
{
    // The lookup turns a point number into its address, where "mod" is the board and "point" the
    // channel. The replies echo these attributes in the same order and spacing, and the tests
    // match them literally, so a change here also changes what they expect.
    BDPT_REC rec{};
    Bdpt_lookup(&rec, kind, point);
    return "node=\"" + std::to_string(rec.node) + "\" mod=\"" + std::to_string(rec.board) + "\" point=\"" +
           std::to_string(rec.channel) + "\"";
}
std::string Text_of(const std::string& reply, const std::string& element)
{
    const size_t at = reply.find("<" + element);
    if (at == std::string::npos)
        return "<none>";
    const size_t gt = reply.find('>', at);
    // A self-closing tag has no text of its own; without this check the text that follows it would
    // be returned.
    if (reply[gt - 1] == '/')
        return "";
    return reply.substr(gt + 1, reply.find('<', gt) - gt - 1);
}
// The status belongs to a node and a kind, not to one point: every point of that kind on the same
// node goes online or offline with it. Nodes count from 1 and the status array from 0.
void Online(BDPT_KIND kind, int32_t point, int32_t state)
{
    BDPT_REC rec{};
    Bdpt_lookup(&rec, kind, point);
    pv::dbsy_node_status(kind, rec.node - 1) = static_cast<uint8_t>(state);
}
}  // namespace

// The helpers claim a free point, fill it and bring its node online, since an offline sensor
// answers "*" instead of its value. The number they return counts from 1 and is what the Db_ calls
// take as it is.
class WebPoints : public WebWorld {
protected:
    int32_t Sensor(const char* name, int32_t type, float value)
    {
        const int32_t p = Plant_free_point(BDPT_KIND_SI);
        Db_putval(type, anlg_value_type, DB_IDX_POINT, p);
        Db_puts(name, anlg_name, DB_IDX_POINT, p);
        Db_putfval(value, anlg_current_value, DB_IDX_POINT, p);
        Online(BDPT_KIND_SI, p, STATE_ONLINE);
        return p;
    }
    // Serves relays and inputs alike, as both keep their name and value in the same digi_ fields.
    // The value is written straight into the array, which counts from 0, hence p - 1.
    int32_t Digital(BDPT_KIND kind, const char* name, int32_t value)
    {
        const int32_t p = Plant_free_point(kind);
        Db_puts(name, digi_name, DB_IDX_POINT, p);
        pv::digi_current_value(p - 1) = static_cast<uint8_t>(value);
        Online(kind, p, STATE_ONLINE);
        return p;
    }
};

TEST_F(WebPoints, ListsAndValues)
{
    // This has to run before the first input is planted, as the whole reply is compared and its
    // count must be 0.
    EXPECT_EQ(Ask("<cmd action=\"read_inputs\"/>"),
              Xml_reply("<resp action=\"read_inputs\" error=\"0\"><total_count>0</total_count></resp>"));

    const int32_t in = Digital(BDPT_KIND_OI, "Door", 1);
    const std::string list = Ask("<cmd action=\"read_inputs\" compress=\"0\"/>");
    EXPECT_NE(list.find("<input><host>"), std::string::npos) << list;
    EXPECT_NE(list.find("<name>Door</name>"), std::string::npos) << list;
    EXPECT_NE(list.find("<total_count>1</total_count>"), std::string::npos) << list;

    // Two children, the second naming no point.
    const std::string two = Ask("<cmd action=\"read_input\" compress=\"0\"><input " + Where(BDPT_KIND_OI, in) +
                                "/><input node=\"99\" mod=\"0\" point=\"7\"/></cmd>");
    // The unknown address gets error 2 in its own element and does not spoil the answer of its
    // neighbour.
    EXPECT_NE(two.find("<input " + Where(BDPT_KIND_OI, in) + " parval=\"On\" units=\"\" units_index=\"0\" name=\"Door\">On</input>"),
              std::string::npos) << two;
    EXPECT_NE(two.find("<input node=\"99\" mod=\"0\" point=\"7\" error=\"2\"></input>"), std::string::npos) << two;

    // Any number of children: 256 answer as well as one.
    std::string many = "<cmd action=\"read_input\" compress=\"0\">";
    // The same point is named each time, so repeats must be answered one by one and not merged.
    // 256 is one more than an 8-bit count can hold.
    for (int k = 0; k < 256; ++k)
        many += "<input " + Where(BDPT_KIND_OI, in) + "/>";
    const std::string all = Ask(many + "</cmd>");
    EXPECT_NE(all.find(" error=\"0\">"), std::string::npos) << all.substr(0, 200);
    size_t answered = 0;
    // The closing tag is part of the search text, so the "On" in each parval attribute is not
    // counted as well.
    for (size_t at = all.find(">On</input>"); at != std::string::npos; at = all.find(">On</input>", at + 1))
        ++answered;
    EXPECT_EQ(answered, 256u);

    // Numbers only.
    const int32_t relay = Digital(BDPT_KIND_RO, "Fan", 1);
    const std::string num = Ask("<cmd action=\"read_relay\" num_only=\"1\"><relay " + Where(BDPT_KIND_RO, relay) +
                                "/></cmd>");
    EXPECT_EQ(Text_of(num, "relay"), "1") << num;

    // Sensors: valid only, ppm, offline.
    const int32_t hot = Sensor("Hot", TYPE_DEGF, 250.0f);
    const int32_t gas = Sensor("Gas", TYPE_PPM, 12.5f);
    const std::string sensors = Ask("<cmd action=\"read_sensor\" valid_only=\"1\" compress=\"0\"><sensor " +
                                    Where(BDPT_KIND_SI, hot) + "/><sensor " + Where(BDPT_KIND_SI, gas) + "/></cmd>");
    // With valid_only the 250 degree reading is given as NaN, while the gas sensor in the same
    // request still gets its number.
    EXPECT_NE(sensors.find(">NaN</sensor>"), std::string::npos) << sensors;
    EXPECT_NE(sensors.find("parval=\"125\""), std::string::npos) << sensors;
    EXPECT_NE(sensors.find("offset=\"0.00\""), std::string::npos) << sensors;
    // The stored 12.5 stays in place and only the node goes offline. The answer is then "*" with
    // an empty parval, not the NaN of an invalid reading.
    Online(BDPT_KIND_SI, gas, 0);
    const std::string offline = Ask("<cmd action=\"read_sensor\" valid_only=\"1\"><sensor " +
                                    Where(BDPT_KIND_SI, gas) + "/></cmd>");
    EXPECT_EQ(Text_of(offline, "sensor"), "*") << offline;
    EXPECT_NE(offline.find("parval=\"\""), std::string::npos) << offline;

    // No child of the kind: the request fails.
    EXPECT_EQ(Ask("<cmd action=\"read_sensor\"><input node=\"1\" mod=\"0\" point=\"1\"/></cmd>"),
              Xml_reply("<resp error=\"10\">Error in Data Access</resp>"));
    // Hostile numbers read nothing.
    for (const char* bad : {"node=\"abc\" mod=\"0\" point=\"1\"", "node=\"99999999999\" mod=\"1\" point=\"1\"",
                            "node=\"1\" mod=\"-5\" point=\"300\"", "node=\"1\" point=\"1\""}) {
        // The four addresses are a word, a number too big for 32 bits, a negative board and a
        // missing "mod". Each is answered as a point that does not exist, and the request itself
        // still gets a reply.
        const std::string r = Ask(std::string("<cmd action=\"read_sensor\"><sensor ") + bad + "/></cmd>");
        EXPECT_NE(r.find("error=\"2\"></sensor>"), std::string::npos) << bad << "\n" << r;
    }
}

TEST_F(WebPoints, AlarmRelays)
{
    // Relays 2 and 3 stay without a point, so the reply must skip them and number its rows by
    // relay, not by position: 1 and 4, with a count of 2.
    const int32_t r1 = Plant_point(glob_alarm_relay, 1);
    const int32_t r4 = Plant_point(glob_alarm_relay, 4);
    ASSERT_NE(r1, 0);
    ASSERT_NE(r4, 0);
    // Only relay 4 gets an enable input, which lets the checks below tell whose row it appears in.
    Db_putval(1, glob_oab_enable_oi_needed, 4);
    ASSERT_NE(Plant_point(glob_oab_enable_oi, 4), 0);
    pv::digi_current_value(r1 - 1) = 1;
    const std::string reply = Ask("<cmd action=\"read_alarm_relays\" compress=\"0\"/>");
    EXPECT_NE(reply.find("<count>2</count>"), std::string::npos) << reply;
    const size_t first = reply.find("<number>1</number><relay_output>");
    const size_t second = reply.find("<number>4</number><relay_output>");
    ASSERT_NE(first, std::string::npos) << reply;
    ASSERT_NE(second, std::string::npos) << reply;
    EXPECT_NE(reply.find("<nodetype>1</nodetype>"), std::string::npos);
    // The first and last match being the same rules out a second enable input, but both are npos
    // when there is none. The last check of this test is the one that proves it is there.
    EXPECT_EQ(reply.find("<enable_input>"), reply.rfind("<enable_input>"));
    EXPECT_GT(reply.find("<enable_input>"), second);
    EXPECT_NE(reply.find("<enable_input><addr>"), std::string::npos) << reply;
}

TEST_F(WebPoints, SensorOffsetInTheRequestsUnits)
{
    // The first index is the level and the second the account's place in it. Code 6 therefore
    // stands at level 6, place 1, the pair the audit head is compared with further down.
    Db_putval(666, syst_auth_codes, 6);
    Db_putval(6, syst_acct_codes, 6, 1);
    Db_putval(7777, syst_auth_codes, 7);
    Db_putval(1, syst_acct_codes, 7, 1);
    const int32_t temp = Sensor("Case", TYPE_DEGF, 35.0f);
    const int32_t hum = Sensor("Hum", TYPE_PERCENT, 50.0f);
    const std::string row6 = "acct=\"6\" auth=\"666\"";
    // Empty units are still sent, as units="", and then the value is taken in the units the
    // controller shows.
    auto set = [&](int32_t p, const std::string& value, const std::string& units, const std::string& user) {
        return Send("<cmd action=\"set_offset\" " + user + " units=\"" + units + "\" nodetype=\"2\" " +
                    Where(BDPT_KIND_SI, p) + " value=\"" + value + "\"/>");
    };
    EXPECT_EQ(set(temp, "2.0", "SI", "acct=\"1\" auth=\"7777\""),
              Xml_reply("<resp error=\"15\">Error in User Authorization</resp>"));
    // The second user's codes are planted too, yet the request is refused, and the refusal must
    // leave the offset untouched.
    EXPECT_EQ(Db_getfval(anlg_calibration, DB_IDX_POINT, temp), 0.0f);

    // An offset is a difference between temperatures, so only the 9/5 factor applies and not the
    // 32: 2.0 degrees C is stored as 3.6 degrees F. In a case, point 0 is the temperature sensor
    // and 1 the humidity sensor.
    struct CASE {
        int32_t temp_setting, pres_setting;
        int32_t point;
        const char* units;
        float want;
    } cases[] = {
        {4, 1, 0, "SI", 3.6f},   // SI on a degrees C controller
        {3, 1, 0, "SI", 3.6f},   // SI on a degrees F controller
        {3, 1, 0, "US", 2.0f},   // US units
        {4, 1, 0, "", 3.6f},     // as shown, degrees C
        {3, 1, 0, "", 2.0f},     // as shown, degrees F
        {3, 2, 1, "SI", 2.0f},   // a percentage is no pressure
    };
    for (const CASE& c : cases) {
        Db_putval(c.temp_setting, syst_mmiunits_temp);
        Db_putval(c.pres_setting, syst_mmiunits_pres);
        const int32_t p = c.point == 0 ? temp : hum;
        // Cleared for each case, because neighbouring cases expect the same 3.6 and a write that
        // did nothing would otherwise pass.
        Db_putfval(0.0, anlg_calibration, DB_IDX_POINT, p);
        const int32_t entries = Audit_entries();
        const std::string reply = set(p, "2.0", c.units, row6);
        EXPECT_NE(reply.find("error=\"0\""), std::string::npos) << reply;
        EXPECT_NEAR(Db_getfval(anlg_calibration, DB_IDX_POINT, p), c.want, 1e-4) << c.units << " " << c.temp_setting;
        EXPECT_EQ(Audit_entries(), entries + 1);
    }
    const std::vector<std::string> rows = Newest_audit_rows();
    // The newest entry comes from the last case, so that case has to stay the humidity one for the
    // name to match.
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[0], "Hum (via Web/XML)");
    EXPECT_EQ(rows[1].rfind("Offset From", 0), 0u) << rows[1];
    const uint8_t* head = Newest_audit_head();
    EXPECT_EQ(head[AUDIT_HEAD_LEVEL], 6);
    EXPECT_EQ(head[AUDIT_HEAD_ACCOUNT], 1);

    // Not a sensor, or no point: error 23 and nothing written.
    const int32_t entries = Audit_entries();
    // The address is that of a real sensor, so it is the nodetype alone that makes the lookup
    // fail.
    EXPECT_EQ(Send("<cmd action=\"set_offset\" " + row6 + " nodetype=\"1\" " + Where(BDPT_KIND_SI, temp) +
                   " value=\"1.0\"/>"),
              Xml_reply("<resp error=\"23\">Error: No BPIDX found</resp>"));
    EXPECT_EQ(Send("<cmd action=\"set_offset\" " + row6 + " nodetype=\"2\" node=\"98\" mod=\"0\" point=\"3\" value=\"1.0\"/>"),
              Xml_reply("<resp error=\"23\">Error: No BPIDX found</resp>"));
    // A value the database refuses: error 21.
    EXPECT_EQ(set(temp, "9999", "US", row6), Xml_reply("<resp error=\"21\">Error: Failed Operation</resp>"));
    // Text that is no number gets error 11, unlike 9999, which reads as a number and is turned
    // down later with 21. A request with no value at all gets 10.
    EXPECT_EQ(set(temp, "abc", "US", row6), Xml_reply("<resp error=\"11\">Error in XML Attribute Value</resp>"));
    EXPECT_EQ(Send("<cmd action=\"set_offset\" " + row6 + " nodetype=\"2\" " + Where(BDPT_KIND_SI, temp) + "/>"),
              Xml_reply("<resp error=\"10\">Error in Data Access</resp>"));
    EXPECT_EQ(Audit_entries(), entries);
}
