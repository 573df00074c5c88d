// The circuit item conditions that the notation does not write: a list lookup and a conditional
// point read, both for the circuit the page selects.
#include <cstdint>

#include "Mmi/mmiid.h"
#include "db/dbget.h"
#include "db_gen/parm_table.h"
#include "mmi_gen/mmi_ids.h"
#include "screens/common/condforms.h"
#include "screens/common/itemforms.h"
#include "screens_gen/item_members.h"

namespace {
// The vector selects a circuit: SG and CT inside their kinds.
bool Circuit_selected(const FIELD_CTX* f)
{
    return Cf_in(It_dim(f, DK_SG), Cf_count(DK_SG)) && Cf_in(It_dim(f, DK_CT), Cf_count(DK_CT));
}
}  // namespace

// The circuit's name number selects the user-defined entry of the case fixture name list.
uint8_t Item_fixture_name_user_defined(FIELD_CTX* f)
{
    if (!Circuit_selected(f))
        return 0;
    return List_entry_value(LIS_CASE_FIXTURE_NAME, It_sel(f, rfct_fixture_name_num)) == FPH_User_Def_ ? 1 : 0;
}

// The circuit's shutdown input is assigned to a point: the conditional board-point read succeeds.
uint8_t Item_have_circuit_shutdown_OI(FIELD_CTX* f)
{
    if (!Circuit_selected(f))
        return 0;
    uint8_t value = 0;
    return static_cast<uint8_t>(Db_cgetb(&value, digi_current_value, rfct_shutdown_circ, DB_IDX_VECTOR, It_vector(f)));
}
