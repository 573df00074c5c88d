/*
 * Carries out a remote command and answers with a numbered stream of messages. Run81_execute
 * copies the command out of the request, echoes it, and then uses the emptied payload as the place
 * where output is gathered. Listings go through Run81_append, which sends a full payload as a data
 * message and goes on in an empty one; short status lines go through Run81_printf, which cuts.
 * What is left at the end stays in the request as the final message. The context passed along
 * holds the reading position in the command, the writing position in the output and the next
 * message number.
 */
#include "system/run81exec.h"

#include "flash/dirent.h"
#include "flash/fileio.h"
#include "flash/filetime.h"
#include "flash/histdefs.h"
#include "flash/histfiles.h"
#include "flash/unzipx.h"
#include "flash/zipwrite.h"
#include "host/host_beneath.h"
#include "host/host_console.h"
#include "host/host_paths.h"
#include "host/host_reset.h"
#include "kernel/datetime.h"
#include "kernel/kernel.h"
#include "kernel/ktimer.h"
#include "kernel/kvars.h"
#include "kernel/router.h"
#include "kernel/text.h"
#include "kernel/tzone.h"
#include "kernel/wildcard.h"
#include "link/linkmsg.h"
#include "link/linksvc.h"

#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// The words of the command are read from this copy and the context's args points into it, so it
// must stay untouched until the command is finished; a second command run meanwhile would
// overwrite it.
char run81_cmd_text[MSG_PAYLOAD_MAX];

