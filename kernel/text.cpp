/*
 * Handles byte strings in which a lead byte and the non-zero byte after it form one character,
 * alongside plain one-byte text. Since a trail byte can look like a letter or a blank, the
 * character-aware functions walk from the start of the text and ask CHAR_CLASS about each byte. On
 * that rest bounded copying, case-blind comparison, a sorted string pool, tokenising and keyword
 * search. Strict number parsers report failure through an error flag. The formatters check a
 * phrase's conversions before using it as a printf format, and format plain numbers without the C
 * library where the result is exact.
 */
#include "kernel/text.h"

#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>
#include <system_error>

// The character table.  Columns: code (three times), first and second marker, languages (bit i:
// language i, all bits for the characters every language uses, 0x10 Chinese for the lead bytes),
// class, lead byte of the high byte equal to this row's value, fold, reserved.
//
// The markers decode the audit trail's texts: in a Western part 0x84-0x9B are runs of 2 to 25
// blanks and 0xA1-0xA7 start the part of language 1 to 7; in an Asian part 0xC0-0xD7 are the runs
// and 0xDD-0xE3 start the parts (the marker bytes of the language table).  0 marks the end.
constexpr CHAR_CLASS_REC CHAR_CLASS[256] = {
    {{0x00, 0x00, 0x00}, 0, 0, 0x00, 0x00, 0x00, 0, 0},
    {{0x01, 0x01, 0x01}, 1, 1, 0x00, 0x00, 0x00, ' ', 0},
    {{0x02, 0x02, 0x02}, 1, 1, 0x00, 0x00, 0x00, ' ', 0},
    {{0x03, 0x03, 0x03}, 1, 1, 0x00, 0x00, 0x00, ' ', 0},
    {{0x04, 0x04, 0x04}, 1, 1, 0x00, 0x00, 0x00, ' ', 0},
    {{0x05, 0x05, 0x05}, 1, 1, 0x00, 0x00, 0x00, ' ', 0},
    {{0x06, 0x06, 0x06}, 1, 1, 0x00, 0x00, 0x00, ' ', 0},
    {{0x07, 0x07, 0x07}, 1, 1, 0x00, 0x00, 0x00, ' ', 0},
    {{0x08, 0x08, 0x08}, 1, 1, 0x10, 0x4E, 0x00, ' ', 0},
    {{0x09, 0x09, 0x09}, 1, 1, 0xFFFFFFFF, 0x00, 0x00, ' ', 0},
    {{0x0A, 0x0A, 0x0A}, 1, 1, 0xFFFFFFFF, 0x00, 0x00, ' ', 0},
    {{0x0B, 0x0B, 0x0B}, 1, 1, 0x10, 0x50, 0x00, ' ', 0},
    {{0x0C, 0x0C, 0x0C}, 1, 1, 0x10, 0x51, 0x00, ' ', 0},
    {{0x0D, 0x0D, 0x0D}, 1, 1, 0x00, 0x00, 0x00, ' ', 0},
    {{0x0E, 0x0E, 0x0E}, 1, 1, 0x10, 0x52, 0x00, ' ', 0},
    {{0x0F, 0x0F, 0x0F}, 1, 1, 0x10, 0x53, 0x00, ' ', 0},
    {{0x10, 0x10, 0x10}, 1, 1, 0x10, 0x54, 0x00, ' ', 0},
    {{0x11, 0x11, 0x11}, 1, 1, 0x10, 0x55, 0x00, ' ', 0},
    {{0x12, 0x12, 0x12}, 1, 1, 0x10, 0x56, 0x00, ' ', 0},
    {{0x13, 0x13, 0x13}, 1, 1, 0x10, 0x57, 0x00, ' ', 0},
    {{0x14, 0x14, 0x14}, 1, 1, 0x10, 0x58, 0x00, ' ', 0},
    {{0x15, 0x15, 0x15}, 1, 1, 0x10, 0x59, 0x00, ' ', 0},
    {{0x16, 0x16, 0x16}, 1, 1, 0x10, 0x5A, 0x00, ' ', 0},
    {{0x17, 0x17, 0x17}, 1, 1, 0x10, 0x5B, 0x00, ' ', 0},
    {{0x18, 0x18, 0x18}, 1, 1, 0x10, 0x5C, 0x00, ' ', 0},
    {{0x19, 0x19, 0x19}, 1, 1, 0x10, 0x5D, 0x00, ' ', 0},
    {{0x1A, 0x1A, 0x1A}, 1, 1, 0x10, 0x5E, 0x00, ' ', 0},
    {{0x1B, 0x1B, 0x1B}, 1, 1, 0x10, 0x5F, 0x00, ' ', 0},
    {{0x1C, 0x1C, 0x1C}, 1, 1, 0x10, 0x60, 0x00, ' ', 0},
    {{0x1D, 0x1D, 0x1D}, 1, 1, 0x10, 0x61, 0x00, ' ', 0},
    {{0x1E, 0x1E, 0x1E}, 1, 1, 0x10, 0x62, 0x00, ' ', 0},
    {{0x1F, 0x1F, 0x1F}, 1, 1, 0x10, 0x63, 0x00, ' ', 0},
    {{0x20, 0x20, 0x20}, 1, 1, 0xFFFFFFFF, 0x02, 0x00, ' ', 0},
    {{0x21, 0x21, 0x21}, 1, 1, 0x00, 0x02, 0x00, ' ', 0}, // !
    {{0x22, 0x22, 0x22}, 1, 1, 0xFFFFFFFF, 0x02, 0x00, ' ', 0}, // "
    {{0x23, 0x23, 0x23}, 1, 1, 0xFFFFFFFF, 0x02, 0x00, ' ', 0}, // #
    {{0x24, 0x24, 0x24}, 1, 1, 0x00, 0x02, 0x00, ' ', 0}, // $
    {{0x25, 0x25, 0x25}, 1, 1, 0xFFFFFFFF, 0x02, 0x00, ' ', 0}, // %
    {{0x26, 0x26, 0x26}, 1, 1, 0xFFFFFFFF, 0x02, 0x00, ' ', 0}, // &
    {{0x27, 0x27, 0x27}, 1, 1, 0xFFFFFFFF, 0x02, 0x00, ' ', 0}, // '
    {{0x28, 0x28, 0x28}, 1, 1, 0x00, 0x02, 0x00, ' ', 0}, // (
    {{0x29, 0x29, 0x29}, 1, 1, 0x00, 0x02, 0x00, ' ', 0}, // )
    {{0x2A, 0x2A, 0x2A}, 1, 1, 0xFFFFFFFF, 0x02, 0x00, ' ', 0}, // *
    {{0x2B, 0x2B, 0x2B}, 1, 1, 0xFFFFFFFF, 0x02, 0x00, ' ', 0}, // +
    {{0x2C, 0x2C, 0x2C}, 1, 1, 0xFFFFFFFF, 0x02, 0x00, ' ', 0}, // ,
    {{0x2D, 0x2D, 0x2D}, 1, 1, 0xFFFFFFFF, 0x02, 0x00, ' ', 0}, // -
    {{0x2E, 0x2E, 0x2E}, 1, 1, 0xFFFFFFFF, 0x02, 0x00, ' ', 0}, // .
    {{0x2F, 0x2F, 0x2F}, 1, 1, 0xFFFFFFFF, 0x02, 0x00, ' ', 0}, // /
    {{0x30, 0x30, 0x30}, 1, 1, 0xFFFFFFFF, 0x02, 0x00, '0', 0}, // 0
    {{0x31, 0x31, 0x31}, 1, 1, 0xFFFFFFFF, 0x02, 0x00, '1', 0}, // 1
    {{0x32, 0x32, 0x32}, 1, 1, 0xFFFFFFFF, 0x02, 0x00, '2', 0}, // 2
    {{0x33, 0x33, 0x33}, 1, 1, 0xFFFFFFFF, 0x02, 0x00, '3', 0}, // 3
    {{0x34, 0x34, 0x34}, 1, 1, 0xFFFFFFFF, 0x02, 0x00, '4', 0}, // 4
    {{0x35, 0x35, 0x35}, 1, 1, 0xFFFFFFFF, 0x02, 0x00, '5', 0}, // 5
    {{0x36, 0x36, 0x36}, 1, 1, 0xFFFFFFFF, 0x02, 0x00, '6', 0}, // 6
    {{0x37, 0x37, 0x37}, 1, 1, 0xFFFFFFFF, 0x02, 0x00, '7', 0}, // 7
    {{0x38, 0x38, 0x38}, 1, 1, 0xFFFFFFFF, 0x02, 0x00, '8', 0}, // 8
    {{0x39, 0x39, 0x39}, 1, 1, 0xFFFFFFFF, 0x02, 0x00, '9', 0}, // 9
    {{0x3A, 0x3A, 0x3A}, 1, 1, 0xFFFFFFFF, 0x02, 0x00, ' ', 0}, // :
    {{0x3B, 0x3B, 0x3B}, 1, 1, 0x00, 0x02, 0x00, ' ', 0}, // ;
    {{0x3C, 0x3C, 0x3C}, 1, 1, 0x00, 0x02, 0x00, ' ', 0}, // <
    {{0x3D, 0x3D, 0x3D}, 1, 1, 0xFFFFFFFF, 0x02, 0x00, ' ', 0}, // =
    {{0x3E, 0x3E, 0x3E}, 1, 1, 0x00, 0x02, 0x00, ' ', 0}, // >
    {{0x3F, 0x3F, 0x3F}, 1, 1, 0xFFFFFFFF, 0x02, 0x00, ' ', 0}, // ?
    {{0x40, 0x40, 0x40}, 1, 1, 0xFFFFFFFF, 0x02, 0x00, ' ', 0}, // @
    {{0x41, 0x41, 0x41}, 1, 1, 0xFFFFFFFF, 0x02, 0x00, 'A', 0}, // A
    {{0x42, 0x42, 0x42}, 1, 1, 0xFFFFFFFF, 0x02, 0x00, 'B', 0}, // B
    {{0x43, 0x43, 0x43}, 1, 1, 0xFFFFFFFF, 0x02, 0x00, 'C', 0}, // C
    {{0x44, 0x44, 0x44}, 1, 1, 0xFFFFFFFF, 0x02, 0x00, 'D', 0}, // D
    {{0x45, 0x45, 0x45}, 1, 1, 0xFFFFFFFF, 0x02, 0x00, 'E', 0}, // E
    {{0x46, 0x46, 0x46}, 1, 1, 0xFFFFFFFF, 0x02, 0x00, 'F', 0}, // F
    {{0x47, 0x47, 0x47}, 1, 1, 0xFFFFFFFF, 0x02, 0x00, 'G', 0}, // G
    {{0x48, 0x48, 0x48}, 1, 1, 0xFFFFFFFF, 0x02, 0x00, 'H', 0}, // H
    {{0x49, 0x49, 0x49}, 1, 1, 0xFFFFFFFF, 0x02, 0x00, 'I', 0}, // I
    {{0x4A, 0x4A, 0x4A}, 1, 1, 0xFFFFFFFF, 0x02, 0x00, 'J', 0}, // J
    {{0x4B, 0x4B, 0x4B}, 1, 1, 0xFFFFFFFF, 0x02, 0x00, 'K', 0}, // K
    {{0x4C, 0x4C, 0x4C}, 1, 1, 0xFFFFFFFF, 0x02, 0x00, 'L', 0}, // L
    {{0x4D, 0x4D, 0x4D}, 1, 1, 0xFFFFFFFF, 0x02, 0x00, 'M', 0}, // M
    {{0x4E, 0x4E, 0x4E}, 1, 1, 0xFFFFFFFF, 0x02, 0x08, 'N', 0}, // N
    {{0x4F, 0x4F, 0x4F}, 1, 1, 0xFFFFFFFF, 0x02, 0xF7, 'O', 0}, // O
    {{0x50, 0x50, 0x50}, 1, 1, 0xFFFFFFFF, 0x02, 0x0B, 'P', 0}, // P
    {{0x51, 0x51, 0x51}, 1, 1, 0xFFFFFFFF, 0x02, 0x0C, 'Q', 0}, // Q
    {{0x52, 0x52, 0x52}, 1, 1, 0xFFFFFFFF, 0x02, 0x0E, 'R', 0}, // R
    {{0x53, 0x53, 0x53}, 1, 1, 0xFFFFFFFF, 0x02, 0x0F, 'S', 0}, // S
    {{0x54, 0x54, 0x54}, 1, 1, 0xFFFFFFFF, 0x02, 0x10, 'T', 0}, // T
    {{0x55, 0x55, 0x55}, 1, 1, 0xFFFFFFFF, 0x02, 0x11, 'U', 0}, // U
    {{0x56, 0x56, 0x56}, 1, 1, 0xFFFFFFFF, 0x02, 0x12, 'V', 0}, // V
    {{0x57, 0x57, 0x57}, 1, 1, 0xFFFFFFFF, 0x02, 0x13, 'W', 0}, // W
    {{0x58, 0x58, 0x58}, 1, 1, 0xFFFFFFFF, 0x02, 0x14, 'X', 0}, // X
    {{0x59, 0x59, 0x59}, 1, 1, 0xFFFFFFFF, 0x02, 0x15, 'Y', 0}, // Y
    {{0x5A, 0x5A, 0x5A}, 1, 1, 0xFFFFFFFF, 0x02, 0x16, 'Z', 0}, // Z
    {{0x5B, 0x5B, 0x5B}, 1, 1, 0x00, 0x02, 0x17, ' ', 0}, // [
    {{0x5C, 0x5C, 0x5C}, 1, 1, 0xFFFFFFFF, 0x02, 0x18, ' ', 0},
    {{0x5D, 0x5D, 0x5D}, 1, 1, 0x00, 0x02, 0x19, ' ', 0}, // ]
    {{0x5E, 0x5E, 0x5E}, 1, 1, 0x00, 0x02, 0x1A, ' ', 0}, // ^
    {{0x5F, 0x5F, 0x5F}, 1, 1, 0xFFFFFFFF, 0x02, 0x1B, ' ', 0}, // _
    {{0x60, 0x60, 0x60}, 1, 1, 0x00, 0x02, 0x1C, ' ', 0}, // `
    {{0x61, 0x61, 0x61}, 1, 1, 0xFFFFFFFF, 0x02, 0x1D, 'A', 0}, // a
    {{0x62, 0x62, 0x62}, 1, 1, 0xFFFFFFFF, 0x02, 0x1E, 'B', 0}, // b
    {{0x63, 0x63, 0x63}, 1, 1, 0xFFFFFFFF, 0x02, 0x1F, 'C', 0}, // c
    {{0x64, 0x64, 0x64}, 1, 1, 0xFFFFFFFF, 0x02, 0x83, 'D', 0}, // d
    {{0x65, 0x65, 0x65}, 1, 1, 0xFFFFFFFF, 0x02, 0x84, 'E', 0}, // e
    {{0x66, 0x66, 0x66}, 1, 1, 0xFFFFFFFF, 0x02, 0x85, 'F', 0}, // f
    {{0x67, 0x67, 0x67}, 1, 1, 0xFFFFFFFF, 0x02, 0x86, 'G', 0}, // g
    {{0x68, 0x68, 0x68}, 1, 1, 0xFFFFFFFF, 0x02, 0x87, 'H', 0}, // h
    {{0x69, 0x69, 0x69}, 1, 1, 0xFFFFFFFF, 0x02, 0x88, 'I', 0}, // i
    {{0x6A, 0x6A, 0x6A}, 1, 1, 0xFFFFFFFF, 0x02, 0x89, 'J', 0}, // j
    {{0x6B, 0x6B, 0x6B}, 1, 1, 0xFFFFFFFF, 0x02, 0x8A, 'K', 0}, // k
    {{0x6C, 0x6C, 0x6C}, 1, 1, 0xFFFFFFFF, 0x02, 0x8B, 'L', 0}, // l
    {{0x6D, 0x6D, 0x6D}, 1, 1, 0xFFFFFFFF, 0x02, 0x8C, 'M', 0}, // m
    {{0x6E, 0x6E, 0x6E}, 1, 1, 0xFFFFFFFF, 0x02, 0x8D, 'N', 0}, // n
    {{0x6F, 0x6F, 0x6F}, 1, 1, 0xFFFFFFFF, 0x02, 0x8E, 'O', 0}, // o
    {{0x70, 0x70, 0x70}, 1, 1, 0xFFFFFFFF, 0x02, 0x8F, 'P', 0}, // p
    {{0x71, 0x71, 0x71}, 1, 1, 0xFFFFFFFF, 0x02, 0x90, 'Q', 0}, // q
    {{0x72, 0x72, 0x72}, 1, 1, 0xFFFFFFFF, 0x02, 0x91, 'R', 0}, // r
    {{0x73, 0x73, 0x73}, 1, 1, 0xFFFFFFFF, 0x02, 0x92, 'S', 0}, // s
    {{0x74, 0x74, 0x74}, 1, 1, 0xFFFFFFFF, 0x02, 0x93, 'T', 0}, // t
    {{0x75, 0x75, 0x75}, 1, 1, 0xFFFFFFFF, 0x02, 0x94, 'U', 0}, // u
    {{0x76, 0x76, 0x76}, 1, 1, 0xFFFFFFFF, 0x02, 0x95, 'V', 0}, // v
    {{0x77, 0x77, 0x77}, 1, 1, 0xFFFFFFFF, 0x02, 0x96, 'W', 0}, // w
    {{0x78, 0x78, 0x78}, 1, 1, 0xFFFFFFFF, 0x02, 0x97, 'X', 0}, // x
    {{0x79, 0x79, 0x79}, 1, 1, 0xFFFFFFFF, 0x02, 0x98, 'Y', 0}, // y
    {{0x7A, 0x7A, 0x7A}, 1, 1, 0xFFFFFFFF, 0x02, 0x99, 'Z', 0}, // z
    {{0x7B, 0x7B, 0x7B}, 1, 1, 0x00, 0x02, 0x9A, ' ', 0}, // {
    {{0x7C, 0x7C, 0x7C}, 1, 1, 0x00, 0x02, 0x9B, ' ', 0}, // |
    {{0x7D, 0x7D, 0x7D}, 1, 1, 0x00, 0x02, 0x9C, ' ', 0}, // }
    {{0x7E, 0x7E, 0x7E}, 1, 1, 0x00, 0x02, 0x9D, ' ', 0}, // ~
    {{0x7F, 0x7F, 0x7F}, 1, 1, 0x00, 0x01, 0x9E, ' ', 0},
    {{0x80, 0x80, 0x80}, 1, 1, 0x00, 0x01, 0x9F, ' ', 0},
    {{0x81, 0x81, 0x81}, 1, 1, 0x00, 0x01, 0xA0, ' ', 0},
    {{0x82, 0x82, 0x82}, 1, 1, 0x00, 0x01, 0xA1, ' ', 0},
    {{0x83, 0x83, 0x83}, 1, 1, 0x10, 0x64, 0xA2, ' ', 0},
    {{0x84, 0x84, 0x84}, 2, 1, 0x10, 0x65, 0xA3, ' ', 0},
    {{0x85, 0x85, 0x85}, 3, 1, 0x10, 0x66, 0xA4, ' ', 0},
    {{0x86, 0x86, 0x86}, 4, 1, 0x10, 0x67, 0xA5, ' ', 0},
    {{0x87, 0x87, 0x87}, 5, 1, 0x10, 0x68, 0xA6, ' ', 0},
    {{0x88, 0x88, 0x88}, 6, 1, 0x10, 0x69, 0xA7, ' ', 0},
    {{0x89, 0x89, 0x89}, 7, 1, 0x10, 0x6A, 0xA8, ' ', 0},
    {{0x8A, 0x8A, 0x8A}, 8, 1, 0x10, 0x6B, 0xA9, ' ', 0},
    {{0x8B, 0x8B, 0x8B}, 9, 1, 0x10, 0x6C, 0xAA, ' ', 0},
    {{0x8C, 0x8C, 0x8C}, 10, 1, 0x10, 0x6D, 0xAB, ' ', 0},
    {{0x8D, 0x8D, 0x8D}, 11, 1, 0x10, 0x6E, 0xAC, ' ', 0},
    {{0x8E, 0x8E, 0x8E}, 12, 1, 0x10, 0x6F, 0xAD, ' ', 0},
    {{0x8F, 0x8F, 0x8F}, 13, 1, 0x10, 0x70, 0xAE, ' ', 0},
    {{0x90, 0x90, 0x90}, 14, 1, 0x10, 0x71, 0xAF, ' ', 0},
    {{0x91, 0x91, 0x91}, 15, 1, 0x10, 0x72, 0xB1, ' ', 0},
    {{0x92, 0x92, 0x92}, 16, 1, 0x10, 0x73, 0xB2, ' ', 0},
    {{0x93, 0x93, 0x93}, 17, 1, 0x10, 0x74, 0xB3, ' ', 0},
    {{0x94, 0x94, 0x94}, 18, 1, 0x10, 0x75, 0xB4, ' ', 0},
    {{0x95, 0x95, 0x95}, 19, 1, 0x10, 0x76, 0xB5, ' ', 0},
    {{0x96, 0x96, 0x96}, 20, 1, 0x10, 0x77, 0xB6, ' ', 0},
    {{0x97, 0x97, 0x97}, 21, 1, 0x10, 0x78, 0xB7, ' ', 0},
    {{0x98, 0x98, 0x98}, 22, 1, 0x10, 0x79, 0xB8, ' ', 0},
    {{0x99, 0x99, 0x99}, 23, 1, 0x10, 0x7A, 0xB9, ' ', 0},
    {{0x9A, 0x9A, 0x9A}, 24, 1, 0x10, 0x7B, 0xBA, ' ', 0},
    {{0x9B, 0x9B, 0x9B}, 25, 1, 0x10, 0x7C, 0xBB, ' ', 0},
    {{0x9C, 0x9C, 0x9C}, 1, 1, 0x10, 0x7D, 0xBC, ' ', 0},
    {{0x9D, 0x9D, 0x9D}, 1, 1, 0x10, 0x7E, 0xBD, ' ', 0},
    {{0x9E, 0x9E, 0x9E}, 1, 1, 0x10, 0x7F, 0xBE, ' ', 0},
    {{0x9F, 0x9F, 0x9F}, 1, 1, 0x10, 0x80, 0xBF, ' ', 0},
    {{0xA0, 0xA0, 0xA0}, 1, 1, 0x10, 0x81, 0x00, ' ', 0},
    {{0xA1, 0xA1, 0xA1}, -1, 1, 0x10, 0x82, 0x00, ' ', 0},
    {{0xA2, 0xA2, 0xA2}, -2, 1, 0x10, 0x83, 0x00, ' ', 0},
    {{0xA3, 0xA3, 0xA3}, -3, 1, 0x10, 0x84, 0x00, ' ', 0},
    {{0xA4, 0xA4, 0xA4}, -4, 1, 0x10, 0x85, 0x00, ' ', 0},
    {{0xA5, 0xA5, 0xA5}, -5, 1, 0x10, 0x86, 0x00, ' ', 0},
    {{0xA6, 0xA6, 0xA6}, -6, 1, 0x10, 0x87, 0x00, ' ', 0},
    {{0xA7, 0xA7, 0xA7}, -7, 1, 0x10, 0x88, 0x00, ' ', 0},
    {{0xA8, 0xA8, 0xA8}, 1, 1, 0x10, 0x89, 0x00, ' ', 0},
    {{0xA9, 0xA9, 0xA9}, 1, 1, 0x10, 0x8A, 0x00, ' ', 0},
    {{0xAA, 0xAA, 0xAA}, 1, 1, 0x10, 0x8B, 0x00, ' ', 0},
    {{0xAB, 0xAB, 0xAB}, 1, 1, 0x10, 0x8C, 0x00, ' ', 0},
    {{0xAC, 0xAC, 0xAC}, 1, 1, 0x10, 0x8D, 0x00, ' ', 0},
    {{0xAD, 0xAD, 0xAD}, 1, 1, 0x10, 0x8E, 0x00, ' ', 0},
    {{0xAE, 0xAE, 0xAE}, 1, 1, 0x10, 0x8F, 0x00, ' ', 0},
    {{0xAF, 0xAF, 0xAF}, 1, 1, 0x10, 0x90, 0x00, ' ', 0},
    {{0xB0, 0xB0, 0xB0}, 1, 1, 0x00, 0x02, 0x00, ' ', 0},
    {{0xB1, 0xB1, 0xB1}, 1, 1, 0x10, 0x91, 0x00, ' ', 0},
    {{0xB2, 0xB2, 0xB2}, 1, 1, 0x10, 0x92, 0x00, ' ', 0},
    {{0xB3, 0xB3, 0xB3}, 1, 1, 0x10, 0x93, 0x00, ' ', 0},
    {{0xB4, 0xB4, 0xB4}, 1, 1, 0x10, 0x94, 0x00, ' ', 0},
    {{0xB5, 0xB5, 0xB5}, 1, 1, 0x10, 0x95, 0x00, ' ', 0},
    {{0xB6, 0xB6, 0xB6}, 1, 1, 0x10, 0x96, 0x00, ' ', 0},
    {{0xB7, 0xB7, 0xB7}, 1, 1, 0x10, 0x97, 0x00, ' ', 0},
    {{0xB8, 0xB8, 0xB8}, 1, 1, 0x10, 0x98, 0x00, ' ', 0},
    {{0xB9, 0xB9, 0xB9}, 1, 1, 0x10, 0x99, 0x00, ' ', 0},
    {{0xBA, 0xBA, 0xBA}, 1, 1, 0x10, 0x9A, 0x00, ' ', 0},
    {{0xBB, 0xBB, 0xBB}, 1, 1, 0x10, 0x9B, 0x00, ' ', 0},
    {{0xBC, 0xBC, 0xBC}, 1, 1, 0x10, 0x9C, 0x00, ' ', 0},
    {{0xBD, 0xBD, 0xBD}, 1, 1, 0x10, 0x9D, 0x00, ' ', 0},
    {{0xBE, 0xBE, 0xBE}, 1, 1, 0x10, 0x9E, 0x00, ' ', 0},
    {{0xBF, 0xBF, 0xBF}, 1, 1, 0x10, 0x9F, 0x00, ' ', 0},
    {{0xC0, 0xC0, 0xC0}, 1, 2, 0xC0, 0x02, 0x00, 'A', 0},
    {{0xC1, 0xC1, 0xC1}, 1, 3, 0x06, 0x02, 0x00, 'A', 0},
    {{0xC2, 0xC2, 0xC2}, 1, 4, 0x44, 0x02, 0x00, 'A', 0},
    {{0xC3, 0xC3, 0xC3}, 1, 5, 0x04, 0x02, 0x00, 'A', 0},
    {{0xC4, 0xC4, 0xC4}, 1, 6, 0x08, 0x02, 0x00, 'A', 0},
    {{0xC5, 0xC5, 0xC5}, 1, 7, 0x00, 0x00, 0x00, 'A', 0},
    {{0xC6, 0xC6, 0xC6}, 1, 8, 0x00, 0x00, 0x00, 'A', 0},
    {{0xC7, 0xC7, 0xC7}, 1, 9, 0x44, 0x02, 0x00, 'C', 0},
    {{0xC8, 0xC8, 0xC8}, 1, 10, 0xC0, 0x02, 0x00, 'E', 0},
    {{0xC9, 0xC9, 0xC9}, 1, 11, 0x46, 0x02, 0x00, 'E', 0},
    {{0xCA, 0xCA, 0xCA}, 1, 12, 0x44, 0x02, 0x00, 'E', 0},
    {{0xCB, 0xCB, 0xCB}, 1, 13, 0x40, 0x02, 0x00, 'E', 0},
    {{0xCC, 0xCC, 0xCC}, 1, 14, 0x80, 0x02, 0x00, 'I', 0},
    {{0xCD, 0xCD, 0xCD}, 1, 15, 0x06, 0x02, 0x00, 'I', 0},
    {{0xCE, 0xCE, 0xCE}, 1, 16, 0x40, 0x02, 0x00, 'I', 0},
    {{0xCF, 0xCF, 0xCF}, 1, 17, 0x40, 0x02, 0x00, 'I', 0},
    {{0xD0, 0xD0, 0xD0}, 1, 18, 0x00, 0x00, 0x00, 'D', 0},
    {{0xD1, 0xD1, 0xD1}, 1, 19, 0x02, 0x02, 0x00, 'N', 0},
    {{0xD2, 0xD2, 0xD2}, 1, 20, 0x00, 0x00, 0x00, 'O', 0},
    {{0xD3, 0xD3, 0xD3}, 1, 21, 0x06, 0x02, 0x00, 'O', 0},
    {{0xD4, 0xD4, 0xD4}, 1, 22, 0x40, 0x02, 0x00, 'O', 0},
    {{0xD5, 0xD5, 0xD5}, 1, 23, 0x04, 0x02, 0x00, 'O', 0},
    {{0xD6, 0xD6, 0xD6}, 1, 24, 0x08, 0x02, 0x00, 'O', 0},
    {{0xD7, 0xD7, 0xD7}, 1, 25, 0x00, 0x00, 0x00, ' ', 0},
    {{0xD8, 0xD8, 0xD8}, 1, 1, 0x00, 0x00, 0x00, 'O', 0},
    {{0xD9, 0xD9, 0xD9}, 1, 1, 0xC0, 0x02, 0x00, 'U', 0},
    {{0xDA, 0xDA, 0xDA}, 1, 1, 0x06, 0x02, 0x00, 'U', 0},
    {{0xDB, 0xDB, 0xDB}, 1, 1, 0x40, 0x02, 0x00, 'U', 0},
    {{0xDC, 0xDC, 0xDC}, 1, 1, 0x08, 0x02, 0x00, 'U', 0},
    {{0xDD, 0xDD, 0xDD}, 1, -1, 0x00, 0x00, 0x00, 'Y', 0},
    {{0xDE, 0xDE, 0xDE}, 1, -2, 0x00, 0x00, 0x00, 'T', 0},
    {{0xDF, 0xDF, 0xDF}, 1, -3, 0x08, 0x02, 0x00, 'S', 0},
    {{0xE0, 0xE0, 0xE0}, 1, -4, 0xC0, 0x02, 0x00, 'A', 0},
    {{0xE1, 0xE1, 0xE1}, 1, -5, 0x06, 0x02, 0x00, 'A', 0},
    {{0xE2, 0xE2, 0xE2}, 1, -6, 0x44, 0x02, 0x00, 'A', 0},
    {{0xE3, 0xE3, 0xE3}, 1, -7, 0x04, 0x02, 0x00, 'A', 0},
    {{0xE4, 0xE4, 0xE4}, 1, 1, 0x08, 0x02, 0x00, 'A', 0},
    {{0xE5, 0xE5, 0xE5}, 1, 1, 0x00, 0x00, 0x00, 'A', 0},
    {{0xE6, 0xE6, 0xE6}, 1, 1, 0x00, 0x00, 0x00, 'A', 0},
    {{0xE7, 0xE7, 0xE7}, 1, 1, 0x44, 0x02, 0x00, 'C', 0},
    {{0xE8, 0xE8, 0xE8}, 1, 1, 0xC0, 0x02, 0x00, 'E', 0},
    {{0xE9, 0xE9, 0xE9}, 1, 1, 0x46, 0x02, 0x00, 'E', 0},
    {{0xEA, 0xEA, 0xEA}, 1, 1, 0x44, 0x02, 0x00, 'E', 0},
    {{0xEB, 0xEB, 0xEB}, 1, 1, 0x40, 0x02, 0x00, 'E', 0},
    {{0xEC, 0xEC, 0xEC}, 1, 1, 0x80, 0x02, 0x00, 'I', 0},
    {{0xED, 0xED, 0xED}, 1, 1, 0x06, 0x02, 0x00, 'I', 0},
    {{0xEE, 0xEE, 0xEE}, 1, 1, 0x40, 0x02, 0x00, 'I', 0},
    {{0xEF, 0xEF, 0xEF}, 1, 1, 0x40, 0x02, 0x00, 'I', 0},
    {{0xF0, 0xF0, 0xF0}, 1, 1, 0x00, 0x00, 0x00, 'D', 0},
    {{0xF1, 0xF1, 0xF1}, 1, 1, 0x02, 0x02, 0x00, 'N', 0},
    {{0xF2, 0xF2, 0xF2}, 1, 1, 0x00, 0x00, 0x00, 'O', 0},
    {{0xF3, 0xF3, 0xF3}, 1, 1, 0x06, 0x02, 0x00, 'O', 0},
    {{0xF4, 0xF4, 0xF4}, 1, 1, 0x40, 0x02, 0x00, 'O', 0},
    {{0xF5, 0xF5, 0xF5}, 1, 1, 0x04, 0x02, 0x00, 'O', 0},
    {{0xF6, 0xF6, 0xF6}, 1, 1, 0x08, 0x02, 0x00, 'O', 0},
    {{0xF7, 0xF7, 0xF7}, 1, 1, 0x10, 0x4F, 0x00, ' ', 0},
    {{0xF8, 0xF8, 0xF8}, 1, 1, 0x00, 0x00, 0x00, 'O', 0},
    {{0xF9, 0xF9, 0xF9}, 1, 1, 0xC0, 0x02, 0x00, 'U', 0},
    {{0xFA, 0xFA, 0xFA}, 1, 1, 0x06, 0x02, 0x00, 'U', 0},
    {{0xFB, 0xFB, 0xFB}, 1, 1, 0x40, 0x02, 0x00, 'U', 0},
    {{0xFC, 0xFC, 0xFC}, 1, 1, 0x08, 0x02, 0x00, 'U', 0},
    {{0xFD, 0xFD, 0xFD}, 1, 1, 0x00, 0x00, 0x00, 'Y', 0},
    {{0xFE, 0xFE, 0xFE}, 1, 1, 0x00, 0x00, 0x00, 'T', 0},
    {{0xFF, 0xFF, 0xFF}, 1, 1, 0x10, 0xFF, 0x00, ' ', 0},
};

