// The device requests through the real server: one point or node described (read_device), a
// device's parameter list, up to 79 devices at once, compact device values, and the alarm
// inhibit of a monitoring point.
#include "tests/web/device_world.h"

#include "db/dbdevslot.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db/dbpoint.h"
#include "control/refr/refr_plant.h"
#include "db_gen/pv.h"
#include "nodes/devslot.h"
#include "db/dbtypes.h"
#include "http/xmlkey.h"
#include "http/xmltext.h"
#include "tests/support/circuit_plant.h"
#include "web/common/point_status.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {
// The text in more is appended as it stands, so it must bring its own leading space, as "
// sect=\"7\"" does. Both mod and point stay 0, because a request of this kind names a whole node
// and not one point of it.
std::string Gn(int32_t address, const std::string& more = "")
{
    return "nodetype=\"16\" node=\"" + std::to_string(address) + "\" mod=\"0\" point=\"0\"" + more;
}
std::string Read_device(const std::string& where) { return "<cmd action=\"read_device\" " + where + "/>"; }
}  // namespace

TEST_F(WebDevices, ReadDeviceOfPoints)
{
    // A kind with no branch, and points that are not there.
    for (const char* nothing : {"nodetype=\"5\" node=\"1\" mod=\"0\" point=\"0\"",
                                "nodetype=\"0\" node=\"99\" mod=\"0\" point=\"7\""}) {
        // The whole reply is compared, so it has to repeat the request's attributes in the same
        // order and hold no element at all. Error 0 with an empty body is the answer here, not an
        // error code.
        const std::string r = Ask(Read_device(nothing));
        EXPECT_EQ(r, Xml_reply("<resp action=\"read_device\" " + std::string(nothing) + " error=\"0\"></resp>"));
    }
    // The same absent address as above, asked with nodetype 2 instead of 0, is an error. Whether a
    // missing point answers empty or with error 14 thus depends on its node type.
    EXPECT_NE(Ask(Read_device("nodetype=\"2\" node=\"99\" mod=\"0\" point=\"7\"")).find(" error=\"14\""),
              std::string::npos);

    // A cleaning input overridden on by hand.
    const int32_t clean = Io_point(Bdpt_kind_number(BDPT_KIND_OI), "Clean 1", rfct_clean_oi, CC_SG, CC_CT);
    // Io_point returns a point number that counts from 1, while the pv accessors count from 0,
    // hence the - 1 on each direct access. The request itself carries the address that Where makes
    // from the unshifted number.
    pv::digi_current_value(clean - 1) = 1;
    // The value 1 set above gives the "On" and override status 2 gives the "(Man)" of the text
    // expected below, while parval stays the bare 1.
    pv::set::digi_override_status(clean - 1, 2);
    const std::string oi = Ask(Read_device(Where(Bdpt_kind_number(BDPT_KIND_OI), clean)));
    EXPECT_EQ(Text_of(oi, "type"), "MoniClean") << oi;
    EXPECT_EQ(Text_of(oi, "name"), "Clean 1") << oi;
    EXPECT_EQ(Text_of(oi, "val"), "On (Man)") << oi;
    EXPECT_EQ(Attr_of(oi, "parval"), "1") << oi;
    EXPECT_EQ(Text_of(oi, "nodetype"), "0") << oi;
    // The element order of an on/off input.
    const char* order[] = {"<host>", "<name>", "<type>", "<model>", "<val ", "<stat>", "<alarm>", "<nodetype>",
                           "<addr>", "<node>", "<mod>", "<point>"};
    // Each search starts at the beginning of the reply and the comparison is strict, so the first
    // occurrence of every element must lie behind that of the one before. The closing bracket in
    // "<node>" keeps it from matching "<nodetype>", and the space in "<val " keeps it from
    // matching a longer name such as "<valref>".
    size_t last = 0;
    for (const char* e : order) {
        const size_t at = oi.find(e);
        // A missing element ends the test here, since npos is the largest size_t and, taken over
        // into last, would make all later comparisons fail as well.
        ASSERT_NE(at, std::string::npos) << e << " " << oi;
        EXPECT_GT(at, last) << e;
        last = at;
    }

    // A case sensor of a circuit whose alarms wait for their inhibit, then are inhibited.
    const int32_t sensor = Io_point(Bdpt_kind_number(BDPT_KIND_SI), "Case 1", rfct_case_temp, CC_SG, CC_CT);
    // The inhibit state is kept per circuit and not per sensor: it is indexed by the same pair the
    // sensor was created with. State 2 reads "Inhibit wait" and state 1, set further down, reads
    // "Inhibit".
    pv::raw::rfct_mon_pt_alrm_inhibit(CC_SG - 1, CC_CT - 1) = 2;
    const std::string si = Ask(Read_device(Where(Bdpt_kind_number(BDPT_KIND_SI), sensor)));
    EXPECT_EQ(Text_of(si, "type"), "Monitoring") << si;
    EXPECT_EQ(Text_of(si, "stat"), "Inhibit wait") << si;
    EXPECT_EQ(Text_of(si, "nodetype"), "2") << si;
    pv::raw::rfct_mon_pt_alrm_inhibit(CC_SG - 1, CC_CT - 1) = 1;
    EXPECT_EQ(Text_of(Ask(Read_device(Where(Bdpt_kind_number(BDPT_KIND_SI), sensor))), "stat"), "Inhibit");

    // A number above a byte names nothing: node 261 is not node 5.
    BDPT_REC rec{};
    // The sensor's real address is looked up so that board and channel in the request are right
    // and only the node is off by 256. Cut to a byte, the number would be the sensor's own node
    // again (261 - 256 = 5) and the request would wrongly find it.
    Bdpt_lookup(&rec, BDPT_KIND_SI, sensor);
    EXPECT_NE(Ask(Read_device("nodetype=\"2\" node=\"" + std::to_string(rec.node + 256) + "\" mod=\"" +
                              std::to_string(rec.board) + "\" point=\"" + std::to_string(rec.channel) + "\""))
                  .find(" error=\"14\""),
              std::string::npos);
}

