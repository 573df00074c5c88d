// Global puts: every change made with the global put family is packed into a compact item in a
// 528-byte buffer, which is sent to the own DBIF (code 829) whenever it fills or the link's flush
// timer asks, for the other units of the installation.
#pragma once
#include <cstdint>

constexpr int GP_BUF_SIZE = 528;
extern uint8_t gp_buf[GP_BUF_SIZE];
extern uint16_t gp_buf_len;

// Item type codes (high four bits of an item's type byte).
constexpr uint8_t GP_BYTE = 0, GP_WORD = 1, GP_TENTHS2 = 2, GP_SWORD = 3, GP_INT = 4, GP_TEXT = 5,
                  GP_RECORD = 6, GP_TENTHS4 = 15;

// Queues one changed element: its value in the parameter's stored form, its definition row and
// up to four 16-bit index values.
void Global_put_queue(const void* value, int32_t def_index, int32_t index_count, uint16_t i1,
                      uint16_t i2, uint16_t i3, uint16_t i4);
// Sends the pending items to the own DBIF (or drops them while fewer than two units are
// connected).
void Global_put_flush();

// Installs Global_put_queue as the database's global-put sink.
void Global_put_install();
