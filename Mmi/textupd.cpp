/*
 * Builds the text-update file's name from the software version, feeds the file line by line to
 * Line, and points translated entries of mo_phrase at the texts gathered in mo_buffer.
 * Check_phrase_line classifies each line, Translation and Append gather a text with its
 * continuation lines, and Finish decides whether the entry changes. One LOAD carries the open
 * phrase and the change counts from line to line. The entries point straight into the buffer, so a
 * text that was taken must stay where it is.
 */
#include "Mmi/textupd.h"

#include <cstdio>
#include <cstring>

#include "Mmi/mminames.h"
#include "Mmi/mmisvc.h"
#include "Mmi/phrases.h"
#include "Mmi/refresh.h"
#include "db/dbput.h"
#include "db/dbver.h"
#include "db_gen/parm_table.h"
#include "host/host_console.h"
#include "host/host_paths.h"
#include "kernel/lang.h"
#include "kernel/phrasechk.h"

namespace {

constexpr int32_t VERSION_FIRST = 1;
constexpr int32_t VERSION_LAST = 99999;
constexpr int32_t VERSION_MINOR = 1000;
constexpr int32_t UCONN_FILE_TIME = 3;
constexpr int32_t UCONN_FILE_SIZE = 4;
constexpr int32_t PREFIX_LEN = 4;   // "FPH_", "MPH_"

// The state of one load.
struct LOAD {
    PHRASE_LINE_STATE check;
    int32_t id;              // the open phrase's id; 0: its lines change nothing
    int32_t pending_lang;    // the language of the text being gathered; 0 none
    char* pending;           // where it starts in mo_buffer
    int32_t counts[LANG_COUNT];
    bool stopped;
};

char* Free_mark() { return mo_bufend - MO_BUFFER_RESERVE; }

// Returns a reference into the flat table, which holds one run of MMI_PHRASE_COUNT entries per
// language, so that Finish can repoint the entry itself.
const char*& Entry(int32_t lang, int32_t id) { return mo_phrase[lang * MMI_PHRASE_COUNT + id]; }

// The id of an id line: the one after the previous id when its name is the line's, else the
// look-up of the whole symbol.
int32_t Id_of(const char* symbol, int32_t previous)
{
    const int32_t next = previous + 1;
    // Phrases that follow table order need just one comparison. The length test keeps the skip
    // over the prefix inside the symbol. After a failed look-up previous is 0, so the next id line
    // takes the full look-up.
    if (previous > 0 && next < MMI_PHRASE_COUNT && std::strlen(symbol) > PREFIX_LEN &&
        std::strcmp(mo_id[next], symbol + PREFIX_LEN) == 0)
        return next;
    const MMI_ID id = Mmi_id_from_symbol(symbol);
    return id < MMI_PHRASE_COUNT ? id : 0;
}

// Finishes the text being gathered: an empty text goes back to the English entry, a new text
// is taken and counted, the same text leaves everything.
void Finish(LOAD& ld)
{
    const int32_t lang = ld.pending_lang;
    char* text = ld.pending;
    // Cleared before the early returns, so a second call finds nothing to finish.
    ld.pending_lang = 0;
    ld.pending = nullptr;
    if (!lang || !text || ld.id <= 0)
        return;
    const char*& entry = Entry(lang, ld.id);
    if (text[0] == '\0') {
        const char* english = Entry(LANG_ENGLISH, ld.id);
        if (entry != english) {
            entry = english;
            ++ld.counts[lang];
        }
        return;
    }
    // An unchanged text leaves mo_bufloc where it was, so the next text is written over it.
    if (std::strcmp(text, entry) == 0)
        return;
    entry = text;
    ++ld.counts[lang];
    mo_bufloc = text + std::strlen(text) + 1;
}

// Appends text at the end of the pending text, never past the free mark (the NUL lands on it at
// the latest).
void Append(LOAD& ld, const char* text)
{
    char* end = ld.pending + std::strlen(ld.pending);
    char* const mark = Free_mark();
    while (*text && end < mark)
        *end++ = *text++;
    *end = '\0';
}

// A line that is no continuation first finishes the text before it, whatever its language. A
// continuation extends the pending text, and is ignored when none is pending in its language.
void Translation(LOAD& ld, bool continuation)
{
    const int32_t lang = ld.check.line_lang;
    if (!continuation)
        Finish(ld);
    if (ld.id <= 0 || lang < 1 || lang >= LANG_COUNT || !ld.check.text)
        return;
    if (continuation) {
        if (ld.pending && ld.pending_lang == lang)
            Append(ld, ld.check.text);
        return;
    }
    // Exactly at the mark there is still room for the NUL, so only a position beyond it stops the
    // load.
    if (mo_bufloc > Free_mark()) {
        PcPrintf("ERROR: Out of room for Text Updates.\n");
        ld.stopped = true;
        return;
    }
    ld.pending = mo_bufloc;
    ld.pending_lang = lang;
    ld.pending[0] = '\0';
    Append(ld, ld.check.text);
}

bool Line(void* context, char* line)
{
    LOAD& ld = *static_cast<LOAD*>(context);
    if (ld.stopped)
        return false;
    // Tested before Check_phrase_line, which receives the line as writable memory.
    const bool continuation = line[0] == '.' && line[1] == '.' && line[2] == '.';
    const int32_t r = Check_phrase_line(&ld.check, line);
    switch (r) {
    case PHRASE_ID:
        ld.pending = nullptr;
        ld.pending_lang = 0;
        ld.id = Id_of(ld.check.current_id, ld.id);
        break;
    case PHRASE_TEXT: Translation(ld, continuation); break;
    case PHRASE_END: Finish(ld); break;
    case PHRASE_HEADER: break;
    // Any other result ends the load, but entries finished before it keep their new texts.
    default:
        PcPrintf("ERROR parsing Text Updates, line %d:\n%s\n", ld.check.line_number, ld.check.message);
        ld.stopped = true;
        break;
    }
    return !ld.stopped;
}

}  // namespace

