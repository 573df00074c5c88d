// The values of the RUZ service screen: one unsigned 16-bit value per row ordinal, which the
// screen's init function reads from the controller and its put function changes; the screen's
// get member shows them.
#pragma once
#include <cstdint>

constexpr int32_t RUZ_SERVICE_ROWS = 32;
extern uint16_t ruz_service_value[RUZ_SERVICE_ROWS];

// Row ordinal o's value, 0 outside.
int32_t Ruz_service_value(int32_t o);
void Ruz_service_reset();
