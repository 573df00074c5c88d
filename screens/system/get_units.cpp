/*
 * Turns stored codes, seconds and packed bytes into the unit labels, dates, versions and names
 * shown in the current field. Unit labels go through the data-type row to the setting in force, so
 * they follow the user's choice of units. Getters that show the field's own parameter call
 * Get_mmi_fld first and then rework the value it left in field_value; the others read the database
 * by row, page or cur_dim. Zone and fixture names come from shared formatters, so the paged lists
 * and the single-item screens agree.
 */
#include "screens/system/get_units.h"

#include <cstring>

#include "db_gen/plant_sizes.h"
#include "Mmi/dynlist.h"
#include "Mmi/mmiid.h"
#include "Mmi/phrases.h"
#include "db/dbget.h"
#include "db/dbinfo.h"
#include "db/dbpoint.h"
#include "db/dbtypes.h"
#include "db/dbunits.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "kernel/datetime.h"
#include "kernel/text.h"
#include "mmi_gen/mmi_ids.h"
#include "screens/hvac/get_lighting.h"
#include "screens/common/get_lists.h"
#include "screens/common/getcommon.h"
#include "screens/common/members.h"
#include "screens/hvac/rtcinputs.h"

namespace {

constexpr int32_t UNITS_PSI = 1, UNITS_DEGF = 3;
constexpr int32_t ROW_PPM = 20;                 // the data-type row of ppm values
constexpr int32_t CONTROL_PRESSURE = 1, CONTROL_PRESSURE_2 = 4;
constexpr int32_t RTC_TYPE_FIRST = 1, RTC_TYPE_LAST = 11;
constexpr int32_t RTC_TYPE_HUMID_FIRST = 6, RTC_TYPE_HUMID_LAST = 8, RTC_TYPE_CO2 = 9;
constexpr int LAYOUT_DATE_TIME = 17;
constexpr int32_t VERSION_COPY = 40, VERSION_MAX = 5;
constexpr int32_t SECONDS_PER_HOUR = 3600, SECONDS_PER_MINUTE = 60;
constexpr int32_t NAME_SIZE = 48;
constexpr int32_t ZONE_SHIFT = 3, RELAY_MASK = 7;
constexpr int32_t ZONE_TYPE_UNUSED = 1;
constexpr int32_t ZONE_NAME_WITH_SUFFIX = 14;   // characters; 15 bytes with the terminator
constexpr int32_t LIGHT_ZONES = DIM_SIZE_LZ;
constexpr int32_t SETBACK_HEAT = 0, SETBACK_COOL = 1, SETBACK_DEHUM = 2;

SCREEN_FIELD* Fld() { return global_v_fld; }

bool In(int64_t v, int64_t lo, int64_t hi) { return v >= lo && v <= hi; }

void Unit_of_row(int32_t row) { Fv_text_kind(Unit_text(Units_setting_of(row))); }

// Continues the row number over the pages: with 10 fields per page, row 3 of page 2 is entry 13.
// The product is made in 64 bits to avoid overflow.
int32_t Page_row() { return static_cast<int32_t>((static_cast<int64_t>(page_num) - 1) * flds_per_page + Row_ordinal()); }

// Get_mmi_fld must come first, as it loads the seconds that are converted here.
void Date_time_of_field()
{
    Get_mmi_fld();
    DATE_TIME dt{};
    Seconds_to_time(&dt, static_cast<uint32_t>(field_value.mmi_fld_value.i));
    char text[FV_TEXT_SIZE];
    Format_date_time(text, sizeof text, &dt, LAYOUT_DATE_TIME, pv::syst_mmiunits_date(), pv::syst_mmiunits_time());
    Fv_text_kind(text);
}

void Zone_name(int32_t zone)
{
    char name[NAME_SIZE];
    Lite_zone_name(name, sizeof name, zone);
    Fv_text_kind(name);
}

}  // namespace

// Scans backwards for the separator in front of the version, so digits and dots earlier in the
// text do not matter.
char* Format_node_version(char* out, size_t size, const char* text, size_t capacity)
{
    const size_t len = strnlen(text, capacity);
    if (len < capacity) {
        int32_t dots = 0;
        for (size_t i = len; i-- > 0;) {
            // The last dot belongs to the version and is passed over; the second dot from the end,
            // or a blank, stops the scan. "ABC.2.10" stops at the dot after "ABC" and gives
            // "v2.10".
            if (text[i] == '.' && ++dots < 2)
                continue;
            if (text[i] != ' ' && text[i] != '.')
                continue;
            const char* version = text + i + 1;
            if (std::strlen(version) <= VERSION_MAX)
                return Format_text(out, size, "v%s", version);
            // A longer tail is not taken for a version, and no further separator is tried.
            break;
        }
    }
    return Format_text(out, size, "%s", "v?.??");
}

