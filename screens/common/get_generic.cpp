#include "screens/common/get_generic.h"

#include <algorithm>
#include <cstring>

#include "db_gen/plant_sizes.h"
#include "Mmi/phrases.h"
#include "db/dbget.h"
#include "db/dbinfo.h"
#include "db/dispname.h"
#include "db/parmdef.h"
#include "control/refr/refr_plant.h"
#include "control/refr/staging.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "kernel/kvars.h"
#include "kernel/text.h"
#include "mmi_gen/mmi_ids.h"
#include "screens/common/getcommon.h"
#include "screens/common/members.h"

namespace {

constexpr int32_t SUM_ROWS_PER_PAGE = 5;   // the rack sums list five racks a page
constexpr int32_t CELL_FACTOR = 1000;      // a cell packs its indexes in decimal thousands
constexpr int32_t RACK_GROUPS_MAX = DIM_SIZE_SG;
constexpr int32_t ADDRESS_MASK = 0x7f;     // the low seven bits of a controller address
constexpr int32_t TEXT_MAX = 128;          // bytes of a text or record element read here
constexpr int32_t STAGE_ROW_CO2 = 3;       // the third override row names a damper output

// The rack the screen shows, when it exists; else 0.
int32_t Shown_rack()
{
    const int32_t rack = cur_dim[DK_RK];
    return rack >= 1 && rack <= REFR_RACKS && pv::refr_rack_exists(rack - 1) ? rack : 0;
}

// A compressor runs while it is commanded on, by the control or by hand, whatever its proof says.

// The running compressors of the first `groups` suction groups of a rack.
int32_t Running_compressors(int32_t rack, int32_t groups)
{
    int32_t running = 0;
    for (int32_t j = 0; rack && j < groups; ++j) {
        const int32_t sg = pv::refr_sctn_grp_index(rack - 1, j);
        if (sg < 1 || sg > REFR_SCTN_GRPS)
            continue;
        const int32_t comps = std::min<int32_t>(pv::rfcp_num_of_comp(sg - 1), REFR_COMPS);
        for (int32_t c = 0; c < comps; ++c)
            running += Compressor_runs(pv::rfcp_status(sg - 1, c)) ? 1 : 0;
    }
    return running;
}

int32_t Int_min_by_sign(int32_t pnum) { return Db_parm_info(DBI_MIN, pnum) < 0 ? FV_MIN_NONE : 0; }

// Get_mmi_fld, then a real value turned into an integer by `convert`; other kinds stay.
template <class F>
void Float_as_integer(F convert)
{
    if (!global_v_fld)
        return;
    Get_mmi_fld();
    if ((field_value.mmi_fld_kind & FV_KIND_CLASS) == FV_FLOAT) {
        const int32_t min = field_value.mmi_fld_flag;
        Fv_int(convert(field_value.mmi_fld_value.d), min);
    }
}

// A limit scaled down by ten, halves away from zero, without overflow.
int32_t Scale_limit(int32_t limit)
{
    const int64_t l = limit;
    return static_cast<int32_t>(l >= 0 ? (l + 5) / 10 : (l - 5) / 10);
}

// The field's phrase used as a format for what the reader left in the value area.
void Print_through_phrase(void (*reader)())
{
    const SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    const char* format = Phrase_text(f->phrase_id);
    reader();
    char out[FV_TEXT_SIZE];
    switch (field_value.mmi_fld_kind & FV_KIND_CLASS) {
    case FV_TEXT & FV_KIND_CLASS: {
        char text[FV_TEXT_SIZE];
        std::memcpy(text, field_value.mmi_fld_text, sizeof text);
        text[FV_TEXT_SIZE - 1] = '\0';
        Format_phrase_text(out, sizeof out, format, text);
        break;
    }
    case FV_INT:
        Format_phrase_int(out, sizeof out, format, field_value.mmi_fld_value.i);
        break;
    case FV_FLOAT:
        Format_phrase_real(out, sizeof out, format, field_value.mmi_fld_value.d);
        break;
    default:
        return;
    }
    Fv_text(out);
}

void Bp_fld(int32_t list_pnum)
{
    const SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    const int32_t pnum = f->pnum;
    const int32_t e = Field_row_entry(f);
    const int32_t n = List_byte(list_pnum, 1);
    const int32_t type = Db_parm_info(DBI_ELEM_TYPE, pnum);
    if (e < 1 || e > n) {
        if (type == DB_FLOAT)
            Fv_real(0.0, Db_parm_info(DBI_MIN, pnum) < 0 ? FV_MIN_FLOAT_SIGNED : 0);
        else if (type == DB_STRING)
            Fv_text_kind("");
        else
            Fv_int(0, Int_min_by_sign(pnum));
        return;
    }
    Get_parm_by_type(pnum, Db_args(DB_IDX_POINT, List_byte(list_pnum, e + 1)));
}

// The stage override rows of a rooftop controller: the stage number, or on row 3 the name of the
// damper output that takes the place of the third stage.
void Rtc_ovrd(int32_t stages_pnum, int32_t option_pnum, const char* name)
{
    const SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    const int32_t o = f->ordinal;
    if (Db_getval(stages_pnum, DB_IDX_VECTOR, cur_dim) >= o)
        Get_override_num();
    else if (o == STAGE_ROW_CO2 && Db_getval(option_pnum, DB_IDX_VECTOR, cur_dim) != 0)
        Fv_text(name);
}

// A rack's id that is not stored shows the rack's letter, as its groups, its alarms and the web's
// pages and menu name it; rack is the rack the field read (0 for none).
void Name_unnamed_rack(const SCREEN_FIELD* f, int32_t rack)
{
    if (!f || f->pnum != refr_racks_id || f->bnum != 0 ||
        (field_value.mmi_fld_kind & FV_KIND_CLASS) != (FV_TEXT & FV_KIND_CLASS) || field_value.mmi_fld_text[0] != '\0')
        return;
    if (rack < 1 || rack > DIM_SIZE_RK)
        return;
    const char letter[2] = {Rack_name_letter(rack), '\0'};
    Fv_text(letter);
}

// A field's value as Get_mmi_fld reads it, a rack's id named as above: the rack of the field's
// row entry among the existing racks, else the selected one.
void Get_mmi_fld_rack_named()
{
    Get_mmi_fld();
    const SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    const int32_t entry = Field_row_entry(f);
    Name_unnamed_rack(f, entry >= 1 ? Map_dim_index(DK_RK, &cur_dim, entry) : cur_dim[DK_RK]);
}

}  // namespace

