/*
 * Fills the field value area for rows backed by collected list entries, for the settings of the
 * selected circuit and for single status bits. The list getters turn row and page into an entry,
 * check it against list_count and the 600-entry limit, then read the field's parameter at that
 * entry or at indexes stored in it; a row past the list gets an empty value of the parameter's
 * kind. The other getters mostly let Get_mmi_fld fill the value area first and then adjust what it
 * left.
 */
#include "screens/common/get_lists.h"

#include "Mmi/mmiid.h"
#include "Mmi/phrases.h"
#include "Mmi/scrstack.h"
#include "db/dbget.h"
#include "db/dbinfo.h"
#include "db/dbtypes.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "kernel/kvars.h"
#include "kernel/text.h"
#include "mmi_gen/mmi_ids.h"
#include "screens/common/get_generic.h"
#include "screens/common/getcommon.h"
#include "screens/common/members.h"

namespace {

constexpr int32_t LIST_ENTRIES = 600;
constexpr int32_t WORD_BITS = 32;
constexpr int32_t ADDRESS_MASK = 0x7f;
constexpr int32_t ACTION_FIRST = 2, ACTION_LAST = 4;   // Normal, Severe, Critical
constexpr const char* NO_WARNING = "--------------------";
constexpr MMI_ID SCREEN_MISC_ALARM_CFG = 7110;
constexpr MMI_ID FIRST_ENTRY_SCREENS[] = {6809, 6811, 7108, 6835, 6842};

SCREEN_FIELD* Fld() { return global_v_fld; }

int32_t Signed_int_min(int32_t pnum) { return Db_parm_info(DBI_MIN, pnum) < 0 ? FV_MIN_NONE : 0; }
int32_t Signed_float_min(int32_t pnum) { return Db_parm_info(DBI_MIN, pnum) < 0 ? FV_MIN_FLOAT_SIGNED : 0; }

// An empty row of the parameter's kind: 0 or an empty text.
void Empty_row(int32_t pnum)
{
    switch (Db_parm_info(DBI_ELEM_TYPE, pnum)) {
    case DB_FLOAT: Fv_real(0.0, Signed_float_min(pnum)); break;
    case DB_STRING: Fv_text_kind(""); break;
    default: Fv_int(0, Signed_int_min(pnum)); break;
    }
}

// The parameter at the index list by its element type; reals through the display units when
// `display` is set, else as stored.
void Read_by_type(int32_t pnum, const DB_ARGS& args, bool display)
{
    // Only a real with `display` off skips Get_parm_by_type and reaches the field as stored;
    // integers and texts take this path either way.
    if (display || Db_parm_info(DBI_ELEM_TYPE, pnum) != DB_FLOAT) {
        Get_parm_by_type(pnum, args);
        return;
    }
    float v = 0;
    Db_get_core(DB_CALL_GETFVAL, DB_FLOAT, &v, pnum, args);
    Fv_real(v, Signed_float_min(pnum));
}

bool First_entry_screen()
{
    for (MMI_ID s : FIRST_ENTRY_SCREENS)
        if (current_screen_moi == s)
            return true;
    return false;
}

void Point_of_entry(bool marker)
{
    SCREEN_FIELD* f = Fld();
    if (!f)
        return;
    // The direct getter on one of FIRST_ENTRY_SCREENS reads entry 0 whatever row it stands on.
    // Otherwise the row picks the entry, and the page counts too except on SCREEN_MISC_ALARM_CFG.
    const int32_t i = marker || !First_entry_screen() ? List_row_index(current_screen_moi != SCREEN_MISC_ALARM_CFG) : 0;
    if (!List_entry_in_use(i)) {
        Empty_row(f->pnum);
        return;
    }
    const int32_t point = List_at(list_bpindex, i);
    Read_by_type(f->pnum, marker ? Db_args(DB_IDX_POINT, point) : Direct_element_args(f->pnum, point), true);
}

// Writes the normal or the alternate parameter of the selected circuit into the field and reads
// it: the alternate one while the circuit's dual mode is on and its dual-temperature input is on.
void Dual_setting(int32_t normal, int32_t alternate)
{
    SCREEN_FIELD* f = Fld();
    if (!f)
        return;
    bool alt = false;
    // The input is read only while dual mode is enabled, so with the mode off its state cannot
    // select the alternate setting.
    if (Db_getval(rfct_dual_temp_enable, DB_IDX_VECTOR, cur_dim) != 0)
        alt = Db_getval(digi_current_value, rfct_dual_temp, DB_IDX_VECTOR, cur_dim) != 0;
    // The number is written into the field itself, so the field still names the parameter shown
    // after the read. Both candidates come from the caller, so the choice never depends on what an
    // earlier call left here.
    f->pnum = static_cast<uint16_t>(alt ? alternate : normal);
    Get_mmi_fld();
}

// The word of the field's own element (whatever its row) and the row's bit number.
uint32_t Status_word(int32_t* n)
{
    // The read runs with the ordinal at 0, so each row fetches the same word; the ordinal is back
    // in place before it is used as the bit number.
    Get_mmi_fld_ignoring_override();
    *n = Row_ordinal();
    return static_cast<uint32_t>(field_value.mmi_fld_value.i);
}

}  // namespace

