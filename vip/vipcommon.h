// What the VIP request handlers share: big-endian payload words, bounded text building in the
// frame, the language-dependent texts of the replies and the debug switch.
#pragma once
#include <cstddef>
#include <cstdint>

#include "link/vip.h"
#include "Mmi/mmitables.h"

// The frame's last byte: a text reply ends with its NUL at VIP_FRAME_SIZE - 1 at the latest.
constexpr int32_t VIP_FRAME_END = VIP_FRAME_SIZE;

inline uint16_t Vip_get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
inline void Vip_put16(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v >> 8);
    p[1] = static_cast<uint8_t>(v);
}
inline void Vip_put32(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}

// The text of a phrase, and of a list entry, in `vip_lang`.  Both give the phrase table's own
// text, so a caller may compare the pointer with Vip_phrase_text of a phrase to recognise it.
const char* Vip_phrase_text(MMI_ID id);
const char* Vip_list_text(MMI_ID list, int32_t value);

// Whether the INI switch "DebugVIP" (section "Zuv 81") is on; read at each use.
bool Vip_debug();

// A text built in the frame from byte `start`: appends stop at the frame's end (a record that
// does not fit is not written at all) and the text is always terminated.
struct VIP_TEXT {
    uint8_t* frame;
    int32_t start;
    int32_t len;         // characters written after start
    int32_t limit;       // the highest length allowed (NUL after it)
    // Appends the printf text whole, or nothing when it does not fit: false then.
    bool Add(const char* format, ...) __attribute__((format(printf, 2, 3)));
    char* Text() { return reinterpret_cast<char*>(frame + start); }
};
// A text from frame byte `start` whose reply's payload length will be its length plus
// extra_counted: the text is kept so that this length stays within 520 and the text with its NUL
// within the frame.
VIP_TEXT Vip_text(uint8_t* frame, int32_t start, int32_t extra_counted);

// The alarm-log entries with an active alarm among the alog_count newest.
int32_t Vip_active_alarms();
// Entry e (0 to 249) of the alarm log that is the k-th newest (k from 0).
int32_t Vip_log_entry(int32_t k);