// A circuit's case sensor with no alarm in the log (every case alarm disabled, as a new circuit
// has them): its state never reads "Alarm", whatever the case control does; a defrost in any of
// its parts reads "Defrosting", a shut-down circuit "Off", a thermostat cut in or out "OK".
TEST_F(WebDevices, ReadDeviceShowsNoAlarmStateWithoutAnActiveAlarm)
{
    // One sensor serves all cases. Between two requests only the status of its circuit changes, so
    // a different text can only come from that status.
    const int32_t sensor = Io_point(Bdpt_kind_number(BDPT_KIND_SI), "Case 1", rfct_case_temp, CC_SG, CC_CT);
    const struct {
        int32_t status;   // rfct_algo_status
        const char* stat;
    } cases[] = {{CIRC_THERMOSTAT_CUTIN, "OK"},
                 {CIRC_THERMOSTAT_CUTOUT, "OK"},
                 {CIRC_DRIP_DOWN, "Defrosting"},
                 {CIRC_DEFROSTING, "Defrosting"},
                 {CIRC_SHUTDOWN, "Off"}};
    for (const auto& c : cases) {
        // The status is written straight into the database without running the case control, so
        // each state is in place when the next request reads it.
        pv::rfct_algo_status(CC_SG - 1, CC_CT - 1) = static_cast<uint8_t>(c.status);
        const std::string si = Ask(Read_device(Where(Bdpt_kind_number(BDPT_KIND_SI), sensor)));
        EXPECT_EQ(Text_of(si, "stat"), c.stat) << c.status << " " << si;
    }
}