void Get_units_index()
{
    if (!Fld())
        return;
    Get_mmi_fld();
    // The codes for psi and degrees F stand for "a pressure" and "a temperature" here and are
    // replaced by the user's chosen unit; other codes pass unchanged.
    if (field_value.mmi_fld_value.i == UNITS_PSI)
        field_value.mmi_fld_value.i = pv::syst_mmiunits_pres();
    else if (field_value.mmi_fld_value.i == UNITS_DEGF)
        field_value.mmi_fld_value.i = pv::syst_mmiunits_temp();
}

void Get_units_label()
{
    const SCREEN_FIELD* f = Fld();
    if (f)
        Fv_text_kind(Unit_text(Db_vget_units(nullptr, f->pnum, Relative_args(f))));
}

void Get_bp_units_label()
{
    const SCREEN_FIELD* f = Fld();
    if (!f)
        return;
    const int32_t e = Row_entry();
    // Code 0 stays when the row lies past the list. Byte 1 of the list holds its count, so entry e
    // is at byte e + 1.
    int32_t code = 0;
    if (e >= 0 && List_byte(list_mmi_bp, 1) >= e)
        code = Db_get_units(nullptr, f->pnum, DB_IDX_POINT, List_byte(list_mmi_bp, e + 1));
    Fv_text_kind(Unit_text(code));
}

void Get_temp_symbol()
{
    if (Fld())
        Unit_of_row(DBT_F2DEGF);
}

void Get_press_symbol()
{
    if (Fld())
        Unit_of_row(DBT_F2PSI);
}

// The target's unit follows the type of the control sensor: two types are pressures, and the rest
// are shown as temperatures.
void Target_psi_or_deg_F()
{
    if (!Fld())
        return;
    const int32_t type = Db_getval(rfcd_cntl_sensor_type, DB_IDX_VECTOR, cur_dim);
    Unit_of_row(type == CONTROL_PRESSURE || type == CONTROL_PRESSURE_2 ? DBT_F2PSI : DBT_F2DEGF);
}

void Get_RTC_uom()
{
    if (!Fld())
        return;
    const int32_t parm = Rtc_si_type_cfg_parm(Row_ordinal());
    // A row without a type parameter gets type 0, which is outside the valid range and leaves the
    // label empty.
    const int32_t t = parm ? Db_getval(parm, cur_dim[DK_AH]) : 0;
    if (!In(t, RTC_TYPE_FIRST, RTC_TYPE_LAST))
        Fv_text_kind("");
    else if (In(t, RTC_TYPE_HUMID_FIRST, RTC_TYPE_HUMID_LAST))
        Unit_of_row(DBT_F2PCT);
    else if (t == RTC_TYPE_CO2)
        Unit_of_row(ROW_PPM);
    else
        Unit_of_row(DBT_F2DEGF);
}

void Get_date_time_from_secs_since_1970()
{
    if (Fld())
        Date_time_of_field();
}

void Get_date_time_from_secs()
{
    SCREEN_FIELD* f = Fld();
    if (!f)
        return;
    // The board is chosen before Date_time_of_field reads the parameter, and it stays set in the
    // field afterwards.
    f->bnum = static_cast<uint16_t>(Condition(VIF_This_emon_is_not_generic) ? emon_addr : emgn_addr);
    Date_time_of_field();
}

void Get_octl_version()
{
    SCREEN_FIELD* f = Fld();
    if (!f)
        return;
    Get_mmi_fld();
    char copy[VERSION_COPY + 1] = {};
    Str_copy_pad_dbcs(copy, field_value.mmi_fld_text, VERSION_COPY);
    const int32_t elem = Db_parm_info(DBI_ELEM_SIZE, f->pnum);
    char text[FV_TEXT_SIZE];
    // The element's own size is passed when it is 1 to 40, so a text that fills its element is
    // recognised as having no end; otherwise the size of the copy is used.
    Format_node_version(text, sizeof text, copy, elem > 0 && elem <= VERSION_COPY ? static_cast<size_t>(elem) : sizeof copy);
    Fv_text(text);
}

void Get_jtc_version()
{
    if (!Fld())
        return;
    Get_mmi_fld();
    const int32_t v = field_value.mmi_fld_value.i;
    // The version is stored as hundredths: 203 is shown as v2.03.
    Fv_printf("v%d.%02d", static_cast<int>(v / 100), static_cast<int>(v % 100));
}