char* Text_update_filename(char* buffer, int32_t number)
{
    if (!buffer)
        return buffer;
    // Version 12345 gives tx12_345.upd and version 7 gives tx00_007.upd.
    if (number < VERSION_FIRST || number > VERSION_LAST)
        buffer[0] = '\0';
    else
        std::snprintf(buffer, TEXT_UPDATE_NAME_SIZE, "tx%02d_%03d.upd", number / VERSION_MINOR,
                      number % VERSION_MINOR);
    return buffer;
}

char* Text_update_path(char* buffer, int32_t number)
{
    if (!buffer)
        return buffer;
    char name[TEXT_UPDATE_NAME_SIZE];
    Text_update_filename(name, number);
    // Nothing is put between folder and name, so szDbPath has to end with its own separator.
    if (!name[0])
        buffer[0] = '\0';
    else
        std::snprintf(buffer, TEXT_UPDATE_PATH_SIZE, "%s%s", szDbPath, name);
    return buffer;
}

void Text_update_fileinfo()
{
    char path[TEXT_UPDATE_PATH_SIZE];
    Text_update_path(path, this_compile_ver.number);
    const int32_t size = path[0] && mmi_services.file_size ? mmi_services.file_size(path) : -1;
    const uint32_t time = size > 0 && mmi_services.file_time_unit ? mmi_services.file_time_unit(path) : 0;
    const int32_t uconn = Mmi_uconn();
    Gl_putval(static_cast<int32_t>(time), syst_uconn_vals, uconn, UCONN_FILE_TIME);
    Gl_putval(size, syst_uconn_vals, uconn, UCONN_FILE_SIZE);
}

void Text_update_load()
{
    char path[TEXT_UPDATE_PATH_SIZE];
    Text_update_path(path, this_compile_ver.number);
    if (!path[0] || !mmi_services.text_file_lines || !mo_bufloc || !mo_bufend)
        return;
    // Zeroed, so id is 0 and texts ahead of the first id line change nothing.
    LOAD ld{};
    if (mmi_services.text_file_lines(path, Line, &ld) < 0)
        return;
    if (!ld.stopped) {
        // An empty line is fed in after the last one, so that a text still pending can be
        // finished.
        char end_line[1] = {'\0'};
        Line(&ld, end_line);
    }
    bool changed = false;
    for (int32_t k = 1; k < LANG_COUNT; ++k)
        changed = changed || ld.counts[k] != 0;
    if (changed) {
        PcPrintf("Text Update changes:\n");
        for (int32_t position = 1; position < LANG_COUNT; ++position) {
            // Reports in listorder; a value outside the languages is skipped before it can index
            // counts.
            const uint8_t lang = lang_info[position].listorder;
            if (lang >= LANG_COUNT || ld.counts[lang] == 0)
                continue;
            PcPrintf("  %s: %d\n", lang_info[lang].short_name, ld.counts[lang]);
            // The refresh is only ever raised here, so a stronger one already requested stays.
            if (lang == mmi_lang && refresh_mode < REFRESH_REDRAW)
                refresh_mode = REFRESH_REDRAW;
        }
        if (mmi_services.varnex_send_phrases)
            mmi_services.varnex_send_phrases();
    }
    Text_update_fileinfo();
}
