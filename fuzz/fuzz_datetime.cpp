// Date and time records arrive from outside (time-set messages, file and archive stamps, DOS
// words, stored rule settings): feed any bytes through the record checks and conversions, the
// text layouts, the daylight-saving rule and the fall-back test, and check the round trips.
#include "kernel/datetime.h"
#include "kernel/tzone.h"
#include "host/host_zone.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool started = false;
    if (!started) {
        Host_zone_use_virtual(-5 * 3600, true);
        started = true;
    }
    uint8_t in[32] = {};
    std::memcpy(in, data, size < sizeof in ? size : sizeof in);

    DATE_TIME dt;
    std::memcpy(&dt, in, sizeof dt);
    const uint32_t s = Time_to_seconds(&dt);
    if (Check_date_time(&dt)) {
        DATE_TIME back;
        if (Seconds_to_time(&back, s) != 0)
            std::abort();
        back.weekday = dt.weekday;
        if (std::memcmp(&back, &dt, sizeof dt) != 0)
            std::abort();
    } else if (s != 0) {
        std::abort();
    }

    uint32_t raw;
    std::memcpy(&raw, in + 8, sizeof raw);
    DATE_TIME rec;
    const int r = Seconds_to_time(&rec, raw);
    if ((r == 0) != (raw <= TIME_SECONDS_LAST))
        std::abort();
    if (r == 0 && (!Check_date_time(&rec) || Time_to_seconds(&rec) != raw))
        std::abort();

    // Every layout and order writes inside its buffer and terminates it.
    char out[48];
    const size_t out_size = 1 + in[12] % sizeof out;
    std::memset(out, 0x7f, sizeof out);
    Format_date_time(out, out_size, &dt, in[13] < 128 ? in[13] : 200 + in[13] % 20, in[14] % 8,
                     in[15] & 1);
    if (std::memchr(out, '\0', out_size) == nullptr)
        std::abort();
    for (size_t k = out_size; k < sizeof out; ++k)
        if (out[k] != 0x7f)
            std::abort();

    FILE_DATE fd{};
    std::memcpy(&fd.dos, in + 16, sizeof fd.dos);
    Dos_time_unpack(&fd);
    if (fd.seconds != 0) {
        FILE_DATE again{};
        again.seconds = fd.seconds;
        if (Seconds_to_calendar(&again) != 0 || again.year != fd.year || again.day != fd.day)
            std::abort();
    }
    struct tm t;
    Seconds_to_tm(&t, raw);

    // Any stored rule settings: the rule, the conversions and the fall-back test stay defined.
    Time_vars_reset();
    *tp.syst_dst_sf_month = in[20];
    *tp.syst_dst_sf_week = in[21];
    *tp.syst_dst_sf_day = in[22];
    *tp.syst_dst_sf_time = static_cast<uint16_t>(in[23] | in[24] << 8);
    *tp.syst_dst_fb_month = in[25];
    *tp.syst_dst_fb_week = in[26];
    *tp.syst_dst_fb_day = in[27];
    *tp.syst_dst_fb_time = static_cast<uint16_t>(in[28] | in[29] << 8);
    *tp.syst_utc_time_zone_offset = static_cast<int16_t>(in[30] | in[31] << 8);
    Is_dst_active(raw);
    Unit_local_to_utc(Utc_to_unit_local(raw));
    Utc_to_local_pc(Local_to_utc_pc(raw));
    Is_dst_switch_time(&dt);
    return 0;
}
