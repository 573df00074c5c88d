/*
 * Recognises the two point screens through one table and converts a stored value type to its
 * choice in the type list.
 */
#include "screens/common/gnpointscr.h"

#include "Mmi/mmiid.h"
#include "mmi_gen/mmi_ids.h"

const GN_POINT_SCREEN GN_POINT_SCREENS[2] = {{SCN_11_0505, GN_POINTS_SI}, {SCN_11_0506, GN_POINTS_OI}};

const uint8_t GN_ANALOG_VALUE_TYPES[GN_ANALOG_TYPE_CHOICES] = {24, 1, 6, 25, 29, 43, 49, 23};

GN_POINT_KIND Gn_point_screen_kind(const SCREEN_DEF& s)
{
    for (const GN_POINT_SCREEN& e : GN_POINT_SCREENS) {
        const SCREEN_DEF* r = Screen_record(e.screen);
        if (r && r->group == s.group && r->number == s.number)
            return e.kind;
    }
    return GN_POINTS_NONE;
}

GN_POINT_KIND Gn_point_screen_shown() { return Gn_point_screen_kind(cur_screen_def); }

int32_t Gn_analog_type_choice(int32_t type)
{
    for (int32_t c = 0; c < GN_ANALOG_TYPE_CHOICES; ++c)
        if (GN_ANALOG_VALUE_TYPES[c] == type)
            return c;
    // Choice 0 also belongs to type 24, so a result of 0 does not tell whether the type was
    // listed.
    return 0;
}
