// The network, modem and service settings through their members: the warning before leaving the
// Ethernet settings changed (against the copies of the settings the unit runs with), the restore
// from the copies, the backup bits, master/slave with Modbus, the modem's settings message, the
// logs and service messages cleared, the time-outs, the Modbus mode with the Comtrol box, the
// configuration files of a device slot and the browser on the local web interface.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "Mmi/audit.h"
#include "Mmi/fieldedit.h"
#include "Mmi/msgbox.h"
#include "Mmi/msgline.h"
#include "Mmi/phrases.h"
#include "Mmi/refresh.h"
#include "db/changes/chg_uconn.h"
#include "db_gen/pv.h"
#include "host/host_net.h"
#include "kernel/kernel.h"
#include "kernel/kvars.h"
#include "nodes/devslot.h"
#include "screens/common/valentry.h"
#include "screens/system/netset.h"
#include "tests/screens/panel_test.h"
#include "tests/screens/screens_test.h"
#include "tests/support/tasks.h"

namespace {

// Messages caught on their way to the modem task. The vector outlives a single test, so both
// fixtures empty it in SetUp.
std::vector<MSG_BUF> to_modem;
// Takes the modem task's place. The message is copied before its buffer is released, because the
// buffer is no longer this task's to read after that.
void Modem_capture(MSG_BUF* m)
{
    to_modem.push_back(*m);
    Release_buffer(m, MODM_ID);
}

std::string Text(int32_t pnum, int32_t i1 = 1, int32_t i2 = 1)
{
    // Starts out empty, so a read that writes nothing gives an empty string and not stray bytes.
    char t[64] = "";
    Db_gets(t, pnum, i1, i2);
    return t;
}

class SystemNetwork : public ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        to_modem.clear();
        Install_task(MODM_ID, Modem_capture);
        // The gateway and port must be stored before the running copies are taken. The other way
        // round, the settings would differ from the copies at the start and the first leave would
        // already ask.
        ASSERT_EQ(Gl_puts("10.0.0.1", ethe_default_gateway), DB_AOK);
        ASSERT_EQ(Gl_putval(8080, ethe_internet_web_port), DB_AOK);
        Ether_take_running_settings();
        Dialog_dismiss();
        // Zero stands for no dialog in these tests, so a number found later was put there by the
        // step under test.
        dialog_screen = 0;
    }
    // Searches for a part of the text, since the box may hold more than the words a test looks
    // for.
    static bool Box_says(const char* text) { return std::string(messagebox_text).find(text) != std::string::npos; }
};

TEST_F(SystemNetwork, LeavingAsksOnlyWhenASettingDiffersFromTheRunningOne)
{
    Button(EXF_Popup_ether_Cfg_leave_warn);
    EXPECT_EQ(dialog_screen, 0);
    // Leaving also settles the master flag, even when there is nothing to ask: 1 on the unit whose
    // this_81_addr is 0, otherwise 0.
    EXPECT_EQ(pv::ethe_master(), this_81_addr == 0 ? 1 : 0);

    ASSERT_EQ(Gl_puts("10.0.0.9", ethe_default_gateway), DB_AOK);
    // Paging on to the second screen does not warn, and takes the mark back.
    pv::ethe_cfg_scrn2() = 1;
    Button(EXF_Popup_ether_Cfg_leave_warn);
    EXPECT_EQ(dialog_screen, 0);
    EXPECT_EQ(pv::ethe_cfg_scrn2(), 0);

    // The gateway is still changed and the second-screen mark is gone, so the same button now
    // opens the warning.
    Button(EXF_Popup_ether_Cfg_leave_warn);
    EXPECT_EQ(dialog_screen, SCN_99_0204);
    EXPECT_EQ(dialog_offset, 0);

    // "restore", then leaving: nothing to ask.
    Put(PUF_ether_cfg_back2_curr);
    EXPECT_EQ(Text(ethe_default_gateway), "10.0.0.1");
    // Cleared by hand, so that the zero after the next leave means no new dialog was opened.
    dialog_screen = 0;
    Button(EXF_Popup_ether_Cfg_leave_warn);
    EXPECT_EQ(dialog_screen, 0);

    // A number differs as well as a text.
    ASSERT_EQ(Gl_putval(8081, ethe_internet_web_port), DB_AOK);
    Button(EXF_Popup_ether_Cfg_leave_warn);
    EXPECT_EQ(dialog_screen, SCN_99_0204);
}