// A device page names the model of a sensor by its sensor type and that of a variable output by
// its output type, with the texts the LCD's lists give them.
TEST_F(WebDevices, ReadDeviceNamesTheModelOfSensorsAndOutputs)
{
    // Here type is the value type stored for the point, not its kind: kind selects which of the
    // two points below is asked, and type selects the model text.
    struct CASE {
        int32_t kind, type;
        const char* model;
    };
    const int32_t sensor = Io_point(Bdpt_kind_number(BDPT_KIND_SI), "Case 1", rfct_case_temp, CC_SG, CC_CT);
    const int32_t output = Io_point(Bdpt_kind_number(BDPT_KIND_VO), "Cond fans", rfcd_inv, 1, 0);
    for (const CASE& c : {CASE{Bdpt_kind_number(BDPT_KIND_SI), 1, "Temp"}, CASE{Bdpt_kind_number(BDPT_KIND_SI), 5, "Suct Press"},
                          CASE{Bdpt_kind_number(BDPT_KIND_SI), 13, "Photo Out"}, CASE{Bdpt_kind_number(BDPT_KIND_SI), 43, "kW"},
                          CASE{Bdpt_kind_number(BDPT_KIND_SI), 63, "Press 13"}, CASE{Bdpt_kind_number(BDPT_KIND_VO), 91, "0-10 Volts"},
                          CASE{Bdpt_kind_number(BDPT_KIND_VO), 94, "Max Steps"}}) {
        const int32_t point = c.kind == Bdpt_kind_number(BDPT_KIND_SI) ? sensor : output;
        // Db_putval takes the point number itself, counted from 1, whereas the accessor in the
        // next line needs point - 1. The assertion proves that both reach the same point and that
        // the type was stored, so a wrong model text afterwards is the reply's doing.
        Db_putval(c.type, anlg_value_type, DB_IDX_POINT, point);
        ASSERT_EQ(pv::anlg_value_type(point - 1), c.type);
        const std::string r = Ask(Read_device(Where(c.kind, point)));
        EXPECT_EQ(Text_of(r, "model"), c.model) << r;
    }
}

