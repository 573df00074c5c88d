// Row callbacks of the HVAC, lighting and energy pages: stage targets with their status, night
// setback states, lockout flags, zone relays by name with their choices, zone timers and
// photocell levels, meter readings.  A row whose unit, zone or meter lies outside its table
// shows nothing.
#include "screens/hvac/webputs.h"

#include "control/lite/lighting_timers.h"
#include "db/dbdevslot.h"
#include "db/dbget.h"
#include "db/dbinfo.h"
#include "db/dbpoint.h"
#include "db/dbtypes.h"
#include "db/dbunits.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "kernel/datetime.h"
#include "kernel/kvars.h"
#include "kernel/text.h"
#include "Mmi/mmiid.h"
#include "Mmi/phrases.h"
#include "mmi_gen/mmi_ids.h"
#include "format/hvac_formats.h"
#include "web/engine/item_callbacks.h"
#include "web/common/object_texts.h"
#include "web/engine/row_helpers.h"
#include "format/value_formats.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {
constexpr int32_t STATUS_COLUMN = 9;
constexpr int32_t PRECOND_FIRST = 1;
constexpr int32_t PRECOND_SECOND = 2;
constexpr int32_t SETBACK_HEATING = 0;
constexpr int32_t SETBACK_COOLING = 1;
constexpr int32_t RELAYS_PER_ZONE_CODE = 8;   // a relay reference is zone x 8 + relay
constexpr int32_t ZONE_TYPE_PLAIN_NAME = 1;   // a zone without relays of its own to choose
constexpr int32_t ZONE_TYPE_FIRST_PANEL = 0;
constexpr int32_t ZONE_TYPE_SECOND_PANEL = 2;
constexpr int32_t RELAY_NAME_CHARS = 15;
constexpr int32_t ZONE_TIMED_ON = 9;
constexpr int32_t ZONE_PRE_DELAY = 10;
constexpr int32_t ZONE_MIN_OFF = 11;
constexpr int32_t ZONE_POST_DELAY = 12;
constexpr int32_t ZONE_MIN_ON = 13;
constexpr int32_t SECONDS_PER_HOUR = 3600;
constexpr int32_t SECONDS_PER_MINUTE = 60;
constexpr int32_t PHOTO_CALCULATED = 1;
constexpr int32_t PHOTO_OUTSIDE = 2;
constexpr int32_t PHOTO_SKYLIGHT = 3;
constexpr int32_t AO_INVERTED = 92;
constexpr int32_t AO_FIVE_VOLT = 93;
constexpr double FULL_SCALE_V = 10.0;
constexpr double HALF_SCALE_V = 5.0;
constexpr double PERCENT = 100.0;
constexpr int32_t DLIM_STEP_MASK = 0x7f;
constexpr int32_t DATE_LAYOUT_LONG = 17;
constexpr double POWER_FACTOR_SCALE = 100.0;
constexpr double GN_POWER_FACTOR_SCALE = 1000.0;
constexpr int32_t METER_READING_UNITS = 6;
constexpr int32_t POINT_MAX = DIM_SIZE_BPIDX;
constexpr size_t NAME_SIZE = 48;