TEST_F(SystemNetwork, ByKeysAChangedGatewayAsksOnLeavingAndRestoreKeepsTheRunningOne)
{
    Set_auth(0);
    Screen_goto(SCN_08_0501);
    Mmi_refresh_screen();
    // Four Downs from the first row reach the fifth, which opens the Internet configuration.
    Keys({KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_ENTER});
    Mmi_refresh_screen();
    ASSERT_EQ(current_screen_moi, SCN_08_0506);
    EXPECT_TRUE(Screen_shows("10.0.0.1"));
    // Leaving unchanged asks nothing.
    Key(KEY_ESC);
    Mmi_refresh_screen();
    EXPECT_EQ(current_screen_moi, SCN_08_0501);
    EXPECT_EQ(dialog_screen, 0);

    // The gateway (fourth row) changed by hand: leaving opens the warning, whose Restore puts the
    // running gateway back.
    Keys({KEY_ENTER});
    // One Enter is enough here: coming back left the cursor on the row that was opened before.
    Mmi_refresh_screen();
    ASSERT_EQ(current_screen_moi, SCN_08_0506);
    // The new gateway goes straight into the database. The warning compares stored values, so it
    // makes no difference that nothing was typed.
    ASSERT_EQ(Gl_puts("10.0.0.9", ethe_default_gateway), DB_AOK);
    Key(KEY_ESC);
    Mmi_refresh_screen();
    ASSERT_EQ(dialog_screen, SCN_99_0204);
    EXPECT_TRUE(Screen_shows("Restore"));
    // Keep is the first button of the warning, so one Down is needed to reach Restore.
    Keys({KEY_DOWN, KEY_ENTER});
    Mmi_refresh_screen();
    EXPECT_EQ(Text(ethe_default_gateway), "10.0.0.1");
}

TEST_F(SystemNetwork, RestoreCopiesEveryPairBack)
{
    // One row for each setting and its running copy. A null text marks a numeric pair, and the
    // loops use that to choose between the text and number calls.
    struct PAIR {
        int32_t setting, copy;
        const char* text;   // null: a number
        int32_t number;
    } pairs[] = {
        {ethe_default_gateway, ethe_default_gateway_stack, "1.1.1.1", 0},
        {ethe_network_mask, ethe_network_mask_stack, "255.255.0.0", 0},
        {ethe_master_ip_addr, ethe_master_ipaddr_stack, "1.1.1.2", 0},
        {ethe_slave_ip_addr, ethe_slave_ipaddr_stack, "1.1.1.3", 0},
        {ethe_domain_name, ethe_domain_name_stack, "store.example", 0},
        {ethe_master_name, ethe_master_name_stack, "master", 0},
        {ethe_slave_name, ethe_slave_name_stack, "slave", 0},
        {ethe_internet_ip_addr, ethe_internet_ip_addr_stack, "1.1.1.4", 0},
        {ethe_internet_web_port, ethe_internet_web_port_stack, nullptr, 81},
        {ethe_ftp_port, ethe_ftp_port_stack, nullptr, 21},
        {ethe_use_ext_internet, ethe_use_ext_internet_stack, nullptr, 1},
        {ethe_using_dhcp, ethe_using_dhcp_ornot_stack, nullptr, 1},
        {ethe_using_dns, ethe_using_dns_ornot_stack, nullptr, 1},
    };
    // Only the copies are written, so the settings can match these values afterwards only if the
    // restore copied from copy to setting.
    for (const PAIR& p : pairs) {
        if (p.text)
            ASSERT_EQ(Gl_puts(p.text, p.copy), DB_AOK) << p.copy;
        else
            ASSERT_EQ(Gl_putval(p.number, p.copy), DB_AOK) << p.copy;
    }
    Put(PUF_ether_cfg_back2_curr);
    for (const PAIR& p : pairs) {
        if (p.text)
            EXPECT_EQ(Text(p.setting), p.text) << p.setting;
        else
            EXPECT_EQ(Db_getval(p.setting), p.number) << p.setting;
    }
    // A setting that the warning compares but the restore had missed would still differ here and
    // open the dialog.
    Button(EXF_Popup_ether_Cfg_leave_warn);
    EXPECT_EQ(dialog_screen, 0);
}