TEST_F(WebDevices, ReadDeviceOfGenericNodes)
{
    // The case controller answers section 7 as section 1.
    pv::set::octl_generic_value(CC_POSITION - 1, CC_TEMP1 - 1, 385);
    // Generic values are held in tenths here: the 385 stored above must come back as parval 38.5.
    // The section number 7 must give the name, the arguments and the temperature of section 1.
    const std::string cc = Ask(Read_device(Gn(CC_ADDRESS, " sect=\"7\"")));
    EXPECT_EQ(Text_of(cc, "type"), "EVAP") << cc;
    EXPECT_EQ(Text_of(cc, "name"), "Dairy A") << cc;
    EXPECT_EQ(Text_of(cc, "arg1"), "4280") << cc;
    EXPECT_EQ(Text_of(cc, "arg5"), "1") << cc;
    EXPECT_EQ(Text_of(cc, "multi"), "1") << cc;
    EXPECT_EQ(Text_of(cc, "model"), device_slot[CC_SLOT - 1].model_name) << cc;
    EXPECT_EQ(Text_of(cc, "device_id"), "QZCC2_010x") << cc;
    EXPECT_EQ(Text_of(cc, "filename"), "qzcc2.edf") << cc;
    EXPECT_EQ(Attr_of(cc, "parval"), "38.5") << cc;
    EXPECT_EQ(Attr_of(cc, "units_index"), "3") << cc;
    for (const char* flag : {"mainswitch", "lights", "night", "defrost", "cleaning", "shutdown"})
        EXPECT_EQ(Text_of(cc, flag), "1") << flag;
    // Section 2 of the same node has a name of its own, so the name follows the section and not
    // just the node address.
    EXPECT_EQ(Text_of(Ask(Read_device(Gn(CC_ADDRESS, " sect=\"2\""))), "name"), "Dairy B");

    // Node states.
    struct STATE_CASE {
        int32_t state;
        const char* stat;
    };
    // States 0 and 4 give the same text, and all three states raise the alarm flag. The controller
    // is left in state 3 after the loop, which does not matter to the pack and drive checks below
    // because they ask other nodes.
    for (const STATE_CASE& c : {STATE_CASE{0, "Offline"}, STATE_CASE{4, "Offline"}, STATE_CASE{3, "Error"}}) {
        Node_state(CC_ADDRESS, c.state);
        const std::string r = Ask(Read_device(Gn(CC_ADDRESS)));
        EXPECT_EQ(Text_of(r, "stat"), c.stat) << c.state;
        EXPECT_EQ(Text_of(r, "alarm"), "1") << c.state;
    }

    // The pack: its suction value and target; a row outside the device reads "Err" without unit.
    pv::set::octl_generic_value(PACK_POSITION - 1, PACK_SUCT - 1, 305);
    pv::set::octl_generic_value(PACK_POSITION - 1, PACK_TARGET - 1, 300);
    // The stored 305 and 300 are tenths again, so the value reads 30.5 and its reference 30.0. The
    // reference is only searched for, since its text may hold more than the number.
    const std::string pack = Ask(Read_device(Gn(PACK_ADDRESS)));
    EXPECT_EQ(Text_of(pack, "type"), "PACK") << pack;
    EXPECT_EQ(Text_of(pack, "name"), "Rack A") << pack;
    EXPECT_EQ(Attr_of(pack, "parval"), "30.5") << pack;
    EXPECT_NE(Text_of(pack, "valref").find("30.0"), std::string::npos) << pack;
    EXPECT_EQ(Text_of(pack, "arg1"), "4283") << pack;
    // The first overview entry selects the row shown as the pack's value. It is overwritten only
    // after the good reading has been checked, because from here on the pack no longer shows its
    // suction value. The unit must fall away together with the value: index 0 and an empty text.
    pv::set::octl_status_overview_val(PACK_POSITION - 1, 0, 999);
    const std::string bad_row = Ask(Read_device(Gn(PACK_ADDRESS)));
    EXPECT_EQ(Text_of(bad_row, "val"), "Err") << bad_row;
    EXPECT_EQ(Attr_of(bad_row, "units_index"), "0") << bad_row;
    EXPECT_EQ(Attr_of(bad_row, "units"), "") << bad_row;

    // The drive's state from its status word (row 287), whatever the node's state.
    struct WORD_CASE {
        int32_t word;
        const char* stat;
    };
    // State 0 made the case controller read "Offline" above. The drive is put in the same state to
    // show that its text comes from the status word alone.
    Node_state(DRIVE_ADDRESS, 0);
    // The words differ by few bits. 0x0400 alone is "Stop"; with 0x0048 added it is 0x0448 and
    // reads "Lockout"; with 0x0800 added it is 0x0C00 and reads "Running". A word of 0, without
    // the 0x0400 bit, reads "Speed".
    for (const WORD_CASE& c : {WORD_CASE{0x0448, "Lockout"}, WORD_CASE{0x0400, "Stop"}, WORD_CASE{0, "Speed"},
                               WORD_CASE{0x0C00, "Running"}}) {
        pv::set::octl_generic_value(DRIVE_POSITION - 1, DRIVE_STATUS_ROW - 1, c.word);
        const std::string r = Ask(Read_device(Gn(DRIVE_ADDRESS)));
        EXPECT_EQ(Text_of(r, "stat"), c.stat) << c.word;
        EXPECT_EQ(Text_of(r, "type"), "DRIVE") << r;
        EXPECT_EQ(Text_of(r, "name"), "Drive A") << r;
        EXPECT_EQ(Text_of(r, "arg1"), "4294") << r;
    }
    EXPECT_EQ(Text_of(Ask(Read_device(Gn(DRIVEPACK_ADDRESS))), "type"), "DRIVEPACK");

    // A node position that is not there, and one above a byte.
    EXPECT_NE(Ask(Read_device(Gn(150))).find(" error=\"14\""), std::string::npos);
    // Here the low byte is the address of a controller that does exist, so a number cut to a byte
    // would be answered with that controller's data instead of error 14.
    EXPECT_NE(Ask(Read_device(Gn(CC_ADDRESS + 256))).find(" error=\"14\""), std::string::npos);
}

