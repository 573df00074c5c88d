/*
 * Runs a wizard that loads a database file into a unit, and separately sends chosen definition
 * files to the unit one after another. Load_database_to_unit opens the first dialog; user events
 * and unit replies reach the current step's procedure through Load_db_dialog_event, and
 * Load_db_dialog_end posts Next_step, which opens the following dialog or stops. The chosen file
 * is converted into an image in dbtmp, which two alternating timers send block by block. All steps
 * share the single load_db_dialog record, and load_db_step tells which step is running. The user
 * interface is installed as function pointers, which a scripted set of answers can replace.
 */
#include "win/loaddb.h"

#include "Mmi/phrases.h"
#include "db/dbmem.h"
#include "db/startup/dbstream.h"
#include "db/dbver.h"
#include "db/startup/dbwrap.h"
#include "db_gen/pv.h"
#include "host/host_console.h"
#include "host/host_file.h"
#include "host/host_ini.h"
#include "host/host_msgbox.h"
#include "host/host_paths.h"
#include "host/host_pump.h"
#include "host/host_reset.h"
#include "kernel/kernel.h"
#include "kernel/kvars.h"
#include "kernel/router.h"
#include "link/linkmsg.h"
#include "link/unitcmd.h"
#include "system/dbstage.h"
#include "system/filecmd.h"
#include "win/console.h"
#include "win/dbfiles.h"
#include "win/mainmenu.h"
#include "win/savedlg.h"
#include "win/settings.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

// One record serves the wizard's own dialogs in turn. Its result is -1 while the dialog is open,
// then 1 to go on or 0 to stop.
LOAD_DB_DIALOG load_db_dialog;
// Next byte of the image in dbtmp to send; staging_end is one past the image's last byte. dbtmp
// must stay unchanged until the last block has left.
uint8_t* staging_pos = nullptr;
uint8_t* staging_end = nullptr;
// Number of the current block, sent as the message's tag. It is raised before each block, so the
// first one carries 1, and being 8 bits wide it goes from 255 back to 0.
uint8_t staging_seq = 0;
// Definition files still to be sent; an empty string marks a free slot.
char definition_file_queue[DEFINITION_QUEUE_SLOTS][DEFINITION_PATH_SIZE];
// 0: no wizard, 1: opening dialog, 2: file choice, 3: transfer, 4: reset. A value other than 0
// keeps a second wizard from starting.
int32_t load_db_step = 0;