TEST_F(SystemNetwork, TheSlavesBackupBitIsSetOnlyWhileTheFlagIsClear)
{
    // Slaves 1 to 5 have one bit each, and 6 stands for all of them: 0x10 + 0x20 + 0x01 + 0x40 +
    // 0x04 = 0x75. Slave 7 has no bit. The last case starts with a flag already set, which must be
    // kept as it is, not widened to 0x75.
    struct CASE {
        int32_t slave, flag_before, flag_after;
    } cases[] = {{1, 0, 0x10}, {2, 0, 0x20}, {3, 0, 0x01}, {4, 0, 0x40},
                 {5, 0, 0x04}, {6, 0, 0x75}, {7, 0, 0},    {6, 0x10, 0x10}};
    for (const CASE& c : cases) {
        // Set again on each pass, since a flag left by the case before would keep the next bit
        // from being set.
        pv::ethe_backup_flag() = static_cast<uint16_t>(c.flag_before);
        pv::ethe_bkup_slv() = static_cast<uint8_t>(c.slave);
        Focus(ethe_backup);
        Int_value(1);
        Put(PUF_ether_backup_slav_dns);
        // The typed value is stored in every case, including those where the flag does not change.
        EXPECT_EQ(pv::ethe_backup(), 1);
        EXPECT_EQ(pv::ethe_backup_flag(), c.flag_after) << c.slave << " " << c.flag_before;
    }
}

TEST_F(SystemNetwork, TheMembersThatDoNothingChangeNothing)
{
    pv::ethe_backup_flag() = 0;
    // Slave 6 is chosen because it would set all the bits, so a member that did the work of
    // PUF_ether_backup_slav_dns would leave 0x75 in the flag.
    pv::ethe_bkup_slv() = 6;
    Focus(ethe_backup);
    Int_value(1);
    const int32_t before = pv::ethe_backup();
    for (MMI_ID id : {PUF_ether_backup_mast_dns, PUF_ether_backup_mast_nodns, PUF_ether_backup_slav_nodns,
                      PUF_View_remote_qz817, PUF_Update_Application_Code, PUF_Clear_dynamic_float_graph})
        Put(id);
    EXPECT_EQ(pv::ethe_backup(), before);
    EXPECT_EQ(pv::ethe_backup_flag(), 0);
    EXPECT_EQ(dialog_screen, 0);
    EXPECT_FALSE(draw_messagebox);
}

TEST_F(SystemNetwork, MasterSlaveWithModbusSelectedIsRefused)
{
    // The channel constant is one-based and the accessor counts from 0, hence the - 1.
    pv::rscn_channel_select(RESCAN_CHANNEL_MODBUS - 1) = 1;
    pv::ethe_master() = 0;
    Focus(ethe_master);
    Int_value(1);
    // The refusal leaves a box waiting for a key, and neither stores the value nor opens the reset
    // dialog.
    Put(PUF_ether_slave_master);
    EXPECT_TRUE(Messagebox_waits_for_key());
    EXPECT_TRUE(Box_says(Phrase_text(FPH_Ethernet_with_Modbus)));
    EXPECT_EQ(pv::ethe_master(), 0);
    EXPECT_EQ(dialog_screen, 0);

    // Closes the refusal's box before the second try. The 1 entered above is still in the field,
    // so the second Put needs no new value.
    Messagebox_show(0, nullptr, "", "");
    pv::rscn_channel_select(RESCAN_CHANNEL_MODBUS - 1) = 0;
    Put(PUF_ether_slave_master);
    EXPECT_EQ(pv::ethe_master(), 1);
    EXPECT_EQ(dialog_screen, SCN_99_0205);
}

TEST_F(SystemNetwork, ModemSettingsAreStoredAndTheModemTaskIsTold)
{
    // Selects the modem. The same 2 is the index the init string is stored under and the command
    // number in the message.
    cur_dim[DK_MB] = 2;
    Focus(comm_init_string);
    Field_value_reset(FV_TEXT);
    std::snprintf(field_value.mmi_fld_text, sizeof field_value.mmi_fld_text, "%s", "ATZ&F");
    Put(PUF_Put_modem_init_string);
    EXPECT_EQ(Text(comm_init_string, 2), "ATZ&F");
    // The message stays queued until the tasks are run, so the capture is still empty before this
    // call.
    Run_all_pending_tasks();
    ASSERT_EQ(to_modem.size(), 1u);
    const MSG_BUF& m = to_modem[0];
    EXPECT_EQ(m.kind, 0);
    EXPECT_EQ(m.code, 845);
    EXPECT_EQ(m.tag, 99);
    EXPECT_EQ(m.command, 2);
    EXPECT_EQ(m.length, 0);
    // An address holds the unit in the high byte and the task in the low one. The destination is
    // built from this_81_addr and the source from this_unit_addr, so the two must not be swapped.
    EXPECT_EQ(m.destination, (this_81_addr << 8 | MODM_ID));
    EXPECT_EQ(m.source, (this_unit_addr << 8 | MMIT_ID));

    // The selection is one more than the stored brand: brand 3 gives 4.
    pv::comm_modem_brand() = 3;
    Init(ENF_Set_modem_brand);
    EXPECT_EQ(cur_dim[DK_MB], 4);
}

