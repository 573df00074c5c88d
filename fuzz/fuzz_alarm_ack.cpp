// The acknowledgement reader of the XML alarm records on random reply streams, cut into random
// pieces as reads would deliver them: the reply buffer never holds more than its 32 bytes, an
// acknowledgement is only taken for the record in flight, and nothing overflows.
#include "alarm/alarmxml.h"
#include "fuzz/fuzz_db_state.h"
#include "host/host_reset.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool configured = false;
    if (!configured) {
        Reset_all();
        fuzz_db::Start_defaults();
        fuzz_db::Snapshot();
        configured = true;
    }
    // Only the link starts over: the reader writes nothing else but the delivered entry's flags.
    Alarm_xml_reset();
    if (size < 5)
        return 0;
    // The first four bytes: the reference in flight (the record's number as the log gives it).
    ALARM_XML_LINK& l = alarm_xml_links[0];
    std::memcpy(&l.ref_in_flight, data, sizeof l.ref_in_flight);
    l.entry_in_flight = 0;
    l.configured = 1;
    size_t at = 4;
    // Then pieces: a length byte and that many bytes of the stream.
    while (at < size) {
        const size_t n = data[at] < size - at - 1 ? data[at] : size - at - 1;
        const int32_t r = Alarm_xml_reply_take(0, data + at + 1, static_cast<int32_t>(n));
        if (l.reply_count < 0 || l.reply_count > ALARM_XML_REPLY_MAX)
            std::abort();
        if (n > 0 && (r < -2 || r > 1))
            std::abort();
        // A completed acknowledgement names the record in flight, and leaves nothing pending.
        if (r == 1 && (l.pending != 0 || l.ref_in_flight < 0))
            std::abort();
        if (n > 0 && r != 1 && l.pending != 1)
            std::abort();
        at += 1 + n;
    }
    return 0;
}
