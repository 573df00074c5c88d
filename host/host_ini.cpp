#include "host/host_ini.h"
#include "host/host_file.h"
#include "host/host_reset.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {
// Permission bits of a settings file the program creates (less the host's mask).
constexpr uint32_t INI_FILE_MODE = 0644;
char ini_path[PATH_MAX];
bool ini_path_ready = false;

bool Is_blank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && Is_blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && Is_blank(s.back()))
        s.remove_suffix(1);
    return s;
}

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool Same_name(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    return true;
}

// A section header: "[name]" after optional blanks; the name between the brackets, trimmed.
bool Section_of(std::string_view line, std::string_view* name)
{
    line = Trim(line);
    if (line.empty() || line.front() != '[')
        return false;
    const size_t close = line.find(']');
    if (close == std::string_view::npos)
        return false;
    *name = Trim(line.substr(1, close - 1));
    return true;
}

// A key line: "key=value", not a comment and not a header; both parts trimmed.
bool Key_of(std::string_view line, std::string_view* key, std::string_view* value)
{
    const std::string_view t = Trim(line);
    if (t.empty() || t.front() == ';' || t.front() == '[')
        return false;
    const size_t eq = t.find('=');
    if (eq == std::string_view::npos)
        return false;
    *key = Trim(t.substr(0, eq));
    *value = Trim(t.substr(eq + 1));
    return true;
}

// Walks the lines of a file text: each line without its line feed and trailing carriage returns.
struct LINE_WALK {
    std::string_view text;
    size_t pos = 0;
    bool Next(std::string_view* line)
    {
        if (pos >= text.size())
            return false;
        const size_t nl = text.find('\n', pos);
        const size_t end = nl == std::string_view::npos ? text.size() : nl;
        std::string_view l = text.substr(pos, end - pos);
        while (!l.empty() && l.back() == '\r')
            l.remove_suffix(1);
        *line = l;
        pos = end + 1;
        return true;
    }
};

enum LOAD_RESULT { LOAD_OK, LOAD_MISSING, LOAD_FAILED, LOAD_TOO_BIG };

// A UTF-8 byte-order mark that editors put at the start of a text file: not part of the first line.
constexpr std::string_view UTF8_BOM = "\xEF\xBB\xBF";

std::string_view Without_bom(std::string_view text)
{
    if (text.substr(0, UTF8_BOM.size()) == UTF8_BOM)
        text.remove_prefix(UTF8_BOM.size());
    return text;
}

// What identifies one content of a file: a file replaced as a whole gets a new inode, one
// rewritten in place a new modification time (or size).
struct FILE_ID {
    dev_t dev;
    ino_t ino;
    off_t size;
    timespec mtime;
};

FILE_ID Id_of(const struct stat& st) { return FILE_ID{st.st_dev, st.st_ino, st.st_size, st.st_mtim}; }

bool Same_id(const FILE_ID& a, const FILE_ID& b)
{
    return a.dev == b.dev && a.ino == b.ino && a.size == b.size &&
           a.mtime.tv_sec == b.mtime.tv_sec && a.mtime.tv_nsec == b.mtime.tv_nsec;
}

// File systems keep modification times in coarse steps (up to 2 s): a file changed this recently
// may change again without its time moving, so its identity proves nothing yet.  The check uses
// the real calendar clock because it compares with file-system times.
constexpr time_t FILE_TIME_STEP_S = 2;

bool Recently_changed(const FILE_ID& id)
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return id.mtime.tv_sec + FILE_TIME_STEP_S >= now.tv_sec;
}

// One settings file read and indexed: the bytes as read (at most INI_MAX_FILE_BYTES) and the
// value of every key of the first section of each name, by "section\nkey" in lower case.
struct INI_CACHE {
    std::string path;              // empty: the slot is free
    FILE_ID id{};
    bool trusted = false;          // the identity alone shows the content unchanged
    bool held = false;             // holds changes not yet written: the text counts, not the disk
    LOAD_RESULT result = LOAD_OK;  // LOAD_OK or LOAD_TOO_BIG
    std::string text;
    std::unordered_map<std::string, std::string_view> values;
};

// A program reads its own settings file and perhaps a few others.
constexpr size_t INI_CACHE_SLOTS = 4;
INI_CACHE caches[INI_CACHE_SLOTS];
size_t next_slot = 0;
size_t file_reads = 0;

