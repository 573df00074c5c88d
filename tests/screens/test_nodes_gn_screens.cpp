// Generic case controllers from the keypad, on a rack whose circuit is a generic circuit of two
// nodes, with the device list of the built-in library: the device choice of each node (its slot
// loaded once and shared, the slot limit, a file that cannot be processed), the parameter groups
// and the writable parameters written to the node, the detail page's read requests, and the
// status page with its hand commands; what the members send is captured as the node messages.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Mmi/audit.h"
#include "Mmi/msgbox.h"
#include "Mmi/msgline.h"
#include "Mmi/refresh.h"
#include "db/dbdevslot.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "kernel/kvars.h"
#include "kernel/nodereq.h"
#include "nodes/devslot.h"
#include "nodes/gnmsg.h"
#include "screens/common/evaplist.h"
#include "screens/nodes/gn_bind.h"
#include "screens/nodes/gn_screens.h"
#include "screens/nodes/gn_service.h"
#include "screens/nodes/gn_values.h"
#include "system/devlib.h"
#include "tests/screens/gn_plant.h"
#include "tests/screens/panel_test.h"
#include "tests/support/circuit_plant.h"

namespace {

constexpr int32_t RACK = 1, SG = 1, CT = 1;
constexpr int32_t CIRCUIT_GENERIC = 6;
constexpr int32_t NODES_IN_CIRCUIT = 2;
constexpr int32_t FIRST_ADDRESS = 40;

class GnEvapScreens : public PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        Gn_plant_reset();
        ASSERT_EQ(Db_puts("A", refr_racks_id, RACK), DB_AOK);
        ASSERT_EQ(Db_putval(1, refr_num_of_sctn_grps_per_rack, RACK), DB_AOK);
        ASSERT_EQ(Db_putval(1, rfct_num_of_circuits, SG), DB_AOK);
        ASSERT_EQ(Db_putval(CIRCUIT_GENERIC, rfct_type, SG, CT), DB_AOK);
        ASSERT_EQ(Db_putval(NODES_IN_CIRCUIT, rfgn_num_of_gn_in_circ, SG, CT), DB_AOK);
        for (int32_t ca = 1; ca <= NODES_IN_CIRCUIT; ++ca) {
            ASSERT_NE(Node(ca), 0) << "the circuit's node " << ca;
            Plant_set_address(BDPT_KIND_GN, Node(ca), FIRST_ADDRESS + ca);
        }
    }
    // The node position of the circuit's evaporator ca.
    static int32_t Node(int32_t ca) { return pv::rfgn_addr(SG - 1, CT - 1, ca - 1); }
    static int32_t Slot_of(int32_t ca) { return pv::octl_generic_file_idx(Node(ca) - 1); }
    // Configuration -> Refrigeration -> rack A -> suction group -> Circuits -> the circuit.
    static void To_circuit_setup()
    {
        Key(KEY_HOME);
        Open(SCN_09_0001);
        Open(SCN_09_0102);
        Open(SCN_01_0906);
        Open(SCN_01_0920);
        Open(SCN_01_1027);
        Open_via(SCN_01_1026, SCN_01_1063);
    }
    // The focused field is the device choice of row `row` (Down from the first).
    static void Focus_device_row(int32_t row)
    {
        for (int32_t i = 0; i < 3 * 15 && screen_fields[current_location].ordinal != row; ++i)
            Key(KEY_DOWN);
        ASSERT_EQ(screen_fields[current_location].ordinal, row);
        ASSERT_EQ(screen_fields[current_location].put_id, PUF_Install_generic_device);
    }
    // Chooses entry `choice` of the focused list field: the toggle key opens the list, Down steps,
    // Enter stores.
    static void Choose(int32_t choice)
    {
        Key(KEY_TOGGLE);   // opens the list
        for (int32_t i = 0; i < choice; ++i)
            Key(KEY_DOWN);
        Key(KEY_ENTER);
    }
    // Binds the circuit's node ca to the library's case controller in slot 1.
    static void Bind_case_controller(int32_t ca)
    {
        Db_puts("QZ2CC303_010x", octl_generic_device_id, 1);
        Db_puts("qz2cc303.edf", octl_generic_filename, 1);
        ASSERT_EQ(Db_putval(1, octl_generic_file_idx, DB_IDX_POINT, Node(ca)), DB_AOK);
    }
    // Main menu -> rack A -> Evaporators -> the first line: the generic circuit's status.
    static void To_status()
    {
        constexpr int32_t EVAPORATORS_ENTRY = 4;
        Key(KEY_HOME);
        Key(KEY_ENTER);
        Key(KEY_ENTER);
        ASSERT_EQ(current_screen_moi, SCN_01_0002);
        for (int32_t i = 0; i < EVAPORATORS_ENTRY; ++i)
            Key(KEY_DOWN);
        Key(KEY_ENTER);
        ASSERT_EQ(current_screen_moi, SCN_01_0201);
        Key(KEY_ENTER);
        ASSERT_EQ(current_screen_moi, SCN_01_1078);
    }
    // Down until the focused field runs `put` on row `row`.
    static void Focus_put(MMI_ID put, int32_t row)
    {
        for (int32_t i = 0; i < 2 * cur_screen_def.field_count; ++i) {
            const SCREEN_FIELD& f = screen_fields[current_location];
            if (f.put_id == put && f.ordinal == row)
                return;
            Key(f.ordinal == 1 && f.put_id != 0 && row == 2 ? KEY_RIGHT : KEY_DOWN);
        }
        FAIL() << "no field runs " << put << " on row " << row;
    }
    static std::string Audit_row(int32_t r)
    {
        char rows[4][AUDIT_LINE_SIZE] = {};
        Audit_entry_rows(Audit_newest_entry(), 0, rows, 4);
        return rows[r];
    }
    static std::vector<int> Payload(const GN_MSG_SENT& m, int32_t n) { return {m.payload, m.payload + n}; }
    static std::string Text(int32_t pnum, int32_t idx)
    {
        char t[64] = {};
        Db_gets(t, pnum, idx);
        return t;
    }
    static std::string Screen_text()
    {
        std::string all;
        for (int32_t r = 0; r < LCD_ROWS; ++r)
            all += Row(r) + "\n";
        return all;
    }
};

