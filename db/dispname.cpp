/*
 * Composes the names under which parameter elements are shown, such as a phrase followed by a rack
 * letter, a group letter and a number. Display_name_of puts the caller's indexes into an argument
 * block by dimension kind and runs the parameter's display_name callback. Display_name_compose
 * works on such a block and a DISPLAY_NAME_ROW: the row's form chooses the function that writes
 * the text to the buffer in new_value, and its pick can swap the phrase. Forms addressed by
 * suction group or subcooler first complete the block's dimensions, because the rack and group
 * letters are read from them afterwards. Indexes are 1-based, and 0 stands for one not given.
 */
#include "db/dispname.h"

#include <cstdio>
#include <cstring>
#include <type_traits>

#include "db/dbget.h"
#include "db/dbphrase.h"
#include "db/dbpoint.h"
#include "db/dbdevslot.h"
#include "db_gen/display_table.h"
#include "db_gen/param_values.h"
#include "db_gen/phrase_ids.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/pv.h"
#include "kernel/kvars.h"
#include "kernel/text.h"

namespace {

constexpr int32_t LETTER_BASE = 96;            // index 1 is "a"
constexpr char NO_LETTER = ' ';                // a rack or group without its letter
constexpr char FIRST_RACK_LETTER = 'A';        // the letter of rack 1 when it has no id
constexpr int32_t PADDED_PREFIX = 12;          // bytes of the unit padded form's prefix
constexpr int32_t ZONE_COLUMNS = 11;           // the zone name's column
constexpr int32_t ADDRESS_COLUMNS = 6;         // the generic node point's address column
constexpr int32_t GENERIC_NAME_PADDED = 14;    // name characters after a padded address
constexpr int32_t GENERIC_NAME_CUT = 13;       // name characters after a cut address
constexpr int32_t TEXT_BUFFER = 64;            // scratch of a text read or formatted here

// Defrost types and the other values the rules test (circuit types, condenser styles and
// control methods are those of db_gen/param_values.h).
constexpr uint8_t DM_DEFROST_HOT_GAS = 2;
// These two codes belong to rfdm_defr_type and the next two to rfct_defr_type; hot gas is 2 in the
// first and 1 in the second, so they can't be exchanged.
constexpr uint8_t DM_DEFROST_WARM_LIQUID = 3;
constexpr uint8_t DEFROST_HOT_GAS = 1;
constexpr uint8_t DEFROST_ELECTRIC = 4;
constexpr uint8_t HEAT_RECLAIM_HOT_WATER = 5;
constexpr uint8_t FAN_TWO_SPEED = 2;
// Generic node points: points 1-8 are channels of module 10, 9-16 of module 11.
constexpr int32_t GN_POINTS_PER_MODULE = 8;
constexpr int32_t GN_FIRST_MODULE = 10;

// An index that passes is handed to the field accessors as index - 1, since those count from 0. An
// index that was not given is 0 and fails here.
bool In(int32_t index, int kind) { return index >= 1 && index <= dim_kind[kind].count; }

// Looks up by dimension kind without a range check, so the result goes through In or Of before it
// reads a field. Dim_index looks up by position instead.
int32_t Idx(const PARM_CB_ARGS* a, int kind) { return a->dims->v[kind]; }

// The index of the parameter's n-th dimension (0 when it has none).
int32_t Dim_index(const PARM_CB_ARGS* a, int n)
{
    if (a->def_index < 0 || a->def_index >= PARM_DEF_COUNT)
        return 0;
    const PARM_DEF& d = parm_def[a->def_index];
    return n < d.num_dims ? a->dims->v[d.dim_kind[n]] : 0;
}

int Num_dims(const PARM_CB_ARGS* a)
{
    return a->def_index >= 0 && a->def_index < PARM_DEF_COUNT ? parm_def[a->def_index].num_dims : 0;
}

// Lets one form serve parameters of different shape: Zone_relays_form asks for a relay dimension
// and Generic_point_form for the input dimension.
bool Has_dim(const PARM_CB_ARGS* a, int kind)
{
    if (a->def_index < 0 || a->def_index >= PARM_DEF_COUNT)
        return false;
    const PARM_DEF& d = parm_def[a->def_index];
    for (int n = 0; n < d.num_dims; ++n)
        if (d.dim_kind[n] == kind)
            return true;
    return false;
}

// Values of one object, 0 for an object outside its dimension: an int32_t, or the family's type
// for a parameter that holds one.
template <class T>
using OF_VALUE = std::conditional_t<std::is_enum_v<std::remove_cv_t<T>>, std::remove_cv_t<T>, int32_t>;
// The range check comes before the accessor call, so a bad index never reaches the field. Plain
// numbers widen to int32_t, which lets callers subtract them. A result of 0 may be a stored 0 or a
// bad index.
template <class T>
OF_VALUE<T> Of(T& (*field)(int32_t), int32_t i, int kind)
{
    return In(i, kind) ? static_cast<OF_VALUE<T>>(field(i - 1)) : OF_VALUE<T>{};
}
template <class T>
OF_VALUE<T> Of(T& (*field)(int32_t, int32_t), int32_t i, int kind, int32_t j, int kind2)
{
    return In(i, kind) && In(j, kind2) ? static_cast<OF_VALUE<T>>(field(i - 1, j - 1)) : OF_VALUE<T>{};
}
// Needs both the suction group and the circuit in range; otherwise the result is 0, and callers
// then act as for a stored 0.
template <class T>
OF_VALUE<T> Circuit(T& (*field)(int32_t, int32_t), const PARM_CB_ARGS* a)
{
    return Of(field, Idx(a, DK_SG), DK_SG, Idx(a, DK_CT), DK_CT);
}

// Copies a text element of n bytes, which need not be terminated, into out (n + 1 bytes).
template <int N>
char* Text_of(char* out, const char (&elem)[N])
{
    int32_t k = 0;
    while (k < N && elem[k])
        ++k;
    std::memcpy(out, elem, static_cast<size_t>(k));
    out[k] = 0;
    return out;
}

const char* Phrase(const PARM_CB_ARGS* a, uint32_t id) { return Db_phrase_text_lang(id, a->lang); }

// A zero character printed with %c would end the text there and hide the number after it, so a
// blank takes its place.
char Letter_or_blank(char c) { return c ? c : NO_LETTER; }

char Rack_letter(const PARM_CB_ARGS* a) { return Rack_name_letter(Idx(a, DK_RK)); }

// The first character of the suction group's letter (list 7394), "?" for a value outside it.
char Group_letter(const PARM_CB_ARGS* a)
{
    const int32_t sg = Idx(a, DK_SG);
    const int32_t v = In(sg, DK_SG) ? pv::rfsg_sctn_grps_id(sg - 1) : -1;
    return Letter_or_blank(Db_list_text_lang(LIST_SUCTION_ID, v, a->lang)[0]);
}

// The letter of an index, 0 for an index that shows none.
char Index_letter(int32_t n) { return n >= 1 && n <= 26 ? static_cast<char>(n + LETTER_BASE) : 0; }

// Cuts a text to len characters, never between the two bytes of a character.
char* Cut_copy(char* out, int32_t len, const char* text) { return Format_prefixed(out, len, text, "%s", ""); }

// The prefix of the fixture kind: the list entry's text, or the circuit's edited name when the
// entry is "User Def.".
const char* Fixture_prefix(const PARM_CB_ARGS* a, char* scratch)
{
    // An edited name is returned in scratch, so scratch must live as long as the result is used.
    // Indexes out of range read as fixture 0 and never reach the edited name.
    const uint32_t id = Db_list_entry_phrase(LIST_CASE_FIXTURE_NAME, Circuit(pv::rfct_fixture_name_num, a));
    if (id == PHRASE_ID_User_Def_) {
        const int32_t sg = Idx(a, DK_SG), ct = Idx(a, DK_CT);
        if (In(sg, DK_SG) && In(ct, DK_CT))
            return Text_of(scratch, pv::rfct_edited_name(sg - 1, ct - 1));
    }
    return Phrase(a, id);
}

// The circuit type decides which field counts: one type is hot gas without looking further, two
// read rfdm_defr_type, and the rest read rfct_defr_type, where a value other than 1 or 4 means
// air.
uint32_t Defrost_phrase(const PARM_CB_ARGS* a)
{
    const RFCT_TYPE type = Circuit(pv::rfct_type, a);
    if (type == RFCT_TYPE_N59X_CASE_CTRL)
        return PHRASE_ID_HG_Defrst;
    if (type == RFCT_TYPE_DERU || type == RFCT_TYPE_RUZ) {
        const int32_t dm = Circuit(pv::rfdm_defr_type, a);
        if (dm == DM_DEFROST_HOT_GAS)
            return PHRASE_ID_HG_Defrst;
        if (dm == DM_DEFROST_WARM_LIQUID)
            return PHRASE_ID_WL_Defrst;
        // Any other defrost type of these circuits is still a defrost: the plain phrase.
        return PHRASE_ID_Defrost;
    }
    const int32_t defr = Circuit(pv::rfct_defr_type, a);
    return defr == DEFROST_HOT_GAS ? PHRASE_ID_HG_Defrst
                                   : defr == DEFROST_ELECTRIC ? PHRASE_ID_Elc_Defrst : PHRASE_ID_Air_Defrst;
}

// The preconditioning coils are the last cooling stages. With 4 stages and 2 coils first_coil is
// 2, so stages 3 and 4 answer true. Both outputs are filled even when the answer is false; an
// invalid unit has 0 coils and answers false.
bool Precond_stage(const PARM_CB_ARGS* a, int32_t* coils, int32_t* first_coil)
{
    const int32_t ah = Idx(a, DK_AH);
    *coils = Of(pv::hvcl_num_precond_coils, ah, DK_AH);
    *first_coil = Of(pv::hvcl_num_of_cool_stages, ah, DK_AH) - *coils;
    return *coils > 0 && Idx(a, DK_CLS) > *first_coil;
}

template <class T>
OF_VALUE<T> Rack_value(T& (*field)(int32_t), const PARM_CB_ARGS* a) { return Of(field, Idx(a, DK_RK), DK_RK); }

// The phrase the row picks for this element.
uint32_t Picked_phrase(const PARM_CB_ARGS* a, const DISPLAY_NAME_ROW& row)
{
    // Filled by Precond_stage, whose yes or no is the part that matters here.
    int32_t coils, first;
    switch (row.pick) {
    case DN_PICK_DEFROST:
        return Defrost_phrase(a);
    case DN_PICK_DEFR_TERM:
        return Circuit(pv::rfct_defr_term_type, a) != 0 ? row.alt : row.phrase;
    case DN_PICK_HEAT_RECLAIM:
        return Of(pv::rfhr_type, Idx(a, DK_RK), DK_RK, Idx(a, DK_RKHRS), DK_RKHRS) == HEAT_RECLAIM_HOT_WATER
                   ? row.alt : row.phrase;
    case DN_PICK_COND_STYLE:
        return Rack_value(pv::rfcd_cond_style, a) == RFCD_COND_STYLE_WATER_COOLED ? row.alt : row.phrase;
    case DN_PICK_PRECOND:
        return Precond_stage(a, &coils, &first) ? row.alt : row.phrase;
    case DN_PICK_FAN_STYLE:
        return Rack_value(pv::rfcd_fan_style, a) == FAN_TWO_SPEED ? row.alt : row.phrase;
    // DN_PICK_FIXTURE ends here as well: Circuit_forms takes its prefix from Fixture_prefix, and
    // the phrase returned here serves the comparison in Circuit_cases.
    default:
        return row.phrase;
    }
}

// Cases of the element's circuit that the case letter counts.
int32_t Circuit_cases(const PARM_CB_ARGS* a, const DISPLAY_NAME_ROW& row, uint32_t phrase)
{
    // The count comes from a different field for each circuit type. Circuit_forms adds a letter
    // from 2 cases up, so returning 1 for a shared termination removes the letter even when the
    // circuit has 3 cases.
    int32_t cases;
    switch (Circuit(pv::rfct_type, a)) {
    case RFCT_TYPE_N59X_CASE_CTRL: cases = Circuit(pv::rf59_num_of_qzc594s_in_circ, a); break;
    case RFCT_TYPE_NOT_AVAILABLE: cases = 0; break;
    case RFCT_TYPE_DERU: cases = Circuit(pv::rfdm_num_of_dm_in_circ, a); break;
    case RFCT_TYPE_RUZ: cases = Circuit(pv::rfdc_num_of_dc_in_circ, a); break;
    default: cases = Circuit(pv::rfct_num_of_sensors_per_circ, a); break;
    }
    // A termination shared by the circuit's cases is named for the circuit.
    if (cases > 1 && phrase == row.phrase &&
        ((row.variant == DN_CASES_INPUT && Circuit(pv::rfct_term_input_each_case, a) == 0) ||
         (row.variant == DN_CASES_OUTPUT && Circuit(pv::rfct_term_output_each_case, a) == 0)))
        cases = 1;
    return cases;
}

// " %c%c%d", or " %c%c%d%c" with a letter.
void Rack_group_number(char* out, int32_t len, const char* prefix, const PARM_CB_ARGS* a, int32_t number,
                       char letter)
{
    // Rack A, group B, number 3 and letter 'b' give " AB3b". A letter of 0 means none and must not
    // reach %c, where it would end the text.
    if (letter)
        Format_prefixed(out, len, prefix, " %c%c%d%c", Rack_letter(a), Group_letter(a), number, letter);
    else
        Format_prefixed(out, len, prefix, " %c%c%d", Rack_letter(a), Group_letter(a), number);
}

void Circuit_forms(char* out, int32_t len, PARM_CB_ARGS* a, const DISPLAY_NAME_ROW& row)
{
    // Declared here because the prefix may point into it until the name is written.
    char scratch[TEXT_BUFFER];
    // Must come before the numbering, which reads the rack from the dimensions; a parameter
    // indexed by suction group and circuit carries no rack of its own.
    Set_rack_from_sctn_grp(a);
    const uint32_t phrase = Picked_phrase(a, row);
    const char* prefix = row.pick == DN_PICK_FIXTURE ? Fixture_prefix(a, scratch) : Phrase(a, phrase);
    char letter = 0;
    // The second case of a three-case circuit gets 'b'. With a single case, or an index past 26,
    // the name ends at the circuit number.
    if (row.form == DN_FORM_CIRCUIT_CASE && Circuit_cases(a, row, phrase) >= 2)
        letter = Index_letter(Idx(a, DK_CA));
    Rack_group_number(out, len, prefix, a, Idx(a, DK_CT), letter);
}

void Compressor_forms(char* out, int32_t len, PARM_CB_ARGS* a, const DISPLAY_NAME_ROW& row)
{
    Set_rack_from_sctn_grp(a);
    const int32_t cp = Idx(a, DK_CP);
    char letter = 0;
    // An unloader gets a letter when its compressor has more than one; otherwise its number is the
    // same as the compressor's.
    if (row.form == DN_FORM_UNLOADER && Of(pv::rfcp_num_of_unld, Idx(a, DK_SG), DK_SG, cp, DK_CP) > 1)
        letter = Index_letter(Idx(a, DK_UL));
    Rack_group_number(out, len, Phrase(a, row.phrase), a, cp, letter);
}

void Subcooler_forms(char* out, int32_t len, PARM_CB_ARGS* a, const DISPLAY_NAME_ROW& row)
{
    // Must come first: Rack_group_number reads the rack and the suction group from the dimensions,
    // and the subcooler index is what the parameter supplies.
    Set_dims_from_subcooler(a);
    const int32_t sc = Idx(a, DK_SC);
    char letter = 0;
    // A subcooler with one valve needs no letter to tell its valves apart.
    if (row.form == DN_FORM_SUBCOOLER_VALVE && Of(pv::rfsc_num_of_valves, sc, DK_SC) >= 2)
        letter = Index_letter(Idx(a, DK_SCV));
    Rack_group_number(out, len, Phrase(a, row.phrase), a, sc, letter);
}

void Group_form(char* out, int32_t len, PARM_CB_ARGS* a, const DISPLAY_NAME_ROW& row)
{
    char scratch[TEXT_BUFFER];
    Set_rack_from_sctn_grp(a);
    const char* prefix = Phrase(a, row.phrase);
    if (row.pick == DN_PICK_EDITED_GROUP) {
        const int32_t sg = Idx(a, DK_SG);
        // The edited name replaces the phrase. A suction group out of range leaves an empty
        // prefix, so the letters stand alone.
        prefix = In(sg, DK_SG) ? Text_of(scratch, pv::rfsg_edited_name(sg - 1)) : "";
    }
    Format_prefixed(out, len, prefix, " %c%c", Rack_letter(a), Group_letter(a));
}

// The pump number appears only where pumps have to be told apart: an evaporative condenser with
// more than one, or a water-cooled one that uses alternate pumps. Other styles show just the rack
// letter.
bool Pumps_numbered(const PARM_CB_ARGS* a)
{
    const RFCD_COND_STYLE style = Rack_value(pv::rfcd_cond_style, a);
    return (style == RFCD_COND_STYLE_EVAPORATIVE && Rack_value(pv::rfcd_evap_num_of_pumps, a) > 1) ||
           (style == RFCD_COND_STYLE_WATER_COOLED && Rack_value(pv::rfcd_wcc_use_alt_pumps, a) != 0);
}

void Cond_fan_form(char* out, int32_t len, const PARM_CB_ARGS* a, const DISPLAY_NAME_ROW& row)
{
    const int32_t fan = Idx(a, DK_FN);
    const bool two_speed = Rack_value(pv::rfcd_fan_style, a) == FAN_TWO_SPEED;
    // Pairing applies to air-cooled condensers only. The row's variant can narrow it further:
    // DN_PAIR_IN also needs rfcd_air_monitor_fans to be 1, and DN_PAIR_SP needs fans that are not
    // two-speed.
    bool paired = Rack_value(pv::rfcd_cond_style, a) == RFCD_COND_STYLE_AIR_COOLED && Rack_value(pv::rfcd_air_paired_fans, a);
    if (row.variant == DN_PAIR_IN)
        paired = paired && Rack_value(pv::rfcd_air_monitor_fans, a) == 1;
    else if (row.variant == DN_PAIR_SP)
        paired = paired && !two_speed;
    // Pairing is tested first and wins over the speed. On rack A, index 3 gives " A5&6" when
    // paired and " A3" when not; a two-speed fan shows its speed after a dash. A single unpaired
    // fan leaves this empty and the name ends at the rack letter.
    char part[TEXT_BUFFER] = "";
    if (paired)
        std::snprintf(part, sizeof part, "%d&%d", 2 * fan - 1, 2 * fan);
    else if (Rack_value(pv::rfcd_num_of_fans, a) > 1 && two_speed)
        // The speed is the parameter's own fan index: the first is the low speed.
        std::snprintf(part, sizeof part, "-%s", Phrase(a, fan == 1 ? PHRASE_ID_LO : PHRASE_ID_HI));
    else if (Rack_value(pv::rfcd_num_of_fans, a) > 1)
        std::snprintf(part, sizeof part, "%d", fan);
    Format_prefixed(out, len, Phrase(a, Picked_phrase(a, row)), " %c%s", Rack_letter(a), part);
}

void Unit_fan_form(char* out, int32_t len, const PARM_CB_ARGS* a, const char* prefix)
{
    const int32_t ah = Idx(a, DK_AH);
    // An invalid unit asks the list for value -1, so the accessor is never called with a bad index
    // and the name still gets a text in this place.
    const char* method = In(ah, DK_AH) ? Db_list_text_lang(LIST_HVAC_CONTROL_METHOD, pv::hvac_cntl_mthd(ah - 1), a->lang)
                                       : Db_list_text_lang(LIST_HVAC_CONTROL_METHOD, -1, a->lang);
    Format_prefixed(out, len, prefix, " %s %d", method, ah);
}

void Cooling_stage_form(char* out, int32_t len, const PARM_CB_ARGS* a, const DISPLAY_NAME_ROW& row)
{
    const char* prefix = Phrase(a, Picked_phrase(a, row));
    const int32_t ah = Idx(a, DK_AH), stage = Idx(a, DK_CLS);
    int32_t coils, first;
    // For unit 2 with 4 stages and 2 coils, stage 1 gives " 2-1" and stage 4 gives " 2b", its
    // letter counted from the first coil. With a single coil the preconditioning stage shows as "
    // 2".
    if (!Precond_stage(a, &coils, &first)) {
        Format_prefixed(out, len, prefix, " %d-%d", ah, stage);
    } else if (const char letter = Index_letter(stage - first); coils >= 2 && letter) {
        Format_prefixed(out, len, prefix, " %d%c", ah, letter);
    } else {
        Format_prefixed(out, len, prefix, " %d", ah);
    }
}

// The zone's name: the list entry of its kind, or its edited name when the entry is "User Def.".
const char* Zone_name(const PARM_CB_ARGS* a, char* scratch, bool* user)
{
    // The user flag is set only for a valid zone, so the edited name is never read out of range.
    // That name is returned in scratch, which the caller must keep until the text is written.
    const int32_t lz = Idx(a, DK_LZ);
    const uint32_t id = Db_list_entry_phrase(LIST_LIGHTING_ZONE, Of(pv::lite_zone_name_type, lz, DK_LZ));
    *user = id == PHRASE_ID_User_Def_ && In(lz, DK_LZ);
    return *user ? Text_of(scratch, pv::lite_zone_edited_name(lz - 1)) : Phrase(a, id);
}

void Zone_relays_form(char* out, int32_t len, const PARM_CB_ARGS* a)
{
    char scratch[TEXT_BUFFER];
    bool user;
    const char* zone = Zone_name(a, scratch, &user);
    const int32_t lz = Idx(a, DK_LZ);
    // The zone's status names have no relay: they name the zone as for one relay.
    if (!Has_dim(a, DK_ZR) || Of(pv::lite_num_of_relays, lz, DK_LZ) <= 1) {
        Cut_copy(out, len, zone);
        return;
    }
    // An edited name is followed by the relay letter alone. A list name can be shared by several
    // zones, so the zone number goes in as well: relay 2 of zone 3 gives " 3b". A relay index
    // without a letter drops just the letter.
    const char letter = Index_letter(Idx(a, DK_ZR));
    if (user && letter)
        Format_prefixed(out, len, zone, " %c", letter);
    else if (user)
        Cut_copy(out, len, zone);
    else if (letter)
        Format_prefixed(out, len, zone, " %d%c", lz, letter);
    else
        Format_prefixed(out, len, zone, " %d", lz);
}

void Consumption_form(char* out, const PARM_CB_ARGS* a, const DISPLAY_NAME_ROW& row)
{
    const int32_t em = Idx(a, DK_EM);
    // The name of the analog point assigned to the meter's pulse input (the get's assignment
    // form); empty while none is assigned.
    char name[TEXT_BUFFER] = "";
    // An invalid meter reads as 0 here, so the test covers a bad index as well as a missing
    // assignment.
    if (Of(pv::emon_pulse_input, em, DK_EM) > 0)
        Db_gets_in_lang(name, a->lang, anlg_name, emon_pulse_input, em);
    // Ends the text inside the buffer however much the get has filled.
    name[sizeof name - 1] = 0;
    // A phrase id of 0 means the list has no unit text for the value, and the name then ends after
    // the phrase and a blank.
    const uint32_t unit = Db_list_entry_phrase(LIST_CONSUMPTION_UNITS, Of(pv::emon_cnsm_units_type, em, DK_EM));
    // The length is bounded by NAME_TEXT_MAX and not by the row's limit or text_len, so out needs
    // room for that many characters.
    Format_prefixed(out, NAME_TEXT_MAX, name, ": %s %s", Phrase(a, row.phrase),
                    unit ? Db_phrase_text_lang(unit, mmi_lang) : "");
}

void Fixed_form(char* out, int32_t len, const PARM_CB_ARGS* a, const DISPLAY_NAME_ROW& row)
{
    char text[TEXT_BUFFER] = "";
    // Taken by position, because rows of this form belong to parameters with different dimension
    // kinds; a missing dimension gives 0.
    const int32_t i1 = Dim_index(a, 0), i2 = Dim_index(a, 1);
    switch (row.variant) {
    case DN_FIXED_PHRASE:
        Cut_copy(out, len, Phrase(a, row.phrase));
        return;
    case DN_FIXED_TEXT:
        // The generator lets the text hold one conversion, a "%d".
        std::snprintf(text, sizeof text, row.text ? row.text : "%d", i1);
        Cut_copy(out, len, text);
        return;
    case DN_FIXED_LEAK:
        std::snprintf(text, sizeof text, "%s %d %s", Phrase(a, PHRASE_ID_HGM), i1, Phrase(a, row.phrase));
        Cut_copy(out, len, text);
        return;
    // Indexes 2 and 5 give " 2-5".
    case DN_FIXED_SHUNT:
        Format_prefixed(out, len, Phrase(a, row.phrase), " %d-%d", i1, i2);
        return;
    case DN_FIXED_ENABLE:
        Format_prefixed(out, len, Phrase(a, row.phrase), " #%d", i1);
        return;
    // Text_of fills text while the condition is tested, and the copy uses that result. An empty
    // use text, or an index out of range, falls back to the phrase and the number.
    case DN_FIXED_ALARM_RELAY:
        // The alarm actions' first ten are the alarm relays.
        if (In(i1, DK_AACMP) && Text_of(text, pv::acfg_action_use(i1 - 1))[0])
            Cut_copy(out, len, text);
        else
            Format_prefixed(out, len, Phrase(a, row.phrase), " %d", i1);
        return;
    case DN_FIXED_NAME:
        // The source parameter is read with as many indexes as the named one has, one or two.
        if (Num_dims(a) > 1)
            Db_gets_in_lang(text, a->lang, row.src, i1, i2);
        else
            Db_gets_in_lang(text, a->lang, row.src, i1);
        text[sizeof text - 1] = 0;
        Cut_copy(out, len, text);
        return;
    default:
        Cut_copy(out, len, "?");
        return;
    }
}

void Generic_point_form(char* out, int32_t len, const PARM_CB_ARGS* a)
{
    const int32_t node = Dim_index(a, 0);
    // The node is checked before the lookups below use it; a bad one shows a fixed error text in
    // place of a name.
    if (node < 1 || node > dim_kind[DK_OCTL].count) {
        Cut_copy(out, len, "erro");
        return;
    }
    const int32_t point = Dim_index(a, 1);
    BDPT_REC rec;
    Bdpt_lookup(&rec, BDPT_KIND_GN, node);
    // Point 11 is module 11, channel 3: 10 / 8 adds 1 to the first module, and 10 % 8 + 1 is the
    // channel.
    const int32_t module = GN_FIRST_MODULE + (point - 1) / GN_POINTS_PER_MODULE;
    const int32_t channel = (point - 1) % GN_POINTS_PER_MODULE + 1;
    BDPT_REC addr;
    Bdpt_encode_addr(&addr, BDPT_KIND_CTL, rec.node, module, channel);
    Bdpt_to_text(&addr);
    // The record's text is copied at its fixed size, so the extra byte holds the terminator.
    char address[BDPT_TEXT_SIZE + 1];
    std::memcpy(address, addr.text, BDPT_TEXT_SIZE);
    address[BDPT_TEXT_SIZE] = 0;
    const int32_t slot = Dev_slot_of_node(node);
    // A node without a device slot has no parameter names to look up, so the address is shown in
    // its six columns with an error text after it.
    if (slot == 0) {
        char text[TEXT_BUFFER];
        std::snprintf(text, sizeof text, "%-6.6s errf", address);
        Cut_copy(out, len, text);
        return;
    }
    // The parameter's own dimension tells inputs from outputs and so selects both the range check
    // and the allocation field. A point out of range passes parameter 0 on to the name lookup.
    const bool si = Has_dim(a, DK_GNSI);
    const int32_t parm = In(point, si ? DK_GNSI : DK_GNOI)
                             ? (si ? pv::octl_generic_si_bdpt_alloc(node - 1, point - 1)
                                   : pv::octl_generic_oi_bdpt_alloc(node - 1, point - 1))
                             : 0;
    Display_name_generic_columns(out, len, address, Dev_slot_parm_name(slot, parm, pv::octl_gn_user_enable() != 0));
}

}  // namespace

