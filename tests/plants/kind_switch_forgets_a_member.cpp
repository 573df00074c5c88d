// A switch over a point kind that forgets one of its kinds, without a default, stops the build.
#include "db/pointkind.h"

// Sorts the point kinds into four groups by a switch, built in two forms. With PLANT defined the
// switch lacks BDPT_KIND_GN; without it every kind of the other form is there too, plus that one.
int Plant(BDPT_KIND kind)
{
#ifdef PLANT
    // A default here would count as handling the absent kind and keep the compiler silent.
    switch (kind) {
    case BDPT_KIND_OI: case BDPT_KIND_RO: case BDPT_KIND_SI: case BDPT_KIND_VO:
        return 1;
    case BDPT_KIND_59X: case BDPT_KIND_RT: case BDPT_KIND_EM: case BDPT_KIND_LP: case BDPT_KIND_RX:
    case BDPT_KIND_CM: case BDPT_KIND_JT: case BDPT_KIND_DM: case BDPT_KIND_CT: case BDPT_KIND_DC:
    case BDPT_KIND_CH: case BDPT_KIND_CR:
        return 2;
    case BDPT_KIND_RCO: case BDPT_KIND_CTL: case BDPT_KIND_CAL:
    case BDPT_KIND_TEXT_RCO: case BDPT_KIND_TEXT_CTL: case BDPT_KIND_TEXT_CTL2:
        return 3;
    case BDPT_KIND_INVALID:
        return 4;
    }
#else
    switch (kind) {
    case BDPT_KIND_OI: case BDPT_KIND_RO: case BDPT_KIND_SI: case BDPT_KIND_VO:
        return 1;
    case BDPT_KIND_59X: case BDPT_KIND_RT: case BDPT_KIND_EM: case BDPT_KIND_LP: case BDPT_KIND_RX:
    case BDPT_KIND_CM: case BDPT_KIND_JT: case BDPT_KIND_DM: case BDPT_KIND_CT: case BDPT_KIND_DC:
    // BDPT_KIND_GN is the only label that differs between the two forms.
    case BDPT_KIND_CH: case BDPT_KIND_CR: case BDPT_KIND_GN:
        return 2;
    case BDPT_KIND_RCO: case BDPT_KIND_CTL: case BDPT_KIND_CAL:
    case BDPT_KIND_TEXT_RCO: case BDPT_KIND_TEXT_CTL: case BDPT_KIND_TEXT_CTL2:
        return 3;
    case BDPT_KIND_INVALID:
        return 4;
    }
#endif
    // Reached only by a value that matches no label.
    return 0;
}