namespace {
constexpr int32_t BUFFER_WAIT_MS = 100;
constexpr const char* OUTPUT_LIMIT_TEXT = "\n*** Error: reached output limit ***\n";
constexpr uint32_t STAT_TYPE_MASK = 0170000;
constexpr uint32_t STAT_DIRECTORY = 0040000;
constexpr uint32_t STAT_LINK = 0120000;
constexpr int32_t DIR_TIME_LAYOUT = 15;
constexpr int32_t DIR_TIME_ORDER = 0;
constexpr const char* ALL_FILES = "**";
constexpr uint8_t PAGE_UNREADABLE = 0xFF;
constexpr int32_t RAM_PAGE_LAST = HIST_LDP_MAX;
constexpr int32_t UNZIP_PROGRESS_MODE = 5;
constexpr int32_t DIR_SIZE_COLUMNS = 8;
// Why a named path is refused.
constexpr const char* REFUSED_OUTSIDE = "is outside the database folder";
constexpr const char* REFUSED_TOO_LONG = "is too long";
constexpr const char* REFUSED_LINK = "passes through a symbolic link";

char* Payload_text(MSG_BUF* m) { return reinterpret_cast<char*>(m->payload); }
const char* Output_end(RUN81_CTX* c) { return Payload_text(c->request) + RUN81_TEXT_LIMIT; }

void Upper(char* s)
{
    for (; *s; ++s)
        *s = static_cast<char>(std::toupper(static_cast<unsigned char>(*s)));
}

// The text gathered becomes the final message (its length with the NUL, 0 when empty).
void Finish_text(RUN81_CTX* c)
{
    const size_t n = strnlen(Payload_text(c->request), RUN81_TEXT_LIMIT);
    Payload_text(c->request)[n] = '\0';
    c->request->length = static_cast<uint16_t>(n ? n + 1 : 0);
}

// A name below the database folder joined to it; false, with the refusal in the output, for a
// name that would leave the folder (absolute, a drive, a ".." level), one too long to hold, and
// one with a symbolic link on its way or at its end (its levels are looked at by descriptor from
// the database folder, which the command's whole work then goes through the same way).
bool Join_below(RUN81_CTX* c, char* out, const char* name, bool directory)
{
    const size_t base = std::strlen(szDbPath);
    const char* why = nullptr;
    if (name[0] == '/' || name[0] == '\\' || std::strchr(name, ':'))
        why = REFUSED_OUTSIDE;
    else if (base + std::strlen(name) + 1 > PATH_JOIN_MAX)
        why = REFUSED_TOO_LONG;
    // Levels are split at both kinds of slash and compared whole: "a/../b" is refused at its
    // second level, while "a..b" is a single level of four characters and passes.
    for (const char* p = name; *p && !why;) {
        const char* end = p + std::strcspn(p, "/\\");
        if (end - p == 2 && p[0] == '.' && p[1] == '.')
            why = REFUSED_OUTSIDE;
        p = *end ? end + 1 : end;
    }
    if (!why) {
        Path_join(out, szDbPath, name, directory);
        if (Host_beneath_check(out) != 0)
            why = errno == ELOOP ? REFUSED_LINK : errno == ENAMETOOLONG ? REFUSED_TOO_LONG : REFUSED_OUTSIDE;
    }
    if (why)
        Run81_printf(c, " Error %d: %s %s\n", FILECMD_PATH_REFUSED, name, why);
    return why == nullptr;
}

// The wildcard list of an argument: '|' read as ';', an empty one meaning everything.
void Wildcards(char* out, size_t size, const char* arg)
{
    std::snprintf(out, size, "%s", arg[0] ? arg : ALL_FILES);
    Normalize_pattern_list(out);
    if (!out[0])
        std::snprintf(out, size, "%s", ALL_FILES);
}

// ---- The directory walk of DEL and DIR ----

struct WALK_LEVEL {
    DIR_STREAM* dir;
    size_t name_at;   // where this level's names start in the path
};

// The time column of a listing line.  Entries of a tree often share their time: the text of the
// last one is kept, so the zone is consulted once per distinct time.
struct DIR_TIME_CACHE {
    uint32_t utc = 0;
    // Needed because 0 is a time an entry can have, so utc alone could not tell an empty cache
    // from a stored one.
    bool valid = false;
    char text[40] = {};
};

void Dir_line(RUN81_CTX* c, DIR_TIME_CACHE* cache, const char* rel, bool directory, uint32_t utc, int32_t size)
{
    if (!cache->valid || cache->utc != utc) {
        DATE_TIME dt{};
        Unit_seconds_to_pc_time(utc ? Utc_to_local_pc(utc) : 0, &dt);
        Format_date_time(cache->text, sizeof cache->text, &dt, DIR_TIME_LAYOUT, DIR_TIME_ORDER, 1);
        cache->utc = utc;
        cache->valid = true;
    }
    const char* when = cache->text;
    char size_text[24];
    // Up to 8 characters are printed in full; 123456789 has 9 and is shown as 1.2e+08 to keep the
    // names aligned.
    std::snprintf(size_text, sizeof size_text, "%8d", size);
    if (std::strlen(size_text) > DIR_SIZE_COLUMNS)
        std::snprintf(size_text, sizeof size_text, "%8.1e", static_cast<double>(size));
    char line[RUN81_TEXT_LIMIT + 1];
    std::snprintf(line, sizeof line, "%-15.15s %s %s\n", when, directory ? " <DIR>  " : size_text, rel);
    Run81_append(c, line);
}

// Goes through the tree depth first with its own stack of open directories instead of recursion.
// All levels share one path buffer: with a base of "db/" the names start at 3, the folder "sub"
// makes it "db/sub/" and its own names start at 7, and back in the base the next name overwrites
// from 3 again. The base must end in a separator, since names are written straight behind it.
void Walk(RUN81_CTX* c, bool del, const char* wildcards, const char* base)
{
    char path[PATH_JOIN_MAX + 1];
    std::snprintf(path, sizeof path, "%s", base);
    const size_t base_len = std::strlen(path);
    const char sep = std::strchr(path, '\\') ? '\\' : '/';
    WALK_LEVEL levels[RUN81_WALK_DEPTH];
    int depth = 0;
    levels[0] = {Dir_open(path), base_len};
    if (!levels[0].dir) {
        Run81_printf(c, "Error opening directory %s\n", base);
        return;
    }
    Run81_flush(c);
    depth = 1;
    int32_t dirs = 0, files = 0, failed = 0, deleted = 0;
    int64_t bytes = 0;
    DIR_TIME_CACHE times;
    // Once the output limit is reached the rest of a DIR would have nowhere to go, so the walk
    // stops there. DEL appends nothing inside the loop and runs to the end.
    while (depth > 0 && !c->limit_reached) {
        WALK_LEVEL& level = levels[depth - 1];
        const DIR_ENTRY* e = Dir_read(level.dir);
        if (!e) {
            Dir_close(level.dir);
            --depth;
            continue;
        }
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
            continue;
        const size_t name_len = std::strlen(e->d_name);
        if (level.name_at + name_len > PATH_JOIN_MAX)
            continue;
        std::memcpy(path + level.name_at, e->d_name, name_len + 1);
        // One look at the entry itself, by its listing's descriptor: a symbolic link is never
        // followed, to a folder outside or anywhere else, and the path is not resolved again.
        uint32_t time = 0;
        int32_t size = 0;
        const uint32_t mode = Dir_entry_stat_info(level.dir, del ? nullptr : &time, &size);
        if ((mode & STAT_TYPE_MASK) == STAT_LINK || mode == 0)
            continue;
        const bool directory = (mode & STAT_TYPE_MASK) == STAT_DIRECTORY;
        size_t len = level.name_at + name_len;
        // A folder is matched and listed with a separator behind its name, so a pattern sees
        // "sub/" and not "sub"; the new length is also where the names of the next level start.
        if (directory && path[len - 1] != '/' && path[len - 1] != '\\') {
            if (len + 1 > PATH_JOIN_MAX)
                continue;
            path[len++] = sep;
            path[len] = '\0';
        }
        const char* rel = path + base_len;
        // A negative result drops the entry and, for a folder, the whole tree below it. Another
        // value that is not WILD_MATCH leaves the entry out of the output but still lets the walk
        // enter the folder, where deeper names may match.
        const int32_t match = Wildcard_match(wildcards, rel);
        if (match < 0)
            continue;
        if (match == WILD_MATCH) {
            if (del) {
                // DEL removes files only; a folder that matches stays, even when it has been
                // emptied.
                if (!directory) {
                    if (File_unlink(path) == 0)
                        ++deleted;
                    else
                        ++failed;
                }
            } else {
                if (directory)
                    ++dirs;
                else {
                    ++files;
                    bytes += size;
                }
                Dir_line(c, &times, rel, directory, time, size);
            }
        }
        // With 5 streams open, a folder on the deepest level is still listed but not entered,
        // which keeps the index inside levels. One that cannot be opened is skipped.
        if (directory && depth < RUN81_WALK_DEPTH) {
            if (DIR_STREAM* sub = Dir_open(path))
                levels[depth++] = {sub, len};
        }
    }
    while (depth > 0)
        Dir_close(levels[--depth].dir);
    if (del) {
        Run81_printf(c, "Files deleted: %d\n", deleted);
        if (failed)
            Run81_printf(c, "Failed deletions: %d\n", failed);
    } else if (!c->limit_reached) {
        char summary[120];
        std::snprintf(summary, sizeof summary, "%5d Dir(s)  ----------\n%5d File(s) %10lld byte%s\n", dirs, files,
                      static_cast<long long>(bytes), bytes == 1 ? "" : "s");
        Run81_append(c, summary);
    }
}

// The closing text of ZIP and UNZIP.
void Archive_result(RUN81_CTX* c, const char* what, const char* done, int32_t result, uint32_t start,
                    int32_t dirs, int32_t files)
{
    // Ticks are taken as tenths of a second, so 37 prints as 3.7. The unsigned difference stays
    // right when the counter wraps between the two readings.
    const uint32_t tenths = Get_ticks() - start;
    if (result == 0)
        Run81_printf(c, "Done ");
    else
        Run81_printf(c, "Error %d; %s aborted ", result, what);
    Run81_printf(c, "(%u.%u seconds); %s ", tenths / 10, tenths % 10, done);
    if (dirs)
        Run81_printf(c, "%d dir%s and ", dirs, dirs == 1 ? "" : "s");
    Run81_printf(c, "%d file%s.\n", files, files == 1 ? "" : "s");
}

void Zdir(RUN81_CTX* c, const char* archive, const char* wildcards)
{
    ZIP_READER* r = nullptr;
    const int32_t result = Unzip_list_begin(&r, archive, wildcards);
    if (!r) {
        Run81_printf(c, "Error %d opening zip file %s\n", result, archive);
        return;
    }
    Run81_printf(c, " Directory of zip file %s (wildcard %s)\n", archive, wildcards);
    Run81_flush(c);
    bool more = true;
    // Each round appends the text the reader has ready, clears it and asks for the next; a nonzero
    // answer ends the listing. Text left by that last call is appended after the loop, unless the
    // limit was reached.
    while (more && !c->limit_reached) {
        Run81_append(c, Unzip_current_name(r));
        Unzip_clear_name(r);
        more = Unzip_list_next(r, wildcards) == 0;
    }
    if (!c->limit_reached)
        Run81_append(c, Unzip_current_name(r));
    Unzip_close(r);
}

char* Token(RUN81_CTX* c) { return Next_token(&c->args); }
}  // namespace

