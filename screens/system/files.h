// The file screens: the File Management Menu, the listing of the device files (and, in the front
// end, of the controller's), a file's details, the text viewer, and the file choices of the device
// slots and of the configuration copy.
#pragma once
#include <cstdint>

// Put members.
void goto_file_screens();
void Put_dir_location();
void File_cmd();
void clear_file_error();
void display_text_file();
void Put_user_dir_value();
void Put_cfg_filename();
// Init members.
void Clear_dir_count();
void get_all_files();
void Get_file_details();
void Init_txview_from_file();
// Key members.
uint8_t Keypress_file_details(int32_t key);
uint8_t Keypress_txview(int32_t key);

// The listing of this connection's device files (h = 1: the web files, of which the unit lists
// none), as the file screens and the user-file lists read it.
void List_device_files(int32_t h);

// Deletes a listed file: only a plain name (no "/", "\\" or "..") that the listing of
// `uconn` holds, inside the device directory.  0 when deleted, else -1.
int32_t Delete_listed_file(const char* name, int32_t uconn);

// Loads `name` of the device directory (or the archive) into the viewer and indexes its lines.
void Txview_load(const char* name);

// Message codes and the front end's requests.
constexpr uint16_t FILE_LIST_REQUEST = 300;
constexpr uint16_t FILE_DETAIL_REQUEST = 301;
constexpr uint16_t FILE_TRANSFER_REQUEST = 863;
constexpr uint8_t FILE_TRANSFER_READ = 8;
constexpr uint8_t FILE_TRANSFER_WRITE = 3;

void Files_reset();
