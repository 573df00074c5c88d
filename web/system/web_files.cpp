/*
 * Maps the file paths that web requests name onto the host's web folder and deletes files there. A
 * delete first checks folder and name as text, then refuses the names in web_client_files, and
 * only after that touches the host. The web root must be held before the path is checked, examined
 * and unlinked, so these steps share one scope.
 */
#include "web/system/web_files.h"

#include "flash/fileio.h"
#include "host/host_filestat.h"
#include "host/host_paths.h"
#include "http/webstart.h"
#include "web/engine/client.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {
constexpr const char* WEB_FOLDER_CONTROLLER = "/User/html";
constexpr size_t CONTROLLER_PATH_SIZE = WEB_FILE_PATH_MAX + 1;
// A host path of the web folder: the web root, "/html/" and a controller path.
constexpr size_t HOST_PATH_SIZE = 2 * CONTROLLER_PATH_SIZE + 64;

// The folder as the controller writes it, with "/" for "\" and without trailing separators.
void Normal_folder(char* out, size_t size, const char* folder)
{
    std::snprintf(out, size, "%s", folder);
    for (char* c = out; *c; ++c)
        if (*c == '\\')
            *c = '/';
    size_t n = std::strlen(out);
    // Stopping at one character keeps "/" itself; "\User\html\" becomes "/User/html".
    while (n > 1 && out[n - 1] == '/')
        out[--n] = '\0';
}

// The folder that holds the web folder.
const char* Web_root() { return web_root_dir[0] ? web_root_dir : szDbPath; }

// Two dots are refused anywhere in the name, so "a..b" fails as well.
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
    // snprintf returns the length it needed, so a value of size or more means the text was cut.
    return len >= 0 && static_cast<size_t>(len) < size && static_cast<size_t>(len) <= WEB_FILE_PATH_MAX;
}

bool Web_folder_file_path(char* out, size_t size, const char* folder, const char* name)
{
    // The limit also keeps the folder short enough for the buffer below, so Normal_folder does not
    // cut it.
    if (!folder || !name || std::strlen(folder) + 1 + std::strlen(name) > WEB_FILE_PATH_MAX || !Plain_name(name))
        return false;
    char normal[CONTROLLER_PATH_SIZE];
    Normal_folder(normal, sizeof normal, folder);
    // The case of the folder is ignored, but the name goes into the host path unchanged.
    if (strcasecmp(normal, WEB_FOLDER_CONTROLLER) != 0)
        return false;
    const char* root = Web_root();
    const size_t r = std::strlen(root);
    const char* sep = r > 0 && root[r - 1] == '/' ? "" : "/";
    const int len = std::snprintf(out, size, "%s%s%s/%s", root, sep, WEB_FOLDER_NAME, name);
    return len >= 0 && static_cast<size_t>(len) < size;
}

bool Web_root_hold(HOST_BENEATH* below) { return Host_beneath_begin(below, Web_root()) == 0; }

const char* Web_remove_text(WEB_REMOVE outcome)
{
    switch (outcome) {
    case WEB_REMOVED: return "removed";
    case WEB_REMOVE_OUTSIDE: return "refused: not a file of the web folder";
    case WEB_REMOVE_SERVED: return "refused: a file of the web client";
    case WEB_REMOVE_LINK: return "refused: a symbolic link";
    case WEB_REMOVE_MISSING: return "not found";
    case WEB_REMOVE_FAILED: break;
    }
    return "not removed";
}

WEB_REMOVE Web_remove_folder_file(const char* folder, const char* name)
{
    char host[HOST_PATH_SIZE];
    if (!Web_folder_file_path(host, sizeof host, folder, name))
        return WEB_REMOVE_OUTSIDE;
    for (int32_t k = 0; k < web_client_file_count; ++k)
        if (std::strcmp(name, web_client_files[k].name) == 0)
            return WEB_REMOVE_SERVED;
    HOST_BENEATH below;
    if (!Web_root_hold(&below))
        return WEB_REMOVE_FAILED;
    // errno is read right after the failed check, before another call can change it.
    if (Host_beneath_check(host) != 0)
        return errno == ELOOP ? WEB_REMOVE_LINK : WEB_REMOVE_OUTSIDE;
    HOST_FILE_STAT st;
    if (Host_file_link_stat(host, &st) != 0)
        return errno == ENOENT ? WEB_REMOVE_MISSING : WEB_REMOVE_FAILED;
    return File_unlink(host) == 0 ? WEB_REMOVED : WEB_REMOVE_FAILED;
}

WEB_REMOVE Web_delete_controller_file(const char* path)
{
    // Split at the last separator: what stands before it is the folder.
    const char* slash = std::strrchr(path, '/');
    const char* back = std::strrchr(path, '\\');
    const char* sep = slash > back ? slash : back;
    if (!sep)
        return WEB_REMOVE_OUTSIDE;
    char folder[CONTROLLER_PATH_SIZE];
    const size_t n = static_cast<size_t>(sep - path);
    // Leaves room for the terminator: a folder of 279 characters still fits.
    if (n >= sizeof folder)
        return WEB_REMOVE_OUTSIDE;
    std::memcpy(folder, path, n);
    folder[n] = '\0';
    // "/User/html/a.htm" arrives here as folder "/User/html" and name "a.htm"; a path ending in a
    // separator has an empty name and is refused.
    return Web_remove_folder_file(folder, sep + 1);
}
