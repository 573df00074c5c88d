/*
 * Gathers the defrosts of one day from the database and works out everything a defrost map needs
 * short of drawing it. Collect_defrost_rows fills the shared row table, the count of defrosts per
 * minute and their maximum; the scroll, pointer, information and open functions then refer to rows
 * by index in that table. Geometry is a plain value computed from the client size, so the same
 * layout has to be passed to the bar, histogram and pointer functions for them to agree. Rows hold
 * zero-based rack, group and circuit indexes, while the database calls, group lists and cur_dim
 * count from 1. The rows have to be collected again after a filter changes, and a row index kept
 * from before no longer applies then.
 */
#include "win/defmap.h"

#include "Mmi/fieldval.h"
#include "Mmi/phrases.h"
#include "Mmi/scrstack.h"
#include "Mmi/setfuncs.h"
#include "db/changes/chg_points.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db_gen/param_values.h"
#include "db_gen/parm_table.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/pv.h"
#include "host/host_ini.h"
#include "host/host_reset.h"
#include "kernel/text.h"
#include "screens/common/evaplist.h"

#include "mmi_gen/mmi_ids.h"

#include <cmath>
#include <cstdio>
#include <cstring>

// Only the first defrost_map_row_count entries are valid; entries beyond that may still hold rows
// of an earlier collection.
DEFROST_MAP_ROW defrost_map_rows[DEFROST_MAP_ROWS_MAX];
int32_t defrost_map_row_count = 0;
uint16_t defrost_minute_count[MINUTES_PER_DAY];
int32_t defrost_max_count = 0;
// 0 shows every rack; otherwise this is the 1-based position among the existing racks, not a rack
// number.
int32_t map_rack_filter = 0;
// 0 shows every kind of defrost; any other value leaves only the electric ones.
int32_t map_kind_filter = 0;

