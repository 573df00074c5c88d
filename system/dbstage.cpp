/*
 * Receives a database image over the unit link, writes it to a staging file and restarts the
 * database, on request after clearing it. Staging_request takes the steps of a load in order:
 * Load_request notes the connection slot, Staging_block collects numbered blocks in dbtmp and
 * writes the file, and Restart follows only if staging_written names the same slot. Remote_reset
 * shares Restart, while Reset_notice is the front end's side, which restarts its own database and
 * connects again. Received messages are reused for answers and notices, so values needed later are
 * read before the message is passed on.
 */
#include "system/dbstage.h"

#include "Mmi/phrases.h"
#include "Mmi/refresh.h"
#include "db/changes/chg_syst.h"
#include "db/dbmem.h"
#include "db/dbput.h"
#include "db/startup/dbreset.h"
#include "db/startup/dbstartup.h"
#include "db/parmdef.h"
#include "db_gen/pv.h"
#include "flash/fileio.h"
#include "flash/histfiles.h"
#include "host/host_console.h"
#include "host/host_paths.h"
#include "host/host_reset.h"
#include "kernel/kernel.h"
#include "kernel/ktimer.h"
#include "kernel/kvars.h"
#include "kernel/router.h"
#include "kernel/util.h"
#include "link/linkmsg.h"
#include "link/linksvc.h"
#include "link/unitcmd.h"
#include "link/xfer.h"
#include "mmi_gen/mmi_ids.h"
#include "system/filecmd.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

int32_t staged_block = 0;
uint8_t dbtmp[STAGING_AREA_SIZE];
int32_t staging_owner = 0;
int32_t staging_written = 0;

