/*
 * Answers path questions from stat and plain text scans, and routes the Open dialog through one
 * installed function pointer. Split_path asks the disk before it looks at separators, so its
 * result depends on what exists. The scripted dialog is installed through the same pointer and
 * plays back a stored answer.
 */
#include "win/winpaths.h"

#include "host/host_reset.h"
#include "kernel/wildcard.h"

#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace {
OPEN_FILE_DIALOG_FN open_dialog = nullptr;

// The script text stays behind, but only a new install can reach it, and that overwrites it.
void Winpaths_reset() { open_dialog = nullptr; }
const RESET_REGISTRATION reset_entry{RESET_RANK_PROGRAM, "win/winpaths", Winpaths_reset};

bool Separator(char c) { return c == '/' || c == '\\'; }

// Cuts text that is too long to size - 1 characters; a null or zero-sized output is skipped.
void Copy(char* out, size_t size, const char* from, size_t n)
{
    if (!out || size == 0)
        return;
    if (n >= size)
        n = size - 1;
    std::memcpy(out, from, n);
    out[n] = '\0';
}

// The first character is kept even when it is a separator, so "/" stays "/".
size_t Without_trailing_separators(const char* text, size_t n)
{
    while (n > 1 && Separator(text[n - 1]))
        --n;
    return n;
}
}

int32_t Directory_exists(const char* path)
{
    struct stat st {};
    return path && path[0] && stat(path, &st) == 0 && S_ISDIR(st.st_mode) ? 1 : 0;
}

int32_t File_exists(const char* path)
{
    struct stat st {};
    // Anything stat finds that is not a directory counts, devices and pipes included.
    return path && path[0] && stat(path, &st) == 0 && !S_ISDIR(st.st_mode) ? 1 : 0;
}

void Split_path(const char* path, char* directory, char* name, size_t out_size)
{
    // Both outputs are emptied before path is read, so path must not share their storage.
    Copy(directory, out_size, "", 0);
    Copy(name, out_size, "", 0);
    if (!path)
        return;
    const size_t len = std::strlen(path);
    if (Directory_exists(path)) {
        Copy(directory, out_size, path, Without_trailing_separators(path, len));
        return;
    }
    const char* cut = nullptr;
    for (const char* p = path; *p; ++p)
        if (Separator(*p))
            cut = p;
    // "C:x.txt" gives "C" and "x.txt"; the colon is dropped.
    if (!cut)
        cut = std::strrchr(path, ':');
    if (!cut) {
        Copy(name, out_size, path, len);
        return;
    }
    Copy(name, out_size, cut + 1, std::strlen(cut + 1));
    // "dir//x.txt" is cut at the second slash, and trimming "dir/" leaves "dir".
    Copy(directory, out_size, path, Without_trailing_separators(path, static_cast<size_t>(cut - path)));
}

int32_t Find_filter_index(const char* filter, const char* name)
{
    if (!filter || !name)
        return 0;
    int32_t index = 0;
    for (const char* p = filter; *p;) {
        const char* patterns = p + std::strlen(p) + 1;   // after the description
        const size_t n = std::strlen(patterns);
        ++index;
        if (n >= FILTER_PATTERN_MAX)
            return 0;
        char list[FILTER_PATTERN_MAX];
        std::memcpy(list, patterns, n + 1);
        Normalize_pattern_list(list);
        if (Wildcard_match(list, name) == WILD_MATCH)
            return index;
        // An empty list may be the filter's final NUL; stepping on would read past it.
        if (n == 0)
            break;
        p = patterns + n + 1;
    }
    return 0;
}

void Open_file_dialog_install(OPEN_FILE_DIALOG_FN dialog) { open_dialog = dialog; }

void Open_file_dialog(char* file, size_t size, const char* filter, const char* title)
{
    if (!file || size == 0)
        return;
    if (!open_dialog) {
        file[0] = '\0';
        return;
    }
    open_dialog(file, size, filter, title);
}

namespace {
constexpr size_t OPEN_SCRIPT_SIZE = 4096;
char open_script[OPEN_SCRIPT_SIZE];

void Scripted_open_dialog(char* file, size_t size, const char*, const char*)
{
    std::memset(file, 0, size);
    if (std::strcmp(open_script, "cancel") == 0 || size < 2)
        return;
    // The last two bytes stay 0, so a list of names always ends with a double NUL.
    for (size_t n = 0; n + 2 < size && open_script[n]; ++n)
        file[n] = open_script[n] == '|' ? '\0' : open_script[n];
}
}

void Open_file_script_install(const char* answer)
{
    std::snprintf(open_script, sizeof open_script, "%s", answer ? answer : "");
    Open_file_dialog_install(Scripted_open_dialog);
}