bool Compressor_runs(int32_t status)
{
    switch (status) {
    case CP_MANUAL_ON: case CP_ON: case CP_TURNING_ON_VFY: case CP_ON_NO_RESPONSE: case CP_LOCKED_ON:
    case CP_ON_RESETTING_OIL:
        return true;
    default:
        return false;
    }
}

void Read_text(char* out, int32_t size, int32_t pnum, const DB_ARGS& args)
{
    char text[TEXT_MAX + 1] = {};
    if (Db_parm_info(DBI_ELEM_SIZE, pnum) <= TEXT_MAX)
        Db_get_core(DB_CALL_GETS, DB_STRING, text, pnum, args);
    Str_copy_dbcs(out, text, size - 1);
}

void Get_parm_by_type(int32_t pnum, const DB_ARGS& args)
{
    switch (Db_parm_info(DBI_ELEM_TYPE, pnum)) {
    case DB_FLOAT:
        Get_mmi_float_fld_args(pnum, args);
        break;
    case DB_STRING: {
        char text[FV_TEXT_SIZE];
        Read_text(text, sizeof text, pnum, args);
        Fv_text_kind(text);
        break;
    }
    default: {
        int32_t v = 0;
        Db_get_core(DB_CALL_GETI, DB_INT, &v, pnum, args);
        Fv_int(v, Int_min_by_sign(pnum));
        break;
    }
    }
}