namespace {
constexpr int32_t RESET_SHOW_MS = 2000;     // the notice stays before the restart
constexpr int32_t CLEAR_WAIT_MS = 1000;
constexpr uint8_t RESET_NOTICE_BYTE = 60;
constexpr uint16_t MMIT_RESET_DISPLAY = UMSG_TOP_LINE_CHANGED;
constexpr int32_t STAGING_FILE_PATH = 300;

// The staging file as written: the description with its NUL, then the image.
uint8_t staging_file[STAGING_DESC_LEN + STAGING_AREA_SIZE];

// The unit goes in the high byte and the task in the low one; Staging_request gets the sender back
// with a shift by 8.
uint16_t Dbif_of(int unit) { return static_cast<uint16_t>((unit & 0xFF) << 8 | DBIF_ID); }

void Set_top_line(const char* text)
{
    // Clearing first and copying one byte less than the size keeps a NUL at the end even when
    // strncpy cuts the text.
    std::memset(top_line_msg, 0, sizeof top_line_msg);
    std::strncpy(top_line_msg, text, sizeof top_line_msg - 1);
}

// The message becomes code 258 to the own MMI, which shows the top line.
void Tell_mmi(MSG_BUF* m)
{
    // The message has length 0 and carries no text, so Set_top_line has to come before this call.
    // The send gives the buffer away; the caller must not use it afterwards.
    m->kind = MSG_DATA;
    m->code = MMIT_RESET_DISPLAY;
    m->source = static_cast<uint16_t>(this_unit_addr << 8 | DBIF_ID);
    m->destination = static_cast<uint16_t>(this_unit_addr << 8 | MMIT_ID);
    m->command = CMD_UNIT;
    m->length = 0;
    Send_task_msg(m);
}

void Wait_ms(int32_t ms) { Task_delay(0, 0, Ms_to_ticks(ms)); }

// An error answer (839) in the received message, back to the sender's DBIF, and printed.
int32_t Answer_error(MSG_BUF* m, int sender, const char* format, ...) __attribute__((format(printf, 3, 4)));
int32_t Answer_error(MSG_BUF* m, int sender, const char* format, ...)
{
    char text[MSG_PAYLOAD_MAX];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
    // Measured on the text, since vsnprintf returns the uncut length. At most 527 characters
    // remain, which with the NUL fill the 528-byte payload exactly.
    const size_t n = std::strlen(text);
    std::memcpy(m->payload, text, n + 1);
    m->code = UMSG_DB_LOAD_RESULT;
    m->source = Dbif_of(this_unit_addr);
    m->destination = Dbif_of(sender);
    m->length = static_cast<uint16_t>(n + 1);
    PcPrintf("%s\n", text);
    Count_msg_done(DBIF_ID);
    Send_task_msg(m);
    // A fixed 1, so that callers can return it directly as "message used".
    return 1;
}

// The staging file's path as the storage start-up built it, else in the database folder.
void Staging_path(char* out, size_t size)
{
    if (staging_file_name[0])
        std::snprintf(out, size, "%s", staging_file_name);
    else
        std::snprintf(out, size, "%s%s", szDbPath, DB_STAGING_FILE);
}

// The final block: the description and `total` bytes of the staging area go whole to the file.
bool Write_staging_file(int32_t total, MSG_BUF* m, int sender, int slot)
{
    char path[STAGING_FILE_PATH];
    Staging_path(path, sizeof path);
    // At most 30 characters and a NUL precede the image, so a full area of 132,000 bytes still
    // fits in staging_file.
    const size_t desc = strnlen(sram.ldfdesc, sizeof sram.ldfdesc - 1);
    std::memcpy(staging_file, sram.ldfdesc, desc);
    staging_file[desc] = '\0';
    std::memcpy(staging_file + desc + 1, dbtmp, static_cast<size_t>(total));
    const int32_t length = static_cast<int32_t>(desc + 1) + total;
    // A partial write counts as a failure; staging_written is set only after the full length went
    // out.
    if (File_replace(path, staging_file, length) != length) {
        Answer_error(m, sender, "Error: Could not create QZ817 STAGING file %s", path);
        return false;
    }
    staging_written = slot;
    return true;
}

int32_t Load_request(MSG_BUF* m, int sender, int slot)
{
    PcPrintf("DB Load request received from addr %d\n", sender);
    // Both texts are copied out before the buffer becomes the reply, and their last byte is forced
    // to NUL in case the sender left it out. The description waits in sram until the final block
    // writes the file.
    std::memcpy(sram.ldfname, m->payload, STAGING_NAME_LEN);
    sram.ldfname[STAGING_NAME_LEN - 1] = '\0';
    std::memcpy(sram.ldfdesc, m->payload + STAGING_NAME_LEN, STAGING_DESC_LEN);
    sram.ldfdesc[STAGING_DESC_LEN - 1] = '\0';
    // A new announcement drops whatever was staged before, another front end's included, and an
    // earlier complete file can no longer be loaded by 838.
    staged_block = 0;
    staging_owner = slot;
    staging_written = 0;
    m->code = UMSG_DB_LOAD_READY;
    m->source = Dbif_of(this_unit_addr);
    m->destination = Dbif_of(sender);
    Count_msg_done(DBIF_ID);
    Send_task_msg(m);
    return 1;
}

// Returns 1 when the message went out as an error answer, else 0. Blocks count from 1; a full
// block moves staged_block on, a shorter one ends the image.
int32_t Staging_block(MSG_BUF* m, int sender, int slot)
{
    const int32_t b = m->tag;
    const int32_t len = m->length;
    // Between images, and after an error has set staged_block to 0, only block 1 is taken. The
    // rest of a broken sequence is dropped instead of being answered block by block.
    if (staged_block == 0 && b != 1)
        return 0;
    // A repeat of the last block is already in dbtmp and must not be taken for a gap.
    if (b == staged_block) {
        PcPrintf("Ignore retry:block (%2d); len=%d\n", b, len);
        return 0;
    }
    // With 7 staged, 8 is next and 9 ends the sequence. The expected number is saved first,
    // because the answer needs it after staged_block is cleared.
    if (b != staged_block + 1) {
        const int32_t expected = staged_block + 1;
        staged_block = 0;
        return Answer_error(m, sender, "Error: QZ817 received STAGING block %d, expecting block %d", b,
                            expected);
    }
    // The area is full after 250 blocks; an empty last block still ends a complete image.
    if (staged_block >= STAGING_BLOCKS && len != 0) {
        staged_block = 0;
        return Answer_error(m, sender, "Error: QZ817 STAGING buffer full during block %d", b);
    }
    // staged_block is still b - 1 here, so block 3 goes to 2 * 528 = 1056.
    std::memcpy(dbtmp + staged_block * STAGING_BLOCK_SIZE, m->payload, static_cast<size_t>(len));
    PcPrintf("Staged %s block (%2d); len=%d\n", len == STAGING_BLOCK_SIZE ? "next" : "final", b, len);
    if (len == STAGING_BLOCK_SIZE) {
        staged_block = b;
        return 0;
    }
    // Three full blocks and a last one of 100 bytes give 100 + 3 * 528 = 1684. The counter is
    // cleared before the write, so after a failed write the image has to begin again at block 1.
    const int32_t total = len + staged_block * STAGING_BLOCK_SIZE;
    staged_block = 0;
    // On false the error answer has already used the message.
    if (!Write_staging_file(total, m, sender, slot))
        return 1;
    Broadcast_to_units(UMSG_DB_STAGED, nullptr, static_cast<uint16_t>(slot), DBIF_ID, DBIF_ID);
    return 0;
}

// Tells the front ends, optionally clears, and starts the database again.
void Restart(MSG_BUF* m, uint16_t code, int requester)
{
    const bool clear = code == UMSG_DB_CLEAR;
    const uint16_t command = clear ? UMSG_CMD_DB_CLEAR : UMSG_CMD_RESET;
    Set_top_line(Phrase_text(clear ? FPH_Clearing_Database___ : FPH_Forcing_Hardware_Reset___));
    Tell_mmi(m);
    PcPrintf("RESETTING \n");
    Wait_ms(RESET_SHOW_MS);
    // One element more than there are slots, so the slot number is the index. The connections are
    // read before Db_clear, for the notices here and for putting them back afterwards.
    uint8_t uconn[UCONN_SLOTS + 1] = {};
    if (ok_to_access_db) {
        const uint8_t notice = RESET_NOTICE_BYTE;
        for (int s = 1; s <= UCONN_SLOTS; ++s) {
            uconn[s] = pv::syst_uconn_info(s);
            if (uconn[s] == UCONN_NONE)
                continue;
            Send_unit_cmd(command, &notice, static_cast<uint16_t>(Uconn_peer_unit(uconn[s])), 0,
                          static_cast<uint8_t>(Uconn_peer_port(uconn[s])), DBIF_ID, DBIF_ID);
        }
    }
    if (clear) {
        char reason[64];
        if (requester == this_unit_addr)
            std::snprintf(reason, sizeof reason, "DB cleared (via back door of 817)");
        else if (requester >= FRONT_END_ADDR_FIRST && requester <= FRONT_END_ADDR_LAST)
            std::snprintf(reason, sizeof reason, "DB cleared (via 46 at addr %d)", requester);
        else if (requester < 10)
            std::snprintf(reason, sizeof reason, "DB cleared (via 817 at addr %d)", requester);
        else
            std::snprintf(reason, sizeof reason, "DB cleared (via unknown request)");
        Set_top_line(Phrase_text(FPH_Forcing_Hardware_Reset___));
        Wait_ms(CLEAR_WAIT_MS);
        // The lock is held across the clearing and Db_startup and is released as the last step.
        Db_lock_all();
        Db_clear(false, reason);
        if (ok_to_access_db) {
            // Restores the saved connections. Db_putval counts elements from 1 and pv from 0, so s
            // + 1 names the element read above as s.
            for (int s = 1; s <= UCONN_SLOTS; ++s)
                Db_putval(uconn[s], syst_uconn_info, s + 1);
            if (syst_services.set_window_title)
                syst_services.set_window_title();
        }
    }
    // Whatever was open with the front ends ends here: they connect again after the start.
    if (Xfer_running())
        Xfer_end();
    if (Fcmd_busy())
        Fcmd_close(FCE_TIMEOUT);
    // Also withdraws staging_written, so another 838 needs a new load first.
    Staging_end();
    Db_startup();
    Set_top_line("");
    if (clear)
        Db_unlock_all();
}
}  // namespace

