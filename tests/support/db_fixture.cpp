#include "tests/support/db_fixture.h"

#include "db/dbmem.h"
#include "db/dbpoint.h"
#include "db/dbreset.h"
#include "db/parmdef.h"

#include <cstring>

void Qz_db_plain_defaults()
{
    // Every row as a clear leaves it: its constant default, or what its default rule gives.
    for (int32_t i = 0; i < PARM_DEF_COUNT; ++i)
        Db_set_row_default(i, DB_RESET_PLAIN);
}

std::vector<uint8_t> Qz_point_tables()
{
    std::vector<int32_t> rows = {dbsy_nclass_ntype, boot_anlg_pnum, boot_anlg_dim1, boot_anlg_dim2, boot_anlg_dim3,
                                 boot_digi_pnum,    boot_digi_dim1, boot_digi_dim2, boot_digi_dim3, boot_octl_pnum,
                                 boot_octl_dim1,    boot_octl_dim2, boot_octl_dim3};
    for (int32_t k = 0; k <= BDPT_KIND_LAST; ++k)
        rows.push_back(POINT_KIND_DEF[k].addr_pnum);
    std::vector<uint8_t> out;
    for (int32_t pnum : rows) {
        const int32_t di = Db_parm_index(pnum);
        const auto* b = static_cast<const uint8_t*>(parm_def[di].storage);
        out.insert(out.end(), b, b + Db_parm_elements(di) * parm_def[di].elem_size);
    }
    return out;
}
