/*
 * Sends formatted text to up to three places: a mirror or fallback stream, the log file and the
 * installed sink. PcPrintf formats the arguments afresh for each one, because the places differ in
 * length limit and line ends. Switches, streams and report levels are shared file-level state that
 * Host_console_reset puts back together. Debugger lines take a separate path and ignore the
 * console switches.
 */
#include "host/host_console.h"
#include "host/host_reset.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int32_t pcprintf_to_screen = 1;
int32_t pcprintf_to_file = 0;
int32_t useSession = 0;
uint8_t session_out_full = 0;
char szLogFile[260] = "ziz81.out";

int32_t iPcMon = 0;
int32_t mon_reads = 1;
int32_t mon_writes = 1;
int32_t mon_octl = 0;

namespace {
CONSOLE_SINK console_sink = nullptr;
void* console_ctx = nullptr;
int32_t report_skip = 0;
FILE* console_mirror = nullptr;
FILE* console_fallback = nullptr;
// Where the debugger output goes: nowhere unless a developer asks for it.
FILE* debug_stream = nullptr;

// Unset, empty and exactly "0" mean off; any other value selects standard error. Only
// Host_console_reset asks, so debugger lines are dropped until it has run or a stream has been
// set.
FILE* Default_debug_stream()
{
    const char* on = std::getenv("QZ817_DEBUG_OUTPUT");
    return on && *on && std::strcmp(on, "0") != 0 ? stderr : nullptr;
}

// Line feeds become carriage return + line feed, except where a carriage return is already there.
std::string With_crlf(const char* text, size_t len)
{
    std::string out;
    out.reserve(len + 16);
    for (size_t i = 0; i < len; ++i) {
        // Only a bare line feed gains a carriage return: "a\nb\r\n" becomes "a\r\nb\r\n".
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            out.push_back('\r');
        out.push_back(text[i]);
    }
    return out;
}
}

void Host_set_console_sink(CONSOLE_SINK sink, void* ctx)
{
    console_sink = sink;
    console_ctx = ctx;
    useSession = sink != nullptr;
}

void Host_set_console_mirror(FILE* stream) { console_mirror = stream; }

void Host_set_console_fallback(FILE* stream) { console_fallback = stream; }

void PcPrintf(const char* format, ...)
{
    // The mirror takes every text; the fallback stands in for the Session output while there is
    // none, under the same screen switch.
    FILE* stream = console_mirror;
    if (!stream && !console_sink && pcprintf_to_screen)
        stream = console_fallback;
    if (stream) {
        // Stream text is cut at 3999 characters, while the log file below gets the full length.
        char buf[4000];
        va_list ap;
        va_start(ap, format);
        std::vsnprintf(buf, sizeof buf, format, ap);
        va_end(ap);
        for (const char* c = buf; *c; ++c)
            if (*c != '\r')
                std::fputc(*c, stream);
        std::fflush(stream);
    }
    if (pcprintf_to_file) {
        if (FILE* f = std::fopen(szLogFile, "ab")) {
            va_list ap;
            va_start(ap, format);
            va_list ap2;
            // Measuring the length uses up ap, so the pass that fills the text needs its own copy.
            va_copy(ap2, ap);
            int n = std::vsnprintf(nullptr, 0, format, ap);
            va_end(ap);
            if (n > 0) {
                // The extra byte takes the NUL that vsnprintf writes; it does not go to the file.
                std::string text(static_cast<size_t>(n) + 1, '\0');
                std::vsnprintf(text.data(), text.size(), format, ap2);
                // The log receives the text as written: its line ends are the caller's.
                std::fwrite(text.data(), 1, static_cast<size_t>(n), f);
            }
            va_end(ap2);
            std::fclose(f);
        }
    }
    if (useSession && pcprintf_to_screen && !session_out_full && console_sink) {
        char buf[4000];
        va_list ap;
        va_start(ap, format);
        int n = std::vsnprintf(buf, sizeof buf, format, ap);
        va_end(ap);
        if (n < 0)
            return;
        // The returned length is that of the uncut text: 5000 becomes 3999 here. Line ends are
        // expanded afterwards, so the sink can receive more than 3999 characters.
        size_t len = static_cast<size_t>(n) < sizeof buf ? static_cast<size_t>(n) : sizeof buf - 1;
        std::string text = With_crlf(buf, len);
        console_sink(text, console_ctx);
    }
}

void Host_debug_output(const char* text)
{
    if (FILE* stream = debug_stream)
        std::fputs(text, stream);
}

void Host_set_debug_stream(FILE* stream) { debug_stream = stream; }

bool Host_debug_watched() { return debug_stream != nullptr; }

int32_t Set_db_error_report_level(int32_t n)
{
    if (n >= 0) {
        iPcMon = n;
        return n;
    }
    // With n = -3 the next three requests are refused and iPcMon keeps its value.
    report_skip = -n;
    return -n;
}

bool Db_error_report_wanted(int32_t level)
{
    // Asking uses up a skip whatever the level, so ask once per report. After the skips, level 50
    // passes when iPcMon is 100 and fails when it is 0.
    if (report_skip > 0) {
        --report_skip;
        return false;
    }
    return level <= iPcMon;
}

void Host_console_reset()
{
    pcprintf_to_screen = 1;
    pcprintf_to_file = 0;
    session_out_full = 0;
    iPcMon = 0;
    report_skip = 0;
    mon_reads = 1;
    mon_writes = 1;
    mon_octl = 0;
    useSession = 0;
    std::snprintf(szLogFile, sizeof szLogFile, "%s", "ziz81.out");
    console_sink = nullptr;
    console_ctx = nullptr;
    console_mirror = nullptr;
    console_fallback = nullptr;
    debug_stream = Default_debug_stream();
}

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_HOST, "host/console", Host_console_reset};
}
