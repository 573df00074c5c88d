// Date and time: the 8-byte calendar record DATE_TIME and seconds since 1970 (valid from
// 1970-01-01 00:00:00 to 2099-12-31 23:59:59), the conversions between them, validation,
// reading and setting the clock, the text layouts of screens, reports and logs, the file date
// record FILE_DATE with its DOS date/time word, and the standard broken-down time.
//
// Every fourth year of the valid range is a leap year, with no exceptions.
//
// The clock is a base time shifted by `clock_offset`: setting the clock changes the offset, never
// the host.  The base is the host's UTC carried into the unit's own zone
// (`syst_utc_time_zone_offset`) plus the daylight hour the clock carries, so the host's own zone
// and its daylight saving never reach the clock.  The daylight hour changes only with a time set
// on the controller (the switch job's too) and with a re-evaluation of the flag (kernel/tzone.h).
// The front end shows the controller's time through its offset.  The clock globals and the
// daylight-saving settings are parameters of the database, reached through the `tp` binding
// (kernel storage until the database binds it).
#pragma once
#include <cstddef>
#include <cstdint>
#include <ctime>

struct DATE_TIME {
    uint8_t second;    // 0-59
    uint8_t minute;    // 0-59
    uint8_t hour;      // 0-23
    uint8_t day;       // 1-31
    uint8_t month;     // 1-12
    uint8_t year;      // year within the century, 0-99
    uint8_t weekday;   // 1 Monday to 7 Sunday
    uint8_t century;   // 19 or 20
};
static_assert(sizeof(DATE_TIME) == 8);

// File date record: the time stamp of files, in-memory files and archive entries.
struct FILE_DATE {
    uint32_t dos;       // DOS date/time word
    uint32_t seconds;   // seconds since 1970
    uint16_t year;      // full year
    uint8_t month;
    uint8_t day;
    uint8_t hour;
    uint8_t minute;
    uint8_t second;
    uint8_t spare;
};
static_assert(sizeof(FILE_DATE) == 16);
static_assert(offsetof(FILE_DATE, seconds) == 4);
static_assert(offsetof(FILE_DATE, year) == 8);
static_assert(offsetof(FILE_DATE, month) == 10);
static_assert(offsetof(FILE_DATE, second) == 14);

constexpr uint32_t TIME_SECONDS_LAST = 4102444799u;   // 2099-12-31 23:59:59

// Days of each month for validation (index 1-12, February 29).
constexpr uint8_t max_day_per_month[13] = {0, 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
// Seconds from the start of a common year to the start of each month (index 1-12).
constexpr uint32_t seconds_til_start_of_month[13] = {
    0,           0,           31 * 86400,  59 * 86400,  90 * 86400,  120 * 86400, 151 * 86400,
    181 * 86400, 212 * 86400, 243 * 86400, 273 * 86400, 304 * 86400, 334 * 86400};

// The clock's base minus the clock's time, in seconds; 0 when none.  On the controller it is
// also the host's UTC minus the moment its clock shows.  64 bits: a clock set to 2099 lies more
// than 2^31 seconds away from today.
extern int64_t clock_offset;

// Seconds of daylight saving that the controller's clock carries (0 or CLOCK_DST_HOUR), or
// CLOCK_DST_UNPINNED until the first read of the clock takes it from the unit's rule.
constexpr int32_t CLOCK_DST_HOUR = 3600;
constexpr int32_t CLOCK_DST_UNPINNED = -1;
extern int32_t clock_dst_hour;

// Parameters of the clock and the daylight-saving rule.
struct TIME_PARMS {
    uint16_t* syst_current_year;          // full year
    uint8_t* syst_current_month;
    uint8_t* syst_current_day;
    uint16_t* syst_current_time;          // hhmm
    uint8_t* syst_current_min_sec;        // second
    uint16_t* syst_current_bit_day;       // low byte weekday bit (bit 0 Sunday), high byte holidays
    uint8_t* syst_dst_enable;
    uint8_t* syst_dst_sf_month;
    uint8_t* syst_dst_sf_week;
    uint8_t* syst_dst_sf_day;
    uint16_t* syst_dst_sf_time;
    uint8_t* syst_dst_fb_month;
    uint8_t* syst_dst_fb_week;
    uint8_t* syst_dst_fb_day;
    uint16_t* syst_dst_fb_time;
    uint8_t* syst_dst_active;
    int16_t* syst_utc_time_zone_offset;   // signed hhmm
};
extern TIME_PARMS tp;

// Point every binding at the kernel's own storage with the parameters' defaults (the
// daylight-saving rule of the default rules: second Sunday of March to first Sunday of November,
// 02:00, zone -500) and clear the clock offset.
void Time_vars_reset();

// The clock's base in seconds since 1970, before the clock offset: the host's UTC in the unit's
// zone plus the daylight hour the clock carries.  Not clamped to the valid range.
int64_t Clock_base_seconds();

void Get_time_of_day(DATE_TIME* out);
void Get_clock(DATE_TIME* out);
// The time from the clock globals; the weekday byte is left as it was.
void Get_clock_record(DATE_TIME* out);
bool Check_date_time(const DATE_TIME* dt);
// Seconds of a record; null means the current time of day; an invalid record gives 0.
uint32_t Time_to_seconds(const DATE_TIME* dt = nullptr);
// 0, or 1 when s is beyond TIME_SECONDS_LAST (the record is then all zeros).
int Seconds_to_time(DATE_TIME* out, uint32_t s);
// 1 when the record was valid and the clock now shows it, 0 (clock unchanged) when invalid.
// On the controller with daylight saving enabled the record is read by the unit's rule: a time
// of the repeated hour after the fall-back stands for the pass nearer to the moment the clock
// showed before, and a time that the spring switch skips is shown one hour later.  With daylight
// saving disabled the clock carries no daylight hour.
int Set_clock(const DATE_TIME* dt);
// Seconds in the unit's local time to a record in the host's local time.
void Unit_seconds_to_pc_time(uint32_t unit_seconds, DATE_TIME* out);

// Date orders (`syst_mmiunits_date`): 0 MM/DD/YY, 1 MM/DD/YYYY, 2 DD/MM/YY, 3 DD/MM/YYYY;
// layout 91 also takes 4 DD/MM and 5 MM/DD.
// Writes the layout's text into out (at most out_size bytes, always terminated when out_size is
// not 0); a null record means the clock globals.  Hours are on a 12-hour clock unless h24.
void Format_date_time(char* out, size_t out_size, const DATE_TIME* dt, int layout, int order,
                      int h24);

// 0, or 1 for 0 seconds or beyond TIME_SECONDS_LAST (the structure cleared).
int Seconds_to_tm(struct tm* out, uint32_t s);
// Fills the fields and the DOS word from the seconds field: 0, or 1 and a cleared record for 0
// seconds or beyond TIME_SECONDS_LAST.
int Seconds_to_calendar(FILE_DATE* fd);
// Sets and returns the seconds field from the fields (0 before 1970 or for invalid fields).
uint32_t Calendar_to_seconds(FILE_DATE* fd);
// Sets and returns the DOS word from the fields.
uint32_t Dos_time_pack(FILE_DATE* fd);
// Sets the fields from the DOS word, then the seconds field.
void Dos_time_unpack(FILE_DATE* fd);
// True when a and b differ by at most 2 seconds.
bool Times_within_2s(uint32_t a, uint32_t b);