int32_t List_row_index(bool with_page)
{
    if (!Fld())
        return -1;
    // With 10 fields per page, page index 2 and row 3 give 3 - 1 + 20 = 22. The 64-bit product
    // keeps a large page from overflowing before the range check.
    const int64_t i = Row_ordinal() - 1 + (with_page ? static_cast<int64_t>(Mmi_page_index()) * flds_per_page : 0);
    return i < 0 || i >= LIST_ENTRIES ? -1 : static_cast<int32_t>(i);
}

// Also turns down the -1 that List_row_index returns, so callers can pass its result straight in.
bool List_entry_in_use(int32_t index) { return index >= 0 && index < pv::list_count() && index < LIST_ENTRIES; }

int32_t List_at(int32_t pnum, int32_t index)
{
    // Entries count from 0 here but from 1 in the database, hence the added 1.
    return index >= 0 && index < LIST_ENTRIES ? Db_getval(pnum, index + 1) : 0;
}

int32_t Plain_index(int64_t v) { return v >= 1 && v < DB_IDX_VECTOR_NTH ? static_cast<int32_t>(v) : 0; }

DB_ARGS Direct_element_args(int32_t pnum, int32_t index)
{
    const int32_t pi = Db_parm_index(pnum);
    // A parameter without a table index falls through to the plain form, and parm_def is not
    // touched.
    if (pi >= 0 && parm_def[pi].point_role == POINT_ROLE_INDEXED)
        return Db_args(DB_IDX_POINT, index);
    return Db_args(index);
}

// The range test must come before the shift, since shifting a 32-bit word by 32 or more is
// undefined.
int32_t Word_bit(uint32_t word, int32_t n) { return n >= 0 && n < WORD_BITS ? static_cast<int32_t>((word >> n) & 1u) : 0; }

void Field_not_selectable()
{
    if (Fld())
        Fld()->selectable = 0;
}

void Get_list_fld()
{
    SCREEN_FIELD* f = Fld();
    if (!f)
        return;
    // Counts from 1, unlike List_row_index, because the result is used directly as the database
    // index.
    const int64_t e = Row_ordinal() + (current_screen_moi != SCREEN_MISC_ALARM_CFG ? static_cast<int64_t>(Mmi_page_index()) * flds_per_page : 0);
    if (e < 1 || e > pv::list_count() || e > LIST_ENTRIES) {
        Empty_row(f->pnum);
        return;
    }
    Read_by_type(f->pnum, Db_args(static_cast<int32_t>(e)), false);
}

void Get_list_bp_fld() { Point_of_entry(true); }
void Get_list_bp_fld_direct() { Point_of_entry(false); }