MSG_BUF* Run81_new_reply(uint8_t trans, uint16_t source, uint16_t destination, int port)
{
    MSG_BUF* m = nullptr;
    // Tries until a buffer is free and so does not give up; callers use the result without a test,
    // and a drained pool holds up the command here.
    while (!Get_buffer(POOL_TASK, &m))
        Task_delay(0, 0, Ms_to_ticks(BUFFER_WAIT_MS));
    // Only the header is cleared. The payload may keep old bytes, so the caller has to fill it and
    // set the length.
    std::memset(m, 0, offsetof(MSG_BUF, payload));
    m->kind = MSG_DATA;
    m->code = UMSG_RUN81_REPLY;
    m->source = source;
    m->destination = destination;
    m->tag = trans;
    Msg_set_port_mode(m, port, 1);
    m->command = CMD_UNIT;
    return m;
}

void Run81_flush(RUN81_CTX* c)
{
    // The text is copied into a fresh buffer because the request's payload goes on serving as the
    // gathering place. An empty output is sent too, as a lone NUL of length 1. The limit on
    // message numbers is not checked here but in Run81_append; the direct calls in this code send
    // a heading as message 0.
    MSG_BUF* m = Run81_new_reply(static_cast<uint8_t>(c->trans_no), c->source, c->destination, c->port);
    ++c->trans_no;
    const char* text = Payload_text(c->request);
    const size_t n = strnlen(text, RUN81_TEXT_LIMIT);
    std::memcpy(m->payload, text, n);
    m->payload[n] = '\0';
    m->length = static_cast<uint16_t>(n + 1);
    Send_task_msg(m);
    Payload_text(c->request)[0] = '\0';
    c->cursor = Payload_text(c->request);
}

