/*
 * Resolves source-tree paths case-blind and writes text files through a buffer. Tool_tree_path
 * builds a path one component at a time, looking each one up in the folder built so far. A
 * TOOL_OUT is opened by Tool_out_create or Tool_out_replace, filled by the write functions, which
 * go through Put and Flush, and ended by Tool_out_close or Tool_out_abandon. A failed write sets
 * its failed flag, which stops later output and makes the close return false.
 */
#include "win/toolfile.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "host/host_filestat.h"

namespace {
constexpr uint32_t NEW_FILE_MODE = 0644;   // read for everyone, write for the owner
constexpr int32_t FORMAT_SIZE = 8192;      // room of one formatted piece of text

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool Exists(const char* path)
{
    HOST_FILE_STAT st;
    return Host_file_stat(path, &st) == 0;
}

// Appends the component [name, name + n) to out (length *len): the entry of the folder out names
// whose name equals it case-blind when the component itself does not exist.
void Append_component(char* out, int32_t size, int32_t* len, const char* name, int32_t n)
{
    const int32_t start = *len;
    const int32_t room = size - 1 - start;
    const int32_t take = n < room ? n : room;
    if (take <= 0)
        return;
    std::memcpy(out + start, name, static_cast<size_t>(take));
    out[start + take] = '\0';
    *len = start + take;
    // A component cut short for lack of room is not looked up, because its shortened name could
    // match a different entry.
    if (take < n || Exists(out))
        return;
    char folder[TOOL_PATH_SIZE];
    std::snprintf(folder, sizeof folder, "%.*s", static_cast<int>(start), out);
    // Nothing stands before the first component of a plain relative path, so the current folder is
    // listed for it.
    if (folder[0] == '\0')
        std::snprintf(folder, sizeof folder, ".");
    HOST_DIR* dir = Host_dir_open(folder);
    if (!dir)
        return;
    char entry[TOOL_PATH_SIZE];
    bool is_dir = false;
    while (Host_dir_read(dir, entry, sizeof entry, &is_dir) == 1) {
        if (static_cast<int32_t>(std::strlen(entry)) != n)
            continue;
        int32_t i = 0;
        while (i < n && Upper(entry[i]) == Upper(name[i]))
            ++i;
        if (i == n) {
            // The entry has the same length as the component, so it is replaced in place and the
            // length and terminator stay right: "../MMI" becomes "../Mmi" when that is the
            // folder's real name.
            std::memcpy(out + start, entry, static_cast<size_t>(n));
            break;
        }
    }
    Host_dir_close(dir);
}

bool Flush(TOOL_OUT* out)
{
    // After a failure the waiting bytes are dropped and the answer stays false; an empty buffer
    // succeeds without a write.
    if (out->failed || out->length == 0) {
        out->length = 0;
        return !out->failed;
    }
    bool ok;
    if (out->replace)
        ok = Host_file_replace_write(&out->replacement, out->buffer, static_cast<size_t>(out->length)) == 0;
    else
        ok = File_write(out->handle, out->buffer, out->length) == out->length;
    out->length = 0;
    if (!ok)
        out->failed = true;
    return ok;
}

bool Put(TOOL_OUT* out, char c)
{
    // A full buffer is written only when one more character arrives, so exactly 65536 bytes wait
    // for the next Put or for the close.
    if (out->length == TOOL_OUT_BUFFER && !Flush(out))
        return false;
    out->buffer[out->length++] = c;
    return true;
}

void Start(TOOL_OUT* out, bool replace)
{
    out->replace = replace;
    out->failed = false;
    out->handle = FILE_NO_HANDLE;
    out->length = 0;
}
}  // namespace

char* Tool_tree_path(char* out, int32_t size, const char* path)
{
    if (size <= 0)
        return out;
    out[0] = '\0';
    int32_t len = 0;
    const char* p = path;
    // The leading "./" and "../" stay as they are.
    for (;;) {
        const int32_t lead = std::strncmp(p, "../", 3) == 0 ? 3 : std::strncmp(p, "./", 2) == 0 ? 2 : 0;
        if (lead == 0)
            break;
        // The strict comparison keeps one byte free for the terminator.
        if (len + lead < size) {
            std::memcpy(out + len, p, static_cast<size_t>(lead));
            len += lead;
            out[len] = '\0';
        }
        p += lead;
    }
    while (*p) {
        const char* slash = std::strchr(p, '/');
        const int32_t n = slash ? static_cast<int32_t>(slash - p) : static_cast<int32_t>(std::strlen(p));
        Append_component(out, size, &len, p, n);
        if (!slash)
            break;
        if (len + 1 < size) {
            out[len++] = '/';
            out[len] = '\0';
        }
        p = slash + 1;
    }
    return out;
}

int32_t Tool_compare_nocase(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        // Bytes are compared unsigned, so those above 127 sort after the ASCII letters, as strcmp
        // sorts them.
        const unsigned char x = static_cast<unsigned char>(Upper(*a));
        const unsigned char y = static_cast<unsigned char>(Upper(*b));
        if (x != y)
            return x < y ? -1 : 1;
        if (x == 0)
            return 0;
    }
}

bool Tool_out_create(TOOL_OUT* out, const char* path)
{
    Start(out, false);
    out->handle = File_create_trunc(path, FILE_WRONLY | FILE_BINARY);
    return out->handle >= 0;
}

bool Tool_out_replace(TOOL_OUT* out, const char* path)
{
    Start(out, true);
    return Host_file_replace_begin(&out->replacement, path, NEW_FILE_MODE) == 0;
}

bool Tool_out_write(TOOL_OUT* out, const char* text, int32_t length)
{
    for (int32_t i = 0; i < length && !out->failed; ++i) {
        // The CR goes in ahead of its LF, so the three characters "a\nb" take four bytes in the
        // file.
        if (text[i] == '\n' && !Put(out, '\r'))
            return false;
        if (!Put(out, text[i]))
            return false;
    }
    return !out->failed;
}

bool Tool_out_text(TOOL_OUT* out, const char* text)
{
    return Tool_out_write(out, text, static_cast<int32_t>(std::strlen(text)));
}

bool Tool_out_printf(TOOL_OUT* out, const char* format, ...)
{
    char text[FORMAT_SIZE];
    va_list ap;
    va_start(ap, format);
    const int n = std::vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
    if (n < 0)
        return false;
    // vsnprintf returns the length the whole text would have had, so a longer text is cut to the
    // 8191 characters that text holds.
    return Tool_out_write(out, text, n < FORMAT_SIZE ? n : FORMAT_SIZE - 1);
}

bool Tool_out_close(TOOL_OUT* out)
{
    bool ok = Flush(out);
    if (out->replace) {
        // The target is replaced only when the last flush succeeded and no earlier write failed;
        // otherwise the replacement is given up and the old file stays.
        if (ok)
            ok = Host_file_replace_commit(&out->replacement) == 0;
        else
            Host_file_replace_abort(&out->replacement);
    } else if (out->handle >= 0) {
        if (File_close(out->handle) != 0)
            ok = false;
        out->handle = FILE_NO_HANDLE;
    }
    return ok;
}

void Tool_out_abandon(TOOL_OUT* out)
{
    if (out->replace) {
        out->length = 0;
        Host_file_replace_abort(&out->replacement);
        return;
    }
    Flush(out);
    if (out->handle >= 0)
        File_close(out->handle);
    out->handle = FILE_NO_HANDLE;
}
