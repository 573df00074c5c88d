// The browser client (web/client/), embedded at build time and written into the program's web
// folder at start.
#pragma once
#include <cstddef>
#include <cstdint>

struct WEB_CLIENT_FILE {
    const char* name;
    const unsigned char* data;
    size_t size;
};
extern const WEB_CLIENT_FILE web_client_files[];
extern const int32_t web_client_file_count;
// The text the first line of each client file carries.
extern const char web_client_mark[];

// Writes each client file into `folder` when it is missing there, or when the copy there carries
// the client's mark on its first line and differs; any other file is left alone.  Returns the
// number of files written, -1 when a write failed (the file there is then unchanged).
int32_t Web_client_write(const char* folder);