void Append_lower(std::string* out, std::string_view s)
{
    for (char c : s)
        out->push_back(Lower(c));
}

// The index key of a value: section and key name in lower case, a line feed (which no name holds)
// between them.
std::string Index_key(std::string_view section, std::string_view key)
{
    std::string k;
    k.reserve(section.size() + key.size() + 1);
    Append_lower(&k, section);
    k.push_back('\n');
    Append_lower(&k, key);
    return k;
}

void Build_index(INI_CACHE* cache)
{
    cache->values.clear();
    std::unordered_set<std::string> seen;   // section names met so far, in lower case
    LINE_WALK walk{Without_bom(cache->text)};
    std::string_view line, name, k, v;
    std::string section;
    bool inside = false;
    while (walk.Next(&line)) {
        if (Section_of(line, &name)) {
            section = Index_key(name, "");
            inside = seen.insert(section).second;
            continue;
        }
        if (!inside || !Key_of(line, &k, &v))
            continue;
        if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
            v = v.substr(1, v.size() - 2);
        std::string index = section;
        Append_lower(&index, k);
        cache->values.emplace(std::move(index), v);
    }
}

// Reads at most INI_MAX_FILE_BYTES of the open file.
LOAD_RESULT Read_all(int fd, std::string* out)
{
    out->clear();
    char chunk[8192];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return LOAD_FAILED;
        if (n == 0)
            return LOAD_OK;
        const size_t room = INI_MAX_FILE_BYTES - out->size();
        if (static_cast<size_t>(n) > room) {
            out->append(chunk, room);
            return LOAD_TOO_BIG;
        }
        out->append(chunk, static_cast<size_t>(n));
    }
}

INI_CACHE* Slot_of(const char* path)
{
    for (INI_CACHE& c : caches)
        if (!c.path.empty() && c.path == path)
            return &c;
    return nullptr;
}

// The file as it is now, read from disk only when it changed since it was last read.  Null when
// the file is missing (*result LOAD_MISSING) or cannot be read (LOAD_FAILED).
const INI_CACHE* Settings_file(const char* path, LOAD_RESULT* result)
{
    if (INI_CACHE* held = Slot_of(path); held && held->held) {
        *result = held->result;
        return held;
    }
    struct stat st {};
    if (::stat(path, &st) != 0) {
        *result = errno == ENOENT ? LOAD_MISSING : LOAD_FAILED;
        return nullptr;
    }
    INI_CACHE* cache = Slot_of(path);
    if (cache && cache->trusted && Same_id(cache->id, Id_of(st))) {
        *result = cache->result;
        return cache;
    }
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        *result = errno == ENOENT ? LOAD_MISSING : LOAD_FAILED;
        return nullptr;
    }
    if (!cache) {
        cache = &caches[next_slot];
        next_slot = (next_slot + 1) % INI_CACHE_SLOTS;
    }
    cache->path.clear();   // the slot is valid again only once fully read
    ++file_reads;
    const bool stat_ok = ::fstat(fd, &st) == 0;
    *result = stat_ok ? Read_all(fd, &cache->text) : LOAD_FAILED;
    ::close(fd);
    if (*result == LOAD_FAILED) {
        cache->text.clear();
        cache->values.clear();
        return nullptr;
    }
    cache->id = Id_of(st);
    cache->trusted = !Recently_changed(cache->id);
    cache->result = *result;
    Build_index(cache);
    cache->path = path;
    return cache;
}

bool Lookup(const char* section, const char* key, const char* file, std::string_view* value)
{
    if (!section || !key)
        return false;
    LOAD_RESULT r;
    const INI_CACHE* cache = Settings_file(Ini_file_path(file), &r);
    if (!cache)
        return false;
    const auto it = cache->values.find(Index_key(Trim(section), Trim(key)));
    if (it == cache->values.end())
        return false;
    *value = it->second;
    return true;
}

bool Has_line_end(std::string_view s)
{
    return s.find('\n') != std::string_view::npos || s.find('\r') != std::string_view::npos;
}

