#include "Mmi/mmiboot.h"
#include "host/host_reset.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

int32_t mmi_init_counter = 0;
char lcd_text[24][41];

namespace {
// The MMI not ready, the progress text empty.
void Mmi_boot_reset()
{
    mmi_init_counter = 0;
    std::memset(lcd_text, 0, sizeof lcd_text);
}
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "Mmi/mmiboot", Mmi_boot_reset};
}

