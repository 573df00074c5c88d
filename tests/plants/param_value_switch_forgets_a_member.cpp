// A switch over a parameter's values that forgets one of them, without a default, stops the build.
#include "db_gen/param_values.h"

int Plant(REFR_TYPE_OF_RACK type)
{
#ifdef PLANT
    switch (type) {
    case REFR_TYPE_OF_RACK_RACK:
        return 1;
    case REFR_TYPE_OF_RACK_SINGLE:
        return 2;
    }
#else
    switch (type) {
    case REFR_TYPE_OF_RACK_RACK:
        return 1;
    case REFR_TYPE_OF_RACK_SINGLE:
        return 2;
    case REFR_TYPE_OF_RACK_GENERIC:
        return 3;
    }
#endif
    return 0;
}
