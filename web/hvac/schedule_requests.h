// The store's calendar from the web: opening hours, the clock with its zone and daylight-saving
// rules, the general-purpose schedules and the holidays; and the texts the HVAC and lighting
// requests share with them (calendar words, mask letters, schedule times).
//
// Times of day are stored as hours x 100 + minutes; relative schedule times are signed offsets
// in the same form.  A weekday mask has bit n for letter n of "SMTWRFA" (bit 0 Sunday), a holiday
// mask bit n for holiday n + 1.
#pragma once
#include <cstddef>
#include <cstdint>

#include "http/xmlkey.h"

// The letters of weekday masks as requests give them, and the digits of holiday masks.
constexpr const char* XML_WEEKDAY_LETTERS = "SMTWRFA";
constexpr const char* XML_HOLIDAY_DIGITS = "12345678";
// Schedule types of the set-back and lighting schedules.
constexpr int32_t SCHED_TYPE_FIXED = 10;
constexpr int32_t SCHED_TYPE_RELATIVE = 11;
// The widest time of day or signed offset a schedule takes (hours x 100 + minutes).
constexpr int32_t HHMM_MAX = 2359;

// Kinds of calendar words.
enum CALENDAR_WORD : uint8_t { CW_DAY = 0, CW_DAYS = 1, CW_MON = 2, CW_WEEK = 3 };
// The word of value in the request's language: CW_DAY the short weekday name of 1-7 (Monday 1),
// CW_DAYS the full one, CW_MON the short month name of 1-11 and "Dec" for any other value,
// CW_WEEK "First" to "Fourth" for 1-4 and "Last" for 5.  Other values give "".
void Calendar_word_text(char* text, size_t size, int32_t value, CALENDAR_WORD kind);
// A mask as letters: the weekday letters of the phrase `ON_OFF_DAYS` (holidays: the digits of
// `ON_OFF_HOLIDAYS`) in the request's language, with "-" for each bit not set.
void Mask_letters_text(char* text, size_t size, int32_t mask, bool holidays);
// A schedule time: a relative one as "+hh:mm" or "-hh:mm", a fixed one as layout 7 in the
// controller's own date and time formats.
void Sched_time_text(char* text, size_t size, int32_t hhmm, bool relative);
// Whether hhmm is a time of day or signed offset the schedules take: -2359 to 2359 with minutes
// 0 to 59.
bool Hhmm_valid(int32_t hhmm);
// The parameters of one family of schedules (set-backs of a unit, schedules of a lighting zone),
// each indexed (owner, schedule).
struct SCHED_PARMS {
    int32_t type;
    int32_t on;
    int32_t off;
    int32_t days;
    int32_t hdays;
};
// Writes one schedule element's parts at (owner, schedule): the type (type 0 fixed, 1 relative, or
// -1 when the request names none), then the "start" and "stop" times and the "weekdays" and
// "holidays" masks, each child checked, written and audited on its own under subject (the type
// change under type_item) with its error mark.  A bad value or a refused write marks its element
// (the schedule element itself for the type) and ends the schedule: false.
bool Xml_write_schedule_parts(XML_NODE* s, const SCHED_PARMS& p, int32_t owner, int32_t schedule, int32_t type,
                              uint32_t type_item, uint32_t subject);
// The user check of the changing requests open to rows 1 to 6: stores the level in xml_auth, or
// sets error 15 and answers false.
bool Xml_admit_rows_1_to_6(XML_NODE* root, XML_ARG* args);

uint8_t Xml_read_store_schedule(XML_NODE* root, XML_ARG* args);
uint8_t Xml_write_store_schedule(XML_NODE* root, XML_ARG* args);
uint8_t Xml_set_store_time(XML_NODE* root, XML_ARG* args);
uint8_t Xml_schedule_summary(XML_NODE* root, XML_ARG* args);
uint8_t Xml_schedule_detail(XML_NODE* root, XML_ARG* args);
uint8_t Xml_write_schedule_times(XML_NODE* root, XML_ARG* args);
uint8_t Xml_read_holidays(XML_NODE* root, XML_ARG* args);
uint8_t Xml_write_holiday_sch(XML_NODE* root, XML_ARG* args);
