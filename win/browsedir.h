// The host's folder picker ("Please Select a Destination Directory"), started at the folder in
// browse_folder_name.
#pragma once
#include <cstddef>

constexpr size_t BROWSE_PATH_SIZE = 260;
// The folder the picker starts at; the picker also writes the chosen folder's display name here.
extern char browse_folder_name[BROWSE_PATH_SIZE];
// The chosen folder with its separator into out_path (BROWSE_PATH_SIZE bytes), and out_path; null
// when the user cancelled.  Without a display the picker answers as cancelled.
const char* Browse_for_directory(char* out_path);
// How often the picker was asked for, and the folder it last started at (for the program's own
// checks and the tests).
extern int browse_requests;
extern char browse_last_start[BROWSE_PATH_SIZE];