// Both bounds are inclusive, and a range whose upper bound is below the lower accepts nothing, so
// a table of size 0 refuses any index.
bool In(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

// The count of a parameter's last dimension (its table's size).
int32_t Last_dim_count(int32_t pnum)
{
    // The number of dimensions also serves as the 1-based position of the last one. A parameter
    // without dimensions counts as a single entry, so only index 1 passes the range tests built on
    // this.
    const int32_t dims = Db_parm_info(DBI_NUM_DIMS, pnum);
    return dims >= 1 ? Db_parm_info(DBI_DIM_COUNT, pnum, dims) : 1;
}

int32_t Selected(const FIELD_CTX* f, int32_t kind)
{
    // A selection outside the dimension's table is folded into 0, the same answer as no selection,
    // so callers have one value to test before they index a table by unit, zone or meter.
    const int32_t v = Field_selection_dim(f, kind);
    return In(v, 1, dim_kind[kind].count) ? v : 0;
}

// The limit handed on is one less than the buffer, so the size must be that of the real buffer and
// at least 1; a size of 0 would wrap round to a limit of -1.
void Copy(char* out, size_t size, const char* text) { Str_copy_dbcs(out, text, static_cast<int32_t>(size - 1)); }
void Copy_phrase(char* out, size_t size, uint32_t phrase) { Copy(out, size, Phrase_text(phrase)); }


void Temp_unit_name(char* out, size_t size)
{
    // A setting other than Fahrenheit reads as Celsius, so the list is asked for one of these two
    // units and no third.
    Copy(out, size, List_entry_text(LIS_UNITS, Db_getval(syst_mmiunits_temp) == UNIT_DEGF ? UNIT_DEGF : UNIT_DEGC));
}

// Reads a parameter of the selection's unit (no row index) in the row's place.
void Read_unit_value(FIELD_CTX* f, int32_t pnum)
{
    // Get_field_value takes its parameter and row from the context, so both are swapped for the
    // read and put back after it. The row number must come back, because Get_cool_stage_text uses
    // it afterwards to find the status; the value read stays in the context.
    const uint16_t keep = f->pnum, keep_row = f->index2;
    f->pnum = static_cast<uint16_t>(pnum);
    f->index2 = 0;
    Get_field_value(f);
    f->pnum = keep;
    f->index2 = keep_row;
}

// "%0.1f<unit>" padded to 9 characters, then the status text.
void Stage_text(FIELD_CTX* f, const char* status)
{
    // The number comes from f->fval, so the target must have been read before this is called. The
    // padding counts bytes: a value text of 6 bytes gets 3 blanks, and one of 9 or more gets none,
    // with the status following at once.
    char unit[UNIT_TEXT_SIZE] = "";
    Temp_unit_name(unit, sizeof unit);
    char value[VALUE_RAW_SIZE];
    std::snprintf(value, sizeof value, "%0.1f%s", f->fval, unit);
    const int pad = STATUS_COLUMN - static_cast<int>(std::strlen(value));
    Format_text(f->value_raw, VALUE_RAW_SIZE, "%s%*s%s", value, pad > 0 ? pad : 0, "", status);
}

const char* List_text_at(int32_t list_id, int32_t pnum, int32_t ah, int32_t stage)
{
    // A row past the end of the status table gives an empty text instead of a read outside it. The
    // unit is not tested here, so the caller must pass one that Selected accepted.
    if (!In(stage, 1, Last_dim_count(pnum)))
        return "";
    return List_entry_text(static_cast<MMI_ID>(list_id), Db_getval(pnum, ah, stage));
}

// The name of relay r of zone z, within 15 characters; empty for a zone without relays to name.
bool Relay_name(char* out, size_t size, int32_t zone, int32_t relay)
{
    // The text is emptied first, so a refused call leaves an empty string. The zone range is
    // tested before the zone's type and relay count are read, because those reads use the zone as
    // an index.
    out[0] = '\0';
    if (!In(zone, 1, dim_kind[DK_LZ].count) || Db_getval(lite_zone_type, zone) == ZONE_TYPE_PLAIN_NAME ||
        relay < 1 || relay > Db_getval(lite_num_of_relays, zone))
        return false;
    char name[NAME_SIZE] = "";
    Lite_zone_name(name, sizeof name, zone);
    const bool several = Db_getval(lite_num_of_relays, zone) > 1;
    const bool user_named = List_entry_value(LIS_LIGHTING_ZONE, Db_getval(lite_zone_name_type, zone)) == FPH_User_Def_;
    char text[NAME_SIZE + 8];
    // The suffix depends on what the name already tells. The only relay of a zone gets none; relay
    // 2 of a user-named zone gets " b"; relay 2 of zone 5 under a listed name gets " 5b", since
    // several zones can carry the same listed name.
    if (!several)
        Format_prefixed(text, RELAY_NAME_CHARS, name, "%s", "");
    else if (user_named)
        Format_prefixed(text, RELAY_NAME_CHARS, name, " %c", 'a' - 1 + relay);
    else
        Format_prefixed(text, RELAY_NAME_CHARS, name, " %d%c", static_cast<int>(zone), 'a' - 1 + relay);
    Copy(out, size, text);
    return true;
}

// The zone relays a panel row may choose, in choice order (choice 0 is none): the relays of the
// zones of the panel's type.  Returns the count; values gets the references.
int32_t Relay_choices(int32_t pnum, int32_t* values, int32_t size)
{
    const int32_t type = pnum == lite_dererezid_zone ? ZONE_TYPE_FIRST_PANEL : ZONE_TYPE_SECOND_PANEL;
    // The configured number of zones is a stored setting, so it is cut to the size of the zone
    // table before the loop indexes by it.
    int32_t zones = Db_getval(lite_num_of_zones);
    if (zones > dim_kind[DK_LZ].count)
        zones = dim_kind[DK_LZ].count;
    int32_t n = 0;
    for (int32_t z = 1; z <= zones; ++z) {
        if (Db_getval(lite_zone_type, z) != type)
            continue;
        const int32_t relays = Db_getval(lite_num_of_relays, z);
        // Relay numbers stop at 7 because a reference keeps the relay in the remainder of 8. Zone
        // 3 relay 2 is 3 x 8 + 2 = 26, which divides back into 3 and 2, but zone 3 relay 8 would
        // be 32 and read back as zone 4 relay 0.
        for (int32_t r = 1; r <= relays && r < RELAYS_PER_ZONE_CODE && n < size; ++r)
            values[n++] = z * RELAYS_PER_ZONE_CODE + r;
    }
    return n;
}

int32_t Relay_reference(const FIELD_CTX* f)
{
    // With no selection the reference is 0, which splits into zone 0 and relay 0; Relay_name
    // refuses that, and the row reads as not configured.
    if (!f->selection)
        return 0;
    // A parameter other than lite_dererezid_zone is taken as the second panel's, the same fallback
    // that Relay_choices makes, so the reference and the choices belong to the same panel.
    const int32_t pnum = f->pnum == lite_dererezid_zone ? lite_dererezid_zone : lite_cutler_zone;
    return Db_getval(pnum, DB_IDX_VECTOR_NTH, f->selection, f->index2);
}

double Output_volts(int32_t type, double pct)
{
    // The percentage is scaled by the output type. 30 percent gives 10 - 3 = 7.0 V on an inverted
    // output, 1.5 V on a five-volt one and 3.0 V on the remaining types, an unknown type 0
    // included.
    if (type == AO_INVERTED)
        return FULL_SCALE_V - pct * FULL_SCALE_V / PERCENT;
    if (type == AO_FIVE_VOLT)
        return pct * HALF_SCALE_V / PERCENT;
    return pct * FULL_SCALE_V / PERCENT;
}

// Halves round away from zero: 2.5 becomes 3 and -2.5 becomes -3.
int32_t Rounded(double v) { return static_cast<int32_t>(std::lround(v)); }

}  // namespace

