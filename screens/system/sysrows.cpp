// Row callbacks of the system pages: the current time, the weather lines, address rows, schedule
// counts, user levels, leak detector and zone names, and the case controllers on the network.
#include "screens/system/webputs.h"

#include "db/dbget.h"
#include "db/dbinfo.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "kernel/datetime.h"
#include "kernel/text.h"
#include "Mmi/mmiid.h"
#include "Mmi/phrases.h"
#include "mmi_gen/mmi_ids.h"
#include "web/itemcb.h"

#include <cstdio>

namespace {
constexpr int32_t DATE_LAYOUT_LONG = 17;
constexpr int32_t WEATHER_ROWS = 10;
constexpr int32_t WEATHER_TEMP_ROW = 4;
constexpr int32_t WEATHER_SKY_ROW = 5;
constexpr int32_t WEATHER_BLANK_ROW = 6;
constexpr int32_t WEATHER_FORECAST_FIRST = 7;
constexpr int32_t WEATHER_TEMP_ENTRY = 4;
constexpr int32_t WEATHER_WIND_ENTRY = 6;
constexpr int32_t WEATHER_SKY_ENTRY = 7;
constexpr int32_t WEATHER_FORECAST_ENTRY = 8;
constexpr int32_t WEATHER_FORECAST_STEP = 4;
constexpr int32_t WEATHER_ENTRY_SIZE = 41;
const char WEATHER_REQUESTING[] = "Requesting weather information...";
constexpr int32_t USAGE_TWELVE_FIRST = 4;
constexpr int32_t USAGE_TWELVE_LAST = 5;
constexpr int32_t SCHEDULES_TWELVE = 12;
constexpr int32_t SCHEDULES_EIGHT = 8;
constexpr int32_t ADDRESS_MASK = 0x7f;
constexpr int32_t COMM_BIT = 0x80;
constexpr size_t NAME_SIZE = 48;

bool In(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

void Copy(char* out, size_t size, const char* text) { Str_copy_dbcs(out, text, static_cast<int32_t>(size - 1)); }

// Weather entry n (1-25); empty outside.
void Weather_entry(char* out, int32_t n)
{
    // Label_weather_line passes uninitialised buffers, so this terminator makes an entry outside
    // the table print as nothing instead of stray bytes.
    out[0] = '\0';
    if (In(n, 1, dim_kind[DK_WTHR].count))
        Db_gets(out, wthr_text, n);
}

// The layout is fixed, while the date and time styles are read from the unit's settings at each
// call, so a changed style shows at the next call.
void Format_seconds(char* out, size_t size, int32_t seconds)
{
    DATE_TIME dt{};
    Seconds_to_time(&dt, static_cast<uint32_t>(seconds));
    Format_date_time(out, size, &dt, DATE_LAYOUT_LONG, Db_getval(syst_mmiunits_date), Db_getval(syst_mmiunits_time));
}

// One entry packs two things: the low seven bits hold the address and bit 0x80 the communication
// state. A row outside the table gives 0, which reads as address 0 with the state bit clear.
int32_t Qzc81_entry(const FIELD_CTX* f)
{
    return In(f->index2, 1, dim_kind[DK_QZ81].count) ? Db_getval(syst_address_of_qzc81, f->index2) : 0;
}
}  // namespace

void Get_current_time_text(FIELD_CTX* f)
{
    f->ival = Db_getval(syst_current_tot_sec);
    f->value_kind = VK_INT;
    Format_seconds(f->value_raw, VALUE_RAW_SIZE, f->ival);
}

// Rows 1 to 3 show the entries of the same number, row 4 joins entries 4 and 6, row 5 shows entry
// 7, row 6 is a spacer and rows 7 to 10 pack four entries each.
void Label_weather_line(FIELD_CTX* f)
{
    f->value_raw[0] = '\0';
    const int32_t row = f->index2;
    if (!In(row, 1, WEATHER_ROWS))
        return;
    // A zero time is taken as no report yet: row 1 tells the user so and the other rows stay
    // empty.
    if (Db_getval(wthr_time) == 0) {
        if (row == 1)
            Copy(f->value_raw, VALUE_RAW_SIZE, WEATHER_REQUESTING);
        return;
    }
    char a[WEATHER_ENTRY_SIZE], b[WEATHER_ENTRY_SIZE], c[WEATHER_ENTRY_SIZE], d[WEATHER_ENTRY_SIZE];
    if (row == WEATHER_TEMP_ROW) {
        Weather_entry(a, WEATHER_TEMP_ENTRY);
        Weather_entry(b, WEATHER_WIND_ENTRY);
        // Octal 260 is the degree sign in Latin-1. An octal escape ends after three digits, so the
        // F stays a letter; a hex escape would swallow it.
        Format_text(f->value_raw, VALUE_RAW_SIZE, "%s\260F %s", a, b);
    } else if (row == WEATHER_SKY_ROW) {
        Weather_entry(f->value_raw, WEATHER_SKY_ENTRY);
    } else if (row == WEATHER_BLANK_ROW) {
        Copy(f->value_raw, VALUE_RAW_SIZE, " ");
    } else if (row >= WEATHER_FORECAST_FIRST) {
        // Each forecast line is four consecutive entries: 8-11, 12-15, 16-19, 20-23.
        const int32_t first = WEATHER_FORECAST_ENTRY + (row - WEATHER_FORECAST_FIRST) * WEATHER_FORECAST_STEP;
        Weather_entry(a, first);
        Weather_entry(b, first + 1);
        Weather_entry(c, first + 2);
        Weather_entry(d, first + 3);
        Format_text(f->value_raw, VALUE_RAW_SIZE, "%s  %s %s  %s", a, b, c, d);
    } else {
        Weather_entry(f->value_raw, row);
    }
}

void Get_ip_address_value(FIELD_CTX* f) { Get_field_value(f); }

void Get_sched_count(FIELD_CTX* f)
{
    Get_field_value(f);
    // Without a selection the usage counts as 0 and the limit is 8. Usage 4 or 5 raises it to 12;
    // usage 3 or 6 gives 8.
    const int32_t usage = f->selection ? Db_getval(gsp_usage, DB_IDX_VECTOR, f->selection) : 0;
    f->max = In(usage, USAGE_TWELVE_FIRST, USAGE_TWELVE_LAST) ? SCHEDULES_TWELVE : SCHEDULES_EIGHT;
}

void Build_user_level_options(FIELD_CTX*, OPTION_LIST* list)
{
    list->count = 0;
    list->first = 0;
    list->mapped = 0;
    int32_t levels = Db_getval(syst_auth_kr_level_count);
    // The stored count may exceed the name table, so it is cut to the table's size before it
    // drives the loop.
    if (levels > dim_kind[DK_CAUTT].count)
        levels = dim_kind[DK_CAUTT].count;
    for (int32_t n = 1; n <= levels && list->count < OPTION_CHOICES; ++n) {
        char name[NAME_SIZE] = "";
        Db_gets(name, syst_auth_kr_level_name, n);
        // Levels count from 1 and options from 0, so option 0 carries the name of level 1.
        Copy(list->texts[list->count++], OPTION_TEXT_SIZE, name);
    }
}

void Label_leak_detector_name(FIELD_CTX* f)
{
    f->value_raw[0] = '\0';
    if (In(f->index2, 1, dim_kind[DK_LEAK].count))
        Db_gets(f->value_raw, glob_leak_name, f->index2);
}

void Label_leak_zone_name(FIELD_CTX* f)
{
    f->value_raw[0] = '\0';
    const int32_t leak = Field_selection_dim(f, DK_LEAK);
    if (In(leak, 1, dim_kind[DK_LEAK].count) && In(f->index2, 1, dim_kind[DK_ZONE].count))
        Db_gets(f->value_raw, glob_zone_name, leak, f->index2);
}

void Get_qzc81_address(FIELD_CTX* f)
{
    f->ival = Qzc81_entry(f) & ADDRESS_MASK;
    f->value_kind = VK_INT;
}

void Get_qzc81_comm_state(FIELD_CTX* f)
{
    f->ival = (Qzc81_entry(f) & COMM_BIT) != 0 ? 1 : 0;
    f->value_kind = VK_INT;
}

void Get_qzc81_address_line(FIELD_CTX* f)
{
    // Rows past the configured number of controllers show one blank and leave ival untouched.
    if (!In(f->index2, 1, Db_getval(syst_num_of_qzc81s))) {
        Copy(f->value_raw, VALUE_RAW_SIZE, " ");
        return;
    }
    const int32_t entry = Qzc81_entry(f);
    f->ival = (entry & COMM_BIT) != 0 ? 1 : 0;
    // An entry of 0x85 prints address 5 and the status text for state 1.
    std::snprintf(f->value_raw, VALUE_RAW_SIZE, "%s %d: %s", Phrase_text(FPH_Addr), static_cast<int>(entry & ADDRESS_MASK),
                  List_entry_text(LIS_COMM_STATUS, f->ival));
}
