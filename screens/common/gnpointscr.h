// The two point screens of a generic node (its sensor inputs and its on/off inputs) and the
// value types of a sensor-input point.  The screens are recognised through this one table and
// nowhere else: every member that behaves differently on them asks `Gn_point_screen_kind`.
#pragma once
#include <cstdint>

#include "Mmi/screenrec.h"

// Which points a screen configures.
enum GN_POINT_KIND : uint8_t { GN_POINTS_NONE = 0, GN_POINTS_SI = 1, GN_POINTS_OI = 2 };
struct GN_POINT_SCREEN {
    MMI_ID screen;
    GN_POINT_KIND kind;
};
extern const GN_POINT_SCREEN GN_POINT_SCREENS[2];

// The kind of the screen s (a record of the screen table or the shown screen's working copy,
// recognised by its group and number); GN_POINTS_NONE for every other screen.
GN_POINT_KIND Gn_point_screen_kind(const SCREEN_DEF& s);
// The same for the shown screen (its working copy).
GN_POINT_KIND Gn_point_screen_shown();

// The value types of a sensor-input point by the choice of its type list ("None", "Temperature",
// "Pressure", "ppm", "%", "kW", "Voltage", "Amp").
constexpr int32_t GN_ANALOG_TYPE_CHOICES = 8;
extern const uint8_t GN_ANALOG_VALUE_TYPES[GN_ANALOG_TYPE_CHOICES];
// The choice that shows value type `type`; 0 ("None") for a type of no choice.
int32_t Gn_analog_type_choice(int32_t type);
