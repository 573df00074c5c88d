// The change actions of a generic node's device slot and user file, of its device values, and
// of the legacy I/O type, with the device library and the MMI recorded.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "db/changes/chg_common.h"
#include "db/dbdevslot.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "tests/db/chg_support.h"

namespace {

constexpr int32_t NODE = 7;

class ChgGeneric : public ChgTest {
protected:
    void SetUp() override
    {
        ChgTest::SetUp();
        Record_services();
    }
    // Returns the write's result instead of asserting on it, so refused slots can be checked too.
    static int32_t Slot_put(int32_t node, int32_t slot) { return Db_putval(slot, octl_generic_file_idx, DB_IDX_POINT, node); }
    static std::string Text(int32_t pnum, int32_t s)
    {
        char t[24] = {};
        Db_gets(t, pnum, s);
        return t;
    }
};

TEST_F(ChgGeneric, AFreshSlotGivesTheNodeItsDefaultsAndOneAlarmPerDeviceAlarm)
{
    ASSERT_EQ(Slot_put(NODE, 1), DB_AOK);
    EXPECT_EQ(Calls("dev_load_device_file").size(), 1u);
    EXPECT_EQ(pv::octl_generic_file_idx(NODE - 1), 1);
    // The recorded device gives value k the default 100 + k - 1, so value 1 is 100 and value 300
    // is 399; both ends of the range are sampled.
    for (int32_t k : {1, 2, 150, 300})
        EXPECT_EQ(pv::octl_generic_value(NODE - 1, k - 1), 100 + k - 1) << k;
    // The device reports ten alarms. They are entered as 1 to 10, each with its alarm settings
    // filled in, and the entry after them stays 0.
    for (int32_t i = 1; i <= 10; ++i) {
        EXPECT_EQ(pv::octl_generic_alarm_list(NODE - 1, i - 1), i);
        EXPECT_EQ(pv::almg_generic_qz2(NODE - 1, i - 1), 2);
        EXPECT_EQ(pv::almg_gn_action(NODE - 1, i - 1), 1);
    }
    EXPECT_EQ(pv::octl_generic_alarm_list(NODE - 1, 10), 0);
    EXPECT_EQ(Text(octl_generic_userfile, 1), "none") << "a freshly loaded slot has no user file";
    EXPECT_EQ(Calls("dev_slot_copy_base").size(), 1u) << "through the user file's action";

    // A second node on the loaded slot: its user file stays.
    Db_puts("mine.udf", octl_generic_userfile, 1);
    svc_calls.clear();
    // Slot 1 is already loaded, so assigning node 8 to it fills in that node's alarms but must not
    // reset a user file the two nodes now share.
    ASSERT_EQ(Slot_put(8, 1), DB_AOK);
    EXPECT_EQ(Text(octl_generic_userfile, 1), "mine.udf");
    EXPECT_EQ(pv::octl_generic_alarm_list(7, 9), 10);
}

TEST_F(ChgGeneric, AtMost150AlarmSlotsAndAnOldAlarmListGoes)
{
    // More alarms than the node has entries: 213 are reported, and the last entry, index 149,
    // holds alarm 150.
    dev_alarm_count = 213;
    for (int32_t i = 0; i < 150; ++i)
        pv::raw::octl_generic_alarm_list(NODE - 1, i) = 400;
    ASSERT_EQ(Slot_put(NODE, 2), DB_AOK);
    EXPECT_EQ(pv::octl_generic_alarm_list(NODE - 1, 149), 150);
    // Index 2 is slot 3. Marked as not loaded, its alarms are read afresh with the new count of 3.
    device_slot_alarms[2].loaded = 0;
    dev_alarm_count = 3;
    ASSERT_EQ(Slot_put(NODE, 3), DB_AOK);
    EXPECT_EQ(pv::octl_generic_alarm_list(NODE - 1, 2), 3);
    // The previous device filled all 150 entries. Those beyond the new count must be emptied
    // together with their alarm settings, or alarms of the old device would remain.
    EXPECT_EQ(pv::octl_generic_alarm_list(NODE - 1, 3), 0);
    EXPECT_EQ(pv::almg_generic_qz2(NODE - 1, 3), 0);
}

TEST_F(ChgGeneric, ARefusedSlotLeavesTheNodeAsItWas)
{
    ASSERT_EQ(Slot_put(NODE, 1), DB_AOK);
    // Index 1 is slot 2. Result 6 makes the write fail with DB_VAL, result 5 further down with
    // DB_TYPE.
    dev_load_results[1] = 6;
    svc_calls.clear();
    EXPECT_EQ(Slot_put(NODE, 2), DB_VAL);
    // The node still refers to slot 1, so its alarm list and settings must still be those of slot
    // 1 as well.
    EXPECT_EQ(pv::octl_generic_file_idx(NODE - 1), 1);
    EXPECT_EQ(pv::octl_generic_alarm_list(NODE - 1, 0), 1) << "the alarm list is kept";
    EXPECT_EQ(pv::almg_generic_qz2(NODE - 1, 0), 2);
    // The slot that failed to load is cleared, recorded as 1 for slot 2, and its device id and
    // file name go back to their empty texts.
    EXPECT_EQ(Calls("dev_slot_clear"), (std::vector<SVC_CALL>{{"dev_slot_clear", {1}}}));
    EXPECT_EQ(Text(octl_generic_device_id, 2), "none");
    EXPECT_EQ(Text(octl_generic_filename, 2), "nofile");
    dev_load_results[1] = 5;
    EXPECT_EQ(Slot_put(NODE, 2), DB_TYPE);
    EXPECT_EQ(pv::octl_generic_file_idx(NODE - 1), 1);
    EXPECT_EQ(Slot_put(NODE, 11), DB_VAL);
}

TEST_F(ChgGeneric, WithoutStatusCodesTheFirstCircuitOfTheNodeLeavesMlc)
{
    dev_mlc_codes = 0;
    // The node is entered in two circuits. The search ends at the first match in order of suction
    // group, so only group 2, circuit 5 loses its flag and group 3, circuit 1 keeps it.
    pv::raw::rfgn_addr(1, 4, 2) = NODE;   // suction group 2, circuit 5, case 3
    pv::raw::rfgn_addr(2, 0, 0) = NODE;   // suction group 3, circuit 1
    // The flag starts at 1, so the 0 read afterwards comes from the slot assignment.
    ASSERT_EQ(Db_getval(rfct_mlc_include_circuit, 2, 5), 1);
    ASSERT_EQ(Slot_put(NODE, 1), DB_AOK);
    EXPECT_EQ(Db_getval(rfct_mlc_include_circuit, 2, 5), 0);
    EXPECT_EQ(Db_getval(rfct_mlc_include_circuit, 3, 1), 1);
}

TEST_F(ChgGeneric, SlotZeroFreesTheNodesInputs)
{
    // A snapshot of the owners before any channel takes a point; after slot 0 it must match
    // exactly, so a point freed without its owner would show.
    const std::string owners_before = Qz_point_owners();
    // Every channel holds a point the database gave it.
    for (int32_t c = 1; c <= 16; ++c) {
        ASSERT_EQ(Db_putval(DB_POINT_ALLOCATE, octl_generic_si_bdpt, DB_IDX_POINT, NODE, c), DB_AOK);
        // The allocation numbers are set directly, 21 to 36 for the SI channels and 41 to 56 for
        // the OI channels, so there is a value other than 0 to be reset.
        pv::set::octl_generic_si_bdpt_alloc(NODE - 1, c - 1, static_cast<uint16_t>(20 + c));
        ASSERT_EQ(Db_putval(DB_POINT_ALLOCATE, octl_generic_oi_bdpt, DB_IDX_POINT, NODE, c), DB_AOK);
        pv::set::octl_generic_oi_bdpt_alloc(NODE - 1, c - 1, static_cast<uint16_t>(40 + c));
    }
    // Counts the taken entries in the SI and OI tables together; an entry is taken when it differs
    // from BDPT_SLOT_FREE.
    const auto allocated = [] {
        int32_t n = 0;
        for (int32_t p = 0; p < 255; ++p)
            n += (pv::dbsy_anlg_si_bdpt_num(p) != BDPT_SLOT_FREE) + (pv::dbsy_digi_oi_bdpt_num(p) != BDPT_SLOT_FREE);
        return n;
    };
    const int32_t before = allocated();
    // A device is assigned first, so that the write of 0 is a real change that removes one.
    ASSERT_EQ(Slot_put(NODE, 1), DB_AOK);
    ASSERT_EQ(Slot_put(NODE, 0), DB_AOK);
    // 16 channels with one SI and one OI point each make 32. The comparison is relative, so other
    // points in the tables do not disturb it.
    EXPECT_EQ(allocated(), before - 32);
    EXPECT_EQ(Qz_point_owners(), owners_before) << "every slot and owner given back";
    for (int32_t c = 1; c <= 16; ++c) {
        EXPECT_EQ(pv::octl_generic_si_bdpt(NODE - 1, c - 1), 0);
        EXPECT_EQ(pv::octl_generic_si_bdpt_alloc(NODE - 1, c - 1), 0);
        EXPECT_EQ(pv::octl_generic_oi_bdpt(NODE - 1, c - 1), 0);
        EXPECT_EQ(pv::octl_generic_oi_bdpt_alloc(NODE - 1, c - 1), 0);
    }
    // The node's own slot was never taken: it stays free (marking it "not configured" would take
    // it for nobody).
    EXPECT_EQ(pv::dbsy_octl_gn_bdpt_num(NODE - 1), BDPT_SLOT_FREE);
}

// A node that holds its slot keeps it when its device goes, and only loses its address.
TEST_F(ChgGeneric, SlotZeroKeepsAHeldNodeSlotWithoutAddress)
{
    // The node's own entry is taken and then given address 35. Removing the device must bring it
    // back to not configured; a free entry would mean the node had lost its slot.
    ASSERT_EQ(Db_point_entry_put(BDPT_NOT_CONFIGURED, BDPT_KIND_GN, NODE), DB_AOK);
    ASSERT_EQ(Db_putval(35, dbsy_octl_gn_bdpt_num, DB_IDX_POINT, NODE), DB_AOK);
    ASSERT_EQ(Slot_put(NODE, 1), DB_AOK);
    ASSERT_EQ(Slot_put(NODE, 0), DB_AOK);
    EXPECT_EQ(pv::dbsy_octl_gn_bdpt_num(NODE - 1), BDPT_NOT_CONFIGURED);
}

TEST_F(ChgGeneric, UserFilesAndDeviceValues)
{
    for (const char* none : {"none", "None", "NONE"}) {
        svc_calls.clear();
        Db_puts("x.udf", octl_generic_userfile, 4);
        // Drops the calls caused by writing x.udf, so the counts below belong to the write of the
        // "none" spelling alone.
        svc_calls.clear();
        ASSERT_EQ(Db_puts(none, octl_generic_userfile, 4), DB_AOK);
        EXPECT_EQ(Calls("dev_read_udf").size(), 0u) << none;
        EXPECT_EQ(Calls("dev_slot_copy_base"), (std::vector<SVC_CALL>{{"dev_slot_copy_base", {3}}})) << none;
    }
    svc_calls.clear();
    ASSERT_EQ(Db_puts("good.udf", octl_generic_userfile, 4), DB_AOK);
    EXPECT_EQ(Calls("dev_read_udf").size(), 1u);
    EXPECT_EQ(Calls("dev_slot_copy_base").size(), 0u);
    // A result other than 0 means the file could not be read. The name is still accepted, and the
    // slot falls back to its base values.
    dev_udf_result = 3;
    svc_calls.clear();
    ASSERT_EQ(Db_puts("bad.udf", octl_generic_userfile, 4), DB_AOK) << "a user file that cannot be read is not refused";
    EXPECT_EQ(Calls("dev_slot_copy_base").size(), 1u);
    // Any device value is taken.
    for (int32_t v : {INT32_MIN, -1, 0, INT32_MAX})
        EXPECT_EQ(Db_putval(v, octl_generic_value, DB_IDX_POINT, NODE), DB_AOK) << v;
}

TEST_F(ChgGeneric, TheLegacyIoTypeStaysWhileItsPointsAreInUse)
{
    // One OI and two SI points on boards 1 to 3; their total of 3 is the number expected in the
    // message.
    for (int32_t k = 0; k < 3; ++k)
        New_point(k == 0 ? BDPT_KIND_OI : BDPT_KIND_SI, Board(1 + k, 1));
    ASSERT_EQ(Db_getval(ecio_legacy_iotype), 0);
    EXPECT_EQ(Db_putval(1, ecio_legacy_iotype), DB_VAL);
    EXPECT_EQ(Db_getval(ecio_legacy_iotype), 0);
    const std::vector<SVC_CALL> shown = Calls("mmi_message_phrase_int");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].args[1], 3);
    EXPECT_EQ(Calls("mmi_message_timeout"), (std::vector<SVC_CALL>{{"mmi_message_timeout", {5}}}));
    // Its own value again is no change.
    EXPECT_EQ(Db_forceval(0, ecio_legacy_iotype), DB_AOK);
}

TEST_F(ChgGeneric, TheLegacyIoTypeWithoutPointsOfTheOldType)
{
    // Starts from 2 so that the reset to 0 by an accepted type change is visible.
    pv::dbsy_bp_iotyp() = 2;
    ASSERT_EQ(Db_putval(1, ecio_legacy_iotype), DB_AOK);
    EXPECT_EQ(pv::dbsy_bp_iotyp(), 0);
    ASSERT_EQ(Db_putval(2, ecio_legacy_iotype), DB_AOK);
    // From Comtrol while the com channel serves ZIRUR.
    Db_putval(2, mbus_jtc_or_jtcslv);
    svc_calls.clear();
    EXPECT_EQ(Db_putval(0, ecio_legacy_iotype), DB_VAL);
    ASSERT_EQ(Calls("mmi_message_phrase_int").size(), 1u);
    // The refusal comes from the com channel and not from points in use, so the number passed to
    // the message is 0. Once the channel setting is back at 0, the same write is accepted.
    EXPECT_EQ(Calls("mmi_message_phrase_int")[0].args[1], 0);
    Db_putval(0, mbus_jtc_or_jtcslv);
    EXPECT_EQ(Db_putval(0, ecio_legacy_iotype), DB_AOK);
}

}  // namespace