// ---- HVAC ---------------------------------------------------------------------------------------

void Get_cool_stage_target(FIELD_CTX* f)
{
    const int32_t ah = Selected(f, DK_AH);
    if (ah == 0) {
        Row_show_nothing(f);
        return;
    }
    const int32_t coils = Db_getval(hvcl_num_precond_coils, ah);
    const int32_t stages = Db_getval(hvcl_num_of_cool_stages, ah);
    // The pre-conditioning coils are the last cooling stages and have targets of their own. With 6
    // stages and 2 coils, row 5 gives k = 2 + 5 - 6 = 1 and row 6 gives 2, while rows 1 to 4 do
    // not enter. Another k, such as that of a row past the last stage, falls through to the
    // ordinary read.
    if (coils > 0 && f->index2 > stages - coils) {
        const int32_t k = coils + f->index2 - stages;
        if (k == PRECOND_FIRST || k == PRECOND_SECOND) {
            Read_unit_value(f, k == PRECOND_FIRST ? hvcl_precond1_enable_tmp : hvcl_precond2_enable_tmp);
            return;
        }
    }
    // Only ordinary stages are shifted by the night set-back, since the coil rows have returned by
    // now. The offset counts while the set-back is active and no manager override is on: a target
    // of 75 with an offset of 5 shows 80. Put_cool_target takes the offset off again when a target
    // is entered.
    Get_field_value(f);
    if (Db_getval(hvcl_nsetbk_active, ah) != 0 && Db_getval(hvac_manager_override, ah) == 0)
        f->fval += Units_to_display_d(Db_getfval(hvcl_nsetbk_offset, ah), DBT_F2DEGFD);
}

void Get_cool_stage_text(FIELD_CTX* f)
{
    // The target is read first because Stage_text formats the number it leaves in the context. The
    // unit is then looked up again, since the target read gives no sign of having found none;
    // without a unit the blank row is left as it is.
    Get_cool_stage_target(f);
    const int32_t ah = Selected(f, DK_AH);
    if (ah != 0)
        Stage_text(f, List_text_at(LIS_COOLING_STATUS, hvac_cool_status, ah, f->index2));
}

void Get_heat_stage_target(FIELD_CTX* f)
{
    const int32_t ah = Selected(f, DK_AH);
    if (ah == 0) {
        Row_show_nothing(f);
        return;
    }
    // Heating moves the other way from cooling: the set-back offset is taken off, so 70 with an
    // offset of 5 shows 65. It applies under the same two conditions, active and not overridden,
    // and there are no coil rows to single out.
    Get_field_value(f);
    if (Db_getval(hvht_nsetbk_active, ah) != 0 && Db_getval(hvac_manager_override, ah) == 0)
        f->fval -= Units_to_display_d(Db_getfval(hvht_nsetbk_offset, ah), DBT_F2DEGFD);
}

void Get_heat_stage_text(FIELD_CTX* f)
{
    // The order is that of Get_cool_stage_text: the shifted target first, then its text with the
    // status of the same row.
    Get_heat_stage_target(f);
    const int32_t ah = Selected(f, DK_AH);
    if (ah != 0)
        Stage_text(f, List_text_at(LIS_HEAT_STATUS, hvac_aux_heat_status, ah, f->index2));
}

namespace {
// The cooling stage a stage-delay row reads: the pre-conditioning coils are the last stages, so a
// row within the coil count reads the stage from the end; 0 when that stage does not exist.
int32_t Cool_stage_of_row(FIELD_CTX* f)
{
    const int32_t ah = Selected(f, DK_AH);
    // Without a unit there are no counts to map with, so the row number goes back unchanged and
    // the callee deals with the missing unit.
    if (ah == 0)
        return f->index2;
    const int32_t coils = Db_getval(hvcl_num_precond_coils, ah);
    if (coils <= 0 || coils < f->index2)
        return f->index2;
    // With 6 stages and 2 coils, row 1 reads stage 6 + 1 - 2 = 5 and row 2 reads stage 6, while
    // row 3 lies past the coils and reads stage 3. With 1 stage and 2 coils, row 1 comes to 0 and
    // no stage exists for it.
    const int32_t row = Db_getval(hvcl_num_of_cool_stages, ah) + f->index2 - coils;
    return In(row, 1, dim_kind[DK_CLS].count) ? row : 0;
}
}  // namespace

void Get_cool_stage_delay(FIELD_CTX* f)
{
    // The stage takes the row's place only for the read, and the saved row is put back for whoever
    // uses the context next. The early return comes before the swap, so it has nothing to restore.
    const uint16_t keep = f->index2;
    const int32_t stage = Cool_stage_of_row(f);
    if (stage == 0) {
        Row_show_nothing(f);
        return;
    }
    f->index2 = static_cast<uint16_t>(stage);
    Get_field_value_units(f);
    f->index2 = keep;
}

