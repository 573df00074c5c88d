#include "screens/hvac/rtcinputs.h"

#include "Mmi/fieldval.h"
#include "db/dbget.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"

namespace {

// The manual bit of types 0 to 11 (types above 11 share type 0's).
constexpr int32_t MANUAL_BIT[] = {0, 7, 6, 3, 4, 5, 0, 1, 2, 10, 12, 13};
constexpr int32_t TYPES_WITH_BIT = static_cast<int32_t>(sizeof MANUAL_BIT / sizeof MANUAL_BIT[0]);

}  // namespace

int32_t Rtc_si_type_bit(int32_t input)
{
    const int32_t parm = Rtc_si_type_cfg_parm(input);
    if (parm == 0)
        return 0;
    const int32_t type = Db_getval(parm, cur_dim[DK_AH]);
    return 1 << (type >= 0 && type < TYPES_WITH_BIT ? MANUAL_BIT[type] : 0);
}
