#include "Mmi/mmiboot.h"
#include "host/host_reset.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

int32_t mmi_init_counter = 0;
uint8_t lcd_is_up = 0;
char lcd_text[24][41];

namespace {
// The display not up, the MMI not ready.
void Mmi_boot_reset()
{
    mmi_init_counter = 0;
    lcd_is_up = 0;
    std::memset(lcd_text, 0, sizeof lcd_text);
}
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "Mmi/mmiboot", Mmi_boot_reset};
}

const char* Boot_phrase_text(MMI_BOOT_PHRASE id)
{
    switch (id) {
    case PH_Initializing_: return "Initializing...";
    case PH_Initialize_PCTS: return "Initialize %s";
    case PH_I_O_Network: return "I/O Network";
    }
    return "";
}
