#include "db/dbunitmaps.h"

#include "db/dbtypes.h"

const uint8_t f2ptype_per_units[F2PTYPE_PER_UNITS_COUNT] = {
    DBT_FLOAT2,                        // 0 no unit
    DBT_F2PSI,   DBT_F2PSI,            // 1 psi, 2 bar
    DBT_F2DEGF,  DBT_F2DEGF,           // 3 degrees F, 4 degrees C
    DBT_F2PCT,                         // 5 percent
    20, 21, 22, 23, 24, 25, 26, 27, 28,  // 6 ppm ... 14 pH: F2PPM ... F2PH
    DBT_F2DEGFD, DBT_F2DEGFD,          // 15, 16 temperature differences
    DBT_FLOAT2,  DBT_FLOAT2, DBT_FLOAT2, DBT_FLOAT2, DBT_FLOAT2, DBT_FLOAT2,  // 17 min ... 22 lps
    DBT_BYTE,    DBT_BYTE,             // 23 hp, 24 rpm
};

const uint8_t dbunits_per_sityp[DBUNITS_PER_SITYP_COUNT] = {
    3, 3, 3, 1, 1, 1, 1, 1, 3, 5, 5, 5, 5, 5, 5, 5, 6, 8, 8, 8, 8, 8, 8, 0, 6, 6, 5, 5, 5, 3, 3, 3,
    3, 3, 3, 3, 3, 1, 1, 5, 5, 6, 9, 1, 1, 3, 3, 3, 7, 3, 3, 3, 1, 1, 1, 20, 6, 1, 5, 5, 1, 1, 1,
};
