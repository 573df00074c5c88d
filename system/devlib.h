// The device library: the device list and the device description files that fill the ten device
// slots (nodes/devslot.h).
//
// Files are read whole into the shared parse buffer file_xfer_buf (flash/textread.h) from the
// device directory device_file_dir, or from the built-in archive "&:edf.zip" when the file is
// missing there or not newer (File_load's rule); a name with a directory part or ".." reads
// nothing.  The parsers work on ranges [start, end) of that buffer and never read past a range's
// end nor write past an array: a count larger than what it counts is a section error (128) or is
// cut to the array, as each section says below.
//
// Device list ("device.lst"): a header of free text with "<VELMORA DEVICE LIB REVISION>",
// "<FOREIGN_LANGUAGES>" and "<LST_FILE_LAYOUT_TYPE>", then "<START>" ... "<END>" holding one entry
// per model version, either as a table (layout 2: model, name, category, subcategory, version,
// file name, then the info texts, one comma-ended field per language) or tagged (layout 1).  The
// entries go into the database rows octl_generic_devlist_* (at most 800; 790 from the list, the
// rest for emergency files "*.emf" found in the device directory).
//
// Description file (".edf"): free text with "Revision:", "<EDF_FILE_VERSION>" and
// "<EDF_FILE_LAYOUT_TYPE>" (1: the file parameter number FPN is the row, 2: rows are numbered in
// file order, with per-variant '-' marks and FPN2RPN pairs), the base description
// "<BASE_DESCRIPTION_START>" ... "<BASE_DESCRIPTION_END>" with its sections, variant blocks
// "<EDF_DEVICE_ID>" id "<BASE_MODIFICATIONS_START>" ... "<BASE_MODIFICATIONS_END>", and
// "<EDF_EOF>".  A user file (".udf") changes defaults, hide and log flags, names and texts of one
// slot's user copy.
//
// Every format error prints one line on the Session console (the loader also on the start-up
// progress line); section parsers return 0 or 128.
#pragma once
#include <cstdint>

#include "flash/memfile.h"
#include "nodes/devslot.h"

// Section parser modes: a variant block ("modification"), the base description, a user file.
constexpr int32_t DEV_MODE_MOD = 0, DEV_MODE_BASE = 1, DEV_MODE_USER = 2;
constexpr int32_t DEV_SECTION_ERROR = 128;
// Results of Dev_load_device_file (also in dev_load_result).
constexpr int32_t DEV_LOAD_OK = 1, DEV_LOAD_BAD_SLOT = 2, DEV_LOAD_UNREADABLE = 5, DEV_LOAD_NOT_EDF = 6;
// Results of Dev_read_udf.
constexpr int32_t DEV_UDF_OK = 1, DEV_UDF_UNUSABLE = 3, DEV_UDF_NOT_INSTALLED = 4;
// Results of Dev_read_device_list (Dev_report_list_error prints the text of each).
enum DEVLIST_RESULT : int32_t {
    DEVLIST_OK = 1, DEVLIST_UNREADABLE, DEVLIST_NO_REVISION_TAG, DEVLIST_NO_START, DEVLIST_NO_END,
    DEVLIST_NO_REVISION, DEVLIST_BAD_MODEL, DEVLIST_BAD_NAME, DEVLIST_BAD_CATEGORY, DEVLIST_BAD_SUBCATEGORY,
    DEVLIST_BAD_VERSION, DEVLIST_BAD_FILENAME, DEVLIST_NO_LAYOUT, DEVLIST_BAD_LAYOUT, DEVLIST_BAD_LANGUAGES,
    DEVLIST_NO_TABLE_HEADER,
};
constexpr int32_t DEVLIST_ENTRIES = 800;        // entries of the database list
constexpr int32_t DEVLIST_FILE_ENTRIES = 790;   // entries device.lst may give
constexpr int32_t FPN_PLACES = 701;             // file parameter numbers 0 to 700
constexpr int32_t FPN_MAX = 700;

// The built-in archive of description files (registered as DEVICE_ARCHIVE_NAME) and its in-memory
// record.
extern const char* const edf_zip_fpath;
extern MEM_FILE edf_zip_file;
// The archive's bytes (generated from system/devices/ at build time).
extern const uint8_t edf_zip_data[];
extern const int32_t edf_zip_size;

// The library's state.
extern uint8_t dev_slot_used[DEVICE_SLOT_COUNT];     // some node names the slot (set by the list build)
extern uint8_t dev_load_result[DEVICE_SLOT_COUNT];   // the last Dev_load_device_file result of the build
extern uint8_t edf_layout, udf_layout, emf_layout, devlist_layout;
extern int32_t devlist_result;                       // the last Dev_read_device_list result; 1 at start
// The FPN tables of the description being loaded: fpn_map points at fpn_identity (layout 1 and
// user files) or fpn_to_rpn (layout 2); rpn_to_fpn is the inverse.  Place 0 always holds 0.
extern uint16_t fpn_identity[FPN_PLACES];
extern uint16_t fpn_to_rpn[FPN_PLACES];
extern uint16_t rpn_to_fpn[FPN_PLACES];
extern const uint16_t* fpn_map;

// Registers the built-in archive under its name (the loader does it before every read).
void Dev_register_archive();

