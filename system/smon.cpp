/*
 * Brings the unit up from one INITIALIZE message, then serves timer and data messages, all
 * dispatched by Smon_task. The unit type picks the start-up: the front end's is short and creates
 * no timer, while the controller's creates semaphores, wakes tasks before and after the database
 * start-up and arms the timer. Wakes go through Wake_task, which builds the message and picks how
 * to send it. smon_control_started links the two data requests: a start sets it, a re-initialise
 * clears it.
 */
#include "system/smon.h"

#include "Mmi/mmiboot.h"
#include "db/dbput.h"
#include "db/startup/dbstartup.h"
#include "db_gen/pv.h"
#include "http/hq.h"
#include "kernel/kernel.h"
#include "kernel/ktimer.h"
#include "kernel/router.h"
#include "kernel/tzone.h"
#include "link/unitcmd.h"
#include "host/host_console.h"
#include "host/host_install.h"
#include "host/host_reset.h"

#include <cstdio>
#include <cstring>

uint8_t system_bootup = 0;
int32_t db_semaphore_handle = 0;
int32_t flash_semaphore = 0;
char prof_name[60][5];
uint8_t sysmon_stroking_wdog = 0;
uint8_t smon_control_started = 0;
uint8_t smon_tick_counter = 0;
int32_t smon_timer = 0;
uint8_t mmit_first_wake = 1;

namespace {
int32_t gndb_semaphore = 0, gnbk_semaphore = 0, peg1_semaphore = 0;

void Smon_timer_callback(int32_t id) { Send_timer_msg(SMON_ID, id); }

bool Sent_without_waiting(TASK_ID id)
{
    return id == ETHL_ID || id == ETHR_ID || id == RFMG_ID || id == FTPC_ID || id == SMGS_ID;
}

// Slot p - 1 first gets "ERR", whose 4 bytes include the terminator, then the name from the first
// matching row searched. Names are copied as exactly 4 bytes, so the fifth is set to end them.
void Fill_profile_names()
{
    for (int p = 1; p <= 60; ++p) {
        std::memcpy(prof_name[p - 1], "ERR", 4);
        for (int row = 0; row < TASK_ROWS - 1; ++row)
            if (task_table[row].priority == p) {
                std::memcpy(prof_name[p - 1], task_table[row].name, 4);
                prof_name[p - 1][4] = '\0';
                break;
            }
    }
}

void Wake(TASK_ID id) { Wake_task(id, id); }

// Shows a phrase that carries one "%s" with the text in its place.  Phrases come from phrase
// files, so they are never used as a format.
void Boot_status_with_text(const char* phrase, const char* text)
{
    char line[2000];
    // Only the first "%s" is replaced: "Start %s now" gives the 6 characters before the mark, the
    // text, then what follows the mark. A result over 1999 characters is cut.
    const char* at = std::strstr(phrase, "%s");
    if (at)
        std::snprintf(line, sizeof line, "%.*s%s%s", static_cast<int>(at - phrase), phrase, text, at + 2);
    else
        std::snprintf(line, sizeof line, "%s", phrase);
    Boot_status_text(line);
}

void Controller_startup()
{
    system_bootup = 1;
    Sem_create(&db_semaphore_handle, "DB");
    Sem_create(&flash_semaphore, "FLSH");
    Sem_create(&gndb_semaphore, "GNDB");
    Sem_create(&gnbk_semaphore, "GNBK");
    Sem_create(&peg1_semaphore, "PEG1");
    Wake(ALRM_ID);
    Wake(MMIT_ID);
    Boot_status_phrase(PH_Initializing_);
    Wake(IOID_ID);
    Db_startup();
    Fill_profile_names();
    if (pv::acfg_test_time_unit() == 0)
        Gl_putval(1, acfg_test_time_unit);
    // ALRM and MMIT get their second INITIALIZE here, after the database start-up. The MMIT wake
    // can hold the rest of the start-up until mmi_init_counter reaches 1.
    for (TASK_ID id : {RTIM_ID, DBIF_ID, MODM_ID, ALRM_ID, R232_ID, HIST_ID, OFFL_ID, MMIT_ID})
        Wake(id);
    sysmon_stroking_wdog = 1;
    rs485_or_eth485 = 1;
    Wake(R485_ID);
    Boot_status_with_text(Boot_phrase_text(PH_Initialize_PCTS), Boot_phrase_text(PH_I_O_Network));
    Wake(IOID_ID);
    Wake(RTIM_ID);
    Wake(DEML_ID);
    if (Timer_create(&smon_timer, 0, Smon_timer_callback) == 0)
        Timer_start(smon_timer, 10);
    Hq_init();
    Boot_status_at(1, 22, " ", 38, 10);
    system_bootup = 0;
    // The host's network stack needs no start here; sockets open as they are used.
}

void Front_end_startup()
{
    Wake(MMIT_ID);
    Db_startup();
    Wake(DBIF_ID);
    Send_gateway_msg(821, nullptr, SMON_ID, DBIF_ID);
}

// Turns the received buffer into the answer, so it is sent on instead of released. Addresses hold
// the unit above the low byte and the task in it: unit 5 gives 1280 + SMON_ID.
void Answer_reinit(MSG_BUF* m, bool reinit)
{
    m->code = reinit ? SMON_REINIT_DONE : SMON_REINIT_NONE;
    m->command = CMD_UNIT;
    m->source = static_cast<uint16_t>(this_unit_addr << 8 | SMON_ID);
    m->destination = static_cast<uint16_t>(this_81_addr << 8 | IOID_ID);
    m->tag = 78;
    Msg_set_port_mode(m, this_81_connport, 3);
    m->length = 0;
    Count_msg_done(SMON_ID);
    Send_task_msg(m);
}

// Each path gives up the buffer once, by a release or by the answer, so m must not be used
// afterwards.
void Data_message(MSG_BUF* m)
{
    if (m->command == CMD_NO_RECEIVER || m->destination != (this_unit_addr << 8 | SMON_ID)) {
        Release_buffer(m, SMON_ID);
        return;
    }
    if (m->code == SMON_START_CONTROL) {
        if (!smon_control_started) {
            Wake(REFR_ID);
            Wake(HVAC_ID);
            Wake(LITE_ID);
            smon_control_started = 1;
        }
        Release_buffer(m, SMON_ID);
        return;
    }
    if (m->code == SMON_REINIT_CONTROL && *kp.syst_io_network_status == 255) {
        const bool reinit = m->payload[0] != 0;
        // If control was started, its three tasks are woken again and the flag is cleared, so the
        // next start request wakes them once more. The answer follows the payload byte alone, even
        // when nothing was woken.
        if (reinit && smon_control_started) {
            Wake(REFR_ID);
            Wake(HVAC_ID);
            Wake(LITE_ID);
            smon_control_started = 0;
        }
        Answer_reinit(m, reinit);
        return;
    }
    Release_buffer(m, SMON_ID);
}
}

