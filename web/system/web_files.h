// Files that the web may delete: only files of the program's own web folder, which the client
// names "/User/html/" (or with backslashes), and never the files of the web client the program
// itself installs there and serves.  The web folder on the host is "html" below the web root
// (http/webstart.h).
#pragma once
#include <cstddef>
#include <cstdint>

#include "host/host_beneath.h"

// The longest controller path a request may name (folder, separator and file name).
constexpr size_t WEB_FILE_PATH_MAX = 279;

// The host path of file `name` in the controller folder `folder` into out (size bytes): false,
// writing nothing usable, unless the folder is the web folder, the name is a plain file name (no
// separator, not "." or "..", nothing with "..") and the controller path fits 279 characters.
bool Web_folder_file_path(char* out, size_t size, const char* folder, const char* name);
// The controller path of a delete request: the folder, a separator when it does not end with one
// ("/" when it holds a "/", else "\"), then the name.  False when it does not fit 279 characters.
bool Web_join_controller_path(char* out, size_t size, const char* folder, const char* name);
// Holds the folder of the web folder by descriptor for the caller's scope: the web folder and
// its files are then reached without following a symbolic link (host/host_beneath.h), so that a
// request writes or removes nothing outside it.  False when the folder cannot be opened.
bool Web_root_hold(HOST_BENEATH* below);

// What became of a file the web asked to remove.
enum WEB_REMOVE : int32_t {
    WEB_REMOVED,
    WEB_REMOVE_OUTSIDE,   // not a plain file name of the web folder
    WEB_REMOVE_SERVED,    // a file of the program's own web client, which it serves
    WEB_REMOVE_LINK,      // the web folder or the file is a symbolic link
    WEB_REMOVE_MISSING,   // no such file
    WEB_REMOVE_FAILED,    // the host refused (a folder of that name, no permission)
};
// The outcome as the reply says it ("removed", or why not).
const char* Web_remove_text(WEB_REMOVE outcome);
// Removes file `name` of the controller folder `folder` when that is the web folder: the file is
// reached from the web root's descriptor, never through a symbolic link, and the files of the
// web client the program serves are never removed.
WEB_REMOVE Web_remove_folder_file(const char* folder, const char* name);
// The same for a controller path (the folder is what stands before its last separator).
WEB_REMOVE Web_delete_controller_file(const char* path);