TEST_F(SystemNetwork, LogsAndServiceMessagesAreCleared)
{
    // Counts, cursors and single slots are all given values that differ from the cleared state, so
    // each check below shows that something was really reset.
    pv::almi_count() = 5;
    pv::almi_cursor() = 4;
    pv::raw::almi_stat(3) = 2;
    pv::raw::almi_secs(7) = 99;
    pv::comi_count(1) = 6;
    pv::comi_cursor(0) = 3;
    pv::comm_modem_cur() = 2;
    ASSERT_EQ(Gl_puts("CONNECT", comm_modem_msg, 3), DB_AOK);
    Put(PUF_Clear_comm_logs);
    EXPECT_EQ(pv::almi_count(), 0);
    // An empty log has its cursor at 1, not 0, because the cursor is the one-based number of the
    // entry written next.
    EXPECT_EQ(pv::almi_cursor(), 1);
    EXPECT_EQ(pv::almi_stat(3), 0);
    EXPECT_EQ(pv::almi_secs(7), 0);
    EXPECT_EQ(pv::comi_count(1), 0);
    EXPECT_EQ(pv::comi_cursor(0), 1);
    EXPECT_EQ(pv::comm_modem_cur(), 0);
    EXPECT_EQ(Text(comm_modem_msg, 3), " ");

    // The database keeps a text of blanks as no text.
    const auto blank = [](const std::string& t) { return t.find_first_not_of(' ') == std::string::npos; };
    ASSERT_EQ(Gl_puts("Call service", comm_service_msg, 2), DB_AOK);
    ASSERT_EQ(Gl_puts("Filter", comm_service_msg, 4), DB_AOK);
    Focus(0, 0, 2);
    Put(PUF_Clear_service_messages);
    EXPECT_TRUE(blank(Text(comm_service_msg, 2)));
    EXPECT_EQ(Text(comm_service_msg, 4), "Filter");
    EXPECT_EQ(refresh_mode, REFRESH_REDRAW);
    Focus();
    Put(PUF_Clear_service_messages);
    EXPECT_TRUE(blank(Text(comm_service_msg, 4)));
}

TEST_F(SystemNetwork, TimeOutsAreAtLeastAMinuteAndRowEightAlsoWritesIndexFifteen)
{
    const int32_t p = syst_comm_timeout_std;
    // The value typed is raised to 60 if it is lower: 30 becomes 60, while 120 is stored as typed.
    // Row 8 must put the same result at index 15 too, and row 3 must not.
    struct CASE {
        int32_t row, typed, stored;
        bool paired;
    } cases[] = {{3, 30, 60, false}, {3, 120, 120, false}, {8, 30, 60, true}};
    for (const CASE& c : cases) {
        // Clears every index first, so index 15 reads 0 unless this case wrote it.
        Db_putval(0, p, DB_IDX_ALL);
        Focus(static_cast<uint16_t>(p), 0, static_cast<uint16_t>(c.row));
        Int_value(c.typed);
        Put(PUF_Set_comm_timeout);
        EXPECT_EQ(Db_getval(p, c.row), c.stored) << c.row << " " << c.typed;
        EXPECT_EQ(Db_getval(p, 15), c.paired ? c.stored : 0) << c.row;
    }
}