// The id's first character is the letter. Without an id the letter follows the rack's number, so
// rack 3 shows 'C'; a number outside the racks gives a blank.
char Rack_name_letter(int32_t rk)
{
    if (!In(rk, DK_RK))
        return NO_LETTER;
    const char id = pv::refr_racks_id(rk - 1)[0];
    return id ? id : static_cast<char>(FIRST_RACK_LETTER + rk - 1);
}

// Finds the lowest-numbered other rack that would show the same letter as this id. Leading blanks
// are skipped, and a null or blank id matches nothing. The comparison uses the shown letter, so
// the id "C" also matches rack 3 when that rack has no id.
int32_t Rack_showing_id(int32_t rack, const char* id)
{
    if (!id)
        return 0;
    while (*id == ' ')
        ++id;
    // The rack's objects are named by the id's first character.
    if (*id == '\0')
        return 0;
    // The rack being named is left out, so keeping its own id is no conflict; racks that do not
    // exist are passed over.
    for (int32_t r = 1; r <= DIM_SIZE_RK; ++r)
        if (r != rack && pv::refr_rack_exists(r - 1) != 0 && Rack_name_letter(r) == id[0])
            return r;
    return 0;
}

char* Display_name_generic_columns(char* out, int32_t len, const char* address, const char* name)
{
    char text[TEXT_BUFFER];
    // Both layouts fill at most 20 characters: 6 + 14 for a short address, which is padded, or 6 +
    // 1 + 13 for a full one, where a blank must separate the columns and costs the name one
    // character.
    if (static_cast<int32_t>(std::strlen(address)) < ADDRESS_COLUMNS)
        std::snprintf(text, sizeof text, "%-6s%.14s", address, name);
    else
        std::snprintf(text, sizeof text, "%.6s %.13s", address, name);
    static_assert(GENERIC_NAME_PADDED == 14 && GENERIC_NAME_CUT == 13 && ADDRESS_COLUMNS == 6,
                  "the formats above spell the columns out");
    return Cut_copy(out, len > NAME_TEXT_MAX ? NAME_TEXT_MAX : len, text);
}