void Wake_task(int32_t, TASK_ID id)
{
    if (id == MMIT_ID && !mmit_first_wake) {
        // The MMI's later wakes wait until it is ready; without an MMI task there is nothing to
        // wait for.
        while (Task_entry(MMIT_ID).entry && mmi_init_counter < 1)
            Task_delay(0, 0, 1);
    }
    MSG_BUF* m = nullptr;
    // With no buffer the wake is dropped, and a first MMIT wake still counts as first.
    if (!Get_buffer(POOL_TASK, &m))
        return;
    m->kind = MSG_INITIALIZE;
    m->source = static_cast<uint16_t>(this_unit_addr << 8 | SMON_ID);
    m->destination = 0;
    m->tag = 13;
    Msg_set_port_mode(m, 0, 2);
    m->length = 1;
    m->payload[0] = static_cast<uint8_t>(this_unit_addr);
    Count_task_msg(m, id);
    if (id == MMIT_ID && mmit_first_wake) {
        mmit_first_wake = 0;
        ajsend(id, 3, &m);
        return;
    }
    if (Sent_without_waiting(id))
        ajsend(id, 3, &m);
    else
        ajsenw(id, 3, &m);
}

void Smon_task(MSG_BUF* m)
{
    Note_task_run(SMON_ID);
    switch (m->kind) {
    case MSG_INITIALIZE:
        Release_buffer(m, SMON_ID);
        if (unit_type == UNIT_TYPE_FRONT_END)
            Front_end_startup();
        else
            Controller_startup();
        break;
    case MSG_TIMER:
        Release_buffer(m, SMON_ID);
        // While ethe_ntp is 0 the job runs on every fifth tick, when the counter reaches 5.
        // Otherwise the count runs on without a reset and wraps after 255.
        if (++smon_tick_counter > 4 && pv::ethe_ntp() == 0) {
            smon_tick_counter = 0;
            Dst_switch_job();
        }
        Timer_start(smon_timer, 10);
        break;
    case MSG_DATA:
        Data_message(m);
        break;
    default:
        Release_buffer(m, SMON_ID);
        break;
    }
}

// Handles are only set to zero, not deleted. With mmit_first_wake back at 1, the next MMIT wake
// does not wait for the MMI.
void Smon_reset()
{
    system_bootup = 0;
    sysmon_stroking_wdog = 0;
    smon_control_started = 0;
    smon_tick_counter = 0;
    smon_timer = 0;
    mmit_first_wake = 1;
    std::memset(prof_name, 0, sizeof prof_name);
    db_semaphore_handle = 0;
    flash_semaphore = 0;
    gndb_semaphore = gnbk_semaphore = peg1_semaphore = 0;
}

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_TASKS, "system/smon", Smon_reset};
// The task's body, installed once the start-up database is in place.
void Smon_task_install() { Task_install(SMON_ID, Smon_task); }
const INSTALL_REGISTRATION task_entry{INSTALL_RANK_TASKS, "system/smon:SMON", Smon_task_install};
}