TEST_F(WebDevices, ReadDeviceParams)
{
    // Node 1003 is answered as device file 3, with that file's name and parameters, and not as a
    // node on the network. Node 1010 below gives error 11, and a request without any node gives
    // error 10.
    const std::string file = Ask("<cmd action=\"read_device_params\" compress=\"0\" node=\"1003\"/>");
    EXPECT_EQ(Text_of(file, "filex"), "3") << file.substr(0, 300);
    EXPECT_EQ(Text_of(file, "filename"), "qzd102.edf");
    EXPECT_EQ(Text_of(file, "total"), std::to_string(DRIVE_ROWS));
    // The stated total and the number of name elements are checked separately, so a list that is
    // cut short while its total is still right fails.
    EXPECT_EQ(Count_of(file, "<name "), DRIVE_ROWS);
    EXPECT_NE(Ask("<cmd action=\"read_device_params\" node=\"1010\"/>").find(" error=\"11\""), std::string::npos);
    EXPECT_NE(Ask("<cmd action=\"read_device_params\"/>").find(" error=\"10\""), std::string::npos);
    // A node without slot.
    pv::set::octl_generic_file_idx(PACK_POSITION - 1, 0);
    // With file index 0 the node has no slot to take parameters from. That is no error: the reply
    // only repeats the node, 21, and stays empty, without even a total.
    EXPECT_EQ(Ask("<cmd action=\"read_device_params\" node=\"" + std::to_string(PACK_ADDRESS) + "\"/>"),
              Xml_reply("<resp action=\"read_device_params\" node=\"21\" error=\"0\"></resp>"));

    // The case controller, with the user's names.
    std::snprintf(device_slot_names[CC_SLOT - 1].parm_name[CC_TEMP1 - 1], DEVSLOT_PARM_NAME_SIZE, "Air");
    // The name is written into the slot's name table first and user names are switched on after
    // it, both before the request, so that the reply can show "Air" for this parameter.
    Db_putval(1, octl_gn_user_enable);
    const std::string cc = Ask("<cmd action=\"read_device_params\" node=\"" + std::to_string(CC_ADDRESS) + "\"/>");
    EXPECT_EQ(Text_of(cc, "type"), "EVAP") << cc;
    EXPECT_EQ(Text_of(cc, "total"), std::to_string(CC_INJECT)) << cc;
    // The expected cid and vid are taken from the parameter's own record, so the check follows the
    // device file instead of fixed numbers. As the searched text begins with "<params>", this
    // parameter must also be the first in the list.
    const DEVICE_PARM& temp = device_slot[CC_SLOT - 1].parm[CC_TEMP1 - 1];
    EXPECT_NE(cc.find("<params><name cid=\"" + std::to_string(temp.pnum) + "\" vid=\"" + std::to_string(temp.remote) +
                      "\" rw=\"W\" type=\"F\">Air</name>"),
              std::string::npos)
        << cc;
    EXPECT_EQ(Count_of(cc, "<name "), CC_INJECT);
}

