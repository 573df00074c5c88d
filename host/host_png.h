// A small PNG writer and reader for screenshots of the LCD and for tests that compare them.
//
// Images are 8-bit RGB in memory: width x height pixels, 3 bytes each (red, green, blue), rows
// top-down without padding.  The writer writes 8-bit RGB, or 8-bit palette when the caller
// passes indexed pixels with a palette.  The reader takes 8-bit RGB, 8-bit RGBA (alpha dropped),
// 8-bit grey and 1-, 2-, 4- or 8-bit palette images, non-interlaced, and refuses everything else
// with a result code; it bounds every read by the input's size and never writes past the
// caller's buffer.
#pragma once
#include <cstdint>

enum PNG_RESULT : int32_t {
    PNG_OK = 0,
    PNG_ERR_ARGS = -1,        // null pointers, a size of 0 or above the limit
    PNG_ERR_IO = -2,          // the file could not be opened, read or written
    PNG_ERR_FORMAT = -3,      // not a PNG, a damaged chunk or a bad checksum
    PNG_ERR_UNSUPPORTED = -4, // a bit depth, colour type or interlace the reader does not take
    PNG_ERR_ZLIB = -5,        // the image data does not inflate, or to the wrong size
    PNG_ERR_ROOM = -6,        // the caller's buffer is too small for the image
};

// Largest width and height either side takes.
constexpr int32_t PNG_MAX_SIDE = 8192;

// Encodes an RGB image into out (capacity bytes); *size gets the PNG's length.
PNG_RESULT Png_encode_rgb(const uint8_t* rgb, int32_t width, int32_t height, uint8_t* out,
                          int32_t capacity, int32_t* size);
// Encodes an indexed image (one byte per pixel) with its palette of colours (3 bytes each,
// 1-256 colours); a pixel index at or above the count is refused.
PNG_RESULT Png_encode_indexed(const uint8_t* index, int32_t width, int32_t height,
                              const uint8_t* palette, int32_t colours, uint8_t* out,
                              int32_t capacity, int32_t* size);
// Capacity that is always enough for Png_encode_* of an image of this size.
int32_t Png_encode_bound(int32_t width, int32_t height);

// Reads the size of the PNG in data.
PNG_RESULT Png_decode_size(const uint8_t* data, int32_t length, int32_t* width, int32_t* height);
// Decodes the PNG into rgb (capacity bytes, at least width x height x 3).
PNG_RESULT Png_decode_rgb(const uint8_t* data, int32_t length, uint8_t* rgb, int32_t capacity,
                          int32_t* width, int32_t* height);

// The same through files; a file above PNG_MAX_FILE bytes is refused with PNG_ERR_ARGS.
constexpr int32_t PNG_MAX_FILE = 64 * 1024 * 1024;
PNG_RESULT Png_write_file(const char* path, const uint8_t* rgb, int32_t width, int32_t height);
PNG_RESULT Png_read_file(const char* path, uint8_t* rgb, int32_t capacity, int32_t* width,
                         int32_t* height);
