/*
 * Carries out the actions of the network, modem, log and Modbus screens. The Ethernet settings
 * have a saved copy each, taken when the unit starts; leaving the screens compares the two sides
 * and opens a warning if they differ, and the copies can then be put back. Modem changes are
 * stored first and then announced to the modem task by a message. Settings are written with the
 * Gl_ calls, while the saved copies are written with the Db_ calls. Dialogs and message boxes ask
 * for confirmation where a change affects the running unit.
 */
#include "screens/system/netset.h"

#include <cstdio>
#include <cstring>

#include "Mmi/audit.h"
#include "Mmi/fieldedit.h"
#include "Mmi/fieldval.h"
#include "Mmi/mmiid.h"
#include "Mmi/mmisvc.h"
#include "Mmi/mmitask.h"
#include "Mmi/msgbox.h"
#include "Mmi/msgline.h"
#include "Mmi/phrases.h"
#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "db/changes/chg_uconn.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "host/host_install.h"
#include "host/host_net.h"
#include "host/host_spawn.h"
#include "kernel/kernel.h"
#include "kernel/kvars.h"
#include "kernel/msgbuf.h"
#include "kernel/router.h"
#include "kernel/text.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/devslot.h"
#include "screens/common/members.h"
#include "screens/common/valentry.h"
#include "screens/nodes/gn_cfgfile.h"
#include "screens/nav/switching.h"
#include "screens/nodes/nodelists.h"
#include "system/udflist.h"