void Label_cool_stage_row(FIELD_CTX* f)
{
    const uint16_t keep = f->index2;
    // The label goes through the same mapping as Get_cool_stage_delay, so a label and the delay
    // beside it name the same stage. A stage of 0 is passed on to Label_stage_row and not blanked
    // here.
    f->index2 = static_cast<uint16_t>(Cool_stage_of_row(f));
    Label_stage_row(f);
    f->index2 = keep;
}

void Get_fan_status(FIELD_CTX* f)
{
    Get_field_value(f);
    Row_list_entry_text(f, LIS_HVAC_FAN_STATUS);
}

void Get_setback_state(FIELD_CTX* f)
{
    const int32_t ah = Selected(f, DK_AH);
    f->value_kind = VK_TEXT;
    if (ah == 0) {
        Row_show_nothing(f);
        return;
    }
    // Row 0 is heating and row 1 cooling; another row number reads the dehumidifying set-back.
    const int32_t pnum = f->index2 == SETBACK_HEATING   ? hvht_nsetbk_active
                         : f->index2 == SETBACK_COOLING ? hvcl_nsetbk_active
                                                        : hvdh_nsetbk_active;
    // The override is looked at only for an active set-back, so an inactive one reads as inactive
    // even while the manager override is on. The overridden state is the one in which the stage
    // targets leave out the offset.
    uint32_t phrase = FPH_Inactive;
    if (Db_getval(pnum, ah) != 0)
        phrase = Db_getval(hvac_manager_override, ah) != 0 ? FPH_Overridden : FPH_Active;
    Copy_phrase(f->value_raw, VALUE_RAW_SIZE, phrase);
}

void Get_bypass_damper_voltage(FIELD_CTX* f)
{
    const int32_t ah = Selected(f, DK_AH);
    float v = 0;
    // The unit is tested first, so the damper is not read for unit 0. A zero result of the read
    // counts as no reading and blanks the row. The number is padded to 5 places, so 7.5 gives two
    // blanks, then 7.5V.
    if (ah != 0 && Db_cgetf(&v, anlg_current_value, hvac_bypass_damper, ah) != 0)
        std::snprintf(f->value_raw, VALUE_RAW_SIZE, "%5.1fV", static_cast<double>(v));
    else
        Row_show_nothing(f);
}

void Get_calc_dewpoint(FIELD_CTX* f)
{
    const int32_t ah = Selected(f, DK_AH);
    if (ah == 0) {
        Row_show_nothing(f);
        return;
    }
    f->fval = Units_to_display_d(Db_getfval(hvdh_calculated_dewpoint, ah), DBT_F2DEGF);
    f->value_kind = VK_FLOAT;
}

void Get_float_as_rounded_int(FIELD_CTX* f)
{
    if (!f->selection) {
        Row_show_nothing(f);
        return;
    }
    // A nonzero index1 is an extra leading index in front of the selection; 0 means that the
    // parameter has none, and the selection comes first.
    if (f->index1 != 0)
        Get_float_field_value(f, Db_args(static_cast<int32_t>(f->index1), DB_IDX_VECTOR_NTH, f->selection,
                                         static_cast<int32_t>(f->index2)));
    else
        Get_float_field_value(f, Db_args(DB_IDX_VECTOR_NTH, f->selection, static_cast<int32_t>(f->index2)));
    f->ival = Rounded(f->fval);
    f->value_kind = VK_INT;
    // The limits are brought down by a factor of ten while the value itself is only rounded: a
    // limit of 400 becomes 40, and 725 becomes 73. They are read before this step, so the order
    // matters.
    f->min = Rounded(f->min / 10.0);
    f->max = Rounded(f->max / 10.0);
    // A nonzero unit code only says that a unit is shown; its text is the temperature unit of the
    // site's setting, whatever the code.
    if (f->unit_code != 0)
        Temp_unit_name(f->unit_text, sizeof f->unit_text);
}

void Get_lockout_flag(FIELD_CTX* f)
{
    const int32_t value = f->selection ? Db_getval(f->pnum, DB_IDX_VECTOR, f->selection) : 0;
    // Rows 1, 2 and 3 test the bits 1, 2 and 4, and another row tests 8. A value of 5 therefore
    // sets the flags of rows 1 and 3. Without a selection the value is 0 and the flag is off.
    const int32_t bit = f->index2 == 1 ? 1 : f->index2 == 2 ? 2 : f->index2 == 3 ? 4 : 8;
    f->ival = (value & bit) != 0 ? 1 : 0;
    f->value_kind = VK_INT;
    f->min = 0;
}

