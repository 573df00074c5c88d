/*
 * Produces the values, texts and graphs of the history screens for the field in global_v_fld, and
 * does nothing when that is null. A getter turns the field's ordinal into a list entry or a
 * display slot, and from there into a data-point number; these numbers start at 1, while the pv
 * tables are indexed from 0. The statistics take one more step: Nth_slot finds the n-th valid slot
 * of the analog or digital class, and Slot_stat reads its buffer. A result below HIST_MARK_LIMIT
 * is a mark and is shown as text, never as a number.
 */
#include "screens/history/get_history.h"

#include <cstring>

#include "Mmi/lcd/lcdgraph.h"
#include "Mmi/phrases.h"
#include "Mmi/scrstack.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbtypes.h"
#include "db/dbunits.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "flash/histname.h"
#include "kernel/datetime.h"
#include "kernel/text.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/devslot.h"
#include "format/line_formats.h"
#include "format/value_formats.h"
#include "screens/common/getcommon.h"

namespace {

constexpr int32_t LDP_COUNT = 600;
constexpr int32_t SLOTS = 5;
constexpr int32_t FIRST_VIEW = 0;
constexpr int32_t LAST_SAMPLE_ROW = 0xff;

constexpr int32_t DATA_TYPE_TENTHS = 2, DATA_TYPE_TENTHS2 = 15;
constexpr int32_t ROW_PPM = 20;
constexpr int32_t STAT_MIN = 1, STAT_MAX = 2, STAT_AVG = 3;
constexpr int32_t STAT_ON_TIME = 1, STAT_ON_PERCENT = 2, STAT_ON_CYCLES = 3;
constexpr int32_t PERCENT_FULL_TENTHS = 1000;
// The widest statistic text that is accepted; a longer one is formatted again in a shorter form.
constexpr int32_t NARROW_CHARS = 5;
constexpr MMI_ID SCREEN_HIST_SQD = SCN_09_0469;
constexpr MMI_ID SCREEN_HIST_CFG_FIRST = SCN_09_0472, SCREEN_HIST_CFG_LAST = SCN_09_0475;
constexpr MMI_ID SCREEN_HIST_RETRIEVE = SCN_10_0501;
constexpr MMI_ID SCREEN_GRAPH_HISTORY = SCN_10_0502;
constexpr MMI_ID SCREEN_HIST_STATS = SCN_10_0100;
constexpr int32_t RETRIEVE_SAMPLES = 11;
constexpr int32_t SECONDS_PER_DAY = 86400;

bool In(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

// The range test has to come first, because p - 1 indexes the table. A creation time of 0 means
// the entry is not in use.
bool Ldp_valid(int32_t p) { return In(p, 1, LDP_COUNT) && pv::hist_ldp_create_time(p - 1) != 0; }

// The point shown by display slot s (1-5) in the view in use, 0 none.
int32_t Slot_point(int32_t s)
{
    const int32_t view = pv::hist_disp_auto_view();
    // Both the slot and the view are checked before they index the table; a view other than 0 or 1
    // answers 0, as for an empty slot.
    return In(s, 1, SLOTS) && In(view, 0, 1) ? pv::hist_disp_dp(s - 1, view) : 0;
}

// The n-th slot (1-5) with a valid point of the digital (or analog) class; 0 when none.
int32_t Nth_slot(int32_t n, bool digital)
{
    // Only matching slots are counted. With analog points in slots 1, 3 and 4 and a digital one in
    // slot 2, the second analog point is in slot 3. An n of 0 matches nothing, since the count is
    // at least 1 when compared.
    int32_t found = 0;
    for (int32_t s = 1; s <= SLOTS; ++s) {
        const int32_t p = Slot_point(s);
        // Ldp_valid is asked first so that an empty slot does not index the node types with -1.
        if (!Ldp_valid(p) || (Point_kind_class(pv::hist_ldp_node_type(p - 1)) == 1) != digital)
            continue;
        if (++found == n)
            return s;
    }
    return 0;
}

// Slot 0 has no row in the buffer and answers the missing mark. Callers compare the result with
// HIST_MARK_LIMIT before they treat it as a measurement.
int32_t Slot_stat(int32_t slot, int32_t k) { return slot ? pv::hist_disp_sample_buf(slot - 1, k - 1) : HIST_STAT_MISSING; }

// The history list's entry of the row: 0 for ordinal 0 or past list_count.
int32_t List_row()
{
    const int32_t e = Field_row_entry(global_v_fld);
    return e >= 1 && e <= Db_getval(list_count) ? e : 0;
}

void Kind_text(char* out, size_t size, int32_t p)
{
    out[0] = '\0';
    if (!Ldp_valid(p))
        return;
    const int32_t kind = Bdpt_kind_number(pv::hist_ldp_node_type(p - 1));
    // A kind numbered past BDPT_KIND_LAST shows as dashes instead of being looked up in the list.
    Format_text(out, size, "%s", kind > Bdpt_kind_number(BDPT_KIND_LAST) ? "--" : List_entry_text(LIS_NODE_TYPE_ABBREV, kind));
}

int32_t Seconds_per_sample(int32_t rate)
{
    static constexpr int32_t SECONDS[] = {0, 5, 30, 60, 120, 600, 1800, 3600, 10800, 21600, 43200, 86400};
    // Rate code 1 is 5 seconds, 3 is a minute and 11 is a day. A code outside 1 to 11 answers 0,
    // which callers then use as a zero spacing.
    return In(rate, 1, 11) ? SECONDS[rate] : 0;
}

// Shows statistic k of the field's n-th analog slot. The stored number is scaled by its data type,
// converted to the display units and tried with one decimal; if that is too wide, or the quantity
// is shown whole, the rounded integer goes through Hist_narrow_int. The two special cases for
// meters and power factors try their own format first.
void Analog_stat(int32_t k)
{
    const SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    const int32_t slot = Nth_slot(f->ordinal, false);
    const int32_t b = Slot_stat(slot, k);
    char text[FV_TEXT_SIZE];
    // Marks must leave here, before scaling and unit conversion would turn them into a plausible
    // looking number.
    if (b < HIST_MARK_LIMIT) {
        Fv_text_kind(Format_hist_sentinel_text(text, sizeof text, b));
        return;
    }
    const int32_t p = Slot_point(slot);
    const int32_t pnum = pv::hist_ldp_param_num(p - 1);
    const int32_t data_type = pv::hist_ldp_data_type(p - 1);
    const int32_t row = pv::hist_ldp_param_type(p - 1);
    double e = b;
    if (data_type == DATA_TYPE_TENTHS || data_type == DATA_TYPE_TENTHS2) {
        // These two data types are stored in tenths: 235 becomes 23.5.
        e = b / 10.0;
        const int32_t node = pv::hist_ldp_param_args(p - 1, 0);
        const int32_t dslot = In(node, 1, NODE_SLOTS) ? pv::octl_generic_file_idx(node - 1) : 0;
        // For a device of the meter category the sample's own format is used if it fits in five
        // characters. If not, the value it returned carries on to the common formatting below.
        if (pnum == octl_generic_value && In(dslot, 1, DEVICE_SLOT_COUNT) &&
            Dev_category(&device_slot[dslot - 1], 0) == DEV_CATEGORY1_METER) {
            const double v = Format_hist_sample_value(text, sizeof text, p, b);
            if (std::strlen(text) <= NARROW_CHARS) {
                Fv_text_kind(text);
                return;
            }
            e = v;
        } else if (pnum == emon_wnp_pfavg) {
            // Together with the tenths above this divides by 1000: a stored 985 becomes 98.5 and
            // then 0.985, which just fits. A text of six characters, such as -0.985, falls through
            // to one decimal.
            e /= 100.0;
            Format_text(text, sizeof text, "%5.3f", e);
            if (std::strlen(text) <= NARROW_CHARS) {
                Fv_text_kind(text);
                return;
            }
        }
    }
    // The conversion comes after the scaling and before r is taken, so the decimal and the whole
    // form show the same unit.
    if (row == DBT_F2PSI || row == DBT_F2DEGF || row == DBT_F2DEGFD)
        e = Units_to_display_d(e, row);
    const int32_t r = Saturate_round(e);
    bool whole = pnum == glob_leak_zone_ppm;
    if (pnum == anlg_current_value) {
        // The current value of an analog point does not tell what is measured, so the parameter
        // that owns the point decides whether decimals make sense.
        const int32_t point = pv::hist_ldp_param_args(p - 1, 0);
        const int32_t owner = In(point, 1, 255) ? pv::boot_anlg_pnum(point - 1) : 0;
        whole = owner == glob_leak_detect || (owner == mis_si && row == ROW_PPM);
    }
    if (!whole) {
        Format_text(text, sizeof text, "%5.1f", e);
        // 123.4 has five characters and is shown as it is; 1234.5 has six and ends as the integer
        // 1235.
        if (std::strlen(text) <= NARROW_CHARS) {
            Fv_text_kind(text);
            return;
        }
    }
    Fv_text_kind(Hist_narrow_int(text, sizeof text, r));
}

void Dp_number(bool digital)
{
    const SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    const int32_t slot = Nth_slot(f->ordinal, digital);
    char text[FV_TEXT_SIZE];
    // The number shown is the display slot, not the position within the class: if the second
    // digital point is in slot 4, its row reads DP 4. Without such a slot the row's own ordinal is
    // shown.
    Fv_text_kind(Format_text(text, sizeof text, "DP %d", static_cast<int>(slot ? slot : f->ordinal)));
}

// Statistic k of the n-th digital slot: its mark text, or the value for the caller's format.
bool Digital_stat(int32_t k, int32_t* value)
{
    const int32_t slot = global_v_fld ? Nth_slot(global_v_fld->ordinal, true) : 0;
    const int32_t b = Slot_stat(slot, k);
    // On a mark the field is already written here, and false tells the caller to leave it alone.
    if (b < HIST_MARK_LIMIT) {
        char text[FV_TEXT_SIZE];
        Fv_text_kind(Format_hist_sentinel_text(text, sizeof text, b));
        return false;
    }
    *value = b;
    return true;
}

}  // namespace

void Get_hist_datapoint_name()
{
    if (!global_v_fld)
        return;
    const int32_t e = List_row();
    char text[HIST_NAME_SIZE] = {};
    if (e) {
        int32_t kind;
        // Where the kind of the entry is kept depends on the screen. Two groups of screens read it
        // for the row itself, from list_lkup or list_nodetype; on other screens the kind in entry
        // 1 holds for the whole list.
        if (current_screen_moi == SCREEN_HIST_SQD)
            kind = Db_getval(list_lkup, e);
        else if (In(current_screen_moi, SCREEN_HIST_CFG_FIRST, SCREEN_HIST_CFG_LAST))
            kind = Db_getval(list_nodetype, e);
        else
            kind = Db_getval(list_nodetype, 1);
        Hist_point_name_text(text, Bdpt_kind_from_number(static_cast<uint8_t>(kind)), static_cast<uint16_t>(Db_getval(list_pnum, e)),
                             static_cast<uint8_t>(Db_getval(list_arg1, e)), static_cast<uint8_t>(Db_getval(list_arg2, e)),
                             static_cast<uint8_t>(Db_getval(list_arg3, e)));
    }
    Fv_text_kind(text);
}

void Get_hist_datapoint_type()
{
    if (!global_v_fld)
        return;
    char text[FV_TEXT_SIZE] = {};
    const int32_t e = Row_entry_by(flds_per_page);
    if (In(e, 1, 600))
        Kind_text(text, sizeof text, Db_getval(list_ldp, e));
    Fv_text_kind(text);
}

void Get_hist_datapoint_units_label()
{
    if (!global_v_fld)
        return;
    const int32_t e = List_row();
    char text[FV_TEXT_SIZE] = {};
    if (e)
        Format_hist_dp_units(text, sizeof text, Db_getval(list_ldp, e));
    Fv_text_kind(text);
}

void Get_hist_select_status()
{
    if (!global_v_fld)
        return;
    const int32_t e = List_row();
    const int32_t p = e ? Db_getval(list_ldp, e) : 0;
    int32_t selected = 0;
    // Only view 0 is searched, whichever view is in use. A point of 0 skips the loop, since it
    // would otherwise match an empty slot.
    for (int32_t s = 0; s < SLOTS && p != 0; ++s)
        if (pv::hist_disp_dp(s, FIRST_VIEW) == p)
            selected = 1;
    Fv_int(selected, 0);
}

void Get_hist_display_datapoint_name()
{
    const SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    const int32_t p = Slot_point(f->ordinal);
    if (!Ldp_valid(p)) {
        Fv_text_kind(Phrase_text(FPH_Not_configured));
        return;
    }
    char text[HIST_NAME_SIZE] = {};
    Hist_point_name_text(text, pv::hist_ldp_node_type(p - 1), pv::hist_ldp_param_num(p - 1), pv::hist_ldp_param_args(p - 1, 0),
                         pv::hist_ldp_param_args(p - 1, 1), pv::hist_ldp_param_args(p - 1, 2));
    Fv_text_kind(text);
}

void Get_hist_display_datapoint_type()
{
    if (!global_v_fld)
        return;
    char text[FV_TEXT_SIZE];
    Kind_text(text, sizeof text, Slot_point(global_v_fld->ordinal));
    Fv_text_kind(text);
}

void Get_hist_display_dp_sample_rate()
{
    if (!global_v_fld)
        return;
    const int32_t p = Slot_point(global_v_fld->ordinal);
    Fv_int(Ldp_valid(p) ? pv::hist_ldp_samp_rate(p - 1) : 0, 0);
}

void Get_hist_display_dp_units_label()
{
    if (!global_v_fld)
        return;
    char text[FV_TEXT_SIZE] = {};
    Format_hist_dp_units(text, sizeof text, Slot_point(global_v_fld->ordinal));
    Fv_text_kind(text);
}

void Get_hist_display_sample_time()
{
    const SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    // Ordinal 0xff asks for the graph's last sample, so the number of samples takes its place.
    const int32_t n = f->ordinal == LAST_SAMPLE_ROW ? pv::hist_disp_graph_num_of_samples() : f->ordinal;
    const int32_t sps = Seconds_per_sample(pv::hist_disp_display_rate());
    // Sample 1 lies on the start time: at 60 seconds per sample, sample 3 is 120 seconds later.
    // The start passes through uint32_t so that a set top bit does not make it negative, and the
    // 64-bit sum cannot wrap.
    const int64_t t = static_cast<int64_t>(static_cast<uint32_t>(pv::hist_disp_start_time())) + static_cast<int64_t>(n - 1) * sps;
    char text[FV_TEXT_SIZE] = {};
    DATE_TIME dt{};
    constexpr int32_t LAYOUT_SECONDS = 10, LAYOUT_MINUTES = 8, LAYOUT_DATE = 210;
    constexpr int32_t MINUTE = 60, THREE_HOURS = 10800;
    // The spacing picks the layout: 30 seconds takes LAYOUT_SECONDS, 60 takes LAYOUT_MINUTES and
    // 10800 takes LAYOUT_DATE. A time outside 32 bits, or one that does not convert, leaves the
    // text empty.
    if (t >= 0 && t <= UINT32_MAX && Seconds_to_time(&dt, static_cast<uint32_t>(t)) == 0)
        Format_date_time(text, sizeof text, &dt, sps < MINUTE ? LAYOUT_SECONDS : sps < THREE_HOURS ? LAYOUT_MINUTES : LAYOUT_DATE,
                         pv::syst_mmiunits_date(), pv::syst_mmiunits_time());
    Fv_text_kind(text);
}

void Get_hist_display_end_time()
{
    if (!global_v_fld)
        return;
    const int64_t start = pv::hist_disp_start_time();
    const int64_t sps = Seconds_per_sample(pv::hist_disp_display_rate());
    int64_t end = 0;
    // The span depends on the screen. The graph uses one spacing less than its samples, because
    // the first lies on the start: 100 samples at 60 seconds end 5940 seconds later. On a screen
    // not named here the end stays 0.
    if (current_screen_moi == SCREEN_HIST_RETRIEVE)
        end = start + RETRIEVE_SAMPLES * sps;
    else if (current_screen_moi == SCREEN_GRAPH_HISTORY)
        end = start + (pv::hist_disp_graph_num_of_samples() - 1) * sps;
    else if (current_screen_moi == SCREEN_HIST_STATS)
        end = start + SECONDS_PER_DAY;
    // Only the low 32 bits are kept, and these are the same whether the start was read as signed
    // or unsigned.
    Fv_int(static_cast<int32_t>(static_cast<uint32_t>(end)), FV_MIN_NONE);
}

void Get_history_data()
{
    const SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    char text[FV_TEXT_SIZE];
    Fv_text_kind(Format_hist_current_value(text, sizeof text, f->ordinal, f->bnum, true));
}

void Get_history_graph_anlg()
{
    if (global_v_fld)
        Lcd_history_graph(true);
}

void Get_history_graph_digi()
{
    if (global_v_fld)
        Lcd_history_graph(false);
}

void Get_hist_stats_min() { Analog_stat(STAT_MIN); }
void Get_hist_stats_max() { Analog_stat(STAT_MAX); }
void Get_hist_stats_avg() { Analog_stat(STAT_AVG); }
void Get_hist_stats_analog_dpnum() { Dp_number(false); }
void Get_hist_stats_digital_dpnum() { Dp_number(true); }

void Get_hist_stats_on_time()
{
    int32_t v = 0;
    char text[FV_TEXT_SIZE];
    // The value is split at 60, so 125 shows as 02:05.
    if (global_v_fld && Digital_stat(STAT_ON_TIME, &v))
        Fv_text_kind(Format_text(text, sizeof text, "%02d:%02d", static_cast<int>(v / 60), static_cast<int>(v % 60)));
}

void Get_hist_stats_on_percentage()
{
    int32_t v = 0;
    char text[FV_TEXT_SIZE];
    if (!global_v_fld || !Digital_stat(STAT_ON_PERCENT, &v))
        return;
    // The value is in tenths of a percent. 437 shows as 43.7% and 1000 as 100% with a leading
    // blank, so both take five characters; the decimal is dropped from 1000 on to make room.
    if (v < PERCENT_FULL_TENTHS)
        Format_text(text, sizeof text, "%4.1f%%", v / 10.0);
    else
        Format_text(text, sizeof text, "%4u%%", static_cast<unsigned>(v) / 10u);
    Fv_text_kind(text);
}

void Get_hist_stats_on_cycles()
{
    int32_t v = 0;
    char text[FV_TEXT_SIZE];
    if (global_v_fld && Digital_stat(STAT_ON_CYCLES, &v))
        Fv_text_kind(Format_text(text, sizeof text, "%5u", static_cast<unsigned>(v)));
}

void Get_hist_stats_sample_rate()
{
    if (!global_v_fld)
        return;
    const int32_t p = Slot_point(global_v_fld->ordinal);
    Fv_int(Ldp_valid(p) ? pv::hist_ldp_samp_rate(p - 1) : 0, 0);
}
