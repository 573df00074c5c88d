// Files, the text viewer, text updates and hardware details: the directory listing and the
// details of one file (on the controller, or on both sides of the link in the front end), the
// viewer's title and lines, the installed text-update files and the controller's RAM disk, flash
// chips and processor.
#pragma once
#include <cstdint>

void Get_all_filenames();
void Get_file_count();
void Get_user_dir_value();
void Get_mmi_filepath();
void Get_cfg_filename();
void Get_dev_file_dir();
void Get_file_detail_name();
void Get_file_detail_date();
void Get_file_detail_ver();
void Get_file_detail_beta();
void Determine_file_mismatch();
void Get_txview_line();
void Get_text_update_fileinfo();
void Get_ramdisk_size();
void Get_ramdisk_used();
void Get_sflash_details();
void Get_pflash_details();
void Get_cpu_version();

// The selected file (cur_dim [FILES]) on the focused field's side: its listing column *u and
// position *k (1-200); *k = 0 when it is not found.
void Find_file_detail_entry(int32_t* u, int32_t* k);