DB_ARGS Cell_args(int32_t bnum, int32_t cell)
{
    DB_ARGS a{};
    if (bnum != 0)
        a.Add_number(bnum);
    if (cell > CELL_FACTOR) {
        a.Add_number(cell % CELL_FACTOR);
        int32_t rest = cell / CELL_FACTOR;
        if (rest > CELL_FACTOR) {
            a.Add_number(rest % CELL_FACTOR);
            rest /= CELL_FACTOR;
        }
        a.Add_number(rest);
    } else {
        a.Add_number(cell);
    }
    return a;
}

void Get_mmi_fld_ignoring_override()
{
    SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    const uint16_t ordinal = f->ordinal;
    f->ordinal = 0;
    Get_mmi_fld();
    f->ordinal = ordinal;
}

void Get_mmi_fld_int() { Float_as_integer([](double v) { return Saturate_trunc(v); }); }

void Get_mmi_fld_int10() { Float_as_integer([](double v) { return Saturate_trunc((v + 0.05) * 10.0); }); }

void Get_bp_fld() { Bp_fld(list_mmi_bp); }
void Get_bp_fld2() { Bp_fld(list_mmi_bp2); }
void Get_bp_index_fld() { Bp_fld(list_bpindex); }

void Get_invalid_io_fld()
{
    const SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    struct INPUT_KIND {
        int32_t list, name, address;
        MMI_ID phrase;
    };
    static constexpr INPUT_KIND KINDS[] = {
        {list_mmi_bp, anlg_name, dbsy_anlg_si_bdpt_num, FPH_Sensor_Input},
        {list_bpindex, digi_name, dbsy_digi_oi_bdpt_num, FPH_On_Off_Input},
    };
    int32_t e = Field_row_entry(f);
    const INPUT_KIND* kind = nullptr;
    for (const INPUT_KIND& k : KINDS) {
        const int32_t count = List_byte(k.list, 1);
        if (e >= 1 && e <= count) {
            kind = &k;
            break;
        }
        e -= count;
    }
    if (f->type == FT_BD) {
        if (kind)
            Get_parm_by_type(kind->address, Db_args(DB_IDX_POINT, List_byte(kind->list, e + 1)));
        else
            Fv_int(0, 0);
    } else if (f->pnum != 0) {
        if (kind)
            Get_parm_by_type(kind->name, Db_args(DB_IDX_POINT, List_byte(kind->list, e + 1)));
        else
            Fv_text_kind("");
    } else {
        Fv_text_kind(kind ? Phrase_text(kind->phrase) : "");
    }
}

void Get_float_as_int()
{
    const SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    Get_mmi_float_fld_args(f->pnum, Relative_args(f));
    field_value.mmi_fld_value.i = Saturate_round(field_value.mmi_fld_value.d);
    field_value.mmi_fld_kind = FV_INT;
    field_value.mmi_fld_flag = Scale_limit(field_value.mmi_fld_flag);
    field_value.mmi_fld_max = Scale_limit(field_value.mmi_fld_max);
}

void Get_formatted_string() { Print_through_phrase(Get_mmi_fld_rack_named); }

void Get_one_of_two_in_page()
{
    if (global_v_fld)
        Fv_int(2 * page_num - 1, 0);
}

void Get_two_of_two_in_page()
{
    if (global_v_fld)
        Fv_int(2 * page_num, 0);
}

void Get_override_int()
{
    if (global_v_fld)
        field_value.mmi_fld_value.i = global_v_fld->ordinal;
}

void Get_override_num()
{
    const SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    char out[FV_TEXT_SIZE];
    Format_phrase_int(out, sizeof out, Phrase_text(f->phrase_id), f->ordinal);
    Fv_text(out);
}

void Get_81_address()
{
    if (global_v_fld)
        Fv_int(this_81_addr, 0);
}

void Get_mmi_cell()
{
    if (global_v_fld)
        Fv_int(Mmi_cell(global_v_fld->ordinal), FV_MIN_NONE);
}

void Get_mmi_fld_via_cell()
{
    const SCREEN_FIELD* f = global_v_fld;
    if (f)
        Get_parm_by_type(f->pnum, Cell_args(Field_first_index(f), Mmi_cell(f->ordinal)));
}