void Label_rampup_lat(FIELD_CTX* f)
{
    // The starting words serve the cooling row and a parameter not named below. The dehumidifying
    // case changes only the first word and keeps the "lower than" comparison; both heating cases
    // turn it round.
    uint32_t first = FPH_Cooling, comparison = FPH_LOWER_THAN;
    switch (f->pnum) {
    case rtc_init_fan_dhum_aht_lat_max:
        first = FPH_Aux_Heat, comparison = FPH_GREATER_THAN;
        break;
    case hvfn_heat_rampup_trgt_lat:
        first = FPH_Heating, comparison = FPH_GREATER_THAN;
        break;
    case hvfn_dhum_rampup_trgt_lat:
        first = FPH_Dehumid;
        break;
    default:
        break;
    }
    std::snprintf(f->value_raw, VALUE_RAW_SIZE, "%s %s %s", Phrase_text(first), Phrase_text(FPH_ramp_up_if_LAT),
                  Phrase_text(comparison));
}

// ---- Lighting ---------------------------------------------------------------------------------

void Get_lite_relay_name(FIELD_CTX* f)
{
    const int32_t ref = Relay_reference(f);
    f->value_kind = VK_INT;
    f->min = 0;
    f->ival = 0;
    // A reference that names no existing relay shows as not configured and keeps position 0, which
    // is the entry of that name in the choice list.
    if (!Relay_name(f->value_raw, VALUE_RAW_SIZE, ref / RELAYS_PER_ZONE_CODE, ref % RELAYS_PER_ZONE_CODE)) {
        Copy_phrase(f->value_raw, VALUE_RAW_SIZE, FPH_Not_configured);
        return;
    }
    // The position of the reference among the choices of Build_lite_relay_options.
    int32_t values[OPTION_CHOICES];
    // One place less than the list holds is asked for, because "not configured" takes the first.
    // The match at k therefore has position k + 1. A reference outside the panel's choices keeps
    // its name and position 0.
    const int32_t n = Relay_choices(f->pnum, values, OPTION_CHOICES - 1);
    for (int32_t k = 0; k < n; ++k)
        if (values[k] == ref) {
            f->ival = k + 1;
            break;
        }
}

void Build_lite_relay_options(FIELD_CTX* f, OPTION_LIST* list)
{
    list->count = 0;
    list->first = 0;
    list->mapped = 0;
    Copy_phrase(list->texts[list->count++], OPTION_TEXT_SIZE, FPH_Not_configured);
    int32_t values[OPTION_CHOICES];
    // The choices must come from the same call as in Get_lite_relay_name, since the position shown
    // there is an index into this list. Naming them does not fail: Relay_choices gives only relays
    // within their zone's count, in zones of a panel type.
    const int32_t n = Relay_choices(f->pnum, values, OPTION_CHOICES - 1);
    for (int32_t k = 0; k < n; ++k)
        Relay_name(list->texts[list->count++], OPTION_TEXT_SIZE, values[k] / RELAYS_PER_ZONE_CODE,
                   values[k] % RELAYS_PER_ZONE_CODE);
}

void Get_lite_zone_name_row(FIELD_CTX* f)
{
    // Here the row number is itself the zone, so the selection plays no part and the row is
    // checked against the zone table directly.
    if (!In(f->index2, 1, dim_kind[DK_LZ].count)) {
        Row_show_nothing(f);
        return;
    }
    Lite_zone_name(f->value_raw, VALUE_RAW_SIZE, f->index2);
}

void Get_lite_timeout(FIELD_CTX* f)
{
    const int32_t zone = Selected(f, DK_LZ);
    if (zone == 0) {
        Row_show_nothing(f);
        return;
    }
    int64_t left = 0;
    // A timed-on zone stores the second at which it stops, so the time left is that less the
    // current second; other zones ask their switch-hold timer. The stop time is widened before the
    // subtraction, so the difference cannot overflow 32 bits.
    if (Db_getval(lite_zone_status, zone) == ZONE_TIMED_ON)
        left = static_cast<int64_t>(Db_getval(lite_timed_on_stop, zone)) - Db_getval(syst_current_tot_sec);
    else
        left = Lite_zone_timer_left(zone, LT_SWITCH_HOLD);
    // A stop time already past counts as 0, which also keeps minus signs out of the three fields.
    if (left < 0)
        left = 0;
    // 3725 seconds give 01:02:05. The hours are not wrapped at a day, so 90000 seconds give
    // 25:00:00.
    std::snprintf(f->value_raw, VALUE_RAW_SIZE, "%02lld:%02lld:%02lld", static_cast<long long>(left / SECONDS_PER_HOUR),
                  static_cast<long long>(left % SECONDS_PER_HOUR / SECONDS_PER_MINUTE),
                  static_cast<long long>(left % SECONDS_PER_MINUTE));
    f->value_kind = VK_TEXT;
}

void Get_lite_delay_text(FIELD_CTX* f)
{
    const int32_t zone = Selected(f, DK_LZ);
    // The field's own value is read first and stays in place in statuses other than the four
    // below. Those replace only the text, with the name of the delay that is running.
    Get_field_value(f);
    if (zone == 0)
        return;
    switch (Db_getval(lite_zone_status, zone)) {
    case ZONE_MIN_OFF:
        Copy_phrase(f->value_raw, VALUE_RAW_SIZE, FPH_Min_off);
        break;
    case ZONE_MIN_ON:
        Copy_phrase(f->value_raw, VALUE_RAW_SIZE, FPH_Min_on);
        break;
    case ZONE_PRE_DELAY:
        Copy_phrase(f->value_raw, VALUE_RAW_SIZE, FPH_Pre_delay);
        break;
    case ZONE_POST_DELAY:
        Copy_phrase(f->value_raw, VALUE_RAW_SIZE, FPH_Post_delay);
        break;
    default:
        break;
    }
}