TEST_F(SystemNetwork, ModbusModeShowsTheBaudRateOrAsksForTheComtrolChannel)
{
    // The mode field is the first row of its screen, not channel 3.
    const auto mode = [this](int32_t v) {
        // The field has row 1 in focus. A setter that took the focused row for the channel number
        // would switch channel 1, which is checked further down.
        Focus(mbus_jtc_or_jtcslv, 0, 1);
        Int_value(v);
        Put(PUF_Update_modbus_setup);
    };
    // Each mode has to differ from the one before it, as choosing the same mode again does
    // nothing. Mode 0 comes last, so the call after the loop repeats it.
    struct CASE {
        int32_t mode;
        const char* baud;
    } cases[] = {{1, "19200"}, {0, "38400"}};
    for (const CASE& c : cases) {
        mode(c.mode);
        EXPECT_EQ(pv::mbus_jtc_or_jtcslv(), c.mode);
        EXPECT_TRUE(Box_says(c.baud)) << messagebox_text;
        // The baud rate box only informs, unlike the Comtrol box, which holds on until it is
        // answered.
        EXPECT_FALSE(Messagebox_waits_for_key());
    }
    // The same mode again: nothing.
    messagebox_text[0] = '\0';
    mode(0);
    EXPECT_STREQ(messagebox_text, "");

    // Key 2 declines and leaves the channel off. Key 1 switches it on and writes an audit entry,
    // but a channel that is already on gives no entry.
    struct KEY_CASE {
        int32_t key;
        uint8_t channel_before, channel_after;
        bool audit;
    } keys[] = {{'2', 0, 0, false}, {'1', 0, 1, true}, {'1', 1, 1, false}};
    for (const KEY_CASE& k : keys) {
        // Back to mode 0 on each pass, because mode 2 would otherwise be no change and the
        // question would not come up.
        pv::mbus_jtc_or_jtcslv() = 0;
        pv::rscn_channel_select(RESCAN_CHANNEL_MODBUS - 1) = k.channel_before;
        pv::rscn_channel_select(0) = 0;
        mode(2);
        EXPECT_EQ(pv::mbus_jtc_or_jtcslv(), 2);
        ASSERT_TRUE(Messagebox_waits_for_key());
        EXPECT_TRUE(Box_says("Comtrol")) << messagebox_text;
        // Read after the mode was stored, so an entry made by the mode change itself is not taken
        // for one made by the answer.
        const int32_t audit_before = Audit_newest_entry();
        Key('5');   // not an answer: the box stays
        EXPECT_TRUE(Messagebox_waits_for_key());
        Key(k.key);
        EXPECT_FALSE(Messagebox_waits_for_key());
        EXPECT_EQ(pv::rscn_channel_select(RESCAN_CHANNEL_MODBUS - 1), k.channel_after) << k.key;
        EXPECT_EQ(pv::rscn_channel_select(0), 0) << "the focused row's channel";
        EXPECT_EQ(Audit_newest_entry() != audit_before, k.audit) << k.key;
        // The mode was stored before the question was asked, and neither answer takes it back.
        EXPECT_EQ(pv::mbus_jtc_or_jtcslv(), 2);
    }
}

// Gives each test a temporary directory of its own and points device_file_dir at it, so the
// listing sees just the files the test wrote. Names in the list of written files are removed again
// at the end.
class ConfigFiles : public SystemNetwork {
protected:
    std::string dir;
    std::vector<std::string> written;
    void SetUp() override
    {
        SystemNetwork::SetUp();
        // A writable array and not a string literal, since mkdtemp replaces the X characters in
        // place with the name it made.
        char pattern[] = "/tmp/qz817-cfx-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
        // The directory is stored with its closing slash, so a file name can be put straight
        // behind it.
        std::snprintf(device_file_dir, sizeof device_file_dir, "%s/", dir.c_str());
    }
    void TearDown() override
    {
        // The files go first, because rmdir removes a directory only when it is empty. A file
        // missing from this list would leave the directory behind.
        for (const std::string& f : written)
            std::remove((dir + "/" + f).c_str());
        ::rmdir(dir.c_str());
        SystemNetwork::TearDown();
    }
    void Write(const std::string& name, const std::string& bytes)
    {
        // The stream is a temporary that is closed at the end of this statement, so the whole file
        // is on disk before the name is noted.
        std::ofstream(dir + "/" + name, std::ios::binary) << bytes;
        written.push_back(name);
    }
    static std::vector<std::string> Listed()
    {
        std::vector<std::string> names;
        // The list is one-based and kept per this_uconn. The stored count ends the loop, so names
        // left behind it from a longer list are not reported.
        for (int32_t k = 1; k <= Db_getval(octl_dir_result_num, this_uconn); ++k) {
            char name[32] = "";
            Db_gets(name, octl_dir_result, k, this_uconn);
            names.push_back(name);
        }
        return names;
    }
};