// Replaces the file with the text as a whole (the host's whole-file replacement, at the link's
// file when it is reached through a link).  *id receives the identity of the new file.
int Replace_file(const char* path, const std::string& text, FILE_ID* id)
{
    HOST_FILE_REPLACE r;
    if (Host_file_replace_begin(&r, path, INI_FILE_MODE) != 0 ||
        Host_file_replace_write(&r, text.data(), text.size()) != 0 || Host_file_replace_commit(&r) != 0)
        return 0;
    struct stat written {};
    if (::stat(r.target, &written) != 0)
        return 0;
    *id = Id_of(written);
    return 1;
}
}

const char* Ini_file_path(const char* file)
{
    if (file && !Same_name(file, INI_FILE_NAME))
        return file;
    if (!ini_path_ready) {
        ini_path_ready = true;
        const char* env = std::getenv("QZ817_INI");
        const char* name = (env && env[0]) ? env : INI_FILE_NAME;
        char cwd[PATH_MAX];
        int n = -1;
        if (name[0] != '/' && ::getcwd(cwd, sizeof cwd))
            n = std::snprintf(ini_path, sizeof ini_path, "%s/%s", cwd, name);
        if (n < 0 || static_cast<size_t>(n) >= sizeof ini_path)
            std::snprintf(ini_path, sizeof ini_path, "%s", name);
    }
    return ini_path;
}

size_t Ini_read_text(const char* section, const char* key, const char* def, char* buf, size_t size,
                     const char* file)
{
    if (!buf || size == 0)
        return 0;
    std::string_view value;
    if (!Lookup(section, key, file, &value))
        value = def ? std::string_view(def) : std::string_view();
    const size_t n = value.size() < size - 1 ? value.size() : size - 1;
    std::memcpy(buf, value.data(), n);
    buf[n] = '\0';
    return n;
}

int32_t Ini_read_int(const char* section, const char* key, int32_t def, const char* file)
{
    std::string_view value;
    if (!Lookup(section, key, file, &value))
        return def;
    size_t i = 0;
    bool negative = false;
    if (i < value.size() && (value[i] == '-' || value[i] == '+'))
        negative = value[i++] == '-';
    int64_t v = 0;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i)
        if (v <= INT32_MAX)
            v = v * 10 + (value[i] - '0');
    if (negative)
        v = -v;
    if (v > INT32_MAX)
        return INT32_MAX;
    if (v < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(v);
}

namespace {
// The file's text with the key set to the value: the key's line replaced, or a new line after the
// section's last key line (or its header when it has none), or a new section at the end.  Every
// line gets a carriage return + line feed; a byte-order mark stays at the start.  False when the
// key already holds exactly that value: the text is then left as it is.
bool Set_key(std::string_view whole, std::string_view sec, std::string_view k, std::string_view val,
             std::string* result)
{
    const std::string_view old = Without_bom(whole);
    std::string key_line;
    key_line.append(k).append("=").append(val).append("\r\n");
    std::string out(whole.substr(0, whole.size() - old.size()));
    out.reserve(whole.size() + key_line.size() + sec.size() + 8);
    LINE_WALK walk{old};
    std::string_view line, name, lk, lv;
    bool inside = false, done = false;
    size_t insert_at = std::string::npos;   // offset in out after the section's last key line
    while (walk.Next(&line)) {
        if (!done && Section_of(line, &name)) {
            if (inside) {
                out.insert(insert_at, key_line);
                done = true;
            } else if (Same_name(name, sec)) {
                inside = true;
                out.append(line).append("\r\n");
                insert_at = out.size();
                continue;
            }
        }
        if (!done && inside && Key_of(line, &lk, &lv)) {
            if (Same_name(lk, k)) {
                if (lv == val)
                    return false;
                out.append(lk).append("=").append(val).append("\r\n");
                done = true;
                continue;
            }
            out.append(line).append("\r\n");
            insert_at = out.size();
            continue;
        }
        out.append(line).append("\r\n");
    }
    if (!done) {
        if (inside)
            out.insert(insert_at, key_line);
        else
            out.append("[").append(sec).append("]\r\n").append(key_line);
    }
    *result = std::move(out);
    return true;
}

// The slot that keeps the file's text.
INI_CACHE* Keep_slot(const char* path)
{
    INI_CACHE* slot = Slot_of(path);
    if (!slot) {
        slot = &caches[next_slot];
        next_slot = (next_slot + 1) % INI_CACHE_SLOTS;
    }
    return slot;
}

void Keep_text(const char* path, std::string text, const FILE_ID& id, bool held)
{
    INI_CACHE* slot = Keep_slot(path);
    slot->text = std::move(text);
    slot->id = id;
    slot->trusted = true;
    slot->held = held;
    slot->result = LOAD_OK;
    Build_index(slot);
    slot->path = path;
}

// A key change waiting while writes are held: applied again, in order, to the file as it is when
// they are let go, so that a change another program made meanwhile is kept.
struct HELD_WRITE {
    std::string path, section, key, value;
};
std::vector<HELD_WRITE> held_writes;
bool writes_held = false;
size_t file_writes = 0;

// Writes the text as the whole file and keeps it.
int Write_whole(const char* path, std::string text)
{
    if (text.size() > INI_MAX_FILE_BYTES)
        return 0;
    FILE_ID id{};
    if (!Replace_file(path, text, &id))
        return 0;
    ++file_writes;
    // The file now holds exactly the text written: keep it, so that the next read needs no disk.
    Keep_text(path, std::move(text), id, false);
    return 1;
}
}  // namespace