bool Run81_append(RUN81_CTX* c, const char* text)
{
    if (c->limit_reached)
        return false;
    // The start is kept so that a text that fits only in part can be taken back; it then goes into
    // the next message instead of being split across two.
    char* begin = c->cursor;
    if (Str_append_cursor(&c->cursor, text, Output_end(c)) == 0)
        return true;
    c->cursor = begin;
    *c->cursor = '\0';
    // The last flush allowed sends tag 253; 254 would be taken by the receiver for a new command
    // text.
    if (c->trans_no < RUN81_DATA_MAX) {
        Run81_flush(c);
        Str_append_cursor(&c->cursor, text, Output_end(c));
        return true;
    }
    // No data message is left: the limit text ends the output.
    const size_t limit_len = std::strlen(OUTPUT_LIMIT_TEXT);
    char* out = Payload_text(c->request);
    const size_t used = strnlen(out, RUN81_TEXT_LIMIT);
    // The limit text is 37 characters long. With 480 characters gathered it is added behind them;
    // with 500 it would pass 527, so it starts at 490 and overwrites the last 10.
    char* at = out + (used + limit_len > static_cast<size_t>(RUN81_TEXT_LIMIT) ? RUN81_TEXT_LIMIT - limit_len : used);
    std::memcpy(at, OUTPUT_LIMIT_TEXT, limit_len + 1);
    c->cursor = at + limit_len;
    c->limit_reached = true;
    return false;
}

void Run81_printf(RUN81_CTX* c, const char* format, ...)
{
    char text[RUN81_TEXT_LIMIT + 1];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
    Str_append_cursor(&c->cursor, text, Output_end(c));
}

