// The text that names the point already holding an I/O address, which the point-assignment puts
// of the screens and the web's screen-item put show.
#pragma once
#include <cstdint>

// Room for the longest text Bdpt_describe formats: the address text, "used by", a kind code and a
// point name, with a board-rule phrase as the other candidate.
constexpr int32_t ITEM_PUT_MSG_SIZE = 128;
// The last message Bdpt_describe showed, for the web screen-item put to show it as well.
extern char item_put_msg[ITEM_PUT_MSG_SIZE];

// Seconds the occupant and board-rule messages stay on the message line.
constexpr int32_t BDPT_MESSAGE_SECONDS = 10;

// (kind 0 to 3, address) -> true after the message line names the point that already uses the
// address (or the board rule that the address breaks); false when the address is free or does
// not decode.
bool Bdpt_describe(int32_t kind, int32_t addr);

// An operator's override (automatic, manual on or off) of digital point `point`, weighed by the
// override rule (Digi_override_refusal): true when it may be set; otherwise false, with the
// reason in item_put_msg (the web put's message; the keypad shows it on the message line).  The
// keypad, the web's puts and requests and VIP ask here before they write.
bool Digi_override_allowed(int32_t point);
// The reason for a refusal of the override rule ("" for none), as the message line shows it.
const char* Digi_override_refusal_text(int32_t point);

// The message buffer (start value empty).
void Point_formats_reset();
