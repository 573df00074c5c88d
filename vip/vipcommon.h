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

struct BDPT_REC;
struct VIP_POINT_ADDR;
// The device slot (0 to 9) of the generic node at position node (1 to 120) when the slot is
// loaded; -1 otherwise (no node, no slot or a slot whose description did not load).
int32_t Vip_node_slot(int32_t node);
// The four request bytes that name a decoded point: kind asked, node or board point, board or
// module, and the channel byte.
void Vip_point_bytes(uint8_t* out, const BDPT_REC& rec);
// Writes an audit entry on behalf of a front-end user: the change flags are set to that user's
// authorisation and account first.
void Vip_audit(MMI_ID phrase, const char* argument, const char* second, uint8_t auth, uint8_t acct);
// A value of tenths as the database's real, moved by 0.01 away from zero so that a later
// truncation of ten times it gives the tenths back.
double Vip_nudged(double v);

// A reply written field by field from a frame position: bytes, big-endian words and
// NUL-terminated texts, for the sub-codes whose payload length counts from the start of the frame
// (the frame position after the reply).  Nothing is written at or past frame byte 520, so that
// this length stays within 520: a field that does not fit is dropped with every field after it,
// and `full` tells so.
struct VIP_WRITER {
    uint8_t* frame;
    int32_t pos;
    bool full = false;
    bool Room(int32_t n)
    {
        if (full || pos + n > VIP_PAYLOAD_MAX)
            full = true;
        return !full;
    }
    void Byte(int32_t v)
    {
        if (Room(1))
            frame[pos++] = static_cast<uint8_t>(v);
    }
    void Word(int32_t v)
    {
        if (Room(2)) {
            Vip_put16(frame + pos, static_cast<uint32_t>(v));
            pos += 2;
        }
    }
    void Text(const char* text);
    // The payload length of a reply that ends here: the frame position.
    uint16_t Len() const { return static_cast<uint16_t>(pos); }
};