TEST_F(ConfigFiles, OnlyTheConfigurationFilesOfTheSlotsModelAreListed)
{
    // The first name has a suffix after the model and must still match, so the id only has to
    // begin with the model key. The second names another model, and the fourth has the right id
    // but the wrong extension.
    Write("a.cfx", "<CFG_DEVICE_ID>QZ2CC303_010x_v2\n");
    Write("b.cfx", "<CFG_DEVICE_ID>QZ9XX000\n");
    // After 90 blanks the 15-character tag puts the id at offset 105, beyond the part of the file
    // that is searched.
    Write("c.cfx", std::string(90, ' ') + "<CFG_DEVICE_ID>QZ2CC303_010x");   // the id past byte 100
    Write("d.udf", "<CFG_DEVICE_ID>QZ2CC303_010x\n");
    Write("e.cfx", "<CFG_DEVICE_ID>QZ2CC303_010x\n");
    ASSERT_EQ(Gl_puts("QZ2CC303_010x", octl_generic_device_id, 1), DB_AOK);
    cur_dim[DK_DFILE] = 1;
    refresh_mode = REFRESH_ENTER;
    Init(ENF_Init_rw_config);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"a.cfx", "e.cfx"}));
    EXPECT_STREQ(mmi_filepath, "File");
    EXPECT_EQ(cur_dim[DK_SECT], 1);

    // A slot without a model key lists nothing; a slot outside 1-10 leaves the list.
    ASSERT_EQ(Gl_puts("", octl_generic_device_id, 2), DB_AOK);
    cur_dim[DK_DFILE] = 2;
    Init(ENF_Init_rw_config);
    EXPECT_TRUE(Listed().empty());
    // Slot 1 is listed again to bring the two names back. Slot 11 must then leave them alone,
    // whereas slot 2, with an empty key, emptied the list.
    cur_dim[DK_DFILE] = 1;
    Init(ENF_Init_rw_config);
    cur_dim[DK_DFILE] = 11;
    Init(ENF_Init_rw_config);
    EXPECT_EQ(Listed().size(), 2u);
}

TEST_F(ConfigFiles, TheBrowserOpensTheLocalWebInterface)
{
    // A recording program first on the search path in place of the desktop's opener.
    const std::string record = dir + "/args.txt";
    // The script writes its arguments to a file, which lets the test see the address without any
    // browser being started.
    Write("xdg-open", "#!/bin/sh\necho \"$@\" > " + record + "\n");
    // The script creates this file, not Write, so it is added by hand for TearDown to remove.
    written.push_back("args.txt");
    // A file written through a stream is not executable, and the search path would pass over it
    // without this.
    ASSERT_EQ(::chmod((dir + "/xdg-open").c_str(), 0755), 0);
    const char* old_path = std::getenv("PATH");
    // Copied into a string at once, because the pointer from getenv may no longer hold the old
    // value after setenv.
    const std::string saved = old_path ? old_path : "";
    ::setenv("PATH", (dir + ":" + saved).c_str(), 1);
    std::snprintf(web_port_text, sizeof web_port_text, "%s", "8123");
    Put(PUF_Open_Browser);
    ::setenv("PATH", saved.c_str(), 1);
    std::string line;
    // The opener runs on its own; its record appears once it has run.
    for (int i = 0; i < 2000 && line.empty(); ++i) {
        // Opened afresh on each try. The file may not exist yet or may still be empty, and the
        // line then stays empty. With 2000 tries a millisecond apart, the wait gives up after
        // about two seconds.
        std::ifstream in(record);
        std::getline(in, line);
        if (line.empty())
            ::usleep(1000);
    }
    EXPECT_EQ(line, "http://localhost:8123");
}

// The network set-up screens from the main menu by keys: Communications, Network Connection, and
// the screens its rows open.
class NetworkByKeys : public PanelTest {
protected:
    // The running copies are taken after the gateway is stored, so nothing differs at the start.
    // The rescan channels are all switched off, which means Modbus stands in the way only where a
    // test switches it on. The two screens are then opened in menu order, so each test begins at
    // Network Connection.
    void SetUp() override
    {
        PanelTest::SetUp();
        to_modem.clear();
        Install_task(MODM_ID, Modem_capture);
        ASSERT_EQ(Gl_puts("10.0.0.1", ethe_default_gateway), DB_AOK);
        Ether_take_running_settings();
        for (int32_t r = 1; r <= RESCAN_CHANNELS; ++r)
            ASSERT_EQ(Db_putval(0, rscn_channel_select, r), DB_AOK);
        Open(SCN_08_0001);
        Open(SCN_08_0501);
    }
    static bool Box_says(const char* text) { return std::string(messagebox_text).find(text) != std::string::npos; }
    // Down to the field that shows parameter pnum, a number typed and Enter.
    void Enter_number(uint16_t pnum, const char* digits)
    {
        // The first Enter opens the field for typing and the second stores the number. The refresh
        // afterwards draws whatever the setter changed or opened.
        Focus_parameter(pnum);
        Key(KEY_ENTER);
        Type(digits);
        Key(KEY_ENTER);
        Mmi_refresh_screen();
    }
};