// The first node's device chosen on the device list loads slot 1 and gives the node the device's
// defaults; the same device for the second node loads nothing and shares slot 1.
TEST_F(GnEvapScreens, DeviceChoiceLoadsASlotOnceAndSharesIt)
{
    To_circuit_setup();
    Open(SCN_01_1067);
    ASSERT_GE(pv::octl_generic_list_num(), 1);
    Focus_device_row(1);
    Choose(1);
    ASSERT_EQ(Slot_of(1), 1) << Screen_text();
    EXPECT_EQ(device_slot_alarms[0].loaded, 1);
    EXPECT_STREQ(device_slot[0].model_key, "QZ2CC303_010x");
    EXPECT_EQ(pv::octl_generic_value(Node(1) - 1, device_slot[0].case_temp1 - 1),
              device_slot[0].parm[device_slot[0].case_temp1 - 1].def);
    EXPECT_NE(Screen_text().find("QZ2CC-303US"), std::string::npos) << Screen_text();

    const uint8_t reads_before = device_slot_alarms[0].loaded;
    Focus_device_row(2);
    Choose(1);
    EXPECT_EQ(Slot_of(2), 1);
    EXPECT_EQ(reads_before, device_slot_alarms[0].loaded);
    for (int32_t s = 2; s <= DEVICE_SLOT_COUNT; ++s)
        EXPECT_EQ(device_slot_alarms[s - 1].loaded, 0) << "slot " << s;
    EXPECT_EQ(cur_dim[DK_DFILE], 1);
}