void Get_lite_photocell_value(FIELD_CTX* f)
{
    const int32_t zone = Selected(f, DK_LZ);
    if (zone == 0) {
        Row_show_nothing(f);
        return;
    }
    float v = 0;
    switch (Db_getval(lite_photo_type, zone)) {
    // A calculated zone reads its computed level when photocells are shared and its own inside
    // sensor when they are not. The outside and skylight sensors are read without a zone, so zones
    // of those types show one common reading. An unknown type shows 0.
    case PHOTO_CALCULATED:
        if (Db_getval(lite_share_photocells) != 0)
            v = Db_getfval(lite_calc_level, zone);
        else
            Db_getf(&v, anlg_current_value, lite_inside_photo, zone);
        break;
    case PHOTO_OUTSIDE:
        Db_getf(&v, anlg_current_value, lite_outside_photo);
        break;
    case PHOTO_SKYLIGHT:
        Db_getf(&v, anlg_current_value, lite_skylight_photo);
        break;
    default:
        break;
    }
    f->fval = v;
    f->value_kind = VK_FLOAT;
    // The display setting changes only the unit after the number; the reading is not converted.
    std::snprintf(f->value_raw, VALUE_RAW_SIZE, "%0.1f%s", static_cast<double>(v),
                  Db_getval(lite_photo_display_type) != 0 ? Phrase_text(FPH_fc) : "%");
}

void Get_lite_relay_state(FIELD_CTX* f)
{
    const int32_t zone = Selected(f, DK_LZ);
    f->value_kind = VK_INT;
    f->ival = 0;
    // A missing zone or a row outside the relay table reads as off and is not blanked, because the
    // value and its kind are set before this test.
    if (zone == 0 || !In(f->index2, 1, dim_kind[DK_ZR].count))
        return;
    const int32_t type = Db_getval(lite_zone_type, zone);
    // Zones of the two panel types keep their relay states by zone and relay, so the state is read
    // directly. For the remaining types the relay entry holds a point number, and the state is
    // that point's; a number outside the point table reads as off.
    if (type == ZONE_TYPE_FIRST_PANEL || type == ZONE_TYPE_SECOND_PANEL) {
        f->ival = Db_getval(lite_control_point, zone, f->index2);
        return;
    }
    const int32_t point = Db_getval(lite_zone_relays, zone, f->index2);
    f->ival = In(point, 1, POINT_MAX) ? Db_getval(digi_current_value, DB_IDX_POINT, point) : 0;
}

void Get_lite_dimmer_out(FIELD_CTX* f)
{
    const int32_t zone = Selected(f, DK_LZ);
    float v = 0;
    // Without a zone nothing is read and the output shows 0 instead of a blank row.
    if (zone != 0)
        Db_getf(&v, anlg_current_value, lite_dimmer, zone);
    f->ival = Rounded(v);
    f->value_kind = VK_INT;
}

void Get_lite_dimmer_feedback(FIELD_CTX* f)
{
    const int32_t zone = Selected(f, DK_LZ);
    float v = 0;
    if (zone != 0)
        Db_getf(&v, anlg_current_value, lite_dimmer_feedbk, zone);
    f->ival = Rounded(v);
    f->value_kind = VK_INT;
}

void Label_dimmer_output(FIELD_CTX* f)
{
    static constexpr uint32_t PHRASES[] = {FPH_Minimum_output, FPH_Maximum_output, FPH_Max_out_in_night_setback};
    static constexpr uint16_t PERCENTS[] = {lite_dimmer_min_output, lite_dimmer_max_output, lite_dimr_max_out_in_nsb};
    // The field width serves as the selector: 0 is the minimum, 1 the maximum and 2 the maximum
    // during night set-back, and a larger width falls back to 0. The phrase and parameter tables
    // are paired by this index, so they must keep the same order.
    const int32_t k = f->width <= 2 ? f->width : 0;
    const int32_t zone = Selected(f, DK_LZ);
    double pct = 0.0;
    int32_t type = 0;
    if (zone != 0) {
        pct = Db_getval(PERCENTS[k], zone);
        // The dimmer's point gives the output type that decides the voltage scale; a point outside
        // the table leaves type 0, the plain ten-volt scale. A setting of 20 percent on an
        // inverted output is labelled 8.0V.
        const int32_t point = Db_getval(lite_dimmer, zone);
        type = In(point, 1, POINT_MAX) ? Db_getval(anlg_value_type, DB_IDX_POINT, point) : 0;
    }
    std::snprintf(f->value_raw, VALUE_RAW_SIZE, "%s (%0.1fV)", Phrase_text(PHRASES[k]), Output_volts(type, pct));
}

// ---- Energy and demand limit --------------------------------------------------------------------

void Get_dlim_use_emon(FIELD_CTX* f)
{
    Get_field_value(f);
    // Larger settings collapse into 1, so the field offers just two states.
    if (f->ival > 1)
        f->ival = 1;
}

