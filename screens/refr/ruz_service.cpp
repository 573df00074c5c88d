/*
 * Keeps a shared value table, read through a bounds-checked getter and zeroed by a registered
 * reset.
 */
#include "screens/refr/ruz_service.h"

#include <cstring>

#include "host/host_reset.h"

uint16_t ruz_service_value[RUZ_SERVICE_ROWS];

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_MEMBERS, "screens/refr/ruz_service", Ruz_service_reset};
}

// Ordinal 31 reads the last row; -1 and 32 give 0.
int32_t Ruz_service_value(int32_t o) { return o >= 0 && o < RUZ_SERVICE_ROWS ? ruz_service_value[o] : 0; }

void Ruz_service_reset() { std::memset(ruz_service_value, 0, sizeof ruz_service_value); }
