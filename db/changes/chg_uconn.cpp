/*
 * Decodes the connection byte written to one slot into the program's address and link-port
 * globals, then recounts the slots in use. A front end that sees its own slot freed leaves before
 * either step, so its addresses and the count stay as they were. this_uconn selects whose address
 * a write may change, so it has to be set before the own slot is written.
 */
#include "db/changes/chg_uconn.h"

#include "db/dbput.h"
#include "db_gen/pv.h"
#include "kernel/kvars.h"
#include "host/host_reset.h"

int32_t this_uconn = 0;

namespace {
constexpr int32_t FREE_SLOT = 255;
constexpr int32_t UCONN_ELEMENTS = 4;
constexpr int32_t UCONN_VALUES = 4;
constexpr int32_t FRONT_END_BASE = 100;
constexpr int32_t PORT_STEP = 20;

int (*exit_hook)() = nullptr;
}  // namespace

DB_STATUS Chg_syst_uconn_info(PARM_CB_ARGS* args)
{
    const int32_t slot = args->dims ? args->dims->v[DK_UCONN] : 0;
    // Masking to one byte makes a sign-extended -1 compare equal to 255.
    const int32_t value = static_cast<int32_t>(args->new_value) & 0xFF;
    if (unit_type == UNIT_TYPE_FRONT_END && slot >= 2 && slot == this_uconn && value == FREE_SLOT) {
        if (exit_hook)
            exit_hook();
        return DB_AOK;
    }
    if (slot == 1) {
        this_81_addr = value;
        if (this_uconn == 1) {
            this_unit_addr = value;
            this_81_connport = 0;
        }
    } else if (slot >= 2 && slot <= UCONN_ELEMENTS) {
        if (value == FREE_SLOT) {
            for (int32_t v = 1; v <= UCONN_VALUES; ++v)
                Db_putval(0, syst_uconn_vals, slot, v);
            Db_putval(0, syst_connect_origin, slot);
            Db_putval(0, syst_software_time, slot);
        }
        if (this_uconn == slot) {
            // The byte packs unit and port: 47 gives 47 % 20 + 100 = 107 and port 47 / 20 = 2.
            this_unit_addr = value % PORT_STEP + FRONT_END_BASE;
            this_81_connport = (value / PORT_STEP) & 3;
        }
    }
    int32_t used = 0;
    // pv indexes from 0, so slot 1 is counted as well.
    for (int32_t s = 0; s < UCONN_ELEMENTS; ++s)
        if (pv::syst_uconn_info(s) != FREE_SLOT)
            ++used;
    Db_putval(used, syst_num_of_connected_units);
    return DB_AOK;
}

void Chg_uconn_set_exit(int (*exit_program)()) { exit_hook = exit_program; }

namespace {
// this_uconn back to 0 and no exit installed.
void Chg_uconn_reset()
{
    this_uconn = 0;
    exit_hook = nullptr;
}
const RESET_REGISTRATION reset_entry{RESET_RANK_DB, "db/changes/chg_uconn", Chg_uconn_reset};
}  // namespace