int32_t Staging_request(MSG_BUF* m, int slot)
{
    // The message is turned round: its destination is the sender.
    const int sender = m->destination >> 8;
    // Slot 0 must stop here: staging_owner and staging_written use 0 for "none" and would match
    // it.
    if (slot == 0) {
        PcPrintf(m->code == UMSG_DB_LOAD_TO_81 ? "Error: DB_LOAD_TO_81_DATA from UNCONNECTED_46\n"
                                               : "Error: DB load message %d from UNCONNECTED_46\n",
                 m->code);
        return 0;
    }
    switch (m->code) {
    case UMSG_DB_LOAD_REQUEST:
        return Load_request(m, sender, slot);
    case UMSG_DB_LOAD_TO_81:
        if (slot != staging_owner) {
            PcPrintf("Error: DB_LOAD_TO_81_DATA from unit %d, which announced no load\n", sender);
            return 0;
        }
        return Staging_block(m, sender, slot);
    case UMSG_DB_LOAD_RESET:
        // Only a staging file written whole for this front end is loaded.
        if (staging_written != slot)
            return Answer_error(m, sender, "Error: QZ817 STAGING file is not complete; no reset");
        staged_block = 0;
        // The mark and the reset cause are set before Restart, which runs Db_startup itself before
        // it returns.
        Db_mark_staged_load();
        Broadcast_to_units(UMSG_DB_LOAD_RESULT, nullptr, static_cast<uint16_t>(slot), DBIF_ID, DBIF_ID);
        pv::rese_last_reset_cause() = RESET_CAUSE_STAGED_LOAD;
        Restart(m, UMSG_RESET, sender);
        return 1;
    default:
        return 0;
    }
}