namespace {

// Checks at compile time that the lead bytes and the high bytes they stand for map to each other
// both ways: row 0x08 has class 0x4E, and row 0x4E names lead byte 0x08.
constexpr bool Table_is_consistent()
{
    int leads = 0;
    for (int b = 0; b < 256; ++b) {
        const CHAR_CLASS_REC& r = CHAR_CLASS[b];
        if (r.code[0] != b || r.code[1] != b || r.code[2] != b || r.reserved != 0)
            return false;
        if (r.char_class > CC_PRINTABLE) {
            ++leads;
            // Every lead byte but 0xFF stands for a high byte whose row names it back.
            if (b != 0xFF && CHAR_CLASS[r.char_class].lead_byte != b)
                return false;
        }
        // Only rows 0x4E to 0x9F may name a lead byte, and the next test makes sure each of them
        // does, so no high byte in that range is without one.
        if (r.lead_byte != 0 && (b < 0x4E || b > 0x9F || CHAR_CLASS[r.lead_byte].char_class != b))
            return false;
        if ((b >= 0x4E && b <= 0x9F) != (r.lead_byte != 0))
            return false;
    }
    // The 82 high bytes from 0x4E to 0x9F plus the special lead byte 0xFF make 83.
    return leads == 83 && CHAR_CLASS[0xFF].char_class == CC_ZERO_LOW;
}
static_assert(Table_is_consistent());

// char may be signed; without the cast, bytes from 0x80 up would become negative table indexes.
inline uint8_t Byte(char c) { return static_cast<uint8_t>(c); }

// Bytes of s before its terminator, at most max.
int32_t Bounded_len(const char* s, int32_t max)
{
    int32_t n = 0;
    while (n < max && s[n] != 0)
        ++n;
    return n;
}

// Of the first n bytes of s, the most that end on a character boundary: n, or n - 1 when the last
// byte is a lead byte whose trail byte lies beyond n.
int32_t Whole_chars(const char* s, int32_t n)
{
    int32_t i = 0;
    while (i < n) {
        if (Is_lead_byte(Byte(s[i]))) {
            // The pair would be split by the cut, so the result ends before it: for A, 0x08 and a
            // trail byte with n = 2 the answer is 1.
            if (i + 1 >= n)
                return i;
            i += 2;
        } else {
            ++i;
        }
    }
    return n;
}

// Bytes of the character at s (which is not the terminator): 2 for a lead byte with its trail
// byte, 1 otherwise (a lead byte before the terminator stands alone).
inline int32_t Char_len(const char* s) { return Is_lead_byte(Byte(s[0])) && s[1] != 0 ? 2 : 1; }

// Whitespace as a character of the code page: 0x0B and 0x0C followed by a trail byte are
// ideographs, not vertical tab and form feed.
inline bool Space_at(const char* s) { return Is_text_space(Byte(s[0])) && Char_len(s) == 1; }

// Folds A to Z only, independent of the locale. Accented letters stay as they are, so they match
// only in the same case.
inline uint8_t Ascii_lower(uint8_t c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

inline bool Is_digit(char c) { return c >= '0' && c <= '9'; }

// Lead bytes count as printable too, because their class value lies above CC_PRINTABLE.
inline bool Printable(uint8_t c) { return CHAR_CLASS[c].char_class >= CC_PRINTABLE; }

} // namespace

// Fills the field with zeros up to and including dst[len], so dst needs len + 1 bytes and no old
// bytes stay behind the text. A null src gives an all-zero field. Returns the bytes copied.
int32_t Str_copy_pad_dbcs(char* dst, const char* src, int32_t len)
{
    if (!dst || len < 0)
        return 0;
    int32_t n = src ? Bounded_len(src, len) : 0;
    // Only a copy that used the whole length can have split a character; a shorter one ended at
    // the terminator.
    if (n == len)
        n = Whole_chars(src, n);
    // memmove, since src and dst may overlap.
    if (n > 0)
        std::memmove(dst, src, n);
    std::memset(dst + n, 0, static_cast<size_t>(len - n) + 1);
    return n;
}

// As Str_copy_pad_dbcs, but writes only one terminator and leaves the rest of dst as it was; dst
// still needs room for len + 1 bytes.
int32_t Str_copy_dbcs(char* dst, const char* src, int32_t len)
{
    if (!dst || len < 0)
        return 0;
    int32_t n = src ? Bounded_len(src, len) : 0;
    if (n == len)
        n = Whole_chars(src, n);
    if (n > 0)
        std::memmove(dst, src, n);
    dst[n] = 0;
    return n;
}

// Cuts at a byte, not at a character, so a two-byte character at the limit can lose its trail
// byte. Use Str_copy_dbcs where that matters.
int32_t Str_copy_bounded(char* dst, const char* src, int32_t len)
{
    if (!dst || len < 0)
        return 0;
    int32_t n = src ? Bounded_len(src, len) : 0;
    if (n > 0)
        std::memmove(dst, src, n);
    dst[n] = 0;
    return n;
}

// Returns how many bytes did not fit, 0 when all did: "abcdef" with len 4 stores "abcd" and
// returns 2. Without a destination the whole length is returned.
int32_t Str_lcopy(char* dst, const char* src, int32_t len)
{
    if (!src)
        src = "";
    if (!dst || len < 0)
        return static_cast<int32_t>(std::strlen(src));
    int32_t n = Bounded_len(src, len);
    std::memmove(dst, src, n);
    dst[n] = 0;
    return static_cast<int32_t>(std::strlen(src + n));
}

// Appends at the cursor and leaves it on the new terminator, so calls can be chained. The
// terminator may be written at end itself, so that byte must belong to the buffer; a null end
// means no limit. Returns the bytes left over, which makes 0 the sign that everything fitted.
int32_t Str_append_cursor(char** cursor, const char* src, const char* end)
{
    if (!src)
        src = "";
    if (!cursor || !*cursor || (end && *cursor > end))
        return static_cast<int32_t>(std::strlen(src));
    char* c = *cursor;
    while (*src != 0 && (!end || c < end))
        *c++ = *src++;
    *c = 0;
    *cursor = c;
    return static_cast<int32_t>(std::strlen(src));
}

// Writes prefix and formatted text, at most size bytes plus a terminator, so out needs size + 1
// bytes. The text has precedence and the prefix gets what room is left: size 10 with a text of 7
// bytes and the prefix "ABCDE" gives "ABC" and the text.
char* Format_prefixed(char* out, int32_t size, const char* prefix, const char* format, ...)
{
    if (!out)
        return out;
    if (size > FORMAT_PREFIXED_MAX)
        size = FORMAT_PREFIXED_MAX;
    if (size <= 0 || !format) {
        out[0] = 0;
        return out;
    }
    // Formatted first, so that the prefix or an argument may be out itself.
    char text[FORMAT_PREFIXED_MAX + 1];
    va_list ap;
    va_start(ap, format);
    int full = std::vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
    if (full < 0)
        text[0] = 0;
    int32_t text_len = Bounded_len(text, FORMAT_PREFIXED_MAX);
    // vsnprintf cuts at a byte, so a text longer than the buffer may end in half a character,
    // which is dropped here.
    if (full > FORMAT_PREFIXED_MAX)
        text_len = Whole_chars(text, text_len);

    int32_t prefix_len = 0;
    if (text_len < size && prefix) {
        // Reached only when the text is shorter than size, so room is at least 1.
        int32_t room = size - text_len;
        prefix_len = Bounded_len(prefix, room);
        if (prefix_len == room)
            prefix_len = Whole_chars(prefix, prefix_len);
    } else if (text_len > size) {
        text_len = Whole_chars(text, size);
    }
    // The prefix may be out itself, so its bytes are moved, and before the text is written over
    // them.
    if (prefix_len > 0)
        std::memmove(out, prefix, prefix_len);
    std::memcpy(out + prefix_len, text, text_len);
    out[prefix_len + text_len] = 0;
    return out;
}

// Compares as unsigned bytes with A to Z folded to lower case, and null as an empty text.
// Negative, 0 or positive as for strcmp. Folding to lower case puts "_" (0x5F) before the letters.
int32_t Str_icmp(const char* a, const char* b)
{
    const auto* p = reinterpret_cast<const uint8_t*>(a ? a : "");
    const auto* q = reinterpret_cast<const uint8_t*>(b ? b : "");
    for (;;) {
        bool lead = Is_lead_byte(*p);
        // A lead byte is not folded. No folded letter has the value of a lead byte, so equal
        // values here mean that both sides have the same kind of character.
        int32_t x = lead ? *p : Ascii_lower(*p);
        int32_t y = Is_lead_byte(*q) ? *q : Ascii_lower(*q);
        if (x != y)
            return x - y;
        if (x == 0)
            return 0;
        ++p;
        ++q;
        if (lead) {
            // The same lead byte on both sides: the trail bytes compare as they are.
            if (*p != *q)
                return *p - *q;
            // Both texts end in a lone lead byte; stepping on would read past their terminators.
            if (*p == 0)
                return 0;
            ++p;
            ++q;
        }
    }
}

// Works in place. A trail byte with the value of a capital letter belongs to its character and
// must not be changed, so only one-byte characters are folded.
char* Str_lower(char* text)
{
    if (!text)
        return text;
    for (char* p = text; *p != 0;) {
        int32_t n = Char_len(p);
        if (n == 1)
            *p = static_cast<char>(Ascii_lower(Byte(*p)));
        p += n;
    }
    return text;
}

// Keeps a pool of terminated texts packed from begin in Str_icmp order, with the cursor behind the
// last one. A text that is already there, in whatever case, is not added again: the stored one is
// returned and count stays. Null means a bad argument, an empty text or no room. Inserting moves
// the later texts up, so pointers returned earlier for them no longer fit.
char* Insert_sorted_string(const char* text, int32_t* count, char** cursor, char* begin, char* end)
{
    if (!text || !count || !cursor || !*cursor || !begin || !end)
        return nullptr;
    char* c = *cursor;
    size_t len = std::strlen(text);
    // The cursor must be at begin or just behind a terminator; otherwise the walk over the pool
    // would not end exactly there.
    if (len == 0 || !(begin < end) || c < begin || c > end || (c > begin && c[-1] != 0))
        return nullptr;

    // The byte before the cursor is 0, so every pooled text ends before the cursor.
    char* place = begin;
    while (place < c) {
        int32_t d = Str_icmp(text, place);
        if (d == 0)
            return place;
        // The pool is sorted, so the first larger text is where the new one belongs.
        if (d < 0)
            break;
        place += std::strlen(place) + 1;
    }
    // The new text needs len + 1 bytes. The extra zero written at the moved cursor can fall on
    // end, which therefore has to be a writable byte.
    if (static_cast<size_t>(end - c) < len + 1)
        return nullptr;
    // Opens the gap: inserting "beta" into "alpha", "delta" moves the 6 bytes of "delta" up by 5,
    // from offset 6 to 11, and the cursor from 12 to 17.
    std::memmove(place + len + 1, place, static_cast<size_t>(c - place));
    std::memcpy(place, text, len + 1);
    ++*count;
    *cursor = c + len + 1;
    **cursor = 0;
    return place;
}

// Cuts trailing whitespace and zero bytes from [start, *cursor) and moves the cursor back to the
// new end. A text of blanks only becomes empty. The byte at the cursor must be writable, as the
// terminator lands there when nothing is cut.
char** Trim_right(char* start, char** cursor)
{
    if (!cursor || !start || !*cursor || *cursor < start)
        return cursor;
    // Walk forward by characters so that a trail byte that looks like whitespace is never taken
    // for it; `keep` ends the last character that is neither whitespace nor a zero byte.
    char* c = *cursor;
    char* keep = start;
    char* p = start;
    while (p < c) {
        // Both bytes must lie before the cursor; a lead byte without its trail byte is judged
        // below as a single byte.
        if (Is_lead_byte(Byte(*p)) && p + 1 < c && p[1] != 0) {
            p += 2;
            keep = p;
            continue;
        }
        if (*p != 0 && !Is_text_space(Byte(*p)))
            keep = p + 1;
        ++p;
    }
    *keep = 0;
    *cursor = keep;
    return cursor;
}

// Removes in place every character that occurs in set: "-" taken from "1-2-3" leaves "123". The
// write position never passes the read position, so no unread byte is overwritten.
void Strip_chars(char* text, const char* set)
{
    if (!text || !set)
        return;
    char* w = text;
    for (const char* r = text; *r != 0;) {
        int32_t n = Char_len(r);
        bool drop = false;
        for (const char* s = set; *s != 0 && !drop;) {
            int32_t m = Char_len(s);
            // The lengths are compared first, so a one-byte member of set cannot match half of a
            // two-byte character.
            drop = m == n && std::memcmp(s, r, n) == 0;
            s += m;
        }
        if (!drop) {
            std::memmove(w, r, n);
            w += n;
        }
        r += n;
    }
    *w = 0;
}

// Cuts the next word out of the text by writing a zero behind it, and leaves the cursor at the
// following word or at the end. At the end it returns an empty token, not null, so callers must
// test for the empty text to stop. Null comes only from a null argument.
char* Next_token(char** cursor)
{
    if (!cursor || !*cursor)
        return nullptr;
    char* p = *cursor;
    while (*p != 0 && Space_at(p))
        ++p;
    char* token = p;
    // Steps by whole characters, so a trail byte equal to a blank does not end the token.
    while (*p != 0 && !Space_at(p))
        p += Char_len(p);
    if (*p != 0) {
        *p++ = 0;
        // Skipping the blanks now lets the caller see from the cursor alone whether another token
        // follows.
        while (*p != 0 && Space_at(p))
            ++p;
    }
    *cursor = p;
    return token;
}

// Finds the first character that is neither a blank nor a control byte, or null when there is none
// before end or the terminator. A lead byte counts as printable and stops the scan, so stepping by
// single bytes cannot land on a trail byte.
const char* Skip_blanks(const char* text, const char* end)
{
    if (!text || !end)
        return nullptr;
    for (const char* p = text; p < end && *p != 0; ++p)
        if (*p != ' ' && Printable(Byte(*p)))
            return p;
    return nullptr;
}

// Returns the blank or control byte that ends the word. A word running up to end or to the
// terminator gives null, as it may be incomplete: "12" fails where "12 " succeeds. A lead byte
// without its trail byte fails likewise.
const char* Find_word_end(const char* text, const char* end)
{
    if (!text || !end)
        return nullptr;
    const char* p = text;
    while (p < end && *p != 0) {
        uint8_t c = Byte(*p);
        if (Is_lead_byte(c)) {
            if (end - p < 2 || p[1] == 0)
                return nullptr;
            p += 2;
        } else if (c != ' ' && Printable(c)) {
            ++p;
        } else {
            return p;
        }
    }
    return nullptr;
}

// Returns the position after the match, and end when there is none; a match in the last byte
// before end also gives end. A zero byte does not stop the search. Trail bytes are stepped over,
// so they never match.
const char* Find_char_dbcs(const char* text, const char* end, uint8_t ch)
{
    if (!text || !end || Is_lead_byte(ch))
        return nullptr;
    const char* p = text;
    while (p < end) {
        if (Byte(*p) == ch)
            return p + 1;
        if (Is_lead_byte(Byte(*p)) && end - p >= 2)
            p += 2;
        else
            ++p;
    }
    return end;
}

// A plain byte-by-byte search that respects case. With end at the end of the text, "AB" is found
// in "xAB=" but not in "xAB".
const char* Str_find_bounded(const char* text, const char* end, const char* pattern)
{
    if (!text || !end || !pattern)
        return nullptr;
    for (const char* s = text; s < end && *s != 0; ++s) {
        for (const char* t = s, *k = pattern;; ++t, ++k) {
            // The comparison reaching end or the terminator ends the search; a whole match
            // counts only with a character behind it, which this test also asks for.
            if (t >= end || *t == 0)
                return nullptr;
            if (*k == 0)
                return s;
            // A mismatch only moves the start on by one byte. Running out of text gives up
            // entirely, because a later start has even fewer bytes left to compare.
            if (*t != *k)
                break;
        }
    }
    return nullptr;
}

// The result lies before end, because a match always has a character behind it; callers may read
// there.
const char* Str_find_end_bounded(const char* text, const char* end, const char* pattern)
{
    const char* s = Str_find_bounded(text, end, pattern);
    return s ? s + std::strlen(pattern) : nullptr;
}

// Takes the first occurrence of the keyword, even inside a longer word, and returns the first
// printable character behind it: "PORT" in "PORT 12 " leads to "12 ".
const char* Find_after_keyword(const char* text, const char* end, const char* keyword)
{
    const char* p = Str_find_end_bounded(text, end, keyword);
    return p ? Skip_blanks(p, end) : nullptr;
}

namespace {
// The word at p (up to Find_word_end) into dst when it has at most max bytes.
const char* Copy_word(char* dst, const char* p, const char* end, int32_t max)
{
    if (!p || max < 0)
        return nullptr;
    const char* q = Find_word_end(p, end);
    // A word that is too long is refused, not cut, and dst stays untouched.
    if (!q || q - p > max)
        return nullptr;
    // A null dst only checks and steps over the word; otherwise dst needs max + 1 bytes.
    if (dst) {
        std::memmove(dst, p, static_cast<size_t>(q - p));
        dst[q - p] = 0;
    }
    return q;
}
}

// Returns the position behind the copied value so that the caller can read on from there: "PORT 12
// " with keyword "PORT" puts "12" into dst. Null when the keyword or a complete value is missing,
// or the value has more than max bytes.
const char* Get_keyword_value(char* dst, const char* text, const char* end, int32_t max,
                              const char* keyword)
{
    return Copy_word(dst, Find_after_keyword(text, end, keyword), end, max);
}

// Takes the next word at text without a keyword. Feeding the returned position back in as text
// reads one word after another.
const char* Get_token_bounded(char* dst, const char* text, const char* end, int32_t max)
{
    return Copy_word(dst, Skip_blanks(text, end), end, max);
}

namespace {

// A decimal integer in the usual form: whitespace, sign, digits.  `stop` is the first byte not
// read, or the start when there are no digits; the magnitude saturates above 32 bits.
struct INT_SCAN {
    // Kept apart from the magnitude, so that each parser can apply the sign after its own range
    // handling.
    bool negative;
    uint64_t magnitude;
    const char* stop;
};

// Above the largest 32-bit value, so both parsers still see that a capped number is out of range,
// and small enough that the next step of times 10 plus a digit fits 64 bits.
constexpr uint64_t MAGNITUDE_CAP = uint64_t{1} << 33;

INT_SCAN Scan_int(const char* text)
{
    INT_SCAN r{false, 0, text};
    const char* p = text;
    while (Is_text_space(Byte(*p)))
        ++p;
    if (*p == '+' || *p == '-')
        r.negative = *p++ == '-';
    // stop still points at the start, so a text such as "+" or "x" leaves unread bytes, which the
    // parsers take as an error.
    if (!Is_digit(*p))
        return r;
    while (Is_digit(*p)) {
        r.magnitude = r.magnitude * 10 + static_cast<uint64_t>(*p - '0');
        if (r.magnitude > MAGNITUDE_CAP)
            r.magnitude = MAGNITUDE_CAP;
        ++p;
    }
    r.stop = p;
    return r;
}

// Tells a real zero from a text that merely gave the value 0. It looks at the raw text: "0" and
// "000" pass, while an empty text, "-0" and " 0" do not.
bool Only_zeros(const char* text)
{
    if (*text == 0)
        return false;
    for (; *text != 0; ++text)
        if (*text != '0')
            return false;
    return true;
}

// The error pointer is optional; a null one is skipped.
int32_t Report(int32_t* error, int32_t value)
{
    if (error)
        *error = value;
    return value;
}

} // namespace

// Sets error to 0 for success and 1 for failure, which also returns 0. The whole text must be
// read, so "12a" and "12 " fail, while leading whitespace before a number other than 0 is
// accepted.
int32_t Parse_int(const char* text, int32_t* error)
{
    if (!text) {
        Report(error, 1);
        return 0;
    }
    INT_SCAN s = Scan_int(text);
    int64_t v = s.negative ? -static_cast<int64_t>(s.magnitude) : static_cast<int64_t>(s.magnitude);
    // A number beyond the range is no error but becomes the nearest limit: "3000000000" gives
    // 2147483647.
    if (v > INT32_MAX)
        v = INT32_MAX;
    if (v < INT32_MIN)
        v = INT32_MIN;
    if (*s.stop != 0 || (v == 0 && !Only_zeros(text))) {
        Report(error, 1);
        return 0;
    }
    Report(error, 0);
    return static_cast<int32_t>(v);
}

// Same rules as Parse_int, with UINT32_MAX for anything of a larger magnitude, whatever its sign.
uint32_t Parse_uint(const char* text, int32_t* error)
{
    if (!text) {
        Report(error, 1);
        return 0;
    }
    INT_SCAN s = Scan_int(text);
    uint32_t v = UINT32_MAX;
    if (s.magnitude <= UINT32_MAX) {
        v = static_cast<uint32_t>(s.magnitude);
        if (s.negative)
            v = 0u - v;
    }
    if (*s.stop != 0 || (v == 0 && !Only_zeros(text))) {
        Report(error, 1);
        return 0;
    }
    Report(error, 0);
    return v;
}

namespace {

// [s, e) is zeros with at most one decimal point among them, at least one zero.
bool Real_zero_text(const char* s, const char* e)
{
    int zeros = 0, points = 0;
    for (; s < e; ++s) {
        if (*s == '0')
            ++zeros;
        else if (*s == '.')
            ++points;
        else
            return false;
    }
    return zeros > 0 && points <= 1;
}

// Parse_real over [s, e).  `fraction`: the form a/b is allowed.
double Real_range(const char* s, const char* e, bool fraction, int32_t* error)
{
    const char* p = s;
    while (p < e && Is_text_space(Byte(*p)))
        ++p;
    bool negative = false;
    if (p < e && (*p == '+' || *p == '-'))
        negative = *p++ == '-';
    // The sign is left out, since std::from_chars does not accept a leading plus; it is applied to
    // the result instead.
    const char* digits = p;
    // Counts digits on both sides of the point, so "5." and ".5" are numbers and "." is not.
    int32_t count = 0;
    while (p < e && Is_digit(*p)) {
        ++p;
        ++count;
    }
    if (p < e && *p == '.') {
        ++p;
        while (p < e && Is_digit(*p)) {
            ++p;
            ++count;
        }
    }
    const char* stop = s;
    double value = 0.0;
    if (count > 0) {
        if (p < e && (*p == 'e' || *p == 'E')) {
            const char* q = p + 1;
            if (q < e && (*q == '+' || *q == '-'))
                ++q;
            // An exponent without digits is not part of the number: "1e" stops before the e, and
            // the unread byte then makes it fail.
            if (q < e && Is_digit(*q)) {
                while (q < e && Is_digit(*q))
                    ++q;
                p = q;
            }
        }
        stop = p;
        // A number beyond the range of a double, either way, is no number: an overflow would
        // give infinity and an underflow 0 from a text that is not zeros.
        auto r = std::from_chars(digits, stop, value, std::chars_format::general);
        if (r.ec != std::errc{} || r.ptr != stop) {
            stop = s;
            value = 0.0;
        }
        if (negative)
            value = -value;
    }
    // The number must reach the end of the range, and a result of 0 must come from a text of
    // zeros.
    if (stop == e && count > 0) {
        if (value != 0.0 || Real_zero_text(s, e)) {
            Report(error, 0);
            return value;
        }
    } else if (fraction) {
        // Splits at the first slash. The right part may not be a fraction itself, so "1/4" gives
        // 0.25 and "1/2/3" fails.
        const void* slash = std::memchr(s, '/', static_cast<size_t>(e - s));
        if (slash) {
            const char* mid = static_cast<const char*>(slash);
            int32_t e1 = 1, e2 = 1;
            double a = Real_range(s, mid, true, &e1);
            double b = Real_range(mid + 1, e, false, &e2);
            // The quotient is a number other than 0 unless a was 0, and a 0 result needs a
            // text of zeros, which a fraction never is.  A quotient beyond the range of a
            // double (an overflow, or two infinite parts) is no number either.
            const double q = (e1 == 0 && e2 == 0 && b != 0.0) ? a / b : 0.0;
            if (q != 0.0 && std::isfinite(q)) {
                Report(error, 0);
                return q;
            }
        }
    }
    Report(error, 1);
    return 0.0;
}

} // namespace

// Accepts a plain number or a fraction with the whole text used up. "0/5" is an error, because a
// fraction may not give 0.
double Parse_real(const char* text, int32_t* error)
{
    if (!text) {
        Report(error, 1);
        return 0.0;
    }
    return Real_range(text, text + std::strlen(text), true, error);
}

// ---------------------------------------------------------------------------------------------
// Texts used as formats.

namespace {

// Digits of a width or precision in a phrase's conversion: wider than a line is never needed.
constexpr int32_t FORMAT_NUMBER_DIGITS = 2;

// Skips at most FORMAT_NUMBER_DIGITS digits; false when there are more.
bool Skip_number(const char*& p)
{
    int32_t digits = 0;
    while (*p >= '0' && *p <= '9') {
        if (++digits > FORMAT_NUMBER_DIGITS)
            return false;
        ++p;
    }
    return true;
}

// How many conversions a phrase used as a format holds; -1 for one cut off at the end, one wider
// than a line, or one that does not take the argument kind given.
int Format_conversions(const char* format, char kind)
{
    int count = 0;
    bool ok = true;
    for (const char* p = format; *p; ++p) {
        if (*p != '%')
            continue;
        ++p;
        // A doubled percent sign prints one and takes no argument, so it is not counted.
        if (*p == '%')
            continue;
        // strchr also finds the terminating zero, so *p is tested first or the loop would run past
        // the end of the phrase.
        while (*p && std::strchr("-+ #0", *p))
            ++p;
        if (!Skip_number(p))
            return -1;
        if (*p == '.') {
            ++p;
            if (!Skip_number(p))
                return -1;
        }
        // Catches a phrase that ends within a conversion, such as "100%"; it also keeps the loop's
        // own step from passing the terminator.
        if (!*p)
            return -1;
        ++count;
        // Any kind other than s, f and i allows the integer conversions and c as well. A star or a
        // length letter is in none of these sets, so "%*d" and "%ld" are refused.
        const char* conversions = kind == 's' ? "s" : kind == 'f' ? "feEgG" : kind == 'i' ? "diuxX" : "diuxXc";
        if (std::strchr(conversions, *p) == nullptr)
            ok = false;
    }
    return ok ? count : -1;
}

}  // namespace

// Accepts a phrase with no conversion too, since printf ignores a surplus argument; with two, the
// second would have nothing to read.
bool Format_takes(const char* format, char kind)
{
    const int n = format ? Format_conversions(format, kind) : -1;
    return n == 0 || n == 1;
}

// For callers that need the value to appear in the result: a phrase without a conversion is
// refused here.
bool Format_takes_one(const char* format, char kind)
{
    return format && Format_conversions(format, kind) == 1;
}

namespace {

// The formatted text cut at a whole character into out.
void Put_whole(char* out, size_t size, const char* text, int full)
{
    if (!out || size == 0)
        return;
    // A negative full means that formatting failed; the text buffer is then not looked at and out
    // becomes empty.
    int32_t len = full < 0 ? 0 : Bounded_len(text, FORMAT_TEXT_MAX);
    const int32_t room = static_cast<int32_t>(size - 1 < static_cast<size_t>(FORMAT_TEXT_MAX) ? size - 1 : FORMAT_TEXT_MAX);
    // The second test covers a text that fits the room but was already cut by vsnprintf, perhaps
    // in the middle of a character.
    if (len > room || full > FORMAT_TEXT_MAX)
        len = Whole_chars(text, len < room ? len : room);
    // memmove, because Format_text can pass an argument directly, and that argument may lie in
    // out.
    std::memmove(out, text, static_cast<size_t>(len));
    out[len] = 0;
}

}  // namespace

// Writes at most size bytes including the terminator and never more than FORMAT_TEXT_MAX
// characters. Formatting goes to a local buffer first, so an argument may point into out. A null
// format gives an empty text.
char* Format_text(char* out, size_t size, const char* format, ...)
{
    if (!out || size == 0)
        return out;
    char text[FORMAT_TEXT_MAX + 1];
    va_list ap;
    va_start(ap, format);
    if (format && format[0] == '%' && format[1] == 's' && format[2] == '\0') {
        // A text alone (the common case) is put as it is; a long or missing one goes the
        // library's way below.
        const char* alone = va_arg(ap, const char*);
        va_end(ap);
        const size_t n = alone ? std::strlen(alone) : 0;
        if (alone && n <= static_cast<size_t>(FORMAT_TEXT_MAX)) {
            Put_whole(out, size, alone, static_cast<int>(n));
            return out;
        }
        // The text argument has been consumed, so the list is started again for vsnprintf.
        va_start(ap, format);
    }
    const int full = format ? std::vsnprintf(text, sizeof text, format, ap) : -1;
    va_end(ap);
    Put_whole(out, size, text, full);
    return out;
}

// A phrase that does not fit an integer is replaced by "%d": "Zone %d" with 5 gives "Zone 5",
// while "Zone %s" gives just "5". A phrase without a conversion is printed without the number.
void Format_phrase_int(char* out, size_t size, const char* phrase, int32_t number)
{
    Format_text(out, size, phrase && Format_takes(phrase, 'd') ? phrase : "%d", static_cast<int>(number));
}

// Falls back to the text alone when the phrase takes anything but strings, or more than one.
void Format_phrase_text(char* out, size_t size, const char* phrase, const char* text)
{
    Format_text(out, size, phrase && Format_takes(phrase, 's') ? phrase : "%s", text ? text : "");
}

// Falls back to one decimal when the phrase does not fit a real number.
void Format_phrase_real(char* out, size_t size, const char* phrase, double value)
{
    Format_text(out, size, phrase && Format_takes(phrase, 'f') ? phrase : "%.1f", value);
}

// Puts the texts in order in place of each "%s" without using printf, so the number of texts need
// not match: "%s of %s" with only "3" gives "3 of ". Other conversions are copied as they stand.
// out is written while the phrase and texts are read, so they must not overlap it.
void Phrase_put_texts(char* out, size_t size, const char* phrase, const char* const* texts,
                      int32_t count)
{
    if (!out || size == 0)
        return;
    size_t n = 0;
    int32_t next = 0;
    const auto put = [&](char c) {
        // Characters that no longer fit are dropped, and the last byte stays free for the
        // terminator.
        if (n + 1 < size)
            out[n++] = c;
    };
    for (const char* p = phrase ? phrase : ""; *p; ++p) {
        if (p[0] == '%' && p[1] == 's') {
            const char* t = next < count && texts && texts[next] ? texts[next] : "";
            ++next;
            while (*t)
                put(*t++);
            ++p;
        } else if (p[0] == '%' && p[1] == '%') {
            put('%');
            ++p;
        } else {
            put(*p);
        }
    }
    out[n] = '\0';
}

namespace {
constexpr size_t FORMAT_DIGITS_MAX = 32;          // digits, point and sign of a fast number
constexpr int32_t FORMAT_WIDTH_MAX = 64;          // wider fields go to the C library
constexpr int32_t FIXED_DECIMALS_MAX = 3;         // ten to the third times a double fits 64 bits
constexpr double FIXED_MAGNITUDE_LIMIT = 1e15;    // its scaled value fits a 64-bit integer
// Indexed by the number of decimals, so it needs one entry more than FIXED_DECIMALS_MAX.
constexpr long double FIXED_SCALE[FIXED_DECIMALS_MAX + 1] = {1.0L, 10.0L, 100.0L, 1000.0L};

// The reversed characters of a number put out right-aligned in width, or left-aligned when
// width is negative, as printf pads.
char* Put_padded(char* out, size_t size, int32_t width, const char* reversed, size_t n)
{
    const size_t field = static_cast<size_t>(width < 0 ? -static_cast<int64_t>(width) : width);
    const size_t pad = field > n ? field - n : 0;
    // No room even for a terminator, so nothing may be written.
    if (size == 0)
        return out;
    size_t k = 0;
    const auto put = [&](char c) {
        if (k + 1 < size)
            out[k++] = c;
    };
    if (width >= 0)
        for (size_t i = 0; i < pad; ++i)
            put(' ');
    while (n > 0)
        put(reversed[--n]);
    if (width < 0)
        for (size_t i = 0; i < pad; ++i)
            put(' ');
    out[k] = '\0';
    return out;
}
}  // namespace

// Gives what printf gives for "%*d" without parsing a format. size includes the terminator, and a
// result that is too long loses its end.
char* Format_int(char* out, size_t size, int32_t width, int32_t value)
{
    if (width > FORMAT_WIDTH_MAX || width < -FORMAT_WIDTH_MAX) {
        std::snprintf(out, size, "%*d", static_cast<int>(width), static_cast<int>(value));
        return out;
    }
    char reversed[FORMAT_DIGITS_MAX];
    size_t n = 0;
    // Negated as unsigned, because the smallest int32_t has no positive counterpart: -2147483648
    // gives 2147483648.
    uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    // The body runs at least once, so 0 gives one digit.
    do {
        reversed[n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        reversed[n++] = '-';
    return Put_padded(out, size, width, reversed, n);
}

// Formats like "%*.*f" by scaling the value to an integer and putting out its digits. Whatever the
// fast way cannot do exactly goes to snprintf.
char* Format_fixed(char* out, size_t size, int32_t width, int32_t decimals, double value)
{
    constexpr bool EXACT_SCALE = std::numeric_limits<long double>::digits >= 64;
    // The magnitude test is written with a negation so that a NaN, for which every comparison is
    // false, also goes to the library, as infinity does. Where long double has fewer than 64
    // mantissa bits, scaling could round, and every value takes that way.
    if (!EXACT_SCALE || decimals < 0 || decimals > FIXED_DECIMALS_MAX || !(std::fabs(value) < FIXED_MAGNITUDE_LIMIT) ||
        width > FORMAT_WIDTH_MAX || width < -FORMAT_WIDTH_MAX) {
        std::snprintf(out, size, "%*.*f", static_cast<int>(width), static_cast<int>(decimals), value);
        return out;
    }
    // A double has 53 significant bits and 1000 needs 10 at most, so the product fits the 64 bits
    // exactly and the rest below is the true one.
    const long double scaled = std::fabs(static_cast<long double>(value)) * FIXED_SCALE[decimals];
    const long double whole = std::floor(scaled);
    auto q = static_cast<uint64_t>(whole);
    const long double rest = scaled - whole;
    // An exact half goes to the even digit: with 2 decimals 0.125 scales to 12.5 and gives 0.12,
    // and 0.375 scales to 37.5 and gives 0.38.
    if (rest > 0.5L || (rest == 0.5L && (q & 1u) != 0))
        ++q;
    // The scaled value stays within about 1e18, so at most 19 digits, a point and a sign are
    // stored.
    char reversed[FORMAT_DIGITS_MAX];
    size_t n = 0;
    // Runs for the full number of decimals even when q is used up, which supplies the zeros behind
    // the point: q = 5 with 2 decimals becomes 0.05.
    for (int32_t d = 0; d < decimals; ++d) {
        reversed[n++] = static_cast<char>('0' + q % 10);
        q /= 10;
    }
    if (decimals > 0)
        reversed[n++] = '.';
    do {
        reversed[n++] = static_cast<char>('0' + q % 10);
        q /= 10;
    } while (q != 0);
    // signbit rather than a comparison with 0, so that a negative value rounded to zero keeps its
    // sign as in printf: -0.04 with 1 decimal gives -0.0.
    if (std::signbit(value))
        reversed[n++] = '-';
    return Put_padded(out, size, width, reversed, n);
}