void Get_list_fld_via_args()
{
    SCREEN_FIELD* f = Fld();
    if (!f)
        return;
    const int32_t i = List_row_index(true);
    if (List_entry_in_use(i))
        Read_by_type(f->pnum, Db_args(List_at(list_arg1, i), List_at(list_arg2, i), List_at(list_arg3, i)), true);
    else
        Empty_row(f->pnum);
    if (f->pnum == almn_anlg_sensor_fail_act) {
        // The value is still shown when the mode lies outside 2 to 4, but the field can then no
        // longer be selected. This follows the read, so it changes only the selectable flag and
        // not the text or number.
        const int32_t mode = Db_getval(almm_anlg_sensor_fail, DB_IDX_POINT, List_at(list_arg1, i));
        if (mode < ACTION_FIRST || mode > ACTION_LAST)
            Field_not_selectable();
    }
}

void Get_coordinated_time()
{
    if (!Fld())
        return;
    // Under this condition the current system time replaces the field's own array element.
    if (!Condition(VIF_Coordinated_def_and_def_ctrl)) {
        Get_mmi_arr_fld();
        return;
    }
    Fv_int(pv::syst_current_time(), 0);
}

void Get_emon_selected_for_demand()
{
    if (!Fld())
        return;
    Get_mmi_fld();
    // Values above 1 show as 1, so a stored 5 reads as 1, while 0 stays 0.
    if (field_value.mmi_fld_value.i > 1)
        field_value.mmi_fld_value.i = 1;
}

void Get_target_or_alt_target_temp() { Dual_setting(rfct_target_temp, rfct_alt_target_temp); }
void Get_range_or_alt_range_temp() { Dual_setting(rfct_temp_range, rfct_alt_temp_range); }
void Get_term_or_alt_term_temp() { Dual_setting(rfct_defr_temp_term_sp, rfct_alt_defr_temp_term_sp); }

void Get_byte_add_one()
{
    if (!Fld())
        return;
    Get_mmi_fld();
    // Adding in double keeps the largest 32-bit value from overflowing before the result is
    // brought back to an integer.
    field_value.mmi_fld_value.i = Saturate_trunc(static_cast<double>(field_value.mmi_fld_value.i) + 1);
}

void Get_liq_lev_sensor_value()
{
    if (!Fld())
        return;
    const int32_t rack = cur_dim[DK_RK];
    // A nonzero type means the level comes from an on/off input, shown as a word; type 0 shows the
    // field's own value as a percentage.
    if (Db_getval(rfsu_mntr_liq_lvl_type, rack) != 0) {
        const bool low = Db_getval(digi_current_value, rfsu_liq_lvl_digi_inp, rack) != 0;
        Fv_text(Phrase_text(low ? FPH_Low : FPH_OK));
        return;
    }
    Get_mmi_fld();
    // Get_mmi_fld may leave a real or an integer, and reading the wrong member of the value would
    // print nonsense. Either prints with one decimal, so 42 becomes "42.0 %" padded on the left.
    const double v = (field_value.mmi_fld_kind & FV_KIND_CLASS) == FV_FLOAT ? field_value.mmi_fld_value.d : field_value.mmi_fld_value.i;
    Fv_printf("%6.1f %%", v);
}

void Get_dem_lim_level()
{
    // Elements count from 1, so address 0 reads element 1. Only the low seven bits are shown: a
    // stored 131 gives 3.
    if (Fld())
        Fv_int(Db_getval(dlim_current_step, this_81_addr + 1) & ADDRESS_MASK, 0);
}

void Get_Bitzer_status()
{
    if (!Fld())
        return;
    int32_t n = 0;
    const uint32_t word = Status_word(&n);
    field_value.mmi_fld_value.i = Word_bit(word, n);
}

void Get_RXT_status()
{
    if (!Fld())
        return;
    int32_t n = 0;
    const uint32_t word = Status_word(&n);
    // The bit number replaces the word before the call, because List_text_to_field is passed only
    // the list and no row.
    field_value.mmi_fld_value.i = n;
    List_text_to_field(Word_bit(word, n) ? LIS_RXT_STATUS_TRUE : LIS_RXT_STATUS_FALSE);
}

void Get_RXT_warning()
{
    if (!Fld())
        return;
    int32_t n = 0;
    const uint32_t word = Status_word(&n);
    field_value.mmi_fld_value.i = n;
    // A set bit takes the row's warning text; a clear one shows the dashes.
    if (Word_bit(word, n))
        List_text_to_field(LIS_RXT_WARNING);
    else
        Fv_text(NO_WARNING);
}
