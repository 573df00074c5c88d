/*
 * Formats the display state and the Ethernet address for the current field, and prepares an IP
 * address field for digit entry.
 */
#include "screens/system/get_net_values.h"

#include <cstdio>
#include <cstring>

#include "Mmi/lcd/lcd.h"
#include "Mmi/phrases.h"
#include "db_gen/pv.h"
#include "kernel/text.h"
#include "mmi_gen/mmi_ids.h"
#include "screens/common/getcommon.h"
#include "format/value_formats.h"

namespace {

constexpr int32_t LINE = 96;
constexpr int32_t MAC_BYTES = 6;

bool In(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

}  // namespace

void Get_display_status()
{
    if (global_v_fld)
        Fv_text_kind(Phrase_text(lcd.display_state == LCD_DISPLAY_REAL ? FPH_Real : FPH_Virtual));
}

void Get_mac_address()
{
    if (!global_v_fld)
        return;
    char text[LINE];
    Format_text(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", pv::ethe_mac_address(0), pv::ethe_mac_address(1), pv::ethe_mac_address(2),
                pv::ethe_mac_address(3), pv::ethe_mac_address(4), pv::ethe_mac_address(5));
    Fv_text_kind(text);
}

void Get_mac_address_char()
{
    if (!global_v_fld)
        return;
    // Numbers the bytes across pages: with four fields per page, field 2 of page index 1 is 1 * 4
    // + 2 - 1 = byte 5. Fields beyond the sixth byte are left untouched.
    const int32_t e = Mmi_page_index() * flds_per_page + Field_ordinal() - 1;
    if (!In(e, 0, MAC_BYTES - 1))
        return;
    char text[8];
    Format_text(text, sizeof text, "%02X", pv::ethe_mac_address(e));
    Fv_text_kind(text);
}

void Get_editable_ip_address()
{
    if (!global_v_fld)
        return;
    Get_mmi_fld();
    // Set after Get_mmi_fld has loaded the field, so that the load cannot replace the callback and
    // the kind.
    field_value.mmi_fld_edit_cb = Ip_address_edit_cb;
    field_value.mmi_fld_kind = FV_DIGITS;
}