// The callback's work for one row. The block is not const because the circuit, compressor,
// subcooler and group forms change its dimensions on the way.
void Display_name_compose(PARM_CB_ARGS* a, const DISPLAY_NAME_ROW& row)
{
    char* out = reinterpret_cast<char*>(a->new_value);
    // Nothing is written in this case, so the caller's buffer keeps what it held.
    if (!out || !a->dims)
        return;
    // A nonzero limit in the row replaces the caller's text_len altogether, even when it is
    // larger.
    int32_t len = row.limit ? row.limit : a->text_len;
    if (len < 0)
        len = 0;
    char padded[PADDED_PREFIX + 1];
    const int32_t ah = Idx(a, DK_AH);
    switch (row.form) {
    case DN_FORM_CIRCUIT:
    case DN_FORM_CIRCUIT_CASE:
        Circuit_forms(out, len, a, row);
        return;
    case DN_FORM_COMPRESSOR:
    case DN_FORM_UNLOADER:
        Compressor_forms(out, len, a, row);
        return;
    case DN_FORM_SUBCOOLER:
    case DN_FORM_SUBCOOLER_VALVE:
        Subcooler_forms(out, len, a, row);
        return;
    case DN_FORM_GROUP:
        Group_form(out, len, a, row);
        return;
    case DN_FORM_RACK:
        Format_prefixed(out, len, Phrase(a, Picked_phrase(a, row)), " %c", Rack_letter(a));
        return;
    case DN_FORM_RACK_INDEX:
        Format_prefixed(out, len, Phrase(a, Picked_phrase(a, row)), " %c%d", Rack_letter(a), Dim_index(a, 1));
        return;
    case DN_FORM_RACK_PUMP:
        // Pump 2 of rack A shows " A2" where pumps are numbered and " A" otherwise.
        if (Pumps_numbered(a))
            Format_prefixed(out, len, Phrase(a, row.phrase), " %c%d", Rack_letter(a), Idx(a, DK_PP));
        else
            Format_prefixed(out, len, Phrase(a, row.phrase), " %c", Rack_letter(a));
        return;
    case DN_FORM_COND_FAN:
        Cond_fan_form(out, len, a, row);
        return;
    case DN_FORM_DRIVE:
        // Suction group 2 and drive 5 give " P2-05".
        Format_prefixed(out, len, Phrase(a, row.phrase), " P%d-%02d", Idx(a, DK_SG), Idx(a, DK_RFDRV));
        return;
    case DN_FORM_UNIT:
        Format_prefixed(out, len, Phrase(a, row.phrase), " %d", ah);
        return;
    case DN_FORM_UNIT_FAN:
        Unit_fan_form(out, len, a, Phrase(a, row.phrase));
        return;
    case DN_FORM_UNIT_FAN_SPEED:
        // Units with this control method show the number alone, without the method's text that the
        // other units carry.
        if (Of(pv::hvac_cntl_mthd, ah, DK_AH) == HVAC_CNTL_MTHD_RI4)
            Format_prefixed(out, len, Phrase(a, row.phrase), " %d", ah);
        else
            Unit_fan_form(out, len, a, Phrase(a, row.phrase));
        return;
    case DN_FORM_UNIT_STAGE:
        Format_prefixed(out, len, Phrase(a, row.phrase), " %d-%d", ah, Dim_index(a, 1));
        return;
    case DN_FORM_COOLING_STAGE:
        Cooling_stage_form(out, len, a, row);
        return;
    case DN_FORM_UNIT_PADDED:
        // The phrase is padded to 12 bytes and the number to two places, so unit 5 and unit 12
        // line up under each other.
        Str_copy_pad_dbcs(padded, Phrase(a, row.phrase), PADDED_PREFIX);
        Format_prefixed(out, len, padded, " %2d", ah);
        return;
    case DN_FORM_UNIT_STAGE_SP:
        // The stage belongs to the numbering, which a long phrase never cuts.
        Format_prefixed(out, len, Phrase(a, row.phrase), " %d-%d", ah, Dim_index(a, 1));
        return;
    case DN_FORM_PLAIN:
        Cut_copy(out, len, Phrase(a, row.phrase));
        return;
    case DN_FORM_INDEX:
        Format_prefixed(out, len, Phrase(a, row.phrase), " %d", Dim_index(a, 0));
        return;
    case DN_FORM_EXHAUST_FAN:
        // With fewer than two fans the number is left out and a blank stands in its place;
        // DN_FORM_EXHAUST_FAN_ALWAYS shows the number regardless.
        if (pv::rffn_num_of_fans() >= 2)
            Format_prefixed(out, len, Phrase(a, row.phrase), " %d", Idx(a, DK_EF));
        else
            Format_prefixed(out, len, Phrase(a, row.phrase), " ");
        return;
    case DN_FORM_EXHAUST_FAN_ALWAYS:
        Format_prefixed(out, len, Phrase(a, row.phrase), " %d", Idx(a, DK_EF));
        return;
    case DN_FORM_PHOTOCELL:
        Format_prefixed(out, len, Phrase(a, row.phrase), "#%d", Idx(a, DK_SFOTO));
        return;
    case DN_FORM_LIGHTING_ZONE: {
        char scratch[TEXT_BUFFER];
        bool user;
        const char* zone = Zone_name(a, scratch, &user);
        // The prefix is empty because the zone's name is itself laid out here: cut or padded to 11
        // columns, so that the phrases after it line up.
        Format_prefixed(out, len, "", "%-11.11s%s", zone, Phrase(a, row.phrase));
        static_assert(ZONE_COLUMNS == 11, "the format above spells the column out");
        return;
    }
    case DN_FORM_ZONE_RELAYS:
        Zone_relays_form(out, len, a);
        return;
    case DN_FORM_CONSUMPTION:
        Consumption_form(out, a, row);
        return;
    case DN_FORM_FIXED:
        Fixed_form(out, len, a, row);
        return;
    case DN_FORM_GENERIC_POINT:
        Generic_point_form(out, len, a);
        return;
    default:
        Cut_copy(out, len, "?");
        return;
    }
}

