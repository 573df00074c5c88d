/*
 * Checks or converts what web rows of HVAC units, energy meters and lighting panels submit before
 * it is stored. A put callback typically tests f->ival, f->index2 and the selection against other
 * settings, returns Web_put_refused() on a clash, and otherwise stores through Put_field_value or,
 * for one unit's parameter, Gl_putval. Some refusals first leave their reason in the shared
 * item_put_msg and item_put_msg_kind. Where the store needs another value or row than the page
 * shows, several puts change f for that call and put it back afterwards. The few get and build
 * callbacks adjust what a row shows or offers.
 */
#include "screens/hvac/webputs.h"

#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/plant_sizes.h"
#include "kernel/kvars.h"
#include "Mmi/phrases.h"
#include "mmi_gen/mmi_ids.h"
#include "web/hvac/schedule_rows.h"
#include "web/engine/item_callbacks.h"
#include "format/point_formats.h"
#include "web/common/end_blanks.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace {
// Humidity and dew-point sensors share 45 inputs.
constexpr int32_t HUMIDITY_SENSORS_MAX = 45;
constexpr int32_t DEHUMID_COOLING = 1;
constexpr const char* DEHUMID_NEEDS_COOLING_TEXT = "Dehumidifying by cooling needs cooling stages: set the unit's cooling stages first";
constexpr int32_t DAMPER_VARI_OUTPUT = 1;
constexpr int32_t LOCKOUT_ROWS = 4;
constexpr uint8_t LOCKOUT_BITS[LOCKOUT_ROWS] = {1, 2, 4, 8};
constexpr int32_t SOFT_START_STEPS = 4;
constexpr int32_t SOFT_START_KIND = 12;   // the selection slot of the soft-start step

// The last fan type (`hvfn_fan_type`) a rooftop unit runs: two speeds.
constexpr int32_t ROOFTOP_FAN_TYPE_LAST = 1;
// Node positions and the room of a node's name (octl_name), with its end.
constexpr int32_t NODE_POSITIONS = DIM_SIZE_OCTL;
constexpr size_t NODE_NAME_SIZE = 24;
// Why a node name is refused that another node has (the name).
constexpr const char* NODE_NAME_TAKEN_TEXT = "Another node is already named \"%s\"";

// An empty string counts as blank too; a tab does not.
bool Text_blank(const char* s)
{
    for (; *s; ++s)
        if (*s != ' ')
            return false;
    return true;
}

// Whether two names are the same as a user tells them apart: blanks at the ends and the case of
// the letters left out.
bool Same_name(const char* a, const char* b) { return Same_but_end_blanks(a, b, true); }

// Stores the row with index 2 taken as 0, restored afterwards.
int32_t Put_without_row(FIELD_CTX* f)
{
    // The index goes back whatever the store reports, so the caller finds its own row in f again.
    const uint16_t keep = f->index2;
    f->index2 = 0;
    const int32_t status = Put_field_value(f);
    f->index2 = keep;
    return status;
}
}  // namespace

namespace {
// A sensor count row read with the room the other count leaves as its maximum.
void Get_sensor_count(FIELD_CTX* f, int32_t other)
{
    // The limits are set after the read, so they replace any that f held until then. With 40 in
    // the other count the maximum is 5; a count above 45 gives 0, not a negative maximum.
    Get_field_value(f);
    f->min = 0;
    f->max = std::max(0, HUMIDITY_SENSORS_MAX - Db_getval(other));
}
}  // namespace

void Build_rooftop_fan_types(FIELD_CTX* f, OPTION_LIST* list)
{
    Build_list_within_limits(f, list);
    // The first entry is taken to stand for fan type list->first: from 0 two entries stay, from 1
    // one, from 2 none. From 3 the result is -1, which the clamp keeps from wrapping in the
    // uint16_t count.
    const int32_t kept = ROOFTOP_FAN_TYPE_LAST - list->first + 1;
    if (list->count > kept)
        list->count = static_cast<uint16_t>(std::max(0, kept));
}