int Ini_write_text(const char* section, const char* key, const char* value, const char* file)
{
    if (!section || !key || !value)
        return 0;
    const std::string_view sec = Trim(section);
    const std::string_view k = Trim(key);
    const std::string_view val = value;
    if (k.empty() || Has_line_end(sec) || Has_line_end(k) || Has_line_end(val) ||
        k.find('=') != std::string_view::npos || k.front() == '[' || k.front() == ';' ||
        sec.find(']') != std::string_view::npos)
        return 0;

    const char* path = Ini_file_path(file);
    LOAD_RESULT r;
    const INI_CACHE* cache = Settings_file(path, &r);
    if (r == LOAD_FAILED || r == LOAD_TOO_BIG)
        return 0;
    const std::string_view whole = cache ? std::string_view(cache->text) : std::string_view();
    std::string out;
    if (!Set_key(whole, sec, k, val, &out))
        return 1;   // the file holds the value already
    if (out.size() > INI_MAX_FILE_BYTES)
        return 0;
    if (writes_held) {
        held_writes.push_back(HELD_WRITE{path, std::string(sec), std::string(k), std::string(val)});
        Keep_text(path, std::move(out), cache ? cache->id : FILE_ID{}, true);
        return 1;
    }
    return Write_whole(path, std::move(out));
}

void Ini_hold_writes() { writes_held = true; }

int Ini_release_writes()
{
    writes_held = false;
    int ok = 1;
    std::vector<HELD_WRITE> pending;
    pending.swap(held_writes);
    for (size_t first = 0; first < pending.size(); ++first) {
        const std::string& path = pending[first].path;
        if (path.empty())
            continue;   // done with an earlier file
        // The file as it is now, and every change held for it applied in order.
        if (INI_CACHE* slot = Slot_of(path.c_str()))
            slot->held = slot->trusted = false;
        LOAD_RESULT r;
        const INI_CACHE* cache = Settings_file(path.c_str(), &r);
        if (r == LOAD_FAILED || r == LOAD_TOO_BIG) {
            ok = 0;
            continue;
        }
        const std::string before = cache ? cache->text : std::string();
        std::string text = before;
        for (size_t i = first; i < pending.size(); ++i) {
            if (pending[i].path != path)
                continue;
            std::string next;
            if (Set_key(text, pending[i].section, pending[i].key, pending[i].value, &next))
                text = std::move(next);
            if (i != first)
                pending[i].path.clear();
        }
        if (text != before && !Write_whole(path.c_str(), std::move(text)))
            ok = 0;
    }
    return ok;
}

size_t Ini_file_writes() { return file_writes; }

size_t Ini_file_reads() { return file_reads; }

int Ini_write_int(const char* section, const char* key, int32_t value, const char* file)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    return Ini_write_text(section, key, text, file);
}

namespace {
// The path is looked up again at the next call, and every file is read again from disk.
void Host_ini_reset()
{
    ini_path_ready = false;
    ini_path[0] = '\0';
    for (INI_CACHE& c : caches)
        c = INI_CACHE{};
    next_slot = 0;
    file_reads = 0;
    file_writes = 0;
    held_writes.clear();
    writes_held = false;
}
const RESET_REGISTRATION reset_entry{RESET_RANK_HOST, "host/ini", Host_ini_reset};
}