void Get_emon_reset_time(FIELD_CTX* f)
{
    Get_field_value(f);
    DATE_TIME dt{};
    // The read has to come first: it leaves the time in seconds in ival, from which the text is
    // rebuilt in the site's date and time formats.
    Seconds_to_time(&dt, static_cast<uint32_t>(f->ival));
    Format_date_time(f->value_raw, VALUE_RAW_SIZE, &dt, DATE_LAYOUT_LONG, Db_getval(syst_mmiunits_date),
                     Db_getval(syst_mmiunits_time));
}

void Get_dlim_level(FIELD_CTX* f)
{
    // The controller's own address picks the entry; an address outside the table falls back to
    // entry 1. The mask then keeps the low seven bits, so a stored 131 shows step 3.
    const int32_t unit = In(this_81_addr, 1, Last_dim_count(dlim_current_step)) ? this_81_addr : 1;
    f->ival = Db_getval(dlim_current_step, unit) & DLIM_STEP_MASK;
    f->value_kind = VK_INT;
}

void Get_wnp_total_power(FIELD_CTX* f)
{
    const int32_t em = Selected(f, DK_EM);
    f->fval = em ? Db_getfval(emon_wnp_total_pwr, em) : 0.0;
    f->value_kind = VK_FLOAT;
    std::snprintf(f->value_raw, VALUE_RAW_SIZE, "%0.1fkW", f->fval);
}

void Get_wnp_reactive_power(FIELD_CTX* f)
{
    const int32_t em = Selected(f, DK_EM);
    f->fval = em ? Db_getfval(emon_wnp_reactive_pwr, em) : 0.0;
    f->value_kind = VK_FLOAT;
    std::snprintf(f->value_raw, VALUE_RAW_SIZE, "%0.1fkVAR", f->fval);
}

void Get_wnp_power_factor(FIELD_CTX* f)
{
    const int32_t em = Selected(f, DK_EM);
    // This meter keeps its power factor in hundredths, so 95 shows as 0.950; the generic meter
    // below divides by 1000 instead.
    f->fval = em ? Db_getfval(emon_wnp_pfavg, em) / POWER_FACTOR_SCALE : 0.0;
    f->value_kind = VK_FLOAT;
    std::snprintf(f->value_raw, VALUE_RAW_SIZE, "%0.3f", f->fval);
}

namespace {
// The generic meter node (1-based position) that the row's point parameter names for the
// vector's meter; 0 for none.
int32_t Row_meter_node(const FIELD_CTX* f)
{
    BDPT_REC rec{};
    // A failed read and an empty point both come out as 0, so callers have a single test for a row
    // without a meter.
    if (!f->selection || Db_getbp(&rec, f->pnum, DB_IDX_VECTOR, f->selection) != DB_AOK)
        return 0;
    return rec.point;
}
}  // namespace

void Get_gn_meter_reading(FIELD_CTX* f)
{
    static constexpr const char* UNITS[METER_READING_UNITS] = {"kWh", "kW", "kW", "kW", "kVAR", "Hz"};
    const int32_t node = Row_meter_node(f);
    if (node == 0) {
        Row_show_nothing(f);
        return;
    }
    const int32_t slot = Dev_slot_of_node(node);
    // Rows count from 1 and device parameters from 0, so row 1 reads parameter 0. The slot is also
    // 1-based here and is lowered by one in the call below.
    const int32_t parm = f->index2 - 1;
    if (!In(slot, 1, DEVSLOT_COUNT) || !In(parm, 0, DEVSLOT_PARMS - 1)) {
        Row_show_nothing(f);
        return;
    }
    GN_PARM_VALUE value{};
    Gn_parm_value_text(f->value_raw, VALUE_RAW_SIZE, node, slot - 1, parm, GN_VALUE_CURRENT, &value, true);
    if (f->display_kind == DKIND_FLOAT) {
        f->fval = value.fval;
        f->value_kind = static_cast<uint16_t>(value.field_kind);
        // Units are put only after the first six rows of the emgn_addr parameter, such as kWh on
        // row 1 and kVAR on row 5. The append is limited to what is left of the buffer, so a long
        // value cuts the unit short.
        if (f->pnum == emgn_addr && In(f->index2, 1, METER_READING_UNITS)) {
            const size_t len = std::strlen(f->value_raw);
            std::snprintf(f->value_raw + len, VALUE_RAW_SIZE - len, " %s", UNITS[f->index2 - 1]);
        }
        return;
    }
    f->ival = value.raw;
    f->value_kind = VK_INT;
}

void Get_gn_meter_power_factor(FIELD_CTX* f)
{
    // The row's position in the meter's parameter list names the device parameter; the meter
    // keeps its power factor in thousandths.
    const int32_t node = Row_meter_node(f);
    const int32_t position = f->index2;
    // The position must lie within both the configured count and the list's own size. Otherwise
    // the parameter becomes 0, which the range test below refuses together with a missing meter.
    const int32_t parm = In(position, 1, Db_getval(octl_generic_num_param_list)) &&
                                 In(position, 1, Last_dim_count(octl_generic_param_list))
                             ? Db_getval(octl_generic_param_list, position)
                             : 0;
    if (!In(node, 1, Db_parm_info(DBI_DIM_COUNT, octl_generic_value, 1)) ||
        !In(parm, 1, Last_dim_count(octl_generic_value))) {
        Row_show_nothing(f);
        return;
    }
    // The accessor counts from 0 while node and parameter count from 1, so each is lowered by one.
    // A raw 950 shows as 0.950.
    f->fval = pv::octl_generic_value(node - 1, parm - 1) / GN_POWER_FACTOR_SCALE;
    f->value_kind = VK_FLOAT;
    std::snprintf(f->value_raw, VALUE_RAW_SIZE, "%0.3f", f->fval);
}

