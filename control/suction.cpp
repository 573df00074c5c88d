/*
 * Holds the neutral-zone records and puts one back to its defaults, which leave it disabled with a
 * reference of 0 until a caller sets both; a null pointer is ignored.
 */
#include "control/suction.h"

SUCTION_NZ suction_nz[REFR_SCTN_GRPS];

void Suction_nz_init(SUCTION_NZ* nz)
{
    if (!nz)
        return;
    *nz = SUCTION_NZ{};
    nz->tick = 1;
    nz->measured = 0;
    nz->current = 0;
    nz->up = 25;
    nz->down = 0;
    nz->result = 1;
    nz->enable = 0;
    nz->reference = 0;
    nz->nz_width = 2.0f;
    nz->plus_width = 1.0f;
    nz->minus_width = 1.0f;
    nz->plus_secs = 20;
    nz->minus_secs = 20;
    nz->plus_plus_secs = 10;
    nz->minus_minus_secs = 10;
    nz->filtered = 0;
    nz->count_up = 0;
    nz->count_down = 0;
    nz->slope = 1;
    nz->zone = 0;
}