TEST_F(WebDevices, ReadDeviceGroupAndValues)
{
    // The limit counts entries and not different devices: 80 times the same controller is one too
    // many and refuses the whole request. The last part of this test sends 79 and gets them all.
    std::string eighty = "<cmd action=\"read_device_group\">";
    for (int k = 0; k < 80; ++k)
        eighty += "<dev " + Gn(CC_ADDRESS) + "/>";
    EXPECT_NE(Ask(eighty + "</cmd>").find(" error=\"20\""), std::string::npos);
    EXPECT_NE(Ask("<cmd action=\"read_device_value\"><dev nodetype=\"2\" node=\"1\" mod=\"0\" point=\"1\"/></cmd>")
                  .find(" error=\"10\""),
              std::string::npos);

    // A defrost input in manual on, a case sensor waiting for its inhibit, the pack; children of
    // another name are left as they are.
    const int32_t defrost = Io_point(Bdpt_kind_number(BDPT_KIND_OI), "Defrost 1", rfct_mon_defr_oi, CC_SG, CC_CT);
    pv::digi_current_value(defrost - 1) = 1;
    pv::set::digi_override_status(defrost - 1, 2);
    const int32_t sensor = Io_point(Bdpt_kind_number(BDPT_KIND_SI), "Case 1", rfct_case_temp, CC_SG, CC_CT);
    pv::raw::rfct_mon_pt_alrm_inhibit(CC_SG - 1, CC_CT - 1) = 2;
    pv::set::octl_generic_value(PACK_POSITION - 1, PACK_SUCT - 1, 305);
    pv::set::octl_generic_value(PACK_POSITION - 1, PACK_TARGET - 1, 300);
    // The "other" child sits between the first two devices and carries the address of a real
    // sensor. Were it taken for a device, it would be answered with data and raise the total to 5.
    const std::string group = Ask("<cmd action=\"read_device_group\" compress=\"0\"><dev " +
                                  Where(Bdpt_kind_number(BDPT_KIND_OI), defrost) + "/><other " + Where(Bdpt_kind_number(BDPT_KIND_SI), sensor) +
                                  "/><dev " + Where(Bdpt_kind_number(BDPT_KIND_SI), sensor) + "/><dev " + Gn(PACK_ADDRESS) + "/><dev " +
                                  Gn(DRIVE_ADDRESS) + "/></cmd>");
    const size_t first = group.find("<dev "), second = group.find("<dev ", first + 1),
                 third = group.find("<dev ", second + 1), fourth = group.find("<dev ", third + 1);
    ASSERT_NE(fourth, std::string::npos) << group;
    // Each part runs up to the start of the next device, so the first one also holds the "other"
    // child. That child comes back empty and cannot disturb the texts read from the input. The
    // drive's part runs to the end of the reply.
    const std::string oi = group.substr(first, second - first), si = group.substr(second, third - second),
                      pack = group.substr(third, fourth - third), drive = group.substr(fourth);
    EXPECT_EQ(Text_of(oi, "type"), "MoniDefrost") << oi;
    EXPECT_EQ(Text_of(oi, "val"), "On (Man)") << oi;
    EXPECT_EQ(Text_of(si, "stat"), "Inhibit wait") << si;
    // The inhibit flag reads 1 while the state is still the waiting one, although the stored
    // number is 2: the flag is not a copy of the stored state.
    EXPECT_EQ(Text_of(si, "inhibit"), "1") << si;
    EXPECT_EQ(Text_of(pack, "type"), "PACK") << pack;
    EXPECT_EQ(Attr_of(pack, "parval"), "30.5") << pack;
    EXPECT_NE(Text_of(pack, "valref").find("30.0"), std::string::npos) << pack;
    EXPECT_EQ(Text_of(drive, "type"), "DRIVE") << drive;
    // This differs from read_device, where the drive's stat follows its status word. In a group
    // the drive is expected to bring its mtr_hz and no state text.
    EXPECT_EQ(Text_of(drive, "stat"), "<none>") << drive;
    EXPECT_NE(Text_of(drive, "mtr_hz"), "<none>") << drive;
    // The self-closed child of the request returns as an opening and a closing tag with nothing
    // between them.
    EXPECT_NE(group.find("<other " + Where(Bdpt_kind_number(BDPT_KIND_SI), sensor) + "></other>"), std::string::npos) << group;
    EXPECT_NE(group.find("<total>4</total>"), std::string::npos) << group;

    // Compact values: the case controller and the pack; the world's drive is no device of this
    // request.
    pv::set::octl_generic_value(CC_POSITION - 1, CC_TEMP2 - 1, 412);
    // Section 2 selects the second temperature and the second name: 412 tenths read as 41.2. The
    // number is padded on the left to eight characters, four blanks and four digits and point, and
    // the pack's 30.5 is padded the same way.
    const std::string values = Ask("<cmd action=\"read_device_value\"><dev " + Gn(CC_ADDRESS, " sect=\"2\"") +
                                   "/><dev " + Gn(PACK_ADDRESS) + "/><dev " + Gn(NODE_ADDRESS) + "/></cmd>");
    EXPECT_NE(values.find("name=\"Dairy B\" val=\"    41.2°F\""), std::string::npos) << values;
    EXPECT_NE(values.find("name=\"Rack A\" val=\"    30.5"), std::string::npos) << values;
    // The error stands on the one device and not on the whole reply. The two devices before it
    // keep their values, and the refused one still counts in the total of 3.
    EXPECT_NE(values.find(Gn(NODE_ADDRESS) + " error=\"2\""), std::string::npos) << values;
    EXPECT_NE(values.find("<total>3</total>"), std::string::npos) << values;

    // 79 devices of every kind answer.
    std::string many = "<cmd action=\"read_device_group\" compress=\"0\">";
    // The remainder of k by 4 picks controller, drive, sensor or input in turn. For k from 0 to 78
    // that makes 20 of each of the first three and 19 inputs.
    for (int k = 0; k < 79; ++k)
        many += "<dev " + (k % 4 == 0 ? Gn(CC_ADDRESS) : k % 4 == 1 ? Gn(DRIVE_ADDRESS) : k % 4 == 2 ? Where(Bdpt_kind_number(BDPT_KIND_SI), sensor) : Where(Bdpt_kind_number(BDPT_KIND_OI), defrost)) + "/>";
    const std::string all = Ask(many + "</cmd>");
    EXPECT_NE(all.find("<total>79</total>"), std::string::npos) << all.substr(0, 300);
    // The total alone would not show that the devices were answered; one type element for each of
    // the 79 does.
    EXPECT_EQ(Count_of(all, "<type>"), 79);
}

