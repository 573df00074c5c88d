// Small services the firmware shares: the counted memory allocator, the formatted console print,
// IPv4 address texts, the running-average filter, the rack that holds a suction group, and bit
// arrays in two bit orders.
#pragma once
#include <cstddef>
#include <cstdint>

// Blocks handed out by Malloc_32 and not yet given back through Free_32.  Set to -1,000,000 when
// an allocation fails, so the failure stays visible in every later count.
extern int32_t memalloctimes;
constexpr int32_t MEMALLOC_FAILED = -1000000;

// Counted allocator.  The leading tag names the caller and is otherwise ignored.
// A zero-filled block of `size` bytes, or none.  A failure is reported on the debugger output
// (not the console) and leaves memalloctimes at -1,000,000.
void* Malloc_32(uint8_t tag, size_t size);
// Give back a block of Malloc_32 (none is allowed and does nothing).
void Free_32(uint8_t tag, void* block);
// The block resized to `size` bytes (its contents kept), or none; on failure the old block stays
// valid and the failure is reported on the debugger output.  The count never changes.
void* Realloc_32(uint8_t tag, void* block, size_t size);
// The web server's names for Malloc_32 and Free_32.
void* Mem_alloc(uint8_t tag, size_t size);
void Mem_free(uint8_t tag, void* block);

// Formatted console line.  A format that is exactly "%s" passes its argument through, a format
// without '%' is printed as it is, any other is formatted into a 2000-character buffer.  A '%' in
// the resulting text is printed, never interpreted.
void Debug_print(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The flash-delete command of the controller's menus: in this program it only says where the
// flash files are deleted instead.
void Delete_flash_files_stub();

// A dotted IPv4 text with exactly three dots into the address in network byte order.  0, or -1
// when the dot count differs (out left alone) or the text is not four decimal parts of 0 to 255
// with nothing else, or is 255.255.255.255 (out then holds the all-ones error value).  Leading
// zeros are decimal ("010" is 10); hex forms, blanks, signs and trailing text are refused.
int32_t Ip_text_to_addr(const char* text, uint32_t* out);
// The dotted text of an address given in host byte order (at most 15 characters and a
// terminator).  0, or -1 when the text does not fit `out_size` (out left alone).
int32_t Ip_addr_to_text(uint32_t addr, char* out, size_t out_size);

// Running average with weight n: new_value / n + average * (n - 1) / n.  n = 0 has no meaning and
// leaves the average unchanged.
float Filter_average(float average, float new_value, float n);

// The first rack (1 to 5) whose row of refr_sctn_grp_index lists the unit-wide suction group, or 0
// when no rack lists it (0 itself marks an empty slot and is never found).
int32_t Rack_of_suction_group(int32_t suction_group);

// Bit arrays, most significant bit first: bit n is in byte n / 8 under the mask 128 >> (n % 8).
int32_t Get_bit_msb(const uint8_t* array, uint32_t n);
// Sets bit n; returns the new byte.
uint8_t Set_bit_msb(uint8_t* array, uint32_t n);
// Sets each of the `count` listed bits; returns count.
int32_t Set_bits_msb_list(uint8_t* array, const uint8_t* bits, int32_t count);

// Bit arrays, least significant bit first: bit n (0 to 255) is in byte n / 8 under 1 << (n % 8).
void Set_bit(uint8_t* array, uint8_t n);
// Clears bit n; returns the new byte.
uint8_t Clear_bit(uint8_t* array, uint8_t n);
int32_t Test_bit(const uint8_t* array, uint8_t n);
