#include "web/system/web_files.h"

#include "flash/fileio.h"
#include "host/host_paths.h"
#include "http/webstart.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {
constexpr const char* WEB_FOLDER_CONTROLLER = "/User/html";
constexpr size_t CONTROLLER_PATH_SIZE = WEB_FILE_PATH_MAX + 1;

// The folder as the controller writes it, with "/" for "\" and without trailing separators.
void Normal_folder(char* out, size_t size, const char* folder)
{
    std::snprintf(out, size, "%s", folder);
    for (char* c = out; *c; ++c)
        if (*c == '\\')
            *c = '/';
    size_t n = std::strlen(out);
    while (n > 1 && out[n - 1] == '/')
        out[--n] = '\0';
}

bool Plain_name(const char* name)
{
    return name[0] && !std::strchr(name, '/') && !std::strchr(name, '\\') && !std::strstr(name, "..") &&
           std::strcmp(name, ".") != 0;
}
}  // namespace

bool Web_join_controller_path(char* out, size_t size, const char* folder, const char* name)
{
    const size_t n = std::strlen(folder);
    const bool ends = n > 0 && (folder[n - 1] == '/' || folder[n - 1] == '\\');
    const char* sep = ends ? "" : std::strchr(folder, '/') ? "/" : "\\";
    const int len = std::snprintf(out, size, "%s%s%s", folder, sep, name);
    return len >= 0 && static_cast<size_t>(len) < size && static_cast<size_t>(len) <= WEB_FILE_PATH_MAX;
}

bool Web_folder_file_path(char* out, size_t size, const char* folder, const char* name)
{
    if (!folder || !name || std::strlen(folder) + 1 + std::strlen(name) > WEB_FILE_PATH_MAX || !Plain_name(name))
        return false;
    char normal[CONTROLLER_PATH_SIZE];
    Normal_folder(normal, sizeof normal, folder);
    if (strcasecmp(normal, WEB_FOLDER_CONTROLLER) != 0)
        return false;
    const char* root = web_root_dir[0] ? web_root_dir : szDbPath;
    const size_t r = std::strlen(root);
    const char* sep = r > 0 && root[r - 1] == '/' ? "" : "/";
    const int len = std::snprintf(out, size, "%s%s%s/%s", root, sep, WEB_FOLDER_NAME, name);
    return len >= 0 && static_cast<size_t>(len) < size;
}

int Web_delete_controller_file(const char* path)
{
    // Split at the last separator: what stands before it is the folder.
    const char* slash = std::strrchr(path, '/');
    const char* back = std::strrchr(path, '\\');
    const char* sep = slash > back ? slash : back;
    if (!sep)
        return EACCES;
    char folder[CONTROLLER_PATH_SIZE];
    const size_t n = static_cast<size_t>(sep - path);
    if (n >= sizeof folder)
        return EACCES;
    std::memcpy(folder, path, n);
    folder[n] = '\0';
    char host[2 * CONTROLLER_PATH_SIZE + 64];
    if (!Web_folder_file_path(host, sizeof host, folder, sep + 1))
        return EACCES;
    return File_unlink(host);
}