TEST_F(WebDevices, SetInhibit)
{
    // The exact reply below repeats these attributes in the same place, so they are kept in one
    // string for request and expected answer. The last request of the test leaves them out and
    // must get error 15, though its sensor was accepted before.
    const std::string row1 = " acct=\"3\" auth=\"12345\"";
    const int32_t sensor = Io_point(Bdpt_kind_number(BDPT_KIND_SI), "Case 1", rfct_case_temp, CC_SG, CC_CT);
    // Operation 1 takes the circuit from state 3 to 4, and operation 0 then takes it from 4 to 2,
    // the state that reads "Inhibit wait" on the device page. The second step starts from what the
    // first one left, so their order matters.
    pv::raw::rfct_mon_pt_alrm_inhibit(CC_SG - 1, CC_CT - 1) = 3;
    EXPECT_EQ(Send("<cmd action=\"set_inhibit\"" + row1 + " " + Where(Bdpt_kind_number(BDPT_KIND_SI), sensor) + " operation=\"1\"/>"),
              Xml_reply("<resp action=\"set_inhibit\"" + row1 + " " + Where(Bdpt_kind_number(BDPT_KIND_SI), sensor) +
                        " operation=\"1\" error=\"0\"><operation>Success</operation></resp>"));
    EXPECT_EQ(pv::rfct_mon_pt_alrm_inhibit(CC_SG - 1, CC_CT - 1), 4);
    // The audit rows are read before the next request is sent, as that one may put newer rows in
    // front of them.
    EXPECT_EQ(Newest_audit_rows(), (std::vector<std::string>{"Inhibit (via Web/XML)", "From 3 To 4"}));
    const std::string set = Send("<cmd action=\"set_inhibit\"" + row1 + " " + Where(Bdpt_kind_number(BDPT_KIND_SI), sensor) + " operation=\"0\"/>");
    EXPECT_NE(set.find("<operation>Success</operation>"), std::string::npos) << set;
    EXPECT_EQ(pv::rfct_mon_pt_alrm_inhibit(CC_SG - 1, CC_CT - 1), 2);

    // A relay, an input that is no monitoring input and a sensor of no circuit inhibit nothing.
    const int32_t entries = Audit_entries();
    // The relay belongs to the very circuit whose inhibit was just changed, so it is refused for
    // its kind and not for lack of a circuit.
    const int32_t relay = Io_point(Bdpt_kind_number(BDPT_KIND_RO), "Fan", rfct_fan_cntl, CC_SG, CC_CT);
    const int32_t input = Io_point(Bdpt_kind_number(BDPT_KIND_OI), "Door", mis_oi, 1, 0);
    const int32_t misc = Io_point(Bdpt_kind_number(BDPT_KIND_SI), "Outside", mis_si, 1, 0);
    for (const std::string& where : {Where(Bdpt_kind_number(BDPT_KIND_RO), relay), Where(Bdpt_kind_number(BDPT_KIND_OI), input), Where(Bdpt_kind_number(BDPT_KIND_SI), misc)})
        EXPECT_NE(Send("<cmd action=\"set_inhibit\"" + row1 + " " + where + " operation=\"0\"/>").find(" error=\"14\""),
                  std::string::npos)
            << where;
    EXPECT_EQ(pv::rfct_mon_pt_alrm_inhibit(CC_SG - 1, CC_CT - 1), 2);
    EXPECT_EQ(Audit_entries(), entries);
    EXPECT_NE(Send("<cmd action=\"set_inhibit\" " + Where(Bdpt_kind_number(BDPT_KIND_SI), sensor) + " operation=\"0\"/>").find(" error=\"15\""),
              std::string::npos);
}