// Slots: a new device takes a slot neither loaded nor named by a node (a slot that a failed
// reload left unloaded but that a node still names is kept out, so that node does not change
// device), else the first loaded slot no node names; with every slot named, nothing is written
// and the box says so; a file that cannot be processed leaves the node's slot as it was.
TEST_F(GnEvapScreens, SlotChoiceTheLimitAndAFileThatCannotBeProcessed)
{
    constexpr int32_t OTHER_NODES_FIRST = 100;
    auto fill_slots = [](int32_t named, int32_t unloaded_named) {
        for (int32_t s = 1; s <= DEVICE_SLOT_COUNT; ++s) {
            const std::string id = "DEV" + std::to_string(s) + "_010x";
            Db_puts(id.c_str(), octl_generic_device_id, s);
            device_slot_alarms[s - 1].loaded = 1;
            pv::raw::octl_generic_file_idx(OTHER_NODES_FIRST + s - 2) = 0;
            if (s <= named)
                pv::raw::octl_generic_file_idx(OTHER_NODES_FIRST + s - 2) = static_cast<uint8_t>(s);
        }
        if (unloaded_named)
            device_slot_alarms[unloaded_named - 1].loaded = 0;
    };
    DIMS_VECTOR sel{};
    sel[DK_SG] = SG;
    sel[DK_CT] = CT;
    Init(ENF_Init_generic_list_for_evap);
    const struct {
        int32_t named;            // slots 1..named are named by other nodes
        int32_t unloaded_named;   // one of them not loaded
        int32_t result, slot;
    } cases[] = {
        {9, 0, GN_ASSIGN_DONE, 10},
        {9, 4, GN_ASSIGN_DONE, 10},       // slot 4 is not loaded but named: not taken
        {10, 0, GN_ASSIGN_NO_SLOT, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.named << " named, " << c.unloaded_named << " unloaded");
        fill_slots(c.named, c.unloaded_named);
        pv::raw::octl_generic_file_idx(Node(1) - 1) = 0;
        device_slot_alarms[DEVICE_SLOT_COUNT - 1].loaded = c.slot ? 1 : device_slot_alarms[DEVICE_SLOT_COUNT - 1].loaded;
        const std::string id10 = "DEV10_010x";
        sel[DK_DFILE] = 0;
        EXPECT_EQ(Assign_device_file_to_node(GN_OBJ_EVAPORATOR, 1, 1, &sel, false, false, false), c.result);
        EXPECT_EQ(Slot_of(1), c.slot);
        EXPECT_EQ(sel[DK_DFILE], c.slot);
        if (c.result == GN_ASSIGN_NO_SLOT) {
            EXPECT_EQ(Text(octl_generic_device_id, DEVICE_SLOT_COUNT), id10) << "nothing written";
        }
    }
    // By keys: the limit's box.
    To_circuit_setup();
    Open(SCN_01_1067);
    Focus_device_row(1);
    Choose(1);
    EXPECT_NE(std::string(messagebox_text).find("Error: Limit of installed files reached."), std::string::npos);
    EXPECT_EQ(Slot_of(1), 0);

    // A file the library cannot process: the node keeps the slot it had.
    fill_slots(0, 0);
    for (int32_t s = 1; s <= DEVICE_SLOT_COUNT; ++s)
        device_slot_alarms[s - 1].loaded = 0;
    Db_puts("nosuch.edf", octl_generic_devlist_filename, Db_getval(octl_generic_list_idx, 1));
    Db_puts("nosuch_010x", octl_generic_devlist_id, Db_getval(octl_generic_list_idx, 1));
    pv::raw::octl_generic_file_idx(Node(1) - 1) = 0;
    EXPECT_EQ(Assign_device_file_to_node(GN_OBJ_EVAPORATOR, 1, 1, &sel, false, false, false), GN_ASSIGN_UNPROCESSABLE);
    EXPECT_EQ(Slot_of(1), 0);
    // By keys (the device list still shown): the box gives the library's refusal in the system's
    // words.
    Focus_device_row(1);
    Choose(1);
    EXPECT_NE(std::string(messagebox_text).find("Error: Unable to process file."), std::string::npos)
        << messagebox_text;
    EXPECT_EQ(Slot_of(1), 0);
    // A choice beyond the offered list writes nothing.
    EXPECT_EQ(Assign_device_file_to_node(GN_OBJ_EVAPORATOR, 1, 99, &sel, false, false, false), GN_ASSIGN_DONE);
    EXPECT_EQ(Slot_of(1), 0);
}