namespace {

constexpr MMI_ID DIALOG_ENTER_WARN = SCN_99_0203;
constexpr MMI_ID DIALOG_LEAVE_WARN = SCN_99_0204;
constexpr MMI_ID DIALOG_SLAVE_MASTER = SCN_99_0205;
constexpr MMI_ID DIALOG_BACKUP_CONFIRM = SCN_99_0208;
constexpr MMI_ID SCREEN_WEB_FILES = SCN_09_0355;
constexpr int32_t RESET_MODE_HARDWARE = 0;
constexpr int32_t RESET_CAUSE_NETWORK = 10;
constexpr uint16_t CODE_MODEM_SETTINGS = 845;
constexpr uint8_t MODEM_TAG = 99;
constexpr uint8_t WRITE_COMMAND = 2;
constexpr int32_t BUFFER_RETRY_TICKS = 5;   // 500 ms
constexpr int32_t COMM_TIMEOUT_MIN = 60;
constexpr int32_t TIMEOUT_ROW_PAIRED = 8;   // the row whose time-out also goes to index 15
constexpr int32_t TIMEOUT_INDEX_PAIRED = 15;
constexpr int32_t MODBUS_MODE_COMTROL = 2;
constexpr int32_t MODBUS_RESET_BOX = 10;    // kind of the baud-rate box: shown for a while
constexpr int32_t SERVICE_MESSAGE_WIDTH = 35;
constexpr int32_t MODEM_MESSAGE_BUFFER = 40;   // above the element's 36 characters: the put reads them all
constexpr char CFX_DEVICE_TAG[] = "<CFG_DEVICE_ID>";
constexpr uint8_t CHANNEL_ON = 1;

// The slave's backup bit by `ethe_bkup_slv` (1-6); 0 for any other value.
constexpr uint16_t BACKUP_BITS[] = {0, 0x10, 0x20, 0x01, 0x40, 0x04, 0x75};

// The Ethernet settings and their saved copies, in the order they are compared.
struct ETHER_PAIR {
    // One setting and its copy; text tells whether the two are read and written as strings or as
    // numbers. A new setting listed in the table takes part in saving, comparing and restoring
    // alike.
    uint16_t setting;
    uint16_t copy;
    bool text;
};
constexpr ETHER_PAIR ETHER_PAIRS[] = {
    {ethe_default_gateway, ethe_default_gateway_stack, true},
    {ethe_network_mask, ethe_network_mask_stack, true},
    {ethe_master_ip_addr, ethe_master_ipaddr_stack, true},
    {ethe_slave_ip_addr, ethe_slave_ipaddr_stack, true},
    {ethe_domain_name, ethe_domain_name_stack, true},
    {ethe_master_name, ethe_master_name_stack, true},
    {ethe_slave_name, ethe_slave_name_stack, true},
    {ethe_internet_ip_addr, ethe_internet_ip_addr_stack, true},
    {ethe_internet_web_port, ethe_internet_web_port_stack, false},
    {ethe_ftp_port, ethe_ftp_port_stack, false},
    {ethe_use_ext_internet, ethe_use_ext_internet_stack, false},
    {ethe_using_dhcp, ethe_using_dhcp_ornot_stack, false},
    {ethe_using_dns, ethe_using_dns_ornot_stack, false},
};
constexpr int32_t ETHER_TEXT_SIZE = 64;   // above the longest setting (50 characters)

bool Pair_equal(const ETHER_PAIR& p)
{
    if (!p.text)
        return Db_getval(p.setting) == Db_getval(p.copy);
    // The buffers start zeroed, so the comparison meets a terminator after a text shorter than the
    // buffer.
    char a[ETHER_TEXT_SIZE] = {}, b[ETHER_TEXT_SIZE] = {};
    Db_gets(a, p.setting);
    Db_gets(b, p.copy);
    return std::strcmp(a, b) == 0;
}

// Copies one side of every pair to the other: into the copies (true) or back into the settings.
void Copy_pairs(bool into_copies)
{
    for (const ETHER_PAIR& p : ETHER_PAIRS) {
        const uint16_t from = into_copies ? p.setting : p.copy;
        const uint16_t to = into_copies ? p.copy : p.setting;
        // The copies are this unit's own; a restored setting goes to every unit.
        if (p.text) {
            char t[ETHER_TEXT_SIZE] = {};
            Db_gets(t, from);
            if (into_copies)
                Db_puts(t, to);
            else
                Gl_puts(t, to);
        } else if (into_copies) {
            Db_putval(Db_getval(from), to);
        } else {
            Gl_putval(Db_getval(from), to);
        }
    }
}

// Waits as long as it takes: the caller gets a buffer and needs no check for failure, but its task
// is held up while the pool is empty.
MSG_BUF* Wait_for_buffer()
{
    MSG_BUF* m = nullptr;
    while (!Get_buffer(POOL_TASK, &m))
        Task_delay(0, 0, BUFFER_RETRY_TICKS);
    return m;
}

// The modem task re-reads its settings.
void Tell_modem_task()
{
    // The message carries no data, only the write command, so callers must store the new setting
    // before calling this.
    MSG_BUF* m = Wait_for_buffer();
    Fill_data_msg(m, static_cast<uint16_t>(this_81_addr << 8 | MODM_ID), nullptr, 0,
                  static_cast<uint16_t>(this_unit_addr << 8 | MMIT_ID), CODE_MODEM_SETTINGS, 0, MODEM_TAG,
                  WRITE_COMMAND, 0);
    Send_task_msg(m);
}

bool Modbus_selected() { return Db_getval(rscn_channel_select, RESCAN_CHANNEL_MODBUS) == CHANNEL_ON; }

// The Comtrol warning: the RS-485 port goes to the Comtrol I/O boards.
void Comtrol_box()
{
    char text[MSGBOX_TEXT_SIZE];
    std::snprintf(text, sizeof text, "%s\n%s\n%s\n\n%s\n%s", Phrase_text(FPH_WARNING_colon),
                  Phrase_text(FPH_QZ817_uses_the_RS485_port), Phrase_text(FPH_to_talk_to_Comtrol_IO_boards),
                  Phrase_text(FPH_Press_key_1_to_CONFIRM), Phrase_text(FPH_Press_key_2_to_CANCEL));
    // The box stays until it is answered, and the answer is handled by Rescan_channel_confirm_key,
    // not here.
    Messagebox_show(MSGBOX_UNTIL_CLOSED, Rescan_channel_confirm_key, text, "");
}

}  // namespace

void Ether_take_running_settings() { Copy_pairs(true); }

void Popup_ether_Cfg_enter_warn() { Dialog_open(DIALOG_ENTER_WARN, 0); }

void ether_reset_unit()
{
    Close_dialog();
    Request_hardware_reset(RESET_MODE_HARDWARE, RESET_CAUSE_NETWORK);
}

void ether_cfg_backup_confirm()
{
    // The edit is saved before the dialog opens, so the confirmation is about the stored values.
    Save_and_force();
    Dialog_open(DIALOG_BACKUP_CONFIRM, 0);
}

void ether_cfg_back2_curr()
{
    // Overwrites the settings with the copies taken at the start, which discards changes made on
    // the screens since then.
    Copy_pairs(false);
    Close_dialog();
}