namespace {
constexpr int32_t RACKS_MAX = DIM_SIZE_RK;
constexpr int32_t HHMM_LAST = 2359, MINUTE_LAST = 59;
// Layout of the client area in pixels.
constexpr int32_t GRID_LEFT = 10, GRID_TOP = 30, GRID_RIGHT_GAP = 20, GRID_BOTTOM_GAP = 70;
constexpr int32_t ROW_EXTRA = 4, LABEL_MIN = 90, HOURS = 24;
constexpr int32_t HIST_GAP = 10;
// The pointer's minute divides by W - L - 30; the histogram's band is H - 60 .. H - 10.
constexpr int32_t POINTER_SPAN_GAP = 30, HIST_POINTER_TOP = 60;
// Vertical scale when no minute has a defrost, where dividing by the maximum would divide by zero.
constexpr double EMPTY_HIST_SCALE = 2.0;
// Information window sizes (in cw and tenths of th) and its columns.
constexpr int32_t INFO_HIST_CW = 15, INFO_HIST_TH10 = 25, INFO_ROW_CW = 22, INFO_WIDE_CW = 31, INFO_ROW_TH10 = 120;
constexpr int32_t INFO_WIDE_FROM = 7, INFO_FIRST_COLUMN = 6;
// The screens a double click opens by circuit type.
constexpr int32_t SCREEN_OWN = 6676, SCREEN_59X = 6681, SCREEN_DM = 6697, SCREEN_DC = 6690;
// In the order x, y, width, height.
constexpr int32_t PLACE_DEFAULT[4] = {10, 10, 780, 550};

// One buffer for every caller of Defrost_map_rack_text, so the next call overwrites the text
// returned before.
char rack_text[64];

void Defmap_reset()
{
    defrost_map_row_count = 0;
    std::memset(defrost_minute_count, 0, sizeof defrost_minute_count);
    defrost_max_count = 0;
    map_rack_filter = 0;
    map_kind_filter = 0;
}
const RESET_REGISTRATION reset_entry{RESET_RANK_PROGRAM, "win/defmap", Defmap_reset};

// The walks over the racks compare this with the existing racks met so far, not with the rack
// index, so gaps are stepped over: with a count of 2 and racks at indexes 0 and 3, the walk goes
// on to index 3 and stops there.
int32_t Racks_to_walk() { return pv::refr_num_of_racks(); }

// Start time n (1-based) of a circuit as stored (hhmm); false when there is no such element (a
// generic-node circuit without a node or schedule).
bool Read_start(int32_t pnum, int32_t sg, int32_t ct, int32_t n, int32_t* hhmm)
{
    if (pnum == rfct_defr_start_time || pnum == rf59_defr_start_time_sp || pnum == rfdc_start_time) {
        *hhmm = Db_getval(pnum, sg, ct, n);
        return true;
    }
    if (pnum == gsp_sched_ontime) {
        // A generic-node circuit has no start times of its own: its first node names a schedule,
        // and the schedule holds them. Both numbers count from 1, and anything outside their range
        // means there is nothing to read.
        const int32_t node = pv::rfgn_addr(sg - 1, ct - 1, 0);
        const int32_t sched = node >= 1 && node <= dim_kind[DK_OCTL].count ? pv::octl_gsp_defrost(node - 1) : 0;
        if (sched < 1 || sched > dim_kind[DK_GSP].count)
            return false;
        *hhmm = Db_getval(pnum, sched, n);
        return true;
    }
    return false;
}

// How many places the circuit takes in the running evaporator number; a circuit type not listed
// here counts as one.
int32_t Evaporators_of(int32_t sg, int32_t ct)
{
    switch (pv::rfct_type(sg - 1, ct - 1)) {
    case RFCT_TYPE_OWN_SENSORS: return pv::rfct_num_of_sensors_per_circ(sg - 1, ct - 1);
    case RFCT_TYPE_N59X_CASE_CTRL: return pv::rf59_num_of_qzc594s_in_circ(sg - 1, ct - 1);
    case RFCT_TYPE_NOT_AVAILABLE: return 0;
    case RFCT_TYPE_DERU: return pv::rfdm_num_of_dm_in_circ(sg - 1, ct - 1);
    case RFCT_TYPE_RUZ: return pv::rfdc_num_of_dc_in_circ(sg - 1, ct - 1);
    case RFCT_TYPE_GENERIC: return pv::rfgn_num_of_gn_in_circ(sg - 1, ct - 1);
    default: return 1;
    }
}

// Adds one defrost to each minute it covers and keeps the maximum up to date. Start 1430 with
// duration 20 counts minutes 1430 to 1439 and 0 to 9; a duration of 0 counts nothing.
void Count_minutes(int32_t start, int32_t duration)
{
    // More than a day would go round again and count the same defrost twice in one minute.
    if (duration > MINUTES_PER_DAY)
        duration = MINUTES_PER_DAY;
    // A defrost past midnight covers the first minutes of the day.
    for (int32_t i = 0; i < duration; ++i) {
        const int32_t m = (start + i) % MINUTES_PER_DAY;
        const int32_t c = ++defrost_minute_count[m];
        if (c > defrost_max_count)
            defrost_max_count = c;
    }
}

const char* Text(uint32_t phrase) { return Phrase_text(phrase); }

// Lines beyond the table's capacity are dropped silently, and a text that is too long is cut.
void Add_line(DEFROST_INFO* out, int32_t column, int32_t line, bool bold, const char* text)
{
    if (out->lines >= DEFROST_INFO_LINES)
        return;
    std::snprintf(out->text[out->lines], DEFROST_INFO_TEXT, "%s", text);
    out->column[out->lines] = column;
    out->line[out->lines] = line;
    out->bold[out->lines] = bold;
    ++out->lines;
}
}

int32_t Defrost_map_rack_count()
{
    int32_t n = 0;
    for (int32_t rk = 0; rk < RACKS_MAX && n < Racks_to_walk(); ++rk)
        if (pv::refr_rack_exists(rk))
            ++n;
    return n;
}

// Turns a 1-based list entry into a zero-based rack index. The count advances for existing racks
// only, so with racks at indexes 0 and 3, entry 2 gives 3; entry 0 or one past the end gives -1.
int32_t Defrost_map_rack_of_entry(int32_t entry)
{
    int32_t n = 0;
    for (int32_t rk = 0; rk < RACKS_MAX && n < Racks_to_walk(); ++rk)
        if (pv::refr_rack_exists(rk) && ++n == entry)
            return rk;
    return -1;
}

