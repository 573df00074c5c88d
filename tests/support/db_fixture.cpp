#include "tests/support/db_fixture.h"

#include "db/dbmem.h"
#include "db/parmdef.h"

#include <cstring>

void Qz_db_plain_defaults()
{
    for (int32_t i = 0; i < PARM_DEF_COUNT; ++i) {
        const PARM_DEF& d = parm_def[i];
        const uint32_t n = Db_parm_elements(i);
        auto* p = static_cast<uint8_t*>(d.storage);
        const int32_t v = d.default_value;
        for (uint32_t k = 0; k < n; ++k) {
            uint8_t* e = p + static_cast<size_t>(k) * d.elem_size;
            switch (d.elem_type) {
            case DB_STRING:
                std::memset(e, v & 0xFF, d.elem_size);
                e[d.elem_size - 1] = 0;
                break;
            case DB_ARRAY:
                std::memset(e, v & 0xFF, d.elem_size);
                break;
            default:
                if (d.elem_size == 1)
                    *e = static_cast<uint8_t>(v);
                else if (d.elem_size == 2) {
                    const uint16_t w = static_cast<uint16_t>(v);
                    std::memcpy(e, &w, 2);
                } else
                    std::memcpy(e, &v, 4);
            }
        }
    }
}
