/*
 * Turns database values and the print options into what a page shows: the rectangle for a window's
 * picture, the point listing and the lines under a screen. A listing is built per point kind:
 * Print_points_of_kind gives the point numbers, then title, heading and point lines are formatted
 * to shared column positions. Titles, headings, names, version and date come back in static
 * buffers, so a caller must use or copy a text before calling the same function again. The options
 * and the area are globals that a reset returns to their defaults.
 */
#include "win/print.h"

#include "Mmi/lcd/lcd.h"
#include "Mmi/mmiid.h"
#include "Mmi/phrases.h"
#include "Mmi/screenrec.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbtypes.h"
#include "db/dbunits.h"
#include "db/dbver.h"
#include "db_gen/parm_table.h"
#include "host/host_console.h"
#include "host/host_reset.h"
#include "kernel/datetime.h"
#include "kernel/text.h"
#include "web/system/report_requests.h"
#include "win/lcdgeom.h"

#include "mmi_gen/mmi_ids.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

PRINT_OPTIONS print_options{PRINT_STRETCH_TO_PAGE, 1, 1};
PRINT_AREA print_area{};

const BDPT_KIND print_point_kinds[PRINT_POINT_KINDS] = {
    BDPT_KIND_RO, BDPT_KIND_OI, BDPT_KIND_SI, BDPT_KIND_VO, BDPT_KIND_59X,
    BDPT_KIND_JT, BDPT_KIND_DM, BDPT_KIND_DC, BDPT_KIND_CM, BDPT_KIND_LP,
    BDPT_KIND_CH, BDPT_KIND_RT, BDPT_KIND_CT, BDPT_KIND_RX, BDPT_KIND_EM,
};

namespace {
constexpr const char* UNKNOWN_VALUE = "***";
// Column widths the pads of a point line fill up to.
constexpr int32_t NAME_COLUMN = 16, BCAST_COLUMN = 10, CASE_TYPE_COLUMN = 11;
// Value texts by value.
constexpr int32_t BCAST_NO = 0, BCAST_SEND = 1, BCAST_RECEIVE = 2;
// The date and time layout of the page footers.
constexpr int DATE_TIME_LAYOUT = 17;
constexpr int32_t TEXT_SIZE = 128;

// One buffer for each function that returns text, so a title and a heading can be held together.
char title_buf[TEXT_SIZE];
char heading_buf[TEXT_SIZE];
char names_buf[TEXT_SIZE];
char version_buf[TEXT_SIZE];
char date_buf[TEXT_SIZE];

// Repeats the initial values of the two globals above; change both places together.
void Print_reset()
{
    print_options = PRINT_OPTIONS{PRINT_STRETCH_TO_PAGE, 1, 1};
    print_area = PRINT_AREA{};
}
const RESET_REGISTRATION reset_entry{RESET_RANK_PROGRAM, "win/print", Print_reset};

// Gives the blanks still missing to fill a column: a 12-character name in a column of 16 gets 4.
// The result is the width of a "%*s" with an empty string. It must not go below 0, because printf
// takes a negative width as left-justified: -4 would still print 4 blanks.
int32_t Pad(int32_t column, const char* text)
{
    const int32_t n = column - static_cast<int32_t>(std::strlen(text));
    return n > 0 ? n : 0;
}

const char* Text(uint32_t phrase) { return Phrase_text(phrase); }
}

int32_t Print_scale_factor(const char* text, int32_t previous)
{
    // The previous factor is checked first, so the result lies in 1 to 100 on every path.
    // Print_placement passes a null text just to get this check for the stored factors.
    const int32_t fallback = previous >= PRINT_SCALE_MIN && previous <= PRINT_SCALE_MAX ? previous : 1;
    if (!text)
        return fallback;
    while (*text == ' ')
        ++text;
    if (*text == '\0')
        return fallback;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old error would refuse
    // a good number.
    errno = 0;
    const long v = std::strtol(text, &end, 10);
    // Trailing blanks are allowed: "12 " gives 12, while "12x" stops at the x and falls back.
    // Without any digits, end stays at the start of the text, which is refused the same way.
    while (end && *end == ' ')
        ++end;
    if (errno != 0 || !end || *end != '\0' || v < PRINT_SCALE_MIN || v > PRINT_SCALE_MAX)
        return fallback;
    return static_cast<int32_t>(v);
}