// Takes a zero-based rack index; one out of range leaves the identifier empty instead of reading
// the database.
const char* Defrost_map_rack_text(int32_t rack)
{
    char word[32];
    std::snprintf(word, sizeof word, "%s", Text(FPH_Rack));
    char id[8] = "";
    if (rack >= 0 && rack < RACKS_MAX)
        Db_gets(id, refr_racks_id, rack + 1);
    std::snprintf(rack_text, sizeof rack_text, "%s %s", word, id);
    return rack_text;
}

// Rebuilds the rows and the minute counts together from the current filters, and returns the
// number of rows.
int32_t Collect_defrost_rows()
{
    std::memset(defrost_minute_count, 0, sizeof defrost_minute_count);
    defrost_max_count = 0;
    defrost_map_row_count = 0;
    int32_t evaporator = 1;
    // Entry n of the rack list is the n-th existing rack.
    const int32_t only = map_rack_filter > 0 ? Defrost_map_rack_of_entry(map_rack_filter) : -1;
    int32_t seen = 0;
    for (int32_t rk = 0; rk < RACKS_MAX && seen < Racks_to_walk(); ++rk) {
        if (!pv::refr_rack_exists(rk))
            continue;
        // Counted before the filter is applied, since the limit is on existing racks, shown or
        // not.
        ++seen;
        // A filter entry without a rack gives -1 above, which matches no index, so the map comes
        // out empty. Skipped racks do not advance the evaporator number, which therefore starts at
        // 1 in the filtered rack.
        if (map_rack_filter > 0 && rk != only)
            continue;
        const int32_t groups = pv::refr_num_of_sctn_grps_per_rack(rk);
        for (int32_t i = 0; i < groups && i < dim_kind[DK_SG].count; ++i) {
            const int32_t sg = pv::refr_sctn_grp_index(rk, i);
            if (sg < 1 || sg > dim_kind[DK_SG].count)
                continue;
            const int32_t circuits = pv::rfct_num_of_circuits(sg - 1);
            for (int32_t ct = 1; ct <= circuits && ct <= dim_kind[DK_CT].count; ++ct) {
                int32_t kind = 0, per_day = 0, minutes = 0, pnum = 0;
                // The zeros set above mean "no defrost": a circuit whose per_day stays 0 gets no
                // row.
                Get_circuit_defrost_info(sg - 1, ct - 1, &kind, &per_day, &minutes, &pnum);
                const bool shown = per_day >= 1 && (map_kind_filter == 0 || kind == DEFROST_KIND_ELECTRIC) &&
                                   defrost_map_row_count < DEFROST_MAP_ROWS_MAX;
                if (shown) {
                    DEFROST_MAP_ROW r{rk, sg - 1, ct - 1, minutes > 0 ? minutes : 0, per_day, kind, evaporator, {}};
                    // The cap keeps every later loop over the starts within the row's limit.
                    if (r.count > DEFROST_STARTS_MAX)
                        r.count = DEFROST_STARTS_MAX;
                    bool readable = true;
                    // A stored 1430 becomes 14 * 60 + 30 = 870. A stored 1275 becomes -1 because
                    // 75 is no minute, but it keeps its place, so index n still means start n + 1.
                    for (int32_t n = 0; n < r.count; ++n) {
                        int32_t hhmm = 0;
                        if (!Read_start(pnum, sg, ct, n + 1, &hhmm)) {
                            readable = false;
                            break;
                        }
                        // Times outside 0000-2359, or with minutes above 59, are neither drawn nor counted.
                        r.start[n] = hhmm < 0 || hhmm > HHMM_LAST || hhmm % 100 > MINUTE_LAST ? -1
                                                                                             : hhmm / 100 * 60 + hhmm % 100;
                    }
                    // Minutes are counted only once all starts have been read, so a circuit
                    // dropped halfway leaves no trace in the histogram.
                    if (readable) {
                        for (int32_t n = 0; n < r.count; ++n)
                            if (r.start[n] >= 0)
                                Count_minutes(r.start[n], r.duration);
                        defrost_map_rows[defrost_map_row_count++] = r;
                    }
                }
                // Advances for circuits without a row too, so that the number follows the
                // circuit's position and not the row's.
                evaporator += Evaporators_of(sg, ct);
            }
        }
    }
    return defrost_map_row_count;
}