// The pack-circuit list offers "Monitoring": choice 1 makes a monitoring circuit and unbinds its
// node, choice 0 a generic circuit without device; with no slot left the circuit stays as it was.
TEST_F(GnEvapScreens, PackCircuitChoicesAndNoSlotChangesNothing)
{
    DIMS_VECTOR sel{};
    sel[DK_SG] = SG;
    Init(ENF_Init_generic_list_for_evap);
    Db_putval(1, octl_generic_list_type);
    pv::raw::octl_generic_file_idx(Node(1) - 1) = 3;
    EXPECT_EQ(Assign_device_file_to_node(GN_OBJ_PACK_CIRCUIT, CT, 1, &sel, false, false, false), GN_ASSIGN_DONE);
    EXPECT_EQ(Db_getval(rfct_type, SG, CT), 0);
    Db_putval(CIRCUIT_GENERIC, rfct_type, SG, CT);
    EXPECT_EQ(Assign_device_file_to_node(GN_OBJ_PACK_CIRCUIT, CT, 0, &sel, false, false, false), GN_ASSIGN_DONE);
    EXPECT_EQ(Db_getval(rfct_type, SG, CT), CIRCUIT_GENERIC);
    EXPECT_EQ(Slot_of(1), 0);
    // Every slot named: a device choice leaves the monitoring circuit a monitoring circuit.
    Db_putval(0, rfct_type, SG, CT);
    for (int32_t s = 1; s <= DEVICE_SLOT_COUNT; ++s) {
        Db_puts(("DEV" + std::to_string(s)).c_str(), octl_generic_device_id, s);
        pv::raw::octl_generic_file_idx(100 + s - 2) = static_cast<uint8_t>(s);
    }
    EXPECT_EQ(Assign_device_file_to_node(GN_OBJ_PACK_CIRCUIT, CT, 2, &sel, false, false, false), GN_ASSIGN_NO_SLOT);
    EXPECT_EQ(Db_getval(rfct_type, SG, CT), 0);
}

// Parameters by keys: the group list of the node's device, then a writable 'F' row (one decimal,
// degrees F): 41.0 stores 410 and sends the write and its read-back; the same value again is
// sent but is no change; a value beyond the maximum stores and sends nothing.
TEST_F(GnEvapScreens, GroupsAndSettingsWrittenToTheNode)
{
    To_circuit_setup();
    Open(SCN_01_1067);
    Focus_device_row(1);
    Choose(1);
    ASSERT_EQ(Slot_of(1), 1);
    Open(SCN_01_1061);
    EXPECT_EQ(pv::octl_generic_num_param_list(), 3) << "group 4 is hidden";
    EXPECT_NE(Screen_text().find("Temperatures"), std::string::npos) << Screen_text();
    Open(SCN_01_1062);
    EXPECT_EQ(cur_dim[DK_GROUP], 1);
    ASSERT_GE(pv::octl_generic_num_param_list(), 1);
    EXPECT_EQ(pv::octl_generic_param_list(0), 4) << "Cut-in, the first writable parameter of group 1";
    EXPECT_NE(Screen_text().find("Cut-in"), std::string::npos) << Screen_text();
    const int32_t node = Node(1);
    const int32_t before = gn_msg_count;
    ASSERT_EQ(screen_fields[current_location].put_id, PUF_Put_generic_fvalue) << Screen_text();
    Type("410");
    Key(KEY_ENTER);
    EXPECT_EQ(pv::octl_generic_value(node - 1, 3), 410);
    ASSERT_EQ(gn_msg_count, before + 2) << "the write and its read-back";
    const GN_MSG_SENT& w = *Gn_msg_at(gn_msg_count - 2);
    EXPECT_EQ(w.payload[0], GN_CMD_WRITE);
    EXPECT_EQ(Gn_msg_write_value(w), 410);
    const GN_MSG_SENT& r = *Gn_msg_at(gn_msg_count - 1);
    EXPECT_EQ(std::vector<int>(r.payload, r.payload + 4), (std::vector<int>{GN_CMD_READ, 1, 0, 4}));
    // The same value again: sent, but no change.
    Focus(octl_generic_fvar, 0, 1);
    Float_value(41.0);
    EXPECT_FALSE(Put_generic_field_value(nullptr, 0, GN_ENTRY_NUMBER, 0, 3));
    EXPECT_EQ(gn_msg_count, before + 4);
    // Beyond the maximum (100.0): nothing.
    Float_value(100.1);
    EXPECT_FALSE(Put_generic_field_value(nullptr, 0, GN_ENTRY_NUMBER, 0, 3));
    EXPECT_EQ(gn_msg_count, before + 4);
    EXPECT_EQ(pv::octl_generic_value(node - 1, 3), 410);
    // A row beyond the list stores nothing.
    Focus(octl_generic_fvar, 0, static_cast<uint16_t>(pv::octl_generic_num_param_list() + 1));
    Float_value(42.0);
    Put_generic_fvalue();
    EXPECT_EQ(gn_msg_count, before + 4);
}

