// What the MMI needs of the folders beside it: the file interface and the history store
// (flash/), the alarm management (alarm/) and the field-node steps (nodes/).  The program installs
// the record at start; an entry left null does nothing (a file that cannot be read, a step that is
// not taken), so the MMI links and runs alone.
#pragma once
#include <cstddef>
#include <cstdint>

#include "db/pointkind.h"
#include "db_gen/alarm_def_codes.h"
#include "kernel/msgbuf.h"

// A line of a text file handed to the reader's callback: NUL-terminated, without its line end,
// writable.  The callback answers false to stop the reading.
using MMI_LINE_FN = bool (*)(void* context, char* line);

// The heap scan of the history store as the watch view reads it.
constexpr int32_t MMI_HEAP_LDPS = 600;
struct MMI_HEAP_SCAN {
    uint16_t record_at[MMI_HEAP_LDPS];   // offset of the LDP's record + 1; 0 none
    int32_t data;
    int32_t gap;
    int32_t records;
    int32_t first_ldp;
    int32_t final_ldp;
};

// Attribute bit of file_stat for a directory.
constexpr uint32_t MMI_FILE_DIRECTORY = 0x4000;

struct MMI_SERVICES {
    // Reads a text file line by line (lines end at LF, CRs are dropped, nothing else is changed);
    // a line longer than the reader takes prints the reader's message and ends the reading.
    // -1 when the file cannot be opened, else 0.
    int32_t (*text_file_lines)(const char* path, MMI_LINE_FN line_fn, void* context);
    // The file's modification time in the unit's local time; its size, -1 when it does not exist.
    uint32_t (*file_time_unit)(const char* path);
    int32_t (*file_size)(const char* path);
    // The file's attribute word (MMI_FILE_DIRECTORY for a directory), its local time and size.
    uint32_t (*file_stat)(const char* path, uint32_t* local_time, int32_t* size);
    // Deletes a file: 0, or an error number.
    int32_t (*file_unlink)(const char* path);
    // A directory listing: null when it cannot be opened; the next entry's name, null at the end.
    void* (*dir_open)(const char* path);
    const char* (*dir_read)(void* dir);
    void (*dir_close)(void* dir);

    // History store: `length` bytes of flash heap `heap` into buffer (non-zero when read); the
    // scan of a heap's bytes; an archive page (528 bytes) and its header (16 bytes), non-zero
    // when read; the number of archive pages.
    int32_t (*hist_curblock_get)(uint8_t* buffer, int32_t heap, int32_t length);
    void (*hist_heap_scan)(MMI_HEAP_SCAN* scan, int32_t heap, const uint8_t* bytes, char* text,
                           size_t text_size);
    int32_t (*hist_arcpage_get)(uint8_t* page, int32_t number);
    int32_t (*hist_archead_get)(uint8_t* header, int32_t number);
    int32_t (*hist_max_flash_pages)();

    // Alarms: an alarm change handed to the alarm task (state 1 set, 0 cleared); the check of a
    // value against an alarm's setpoint (1 while in alarm).
    void (*alarm_post_event)(ALARM_DEF_NUM definition, int32_t i1, int32_t i2, int32_t i3, int32_t state);
    int32_t (*alarm_check)(ALARM_DEF_NUM definition, int32_t i1, int32_t i2, int32_t i3, double value);

    // Field nodes: the step sequences the replies drive, the store of a read reply and the
    // reload of the node device texts.
    void (*node_init_step)(BDPT_KIND kind, int32_t command);
    void (*gn_init_step)(int32_t command);
    void (*gn_upload_step)(int32_t command);
    void (*ct_init_step)(int32_t first);
    void (*gn_case_quick_setup)(int32_t step);
    void (*octl_store_reply)(uint8_t kind, const MSG_BUF* reply);
    void (*dev_load_node_devices)();

    // The host: re-texts its menus in the MMI's language after the display language changed (and
    // takes `mmi_ini_language` as the settings' language); tells the field-reference tool a
    // value under a data code.
    void (*retext_menus_for_language)();
    void (*varnex_send_data)(int32_t code, int32_t value);
    // Sends the field-reference tool the text-update area and the phrase table after a
    // text-update file changed texts.
    void (*varnex_send_phrases)();
};
// Data code of the display language for the field-reference tool.
constexpr int32_t VARNEX_DATA_LANGUAGE = 121;
extern MMI_SERVICES mmi_services;

// Installs the services (the program at start, suites with their own).
void Mmi_set_services(const MMI_SERVICES& services);

void Mmisvc_reset();
