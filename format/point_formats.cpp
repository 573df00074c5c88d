/*
 * Words the messages that say why an I/O address or an override is refused. Bdpt_describe decodes
 * the address, looks for a point of the asked kind and then, for inputs, for one of the other
 * input kind on the same terminals, and shows the result on the message line.
 * Digi_override_allowed turns the override rule's answer into text but leaves the message line
 * alone. Both leave their text in the shared item_put_msg, which keeps an earlier message when an
 * address is free or an override is allowed, so read it only after a reported conflict or refusal.
 */
#include "format/point_formats.h"

#include <cstdio>
#include <cstring>

#include "Mmi/msgline.h"
#include "Mmi/phrases.h"
#include "control/common/outputs.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "host/host_reset.h"
#include "mmi_gen/mmi_ids.h"

char item_put_msg[ITEM_PUT_MSG_SIZE];

namespace {

// Legacy I/O board family of ECI boards (ecio_legacy_iotype).
constexpr int32_t IOTYPE_ECI = 1;

// Sister channels of a remote-controller module: OI device point n is SI device point n + 16.
constexpr int32_t SISTER_DEVPT_OFFSET = 16;

// Channel types of ECI boards (ecio_cfg16_chan_typ).
constexpr int32_t ECI_EIGHT_CHANNELS = 1;
constexpr int32_t ECI_SIXTEEN_FIRST = 2, ECI_SIXTEEN_LAST = 4;

constexpr int32_t NAME_SIZE = 64;

// The point of the same board and channel of the other input kind on a 16-channel ECI board.
BDPT_KIND Other_input_kind(BDPT_KIND kind) { return kind == BDPT_KIND_OI ? BDPT_KIND_SI : BDPT_KIND_OI; }

// The phrase must be on the message line before the copy, because the copy is taken from msg_line
// and not from the phrase.
void Show_board_rule(MMI_ID phrase, const BDPT_REC& rec)
{
    Show_message_phrase_str(phrase, rec.text);
    Set_message_timeout(BDPT_MESSAGE_SECONDS);
    // The web put shows the message as the line shows it, without the blanks that fill the line.
    std::snprintf(item_put_msg, sizeof item_put_msg, "%s", msg_line.text);
    for (size_t n = std::strlen(item_put_msg); n > 0 && item_put_msg[n - 1] == ' '; --n)
        item_put_msg[n - 1] = '\0';
}

}  // namespace

bool Bdpt_describe(int32_t kind_number, int32_t addr)
{
    // A number outside 0..255 becomes a kind above every board kind.
    const BDPT_KIND kind = Bdpt_kind_from_number(kind_number);
    if (kind > BDPT_KIND_BOARD_LAST)
        return false;
    BDPT_REC rec{};
    Bdpt_decode_addr(&rec, kind, addr);
    if (rec.kind == BDPT_KIND_INVALID)
        return false;
    Bdpt_to_text(&rec);
    BDPT_KIND shown_kind = kind;
    int32_t point = rec.point;
    const bool input = kind == BDPT_KIND_OI || kind == BDPT_KIND_SI;
    // The other input kind is tried only when the asked kind has no point there; an output has no
    // such counterpart.
    if (!point && input) {
        if (rec.kind == BDPT_KIND_RCO) {
            // OI channel 3 is looked up as SI device point 19, and SI channel 19 as OI device
            // point 3. An encode that ends in the invalid kind counts as no point.
            const int32_t sister = kind == BDPT_KIND_OI ? rec.channel + SISTER_DEVPT_OFFSET : rec.channel - SISTER_DEVPT_OFFSET;
            shown_kind = Other_input_kind(kind);
            BDPT_REC other{};
            Bdpt_encode_addr(&other, shown_kind, rec.node, rec.board, sister);
            point = other.kind == BDPT_KIND_INVALID ? 0 : other.point;
        } else if (Db_getval(ecio_legacy_iotype) == IOTYPE_ECI && rec.kind <= BDPT_KIND_VO) {
            // The node is checked against the ECI board count before it indexes the parameter;
            // outside it the type is 0, which matches no board rule.
            const int32_t type = rec.node >= 1 && rec.node <= dim_kind[DK_ECIND].count ? Db_getval(ecio_cfg16_chan_typ, rec.node) : 0;
            const bool sixteen = type >= ECI_SIXTEEN_FIRST && type <= ECI_SIXTEEN_LAST;
            if (type == ECI_EIGHT_CHANNELS && rec.expansion) {
                Show_board_rule(FPH_ECI_8_Bd_X__Pt_must_be_1_digit, rec);
                return true;
            }
            if (sixteen && !rec.expansion) {
                Show_board_rule(FPH_ECI_16_Bd_X__Pt_must_be_2_digits, rec);
                return true;
            }
            if (sixteen) {
                shown_kind = Other_input_kind(kind);
                // The same address is decoded again under the other kind, as both kinds share the
                // terminals of a 16-channel board.
                BDPT_REC other{};
                Bdpt_decode_addr(&other, shown_kind, addr);
                point = other.kind == BDPT_KIND_INVALID ? 0 : other.point;
            }
        }
    }
    if (!point)
        return false;
    char name[NAME_SIZE] = {};
    // The name is read under shown_kind, since a point found on the other input kind is numbered
    // in that kind's own table.
    Db_gets(name, POINT_KIND_DEF[shown_kind].name_pnum, DB_IDX_POINT, point);
    std::snprintf(item_put_msg, sizeof item_put_msg, "%s %s %s %s", rec.text, Phrase_text(FPH_used_by),
                  POINT_KIND_DEF[shown_kind].code, name);
    Show_message_line(item_put_msg);
    Set_message_timeout(BDPT_MESSAGE_SECONDS);
    return true;
}

const char* Digi_override_refusal_text(int32_t point)
{
    switch (Digi_override_refusal(point)) {
    case OVERRIDE_REFUSED_SHUT_DOWN: return "Shut down by control: no override";
    case OVERRIDE_REFUSED_OIL_LOCK: return "Oil failure lockout: clear it first";
    case OVERRIDE_REFUSED_LOCKED: return "Locked by control: no override";
    default: return "";
    }
}

bool Digi_override_allowed(int32_t point)
{
    const char* reason = Digi_override_refusal_text(point);
    if (reason[0] == '\0')
        return true;
    std::snprintf(item_put_msg, sizeof item_put_msg, "%s", reason);
    return false;
}

void Point_formats_reset() { std::memset(item_put_msg, 0, sizeof item_put_msg); }

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_FORMAT, "format/point_formats", Point_formats_reset};
}