// The status page, reached from the rack's evaporator list: its 14 positions from the device's
// tags, the read request of the one case the device has, asked again at the 15th init call;
// Defrost On writes the parameter of the defrost tag with its audit entry, and while a node
// request waits the command is refused, with no audit entry.
TEST_F(GnEvapScreens, StatusPageReadsTheTagsAndSendsHandCommands)
{
    Bind_case_controller(1);
    std::memcpy(pv::raw::octl_description(Node(1) - 1, 0), "Dairy 1", 8);
    const int32_t before = gn_msg_count;
    To_status();
    EXPECT_EQ(pv::octl_generic_num_param_list(), 14);
    ASSERT_EQ(gn_msg_count, before + 1);
    // Case status 8, case temperature 2, then NSB 15, fan 24, ASH 25, light 14, door 21, main switch 1.
    EXPECT_EQ(Payload(*Gn_msg_at(gn_msg_count - 1), 18),
              (std::vector<int>{2, 8, 0, 8, 0, 2, 0, 15, 0, 24, 0, 25, 0, 14, 0, 21, 0, 1}));
    EXPECT_NE(std::string(msg_line.text).find("Wait...reading data from Generic"), std::string::npos);
    int32_t asked_at = 0;
    for (int32_t call = 2; call <= 16 && asked_at == 0; ++call) {
        const int32_t n = gn_msg_count;
        refresh_mode = REFRESH_PERIODIC;
        Init(ENF_Init_gn_stat_list);
        if (gn_msg_count > n)
            asked_at = call;
    }
    EXPECT_EQ(asked_at, 16) << "asked again after 15 calls";

    // A node reporting 6 cases on a device of at most one is asked for one.
    if (device_slot[0].num_of_cases_idx)
        pv::raw::octl_generic_value(Node(1) - 1, device_slot[0].num_of_cases_idx - 1) = 6;
    refresh_mode = REFRESH_ENTER;
    Init(ENF_Init_gn_stat_list);
    EXPECT_EQ(Gn_msg_at(gn_msg_count - 1)->payload[1], 8);

    Focus_put(PUF_Put_GN_defrost_service, 1);
    node_req.busy = NODE_REQ_IDLE;
    const int32_t sent = gn_msg_count;
    Key(KEY_ENTER);
    ASSERT_GT(gn_msg_count, sent);
    const GN_MSG_SENT& w = *Gn_msg_at(sent);
    EXPECT_EQ(w.payload[0], GN_CMD_WRITE);
    EXPECT_EQ((w.payload[2] << 8 | w.payload[3]), 9) << "the parameter of tag 0137";
    EXPECT_EQ(Audit_row(0), "Dairy 1 Defrost");
    EXPECT_EQ(Audit_row(1), "Manual On");
    // A node request waiting: "Operation Failed", nothing sent, no new audit entry.
    const uint32_t entry = Audit_newest_entry();
    node_req.busy = 1;
    const int32_t held = gn_msg_count;
    Focus(0, 0, 1);
    Put_GN_defrost_service();
    EXPECT_EQ(gn_msg_count, held);
    EXPECT_EQ(Audit_newest_entry(), entry);
    EXPECT_NE(std::string(msg_line.text).find("Operation Failed"), std::string::npos) << msg_line.text;
    node_req.busy = NODE_REQ_IDLE;
    // A row other than 1 and 2 writes nothing.
    Focus(0, 0, 3);
    Put_GN_defrost_service();
    EXPECT_EQ(Audit_newest_entry(), entry);
}