TEST_F(WebDevices, MonitoringTexts)
{
    const int32_t sensor = Io_point(Bdpt_kind_number(BDPT_KIND_SI), "Case 1", rfct_case_temp, CC_SG, CC_CT);
    // Value type 1 is the one whose model reads "Temp", which makes the stored number a
    // temperature with a unit to convert.
    Db_putval(1, anlg_value_type, DB_IDX_POINT, sensor);
    Plant_set_anlg(sensor, 38.5f);
    // The unit system is global and is set back to US units after the text checks. The checks in
    // between are of the kind that lets the test run on after a failure, so the setting is
    // restored even then.
    xml_units = XML_UNITS_SI;
    char text[XML_TEXT_SIZE];
    Mon_point_value_text(text, sizeof text, anlg_current_value, sensor);
    char celsius[XML_TEXT_SIZE];
    Xml_list_phrase_text(XML_LIST_UNITS, UNIT_DEGC, celsius, sizeof celsius);
    // 38.5 °F is (38.5 - 32) * 5 / 9 = 3.61 °C, shown as 3.6 and padded to six characters. Only
    // three bytes of the unit phrase are compared: in UTF-8 the degree sign takes two bytes and
    // the letter one.
    EXPECT_EQ(std::string(text), "   3.6" + std::string(celsius).substr(0, 3));
    // The buffer still holds the temperature text, so an empty result proves that the function
    // clears it for a field it gives no value text for.
    Mon_point_value_text(text, sizeof text, anlg_name, sensor);
    EXPECT_STREQ(text, "");
    xml_units = XML_UNITS_US;

    BDPT_REC unconfigured{};
    // The "x" shows whether the function writes to the buffer at all. A zeroed record names no
    // point and must replace it with "Uncfg".
    std::snprintf(text, sizeof text, "x");
    Ref_comm_fail_text(text, sizeof text, &unconfigured);
    EXPECT_STREQ(text, "Uncfg");
    EXPECT_EQ(Ref_comm_status(&unconfigured), 0);
    BDPT_REC rec{};
    Bdpt_lookup(&rec, BDPT_KIND_SI, sensor);
    // For a configured point whose node answers, the function leaves the buffer alone. A caller
    // therefore has to put the normal text in first and let this call replace it only on a
    // failure.
    std::snprintf(text, sizeof text, "x");
    Ref_comm_fail_text(text, sizeof text, &rec);
    EXPECT_STREQ(text, "x");
    // The node status is indexed by kind and by the node counted from 0. At 0 the node is lost,
    // and the "x" left from the call above turns into "***".
    pv::dbsy_node_status(BDPT_KIND_SI, rec.node - 1) = 0;
    Ref_comm_fail_text(text, sizeof text, &rec);
    EXPECT_STREQ(text, "***");
    // The status is 0 both for a lost node and for an unconfigured record; only the texts "***"
    // and "Uncfg" tell the two apart.
    EXPECT_EQ(Ref_comm_status(&rec), 0);
}