void Filecmd_execute(RUN81_CTX* c)
{
    char sub[RUN81_TEXT_LIMIT + 1];
    std::snprintf(sub, sizeof sub, "%s", Token(c));
    Upper(sub);
    char a1[RUN81_TEXT_LIMIT + 1], a2[RUN81_TEXT_LIMIT + 1], a3[RUN81_TEXT_LIMIT + 1];
    std::snprintf(a1, sizeof a1, "%s", Token(c));
    std::snprintf(a2, sizeof a2, "%s", Token(c));
    std::snprintf(a3, sizeof a3, "%s", Token(c));
    // Only ZIP and UNZIP take three arguments and need this; the other commands find a surplus
    // word in a2 or a3.
    const bool more = Token(c)[0] != '\0';
    Run81_printf(c, "%s:", sub);
    // Every file the command touches is reached from the database folder's descriptor, never
    // through a symbolic link, however the folder changes while the command runs.
    HOST_BENEATH below;
    if (Host_beneath_begin(&below, szDbPath) != 0) {
        Run81_printf(c, " Error %d: the database folder cannot be opened\n", FILECMD_PATH_REFUSED);
        return;
    }
    char wild[RUN81_TEXT_LIMIT + 1];
    char path[PATH_JOIN_MAX + 1], path2[PATH_JOIN_MAX + 1];
    const bool del = std::strcmp(sub, "DEL") == 0;
    if (del || std::strcmp(sub, "DIR") == 0) {
        // DEL must name its wildcard, since Wildcards turns an empty one into a match for
        // everything; DIR may go without.
        if (del ? (!a1[0] || a3[0]) : a3[0] != '\0') {
            Run81_printf(c, del ? " Syntax Error, expecting wildcards [basedir]\n"
                                : " Syntax Error, expecting [wildcards [basedir]]\n");
            return;
        }
        if (!Join_below(c, path, a2, true))
            return;
        Wildcards(wild, sizeof wild, a1);
        Run81_printf(c, del ? " Deleting wildcard %s from %s\n" : " Directory of wildcard %s under %s\n", wild, path);
        Walk(c, del, wild, path);
    } else if (std::strcmp(sub, "MD") == 0 || std::strcmp(sub, "RD") == 0) {
        if (!a1[0] || a2[0]) {
            Run81_printf(c, " Syntax Error, expecting dirname\n");
            return;
        }
        if (!Join_below(c, path, a1, false))
            return;
        const bool make = sub[0] == 'M';
        const int32_t r = make ? Dir_make_path(path) : Dir_remove(path);
        if (r == 0)
            Run81_printf(c, make ? " created %s\n" : " removed %s\n", path);
        else
            Run81_printf(c, " Error %d\n", r);
    } else if (std::strcmp(sub, "REN") == 0) {
        if (!a1[0] || !a2[0] || a3[0]) {
            Run81_printf(c, " Syntax Error, expecting oldname newname\n");
            return;
        }
        // Both names count from the database folder: REN logs/a.txt b.txt puts the file in the
        // database folder and not in logs.
        if (!Join_below(c, path, a1, false) || !Join_below(c, path2, a2, false))
            return;
        const int32_t r = File_rename(path, path2);
        if (r == 0)
            Run81_printf(c, " new name = %s\n", path2);
        else
            Run81_printf(c, " Error %d\n", r);
    } else if (std::strcmp(sub, "UNZIP") == 0 || std::strcmp(sub, "ZIP") == 0) {
        const bool unzip = sub[0] == 'U';
        if (!a1[0] || more) {
            Run81_printf(c, unzip ? " Syntax Error, expecting zipfilename [wildcards [destdir]]\n"
                                  : " Syntax Error, expecting zipfilename [wildcards [basedir]]\n");
            return;
        }
        if (!Join_below(c, path, a1, false) || !Join_below(c, path2, a3, true))
            return;
        Wildcards(wild, sizeof wild, a2);
        const uint32_t start = Get_ticks();
        Run81_printf(c, unzip ? " Extracting wildcard %s to dir %s\n" : " Compressing wildcard %s from dir %s\n", wild,
                     path2);
        Run81_flush(c);
        int32_t dirs = 0, files = 0;
        // The destination folder is made when missing (the members' own folders are made as
        // they come).
        if (unzip)
            Dir_make_path(path2);
        const int32_t r = unzip ? Unzip_extract(path, wild, path2, 0, &dirs, &files, UNZIP_PROGRESS_MODE)
                                : Zip_add_tree(path, wild, path2, 0, &dirs, &files);
        if (r == ZIP_TOO_LARGE)
            Run81_printf(c, "The archive unpacks to more than %lld bytes or %d files: refused.\n",
                         static_cast<long long>(UNZIP_BYTES_MAX), static_cast<int>(UNZIP_MEMBERS_MAX));
        Archive_result(c, unzip ? "UNZIP" : "ZIP", unzip ? "Unzipped" : "Zipped", r, start, dirs, files);
    } else if (std::strcmp(sub, "ZDIR") == 0) {
        if (!a1[0] || a3[0]) {
            Run81_printf(c, " Syntax Error, expecting zipfilename [wildcards]\n");
            return;
        }
        if (!Join_below(c, path, a1, false))
            return;
        Wildcards(wild, sizeof wild, a2);
        Zdir(c, path, wild);
    } else {
        Run81_printf(c, " Bad FILECMD (should be DEL,DIR,MD,RD,REN,UNZIP,ZDIR,ZIP)\n");
    }
}

