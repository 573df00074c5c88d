/*
 * Saves a node's configuration as a file and loads it back. A put member opens a box whose key
 * callback picks the direction from read_write: Write_file has Gn_cfg_build fill a buffer and
 * replaces the file with it, while Read_file collects the bytes and hands them to Gn_cfg_store.
 * Build and store walk the same fields in the same order and widths, so a change to one must be
 * made in the other and in GN_CFG_BINARY_BYTES. Node, slot, file name and direction are taken when
 * the key arrives, not when the box opens.
 */
#include "screens/nodes/gn_cfgfile.h"

#include <cstdio>
#include <cstring>

#include "Mmi/msgbox.h"
#include "Mmi/msgline.h"
#include "Mmi/phrases.h"
#include "Mmi/refresh.h"
#include "Mmi/setfuncs.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db/parmdef.h"
#include "db_gen/parm_table.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/pv.h"
#include "flash/fileio.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/devslot.h"
#include "screens/common/members.h"
#include "screens/common/nodeviews.h"
#include "screens/common/valentry.h"

namespace {

constexpr char TAG_DEVICE_ID[] = "<CFG_DEVICE_ID>";
constexpr char TAG_LAYOUT[] = "<CFG_FILE_LAYOUT_TYPE>";
constexpr char LAYOUT_1 = '1';
constexpr int32_t GN_NODES = DIM_SIZE_OCTL, DEVICE_SLOTS = 10;
constexpr int32_t NODE_ALARMS = 150, DEVICE_PARMS = 300, GN_CHANNELS = 16;
constexpr int32_t MODEL_KEY_SIZE = 15;   // octl_generic_device_id and its terminator
constexpr int32_t MESSAGE_SECONDS = 3;
constexpr int32_t KEY_CONFIRM = '1', KEY_CANCEL = '2';

bool In(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

// Node and j count from 1 here, while the pv:: accessors used for building take indexes from 0.
void Node_put(int32_t pnum, int32_t node, int32_t j, int32_t value) { Db_putval(value, pnum, DB_IDX_POINT, node, j); }

// The slot's model key, without trailing blanks.
void Model_key(char (&key)[MODEL_KEY_SIZE], int32_t slot)
{
    std::memset(key, 0, sizeof key);
    Db_gets(key, octl_generic_device_id, slot);
    key[MODEL_KEY_SIZE - 1] = '\0';
    // Build writes the trimmed key and store trims the file's line too, so padding cannot make
    // equal keys differ.
    for (size_t n = std::strlen(key); n > 0 && key[n - 1] == ' '; --n)
        key[n - 1] = '\0';
}

struct CHANNELS {
    int32_t points, alloc;
};
// SI before OI is also the order of the allocations in the file.
constexpr CHANNELS SI_OI[] = {{octl_generic_si_bdpt, octl_generic_si_bdpt_alloc},
                              {octl_generic_oi_bdpt, octl_generic_oi_bdpt_alloc}};

// The name is appended to device_file_dir, so separators and ".." are refused to keep the path in
// that directory; an empty name is refused as well.
bool Plain_name(const char* name)
{
    return name[0] && !std::strchr(name, '/') && !std::strchr(name, '\\') && !std::strstr(name, "..");
}

// Ends the dialog: besides showing the result it drops the key callback, so that later keys no
// longer reach Gn_cfg_file_key.
void Finish(MMI_ID phrase)
{
    Show_message_phrase(phrase);
    Set_message_timeout(MESSAGE_SECONDS);
    messagebox_key_cb = nullptr;
    erase_messagebox = 1;
    Refresh_request(REFRESH_REDRAW);
}

bool Write_file(int32_t node, int32_t slot)
{
    uint8_t buffer[GN_CFG_FILE_MAX];
    const int32_t n = Gn_cfg_build(buffer, node, slot);
    char path[FILE_PATH_MAX + 1];
    // snprintf returns the length it needed, so a path that would be cut short is refused instead
    // of naming another file.
    if (n == 0 || std::snprintf(path, sizeof path, "%s%s%s", device_file_dir, mmi_filepath, CFX_EXTENSION) >= FILE_PATH_MAX)
        return false;
    return File_replace(path, buffer, n) == n;
}

bool Read_file(int32_t node, int32_t slot)
{
    uint8_t buffer[GN_CFG_FILE_MAX];
    char path[FILE_PATH_MAX + 1];
    // No ending is added here, unlike in Write_file: mmi_filepath must already hold the full name.
    if (std::snprintf(path, sizeof path, "%s%s", device_file_dir, mmi_filepath) >= FILE_PATH_MAX)
        return false;
    const FILE_HANDLE h = File_open(path, FILE_RDONLY | FILE_BINARY, 0);
    if (h == FILE_NO_HANDLE)
        return false;
    int32_t size = 0;
    // A read may return fewer bytes than asked, so reading goes on until nothing more comes or the
    // buffer is full. A read error ends the loop like the end of the file; the length check in
    // Gn_cfg_store then turns down a file that came out too short.
    for (int32_t got = 0; size < GN_CFG_FILE_MAX; size += got) {
        got = File_read(h, buffer + size, GN_CFG_FILE_MAX - size);
        if (got <= 0)
            break;
    }
    File_close(h);
    return Gn_cfg_store(buffer, size, node, slot);
}

// Moves the caller's pointer on, so successive calls lay fields down without gaps: 0x1234 in 2
// bytes becomes 34 12. Bits above the given width are lost.
void Put_le(uint8_t*& p, uint32_t v, int32_t bytes)
{
    for (int32_t k = 0; k < bytes; ++k)
        *p++ = static_cast<uint8_t>(v >> (8 * k));
}

// The result is not sign-extended. A 4-byte value regains its sign in the caller's cast (FF FF FF
// FF gives -1), but 1 and 2 bytes always come back as 0-255 and 0-65535.
uint32_t Get_le(const uint8_t*& p, int32_t bytes)
{
    uint32_t v = 0;
    for (int32_t k = 0; k < bytes; ++k)
        v |= static_cast<uint32_t>(*p++) << (8 * k);
    return v;
}

// Compares by length because the data has no terminator and its binary part may hold zero bytes.
// The first match wins.
const uint8_t* Find(const uint8_t* data, int32_t size, const char* tag)
{
    const int32_t n = static_cast<int32_t>(std::strlen(tag));
    for (int32_t i = 0; i + n <= size; ++i)
        if (std::memcmp(data + i, tag, static_cast<size_t>(n)) == 0)
            return data + i;
    return nullptr;
}

}  // namespace

int32_t Gn_cfg_build(uint8_t* out, int32_t node, int32_t slot)
{
    if (!out || !In(node, 1, GN_NODES) || !In(slot, 1, DEVICE_SLOTS))
        return 0;
    char key[MODEL_KEY_SIZE];
    Model_key(key, slot);
    const int32_t head = std::snprintf(reinterpret_cast<char*>(out), GN_CFG_FILE_MAX, "%s%s\n%s%c\n", TAG_DEVICE_ID, key,
                                       TAG_LAYOUT, LAYOUT_1);
    // The binary part is 150 + 300 x 4 + 150 x 3 + 32 x 2 = 1864 bytes. With a 14-character key
    // the head takes 54 bytes, 1918 in all.
    if (head <= 0 || head + GN_CFG_BINARY_BYTES > GN_CFG_FILE_MAX)
        return 0;
    uint8_t* p = out + head;
    for (int32_t i = 0; i < NODE_ALARMS; ++i)
        Put_le(p, pv::almg_gn_action(node - 1, i), 1);
    for (int32_t k = 0; k < DEVICE_PARMS; ++k)
        Put_le(p, static_cast<uint32_t>(pv::octl_generic_value(node - 1, k)), 4);
    for (int32_t i = 0; i < NODE_ALARMS; ++i) {
        Put_le(p, pv::almg_generic_qz2(node - 1, i), 1);
        Put_le(p, pv::octl_generic_alarm_list(node - 1, i), 2);
    }
    for (const CHANNELS& c : SI_OI)
        for (int32_t ch = 1; ch <= GN_CHANNELS; ++ch)
            Put_le(p, Db_getval(c.points, DB_IDX_POINT, node, ch) ? Db_getval(c.alloc, DB_IDX_POINT, node, ch) : 0, 2);
    return static_cast<int32_t>(p - out);
}

// All checks come before the first Node_put, so a refused file leaves the node as it was.
bool Gn_cfg_store(const uint8_t* data, int32_t size, int32_t node, int32_t slot)
{
    if (!data || !In(node, 1, GN_NODES) || !In(slot, 1, DEVICE_SLOTS))
        return false;
    // The model key must be the node's device: values of another device mean something else.
    const uint8_t* id = Find(data, size, TAG_DEVICE_ID);
    const uint8_t* layout = Find(data, size, TAG_LAYOUT);
    if (!id || !layout || layout < id)
        return false;
    const uint8_t* key_at = id + std::strlen(TAG_DEVICE_ID);
    const uint8_t* line_end = static_cast<const uint8_t*>(std::memchr(key_at, '\n', static_cast<size_t>(data + size - key_at)));
    // The key's line must end before the layout tag, or the key would run into the next line.
    if (!line_end || line_end > layout)
        return false;
    size_t key_len = static_cast<size_t>(line_end - key_at);
    while (key_len > 0 && (key_at[key_len - 1] == '\r' || key_at[key_len - 1] == ' '))
        --key_len;
    char key[MODEL_KEY_SIZE];
    Model_key(key, slot);
    // Lengths are compared first, so a key that is only the beginning of the other does not match.
    if (key_len != std::strlen(key) || std::memcmp(key_at, key, key_len) != 0)
        return false;
    const uint8_t* type = layout + std::strlen(TAG_LAYOUT);
    // The layout digit, the character after it, then the whole binary part.
    if (data + size - type < 2 + GN_CFG_BINARY_BYTES || type[0] != LAYOUT_1)
        return false;
    // Skips the layout digit and exactly one byte after it; the binary part starts there.
    const uint8_t* p = type + 2;
    for (int32_t i = 1; i <= NODE_ALARMS; ++i)
        Node_put(almg_gn_action, node, i, static_cast<int32_t>(Get_le(p, 1)));
    for (int32_t k = 1; k <= DEVICE_PARMS; ++k)
        Node_put(octl_generic_value, node, k, static_cast<int32_t>(Get_le(p, 4)));
    for (int32_t i = 1; i <= NODE_ALARMS; ++i) {
        Node_put(almg_generic_qz2, node, i, static_cast<int32_t>(Get_le(p, 1)));
        Node_put(octl_generic_alarm_list, node, i, static_cast<int32_t>(Get_le(p, 2)));
    }
    // The old allocations are cleared first because the loop below writes only non-zero entries;
    // otherwise one would survive where the file has 0.
    for (const CHANNELS& c : SI_OI)
        for (int32_t ch = 1; ch <= GN_CHANNELS; ++ch)
            if (Db_getval(c.points, DB_IDX_POINT, node, ch) != 0)
                Node_put(c.alloc, node, ch, 0);
    BDPT_REC rec{};
    Bdpt_lookup(&rec, BDPT_KIND_GN, node);
    if (rec.kind == BDPT_KIND_INVALID || rec.node == 0)
        return true;   // no network address: no points
    // The two bytes are read for every channel, also when they are 0, so that p stays in step with
    // the file.
    for (const CHANNELS& c : SI_OI)
        for (int32_t ch = 1; ch <= GN_CHANNELS; ++ch)
            if (const int32_t parm = static_cast<int32_t>(Get_le(p, 2)); parm != 0)
                Node_put(c.alloc, node, ch, parm);
    return true;
}

int32_t Gn_cfg_file_key(int32_t key)
{
    const int32_t slot = cur_dim[DK_DFILE], node = cur_dim[DK_OCTL];
    // Checked before the key, so without a valid device slot any key cancels.
    if (!In(slot, 1, DEVICE_SLOTS)) {
        Finish(FPH_Operation_Cancelled);
        return 0;
    }
    if (key == KEY_CANCEL) {
        Finish(FPH_Operation_Cancelled);
        return 0;
    }
    if (key != KEY_CONFIRM)
        return 0;
    const bool done = Plain_name(mmi_filepath) && (read_write ? Write_file(node, slot) : Read_file(node, slot));
    Finish(done ? FPH_Operation_Successful : FPH_Operation_Cancelled);
    return 0;
}

void read_write_voz_qz2()
{
    Messagebox_show(MSGBOX_UNTIL_CLOSED, Gn_cfg_file_key, Phrase_text(MPH_Press_1_or_2_cfg_rw),
                    Phrase_text(FPH_Confirm_Operation));
}
