// Firmware image converters of the developer tools: Motorola S-record files (.mot), compressed
// software images (.csi: a big-endian header and zlib-compressed sections) and compressed
// S-record files (.cmot: the compressed sections of an application CSI as S-records).
//
// Each converter works on whole files in memory and leaves one line for the caller in `msg`
// (FWCONV_MSG_SIZE bytes).  The output file is replaced whole only when the conversion succeeded,
// so an earlier file of that name stays when it fails.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int32_t FWCONV_MSG_SIZE = 300;

// Image kinds.
enum FW_KIND : int32_t { FW_KIND_APP = 1, FW_KIND_BOOT = 2 };
// Input forms of Srec_to_csi.
enum FW_FORM : int32_t { FW_FORM_CMOT = 1, FW_FORM_APP_MOT = 2, FW_FORM_BOOT_MOT = 3 };

constexpr uint32_t CSI_APP_MAGIC = 0xA774EADE;
constexpr uint32_t CSI_BOOT_MAGIC = 0xB004EADE;
constexpr uint32_t CSI_APP_HEADER = 32;
constexpr uint32_t CSI_BOOT_HEADER = 20;
constexpr uint32_t CSI_MIN_COMPRESSED = 10000;   // a section read back must be longer

// One command's dialog: its filters (description, then the pattern between its parentheses) and
// its title.
struct FWCONV_FILTER {
    const char* description;
    const char* pattern;
};
struct FWCONV_DIALOG {
    const char* command;
    const FWCONV_FILTER* filters;
    int32_t filter_count;
    const char* title;
};
extern const FWCONV_DIALOG fwconv_dialogs[3];   // "CSI", "MOT", "CMOT"

// 1 when the output file was written, else 0.
int32_t Convert_to_csi(const char* dir, const char* name, char* msg);
int32_t Convert_to_mot(const char* dir, const char* name, char* msg);
int32_t Convert_to_cmot(const char* dir, const char* name, char* msg);

// A CSI image in a new buffer (Free_32 with FWCONV_TAG) and its size, or null.
uint8_t* Srec_to_csi(uint32_t* out_size, const char* path, char* msg, int32_t form);
// The .mot text of a .csi file (source_path) or of an App CSI image in memory (source_image of
// image_size bytes, as Srec_to_csi made it; always released here), or null.  The text is
// released with Free_32 (FWCONV_TAG).
char* Csi_to_srec(uint32_t* out_size, const char* source_path, uint8_t* source_image, uint32_t image_size,
                  char* msg, int32_t kind);
char* Csi_to_cmot(uint32_t* out_size, const char* source_path, uint8_t* source_image, uint32_t image_size,
                  char* msg);
// S-record lines for `length` bytes from `start_addr` into out (room bytes, NUL-terminated):
// characters written, or 0 (out the empty text) when the room ran out.
uint32_t Write_srec_records(char* out, uint32_t room, const uint8_t* data, uint32_t length, bool zero_skip,
                            uint32_t start_addr, bool header, uint32_t end_addr, bool trailer);

constexpr uint8_t FWCONV_TAG = 0;