void ether_backup_mast_dns() {}
void ether_backup_mast_nodns() {}
void ether_backup_slav_nodns() {}
void View_remote_qz817() {}
void Update_Application_Code() {}
void Clear_dynamic_float_graph() {}

// Requests a backup for one slave by putting its entry of BACKUP_BITS into ethe_backup_flag.
void ether_backup_slav_dns()
{
    Put_mmi_fld();
    // A flag that is still set is left alone, so a second request does not overwrite the first.
    if (Db_getval(ethe_backup_flag) != 0)
        return;
    const int32_t slave = Db_getval(ethe_bkup_slv);
    // Entry 0 is a filler that lets the slave number index the table directly; slave 3 puts 0x01.
    // Numbers outside 1-6 put nothing.
    if (slave < 1 || slave >= static_cast<int32_t>(sizeof BACKUP_BITS / sizeof BACKUP_BITS[0]))
        return;
    Gl_putval(BACKUP_BITS[slave], ethe_backup_flag);
}

void ether_slave_master()
{
    // Checked before saving: value 1 is refused while the Modbus channel is on, and the stored
    // setting remains as it was.
    if (field_value.mmi_fld_value.i == 1 && Modbus_selected()) {
        Messagebox_show(MSGBOX_UNTIL_CLOSED, Messagebox_digit_key, Phrase_text(FPH_Ethernet_with_Modbus), "");
        return;
    }
    Save_and_force();
    Dialog_open(DIALOG_SLAVE_MASTER, 0);
}

void Popup_ether_Cfg_leave_warn()
{
    // The master flag follows from the unit's address, and address 0 is the master; it is brought
    // up to date even when no warning follows.
    Gl_putval(this_81_addr == 0 ? 1 : 0, ethe_master);
    // A set ethe_cfg_scrn2 skips the comparison once: it is cleared here, so the next departure is
    // checked again.
    if (Db_getval(ethe_cfg_scrn2) != 0) {
        Gl_putval(0, ethe_cfg_scrn2);
        return;
    }
    bool same = true;
    // After the first difference the remaining pairs are not read, as the result can no longer
    // change.
    for (const ETHER_PAIR& p : ETHER_PAIRS)
        same = same && Pair_equal(p);
    if (same)
        return;
    // The field edit and the dialog timer are ended before the warning opens, so neither runs on
    // behind it.
    Field_edit_end();
    Mmi_dialog_timer_stop();
    Dialog_open(DIALOG_LEAVE_WARN, 0);
}

// Stores the text for the modem selected in cur_dim, and only then tells the task to read it
// again.
void Put_modem_init_string()
{
    Gl_puts(field_value.mmi_fld_text, comm_init_string, DB_IDX_VECTOR, cur_dim);
    Tell_modem_task();
}

void Put_modem_brand()
{
    Save_and_force();
    Tell_modem_task();
}

// The stored brand counts from 0 and the dimension from 1, so brand 0 selects entry 1.
void Set_modem_brand() { cur_dim[DK_MB] = Db_getval(comm_modem_brand) + 1; }

// Empties the logs and the modem messages. A count of 0 goes with a cursor of 1, because the
// cursor counts slots from 1 and names the one written next.
void Clear_comm_logs()
{
    Gl_putval(0, almi_count);
    Gl_putval(1, almi_cursor);
    Gl_putval(0, almi_stat, DB_IDX_ALL);
    Gl_putval(0, almi_secs, DB_IDX_ALL);
    Gl_putval(0, comi_count, DB_IDX_ALL);
    Gl_putval(1, comi_cursor, DB_IDX_ALL);
    Gl_putval(0, comi_stat, DB_IDX_ALL, DB_IDX_ALL);
    Gl_putval(0, comi_secs, DB_IDX_ALL, DB_IDX_ALL);
    Gl_putval(0, comm_modem_cur);
    // A text put takes one text per element: every element gets its own put.
    const char blank[MODEM_MESSAGE_BUFFER] = " ";
    for (int32_t i = 1; i <= dim_kind[DK_MMSG].count; ++i)
        Gl_puts(blank, comm_modem_msg, i);
}