void Print_current_client_size(int32_t* width, int32_t* height)
{
    // An index outside the table falls back to entry 0 instead of reading past the array.
    const bool valid = lcd_cur_index >= 0 && lcd_cur_index < LCD_SIZE_TABLE;
    const LCD_SIZE& cur = lcd_sizes[valid ? lcd_cur_index : 0];
    *width = cur.width - lcd_screen.nc_width;
    *height = cur.height - lcd_screen.nc_height;
}

PRINT_AREA Print_placement(const PRINT_OPTIONS& options, int32_t w, int32_t h, int32_t page_w, int32_t page_h,
                           int32_t dpi_x, int32_t dpi_y)
{
    if (w <= 0 || h <= 0)
        Print_current_client_size(&w, &h);
    // Still no size: the window's proportions are unknown, so the page is filled.
    if (w <= 0 || h <= 0 || dpi_x <= 0 || dpi_y <= 0)
        return PRINT_AREA{0, 0, page_w, page_h};
    // The whole page is the starting value; Stretch to Page and an unknown mode leave it
    // unchanged.
    PRINT_AREA a{0, 0, page_w, page_h};
    switch (options.mode) {
    case PRINT_BEST_FIT:
        // Full page width, with the height that keeps the window's proportions on paper. A 640 x
        // 480 window on a page 2400 dots wide gives 1800 at 300 x 300 dpi, but 900 at 600 x 300,
        // where a dot is twice as tall as it is wide. The product needs 64 bits: 1000 * 4800 * 600
        // is already above the 32-bit limit.
        a.height = static_cast<int32_t>(static_cast<int64_t>(h) * page_w * dpi_y / (static_cast<int64_t>(w) * dpi_x));
        break;
    case PRINT_SCALE:
        // The factors count page dots per window pixel, whatever the resolution: 640 pixels at
        // factor 2 take 1280 dots.
        a.width = w * Print_scale_factor(nullptr, options.x_factor);
        a.height = h * Print_scale_factor(nullptr, options.y_factor);
        break;
    default: break;
    }
    return a;
}

const char* Bcast_text(int32_t value)
{
    switch (value) {
    case BCAST_NO: return Text(FPH_No);
    case BCAST_SEND: return Text(FPH_Send);
    case BCAST_RECEIVE: return Text(FPH_Receive);
    default: return UNKNOWN_VALUE;
    }
}

// The list needs room for at least the count byte. The count is cleared before the call and again
// when it fails, so a failure reads as an empty list.
int32_t Print_points_of_kind(BDPT_KIND kind, uint8_t* list, int32_t list_size)
{
    list[0] = 0;
    if (Bdpt_list_by_name(list, list_size, kind, nullptr, "") != 0)
        list[0] = 0;
    return list[0];
}

const char* Points_section_title(BDPT_KIND kind)
{
    uint32_t phrase = 0;
    switch (kind) {
    case BDPT_KIND_OI: phrase = FPH_OnSLASHOff_Inputs; break;
    case BDPT_KIND_RO: phrase = FPH_Relay_Outputs; break;
    case BDPT_KIND_SI: phrase = FPH_Sensor_Inputs; break;
    case BDPT_KIND_VO: phrase = FPH_Variable_Outputs; break;
    case BDPT_KIND_59X: phrase = FPH_QZC_59x_Controls; break;
    case BDPT_KIND_RT: phrase = FPH_RTC_Controls; break;
    case BDPT_KIND_EM: phrase = FPH_EMON; break;
    case BDPT_KIND_RX: phrase = FPH_RXT; break;
    case BDPT_KIND_CM: phrase = FPH_Bitzer; break;
    case BDPT_KIND_JT: phrase = FPH_JTC_CONTROLS; break;
    case BDPT_KIND_DM: phrase = FPH_Deg_Master_Controls; break;
    case BDPT_KIND_CT: phrase = FPH_VuzorEZEZ; break;
    case BDPT_KIND_DC: phrase = FPH_RUZ; break;
    case BDPT_KIND_LP:
    case BDPT_KIND_CH: {
        char panel[TEXT_SIZE / 2];
        // Copied first, because the second phrase may reuse the buffer of the first.
        std::snprintf(panel, sizeof panel, "%s", Text(FPH_Light_Panel));
        std::snprintf(title_buf, sizeof title_buf, "%s (%s)", panel,
                      Text(kind == BDPT_KIND_LP ? FPH_Square_D : FPH_Cutler_Siemens));
        return title_buf;
    }
    default: break;
    }
    std::snprintf(title_buf, sizeof title_buf, "%s", phrase ? Text(phrase) : "");
    return title_buf;
}