void Get_humi_sensor_count(FIELD_CTX* f) { Get_sensor_count(f, hvac_num_dept_sensors); }
void Get_dewpt_sensor_count(FIELD_CTX* f) { Get_sensor_count(f, hvac_num_humi_sensors); }

int32_t Put_humi_sensor_count(FIELD_CTX* f)
{
    // The other count is read again here instead of relying on f->max, so the bound holds for the
    // counts as stored now. With 40 dew-point sensors, 5 is accepted and 6 refused.
    if (f->ival < 0 || f->ival > HUMIDITY_SENSORS_MAX - Db_getval(hvac_num_dept_sensors))
        return Web_put_refused();
    return Put_field_value(f);
}

int32_t Put_dewpt_sensor_count(FIELD_CTX* f)
{
    if (f->ival < 0 || f->ival > HUMIDITY_SENSORS_MAX - Db_getval(hvac_num_humi_sensors))
        return Web_put_refused();
    return Put_field_value(f);
}

int32_t Put_aux_heat_stages(FIELD_CTX* f)
{
    // A zero is stored as 1, and f->ival stays 1 after the call.
    if (f->ival == 0)
        f->ival = 1;
    return Put_field_value(f);
}

int32_t Put_dehumid_type(FIELD_CTX* f)
{
    const int32_t ah = Field_selection_dim(f, DK_AH);
    // The unit is range-checked before it indexes the stage count; one out of range is refused
    // with the same message as one without cooling stages.
    if (f->ival == DEHUMID_COOLING && (ah < 1 || ah > dim_kind[DK_AH].count || Db_getval(hvcl_num_of_cool_stages, ah) == 0)) {
        // The unit dehumidifies by running its cooling stages: without one, say so.
        item_put_msg_kind = MSG_KIND_PLAIN;
        std::snprintf(item_put_msg, sizeof item_put_msg, "%s", DEHUMID_NEEDS_COOLING_TEXT);
        return Web_put_refused();
    }
    return Put_field_value(f);
}

int32_t Put_damper_control(FIELD_CTX* f)
{
    if (f->ival == DAMPER_VARI_OUTPUT && Db_getval(rtc_temp_cntl) != 0)
        return Web_put_refused();
    return Put_field_value(f);
}

int32_t Put_lockout_bit(FIELD_CTX* f)
{
    const int32_t ah = Field_selection_dim(f, DK_AH);
    if (f->index2 < 1 || f->index2 > LOCKOUT_ROWS || ah < 1 || ah > dim_kind[DK_AH].count)
        return Web_put_refused();
    const int32_t bit = LOCKOUT_BITS[f->index2 - 1];
    // One parameter holds the flags of all four rows, so it is read, changed in one bit and
    // written back: from 5, setting row 2 gives 7 and clearing row 1 gives 4.
    int32_t bits = Db_getval(hvdm_amb_lockout_enable, ah);
    bits = f->ival ? (bits | bit) : (bits & ~bit);
    return Web_put_outcome(Gl_putval(bits, hvdm_amb_lockout_enable, ah));
}

int32_t Put_field_value_no_row(FIELD_CTX* f) { return Put_without_row(f); }

void Get_ct_set_count(FIELD_CTX* f)
{
    Get_field_value(f);
    f->ival += 1;
}

int32_t Put_ct_sets(FIELD_CTX* f)
{
    // The row shows the stored count plus one: a shown count below 1 has no stored value.
    if (f->ival < 1)
        return Web_put_refused();
    // The store sees the lowered count and f gets the shown one back even if the store fails: a
    // shown 3 stores 2 and leaves as 3.
    f->ival -= 1;
    const int32_t status = Put_field_value(f);
    f->ival += 1;
    return status;
}

int32_t Put_emon_rating(FIELD_CTX* f) { return Put_field_value(f); }