void Clear_service_messages()
{
    // Blanks to the element's width: a longer text would be cut by the put anyway.
    char blanks[SERVICE_MESSAGE_WIDTH + 1];
    std::memset(blanks, ' ', SERVICE_MESSAGE_WIDTH);
    blanks[SERVICE_MESSAGE_WIDTH] = '\0';
    // Row 0 stands for all messages and row n for message n alone; a row past the last message
    // does nothing.
    const int32_t o = Row_ordinal();
    if (o < 0 || o > dim_kind[DK_SERVM].count)
        return;
    // For one message the loop starts and ends at o, so it runs once; for row 0 it covers 1 to the
    // full count.
    for (int32_t i = o == 0 ? 1 : o; i <= (o == 0 ? dim_kind[DK_SERVM].count : o); ++i)
        Gl_puts(blanks, comm_service_msg, i);
    refresh_mode = REFRESH_REDRAW;
}

void Set_comm_timeout()
{
    const SCREEN_FIELD* f = global_v_fld;
    if (!f || f->pnum == 0)
        return;
    int32_t v = field_value.mmi_fld_value.i;
    // Shorter times are raised to the minimum and not refused: an entry of 15 is stored as 60.
    if (v < COMM_TIMEOUT_MIN)
        v = COMM_TIMEOUT_MIN;
    const int32_t o = f->ordinal;
    Gl_putval(v, f->pnum, o);
    if (o == TIMEOUT_ROW_PAIRED)
        Gl_putval(v, f->pnum, TIMEOUT_INDEX_PAIRED);
}

void Update_modbus_setup()
{
    const int32_t v = field_value.mmi_fld_value.i;
    // An unchanged choice neither stores anything nor shows a box that announces a reset.
    if (v == Db_getval(mbus_jtc_or_jtcslv))
        return;
    Put_mmi_fld();
    // The choice is already stored at this point. The Comtrol mode asks for confirmation, and the
    // other modes show the wait message with the new baud rate: 38400 for value 0, otherwise
    // 19200.
    if (v == MODBUS_MODE_COMTROL) {
        Comtrol_box();
    } else {
        char baud[MSGBOX_TEXT_SIZE];
        Format_phrase_text(baud, sizeof baud, Phrase_text(FPH_the_baudrate_to_PCTs), v == 0 ? "38400" : "19200");
        char filled[MSGBOX_TEXT_SIZE];
        Format_text(filled, sizeof filled, "%s\n%s\n%s", Phrase_text(FPH_Please_wait____),
                    Phrase_text(FPH_the_system_will_reset), baud);
        Messagebox_show(MODBUS_RESET_BOX, nullptr, filled, "");
    }
    refresh_mode = REFRESH_REDRAW;
}

void Open_Browser()
{
    // Sized from the two texts it is built from, so the address start and the port fit together.
    char url[sizeof LocalWebAddress + sizeof web_port_text + 1];
    std::snprintf(url, sizeof url, "%s%s", LOCAL_WEB_ADDRESS_START, web_port_text);
    // The null entry marks the end of the argument list.
    const char* const argv[] = {"xdg-open", url, nullptr};
    Exec_program(argv);
}

void Init_rw_config()
{
    ask_upload = 0;
    // The placeholder is set only on entering the screen, so a file chosen there survives later
    // refreshes.
    if (refresh_mode == REFRESH_ENTER)
        std::snprintf(mmi_filepath, sizeof mmi_filepath, "%s", "File");
    cur_dim[DK_SECT] = 1;
    const int32_t d = cur_dim[DK_DFILE];
    // Without a valid device slot no listing is requested, though the path and section are already
    // reset.
    if (d < 1 || d > DEVICE_SLOT_COUNT)
        return;
    cur_dim[DK_UCONN] = this_uconn;
    // The listing is asked for this unit's connection; the flag is 1 only on the web files screen.
    List_tagged_files_for_device(d, this_uconn, current_screen_moi == SCREEN_WEB_FILES ? 1 : 0, CFX_EXTENSION,
                                 CFX_DEVICE_TAG);
}

namespace {
// The copies are taken once the database the unit starts with is in place (the tasks' rank of
// the install table runs after the start-up database), and nowhere else: a setting changed and
// confirmed on the screens stays "changed" until the unit starts again with it.
void Netset_install() { Ether_take_running_settings(); }
const INSTALL_REGISTRATION install_entry{INSTALL_RANK_TASKS, "screens/system/netset", Netset_install};
}  // namespace