void Run81_readhist(RUN81_CTX* c)
{
    const char* first_token = Token(c);
    const int32_t first = std::atoi(first_token);
    const char* count_token = Token(c);
    const int32_t count = count_token[0] ? std::atoi(count_token) : 1;
    const int32_t last = HIST_ARC_BASE + max_flash_hist_pages;
    // A start between the last RAM page and the first archive page, such as 601, names no page and
    // is refused; a reply that starts in RAM reaches the archive by running on.
    if (!((first >= 1 && first <= RAM_PAGE_LAST) || (first >= HIST_ARC_FIRST && first <= last))) {
        Run81_printf(c, "ERROR: Invalid READHIST starting page number: %d\n", first);
        return;
    }
    // At most 100 pages keeps the tags at 99 or below, clear of 254 and 255.
    if (count < 1 || count > READHIST_COUNT_MAX) {
        Run81_printf(c, "ERROR: Invalid READHIST page count (must be 1-100): %d\n", count);
        return;
    }
    const bool trace = Link_trace_on("Mon46Load");
    int32_t page = first;
    for (int32_t i = 0; i < count; ++i, ++page) {
        // Start 599 with count 4 sends pages 599, 600, 2001 and 2002 under tags 0 to 3. The
        // receiver works out the same numbers from start and tag, so both sides must make this
        // jump alike.
        if (page == RAM_PAGE_LAST + 1)
            page = HIST_ARC_FIRST;
        // Running past the archive's end gives fewer messages than asked for, without an error
        // text.
        if (page > last)
            break;
        MSG_BUF* m = Run81_new_reply(static_cast<uint8_t>(i), c->source, c->destination, c->port);
        m->length = HIST_PAGE_SIZE;
        // An archive page that cannot be read is sent filled with one value rather than left out,
        // since the receiver derives the page number from the tag.
        if (page <= RAM_PAGE_LAST)
            std::memcpy(m->payload, Hist_dram_page(page - 1), HIST_PAGE_SIZE);
        else if (Hist_arcpage_get(m->payload, page) != HIST_PAGE_SIZE)
            std::memset(m->payload, PAGE_UNREADABLE, HIST_PAGE_SIZE);
        if (trace)
            PcPrintf("Sending READHIST trans %d (page %d)\n", i, page);
        Send_task_msg(m);
    }
}

void Run81_execute(MSG_BUF* request)
{
    RUN81_CTX c{};
    c.request = request;
    c.source = request->destination;
    c.destination = request->source;
    c.port = Msg_port(request);
    request->source = c.source;
    request->destination = c.destination;
    // A text without its NUL within the payload is cut at 527 characters.
    Str_copy_pad_dbcs(run81_cmd_text, Payload_text(request), RUN81_TEXT_LIMIT);
    request->code = UMSG_RUN81_REPLY;
    request->command = CMD_UNIT;
    request->tag = RUN81_TAG_FINAL;
    request->length = 0;
    // The echo goes first, because the receiver ignores data until it has a command text. It is
    // also taken before the word below is changed to capitals in the same buffer.
    MSG_BUF* echo = Run81_new_reply(RUN81_TAG_ECHO, c.source, c.destination, c.port);
    const size_t n = std::strlen(run81_cmd_text);
    std::memcpy(echo->payload, run81_cmd_text, n + 1);
    echo->length = static_cast<uint16_t>(n + 1);
    Send_task_msg(echo);
    std::memset(request->payload, 0, MSG_PAYLOAD_MAX);
    c.cursor = Payload_text(request);
    c.args = run81_cmd_text;
    char* word = Token(&c);
    Upper(word);
    if (std::strcmp(word, "FILECMD") == 0) {
        Filecmd_execute(&c);
        Finish_text(&c);
    } else if (std::strcmp(word, "READHIST") == 0) {
        Run81_readhist(&c);
        Finish_text(&c);
    } else if (std::strcmp(word, "TEST") == 0) {
        // The tests set the final length themselves, and Finish_text would overwrite it.
        Run81_test(&c);
    } else {
        Run81_printf(&c, "%s: Bad RUN81 command\n", word);
        Finish_text(&c);
    }
}

namespace {
void Run81_exec_reset() { std::memset(run81_cmd_text, 0, sizeof run81_cmd_text); }
const RESET_REGISTRATION reset_entry{RESET_RANK_TASKS, "system/run81exec", Run81_exec_reset};
}  // namespace
