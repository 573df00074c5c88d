/*
 * Packs parameter values into node payloads and sends them as data messages. A caller starts with
 * length 0, passes the length returned by one append to the next, and hands the final length to a
 * sender. Append_octl first reads the value as an integer, a float or raw bytes, scales it, then
 * converts it to the node's type in a scratch buffer, and touches the payload last. The senders
 * share Send_octl and differ in message code, sub-address, tag, command and length limit.
 */
#include "nodes/octlmsg.h"

#include <cmath>
#include <cstring>

#include "kernel/kernel.h"
#include "kernel/router.h"
#include "host/host_console.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Payload items

// A float rounded half away from zero; NaN gives 0 and values beyond 32 bits their nearest
// 32-bit value.
int32_t Round_half_away(float f)
{
    if (std::isnan(f))
        return 0;
    // Half is added away from zero and the fraction cut: 2.5 gives 3, -2.5 gives -3. The range
    // tests must come before the cast, because converting a double outside the 32-bit range is
    // undefined.
    const double r = std::trunc(f < 0 ? static_cast<double>(f) - 0.5 : static_cast<double>(f) + 0.5);
    if (r >= 2147483647.0)
        return INT32_MAX;
    if (r <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(r);
}

int32_t Refuse_item(int32_t vtype, int32_t length, int32_t kind, int32_t index)
{
    PcPrintf("Append_octl() ERROR:  dtype=%d, datidx=%d, ntype=%d, oidx=%d\n", vtype, length, kind,
             index);
    return length;
}

// "JT" nodes have no list: their items carry the 16-bit parameter number and a 16-bit value.
constexpr NODE_PARM_MAP JT_ITEM = {0, 0, 1, ND_WORD, 0};

// ---------------------------------------------------------------------------------------------
// Senders

int Send_octl(uint16_t destination, const void* payload, int32_t length, uint16_t source,
              uint16_t code, uint8_t sub_address, uint8_t tag, uint8_t command, int32_t limit)
{
    MSG_BUF* m = nullptr;
    if (!Get_buffer(POOL_TASK, &m))
        return 0;
    if (length < 0 || length > limit || (length > 0 && !payload)) {
        // The buffer is already taken at this point, so a refusal has to release it or the pool
        // would be one short. A null payload is accepted only with length 0.
        m->kind = MSG_REFUSED_LENGTH;
        Release_buffer(m, MMIT_ID);
        return 0;
    }
    Fill_data_msg(m, destination, payload, static_cast<uint16_t>(length), source, code, sub_address,
                  tag, command, 2);
    Send_task_msg(m);
    return 1;
}

}  // namespace

