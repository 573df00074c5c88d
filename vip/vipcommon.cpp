/*
 * Resolves texts in `vip_lang`, builds bounded replies in the request frame, and maps log
 * positions, node numbers and point records to the forms the VIP handlers use. Vip_text sets up a
 * bounded text that Add calls then extend, while VIP_WRITER fills fields in sequence.
 * Vip_active_alarms walks the log through Vip_log_entry, newest first.
 */
#include "vip/vipcommon.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "db_gen/pv.h"
#include "host/host_ini.h"
#include "Mmi/mmiid.h"
#include "Mmi/audit.h"
#include "Mmi/phrases.h"
#include "db/dbpoint.h"
#include "kernel/kvars.h"
#include "nodes/devslot.h"

namespace {
constexpr const char* DEBUG_SECTION = "Zuv 81";
constexpr const char* DEBUG_KEY = "DebugVIP";
}  // namespace

const char* Vip_phrase_text(MMI_ID id) { return Phrase_text_lang(id, vip_lang); }

const char* Vip_list_text(MMI_ID list, int32_t value) { return List_entry_text_lang(list, value, vip_lang); }

bool Vip_debug() { return Ini_read_int(DEBUG_SECTION, DEBUG_KEY, 0) != 0; }

VIP_TEXT Vip_text(uint8_t* frame, int32_t start, int32_t extra_counted)
{
    // The payload length the sub-code writes is the text length plus extra_counted; it stays
    // within 520, and the text and its NUL within the frame.
    int32_t limit = VIP_PAYLOAD_MAX - extra_counted;
    if (start + limit + 1 > VIP_FRAME_END)
        limit = VIP_FRAME_END - start - 1;
    frame[start] = 0;
    return VIP_TEXT{frame, start, 0, limit};
}

bool VIP_TEXT::Add(const char* format, ...)
{
    char buf[VIP_FRAME_SIZE];
    va_list ap;
    va_start(ap, format);
    const int n = std::vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    // vsnprintf returns the length the full text needs even when buf cut it short. Since limit is
    // below the size of buf, a cut text fails here and the frame keeps its earlier text.
    if (n < 0 || len + n > limit) {
        frame[start + len] = 0;
        return false;
    }
    for (int i = 0; i < n; ++i)
        frame[start + len + i] = static_cast<uint8_t>(buf[i]);
    len += n;
    frame[start + len] = 0;
    return true;
}

int32_t Vip_log_entry(int32_t k)
{
    constexpr int32_t LOG_SIZE = 250;
    // The cursor is one past the newest entry, and a C++ remainder keeps the dividend's sign:
    // cursor 3 with k 5 gives -3, which becomes entry 247.
    int32_t e = (pv::alog_cursor() - 1 - k) % LOG_SIZE;
    if (e < 0)
        e += LOG_SIZE;
    return e;
}

int32_t Vip_active_alarms()
{
    int32_t n = 0;
    const int32_t count = pv::alog_count();
    for (int32_t k = 0; k < count; ++k)
        if (pv::alog_status(Vip_log_entry(k)) == 1)
            ++n;
    return n;
}

int32_t Vip_node_slot(int32_t node)
{
    if (node < 1 || node > GN_NODE_COUNT)
        return -1;
    // The stored slot number counts from 1, so 0 fails the range check below.
    const int32_t f = pv::octl_generic_file_idx(node - 1);
    if (f < 1 || f > DEVICE_SLOT_COUNT || !device_slot[f - 1].valid)
        return -1;
    return f - 1;
}

void Vip_point_bytes(uint8_t* out, const BDPT_REC& rec)
{
    out[0] = Bdpt_kind_number(rec.kind_asked);
    out[1] = rec.node;
    out[2] = rec.board;
    out[3] = rec.channel;
}

void Vip_audit(MMI_ID phrase, const char* argument, const char* second, uint8_t auth, uint8_t acct)
{
    bVIPchange = 1;
    bVIPauth = auth;
    bVIPacct = acct;
    Audit_phrase_entry(phrase, argument, second);
}

double Vip_nudged(double v)
{
    constexpr double NUDGE = 0.01;
    return v >= 0 ? v + NUDGE : v - NUDGE;
}

void VIP_WRITER::Text(const char* text)
{
    const size_t n = std::strlen(text);
    // The NUL is part of the field: ten characters need 11 bytes and still fit at position 509.
    if (!Room(static_cast<int32_t>(n) + 1))
        return;
    std::memcpy(frame + pos, text, n + 1);
    pos += static_cast<int32_t>(n) + 1;
}
