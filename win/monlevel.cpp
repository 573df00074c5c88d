#include "win/monlevel.h"

#include "db/dbheap.h"
#include "db/parmdef.h"
#include "db_gen/pv.h"
#include "kernel/text.h"
#include "win/console.h"
#include "host/host_console.h"
#include "win/sess_args.h"
#include "win/session.h"

namespace {
bool Is_all(const char* word)
{
    return (word[0] == 'A' || word[0] == 'a') && (word[1] == 'L' || word[1] == 'l') &&
           (word[2] == 'L' || word[2] == 'l') && word[3] == '\0';
}

// The level is written directly and then into the row's stored copy in the heap.
void Set_level_of_row(int32_t row, uint8_t level)
{
    pv::raw::syst_param_monitor_level(row) = level;
    Db_heap_store_element(Db_parm_index(syst_param_monitor_level), static_cast<uint32_t>(row));
}
}

// Whatever happens the command succeeds, so that a script goes on after it, also after one of its
// refusals.
bool Set_parameter_monitor_levels(TEXT_READER* reader)
{
    int32_t error = 0;
    const int32_t level = Sess_int(Text_next_token(reader), &error);
    if (error) {
        Sim_message_box(session_msgbox_owner, MB_ICONSTOP, "Syntax:  MON level [ALL | param_list..]");
        return true;
    }
    const char* word = Text_next_token(reader);
    if (word[0] == '\0') {
        Set_db_error_report_level(level);
        return true;
    }
    if (level < 0 || level > UINT8_MAX) {
        Sim_message_box(session_msgbox_owner, MB_ICONSTOP,
                        "Monitor level for parameters must be in range 0-255.");
        return true;
    }
    const uint8_t value = static_cast<uint8_t>(level);
    for (; word[0] != '\0'; word = Text_next_token(reader)) {
        const int32_t pnum = Sess_int(word, &error);
        if (error && Is_all(word)) {
            // Every element, also those past the last defined row.
            const int32_t count =
                static_cast<int32_t>(Db_parm_elements(Db_parm_index(syst_param_monitor_level)));
            for (int32_t row = 0; row < count; ++row)
                Set_level_of_row(row, value);
            return true;
        }
        const int32_t row = Db_parm_index(error ? 0 : pnum);
        if (row >= 0)
            Set_level_of_row(row, value);
    }
    return true;
}