int32_t Append_octl(int32_t vtype, uint8_t* payload, int32_t length, int32_t kind, int32_t index,
                    const void* value)
{
    const bool jt = kind == Bdpt_kind_number(BDPT_KIND_JT);
    const bool rt_escape = kind == Bdpt_kind_number(BDPT_KIND_RT) && index >= 254;
    const int32_t id_size = (jt || rt_escape) ? 2 : 1;
    const int32_t limit = jt ? OCTL_PAYLOAD_MAX_JT : OCTL_PAYLOAD_MAX;
    int32_t z = jt ? 2 : Octl_param_size(kind, index);
    // The room test subtracts from the limit so that a huge length cannot overflow a sum. With
    // limit 22, a word item needs 1 + 2 bytes, so 19 is the largest length that still takes one. A
    // text is tested with its full field size, even if fewer bytes are written in the end.
    if (z <= 0 || vtype < OV_BYTE || vtype > OV_NATIVE || !payload || !value || length < 0 ||
        length > limit - id_size - z || (jt && (index < 0 || index > 0xFFFF)))
        return Refuse_item(vtype, length, kind, index);

    // The dereference relies on the size test above: an index without a list entry has size -1 and
    // was refused there.
    const NODE_PARM_MAP& e = jt ? JT_ITEM : *Node_parm_entry(kind, index);
    int32_t v = vtype;
    int32_t scale = e.scale;
    if (v == OV_NATIVE) {
        // The node's type number is used directly as a value type, so ND_BYTE to ND_TEXT and
        // OV_BYTE to OV_TEXT must keep the same numbers. ND_ARRAY, 6, falls to the default branch
        // and is copied raw.
        v = e.dtype;
        scale = 1;
    }

    // The work value: an integer, a float, or raw bytes (text or record).
    enum { W_INT, W_FLOAT, W_RAW } work = W_INT;
    int32_t iv = 0;
    float fv = 0;
    uint8_t raw[OCTL_PAYLOAD_MAX_JT] = {};
    switch (v) {
    case OV_BYTE: iv = *static_cast<const uint8_t*>(value); break;
    case OV_WORD: { uint16_t w; std::memcpy(&w, value, 2); iv = w; break; }
    case OV_SWORD: { int16_t t; std::memcpy(&t, value, 2); iv = t; break; }
    case OV_INT: std::memcpy(&iv, value, 4); break;
    case OV_FLOAT: std::memcpy(&fv, value, 4); work = W_FLOAT; break;
    default:
        work = W_RAW;
        if (e.dtype == ND_TEXT) {
            // A text is read up to its terminator only: the caller's text may be shorter than
            // the node parameter's field.
            const char* s = static_cast<const char*>(value);
            for (int32_t n = 0; n < z - 1 && s[n]; ++n)
                raw[n] = static_cast<uint8_t>(s[n]);
        } else {
            // The caller must supply z readable bytes here, since a record has no terminator to
            // stop at.
            std::memcpy(raw, value, static_cast<size_t>(z));
        }
        break;
    }

    // Raw bytes are not scaled. 23.5 with scale 10 becomes 235 before it is converted. The integer
    // product is formed unsigned because signed overflow would be undefined.
    if (scale > 1) {
        if (work == W_FLOAT)
            fv *= static_cast<float>(scale);
        else if (work == W_INT)
            iv = static_cast<int32_t>(static_cast<uint32_t>(iv) * static_cast<uint32_t>(scale));
    }

    // Into the node's data type, as the z bytes of the item's value.
    switch (e.dtype) {
    case ND_BYTE:
        if (work != W_RAW)
            raw[0] = static_cast<uint8_t>(work == W_FLOAT ? Round_half_away(fv) : iv);
        break;
    case ND_WORD:
    case ND_SWORD:
        if (work != W_RAW) {
            // One branch serves both word types, as the low 16 bits are the same either way: -5 is
            // stored as 0xFFFB.
            const uint16_t w = static_cast<uint16_t>(work == W_FLOAT ? Round_half_away(fv) : iv);
            std::memcpy(raw, &w, 2);
        }
        break;
    case ND_FLOAT:
        if (work != W_RAW) {
            const float f = work == W_FLOAT ? fv : static_cast<float>(iv);
            std::memcpy(raw, &f, 4);
        }
        break;
    case ND_INT:
        // The full rounded 32-bit value, not only its low 16 bits.
        if (work != W_RAW) {
            const int32_t i = work == W_FLOAT ? Round_half_away(fv) : iv;
            std::memcpy(raw, &i, 4);
        }
        break;
    case ND_TEXT:
        if (work == W_INT)
            std::memcpy(raw, &iv, z < 4 ? z : 4);
        else if (work == W_FLOAT)
            std::memcpy(raw, &fv, z < 4 ? z : 4);
        raw[z - 1] = 0;
        // From here z is the length really sent, terminator included: "ABC" in a 16-byte field
        // takes 4 bytes.
        z = static_cast<int32_t>(strnlen(reinterpret_cast<const char*>(raw), z)) + 1;
        break;
    default:   // a record: the value's bytes as they are
        if (work == W_INT)
            std::memcpy(raw, &iv, z < 4 ? z : 4);
        else if (work == W_FLOAT)
            std::memcpy(raw, &fv, z < 4 ? z : 4);
        break;
    }

    uint8_t* out = payload + length;
    if (jt) {
        const uint16_t id = static_cast<uint16_t>(index);
        std::memcpy(out, &id, 2);
    } else if (rt_escape) {
        // Number 264 goes out as 254, 10, the form Octl_store_reply adds up again. The offset byte
        // reaches as far as number 509.
        out[0] = 254;
        out[1] = static_cast<uint8_t>(index - 254);
    } else {
        out[0] = static_cast<uint8_t>(e.remote);
    }
    std::memcpy(out + id_size, raw, static_cast<size_t>(z));
    return length + id_size + z;
}

int32_t Append_octl_long(uint8_t* payload, int32_t length, int32_t kind, int32_t index,
                         int32_t value)
{
    // The value goes in as an integer whatever the node's type is: 5 for a float parameter with
    // scale 10 is sent as 50.0.
    return Append_octl(OV_INT, payload, length, kind, index, &value);
}

int32_t Append_octl_float(uint8_t* payload, int32_t length, int32_t kind, int32_t index,
                          float value)
{
    return Append_octl(OV_FLOAT, payload, length, kind, index, &value);
}

int32_t Append_octl_native(uint8_t* payload, int32_t length, int32_t kind, int32_t index,
                           const void* value)
{
    // The value must already be in the node's units, because the scale is skipped: a word
    // parameter with scale 10 takes 235, not 23.5.
    return Append_octl(OV_NATIVE, payload, length, kind, index, value);
}

int Send_octl_msg(uint16_t destination, const void* payload, int32_t length, uint16_t source,
                  uint8_t tag)
{
    return Send_octl(destination, payload, length, source, 255, 0, tag, CMD_WRITE,
                     OCTL_PAYLOAD_MAX);
}

int Send_octl_msg_sub(uint16_t destination, uint8_t sub_address, const void* payload,
                      int32_t length, uint16_t source, uint8_t tag)
{
    return Send_octl(destination, payload, length, source, 255, sub_address, tag, CMD_WRITE,
                     OCTL_PAYLOAD_MAX);
}

int Send_octl_msg_ch2(uint16_t destination, const void* payload, int32_t length, uint16_t source)
{
    return Send_octl(destination, payload, length, source, 255, 255, 23, CMD_UNIT,
                     OCTL_PAYLOAD_MAX);
}

int Send_octl_848(uint16_t destination, uint8_t sub_address, const void* payload, int32_t length,
                  uint16_t source, uint8_t tag)
{
    return Send_octl(destination, payload, length, source, 848, sub_address, tag, CMD_WRITE,
                     OCTL_PAYLOAD_MAX);
}

int Send_octl_msg_long(uint16_t destination, const void* payload, int32_t length,
                       uint16_t source, uint8_t tag)
{
    // Append_octl stops at 22 bytes for kinds other than "JT", so a longer payload for them has to
    // be packed by the caller.
    return Send_octl(destination, payload, length, source, 255, 0, tag, CMD_LONG_NODE,
                     OCTL_PAYLOAD_MAX_LONG);
}
