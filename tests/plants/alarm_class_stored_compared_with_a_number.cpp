// An alarm log entry's stored class compared with a bare number stops the build: the entry's
// accessor gives the class, compared with the member that names it.
#include "db_gen/pv.h"

bool Plant()
{
#ifdef PLANT
    return pv::alog_class(0) == 12;
#else
    return pv::alog_class(0) == ALARM_CLASS_SYSTEM;
#endif
}
