// Firmware images: the controller's image format built from Motorola S-record text or from a
// ready binary image fed in chunks of any size, and the boot logo saved to flash or to its file,
// writing only what changed.
//
// Calling order: Image_load_begin, the caller clears the buffer up to the limit, Image_load_srec
// for every chunk, Image_load_finish.  One build at a time.
#pragma once
#include <cstdint>

// Image types.
constexpr uint32_t FW_TYPE_APP_SREC = 1;          // 32-byte header, one or two parts, byte sums
constexpr uint32_t FW_TYPE_APP_NOSUM = 2;         // as 1 without byte sums
constexpr uint32_t FW_TYPE_BOOT_SREC = 3;         // 20-byte header
constexpr uint32_t FW_TYPE_APP = 0xA774EADE;      // 32-byte header
constexpr uint32_t FW_TYPE_BOOT = 0xB004EADE;     // 20-byte header
constexpr uint32_t FW_TYPE_BLOB = 0xDE11655C;     // 24-byte header, binary input only

constexpr uint32_t FW_HDR_APP_SIZE = 32;
constexpr uint32_t FW_HDR_BOOT_SIZE = 20;
constexpr uint32_t FW_HDR_BLOB_SIZE = 24;

// Default size limits by type.
constexpr uint32_t FW_LIMIT_APP = 0x300000;
constexpr uint32_t FW_LIMIT_APP_NOSUM = 0x11F0000;
constexpr uint32_t FW_LIMIT_BOOT_SREC = 0xFFF14;
constexpr uint32_t FW_LIMIT_BOOT = 0x80000;
constexpr uint32_t FW_LIMIT_OTHER = 0x600000;

// Addresses at which a second part of an application image may begin.
constexpr uint32_t FW_PART2_ADDRESSES[] = {0x310000, 0x410000, 0x510000, 0x610000};
constexpr uint32_t FW_PART2_MIN_JUMP = 10000;
constexpr uint32_t FW_MIN_LOAD_ADDRESS = 0x10000;

constexpr int32_t SREC_LINE_MAX = 60;   // characters of one S-record line

// Word offsets of the 32-byte header (little-endian words in memory).
enum FW_HDR_WORD : int32_t {
    FW_HDR_TYPE = 0,
    FW_HDR_SIZE = 1,
    FW_HDR_LOAD1 = 2,
    FW_HDR_LEN1 = 3,
    FW_HDR_SUM1 = 4,
    FW_HDR_LOAD2 = 5,
    FW_HDR_LEN2 = 6,
    FW_HDR_SUM2 = 7,
};

// Decode errors of Srec_decode_line.
constexpr int32_t SREC_ERR_ODD = -10001;
constexpr int32_t SREC_ERR_SHORT = -10002;
constexpr int32_t SREC_ERR_NO_S = -10003;
constexpr int32_t SREC_ERR_COUNT = -10004;
constexpr int32_t SREC_ERR_TYPE = -10005;
constexpr int32_t SREC_ERR_HEX = -10006;

// A decoded record, as Srec_decode_line leaves it in place of the line.
struct SREC_RECORD {
    char type;            // '0'..'9'
    uint8_t length;       // data bytes
    uint8_t address[4];   // little-endian
    uint8_t data[1];      // `length` bytes
};
constexpr int32_t SREC_RECORD_HEAD = 6;

// What the loader shows on the start-up progress line; installed by the program.
struct FW_IMAGE_SERVICES {
    void (*upload_failed)();              // the phrase "Upload failed"
    void (*status_text)(const char* text);
};
void Image_set_services(const FW_IMAGE_SERVICES* services);

// 1 when the build started; 0 when one is under way or the buffer is null.
int32_t Image_load_begin(uint32_t type, uint8_t* buffer, uint32_t limit);
// 0 while the build is sound; non-zero once any decode, length or record error was met (the
// messages are printed as they occur).  A null chunk only empties the line buffer.
int32_t Image_load_srec(const char* chunk, int32_t length);
// Writes the header when ok and the image is sound; ends the build in any case.  The outcome.
int32_t Image_load_finish(int32_t ok);
int32_t Srec_decode_line(char* line, int32_t length);
// 0 go on, 1 end record seen.
int32_t Srec_handle_record(const SREC_RECORD* rec);
// The caller's own field of the build (the converter keeps its input name there).
extern const char* image_load_caller_name;

// The boot logo.
constexpr uint32_t BOOT_LOGO_MAGIC = 0xDEADBABE;
constexpr int32_t BOOT_LOGO_FILE_SIZE = 308288;
constexpr int32_t BOOT_LOGO_FIRST_BLOCK = 1005;
constexpr int32_t BOOT_LOGO_LAST_BLOCK = 1023;
extern uint8_t boot_logo_in_flash;
extern char boot_logo_path[260];
// Saves boot_logo_buf: to flash blocks 1005-1023, or to the logo file (only what changed), or,
// with no valid logo, deletes the file and gives its size.
int32_t Boot_logo_save();