// For a client area of 780 by 550 with th 16, the grid spans x 10 to 760 and y 30 to 480, rows are
// 20 high and 22 fit, an hour is (750 - 90) / 24 = 27 pixels wide and the label column gets 750 -
// 648 = 102.
DEFROST_MAP_LAYOUT Defrost_map_layout(int32_t width, int32_t height, int32_t th, int32_t cw)
{
    DEFROST_MAP_LAYOUT l{};
    l.width = width;
    l.height = height;
    l.th = th;
    l.cw = cw;
    l.grid_left = GRID_LEFT;
    l.grid_top = GRID_TOP;
    l.grid_right = width - GRID_RIGHT_GAP;
    l.grid_bottom = height - GRID_BOTTOM_GAP;
    l.row_height = th + ROW_EXTRA;
    const int32_t gh = l.grid_bottom - l.grid_top, gw = l.grid_right - l.grid_left;
    // A window too low for the grid gives 0 rows instead of a negative count or a division by
    // zero.
    l.visible_rows = l.row_height > 0 && gh > 0 ? gh / l.row_height : 0;
    l.hour_width = gw - LABEL_MIN > 0 ? (gw - LABEL_MIN) / HOURS : 0;
    // The labels take the pixels left over by the whole-pixel hours, so that hour 24 ends exactly
    // on the grid's right edge.
    l.label_width = gw - HOURS * l.hour_width;
    // Takes effect only in a window so narrow that the hour width is 0 and the grid is narrower
    // than the minimum label.
    if (l.label_width < LABEL_MIN)
        l.label_width = LABEL_MIN;
    l.hist_left = l.grid_left + l.label_width;
    l.hist_top = l.grid_bottom + HIST_GAP;
    l.hist_right = l.grid_right;
    l.hist_bottom = height - HIST_GAP;
    return l;
}

// The largest first row still fills the page: 30 rows with 22 visible allow 0 to 8. When all rows
// fit, the result is 0.
int32_t Defrost_map_clamp_scroll(const DEFROST_MAP_LAYOUT& l, int32_t first)
{
    const int32_t last = defrost_map_row_count > l.visible_rows ? defrost_map_row_count - l.visible_rows : 0;
    return first < 0 ? 0 : first > last ? last : first;
}

// With the 648-pixel span of a 780-wide window, a start at minute 360 lies 162 pixels into the
// hours, at x = 10 + 102 + 162 = 274.
int32_t Defrost_bar_left(const DEFROST_MAP_LAYOUT& l, int32_t s)
{
    const int32_t span = l.grid_right - l.grid_left - l.label_width;
    return l.grid_left + l.label_width + static_cast<int32_t>(std::floor(s / double(MINUTES_PER_DAY) * span));
}

// The extra pixel keeps a defrost of duration 0 visible. The end is not wrapped at midnight, so
// the result can lie to the right of the grid.
int32_t Defrost_bar_right(const DEFROST_MAP_LAYOUT& l, int32_t s, int32_t duration)
{
    const int32_t span = l.grid_right - l.grid_left - l.label_width;
    return l.grid_left + l.label_width + 1 +
           static_cast<int32_t>(std::floor((s + duration) / double(MINUTES_PER_DAY) * span));
}

int32_t Defrost_now_x(const DEFROST_MAP_LAYOUT& l, int32_t minute)
{
    return static_cast<int32_t>(std::floor(l.grid_left + l.label_width + minute * double(l.hour_width) / 60 + 1));
}

// Pixels per defrost, chosen so that the busiest minute fills the band: 50 pixels with a maximum
// of 5 give 10 each.
double Defrost_hist_yscale(const DEFROST_MAP_LAYOUT& l)
{
    return defrost_max_count > 0 ? double(l.hist_bottom - l.hist_top) / defrost_max_count : EMPTY_HIST_SCALE;
}

double Defrost_hist_xscale(const DEFROST_MAP_LAYOUT& l)
{
    return double(l.hist_right - l.hist_left) / MINUTES_PER_DAY;
}