const char* Points_column_heading(BDPT_KIND kind)
{
    // Phrase_text may share one buffer: each text is copied before the next is read.
    char t[4][TEXT_SIZE / 4];
    auto take = [&](int i, uint32_t phrase) { std::snprintf(t[i], sizeof t[i], "%s", Text(phrase)); };
    switch (kind) {
    case BDPT_KIND_OI:
    case BDPT_KIND_RO:
    case BDPT_KIND_SI:
        take(0, FPH_Bd_Pt);
        take(1, FPH_Name);
        take(2, FPH_Bcast);
        take(3, kind == BDPT_KIND_SI ? FPH_Type : FPH_On);
        // Each width also cuts, so a long phrase cannot push the next heading aside. The columns
        // must agree with Print_point_line: here the third starts at 6+1+18+1 = 26 and the fourth
        // at 26+11+1 = 38; there they start at 6+1+16+3 = 26 and 26+10+2 = 38.
        std::snprintf(heading_buf, sizeof heading_buf, "%-6.6s %-18.18s %-11.11s %s", t[0], t[1], t[2], t[3]);
        break;
    case BDPT_KIND_VO:
        take(0, FPH_Bd_Pt);
        take(1, FPH_Name);
        take(2, FPH_Range);
        std::snprintf(heading_buf, sizeof heading_buf, "%-6.6s %-18.18s %s", t[0], t[1], t[2]);
        break;
    case BDPT_KIND_59X:
        take(0, FPH_Addr);
        take(1, FPH_Name);
        take(2, FPH_Type);
        take(3, FPH_Target);
        std::snprintf(heading_buf, sizeof heading_buf, "%-6.6s %-18.18s %-12.12s %s", t[0], t[1], t[2], t[3]);
        break;
    default:
        take(0, FPH_Addr);
        take(1, FPH_Name);
        std::snprintf(heading_buf, sizeof heading_buf, "%-6.6s %s", t[0], t[1]);
        break;
    }
    return heading_buf;
}

bool Print_point_line(BDPT_KIND kind, int32_t point, char* out, size_t size)
{
    if (!out || size == 0)
        return false;
    out[0] = '\0';
    BDPT_REC rec;
    Bdpt_lookup(&rec, kind, point);
    // Depends on the order of the enum: kinds up to BDPT_KIND_VO still get a line without a valid
    // record, later ones are refused with out left empty.
    if (rec.kind == BDPT_KIND_INVALID && kind > BDPT_KIND_VO)
        return false;
    Bdpt_to_text(&rec);
    // The lookup can report a calculated point for a kind asked as an input; the listing then
    // shows the Calc phrase instead of an input or sensor type.
    const bool calculated = rec.kind == BDPT_KIND_CAL;
    char name[TEXT_SIZE] = "";
    char value[TEXT_SIZE] = "";
    switch (kind) {
    case BDPT_KIND_RO:
    case BDPT_KIND_OI: {
        Db_gets(name, digi_name, DB_IDX_POINT, point);
        char bcast[TEXT_SIZE];
        // Copied before the value text is fetched, since both may come from the same phrase
        // buffer.
        std::snprintf(bcast, sizeof bcast, "%s", Bcast_text(Db_getval(digi_bcast, DB_IDX_POINT, point)));
        const int32_t type = Db_getval(digi_value_type, DB_IDX_POINT, point);
        if (kind == BDPT_KIND_RO)
            std::snprintf(value, sizeof value, "%s", Relay_type_text(type));
        else
            std::snprintf(value, sizeof value, "%s", calculated ? Text(FPH_Calc) : Input_type_text(type));
        std::snprintf(out, size, "%-6.6s %s   %*s%s  %*s%s", rec.text, name, Pad(NAME_COLUMN, name), "", bcast,
                      Pad(BCAST_COLUMN, bcast), "", value);
        return true;
    }
    case BDPT_KIND_SI: {
        Db_gets(name, anlg_name, DB_IDX_POINT, point);
        char bcast[TEXT_SIZE];
        std::snprintf(bcast, sizeof bcast, "%s", Bcast_text(Db_getval(anlg_bcast, DB_IDX_POINT, point)));
        if (calculated) {
            uint8_t row = 0;
            const int32_t unit = Db_get_units(&row, anlg_current_value, DB_IDX_POINT, point);
            char calc[TEXT_SIZE / 2];
            std::snprintf(calc, sizeof calc, "%s", Text(FPH_Calc));
            std::snprintf(value, sizeof value, "%s (%s)", calc, List_entry_text(LIS_UNITS, unit));
        } else {
            std::snprintf(value, sizeof value, "%s",
                          List_entry_text(LIS_ANALOG_SENSOR, Db_getval(anlg_value_type, DB_IDX_POINT, point)));
        }
        std::snprintf(out, size, "%-6.6s %s   %*s%s  %*s%s", rec.text, name, Pad(NAME_COLUMN, name), "", bcast,
                      Pad(BCAST_COLUMN, bcast), "", value);
        return true;
    }
    case BDPT_KIND_VO:
        Db_gets(name, anlg_name, DB_IDX_POINT, point);
        std::snprintf(value, sizeof value, "%s",
                      List_entry_text(LIS_ANALOG_OUTPUT, Db_getval(anlg_value_type, DB_IDX_POINT, point)));
        std::snprintf(out, size, "%-6.6s %s   %*s%s", rec.text, name, Pad(NAME_COLUMN, name), "", value);
        return true;
    case BDPT_KIND_59X: {
        Db_gets(name, octl_name, DB_IDX_POINT, point);
        // The point's two boot values are the indexes of its row in the rf59 tables, so they are
        // read before its type and target.
        const int32_t sg = Db_getval(boot_octl_dim1, DB_IDX_POINT, point);
        const int32_t ct = Db_getval(boot_octl_dim2, DB_IDX_POINT, point);
        std::snprintf(value, sizeof value, "%s", List_entry_text(LIS_CASE_TYPE, Db_getval(rf59_type, sg, ct)));
        const float target = Units_to_display(Db_getfval(rf59_temp_target_sp, sg, ct), DBT_F2DEGF);
        std::snprintf(out, size, "%-3.3s    %s   %*s%s  %*s%5.1f", rec.text, name, Pad(NAME_COLUMN, name), "", value,
                      Pad(CASE_TYPE_COLUMN, value), "", static_cast<double>(target));
        return true;
    }
    case BDPT_KIND_RT:
    case BDPT_KIND_CT:
        // These kinds take the name of the HVAC unit that the point's first boot value selects,
        // not octl_name.
        Db_gets(name, hvac_unit_name, Db_getval(boot_octl_dim1, DB_IDX_POINT, point));
        std::snprintf(out, size, "%-3.3s    %s", rec.text, name);
        return true;
    default:
        Db_gets(name, octl_name, DB_IDX_POINT, point);
        std::snprintf(out, size, "%-3.3s    %s", rec.text, name);
        return true;
    }
}