TEST_F(NetworkByKeys, TheConfigurationWarningLeadsToTheInternetConfigAndItsSecondPage)
{
    Open(SCN_08_0504);
    EXPECT_TRUE(Screen_shows("Network master"));
    // "Network configuration": the warning first, Continue opens the Internet configuration.
    Key(KEY_DOWN);
    Key(KEY_DOWN);
    Key(KEY_ENTER);
    Mmi_refresh_screen();
    ASSERT_EQ(dialog_screen, SCN_99_0203);
    EXPECT_TRUE(Screen_shows("Wrong network settings"));
    // Continue is the first button, so Enter alone takes it. The dialog has to be gone before the
    // configuration screen is current.
    Key(KEY_ENTER);
    Mmi_refresh_screen();
    EXPECT_EQ(dialog_screen, 0);
    ASSERT_EQ(current_screen_moi, SCN_08_0506);
    // A changed gateway, then PgDn to the second page: no warning on the way.
    ASSERT_EQ(Gl_puts("10.0.0.9", ethe_default_gateway), DB_AOK);
    // Paging leaves the first screen with a changed gateway, which would normally ask; the move to
    // the second page is exempt.
    Key(KEY_PGDN);
    Mmi_refresh_screen();
    ASSERT_EQ(current_screen_moi, SCN_08_0502);
    EXPECT_EQ(dialog_screen, 0);
    EXPECT_TRUE(Screen_shows("Master name"));
    EXPECT_TRUE(Screen_shows("Use DHCP"));
    // Leaving the second page with the change asks; Keep stores and confirms with its box.
    Key(KEY_ESC);
    Mmi_refresh_screen();
    ASSERT_EQ(dialog_screen, SCN_99_0204);
    // Enter takes Keep, the first button. That leads to a second dialog confirming it, which needs
    // its own Down and Enter to close.
    Key(KEY_ENTER);
    Mmi_refresh_screen();
    ASSERT_EQ(dialog_screen, SCN_99_0208);
    EXPECT_TRUE(Screen_shows("Settings kept"));
    Key(KEY_DOWN);
    Key(KEY_ENTER);
    Mmi_refresh_screen();
    EXPECT_EQ(dialog_screen, 0);
    EXPECT_EQ(Text(ethe_default_gateway), "10.0.0.9");
}

TEST_F(NetworkByKeys, MasterSlaveIsRefusedWithModbusAndElseConfirmedWithAReset)
{
    Open(SCN_08_0504);
    // Switched on in the database after the screen is open, so the setter has to look at the
    // channel when the choice is made.
    ASSERT_EQ(Db_putval(1, rscn_channel_select, RESCAN_CHANNEL_MODBUS), DB_AOK);
    pv::ethe_master() = 0;
    // The list field: + opens it, Down to "Yes", Enter.
    const auto choose_yes = [this] {
        Focus_parameter(ethe_master);
        Key(KEY_PLUS);
        Key(KEY_DOWN);
        Key(KEY_ENTER);
        Mmi_refresh_screen();
    };
    // The refusal must leave the master flag at 0 and open no dialog, even though Yes was chosen
    // in the list.
    choose_yes();
    EXPECT_TRUE(Messagebox_waits_for_key());
    EXPECT_TRUE(Box_says(Phrase_text(FPH_Ethernet_with_Modbus))) << messagebox_text;
    EXPECT_EQ(pv::ethe_master(), 0);
    EXPECT_EQ(dialog_screen, 0);
    // The box takes the next key for itself, so it has to be closed before the field can be used
    // again.
    Key('1');
    Mmi_refresh_screen();
    EXPECT_FALSE(Messagebox_waits_for_key());

    ASSERT_EQ(Db_putval(0, rscn_channel_select, RESCAN_CHANNEL_MODBUS), DB_AOK);
    choose_yes();
    EXPECT_EQ(pv::ethe_master(), 1);
    ASSERT_EQ(dialog_screen, SCN_99_0205);
    EXPECT_TRUE(Screen_shows("Takes effect on reset."));
    // Reset unit: the dialog closes and the hardware reset is asked for, for the network.
    pv::rese_last_reset_cause() = 0;
    Key(KEY_ENTER);
    Mmi_refresh_screen();
    EXPECT_EQ(dialog_screen, 0);
    EXPECT_EQ(pv::rese_last_reset_cause(), 10);
}