// Finds the minute and the object under the pointer. The minute reverses Defrost_bar_left: x 274
// in a 780-wide window gives (274 - 10 - 102) / 648 * 1440 = 360. It stays -1 when the window
// leaves no width for the hours.
DEFROST_MAP_POINTER Defrost_map_pointer(const DEFROST_MAP_LAYOUT& l, int32_t first_row, int32_t x, int32_t y,
                                        int32_t last_minute)
{
    DEFROST_MAP_POINTER p{DMH_NONE, -1, -1};
    const int32_t span = l.width - l.label_width - POINTER_SPAN_GAP;
    if (span > 0) {
        if (x > l.grid_left + l.label_width && x < l.width - GRID_RIGHT_GAP) {
            int32_t m = static_cast<int32_t>(std::floor(double(x - GRID_LEFT - l.label_width) / span * MINUTES_PER_DAY));
            p.minute = m < 0 ? 0 : m > MINUTES_PER_DAY - 1 ? MINUTES_PER_DAY - 1 : m;
        } else {
            // Outside the hours the minute snaps to the end of the day nearer to the last one:
            // 1439 after 800, 0 after 700.
            p.minute = last_minute > MINUTES_PER_DAY / 2 ? MINUTES_PER_DAY - 1 : 0;
        }
    }
    // Tested before the row checks, so the histogram responds even when the map has no rows.
    if (y > l.height - HIST_POINTER_TOP && y < l.height - HIST_GAP && x > l.grid_left + l.label_width &&
        x < l.width - GRID_RIGHT_GAP) {
        p.hover = DMH_HISTOGRAM;
        return p;
    }
    if (defrost_map_row_count == 0 || l.visible_rows == 0 || l.row_height <= 0)
        return p;
    if (x >= GRID_LEFT && x <= l.width - GRID_RIGHT_GAP && y >= GRID_TOP && y <= l.height - GRID_BOTTOM_GAP) {
        // Whole rows below the grid's top: with rows 20 high, y = 75 is 45 pixels down and gives
        // first_row + 2. The label column belongs to the row as well.
        const int32_t row = first_row + (y - GRID_TOP) / l.row_height;
        if (row >= 0 && row < defrost_map_row_count) {
            p.hover = DMH_ROW;
            p.row = row;
        }
    }
    return p;
}

// Fills the lines and the window size for what the pointer hit. out is cleared first, so a false
// return leaves it empty.
bool Defrost_map_info(const DEFROST_MAP_POINTER& p, bool right_of_labels, DEFROST_INFO* out)
{
    *out = DEFROST_INFO{};
    char text[DEFROST_INFO_TEXT];
    char word[DEFROST_INFO_TEXT];
    if (p.hover == DMH_HISTOGRAM) {
        // The minute can be -1 in a very narrow window and must not index the counts.
        const int32_t m = p.minute < 0 ? 0 : p.minute;
        std::snprintf(word, sizeof word, "%s", Text(FPH_Time));
        Format_text(text, sizeof text, "%s: %02d:%02d", word, m / 60, m % 60);
        Add_line(out, 0, 0, false, text);
        std::snprintf(word, sizeof word, "%s", Text(FPH_Scheduled));
        Format_text(text, sizeof text, "%s: %d", word, defrost_minute_count[m]);
        Add_line(out, 0, 1, false, text);
        out->width_cw = INFO_HIST_CW;
        out->height_th10 = INFO_HIST_TH10;
        return true;
    }
    if (p.hover != DMH_ROW || p.row < 0 || p.row >= defrost_map_row_count)
        return false;
    const DEFROST_MAP_ROW& r = defrost_map_rows[p.row];
    Add_line(out, 0, 0, false, Defrost_map_rack_text(r.rack));
    char name[DEFROST_INFO_TEXT];
    Node_name_by_type(name, sizeof name, r.group + 1, r.circuit + 1);
    Add_line(out, 0, 1, false, name);
    Add_line(out, 0, 2, false, "");
    std::snprintf(word, sizeof word, "%s", Text(FPH_Defrosts_per_day));
    Format_text(text, sizeof text, "%s: %d", word, r.count);
    Add_line(out, 0, 3, false, text);
    char unit[DEFROST_INFO_TEXT];
    std::snprintf(word, sizeof word, "%s", Text(FPH_Duration));
    std::snprintf(unit, sizeof unit, "%s", Text(FPH_minutes));
    Format_text(text, sizeof text, "%s: %d %s", word, r.duration, unit);
    Add_line(out, 0, 4, false, text);
    for (int32_t n = 0; n < r.count; ++n) {
        const int32_t s = r.start[n];
        // An invalid start leaves its line blank; the others keep their places.
        if (s < 0)
            continue;
        const int32_t e = s + r.duration;
        // The defrost under the pointer is set bold, its end minute included, but only while the
        // pointer is right of the labels.
        const bool on = right_of_labels && p.minute >= s && p.minute <= e;
        std::snprintf(text, sizeof text, on ? "%02d:%02d-%02d:%02d" : "%02d:%02d - %02d:%02d", s / 60, s % 60, e / 60,
                      e % 60);
        const int32_t column = n < INFO_FIRST_COLUMN ? 0 : 1;
        Add_line(out, column, 5 + n % INFO_FIRST_COLUMN, on, text);
    }
    out->width_cw = r.count >= INFO_WIDE_FROM ? INFO_WIDE_CW : INFO_ROW_CW;
    out->height_th10 = INFO_ROW_TH10;
    return true;
}