void Get_formatted_string_via_cell()
{
    // The rack list's cells: a rack's id named as every other page names it.
    Print_through_phrase([] {
        Get_mmi_fld_via_cell();
        if (global_v_fld)
            Name_unnamed_rack(global_v_fld, Mmi_cell(global_v_fld->ordinal));
    });
}

void Sum_for_all_suctions_on_rack()
{
    const SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    const int32_t pnum = f->pnum;
    // A field on a row of the rack list sums over its row's rack; a field outside a list (row
    // ordinal 0, the rack status) over the rack the screen shows.
    const int32_t rack = f->ordinal == 0 ? Shown_rack() : Nth_existing_rack(Row_entry_by(SUM_ROWS_PER_PAGE));
    int32_t count = rack ? Db_getval(refr_num_of_sctn_grps_per_rack, rack) : 0;
    count = count < 0 ? 0 : count > RACK_GROUPS_MAX ? RACK_GROUPS_MAX : count;
    if (pnum == rfcp_status) {
        // The compressor states count the compressors of the rack's groups that run.
        Fv_int(Running_compressors(rack, count), 0);
        return;
    }
    const int32_t kept = cur_dim[DK_RK];
    cur_dim[DK_RK] = rack;
    const int32_t signed_min = Db_parm_info(DBI_MIN, pnum) < 0;
    int64_t sum = 0;
    if (Db_parm_info(DBI_ELEM_TYPE, pnum) == DB_FLOAT) {
        const bool wide = Db_parm_info(DBI_ELEM_SIZE, pnum) == 4;
        for (int32_t g = 1; g <= count; ++g) {
            uint8_t raw[4] = {};
            DB_ARGS a = f->bnum ? Db_args(Field_first_index(f), DB_IDX_VECTOR_NTH, cur_dim, g) : Db_args(DB_IDX_VECTOR_NTH, cur_dim, g);
            Db_get_core(DB_CALL_GETA, DB_ARRAY, raw, pnum, a);
            int32_t v32 = 0;
            int16_t v16 = 0;
            std::memcpy(&v32, raw, sizeof v32);
            std::memcpy(&v16, raw, sizeof v16);
            sum += wide ? v32 : v16;
        }
        Fv_real(static_cast<double>(sum) / 10.0, wide ? (signed_min ? FV_MIN_NONE : 0) : (signed_min ? FV_MIN_FLOAT_SIGNED : 0));
        field_value.mmi_fld_kind = wide ? FV_FLOAT_1 : FV_FLOAT;
    } else {
        for (int32_t g = 1; g <= count; ++g) {
            int32_t v = 0;
            DB_ARGS a = f->bnum ? Db_args(Field_first_index(f), DB_IDX_VECTOR_NTH, cur_dim, g) : Db_args(DB_IDX_VECTOR_NTH, cur_dim, g);
            Db_get_core(DB_CALL_GETI, DB_INT, &v, pnum, a);
            sum += v;
        }
        Fv_int(Saturate_trunc(static_cast<double>(sum)), signed_min ? FV_MIN_NONE : 0);
    }
    cur_dim[DK_RK] = kept;
}

void Get_max_of_value_and_one()
{
    if (!global_v_fld)
        return;
    Get_mmi_fld();
    if ((field_value.mmi_fld_kind & FV_KIND_CLASS) == FV_INT && field_value.mmi_fld_value.i > 1)
        field_value.mmi_fld_value.i = 1;
}

void Get_RTC_ovrd_num_or_cool_name() { Rtc_ovrd(hvcl_num_of_cool_stages, rtc_dmpr_cool3_is_co2_out, "CO2"); }
void Get_RTC_ovrd_num_or_heat_name() { Rtc_ovrd(hvht_num_of_aux_heat_stages, rtc_dmpr_use_night_mode, "NgtMode"); }

void Get_mmi_fld_name()
{
    const SCREEN_FIELD* f = global_v_fld;
    if (!f)
        return;
    const int32_t address = Db_getval(syst_address_of_qzc81, f->ordinal) & ADDRESS_MASK;
    char text[FV_TEXT_SIZE];
    Read_text(text, sizeof text, f->pnum, Db_args(address + 1));
    Fv_text_kind(text);
}