void Remote_reset(MSG_BUF* m, int requester)
{
    // A clear, or a restart asked for by a unit outside the front ends' addresses, leaves the
    // stored cause as it was.
    if (m->code == UMSG_RESET && requester >= FRONT_END_ADDR_FIRST && requester <= FRONT_END_ADDR_LAST)
        pv::rese_last_reset_cause() = RESET_CAUSE_FRONT_END;
    Restart(m, m->code, requester);
}

void Reset_notice(MSG_BUF* m)
{
    // Read now, because Tell_mmi overwrites the code.
    const bool clear = m->code == UMSG_DB_CLEAR_NOTICE;
    Set_top_line(clear ? "Waiting for ZIZ 81 DB to be CLEARED..." : "Waiting for ZIZ 81 to RESET...");
    Tell_mmi(m);
    Wait_ms(RESET_SHOW_MS);
    Db_startup();
    // The database is the unit's again only once it is reloaded: until then a connect that the
    // unit refuses (another front end's upload is running) is asked again, as at the start.
    db_is_initialized = 0;
    // The transfer position goes back to its start before the connect request leaves.
    last_block = 0;
    final_block = XFER_NO_BLOCK;
    Set_top_line("Re-uploading the ZIZ 81 database...");
    Wait_ms(RESET_SHOW_MS);
    Send_gateway_msg(UMSG_CONNECT_REQUEST, nullptr, DBIF_ID, DBIF_ID);
    Set_top_line("");
}

void Staging_end()
{
    staged_block = 0;
    staging_owner = 0;
    staging_written = 0;
}

void Staging_reset()
{
    Staging_end();
    Reset_zero(dbtmp, sizeof dbtmp);
}

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_TASKS, "system/dbstage", Staging_reset};
}
