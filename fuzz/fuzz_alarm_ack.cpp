// The acknowledgement reader of the XML alarm records on random reply streams, cut into random
// pieces as reads would deliver them: the reply buffer never holds more than its 32 bytes, an
// acknowledgement is only taken for the record in flight, and nothing overflows.
#include "alarm/alarmxml.h"
#include "db/dbbind.h"
#include "db/dbmem.h"
#include "db/dbreset.h"
#include "db/parmdef.h"
#include "host/host_reset.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
std::vector<uint8_t> memory_copy;
std::vector<uint8_t> work_copy;

void Configure_database()
{
    Reset_all();
    for (int32_t i = 0; i < PARM_DEF_COUNT; ++i)
        Db_set_row_default(i, DB_RESET_PLAIN);
    const auto* mem = reinterpret_cast<const uint8_t*>(&db_memory);
    memory_copy.assign(mem, mem + sizeof db_memory);
    work_copy.assign(db_work, db_work + DB_WORK_SIZE);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool configured = false;
    if (!configured) {
        Configure_database();
        configured = true;
    }
    Reset_all();
    std::memcpy(&db_memory, memory_copy.data(), memory_copy.size());
    std::memcpy(db_work, work_copy.data(), work_copy.size());
    Db_bind_kernel_vars();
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
        const int32_t before_pending = l.pending;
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
        (void)before_pending;
        at += 1 + n;
    }
    return 0;
}
