/*
 * Draws or fills the graphic fields of a screen: underlined text, boxes, lines, animated icons,
 * compressor and unloader states, and suction temperatures. The field functions work on
 * global_v_fld and do nothing without one; results go to field_value, the field's phrase,
 * text_artwork or straight to the LCD. Compressor and unloader icons share the bit layout given by
 * Compressor_pattern_bit, and find their pattern step from the field's place on the screen or from
 * the group's current step. Outside the pattern views they show live values instead.
 */
#include "screens/common/get_drawing.h"

#include "db_gen/plant_sizes.h"
#include "Mmi/lcd/lcd.h"
#include "Mmi/lcd/lcdbox.h"
#include "Mmi/lcd/lcdgraph.h"
#include "Mmi/mmiid.h"
#include "Mmi/phrases.h"
#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "control/common/refrigerant.h"
#include "db/dbget.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "host/host_lcd.h"
#include "mmi_gen/mmi_ids.h"
#include "screens_gen/cond_members.h"
#include "screens/common/get_generic.h"
#include "screens/common/getcommon.h"
#include "screens/common/paging.h"
#include "screens/common/worklists.h"

namespace {

constexpr int32_t THICK_OR_SHIFTED = 100;   // added to a size or offset: thick line, box moved right
constexpr int32_t COLUMNS = 40, ROWS = 24;
constexpr int32_t BOX_LAST_ROW = 25;        // a box must end before this row
constexpr int32_t TENTHS = 10, EIGHTHS = 8;
constexpr uint8_t DIALOG_COLOUR = 15;
constexpr int32_t TEXT_ARTWORK_UNDERLINE = 1, TEXT_ARTWORK_UNDER_OVER = 2;
constexpr MMI_ID SCREEN_PATTERNS = SCN_01_1025;     // "Rack Patterns" of the rack menu
constexpr MMI_ID SCREEN_PATTERNS_2 = SCN_04_0005;   // "Rack Patterns" of the set-up
constexpr int32_t ROW_PREVIOUS_STEP = 17, ROW_PREVIOUS_STEP_2 = 18;
constexpr int32_t COMPRESSORS = DIM_SIZE_CP;
constexpr int32_t UNITS_DEG_F = 3;

bool In(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

// The colour a drawing field draws in: its attribute, 15 for a field of the open dialog without one.
int32_t Colour(const SCREEN_FIELD* f)
{
    if (f->attr == 0 && dialog_screen != 0 && current_location >= dlg_v_fld_offset)
        return DIALOG_COLOUR;
    return f->attr;
}

// Frames of the field's icon (at least 1).
int32_t Frames(const SCREEN_FIELD* f)
{
    const ICON_DEF* icon = Icon_record(f->phrase_id);
    return icon && icon->frames > 0 ? icon->frames : 1;
}

// A clock value of 10 with 4 frames gives frame 2. Frames never returns less than 1, so the
// remainder is always defined.
int32_t Animation_frame(const SCREEN_FIELD* f) { return pv::syst_current_min_sec() % Frames(f); }

void Line(int32_t x, int32_t y, int32_t width, int32_t height, int32_t colour)
{
    LCD_PLOT plot{};
    plot.x = x;
    plot.y = y;
    plot.width = width;
    plot.height = height;
    plot.pen = colour;
    plot.count = 1;
    Lcd_polyline(&plot);
}

// Rounds to the nearest whole number, halves upward, for a non-negative a: 25 by 10 gives 60 / 20
// = 3, and 24 by 10 gives 58 / 20 = 2.
int32_t Round_div(int32_t a, int32_t b) { return (2 * a + b) / (2 * b); }

int32_t Group() { return cur_dim[DK_SG]; }

int32_t Pattern_word(bool first_table, int32_t step)
{
    return Db_getval(first_table ? refr_rack_pattern1 : refr_rack_pattern2, Group(), step);
}

int32_t Pattern_bit(bool first_table, int32_t step, int32_t bit)
{
    // A bit number beyond 15 reads as off without fetching the word, which matters when a group's
    // compressors and unloaders need more than 16 bits.
    return In(bit, 0, 15) ? (Pattern_word(first_table, step) >> bit) & 1 : 0;
}

// The step of the pattern screens for a row value (the rack menu's screen: seven steps a page,
// its pages counted from its own first page in the chain).
int32_t Rack_screen_step(int32_t v)
{
    constexpr int32_t STEPS_PER_PAGE = 7;
    // Row value 3 on the second page of the run is step 7 + 3 = 10.
    return (Screen_run_page() - 1) * STEPS_PER_PAGE + v;
}

// The step next to the group's current one: the one before it on the previous-step rows, else
// the one after it; at least 1.
int32_t Neighbour_step(bool previous)
{
    const int32_t step = Db_getval(refr_rack_pattern1_index, Group()) + (previous ? -1 : 1);
    return step < 1 ? 1 : step;
}

// Unloader icons: n = 3 (top pair) or 1 (bottom pair) of compressor o.
void Unloader_icon(int32_t n, bool pattern_variant)
{
    SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    const int32_t k = f->ordinal, sg = Group();
    const int32_t unloaders = Db_getval(rfcp_num_of_unld, sg, k);
    // A compressor with two unloaders keeps its bottom pair (n = 1) but has the top pair (n = 3)
    // cleared from the field.
    if (unloaders < n) {
        f->cond_id = VIF_no_func;
        f->phrase_id = 0;
        return;
    }
    // The compressor's own bit comes first, so its unloader n lies n bits above it.
    const int32_t bit = Compressor_pattern_bit(sg, k) + n;
    int32_t s1 = 0, s2 = 0;
    if (pattern_variant) {
        const int32_t step = Neighbour_step(f->row == ROW_PREVIOUS_STEP || f->row == ROW_PREVIOUS_STEP_2);
        s1 = Pattern_bit(true, step, bit);
        s2 = Pattern_bit(true, step, bit + 1);
    } else if (current_screen_moi == SCREEN_PATTERNS) {
        const bool first = Show_auto_patterns();
        const int32_t step = Rack_screen_step(f->bnum + 1);
        s1 = Pattern_bit(first, step, bit);
        s2 = Pattern_bit(first, step, bit + 1);
    } else if (current_screen_moi == SCREEN_PATTERNS_2) {
        // Four steps a page: page 3 with bnum 0 is step 1, and page 4 with bnum 0 is step 5. The
        // compressor icons in Animate_icon_if_on must stay in step with this.
        const int32_t step = f->bnum + 4 * page_num - 11;
        s1 = Pattern_bit(true, step, bit);
        s2 = Pattern_bit(true, step, bit + 1);
    } else {
        s1 = Db_getval(digi_current_value, rfcp_unld, sg, k, n) != 0;
        s2 = Db_getval(digi_current_value, rfcp_unld, sg, k, n + 1) != 0;
    }
    // Only one unloader of the pair exists here, so s2 is ignored: in a pattern word that bit
    // already belongs to the next compressor.
    if (unloaders == n)
        f->phrase_id = s1 ? ICO_ONE_ON : ICO_ONE_OFF;
    else
        f->phrase_id = s1 ? (s2 ? ICO_TWO_ON_ON : ICO_TWO_ON_OFF) : (s2 ? ICO_TWO_OFF_ON : ICO_TWO_OFF_OFF);
    // The chosen phrase alone carries the state, so the frame value is held at 0.
    field_value.mmi_fld_value.i = 0;
}

// A saturation temperature (degrees F) in the display unit.
double Temp_in_display(double degf)
{
    // Unit code 3 leaves the value in degrees F; with any other code 50 becomes 10.
    return pv::syst_mmiunits_temp() != UNITS_DEG_F ? (degf - 32.0) / 1.8 : degf;
}

double Saturation_temp(double psig)
{
    return Refr_psig_to_temp(Db_getval(refr_refrigerant, cur_dim[DK_RK]), static_cast<float>(psig));
}

}  // namespace

// Each compressor takes one bit for itself and one per unloader, packed in compressor order. With
// 2 unloaders on compressor 1 and none on compressor 2, compressor 3 starts at bit 3 + 1 = 4.
// Changing an unloader count therefore moves the bits of all later compressors.
int32_t Compressor_pattern_bit(int32_t sg, int32_t k)
{
    int32_t s = 0;
    for (int32_t i = 1; i < k && i <= COMPRESSORS; ++i)
        s += Db_getval(rfcp_num_of_unld, sg, i) + 1;
    return s;
}

void Underline_string()
{
    const SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    // Without a phrase the present text stays as it is, but it is still underlined.
    if (f->phrase_id != 0)
        Fv_text(Phrase_text(f->phrase_id));
    text_artwork = TEXT_ARTWORK_UNDERLINE;
}

void Underline_mmi_fld()
{
    if (!global_v_fld)
        return;
    Get_mmi_fld();
    text_artwork = TEXT_ARTWORK_UNDERLINE;
}

void Underover_mmi_fld()
{
    if (!global_v_fld)
        return;
    Get_mmi_fld();
    text_artwork = TEXT_ARTWORK_UNDER_OVER;
}

void Custom_border()
{
    const SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    // A pnum of 112 means a box 12 cells wide, moved one column right. Exactly 100 is not shifted
    // and is then refused as too wide.
    const bool shifted = f->pnum > THICK_OR_SHIFTED;
    const int32_t w = shifted ? f->pnum - THICK_OR_SHIFTED : f->pnum;
    const int32_t h = f->bnum;
    // The box is checked where it is drawn, one column further right when shifted.
    const int32_t col = f->col + (shifted ? 1 : 0);
    if (w == 0 || h == 0 || col + w > COLUMNS || f->row + h >= BOX_LAST_ROW)
        return;
    Lcd_box_cells(col, f->row, w, h, 1, Colour(f), 0);
}

void Custom_horizontal_line()
{
    const SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    const int32_t length = f->pnum;
    // A bnum of 105 means a thick line at offset 5 tenths of a cell: with cells 16 pixels high
    // that is pixel 8. Here 100 itself already counts as thick, with offset 0. When bAmxStyle is
    // set the offset is taken as pixels and the line stays single.
    const bool thick = f->bnum >= THICK_OR_SHIFTED;
    int32_t a = thick ? f->bnum - THICK_OR_SHIFTED : f->bnum;
    const int32_t cw = lcd.chr.x, ch = lcd.chr.y;
    if (!bAmxStyle)
        a = Round_div(a * ch, TENTHS);
    if (length == 0 || f->col + length > COLUMNS || a >= ch)
        return;
    const int32_t x = f->col * cw, y = f->row * ch + a, colour = Colour(f);
    Line(x, y, length * cw, 0, colour);
    if (thick && !bAmxStyle) {
        Line(x, y - 1, length * cw, 0, colour);
        Line(x, y + 1, length * cw, 0, colour);
    }
}

void Custom_vertical_line()
{
    const SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    const int32_t length = f->bnum;
    const bool thick = f->pnum >= THICK_OR_SHIFTED;
    int32_t a = thick ? f->pnum - THICK_OR_SHIFTED : f->pnum;
    const int32_t cw = lcd.chr.x, ch = lcd.chr.y;
    // The offset across a cell is in eighths, not tenths: 4 in a cell 8 pixels wide is pixel 4.
    if (!bAmxStyle)
        a = Round_div(a * cw, EIGHTHS);
    if (length == 0 || f->row + length > ROWS || a >= cw)
        return;
    const int32_t x = f->col * cw + a, y = f->row * ch, colour = Colour(f);
    Line(x, y, 0, length * ch, colour);
    if (thick && !bAmxStyle) {
        Line(x - 1, y, 0, length * ch, colour);
        Line(x + 1, y, 0, length * ch, colour);
    }
}

void Animate_icon()
{
    if (global_v_fld)
        field_value.mmi_fld_value.i = Animation_frame(global_v_fld);
}

void Animate_icon_if_on()
{
    const SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    const int32_t k = f->ordinal;
    if (current_screen_moi == SCREEN_PATTERNS) {
        // A step takes two rows: row 5 gives 1 and row 7 gives 2, before the page is added. The
        // bit itself becomes the value, so these icons do not cycle.
        const int32_t step = Rack_screen_step((f->row + 1) / 2 - 2);
        field_value.mmi_fld_value.i = Pattern_bit(Show_auto_patterns(), step, Compressor_pattern_bit(Group(), k));
        return;
    }
    if (current_screen_moi == SCREEN_PATTERNS_2) {
        // A step takes three rows: on page 3, row 8 gives 0 + 12 - 11 = 1 and row 11 gives 2.
        const int32_t step = (f->row + 1) / 3 - 3 + page_num * 4 - 11;
        field_value.mmi_fld_value.i = Pattern_bit(true, step, Compressor_pattern_bit(Group(), k));
        return;
    }
    // The kind is put back after the read because the value ends up as a frame number, whatever
    // kind the parameter itself has.
    const int32_t kind = field_value.mmi_fld_kind;
    Get_mmi_fld();
    field_value.mmi_fld_kind = kind;
    // A compressor's state is on only in the states in which it runs (a stopped or failed state
    // is a non-zero code too).
    if (f->pnum == rfcp_status && !Compressor_runs(field_value.mmi_fld_value.i))
        field_value.mmi_fld_value.i = 0;
    if (field_value.mmi_fld_value.i != 0)
        field_value.mmi_fld_value.i = Animation_frame(f);
}

void Animate_icon_pattern()
{
    const SCREEN_FIELD* f = global_v_fld;
    // Shows the bit of the first pattern table at the step beside the current one; row 17 takes
    // the step before, other rows the step after.
    if (f)
        field_value.mmi_fld_value.i = Pattern_bit(true, Neighbour_step(f->row == ROW_PREVIOUS_STEP),
                                                  Compressor_pattern_bit(Group(), f->ordinal));
}

void Animate_evap_cond_fan_icon()
{
    const SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    field_value.mmi_fld_value.i = 0;
    uint8_t on = 0;
    const int32_t rack = cur_dim[DK_RK];
    // The fan's input decides whenever it can be read, even if it says off; the output is
    // consulted only when that read returns 0.
    if (Db_cgetb(&on, digi_current_value, rfcd_fan_inp, rack, f->ordinal) == 0)
        Db_agetb(&on, digi_current_value, rfcd_fan_outp, rack, f->ordinal);
    if (on)
        field_value.mmi_fld_value.i = Animation_frame(f);
}

void Get_system_time()
{
    if (global_v_fld)
        Fv_int(pending_system_time, FV_MIN_NONE);
}

void Get_top_unloader_icon() { Unloader_icon(3, false); }
void Get_top_unloader_icon_patt() { Unloader_icon(3, true); }
void Get_bottom_unloader_icon() { Unloader_icon(1, false); }
void Get_bottom_unloader_icon_patt() { Unloader_icon(1, true); }

void Get_suct_target_as_temp()
{
    if (!global_v_fld)
        return;
    // The target is held as a pressure. The selected rack's refrigerant turns it into degrees F,
    // and only then is the display unit applied, so both the rack and the group selection affect
    // the result.
    field_value.mmi_fld_value.d = Temp_in_display(Saturation_temp(Db_getfval(rfsg_target_psi, Group())));
}

void Get_act_or_conv_suct_temp()
{
    if (!global_v_fld)
        return;
    const int32_t sg = Group();
    float v = 0;
    double t = 0.0;
    // The measured temperature is used only if its monitoring is enabled and the read succeeds;
    // otherwise the suction pressure is converted. If neither can be read the field shows 0 in
    // either unit.
    if (Db_getval(rfsg_mntr_sctn_temp_enabl, sg) != 0 && Db_cgetf(&v, anlg_current_value, rfsg_current_sctn_temp, sg) != 0)
        t = Temp_in_display(v);
    else if (Db_cgetf(&v, anlg_current_value, rfsg_sctn_psi, sg) != 0)
        t = Temp_in_display(Saturation_temp(v));
    field_value.mmi_fld_value.d = t;
}