// The confirmation boxes as the manual-case dialogs call them: injection row 1 stores the manual
// setting and sends, row 3 returns to automatic without sending, key 2 cancels; the main switch
// already at the value sends nothing and writes no audit entry; a waiting request refuses.
TEST_F(GnEvapScreens, ConfirmationBoxes)
{
    Bind_case_controller(1);
    cur_dim[DK_SG] = SG;
    cur_dim[DK_CT] = CT;
    cur_dim[DK_CA] = 1;
    cur_dim[DK_DFILE] = 1;
    const int32_t node = Node(1);
    struct {
        int32_t row, key;
        bool sends;
        int32_t setting;
        const char* second;
    } cases[] = {
        {1, '1', true, 1, "Manual On"},
        {2, '1', true, 2, "Manual Off"},
        {3, '1', false, 0, "Auto"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        Focus(0, 0, static_cast<uint16_t>(c.row));
        const int32_t n = gn_msg_count;
        Gn_inject_confirm_key(c.key);
        EXPECT_EQ(gn_msg_count > n, c.sends);
        EXPECT_EQ(pv::octl_case_inj_ctrl(node - 1), c.setting);
        EXPECT_EQ(Audit_row(1), c.second);
    }
    Focus(0, 0, 1);
    const int32_t n = gn_msg_count;
    Gn_inject_confirm_key('2');
    EXPECT_EQ(gn_msg_count, n);
    EXPECT_NE(std::string(msg_line.text).find("Operation Cancelled"), std::string::npos);
    // Refused while a request waits: no setting, no audit.
    const uint32_t entry = Audit_newest_entry();
    node_req.busy = 1;
    Gn_inject_confirm_key('1');
    EXPECT_EQ(pv::octl_case_inj_ctrl(node - 1), 0);
    EXPECT_EQ(Audit_newest_entry(), entry);
    node_req.busy = NODE_REQ_IDLE;
    // The main switch already on (its default): nothing sent, no audit, "Command sent".
    ASSERT_EQ(pv::octl_generic_value(node - 1, 0), 1);
    Gn_shutdown_confirm_key('1');
    EXPECT_EQ(gn_msg_count, n);
    EXPECT_EQ(Audit_newest_entry(), entry);
    EXPECT_NE(std::string(msg_line.text).find("Command sent"), std::string::npos);
    Focus(0, 0, 2);
    Gn_shutdown_confirm_key('1');
    EXPECT_GT(gn_msg_count, n);
    EXPECT_EQ(Audit_row(1), "Manual Off");
}

// The alarm set-up of a node: the check mark lists and unlists, the priority gives or keeps the
// action, "enable all" lists the device's parameters as Normal with action 1, "disable all"
// zeroes the priorities (and frees the list only for a device of more than 150 parameters), and
// the 151st check mark is refused with its box.
TEST_F(GnEvapScreens, AlarmSetUp)
{
    Bind_case_controller(1);
    const int32_t node = Node(1);
    cur_dim[DK_OCTL] = node;
    cur_dim[DK_DFILE] = 1;
    Show(SCN_01_1077);
    Init(ENF_Init_generic_alarm_config);
    const int32_t parms = device_slot[0].parm_count;
    EXPECT_EQ(pv::octl_generic_num_param_list(), parms);
    check_all_gn_alarms();
    for (int32_t i = 1; i <= parms; ++i) {
        EXPECT_EQ(pv::octl_generic_alarm_list(node - 1, i - 1), i);
        EXPECT_EQ(pv::almg_generic_qz2(node - 1, i - 1), 2);
        EXPECT_EQ(pv::almg_gn_action(node - 1, i - 1), 1);
    }
    EXPECT_EQ(Audit_row(1), "Enable All");
    // Row 3: priority Severe on action 0 gives 1, on action 6 keeps 6; Log Only gives 0.
    const struct {
        int32_t action_before, priority, action_after;
    } cases[] = {{0, 3, 1}, {6, 3, 6}, {6, 1, 0}, {0, 5, 0}};
    for (const auto& c : cases) {
        pv::raw::almg_gn_action(node - 1, 2) = static_cast<uint8_t>(c.action_before);
        Focus(0, 0, 3);
        Int_value(c.priority);
        Put_gn_alrm_setup();
        EXPECT_EQ(pv::almg_gn_action(node - 1, 2), c.action_after) << c.priority;
        EXPECT_EQ(pv::almg_generic_qz2(node - 1, 2), c.priority == 5 ? 0 : c.priority);
    }
    // Unchecking keeps the action.
    pv::raw::almg_gn_action(node - 1, 2) = 4;
    Focus(0, 0, 3);
    Set_alarm_hide();
    EXPECT_EQ(pv::octl_generic_alarm_list(node - 1, 2), 0);
    EXPECT_EQ(pv::almg_generic_qz2(node - 1, 2), 0);
    EXPECT_EQ(pv::almg_gn_action(node - 1, 2), 4);
    // Disable all with fewer than 150 parameters keeps the list.
    uncheck_all_gn_alarms();
    EXPECT_EQ(pv::octl_generic_alarm_list(node - 1, 0), 1);
    EXPECT_EQ(pv::almg_generic_qz2(node - 1, 0), 0);
    // 180 parameters: enable all lists 150, disable all frees them.
    device_slot[0].parm_count = 180;
    check_all_gn_alarms();
    EXPECT_EQ(pv::octl_generic_alarm_list(node - 1, 149), 150);
    Init(ENF_Init_generic_alarm_config);
    Messagebox_show(0, nullptr, "", "");
    Focus(0, 0, 11);   // page 10, row 11: parameter 160, not listed
    page_num = 10;
    Set_alarm_hide();
    EXPECT_NE(std::string(messagebox_text).find("The maximum amount of alarms for"), std::string::npos)
        << messagebox_text;
    page_num = 1;
    uncheck_all_gn_alarms();
    EXPECT_EQ(pv::octl_generic_alarm_list(node - 1, 0), 0);
    device_slot[0].parm_count = static_cast<uint16_t>(parms);
}

// The detail page of a group asks for the readable parameters of its page on entry ({2, k,
// numbers}) and again at the 15th call; a page without a readable parameter sends nothing.  The
// upload prompt of the front end comes once on the group screen after a configuration screen was
// left, for a node that answers: '1' uploads with its audit entry, and while a request waits
// either key shows "Operation Failed".
TEST_F(GnEvapScreens, DetailPageReadsAndTheUploadPrompt)
{
    Bind_case_controller(1);
    const int32_t node = Node(1);
    cur_dim[DK_SG] = SG;
    cur_dim[DK_CT] = CT;
    cur_dim[DK_CA] = 1;
    cur_dim[DK_OCTL] = node;
    cur_dim[DK_DFILE] = 1;
    cur_dim[DK_GROUP] = 1;
    Show(SCN_01_1065);
    refresh_mode = REFRESH_ENTER;
    const int32_t before = gn_msg_count;
    Init(ENF_Init_generic_rd_param_list);
    ASSERT_EQ(gn_msg_count, before + 1);
    // Group 1's readable parameters: case and evaporator temperature.
    EXPECT_EQ(Payload(*Gn_msg_at(gn_msg_count - 1), 6), (std::vector<int>{2, 2, 0, 2, 0, 3}));
    for (int32_t call = 2; call <= 15; ++call) {
        refresh_mode = REFRESH_PERIODIC;
        Init(ENF_Init_generic_rd_param_list);
    }
    EXPECT_EQ(gn_msg_count, before + 1);
    refresh_mode = REFRESH_PERIODIC;
    Init(ENF_Init_generic_rd_param_list);
    EXPECT_EQ(gn_msg_count, before + 2) << "the 16th call asks again";
    cur_dim[DK_GROUP] = 4;   // no readable parameter in group 4 but those of every group
    refresh_mode = REFRESH_ENTER;
    const int32_t n = gn_msg_count;
    Init(ENF_Init_generic_rd_param_list);
    EXPECT_EQ(gn_msg_count, n + (pv::octl_generic_num_param_list() > 0 ? 1 : 0));

    // The upload prompt (front end only).
    const int32_t saved_type = unit_type;
    unit_type = UNIT_TYPE_FRONT_END;
    pv::dbsy_node_status(BDPT_KIND_GN, FIRST_ADDRESS + 1 - 1) = 1;
    Show(SCN_01_1061);
    Init(ENF_Init_generic_cfg_screen);
    EXPECT_FALSE(Messagebox_waits_for_key()) << "not before a configuration screen was left";
    Button(EXF_Exit_generic_config);
    Init(ENF_Init_generic_cfg_screen);
    ASSERT_TRUE(Messagebox_waits_for_key());
    EXPECT_NE(std::string(messagebox_text).find("Retrieve configuration?"), std::string::npos);
    node_req.busy = 1;
    messagebox_key_cb('1');
    EXPECT_NE(std::string(msg_line.text).find("Operation Failed"), std::string::npos);
    node_req.busy = NODE_REQ_IDLE;
    Messagebox_show(0, nullptr, "", "");
    Button(EXF_Exit_generic_config);
    Init(ENF_Init_generic_cfg_screen);
    ASSERT_TRUE(Messagebox_waits_for_key());
    messagebox_key_cb('1');
    EXPECT_EQ(Audit_row(1), "Upload settings from Device to 817");
    Init(ENF_Init_generic_cfg_screen);
    EXPECT_FALSE(Messagebox_waits_for_key()) << "once";
    unit_type = saved_type;
}

}  // namespace
