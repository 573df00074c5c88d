// Files that the web may delete: only files of the program's own web folder, which the client
// names "/User/html/" (or with backslashes).  The web folder on the host is "html" below the web
// root (http/webstart.h).
#pragma once
#include <cstddef>

// The longest controller path a request may name (folder, separator and file name).
constexpr size_t WEB_FILE_PATH_MAX = 279;

// The host path of file `name` in the controller folder `folder` into out (size bytes): false,
// writing nothing usable, unless the folder is the web folder, the name is a plain file name (no
// separator, not "." or "..", nothing with "..") and the controller path fits 279 characters.
bool Web_folder_file_path(char* out, size_t size, const char* folder, const char* name);
// The controller path of a delete request: the folder, a separator when it does not end with one
// ("/" when it holds a "/", else "\"), then the name.  False when it does not fit 279 characters.
bool Web_join_controller_path(char* out, size_t size, const char* folder, const char* name);
// Deletes a file named by a controller path, when it lies in the web folder: 0, or an errno
// code (EACCES for a path outside it).
int Web_delete_controller_file(const char* path);
