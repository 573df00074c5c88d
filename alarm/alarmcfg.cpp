#include "alarm/alarmcfg.h"

#include <cstring>

#include "db/dbreset.h"
#include "db/parmdef.h"

namespace {
// Name prefixes of the alarm configuration and log.
constexpr const char* CONFIG_PREFIXES[] = {
    "alma", "almr", "almb", "alme", "almd", "almh", "almu", "almc", "alms", "almm",
    "anlg_alarm_count", "digi_alarm_count", "octl_alarm_count", "octl_alarm_count2",
    "acfg_cursor", "acfg_enable", "acfg_node_type", "acfg_bpindex", "acfg_in_log", "acfg_lookup",
    "alog",
};
}  // namespace

void Alarm_cfg_reset_defaults()
{
    for (int32_t row = 0; row < PARM_DEF_COUNT; ++row) {
        if (parm_def[row].mem_class & MEMC_H)
            continue;   // survives resets
        const char* name = Db_parm_name(row);
        for (const char* prefix : CONFIG_PREFIXES) {
            if (std::strncmp(name, prefix, std::strlen(prefix)) == 0) {
                Db_set_row_default(row, DB_RESET_UNTRACKED);
                break;
            }
        }
    }
}
