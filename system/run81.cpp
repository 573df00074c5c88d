/*
 * Rebuilds a remote command's reply from single messages, storing history pages and printing other
 * text. The command text opens a reply and sets the word that decides how the data after it is
 * handled; a running count checks the order and also gives the page number. This state is kept
 * between calls, so one reply is followed at a time, and its end, a sequence error or a reset
 * clears it.
 */
#include "system/run81.h"

#include "flash/histdefs.h"
#include "flash/histfiles.h"
#include "host/host_console.h"
#include "host/host_reset.h"
#include "kernel/kvars.h"
#include "kernel/text.h"
#include "link/dbif.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {
constexpr int WORD_MAX = 16;
constexpr int32_t RAM_PAGES = 600;
constexpr int32_t ARCHIVE_SHIFT = HIST_ARC_FIRST - (RAM_PAGES + 1);   // 601 becomes 2001

char run81_reply_text[MSG_PAYLOAD_MAX + 1];
char* run81_cursor = nullptr;
char run81_word[WORD_MAX + 1];
int32_t run81_trans = 0;
int32_t run81_first_page = 0;

void End_command() { Run81_reply_reset(); }

// A READHIST page: false when it is dropped (no room for it, too short).
bool Store_page(const MSG_BUF* m)
{
    // The start page is read from the command text once, with the first data message; without a
    // number it becomes 0 and the range test below drops the page.
    if (run81_trans == 0) {
        const char* t = run81_cursor ? Next_token(&run81_cursor) : nullptr;
        run81_first_page = t ? std::atoi(t) : 0;
    }
    int32_t page = run81_first_page + run81_trans;
    if (m->length < HIST_PAGE_SIZE || page < 1)
        return false;
    if (page <= RAM_PAGES) {
        std::memcpy(Hist_dram_page(page - 1), m->payload, HIST_PAGE_SIZE);
    } else {
        // A start of 599 gives 601 at count 2, which the shift of 1400 turns into 2001; a start of
        // 2001 is already an archive number and stays as it is.
        if (run81_first_page <= RAM_PAGES)
            page += ARCHIVE_SHIFT;
        if (page < HIST_ARC_FIRST || Hist_arcpage_put(m->payload, page) != HIST_PAGE_SIZE)
            return false;
        File_close_ref(&fdw_arcdata);
        File_close_ref(&fdw_archead);
    }
    PcPrintf("Received History Page %d\n", page);
    return true;
}
}  // namespace

void Run81_reply_reset()
{
    run81_reply_text[0] = '\0';
    run81_cursor = nullptr;
    run81_word[0] = '\0';
    run81_trans = 0;
    run81_first_page = 0;
}

void Run81_reply_receive(const MSG_BUF* m)
{
    const size_t len = m->length < MSG_PAYLOAD_MAX ? m->length : MSG_PAYLOAD_MAX;
    if (m->tag == RUN81_TAG_TEXT) {
        std::memcpy(run81_reply_text, m->payload, len);
        run81_reply_text[len] = '\0';
        run81_cursor = run81_reply_text;
        const char* w = Next_token(&run81_cursor);
        size_t n = 0;
        for (; w && w[n] && n < WORD_MAX; ++n)
            run81_word[n] = static_cast<char>(std::toupper(static_cast<unsigned char>(w[n])));
        run81_word[n] = '\0';
        run81_trans = 0;
        return;
    }
    // After an end or an error the word is empty, so leftovers of that reply are ignored until a
    // new command text arrives.
    if (!run81_word[0])
        return;
    if (m->tag == RUN81_TAG_END) {
        if (len == 0)
            PcPrintf("%s is done; received %d msg(s)\n", run81_word, run81_trans);
        else
            PcPrintf("%.*s", static_cast<int>(len), reinterpret_cast<const char*>(m->payload));
        End_command();
        return;
    }
    bool ok = m->tag == run81_trans;
    if (ok) {
        if (std::strcmp(run81_word, "READHIST") == 0) {
            ok = unit_type != UNIT_TYPE_CONTROLLER && Store_page(m);
        } else if (len > 0) {
            PcPrintf("%.*s", static_cast<int>(len), reinterpret_cast<const char*>(m->payload));
        }
    }
    // A page that Store_page refused ends the reply here as well, then with two equal numbers in
    // the text.
    if (!ok) {
        PcPrintf("RUN81 SEQ ERROR (got trans %d, expected trans %d)\n", m->tag, run81_trans);
        End_command();
        return;
    }
    // A long reply does not count as a lost controller.
    Dbif_sched_arm(DBIF_SLOT_DROP);
    ++run81_trans;
}

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "system/run81", Run81_reply_reset};
}  // namespace
