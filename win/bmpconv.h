// LCD bitmap files: the four icon layouts of the LCD (one- and four-bit for the small display,
// one- and eight-bit for the large one), their file headers and palettes, and the "BMP2BMP" tool
// that turns ordinary bitmap files drawn by a designer into one such file, with the source
// pictures stacked top to bottom and their colours moved to the LCD palette.
#pragma once
#include <cstdint>

#include "flash/fileio.h"
#include "flash/textread.h"

constexpr int32_t BMP_FILE_HEADER_SIZE = 14;
constexpr int32_t BMP_INFO_HEADER_SIZE = 40;
constexpr int32_t BMP_PALETTE_ENTRY = 4;           // blue, green, red, 0
constexpr int32_t BMP_MIN_FILE = 58;               // the headers a source must hold at least
constexpr int32_t BMP_MAX_FILE = 4194303;          // a source or destination file at most
constexpr int32_t BMP_MAX_SOURCES = 16;

// Offsets of the fields of a bitmap file.
constexpr int32_t BMP_AT_FILE_SIZE = 2;
constexpr int32_t BMP_AT_PIXEL_OFFSET = 10;
constexpr int32_t BMP_AT_HEADER_SIZE = 14;
constexpr int32_t BMP_AT_WIDTH = 18;
constexpr int32_t BMP_AT_HEIGHT = 22;
constexpr int32_t BMP_AT_BITS = 28;
constexpr int32_t BMP_AT_IMAGE_SIZE = 34;

// The LCD's display formats, numbered as the icon tools number them.
constexpr int32_t LCD_BMP_S1 = 1;
constexpr int32_t LCD_BMP_S4 = 2;
constexpr int32_t LCD_BMP_L1 = 3;
constexpr int32_t LCD_BMP_L8 = 4;

struct LCD_BMP_FORMAT {
    const char* prefix;        // "s1", "s4", "l1", "l8"
    char letter;               // 's' or 'l'
    int32_t bits;              // bits per pixel
    int32_t cell_w;            // pixels of one character cell
    int32_t cell_h;
    int32_t colours;           // palette entries in the file
    int32_t header_size;       // info header and palette: 48, 104 or 1064 bytes
    int32_t key;               // the transparent index the colour conversion keeps; -1 none
    int32_t searched;          // destination entries the colour conversion chooses from
};
// The format 1-4, or null.
const LCD_BMP_FORMAT* Lcd_bmp_format(int32_t number);
// The format whose prefix begins the name (case as it stands), or 0.
int32_t Lcd_bmp_format_of(const char* name);
// Bytes of one pixel row of an icon w cells wide in the format's file (a multiple of 4).
int32_t Lcd_bmp_row_bytes(const LCD_BMP_FORMAT& f, int32_t w);
// Writes the format's info header and palette (header_size bytes) into out, the eight-bit one
// with entry 255 as red 253, green 214, blue 204 (the LCD's transparent colour in icon files).
void Lcd_bmp_info(const LCD_BMP_FORMAT& f, uint8_t* out);
// Writes the file header and the format's header with the sizes filled in into out
// (BMP_FILE_HEADER_SIZE + header_size bytes); returns that count.
int32_t Lcd_bmp_headers(uint8_t* out, const LCD_BMP_FORMAT& f, int32_t pixel_w, int32_t rows,
                        int32_t image_size);

// A bitmap file read whole into the shared buffer temp_buf, and the fields of its headers.
struct BMP_SOURCE {
    const uint8_t* bytes;      // temp_buf
    int64_t length;            // bytes read
    int64_t pixel_offset;
    int64_t image_size;        // 0 when the file leaves it open
    int64_t header_size;       // of the info header; the palette follows it
    int32_t bits, width, height;
};
// Reads the open file whole and checks what every reader of bitmap files needs: at most
// BMP_MAX_FILE and at least BMP_MIN_FILE bytes, "BM", an image size of 0 or the bytes after the
// pixel offset, an info header of at least 40 bytes within the file, and the bits per pixel
// given.  False after writing the error line about the file named into error.
bool Bmp_read_source(FILE_HANDLE fd, const char* name, int32_t bits, BMP_SOURCE* bmp, char* error,
                     int32_t error_size);

// The index of the palette entry (4 bytes each: blue, green, red, reserved) nearest to the colour
// (0xRRGGBB) by the sum of squared channel differences: the lowest index among the nearest.
int32_t Nearest_palette_index(const uint8_t* palette, int32_t count, uint32_t colour);

// The destination index BMP2BMP gives a source colour (0xRRGGBB) in the format: the same as
// Nearest_palette_index over the entries the format chooses from (0 for the one-bit formats).
int32_t Lcd_bmp_nearest(const LCD_BMP_FORMAT& f, uint32_t colour);

// "BMP2BMP dest w h source(s)": reads its arguments from the reader (positioned after the command
// word) and writes the destination.  1 when it was written, else 0 after an error line or the
// syntax text; an earlier destination file stays as it was unless the new one is complete.
int32_t Convert_bmp_for_lcd(TEXT_READER* reader);