namespace {
// The wizard's phrases.
constexpr uint32_t PH_Load_Database_to__Unit_PCTd_ETC = 2432;
constexpr uint32_t PH_BIG_The_Load_Database_Process_ETC = 2433;
constexpr uint32_t PH_WARNING_All_Collected_History_ETC = 2434;
constexpr uint32_t PH_will_be_lost_when___Step_3_ = 2435;
constexpr uint32_t PH_will_be_lost_when___this_step_ = 2436;
constexpr uint32_t PH_OK_to_proceed_to_Step_1_ETC = 2437;
constexpr uint32_t PH_Step_2_of_3__Transfer_File_ETC = 2438;
constexpr uint32_t PH_BIG_You_have_chosen___File_ETC = 2439;
constexpr uint32_t PH__will_Upgrade_to_PCTs_ = 2440;
constexpr uint32_t PH_OK_to_transfer_PCTs_to_ETC = 2441;
constexpr uint32_t PH_QZ2_SC817___preparing___Transfer_ = 2442;
constexpr uint32_t PH_Transferring_PCTs_to_Staging_ETC = 2443;
constexpr uint32_t PH_Step_3_of_3__Reset_QZ2_SC817_ETC = 2444;
constexpr uint32_t PH_You_have_transferred_the_ETC = 2445;
constexpr uint32_t PH_THIS_IS_YOUR_FINAL_CHANCE_ETC = 2446;
constexpr uint32_t PH_OK_to_Reset___to_the_New_Database_ = 2447;
constexpr uint32_t PH_QZ2_SC817___Resetting_ETC = 2448;
constexpr uint32_t PH_Transfer_cancelled = 2449;
constexpr uint32_t PH_Choose_file_ETC = 77;
constexpr uint32_t PH_File_Error = 223;
constexpr uint32_t PH_Operation_Cancelled = 381;
constexpr uint32_t PH_Invalid_file = 3459;

constexpr int32_t HIST_STATE_COLLECTING = 3;   // above it, the unit holds history that is lost
constexpr int32_t BUFFER_WAIT_TICKS = 1;       // 0.1 s between tries for a buffer
constexpr TASK_ID WIZARD_TASK = 201;
constexpr uint8_t FILE_SEND_REQUEST = 3;       // file command: send the named file to the unit
constexpr int32_t FILE_REQUEST_NAME_AT = 4;
constexpr const char* DB_EXTENSION = ".S81";
// The timer that holds a staging block back before it leaves, and the one of Load Files.
constexpr uint32_t STAGING_SEND_TIMER_ID = STAGING_TIMER_ID + 1;
constexpr uint32_t DEFINITION_TIMER_ID = 790;

// While this is null, a wizard dialog ends with result 0 as soon as it is opened.
LOAD_DB_UI db_ui = nullptr;
LOAD_FILES_UI files_ui = nullptr;
// The path held back for the definition timer; empty when none is waiting.
char next_definition_path[DEFINITION_PATH_SIZE];

// The scripted answers of the test hook.
std::string script;
// Where the next answer starts in the script; at or beyond the script's size there are no more.
size_t script_at = 0;

bool Front_end() { return unit_type == UNIT_TYPE_FRONT_END; }

// The phrase itself is the format string, so the arguments must match its placeholders in number,
// order and type.
void Text(char* out, size_t size, uint32_t phrase, ...)
{
    va_list ap;
    va_start(ap, phrase);
    std::vsnprintf(out, size, Sim_text(phrase), ap);
    va_end(ap);
}

void Append(char* out, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
// Adds formatted text behind what the buffer already holds, cut to the space left. A full buffer
// stays as it is: with size 8 and 7 characters in use, only the terminator's place remains and the
// call returns.
void Append(char* out, size_t size, const char* format, ...)
{
    const size_t used = strnlen(out, size);
    if (used + 1 >= size)
        return;
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(out + used, size - used, format, ap);
    va_end(ap);
}

// State 3 gives no warning, state 4 and above do.
bool History_warning() { return pv::hist_state() > HIST_STATE_COLLECTING; }

// The upgrade text: this program's version when the chosen file was written by another.
void Upgrade_text(char* out, size_t size)
{
    char mine[16];
    Software_version_text(mine, sizeof mine);
    out[0] = '\0';
    if (std::strcmp(db_file_choice.version, mine) != 0)
        Text(out, size, PH__will_Upgrade_to_PCTs_, mine);
}

// The chosen file's particulars in one of the two long texts.
void File_text(LOAD_DB_DIALOG* d, uint32_t phrase)
{
    char upgrade[64];
    Upgrade_text(upgrade, sizeof upgrade);
    Text(d->text, sizeof d->text, phrase, this_81_addr, db_file_choice.name, db_file_choice.version, upgrade,
         db_file_choice.date_saved, db_file_choice.description, this_81_addr);
}

// A pool-0 buffer, waiting 0.1 s between tries (the host messages flow meanwhile).
MSG_BUF* Wait_for_buffer()
{
    MSG_BUF* m = nullptr;
    while (!Get_buffer(POOL_TASK, &m))
        Task_delay(0, 0, BUFFER_WAIT_TICKS);
    return m;
}

void Send_to_unit(MSG_BUF* m, uint16_t code, const void* data, uint16_t length, uint8_t tag)
{
    // Both addresses carry the unit in the high byte and the task in the low byte: own unit 5 with
    // task 201 (0xC9) gives 0x05C9 as the sender.
    Fill_data_msg(m, static_cast<uint16_t>(this_81_addr << 8 | DBIF_ID), data, length,
                  static_cast<uint16_t>(this_unit_addr << 8 | WIZARD_TASK), code, 0, tag, CMD_UNIT, 1);
    Send_task_msg(m);
}

void Ui(int32_t action)
{
    if (db_ui)
        db_ui(&load_db_dialog, action);
}

// Starts a step's dialog in the shared record, wiping what the previous step left there. The
// procedure fills in the texts on LDB_INIT before the interface is told to open, so the dialog
// appears complete.
void Open_dialog(LOAD_DB_PROC proc)
{
    LOAD_DB_DIALOG& d = load_db_dialog;
    std::memset(&d, 0, sizeof d);
    d.proc = proc;
    d.ok_enabled = true;
    d.result = -1;
    hwnd_db_dialog = LOAD_DB_WINDOW;
    proc(&d, LDB_INIT, nullptr);
    if (!db_ui) {
        // Ending it the normal way still posts Next_step, which sets load_db_step back to 0.
        Load_db_dialog_end(&d, 0);
        return;
    }
    Ui(LDB_UI_OPEN);
}

// The step after a dialog ended, at top level.
void Next_step(void*)
{
    const int32_t result = load_db_dialog.result;
    // With no procedure set, late events are dropped by Load_db_dialog_event until the next dialog
    // opens.
    load_db_dialog.proc = nullptr;
    if (result != 1) {
        load_db_step = 0;
        return;
    }
    switch (load_db_step) {
    case 1:
        load_db_step = 2;
        // The file choice has its own dialog and answers through the return value, so this step
        // goes straight on to the transfer without passing through Next_step again.
        if (Db_dialog_show(DB_DIALOG_LOAD) != 1) {
            load_db_step = 0;
            return;
        }
        load_db_step = 3;
        Open_dialog(Load_db_transfer_proc);
        return;
    case 3:
        load_db_step = 4;
        Open_dialog(Load_db_reset_proc);
        return;
    // Reached after step 4 succeeded: the wizard is finished and may be started again.
    default:
        load_db_step = 0;
        return;
    }
}

// Reads the chosen file's description as the loader does and re-encodes the rest into dbtmp:
// the image length, or -1.
int32_t Read_image()
{
    char path[300];
    std::snprintf(path, sizeof path, "%s%s%s", szDbPath, db_file_choice.name, DB_EXTENSION);
    int fd = Host_file_open(path, HOST_OPEN_READ, 0);
    if (fd < 0)
        return -1;
    // The file starts with a zero-terminated description. Without a terminator within the scanned
    // bytes the file is refused.
    char desc[DB_FILE_DESC_SCAN];
    const int64_t got = Host_file_read_full(fd, desc, sizeof desc);
    const void* nul = got > 0 ? std::memchr(desc, 0, static_cast<size_t>(got)) : nullptr;
    // Goes in as the room available and comes back as the length of the image.
    int32_t len = STAGING_AREA_SIZE;
    int32_t status = -1;
    if (nul) {
        // The data starts just behind the terminator: a description of 5 characters has its zero
        // at offset 5, so reading resumes at offset 6.
        const int64_t at = static_cast<const char*>(nul) - desc + 1;
        if (Host_file_seek(fd, at, HOST_SEEK_SET) == at) {
            DB_FILE_READER reader{[](void* ctx, void* dst, int32_t count) -> int32_t {
                                      return static_cast<int32_t>(
                                          Host_file_read(*static_cast<int*>(ctx), dst, static_cast<size_t>(count)));
                                  },
                                  &fd};
            status = Db_file_to_image(&reader, dbtmp, &len, DB_LOAD_FILE);
        }
    }
    Host_file_close(fd);
    return status == DB_AOK && len > 0 ? len : -1;
}

// Runs when the unit reports that it is ready. It builds the whole image first, so an unreadable
// file ends the dialog before a single block is sent; the position, end and block number must be
// set before the timer starts.
void Start_transfer(LOAD_DB_DIALOG* d)
{
    Text(d->question, sizeof d->question, PH_Transferring_PCTs_to_Staging_ETC, db_file_choice.name, this_81_addr);
    const int32_t len = Read_image();
    if (len < 0) {
        Sim_message_box(LOAD_DB_WINDOW, MB_ICONSTOP, "@%s\n%s -- %s: %s%s", Sim_text(PH_File_Error),
                        Sim_text(PH_Transfer_cancelled), Sim_text(PH_Invalid_file), db_file_choice.name, DB_EXTENSION);
        Load_db_dialog_end(d, 0);
        return;
    }
    staging_seq = 0;
    staging_pos = dbtmp;
    staging_end = dbtmp + len;
    // A missing, zero or negative setting leads to the default interval.
    const int32_t interval = Ini_read_int(INI_SECTION_SHELL, "UPTIME", STAGING_INTERVAL_DEFAULT_MS);
    Host_set_timer_proc(LOAD_DB_WINDOW, STAGING_TIMER_ID,
                        static_cast<uint32_t>(interval > 0 ? interval : STAGING_INTERVAL_DEFAULT_MS), Send_staging_block);
}

void Stop_transfer_timers()
{
    Host_kill_timer(LOAD_DB_WINDOW, STAGING_TIMER_ID);
    Host_kill_timer(LOAD_DB_WINDOW, STAGING_SEND_TIMER_ID);
}

// The block waited its 500 ms: it leaves now, and the interval timer runs again unless it was the
// last one.
void Send_held_block(HOST_WINDOW, uint32_t)
{
    Host_kill_timer(LOAD_DB_WINDOW, STAGING_SEND_TIMER_ID);
    // Closing the dialog does not stop the timers itself; the next one to fire notices the closed
    // dialog here and ends the transfer.
    if (!hwnd_db_dialog) {
        Stop_transfer_timers();
        return;
    }
    MSG_BUF* m = Wait_for_buffer();
    const int32_t left = static_cast<int32_t>(staging_end - staging_pos);
    const uint16_t len = static_cast<uint16_t>(left < STAGING_BLOCK_SIZE ? left : STAGING_BLOCK_SIZE);
    if (mon_46_load)
        PcPrintf("Sending Staging block %d; len=%d\n", staging_seq, len);
    Send_to_unit(m, UMSG_DB_LOAD_TO_81, staging_pos, len, staging_seq);
    staging_pos += STAGING_BLOCK_SIZE;
    // The comparison is strict, so the last block is shorter than a full one. An image of two
    // blocks and 10 bytes goes out as two full blocks and one of 10; an image of exactly two
    // blocks is followed by a third of length 0. The dialog stays open afterwards until the unit
    // answers.
    if (staging_pos > staging_end) {
        staging_seq = 0;
        Stop_transfer_timers();
        return;
    }
    const int32_t interval = Ini_read_int(INI_SECTION_SHELL, "UPTIME", STAGING_INTERVAL_DEFAULT_MS);
    Host_set_timer_proc(LOAD_DB_WINDOW, STAGING_TIMER_ID,
                        static_cast<uint32_t>(interval > 0 ? interval : STAGING_INTERVAL_DEFAULT_MS), Send_staging_block);
}

// The file command that sends one file to the unit, to the own DBIF; false without a buffer.
bool Send_definition_file(const char* path)
{
    MSG_BUF* m = nullptr;
    if (!Get_buffer(POOL_TASK, &m)) {
        PcPrintf("Unable to get buffer\n");
        return false;
    }
    uint8_t data[MSG_PAYLOAD_MAX] = {FILE_SEND_REQUEST, 0, 0, 0};
    const size_t n = strnlen(path, MSG_PAYLOAD_MAX - FILE_REQUEST_NAME_AT - 1);
    std::memcpy(data + FILE_REQUEST_NAME_AT, path, n);
    data[FILE_REQUEST_NAME_AT + n] = '\0';
    // Serves as both receiver and sender, since the request goes to this program's own task rather
    // than directly to the unit.
    const uint16_t own = static_cast<uint16_t>(this_unit_addr << 8 | DBIF_ID);
    Fill_data_msg(m, own, data, static_cast<uint16_t>(FILE_REQUEST_NAME_AT + n + 1), own, UMSG_FILECMD_REPLY, 0, 0,
                  CMD_WRITE, 1);
    Send_task_msg(m);
    return true;
}

void Send_waited_definition_file(HOST_WINDOW, uint32_t)
{
    // Stopping the timer first makes it fire once per file; Send_next_definition_file starts it
    // again for the next.
    Host_kill_timer(hwnd_main, DEFINITION_TIMER_ID);
    if (next_definition_path[0])
        Send_definition_file(next_definition_path);
    next_definition_path[0] = '\0';
}

// ---- The scripted answers ----

bool Next_answer(char* out, size_t size)
{
    if (script_at >= script.size())
        return false;
    size_t end = script.find(',', script_at);
    if (end == std::string::npos)
        end = script.size();
    std::snprintf(out, size, "%.*s", static_cast<int>(end - script_at), script.c_str() + script_at);
    script_at = end + 1;
    return true;
}

// The pointer serves only as a flag: null means Cancel, anything else OK.
void Script_answer(void* ctx) { Load_db_dialog_event(ctx ? LDB_OK : LDB_CANCEL); }

// Each dialog is answered once it is open, from the main loop, as a user answers it.
void Script_db_ui(LOAD_DB_DIALOG* d, int32_t action)
{
    if (action != LDB_UI_OPEN)
        return;
    char answer[64];
    // An exhausted script counts as Cancel, so a script that is too short ends the wizard instead
    // of leaving it waiting.
    const bool ok = Next_answer(answer, sizeof answer) && strcasecmp(answer, "ok") == 0;
    PcPrintf("[%s] %s\n", d->caption, ok ? "OK" : "Cancel");
    // Static because its address is used after this function has returned.
    static int ok_mark;
    Host_post_call(Script_answer, ok ? &ok_mark : nullptr);
}

int Script_file_choice(uint32_t mode)
{
    char answer[64];
    // The mode is tested first so that a dialog of another kind does not use up an answer.
    if (mode != DB_DIALOG_LOAD || !Next_answer(answer, sizeof answer))
        return 0;
    static DB_DIALOG_LIST list;
    Db_dialog_fill_list(mode, &list);
    const int32_t line = Db_dialog_find_line(&list, answer);
    PcPrintf("[Load Database] %s\n", line >= 0 ? answer : "Cancel");
    if (line < 0)
        return 0;
    Db_dialog_take_line(list.lines[line]);
    return 1;
}

// One answer holds all the names, separated by bars: "A|B" gives two paths, each with the
// directory put in front. Empty names are skipped, and names beyond max are ignored.
int32_t Script_files_ui(const char*, const char* directory, char (*out)[DEFINITION_PATH_SIZE], int32_t max)
{
    char answer[1000];
    if (!Next_answer(answer, sizeof answer) || strcasecmp(answer, "cancel") == 0)
        return 0;
    int32_t n = 0;
    for (char* name = std::strtok(answer, "|"); name && n < max; name = std::strtok(nullptr, "|"))
        std::snprintf(out[n++], DEFINITION_PATH_SIZE, "%s%s", directory, name);
    return n;
}
}  // namespace

void Load_db_set_ui(LOAD_DB_UI ui) { db_ui = ui; }
void Load_files_set_ui(LOAD_FILES_UI ui) { files_ui = ui; }

// Entry point for user events and unit replies alike. Events are dropped when no dialog is open or
// its result is already set, and OK is dropped while disabled, which keeps a request from being
// sent twice.
void Load_db_dialog_event(int32_t event, MSG_BUF* msg)
{
    LOAD_DB_DIALOG& d = load_db_dialog;
    if (!d.proc || d.result >= 0)
        return;
    if (event == LDB_OK && !d.ok_enabled)
        return;
    d.proc(&d, event, msg);
    // The procedure may have ended the dialog; only one that is still open is refreshed.
    if (d.result < 0)
        Ui(LDB_UI_UPDATE);
}

// Only the first call counts, so a dialog cannot be ended twice or have its result changed.
void Load_db_dialog_end(LOAD_DB_DIALOG* d, int32_t result)
{
    if (d->result >= 0)
        return;
    d->result = result;
    // From here on Forward_staging_reply no longer passes replies on, and the staging timers stop
    // when they next fire.
    hwnd_db_dialog = 0;
    Ui(LDB_UI_CLOSE);
    // Posted rather than called, because the dialog's procedure is still running on the record
    // that the next step will wipe.
    Host_post_call(Next_step, nullptr);
}

// Does nothing on a unit that is not a front end or while a wizard is running; the return value is
// 1 in every case.
int Load_database_to_unit(HOST_WINDOW)
{
    if (!Front_end() || load_db_step != 0)
        return 1;
    load_db_step = 1;
    Open_dialog(Load_db_opening_proc);
    return 1;
}

void Load_db_opening_proc(LOAD_DB_DIALOG* d, int32_t event, MSG_BUF*)
{
    switch (event) {
    case LDB_INIT:
        Text(d->caption, sizeof d->caption, PH_Load_Database_to__Unit_PCTd_ETC, this_81_addr);
        Text(d->text, sizeof d->text, PH_BIG_The_Load_Database_Process_ETC);
        if (History_warning())
            Append(d->text, sizeof d->text, "\n\n%s\n%s", Sim_text(PH_WARNING_All_Collected_History_ETC),
                   Sim_text(PH_will_be_lost_when___Step_3_));
        Text(d->question, sizeof d->question, PH_OK_to_proceed_to_Step_1_ETC);
        break;
    case LDB_OK:
        Load_db_dialog_end(d, 1);
        break;
    case LDB_CANCEL:
        Load_db_dialog_end(d, 0);
        break;
    default:
        break;
    }
}

// OK only asks the unit for permission. The transfer starts when the unit reports ready, and the
// dialog ends when it reports the image staged or sends a result.
void Load_db_transfer_proc(LOAD_DB_DIALOG* d, int32_t event, MSG_BUF* msg)
{
    switch (event) {
    case LDB_INIT:
        Text(d->caption, sizeof d->caption, PH_Step_2_of_3__Transfer_File_ETC);
        File_text(d, PH_BIG_You_have_chosen___File_ETC);
        Text(d->question, sizeof d->question, PH_OK_to_transfer_PCTs_to_ETC, db_file_choice.name, this_81_addr);
        break;
    case LDB_OK: {
        // Set before the wait for a buffer, during which a second OK could arrive.
        d->ok_enabled = false;
        Text(d->question, sizeof d->question, PH_QZ2_SC817___preparing___Transfer_, this_81_addr);
        MSG_BUF* m = Wait_for_buffer();
        // Cleared first so that the bytes behind a short name or description go out as zeros in
        // the fixed-width fields of the request.
        std::memset(sram.ldfname, 0, sizeof sram.ldfname);
        std::memset(sram.ldfdesc, 0, sizeof sram.ldfdesc);
        std::snprintf(sram.ldfname, sizeof sram.ldfname, "%s", db_file_choice.name);
        std::snprintf(sram.ldfdesc, sizeof sram.ldfdesc, "%s", db_file_choice.description);
        uint8_t request[STAGING_REQUEST_LEN] = {};
        std::memcpy(request, sram.ldfname, STAGING_NAME_LEN);
        std::memcpy(request + STAGING_NAME_LEN, sram.ldfdesc, STAGING_DESC_LEN);
        Send_to_unit(m, UMSG_DB_LOAD_REQUEST, request, sizeof request, 0);
        break;
    }
    case LDB_CANCEL:
        Load_db_dialog_end(d, 0);
        break;
    case LDB_REPLY:
        if (msg->code == UMSG_DB_LOAD_READY) {
            Start_transfer(d);
        } else if (msg->code == UMSG_DB_STAGED) {
            Load_db_dialog_end(d, 1);
        } else if (msg->code == UMSG_DB_LOAD_RESULT) {
            if (msg->length > 0) {
                // The text is terminated inside the payload before it is shown: length 20 puts the
                // zero at index 19, and a length at or over the maximum puts it in the payload's
                // last byte.
                msg->payload[msg->length < MSG_PAYLOAD_MAX ? msg->length - 1 : MSG_PAYLOAD_MAX - 1] = '\0';
                Sim_message_box(LOAD_DB_WINDOW, MB_ICONSTOP, "@%s\n%s", Sim_text(PH_Operation_Cancelled),
                                reinterpret_cast<const char*>(msg->payload));
            }
            Load_db_dialog_end(d, 0);
        }
        break;
    default:
        break;
    }
}

// Sends the reset on OK and then waits for the unit's verdict. Unlike in the transfer step, an
// empty result message means success here, and one with a text is a refusal that is shown to the
// user.
void Load_db_reset_proc(LOAD_DB_DIALOG* d, int32_t event, MSG_BUF* msg)
{
    switch (event) {
    case LDB_INIT:
        Text(d->caption, sizeof d->caption, PH_Step_3_of_3__Reset_QZ2_SC817_ETC, this_81_addr);
        File_text(d, PH_You_have_transferred_the_ETC);
        if (History_warning())
            Append(d->text, sizeof d->text, "\n\n%s\n%s", Sim_text(PH_WARNING_All_Collected_History_ETC),
                   Sim_text(PH_will_be_lost_when___this_step_));
        Append(d->text, sizeof d->text, "\n\n\n%s", Sim_text(PH_THIS_IS_YOUR_FINAL_CHANCE_ETC));
        Text(d->question, sizeof d->question, PH_OK_to_Reset___to_the_New_Database_, this_81_addr);
        break;
    case LDB_OK: {
        d->ok_enabled = false;
        Send_gateway_msg(UMSG_DB_LOAD_RESET, nullptr, WIZARD_TASK, DBIF_ID);
        Text(d->question, sizeof d->question, PH_QZ2_SC817___Resetting_ETC, this_81_addr);
        break;
    }
    case LDB_CANCEL:
        Load_db_dialog_end(d, 0);
        break;
    case LDB_REPLY:
        if (msg->code == UMSG_DB_LOAD_RESULT) {
            if (msg->length > 0) {
                msg->payload[msg->length < MSG_PAYLOAD_MAX ? msg->length - 1 : MSG_PAYLOAD_MAX - 1] = '\0';
                Sim_message_box(LOAD_DB_WINDOW, MB_ICONSTOP, "@%s\n%s", Sim_text(PH_Operation_Cancelled),
                                reinterpret_cast<const char*>(msg->payload));
                Load_db_dialog_end(d, 0);
            } else {
                Load_db_dialog_end(d, 1);   // the unit resets
            }
        }
        break;
    default:
        break;
    }
}

// Passes on only the three staging messages, and only while a wizard dialog is open. The buffer is
// released in every case, so a dialog procedure must not keep the message or release it itself.
void Forward_staging_reply(MSG_BUF* msg)
{
    if (msg->kind == MSG_DATA &&
        (msg->code == UMSG_DB_LOAD_READY || msg->code == UMSG_DB_STAGED || msg->code == UMSG_DB_LOAD_RESULT) &&
        hwnd_db_dialog == LOAD_DB_WINDOW)
        Load_db_dialog_event(LDB_REPLY, msg);
    Release_buffer(msg, DBIF_ID);
}

// First half of the cycle: numbers the next block and hands over to the hold timer, whose handler
// does the sending. Only one of the two timers runs at a time, so blocks cannot overtake one
// another.
void Send_staging_block(HOST_WINDOW, uint32_t)
{
    if (!hwnd_db_dialog) {
        Stop_transfer_timers();
        return;
    }
    ++staging_seq;
    // The block leaves after its own wait, on a timer: the interval timer rests meanwhile.
    Host_kill_timer(LOAD_DB_WINDOW, STAGING_TIMER_ID);
    Host_set_timer_proc(LOAD_DB_WINDOW, STAGING_SEND_TIMER_ID, STAGING_BLOCK_WAIT_MS, Send_held_block);
}

// A single file is sent at once. With several, the last one chosen goes first and the others wait
// in the queue: A, B and C leave in the order C, A, B. A new choice drops whatever was still
// queued.
void Load_definition_files(HOST_WINDOW)
{
    std::memset(definition_file_queue, 0, sizeof definition_file_queue);
    if (!files_ui)
        return;
    char title[200];
    Text(title, sizeof title, PH_Choose_file_ETC, this_81_addr);
    static char chosen[DEFINITION_QUEUE_SLOTS][DEFINITION_PATH_SIZE];
    const int32_t n = files_ui(title, szDbPath, chosen, DEFINITION_QUEUE_SLOTS);
    if (n <= 0)
        return;
    if (n == 1) {
        PcPrintf("single file selected: %s\n", chosen[0]);
        Send_definition_file(chosen[0]);
        return;
    }
    for (int32_t i = 0; i < n; ++i)
        std::snprintf(definition_file_queue[i], DEFINITION_PATH_SIZE, "%s", chosen[i]);
    char first[DEFINITION_PATH_SIZE];
    std::snprintf(first, sizeof first, "%s", definition_file_queue[n - 1]);
    // Freed before sending, so that the file is not sent a second time from the queue.
    definition_file_queue[n - 1][0] = '\0';
    PcPrintf("multi files selected: %s\n", first);
    Send_definition_file(first);
}

// Each call takes the first filled slot and starts the wait for that one file, so it must be
// called again for each further file. With an empty queue it does nothing.
void Send_next_definition_file()
{
    for (auto& slot : definition_file_queue) {
        if (!slot[0])
            continue;
        static_assert(sizeof next_definition_path == sizeof slot);
        std::memcpy(next_definition_path, slot, sizeof slot);
        slot[0] = '\0';
        // The next file follows 5 s later; the program goes on meanwhile.
        Host_set_timer_proc(hwnd_main, DEFINITION_TIMER_ID, DEFINITION_FILE_WAIT_MS, Send_waited_definition_file);
        return;
    }
}

// Replaces the wizard, definition file and database choice interfaces, which then draw on the same
// list of answers in the order they are asked. A null script is an empty one, so the wizard is
// cancelled at its first dialog.
void Load_db_script_install(const char* answers)
{
    script = answers ? answers : "";
    script_at = 0;
    Load_db_set_ui(Script_db_ui);
    Load_files_set_ui(Script_files_ui);
    Db_dialog_set_ui(Script_file_choice);
}

namespace {
// Returns the wizard and the file queue to their idle state. The installed interfaces and the
// script are left as they are.
void Loaddb_reset()
{
    std::memset(&load_db_dialog, 0, sizeof load_db_dialog);
    load_db_step = 0;
    staging_pos = staging_end = nullptr;
    staging_seq = 0;
    std::memset(definition_file_queue, 0, sizeof definition_file_queue);
    next_definition_path[0] = '\0';
}
const RESET_REGISTRATION reset_entry{RESET_RANK_PROGRAM, "win/loaddb", Loaddb_reset};
}  // namespace