TEST_F(NetworkByKeys, ModemLogsServiceMessagesTimeOutsAndModbusMode)
{
    // Modem: the brand typed goes to the modem task.
    Open(SCN_08_0401);
    EXPECT_TRUE(Screen_shows("Init string"));
    Enter_number(comm_modem_brand, "2");
    EXPECT_EQ(pv::comm_modem_brand(), 2);
    // The typed brand only queues a message. Running the tasks delivers it, and exactly one must
    // arrive.
    Run_all_pending_tasks();
    ASSERT_EQ(to_modem.size(), 1u);
    EXPECT_EQ(to_modem[0].code, 845);
    EXPECT_EQ(to_modem[0].tag, 99);
    EXPECT_EQ(to_modem[0].length, 0);
    Key(KEY_ESC);

    // Logs: cleared to count 0 and cursor 1.
    pv::almi_count() = 5;
    pv::almi_cursor() = 4;
    Open(SCN_08_0402);
    EXPECT_TRUE(Screen_shows("Alarm dial-outs"));
    Key(KEY_ENTER);
    EXPECT_EQ(pv::almi_count(), 0);
    EXPECT_EQ(pv::almi_cursor(), 1);
    Key(KEY_ESC);

    // Service messages: Clear all blanks every line.
    ASSERT_EQ(Gl_puts("Call service", comm_service_msg, 2), DB_AOK);
    Open(SCN_08_0403);
    EXPECT_TRUE(Screen_shows("Call service"));
    // Ten Downs move past the message lines to Clear all. Enter on a line would not reach that
    // button.
    for (int32_t i = 0; i < 10; ++i)
        Key(KEY_DOWN);
    Key(KEY_ENTER);
    Mmi_refresh_screen();
    EXPECT_FALSE(Screen_shows("Call service"));
    Key(KEY_ESC);

    // Time-outs: 30 on the eighth row is stored as 60, there and at index 15.
    Db_putval(0, syst_comm_timeout_std, DB_IDX_ALL);
    Open(SCN_08_0404);
    EXPECT_TRUE(Screen_shows("Square D"));
    // Seven Downs from the first row reach row 8, the one paired with index 15. Index 7 is checked
    // as well, to show that the row above was not written.
    for (int32_t i = 0; i < 7; ++i)
        Key(KEY_DOWN);
    Key(KEY_ENTER);
    Type("30");
    Key(KEY_ENTER);
    EXPECT_EQ(Db_getval(syst_comm_timeout_std, 8), 60);
    EXPECT_EQ(Db_getval(syst_comm_timeout_std, 15), 60);
    EXPECT_EQ(Db_getval(syst_comm_timeout_std, 7), 0);
    Key(KEY_ESC);

    // Modbus mode: 1 shows 19200; 2 asks for the Comtrol boards and '1' enables channel 3.
    pv::mbus_jtc_or_jtcslv() = 0;
    Open(SCN_08_0505);
    Enter_number(mbus_jtc_or_jtcslv, "1");
    EXPECT_EQ(pv::mbus_jtc_or_jtcslv(), 1);
    EXPECT_TRUE(Box_says("19200")) << messagebox_text;
    // Closes the baud rate box, so the one found after the next entry is the Comtrol question.
    Messagebox_show(0, nullptr, "", "");
    Enter_number(mbus_jtc_or_jtcslv, "2");
    ASSERT_TRUE(Messagebox_waits_for_key());
    EXPECT_TRUE(Box_says("Comtrol")) << messagebox_text;
    Key('1');
    EXPECT_EQ(Db_getval(rscn_channel_select, RESCAN_CHANNEL_MODBUS), 1);
    // The first channel stays off, so the answer switched on the Modbus channel and not the one
    // matching the focused row.
    EXPECT_EQ(Db_getval(rscn_channel_select, RESCAN_CHANNEL_LON), 0);
}

}  // namespace