int32_t Put_meter_node_name(FIELD_CTX* f)
{
    if (f->pnum != octl_name || f->index1 == 0 || !f->selection)
        return Web_put_refused();
    // The meter's own node is left out of the search below, so saving its present name again is
    // not refused.
    const int32_t own = Db_getval(f->index1, DB_IDX_VECTOR, f->selection);
    // A blank name skips the search, so several nodes may stay unnamed.
    if (!Text_blank(f->value_raw))
        for (int32_t node = 1; node <= NODE_POSITIONS; ++node) {
            char name[NODE_NAME_SIZE] = "";
            if (node == own || Db_gets(name, octl_name, DB_IDX_POINT, node) != 0 || Text_blank(name) ||
                !Same_name(name, f->value_raw))
                continue;
            // The message quotes the stored spelling, which may differ from the typed one in case
            // or end blanks.
            std::snprintf(item_put_msg, sizeof item_put_msg, NODE_NAME_TAKEN_TEXT, name);
            item_put_msg_kind = MSG_KIND_PLAIN;
            return Web_put_refused();
        }
    return Put_field_value(f);
}

int32_t Put_demand_limit_unit(FIELD_CTX* f)
{
    // Any non-zero choice becomes the number of the selected meter; zero is stored as it is.
    if (f->ival != 0)
        f->ival = Field_selection_dim(f, DK_EM);
    return Put_field_value(f);
}

int32_t Put_soft_start_step(FIELD_CTX* f)
{
    // The selection is tested because the step number is written through it, ahead of the store,
    // which receives nothing but f.
    if (f->index2 < 1 || f->index2 > SOFT_START_STEPS || !f->selection)
        return Web_put_refused();
    (*f->selection)[SOFT_START_KIND] = f->index2;
    return Put_field_value(f);
}

// ---------------------------------------------------------------------------------------------
// Rooftop units and lighting panels.

namespace {
constexpr int32_t RTC_STAGES_MAX = 3;
constexpr int32_t TARGET_INPUT_RTC_IN5 = 1;
constexpr int32_t TARGET_INPUT_RTC_IN2 = 2;
constexpr int32_t DEHUMID_SENSOR_OWN = 2;
// While hvac_clht_sensor_use holds one of these values, input 5 is taken and cannot become the
// target adjustment input.
constexpr int32_t CLHT_SENSOR_USES_IN5[] = {1, 2, 4};
// The message kind of a refusal the user is told about in words.
constexpr int32_t PUT_MSG_TEXT = 4;
constexpr int32_t ZONE_TYPE_FIRST_PANEL = 0;
constexpr int32_t ZONE_TYPE_SECOND_PANEL = 2;
// A code splits back into zone and relay: 25 is zone 3, relay 1. The remainder has room for relays
// 1-7 only.
constexpr int32_t RELAYS_PER_ZONE_CODE = 8;

// Gives 0 for a unit out of range, so callers need a single test before they index parameters by
// it.
int32_t Unit_of(const FIELD_CTX* f)
{
    const int32_t ah = Field_selection_dim(f, DK_AH);
    return ah >= 1 && ah <= dim_kind[DK_AH].count ? ah : 0;
}

// The damper runs on CO2 (its control method or its CO2 override), which takes the RTC's input 2.
constexpr int32_t DAMPER_BY_CO2 = 3;
bool Damper_on_co2(int32_t ah)
{
    return Db_getval(hvdm_damper_enabled, ah) != 0 &&
           (Db_getval(hvdm_cntl_mthd, ah) == DAMPER_BY_CO2 || Db_getval(hvdm_co2_override, ah) != 0);
}

// Leaves the phrase as the reason and returns the refusal, so a put can return this call directly.
int32_t Refused_with(uint32_t phrase)
{
    std::snprintf(item_put_msg, sizeof item_put_msg, "%s", Phrase_text(phrase));
    item_put_msg_kind = PUT_MSG_TEXT;
    return Web_put_refused();
}
}  // namespace

int32_t Put_stage_count_rtc(FIELD_CTX* f)
{
    const int32_t ah = Unit_of(f);
    if (ah == 0 || f->ival > RTC_STAGES_MAX)
        return Web_put_refused();
    // Only the third stage can clash, and the flag that blocks it depends on whether the row
    // counts cooling stages; lower counts skip the test.
    if (f->ival == RTC_STAGES_MAX) {
        const bool taken = f->pnum == hvcl_num_of_cool_stages ? Db_getval(rtc_dmpr_cool3_is_co2_out, ah) != 0
                                                              : Db_getval(rtc_dmpr_use_night_mode, ah) != 0;
        if (taken)
            return Web_put_refused();
    }
    return Put_field_value(f);
}