// ---- Device list.
// Reads the device list (unless the database holds one, or on the front end), loads the slots
// the nodes use and raises or clears the device-file alarms (225).  Run by the start-up.
void Dev_build_device_list();
// One message box naming every device file in use whose load failed in the last build (a line
// each: the phrase "Unable to load file" in the alarm language and the file name); any key
// closes it.  Nothing is shown when every file loaded.  One box for all, so that none is hidden
// behind the next.
void Dev_show_load_failures();
// Reads the list and appends its entries: a DEVLIST_RESULT; entries read before an error stay.
int32_t Dev_read_device_list(const char* name);
char* Dev_list_file_name(char* buffer);
// Appends one entry (id = model "_" version, name = name "-" version): true, or false when the
// list is full (a console line says so).
bool Install_device_list_entry(const char* model, const char* version, const char* name, const char* file_name,
                               int32_t category, int32_t subcategory, const char* info);
void Dev_sort_device_list();
void Dev_add_emergency_files();
void Dev_report_list_error(int32_t result);
// Compacts the device list held in the parse buffer into its distinct description-file names,
// NUL-terminated at the front of the buffer, then `extra` and an empty name: the count with the
// extra one, or -1 with the reason in error (ERROR_TEXT_SIZE bytes).
constexpr int32_t DEV_LIST_ERROR_TEXT_SIZE = 128;
int32_t Dev_list_edf_names(char* error, const char* extra);
void Dev_set_default_dir();

// ---- Description and user files.
// Loads the description that octl_generic_filename names into slot 0-9, then its user file: a
// DEV_LOAD_ result (1 also when the slot is already loaded).  A failed load leaves the slot empty.
int32_t Dev_load_device_file(int32_t slot);
// Parses the description in the parse buffer (length bytes) into the slot: 0, 5 or 128.
int32_t Dev_parse_edf(int32_t slot, int32_t length);
// Marks every slot stale and loads again each slot a node names (after a language change).
void Dev_load_node_devices();
// Loads each slot marked used whose description is not loaded; clears a slot that fails.
void Dev_load_used_slots();
// Reads and installs a user file (none: octl_generic_userfile of the slot) over a loaded slot's
// user copy: a DEV_UDF_ result (1 also without a user file).
int32_t Dev_read_udf(int32_t slot, const char* name);
int32_t Dev_install_udf(int32_t slot);
// The device id (id, 14 bytes) and description file name (edf, 13 bytes) a user file was made
// for; both empty when it cannot be read.  Returns id.
const char* Dev_read_udf_header(char* id, char* edf, const char* udf);
int32_t Install_parameter_info(int32_t slot, const char* start, const char* end, int32_t mode, int32_t variant);
// The comma field at pos (leading white space skipped, up to the next comma before end, cut to
// max bytes with a "LONG TEXT!" line, never inside a two-byte character) into dst (max + 1
// bytes): the position after the comma, or null when there is no comma before end.
const char* Dev_next_field(char* dst, const char* pos, const char* end, int32_t max);
// The RPN of the FPN a text holds (1-700), else 0.
int32_t Dev_fpn_to_rpn(const char* text);
void Dev_sort_parm_keys(int32_t slot, int32_t count);
void Dev_progress(const char* text, const char* file_name);
void Dev_report_error(const char* text, const char* file_name);
int32_t Dev_fail(const char* text);

// ---- Sections.
int32_t Install_language_info(uint8_t langs[DEVICE_LANG_PLACES], const char* start, const char* end);
int32_t Install_group_info(int32_t slot, const char* start, const char* end, int32_t mode);
int32_t Install_xmlname_info(int32_t slot, const char* start, const char* end, int32_t mode);
int32_t Install_alarm_info(int32_t slot, const char* start, const char* end, int32_t mode);
int32_t Install_qzc_alarm_info(int32_t slot, const char* start, const char* end, int32_t mode);
int32_t Install_sp_io_func1_info(int32_t slot, const char* start, const char* end, int32_t mode);
int32_t Install_sp_io_func2_info(int32_t slot, const char* start, const char* end, int32_t mode);
int32_t Install_dynlist_info(int32_t slot, const char* start, const char* end, int32_t mode);
int32_t Install_device_specific_info(int32_t slot, const char* start, const char* end, int32_t mode);
// List readers of the device-specific section: min(n, capacity) tokens at pos (fewer when the
// range ends) into dst, *read the number read, the rest of the line skipped when n exceeded the
// capacity, and with clear the places after the last one read up to the capacity set to 0.
// Return the position after the list.
const char* Dev_read_byte_list(uint8_t* dst, int32_t n, int32_t capacity, const char* pos, const char* end,
                               int32_t* read, bool clear);
const char* Dev_read_word_list(int16_t* dst, int32_t n, int32_t capacity, const char* pos, const char* end,
                               int32_t* read, bool clear);
const char* Dev_read_rpn_list(uint16_t* dst, int32_t n, int32_t capacity, const char* pos, const char* end,
                              int32_t* read, bool clear);
// Replaces each value v by fpn_map[v] for v 1-700, else 0.
void Dev_map_fpn_list(int16_t* list, int32_t count);

// What the library installs for the layers below it: the start-up's device-list step and the
// change actions of the node's device file and user file.
extern "C" void Devlib_services_install();
void Devlib_reset();
