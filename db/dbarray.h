// Packed array records.  An array parameter stores each element as a small packed record (node
// status blocks, schedule entries, bookkeeping records); its definition's `ext` points to the
// record's layout, a list of field descriptors.  These operations read and write one field as an
// integer or a float, and turn a record's multi-byte fields around between host byte order (the
// working storage) and big-endian order (the controller and the database stream).
#pragma once
#include <cstddef>
#include <cstdint>

#include "db/parmdef.h"

// Field types of a descriptor.
enum ARRAY_FIELD_TYPE : uint8_t {
    AF_BYTE = 0,     // unsigned 8-bit
    AF_WORD = 1,     // unsigned 16-bit
    AF_TENTHS = 2,   // signed count of tenths: 16-bit for size 2, else 32-bit
    AF_SWORD = 3,    // signed 16-bit
    AF_INT = 4,      // signed 32-bit
    AF_TEXT = 5,     // text of `size` bytes
};

// One field of a record.  Fields may share a byte with different masks and shifts (one-bit
// flags, four-bit halves).
struct ARRAY_FIELD {
    uint8_t offset;      // position of the field in the record, in bytes
    uint8_t size;        // width in bytes: 1, 2, 4, or the length of a text
    uint8_t data_type;   // data-type row (unit and format for readers)
    uint8_t field_type;  // ARRAY_FIELD_TYPE
    uint8_t label;       // a further per-field number, not used here
    uint8_t shift;       // bit position of the field's lowest bit, with a mask
    uint16_t mask;       // 0 for a whole field, else the bits of the field's value
};
static_assert(sizeof(ARRAY_FIELD) == 8);
static_assert(offsetof(ARRAY_FIELD, offset) == 0);
static_assert(offsetof(ARRAY_FIELD, size) == 1);
static_assert(offsetof(ARRAY_FIELD, data_type) == 2);
static_assert(offsetof(ARRAY_FIELD, field_type) == 3);
static_assert(offsetof(ARRAY_FIELD, label) == 4);
static_assert(offsetof(ARRAY_FIELD, shift) == 5);
static_assert(offsetof(ARRAY_FIELD, mask) == 6);

// The field's value: bytes, words, signed words and ints as they are (masked and shifted down
// when the field has a mask); tenths rounded half away from zero to whole units.  0 for a text.
int32_t Db_array_get_int(const void* record, const ARRAY_FIELD* field);
// The same as a float; tenths divided by 10.
float Db_array_get_float(const void* record, const ARRAY_FIELD* field);

// Writes the field: the value brought to the field's scale (times 10 for tenths) and narrowed to
// its width.  A field with a mask takes (value << shift) & mask and keeps its other bits.
// Returns DB_AOK, or DB_TYPE (and leaves the record alone) for a text field or unknown type.
int32_t Db_array_set_int(int32_t value, void* record, const ARRAY_FIELD* field);
// As Db_array_set_int; the float is rounded half away from zero to whole units, or to tenths
// for a tenths field.
int32_t Db_array_set_float(float value, void* record, const ARRAY_FIELD* field);

// Reverses the byte order of the record's multi-byte number fields in place (2 bytes for words,
// signed words and 2-byte tenths, 4 for ints and other tenths); bytes and texts stay.  Only
// fields that lie wholly within the first `length` bytes are touched.  Swapping twice restores
// the record.  Returns DB_AOK, or DB_TYPE when the layout is missing.
int32_t Db_array_swap_bytes(void* record, const ARRAY_LAYOUT* layout, int32_t length);

// Layouts of the array parameters (db/params/fields/layouts.txt names them in the rows).
extern const ARRAY_LAYOUT schedule_record_layout;   // rtc_init_sched, rtc_init_damp_sched, wk59_lite_schedule*
extern const ARRAY_LAYOUT rtc_current_value_layout; // octl_rtc_current_value
extern const ARRAY_LAYOUT suct_dewpt_layout;        // refr_suct_dewpt
extern const ARRAY_LAYOUT clock_record_layout;      // wkrt_other_real_time_clock, wk59_other_real_time_clock
extern const ARRAY_LAYOUT store_hours_layout;       // wkrt_store_hours
extern const ARRAY_LAYOUT ct_temps_layout;          // hvac_ct_nvotemps
extern const ARRAY_LAYOUT ct_chanvals_layout;       // hvac_ct_nvochanvals
extern const ARRAY_LAYOUT rtc_value2_layout;        // octl_rtc_current_value2
extern const ARRAY_LAYOUT rtc_value3_layout;        // octl_rtc_current_value3
extern const ARRAY_LAYOUT case59_value_layout;      // octl_59_current_value
extern const ARRAY_LAYOUT dm_value_layout;          // octl_dm_current_value
extern const ARRAY_LAYOUT dm_update_layout;         // octl_dm_update_value
extern const ARRAY_LAYOUT dc_status_layout;         // octl_dc_status
extern const ARRAY_LAYOUT dc_temps_layout;          // octl_dc_system_temps, octl_dc_input_val1
extern const ARRAY_LAYOUT dc_input2_layout;         // octl_dc_input_val2
extern const ARRAY_LAYOUT dc_out_layout;            // octl_dc_status_out
extern const ARRAY_LAYOUT qz2_status_layout;        // dbsy_qz2_status
extern const ARRAY_LAYOUT global_command_layout;    // dbsy_global_command
extern const ARRAY_LAYOUT formula_token_layout;     // cal_formula_line, cal_restore_line
extern const ARRAY_LAYOUT ldp_info_layout;          // hist_sram_info, hist_dram_info
extern const ARRAY_LAYOUT heap_info_layout;         // hist_sram_heap_info
// Records of bytes only: module and point lists, point information, audit records, node status
// and configuration answers, breaker timings.
extern const ARRAY_LAYOUT bytes3_layout;
extern const ARRAY_LAYOUT bytes5_layout;
extern const ARRAY_LAYOUT bytes6_layout;
extern const ARRAY_LAYOUT bytes8_layout;
extern const ARRAY_LAYOUT bytes11_layout;
extern const ARRAY_LAYOUT bytes17_layout;
extern const ARRAY_LAYOUT bytes24_layout;
extern const ARRAY_LAYOUT bytes31_layout;