int32_t Put_cool_stage_delay(FIELD_CTX* f)
{
    const int32_t ah = Unit_of(f);
    if (ah == 0)
        return Web_put_refused();
    const int32_t coils = Db_getval(hvcl_num_precond_coils, ah);
    const uint16_t keep = f->index2;
    if (coils > 0 && f->index2 <= coils) {
        // Coil rows map onto the last stages: with 4 stages and 2 coils, rows 1 and 2 store to
        // stages 3 and 4. With 1 stage and 3 coils, row 1 gives -1, which must be refused before
        // the cast would wrap it.
        const int32_t row = Db_getval(hvcl_num_of_cool_stages, ah) + f->index2 - coils;
        if (row < 1 || row > dim_kind[DK_CLS].count)
            return Web_put_refused();
        f->index2 = static_cast<uint16_t>(row);
    }
    const int32_t status = Put_field_value(f);
    f->index2 = keep;
    return status;
}

int32_t Put_rtc_target_input(FIELD_CTX* f)
{
    const int32_t ah = Unit_of(f);
    if (ah == 0)
        return Web_put_refused();
    // Dehumidifying occupies input 2 only if it is configured, its control method is 0 and it does
    // not use its own sensor.
    const bool dehumid_uses_in2 = Db_getval(hvdh_type, ah) != 0 && Db_getval(hvdh_cntl_mthd, ah) == 0 &&
                                  Db_getval(hvdh_sensor_use, ah) != DEHUMID_SENSOR_OWN;
    if (f->ival == TARGET_INPUT_RTC_IN2 && (dehumid_uses_in2 || Damper_on_co2(ah)))
        return Refused_with(FPH_Sensor_in_use);
    if (f->ival == TARGET_INPUT_RTC_IN5)
        for (const int32_t use : CLHT_SENSOR_USES_IN5)
            if (Db_getval(hvac_clht_sensor_use, ah) == use)
                return Refused_with(FPH_Sensor_in_use);
    return Web_put_outcome(Gl_putval(f->ival, rtc_target_adjust_input, ah));
}

int32_t Put_lite_relay_select(FIELD_CTX* f)
{
    // Only the zone parameters of a panel's breakers 1-42.
    if ((f->pnum != lite_dererezid_zone && f->pnum != lite_cutler_zone) || f->index2 < 1 ||
        f->index2 > PANEL_BREAKERS)
        return Web_put_refused();
    const int32_t type = f->pnum == lite_dererezid_zone ? ZONE_TYPE_FIRST_PANEL : ZONE_TYPE_SECOND_PANEL;
    // seen counts relays across the matching zones. If zones 1 and 3 match with 3 and 2 relays,
    // choice 4 is zone 3's first relay, stored as 3 x 8 + 1 = 25.
    int32_t value = 0, seen = 0;
    // The zones in use, as Build_lite_relay_options offers them.
    const int32_t zones = std::min<int32_t>(Db_getval(lite_num_of_zones), dim_kind[DK_LZ].count);
    // The inner break leaves one zone only; the test of value ends the outer loop. Real codes
    // start at 9, so 0 is free to mean no relay, which a choice of 0 or less stores too.
    for (int32_t z = 1; z <= zones && value == 0 && f->ival > 0; ++z) {
        if (Db_getval(lite_zone_type, z) != type)
            continue;
        const int32_t relays = Db_getval(lite_num_of_relays, z);
        // Relays from 8 up are not counted, since their code would read as one of the next zone.
        for (int32_t r = 1; r <= relays && r < RELAYS_PER_ZONE_CODE; ++r)
            if (++seen == f->ival) {
                value = z * RELAYS_PER_ZONE_CODE + r;
                break;
            }
    }
    const int32_t keep = f->ival;
    f->ival = value;
    // The store must take the code from ival as an integer. Afterwards ival returns to the choice,
    // while the kind stays VK_INT.
    f->value_kind = VK_INT;
    const int32_t status = Put_field_value(f);
    f->ival = keep;
    return status;
}