// Opens the circuit's own screen; false when the row is invalid, no rack lists its group or its
// type has no screen here.
bool Defrost_map_open_row(int32_t row, int32_t* screen)
{
    if (row < 0 || row >= defrost_map_row_count)
        return false;
    const DEFROST_MAP_ROW& r = defrost_map_rows[row];
    // The rack whose group list holds the row's group.
    int32_t rack = -1;
    // The inner break leaves only the group loop; the test of rack in the outer condition ends the
    // search.
    for (int32_t rk = 0; rk < RACKS_MAX && rack < 0; ++rk)
        for (int32_t i = 0; i < dim_kind[DK_SG].count; ++i)
            if (pv::refr_sctn_grp_index(rk, i) == r.group + 1) {
                rack = rk;
                break;
            }
    if (rack < 0)
        return false;
    const RFCT_TYPE type = pv::rfct_type(r.group, r.circuit);
    int32_t id = 0;
    switch (type) {
    case RFCT_TYPE_OWN_SENSORS: id = SCREEN_OWN; break;
    case RFCT_TYPE_N59X_CASE_CTRL: id = SCREEN_59X; break;
    case RFCT_TYPE_DERU: id = SCREEN_DM; break;
    case RFCT_TYPE_RUZ: id = SCREEN_DC; break;
    default: return false;
    }
    // Set only after every check has passed, so a refused row leaves the selection and the screen
    // stack untouched.
    cur_dim[DK_RK] = rack + 1;
    cur_dim[DK_SG] = r.group + 1;
    cur_dim[DK_CT] = r.circuit + 1;
    Screen_stack_reset();
    Prepare_evaporator_list();
    // The row's circuit in the rack's list (the running number holds only for the first rack).
    current_evaporator = r.evaporator;
    // The search starts at entry 1; without a match the row's running number set above stays in
    // force.
    for (int32_t n = 1; n < evap_num; ++n)
        if (evaporator_list[n].sg == r.group + 1 && evaporator_list[n].ct == r.circuit + 1) {
            current_evaporator = n;
            break;
        }
    Screen_goto(static_cast<MMI_ID>(id));
    if (screen)
        *screen = id;
    return true;
}

DEFROST_MAP_PLACE Defrost_map_read_place()
{
    return DEFROST_MAP_PLACE{Ini_read_int(DEFMAP_SECTION, "x", PLACE_DEFAULT[0]),
                             Ini_read_int(DEFMAP_SECTION, "y", PLACE_DEFAULT[1]),
                             Ini_read_int(DEFMAP_SECTION, "w", PLACE_DEFAULT[2]),
                             Ini_read_int(DEFMAP_SECTION, "h", PLACE_DEFAULT[3])};
}

// Without with_size the stored width and height stay as they are, and only the position is
// replaced.
void Defrost_map_write_place(const DEFROST_MAP_PLACE& p, bool with_size)
{
    Ini_write_int(DEFMAP_SECTION, "x", p.x);
    Ini_write_int(DEFMAP_SECTION, "y", p.y);
    if (with_size) {
        Ini_write_int(DEFMAP_SECTION, "w", p.w);
        Ini_write_int(DEFMAP_SECTION, "h", p.h);
    }
}
