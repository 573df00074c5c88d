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

// The message buffer (start value empty).
void Point_formats_reset();
