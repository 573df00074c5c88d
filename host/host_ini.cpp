#include "host/host_ini.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {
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

// Reads at most INI_MAX_FILE_BYTES of the file.
LOAD_RESULT Load_file(const char* path, std::string* out)
{
    out->clear();
    FILE* f = std::fopen(path, "rb");
    if (!f)
        return errno == ENOENT ? LOAD_MISSING : LOAD_FAILED;
    char chunk[8192];
    LOAD_RESULT result = LOAD_OK;
    for (;;) {
        const size_t n = std::fread(chunk, 1, sizeof chunk, f);
        if (n == 0)
            break;
        const size_t room = INI_MAX_FILE_BYTES - out->size();
        if (n > room) {
            out->append(chunk, room);
            result = LOAD_TOO_BIG;
            break;
        }
        out->append(chunk, n);
    }
    if (std::ferror(f))
        result = LOAD_FAILED;
    std::fclose(f);
    return result;
}

// The value of the key in the first section of the name; false when either is missing.
bool Find_value(std::string_view text, std::string_view section, std::string_view key,
                std::string_view* value)
{
    LINE_WALK walk{text};
    std::string_view line, name, k, v;
    bool inside = false;
    while (walk.Next(&line)) {
        if (Section_of(line, &name)) {
            if (inside)
                return false;
            inside = Same_name(name, section);
            continue;
        }
        if (inside && Key_of(line, &k, &v) && Same_name(k, key)) {
            if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
                v = v.substr(1, v.size() - 2);
            *value = v;
            return true;
        }
    }
    return false;
}

bool Lookup(const char* section, const char* key, const char* file, std::string* text,
            std::string_view* value)
{
    if (!section || !key)
        return false;
    const LOAD_RESULT r = Load_file(Ini_file_path(file), text);
    if (r != LOAD_OK && r != LOAD_TOO_BIG)
        return false;
    return Find_value(*text, Trim(section), Trim(key), value);
}

bool Has_line_end(std::string_view s)
{
    return s.find('\n') != std::string_view::npos || s.find('\r') != std::string_view::npos;
}

// Writes the text beside the file and renames it over the file (the file's own place when it is
// reached through a link).
int Replace_file(const char* path, const std::string& text)
{
    char target[PATH_MAX];
    struct stat st {};
    const bool exists = ::stat(path, &st) == 0;
    if (!(exists && ::realpath(path, target)))
        std::snprintf(target, sizeof target, "%s", path);
    char temp[PATH_MAX];
    const int n = std::snprintf(temp, sizeof temp, "%s.XXXXXX", target);
    if (n < 0 || static_cast<size_t>(n) >= sizeof temp)
        return 0;
    const int fd = ::mkstemp(temp);
    if (fd < 0)
        return 0;
    bool ok = ::fchmod(fd, exists ? (st.st_mode & 07777) : 0644) == 0;
    size_t done = 0;
    while (ok && done < text.size()) {
        const ssize_t w = ::write(fd, text.data() + done, text.size() - done);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            ok = false;
        else
            done += static_cast<size_t>(w);
    }
    if (::close(fd) != 0)
        ok = false;
    if (ok && ::rename(temp, target) == 0)
        return 1;
    ::unlink(temp);
    return 0;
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
    std::string text;
    std::string_view value;
    if (!Lookup(section, key, file, &text, &value))
        value = def ? std::string_view(def) : std::string_view();
    const size_t n = value.size() < size - 1 ? value.size() : size - 1;
    std::memcpy(buf, value.data(), n);
    buf[n] = '\0';
    return n;
}

int32_t Ini_read_int(const char* section, const char* key, int32_t def, const char* file)
{
    std::string text;
    std::string_view value;
    if (!Lookup(section, key, file, &text, &value))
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
    std::string old;
    const LOAD_RESULT r = Load_file(path, &old);
    if (r == LOAD_FAILED || r == LOAD_TOO_BIG)
        return 0;

    std::string key_line;
    key_line.append(k).append("=").append(val).append("\r\n");

    // Every line is copied with a carriage return + line feed; the key's line is replaced, or the
    // new line goes after the section's last key line (or its header when it has none).
    std::string out;
    out.reserve(old.size() + key_line.size() + sec.size() + 8);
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
    if (out.size() > INI_MAX_FILE_BYTES)
        return 0;
    return Replace_file(path, out);
}

int Ini_write_int(const char* section, const char* key, int32_t value, const char* file)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    return Ini_write_text(section, key, text, file);
}
