// The host's folder picker ("Please Select a Destination Directory"), started at the folder in
// browse_folder_name.  The windowing layer installs the picker; without it (and without the test
// hook QZ817_FOLDER_DIALOG) the picker answers as cancelled.
#pragma once
#include <cstddef>

constexpr size_t BROWSE_PATH_SIZE = 260;
constexpr const char* BROWSE_TITLE = "Please Select a Destination Directory";
// The folder the picker starts at; the picker also writes the chosen folder's display name here.
extern char browse_folder_name[BROWSE_PATH_SIZE];
// Lets the user choose a folder: the chosen folder's path, with its separator appended ("/" when
// the path holds one, else "\"), goes into out_path (BROWSE_PATH_SIZE bytes) and the result is
// the end of that text (never null then).  Null when the user cancelled, or when the path with
// its separator does not fit; out_path is left as it was.
char* Browse_for_directory(char* out_path);
// How often the picker was asked for, and the folder it last started at (for the program's own
// checks and the tests).
extern int browse_requests;
extern char browse_last_start[BROWSE_PATH_SIZE];

// The windowing layer's folder dialog: true with the chosen folder's path in out (size bytes),
// false when cancelled.
struct BROWSE_SERVICES {
    bool (*pick)(const char* start, const char* title, char* out, size_t size);
};
void Browse_set_services(const BROWSE_SERVICES& services);
