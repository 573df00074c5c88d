/*
 * Keeps the text viewer's one buffer, shared by the loaded text at the front and a table of line
 * offsets that grows down from the end. Offsets are read and written through one bounds check, and
 * a registered reset restores the empty state.
 */
#include "screens/system/txview.h"

#include <cstdio>
#include <cstring>

#include "host/host_reset.h"

char txview_buf[TXVIEW_BUF_SIZE];
TXVIEW txview = {"", txview_buf, TXVIEW_CAPACITY, 0, 0, 0, 0, 0};
char user_dir_str[USER_DIR_SIZE] = "/User/";

namespace {

constexpr int32_t OFFSET_BYTES = 4;

// The byte position of line k's entry; -1 when it does not lie whole inside the buffer above
// the loaded text.
int32_t Entry_position(int32_t k)
{
    const TXVIEW& v = txview;
    if (!v.buf || k < 1 || v.capacity < 0 || v.capacity >= TXVIEW_BUF_SIZE)
        return -1;
    const int64_t pos = static_cast<int64_t>(v.capacity) + 1 - static_cast<int64_t>(OFFSET_BYTES) * k;
    if (pos <= v.length || pos < 0 || pos + OFFSET_BYTES > TXVIEW_BUF_SIZE)
        return -1;
    return static_cast<int32_t>(pos);
}

}  // namespace

int32_t Txview_line_offset(int32_t k)
{
    const int32_t pos = Entry_position(k);
    if (pos < 0)
        return -1;
    int32_t offset = 0;
    // Copied bytewise because the position need not be a multiple of four.
    std::memcpy(&offset, txview.buf + pos, sizeof offset);
    return offset;
}

bool Txview_set_line_offset(int32_t k, int32_t offset)
{
    const int32_t pos = Entry_position(k);
    if (pos < 0)
        return false;
    std::memcpy(txview.buf + pos, &offset, sizeof offset);
    return true;
}

void Txview_reset()
{
    Reset_zero(txview_buf, sizeof txview_buf);
    txview = TXVIEW{"", txview_buf, TXVIEW_CAPACITY, 0, 0, 0, 0, 0};
    std::snprintf(user_dir_str, sizeof user_dir_str, "%s", "/User/");
}

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_MEMBERS, "screens/system/txview", Txview_reset};
}
