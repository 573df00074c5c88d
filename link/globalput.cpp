#include "link/globalput.h"

#include "db/dbput.h"
#include "db/parmdef.h"
#include "db_gen/pv.h"
#include "kernel/kernel.h"
#include "kernel/ktimer.h"
#include "kernel/router.h"
#include "host/host_console.h"
#include "host/host_reset.h"

#include <cstring>

uint8_t gp_buf[GP_BUF_SIZE];
uint16_t gp_buf_len = 0;

namespace {
// Nothing pending.
void Global_put_reset()
{
    std::memset(gp_buf, 0, sizeof gp_buf);
    gp_buf_len = 0;
}
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "link/globalput", Global_put_reset};
}

namespace {
// Room for the largest item: number, type byte, four indexes, a length byte and a 64-byte value.
constexpr int ITEM_MAX = 2 + 1 + 8 + 1 + 64;

// Integers take the smallest code, in the order byte, signed word, word, int.
int Put_integer(uint8_t* out, int32_t v, uint8_t* code)
{
    if (v >= 0 && v <= 255) {
        *code = GP_BYTE;
        out[0] = static_cast<uint8_t>(v);
        return 1;
    }
    if (v >= -32768 && v <= 32767) {
        *code = GP_SWORD;
        const int16_t t = static_cast<int16_t>(v);
        std::memcpy(out, &t, 2);
        return 2;
    }
    if (v >= 32768 && v <= 65535) {
        *code = GP_WORD;
        const uint16_t w = static_cast<uint16_t>(v);
        std::memcpy(out, &w, 2);
        return 2;
    }
    *code = GP_INT;
    std::memcpy(out, &v, 4);
    return 4;
}

// The value of one element in its stored form, encoded for an item.  Returns its bytes.
int Put_value(uint8_t* out, const PARM_DEF& d, const uint8_t* v, uint8_t* code)
{
    switch (d.elem_type) {
    case DB_BYTE: return Put_integer(out, v[0], code);
    case DB_WORD: { uint16_t w; std::memcpy(&w, v, 2); return Put_integer(out, w, code); }
    case DB_SWORD: { int16_t t; std::memcpy(&t, v, 2); return Put_integer(out, t, code); }
    case DB_INT: { int32_t i; std::memcpy(&i, v, 4); return Put_integer(out, i, code); }
    case DB_FLOAT:
        *code = d.elem_size == 2 ? GP_TENTHS2 : GP_TENTHS4;
        std::memcpy(out, v, d.elem_size == 2 ? 2 : 4);
        return d.elem_size == 2 ? 2 : 4;
    case DB_STRING: {
        *code = GP_TEXT;
        const size_t n = strnlen(reinterpret_cast<const char*>(v), d.elem_size ? d.elem_size - 1u : 0u);
        out[0] = static_cast<uint8_t>(n);
        std::memcpy(out + 1, v, n);
        return 1 + static_cast<int>(n);
    }
    default:
        *code = GP_RECORD;
        out[0] = d.elem_size;
        std::memcpy(out + 1, v, d.elem_size);
        return 1 + d.elem_size;
    }
}
}

void Global_put_queue(const void* value, int32_t def_index, int32_t index_count, uint16_t i1,
                      uint16_t i2, uint16_t i3, uint16_t i4)
{
    if (unit_type == UNIT_TYPE_CONTROLLER && pv::syst_num_of_connected_units() < 2)
        return;
    if (!value || def_index < 0 || def_index >= PARM_DEF_COUNT)
        return;
    const PARM_DEF& d = parm_def[def_index];
    if (d.elem_size > 64)
        return;
    if (index_count < 0)
        index_count = 0;
    if (index_count > 4)
        index_count = 4;
    uint8_t item[ITEM_MAX];
    std::memcpy(item, &d.pnum, 2);
    const uint16_t idx[4] = {i1, i2, i3, i4};
    int len = 3;
    for (int k = 0; k < index_count; ++k, len += 2)
        std::memcpy(item + len, &idx[k], 2);
    uint8_t code = 0;
    len += Put_value(item + len, d, static_cast<const uint8_t*>(value), &code);
    item[2] = static_cast<uint8_t>(code << 4 | (index_count & 0x0F));
    if (len > GP_BUF_SIZE) {
        PcPrintf("ERROR: Global_put_queue len:%d", len);
        return;
    }
    Db_lock();
    if (gp_buf_len + len > GP_BUF_SIZE) {
        Global_put_flush();
        if (gp_buf_len + len > GP_BUF_SIZE) {
            PcPrintf("ERROR: Ignore %d gp_buf bytes", gp_buf_len);
            gp_buf_len = 0;
        }
    }
    std::memcpy(gp_buf + gp_buf_len, item, static_cast<size_t>(len));
    gp_buf_len = static_cast<uint16_t>(gp_buf_len + len);
    Db_unlock();
}

void Global_put_flush()
{
    Db_lock();
    if (pv::syst_num_of_connected_units() < 2)
        gp_buf_len = 0;
    if (gp_buf_len == 0) {
        Db_unlock();
        return;
    }
    MSG_BUF* m = nullptr;
    while (!Get_buffer(POOL_TASK, &m))
        Task_delay(0, 0, Ms_to_ticks(100));
    m->kind = MSG_DATA;
    m->code = 829;
    m->source = m->destination = static_cast<uint16_t>(this_unit_addr << 8 | DBIF_ID);
    m->sub_address = 0;
    m->tag = 0;
    Msg_set_port_mode(m, 0, 1);
    m->command = CMD_UNIT;
    m->length = gp_buf_len;
    std::memcpy(m->payload, gp_buf, gp_buf_len);
    gp_buf_len = 0;
    Db_unlock();
    Send_task_msg(m);
}

void Global_put_install() { Db_set_global_put_sink(Global_put_queue); }