const char* Print_store_and_unit()
{
    char store[TEXT_SIZE / 2] = "", unit[TEXT_SIZE / 2] = "";
    Db_gets(store, syst_store_name);
    Db_gets(unit, syst_qzc81_name);
    Format_text(names_buf, sizeof names_buf, "%s  %s", store, unit);
    return names_buf;
}

const char* Print_version_text()
{
    Software_version_text(version_buf, sizeof version_buf);
    return version_buf;
}

const char* Print_date_time()
{
    Format_date_time(date_buf, sizeof date_buf, nullptr, DATE_TIME_LAYOUT, Db_getval(syst_mmiunits_date),
                     Db_getval(syst_mmiunits_time) != 0);
    return date_buf;
}

// Writes 0, 1 or 5 lines; entries past the returned count are left untouched, so the caller must
// not print them. The first line pads its numbers: group 3, number 41 shows as "#03-0041".
int32_t Print_screen_header_lines(char lines[PRINT_SCREEN_LINES][PRINT_SCREEN_LINE_SIZE])
{
    if (lcd.view != 0 || !current_screen)
        return 0;
    const SCREEN_DEF& s = *current_screen;
    char word[TEXT_SIZE / 2];
    std::snprintf(word, sizeof word, "%s", Text(FPH_Screen));
    std::snprintf(lines[0], PRINT_SCREEN_LINE_SIZE, "%s #%02d-%04d  %s", word, s.group, s.number,
                  s.title ? s.title : "");
    if (!useSession)
        return 1;
    static constexpr const char* ACCESS[] = {"General", "Settings", "Configuration"};
    std::snprintf(lines[1], PRINT_SCREEN_LINE_SIZE, "Access type: %s", s.access < 3 ? ACCESS[s.access] : "Unknown");
    std::snprintf(lines[2], PRINT_SCREEN_LINE_SIZE, "Num of variable fields: %d", s.field_count);
    std::snprintf(lines[3], PRINT_SCREEN_LINE_SIZE, "Num of fixed fields: %d", s.text_count);
    std::snprintf(lines[4], PRINT_SCREEN_LINE_SIZE, "Refresh on clock: %s", s.update ? "TRUE" : "FALSE");
    return PRINT_SCREEN_LINES;
}