void Get_time_remaining_in_override()
{
    if (!Fld())
        return;
    const int32_t r = Row_ordinal();
    // The override's switch input, read through its assignment: nothing when none is assigned.
    uint8_t input = 0;
    // The time is shown only if an assigned input could be read, that input is on and the override
    // is a timed one; in the other cases the field shows the N/A phrase.
    const bool on = Db_agetb(&input, digi_current_value, movr_oi_index, Plain_index(r)) > 0 && input != 0;
    if (on && Db_getval(movr_timed_override_enable, r)) {
        const int32_t left = Db_getval(movr_timer_remaining, r);
        Fv_text_kind("");
        // 3725 seconds give 01:02:05.
        Fv_printf("%02d:%02d:%02d", static_cast<int>(left / SECONDS_PER_HOUR), static_cast<int>(left % SECONDS_PER_HOUR / SECONDS_PER_MINUTE),
                  static_cast<int>(left % SECONDS_PER_MINUTE));
        return;
    }
    Fv_text_kind(Phrase_text(FPH_N_A));
}

void Get_lighting_zone_name()
{
    if (Fld())
        Zone_name(Page_row());
}

void Get_lite_zone_name()
{
    if (Fld())
        Zone_name(cur_dim[DK_LZ]);
}

void Get_cur_dim_zone_name()
{
    if (Fld())
        Zone_name(cur_dim[DK_LZ]);   // the zone's name parameters have the zone as their only index
}

// Names the zone and relay that a panel circuit drives. The kind in the first byte of list_arg2
// decides which of two parameters holds the circuit, both packed the same way.
void Get_dererezid_zone_name()
{
    if (!Fld())
        return;
    const int32_t a = Page_row();
    const int32_t byte = List_byte(list_arg2, 1) == Bdpt_kind_number(BDPT_KIND_LP) ? Db_getval(lite_dererezid_zone, cur_dim[DK_LP], a)
                                                             : Db_getval(lite_cutler_zone, cur_dim[DK_CH], a);
    // The relay is in the low three bits and the zone above them: 43 is zone 5, relay 3.
    const int32_t zone = byte >> ZONE_SHIFT, relay = byte & RELAY_MASK;
    // The zone must be in range before its type and relay count are read, so the order of these
    // tests matters.
    if (!In(zone, 1, LIGHT_ZONES) || Db_getval(lite_zone_type, zone) == ZONE_TYPE_UNUSED ||
        relay > Db_getval(lite_num_of_relays, zone)) {
        Fv_text_kind(Phrase_text(FPH_Not_configured));
        return;
    }
    char name[NAME_SIZE];
    Lite_zone_name(name, sizeof name, zone);
    // A letter is needed only to tell several relays of a zone apart; a zone with one relay, or
    // relay 0, keeps its plain name.
    if (Db_getval(lite_num_of_relays, zone) >= 2 && relay >= 1) {
        const char letter = static_cast<char>('a' + relay - 1);
        // A user-defined name gets just the letter, while a standard name also gets the zone
        // number: relay 3 of zone 5 adds " c" or " 5c".
        const bool user = List_entry_value(LIS_LIGHTING_ZONE, Db_getval(lite_zone_name_type, zone)) == FPH_User_Def_;
        if (user)
            Format_prefixed(name, ZONE_NAME_WITH_SUFFIX, name, " %c", letter);
        else
            Format_prefixed(name, ZONE_NAME_WITH_SUFFIX, name, " %d%c", static_cast<int>(zone), letter);
    }
    Fv_text_kind(name);
}

void Get_fixture_name()
{
    if (Fld())
        Format_evaporator_name(cur_dim[DK_SG], Page_row());
}

void Get_fixture_name_curCT()
{
    if (Fld())
        Format_evaporator_name(cur_dim[DK_SG], cur_dim[DK_CT]);
}

void Get_HVAC_night_setback_state()
{
    if (!Fld())
        return;
    int32_t pnum = 0;
    switch (Row_ordinal()) {
    case SETBACK_HEAT: pnum = hvht_nsetbk_active; break;
    case SETBACK_COOL: pnum = hvcl_nsetbk_active; break;
    case SETBACK_DEHUM: pnum = hvdh_nsetbk_active; break;
    default: Fv_text_kind(""); return;   // no set-back of its own: nothing to show
    }
    const int32_t unit = cur_dim[DK_AH];
    MMI_ID phrase = FPH_Inactive;
    // The manager override matters only while the set-back is active; an inactive one shows as
    // inactive either way.
    if (Db_getval(pnum, unit))
        phrase = Db_getval(hvac_manager_override, unit) ? FPH_Overridden : FPH_Active;
    Fv_text_kind(Phrase_text(phrase));
}
