// Refrigeration point puts: the leak outputs' cut-in and cut-out pairs, the clearing of a
// compressor's oil failure, the condenser fan-monitoring choice, the single-compressor screens
// (rack n, suction group n, compressor 1) and the oil-output rows of the suction screens.
#pragma once
#include <cstdint>

// Why proofs by pairs are refused on a condenser whose fans are not paired (the keypad's put and
// the web's row): its control would read one proof per fan, and no input of a pair would exist
// for a fan failure to reach.
inline constexpr char PAIRED_PROOFS_NEED_PAIRED_FANS_TEXT[] = "Paired proofs need paired fans";
// Why a rack id is refused that another rack shows (that rack's number, the id), on the keypad's
// message line and beside the web's row.
inline constexpr char RACK_ID_TAKEN_TEXT[] = "Rack %d already has the id %s";
inline constexpr int32_t RACK_ID_MESSAGE_SECONDS = 3;
// Whether rack `rack`'s condenser runs its fans in pairs as its control reads them: paired fans
// on a condenser that is not evaporative.  False for a rack out of range.
bool Condenser_fans_paired(int32_t rack);

// Put members.
void Put_leak_setpoint();
void Clear_oil_failure();
void Put_fan_monitoring();
void Put_single_comp_fld();
void Set_single_comp_num();
// Init members.
void Init_single_comp_config();
void Set_oil_focus();
