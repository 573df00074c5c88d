// A configuration slot's stored definition compared with a bare number stops the build: the
// slot's accessor gives the definition, compared with the member that names it.
#include "db_gen/pv.h"

bool Plant()
{
#ifdef PLANT
    return pv::acfg_lookup(0) == 38;
#else
    return pv::acfg_lookup(0) == ALARM_DEF_HI_CASE_TEMP;
#endif
}