// Gives false and leaves out untouched when the parameter has no display name or def_index is out
// of range. True means that the callback ran.
bool Display_name_of(char* out, int32_t def_index, const int32_t* index, int32_t count, int32_t text_len,
                     uint8_t lang)
{
    if (def_index < 0 || def_index >= PARM_DEF_COUNT || !parm_def[def_index].display_name)
        return false;
    const PARM_DEF& d = parm_def[def_index];
    // Starts at zero, so a dimension kind the caller does not supply reads as not given. The
    // vector is a local copy, and dimensions the callback fills in do not reach the caller's index
    // array.
    DIMS_VECTOR dims{};
    // index[] follows the order of the parameter's dimensions, and each value goes to the slot of
    // its kind. Surplus indexes are ignored.
    for (int j = 0; j < d.num_dims && j < count; ++j)
        dims.v[d.dim_kind[j]] = index[j];
    PARM_CB_ARGS a{};
    a.pnum = d.pnum;
    a.def_index = def_index;
    a.dims = &dims;
    a.text_len = text_len;
    a.lang = lang;
    // The block carries the output buffer as an integer; Display_name_compose turns it back into a
    // pointer.
    a.new_value = reinterpret_cast<intptr_t>(out);
    d.display_name(&a);
    return true;
}

// A linear search that returns the first row with this parameter number, or null when the table
// has none.
const DISPLAY_NAME_ROW* Display_name_row(int32_t pnum)
{
    for (int32_t k = 0; k < DISPLAY_NAME_ROW_COUNT; ++k)
        if (display_name_rows[k].pnum == pnum)
            return &display_name_rows[k];
    return nullptr;
}
