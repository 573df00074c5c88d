// The texts of HVAC units and lighting zones that the screens and the web pages share: the state
// of a unit run by a generic node, and a lighting zone's name.
#pragma once
#include <cstddef>
#include <cstdint>

// The state text of HVAC unit u (1-45) run by a generic node, by its device's make; out is left
// as it was for a make without one.
char* Format_hvac_name_and_status(char* out, size_t size, int32_t unit);
// The name of lighting zone z (1-30): the LIGHTING_ZONE text of its name type, or its own edited
// name when that text is "User Def.".
char* Lite_zone_name(char* out, size_t size, int32_t zone);