void Label_lite_schedule_on(FIELD_CTX* f)
{
    f->value_raw[0] = '\0';
    // The "on" label takes the current event of the schedule and the "off" label below takes the
    // next one. The text is emptied beforehand, so a row without a selection has an empty label.
    if (f->selection)
        Format_sched_event(f->value_raw, VALUE_RAW_SIZE, *f->selection, SCHED_EVENT_CURRENT);
}

void Label_lite_schedule_off(FIELD_CTX* f)
{
    f->value_raw[0] = '\0';
    if (f->selection)
        Format_sched_event(f->value_raw, VALUE_RAW_SIZE, *f->selection, SCHED_EVENT_NEXT);
}

void Label_dlim_pct_of_load(FIELD_CTX* f)
{
    // The label phrase is a format for the row's own value.
    FIELD_CTX v = *f;
    // The value is read through a copy of the context, so the kind and numbers of the row itself
    // are not replaced by those of the value in its label.
    v.value_raw[0] = '\0';
    Get_field_value(&v);
    const char* format = Phrase_text(f->domain);
    switch (v.value_kind & VK_KIND_MASK) {
    case VK_INT:
        // The phrase is handed to snprintf as the format, so it must take exactly the argument
        // that is passed. A phrase that does not is copied as plain text, and each value kind
        // tests for its own conversion.
        if (Format_takes_one(format, 'd'))
            std::snprintf(f->value_raw, VALUE_RAW_SIZE, format, static_cast<int>(v.ival));
        else
            Copy(f->value_raw, VALUE_RAW_SIZE, format);
        break;
    case VK_FLOAT:
        if (Format_takes_one(format, 'f'))
            std::snprintf(f->value_raw, VALUE_RAW_SIZE, format, v.fval);
        else
            Copy(f->value_raw, VALUE_RAW_SIZE, format);
        break;
    default:
        if (Format_takes_one(format, 's'))
            std::snprintf(f->value_raw, VALUE_RAW_SIZE, format, v.value_raw);
        else
            Copy(f->value_raw, VALUE_RAW_SIZE, format);
        break;
    }
}

void Get_gn_meter_param_value(FIELD_CTX* f)
{
    BDPT_REC rec{};
    if (!f->selection || Db_getbp(&rec, f->pnum, DB_IDX_VECTOR, f->selection) != DB_AOK || rec.point == 0) {
        Row_show_nothing(f);
        return;
    }
    const int32_t slot = Dev_slot_of_node(rec.point);
    // The path is that of Get_gn_meter_reading, except that the parameter comes from index1, which
    // already counts from 0, and not from the row.
    if (!In(slot, 1, DEVSLOT_COUNT) || !In(f->index1, 0, DEVSLOT_PARMS - 1)) {
        Row_show_nothing(f);
        return;
    }
    GN_PARM_VALUE value{};
    Gn_parm_value_text(f->value_raw, VALUE_RAW_SIZE, rec.point, slot - 1, f->index1, GN_VALUE_CURRENT, &value, true);
    if (f->display_kind == DKIND_FLOAT) {
        f->fval = value.fval;
        f->value_kind = static_cast<uint16_t>(value.field_kind);
    } else {
        // A field shown as neither float nor integer still gets the raw number, but keeps its
        // value kind and is shown by its text.
        f->ival = value.raw;
        if (f->display_kind == DKIND_INTEGER)
            f->value_kind = VK_INT;
    }
}

void Get_gn_meter_param_units(FIELD_CTX* f)
{
    Get_gn_meter_param_value(f);
    // An empty value gets no unit after it.
    if (!f->value_raw[0])
        return;
    int32_t code = f->unit_code;
    // Only the unit's name follows the site's settings here: psi becomes bar, and both Fahrenheit
    // codes become Celsius. The number in the text is left as it was read.
    if (code == UNIT_PSI && Db_getval(syst_mmiunits_pres) != UNIT_PSI)
        code = UNIT_BAR;
    else if ((code == UNIT_DEGF || code == UNIT_DEGFD) && Db_getval(syst_mmiunits_temp) != UNIT_DEGF)
        code = UNIT_DEGC;
    // Light levels read as a percentage when the photocell display setting is 0, in step with
    // Get_lite_photocell_value. With a code of 0 the unit text already in the context stays and is
    // still appended.
    if (code == UNIT_FC && Db_getval(lite_photo_display_type) == 0)
        Copy(f->unit_text, UNIT_TEXT_SIZE, "%");
    else if (code != 0)
        Copy(f->unit_text, UNIT_TEXT_SIZE, List_entry_text(LIS_UNITS, code));
    if (f->unit_text[0]) {
        const size_t len = std::strlen(f->value_raw);
        std::snprintf(f->value_raw + len, VALUE_RAW_SIZE - len, " %s", f->unit_text);
    }
}
