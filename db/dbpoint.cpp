// I/O point addresses and point records.
#include "db/dbpoint.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "db/dbconv.h"
#include "db/dbget.h"
#include "db/dbphrase.h"
#include "db/dbsel.h"
#include "db/dbtrace.h"
#include "db/parmdef.h"
#include "db_gen/pv.h"
#include "kernel/kvars.h"
#include "kernel/text.h"
#include "host/host_console.h"
#include "host/host_install.h"

// These tables are indexed by I/O kind in the order OI, RO, SI, VO. The first two give the device
// points that a kind occupies on a module: 1 to 8, 9 to 16, 17 to 24 and 25 to 28. They must agree
// with the division by eight in Dev_point_kind.
const BDPT_KIND_TABLE<uint8_t, BDPT_IO_KINDS> min_devpt = {{1, 9, 17, 25}};
const BDPT_KIND_TABLE<uint8_t, BDPT_IO_KINDS> max_devpt = {{8, 16, 24, 28}};
// Highest channel per node on PLATFORM_BOARD. The next two tables give the same limit for
// PLATFORM_EXPANSION and PLATFORM_BOARD2.
const BDPT_KIND_TABLE<uint8_t, BDPT_IO_KINDS> max_qzcpt = {{8, 8, 8, 2}};
const BDPT_KIND_TABLE<uint8_t, BDPT_IO_KINDS> max_ecipt = {{16, 8, 16, 4}};
const BDPT_KIND_TABLE<uint8_t, BDPT_IO_KINDS> max_cmtpt = {{8, 8, 8, 4}};
// Limits node % 16, the node's place within its group of 16, for expansion addresses. RO may use
// places 1 to 15, the other three kinds 1 to 8.
const BDPT_KIND_TABLE<uint8_t, BDPT_IO_KINDS> max_ecimd = {{8, 15, 8, 8}};

namespace {
// The tag table of kind 0 (OI); the kinds' tag tables follow it in kind order.
constexpr int32_t BDPT_TAG_TABLE_FIRST = dbsy_digi_oi_bdpt_tag;
constexpr int32_t PLATFORM_BOARD = 0;
constexpr int32_t PLATFORM_EXPANSION = 1;
constexpr int32_t PLATFORM_BOARD2 = 2;
// Room for a name read through the get family (the longest text element and its terminator).
constexpr size_t NAME_READ_SIZE = DB_MAX_TEXT_ELEM + 1;

// The phrase "Ca" that heads the address of a calculated point, in the MMI's language.
const char* Cal_phrase_text() { return Db_phrase_text(PHR_Ca, mmi_lang); }

int32_t Platform() { return pv::ecio_legacy_iotype(); }

// Relies on the I/O kinds being numbered first, so one comparison is enough. The per-kind limit
// tables hold entries for I/O kinds alone, so this test must come before they are indexed.
bool Is_io_kind(BDPT_KIND kind) { return kind <= BDPT_KIND_BOARD_LAST; }
bool Is_node_kind(BDPT_KIND kind) { return kind >= BDPT_KIND_59X && kind <= BDPT_KIND_LAST; }

// The flags word packs two numbers: the low byte is the channel count per node, the next byte the
// sort group. Flags of 0x0310 would mean 16 channels and group 3.
int32_t Points_per_node(BDPT_KIND kind) { return POINT_KIND_DEF[kind].flags & 0xff; }
int32_t Sort_group(BDPT_KIND kind) { return (POINT_KIND_DEF[kind].flags >> 8) & 0xff; }

// Wipes the record before marking both kinds invalid, so no node, channel or point from a
// half-finished decode is left behind.
void Invalidate(BDPT_REC* rec)
{
    *rec = BDPT_REC{};
    rec->kind_asked = BDPT_KIND_INVALID;
    rec->kind = BDPT_KIND_INVALID;
}

// Element n (0-based) of a byte table given by parameter number; 0 outside it.
int32_t Table_byte(int32_t pnum, int64_t n)
{
    const int32_t di = Db_parm_index(pnum);
    // The index tables read through here use 0 for "no point", so a position outside the table
    // gives the same answer as an unassigned one.
    if (di < 0 || n < 0 || n >= Db_parm_elements(di))
        return 0;
    return static_cast<const uint8_t*>(parm_def[di].storage)[n];
}

// The address of point p (1-based) of kind 0-16; `known` false when there is no such slot.
uint16_t Point_address(BDPT_KIND kind, int32_t p, bool* known)
{
    *known = false;
    if (kind > BDPT_KIND_LAST)
        return 0;
    const int32_t ai = Db_parm_index(POINT_KIND_DEF[kind].addr_pnum);
    // The result 0 alone cannot tell a missing slot from a stored 0, which is why known is
    // reported separately.
    if (ai < 0 || p < 1 || static_cast<uint32_t>(p) > Db_parm_elements(ai))
        return 0;
    *known = true;
    return static_cast<const uint16_t*>(parm_def[ai].storage)[p - 1];
}

// The slot the index table names, kept only when that slot's own address is this one.
int32_t Owned_point(BDPT_KIND kind, int32_t p, uint16_t addr)
{
    bool known = false;
    // An index entry can name a slot whose address has since changed. If the index says slot 5 for
    // address 301 but slot 5 now stores 402, the answer is 0, as if nobody owned the address.
    if (p == 0 || Point_address(kind, p, &known) != addr || !known)
        return 0;
    return p;
}

// Address forms.
enum FORM { FORM_NONE, FORM_NODE, FORM_BOARD, FORM_RCO, FORM_EXPANSION, FORM_CTL, FORM_CAL };

// The fields of an address by its range, without range checks on the fields.
FORM Split_address(BDPT_REC* rec, int32_t v)
{
    // The ranges let some impossible field values through, such as node 0 in 400. Decode has
    // Check_and_find refuse them afterwards, while Bdpt_lookup uses the fields as they come.
    if (v >= 1 && v <= 199) {
        rec->node = static_cast<uint8_t>(v);
        return FORM_NODE;
    }
    // The number is 200 + channel * 100 + node. Address 405 gives node 5 and channel 205 / 100 =
    // 2.
    if (v >= 301 && v <= 1099) {
        rec->node = static_cast<uint8_t>(v % 100);
        rec->channel = static_cast<uint8_t>((v - 200) / 100);
        return FORM_BOARD;
    }
    // Decimal digits carry the fields: channel * 1000 + board * 100 + node. Address 12305 is
    // channel 12, board 3, node 5.
    if (v >= 1101 && v <= 28999) {
        rec->node = static_cast<uint8_t>(v % 100);
        rec->board = static_cast<uint8_t>(v / 100 % 10);
        rec->channel = static_cast<uint8_t>(v / 1000);
        return FORM_RCO;
    }
    // Two bases share this range: 29000 for channels 1 to 8 and 30000 for expansion channels 1 to
    // 16, both plus channel * 100 + node.
    if (v >= 29101 && v <= 31695) {
        rec->node = static_cast<uint8_t>(v % 100);
        if (v <= 29895) {
            rec->channel = static_cast<uint8_t>((v - 29000) / 100);
        } else {
            // Values from 29896 to 30099 lie between the two bases and would give a negative or
            // zero channel. They are held at 0, which the channel check then refuses.
            const int32_t ch = (v - 30000) / 100;
            rec->channel = static_cast<uint8_t>(ch > 0 ? ch : 0);
            rec->expansion = 1;
        }
        return FORM_EXPANSION;
    }
    // The number is 32000 + channel * 1000 + (board - 10) * 200 + node, which leaves room for
    // nodes up to 199. For 45207 the node is 45207 % 200 = 7, the board 207 / 200 + 10 = 11 and
    // the channel 13207 / 1000 = 13.
    if (v >= 33001 && v <= 60399) {
        rec->node = static_cast<uint8_t>(v % 200);
        rec->board = static_cast<uint8_t>(v % 1000 / 200 + 10);
        rec->channel = static_cast<uint8_t>((v - 32000) / 1000);
        return FORM_CTL;
    }
    if (v >= 65001 && v <= 65096) {
        rec->channel = static_cast<uint8_t>(v % 100);
        return FORM_CAL;
    }
    return FORM_NONE;
}

BDPT_KIND Form_kind(FORM form, BDPT_KIND kind_asked)
{
    // Module and calculated addresses settle the kind by their range alone. The other forms are
    // shared by several kinds, so there the caller's kind stands.
    switch (form) {
    case FORM_RCO: return BDPT_KIND_RCO;
    case FORM_CTL: return BDPT_KIND_CTL;
    case FORM_CAL: return BDPT_KIND_CAL;
    default: return kind_asked;
    }
}

bool Devpt_fits(BDPT_KIND kind, int32_t dp) { return dp >= min_devpt[kind] && dp <= max_devpt[kind]; }

// Checks the fields of a split address against the kind asked and finds the owning slot.  False
// when the address cannot be one of that kind.
bool Check_and_find(BDPT_REC* rec, FORM form, BDPT_KIND kind)
{
    const int32_t node = rec->node, board = rec->board, ch = rec->channel;
    // When no kind is asked for, the checks stop after the plain field ranges and the point stays
    // 0, since there is no kind whose index table could be searched.
    const bool any = kind == POINT_KIND_NONE;
    int32_t p = 0;
    switch (form) {
    case FORM_NODE:
        if (node < 1 || node > 199)
            return false;
        if (any)
            return true;
        if (!Is_node_kind(kind) || node > POINT_KIND_DEF[kind].count)
            return false;
        // The index table has one byte per node, so node n is found at position n - 1.
        p = Owned_point(kind, Table_byte(POINT_KIND_DEF[kind].index_pnum, node - 1), rec->addr);
        break;
    case FORM_BOARD: {
        if (node < 1 || node > 99 || ch < 1 || ch > 8)
            return false;
        if (any)
            return true;
        if (!Is_io_kind(kind) || node > POINT_KIND_DEF[kind].count || ch > Points_per_node(kind))
            return false;
        // The table keeps room for Points_per_node channels, but the board in use may have fewer,
        // so the platform's own limit is tested as well.
        if (Platform() == PLATFORM_BOARD && ch > max_qzcpt[kind])
            return false;
        if (Platform() == PLATFORM_BOARD2 && ch > max_cmtpt[kind])
            return false;
        // The index table runs node by node with Points_per_node entries each. With 8 per node,
        // node 3 channel 2 is at 2 * 8 + 2 - 1 = 17.
        const int64_t at = static_cast<int64_t>(node - 1) * Points_per_node(kind) + ch - 1;
        p = Owned_point(kind, Table_byte(POINT_KIND_DEF[kind].index_pnum, at), rec->addr);
        break;
    }
    case FORM_RCO:
    case FORM_CTL: {
        const bool rco = form == FORM_RCO;
        const BDPT_KIND module_kind = rco ? BDPT_KIND_RCO : BDPT_KIND_CTL;
        if (node < 1 || node > POINT_KIND_DEF[module_kind].count || ch < 1 || ch > 28)
            return false;
        if (rco ? (board < 1 || board > 9) : (board < 10 || board > 11))
            return false;
        if (any)
            return true;
        // A module address may be asked for by its module kind or by the I/O kind whose device
        // point range contains the channel. Channel 12 therefore suits RO but not OI.
        if (kind != module_kind && !(Is_io_kind(kind) && Devpt_fits(kind, ch)))
            return false;
        // A node takes 9 boards of 28 device points in the RCO table and 2 boards of 28 in the CTL
        // table. RCO node 2, board 3, channel 4 is at (9 + 2) * 28 + 3 = 311; CTL node 2, board
        // 11, channel 1 is at (2 + 1) * 28 = 84.
        const int64_t at = rco ? (static_cast<int64_t>(node - 1) * 9 + (board - 1)) * 28 + ch - 1
                               : (static_cast<int64_t>(node - 1) * 2 + (board - 10)) * 28 + ch - 1;
        // The index table belongs to the module kind, but the slot it names lies in the address
        // table of the I/O kind, so ownership is checked against that kind.
        const BDPT_KIND io_kind = Dev_point_kind(ch);
        p = Owned_point(io_kind, Table_byte(POINT_KIND_DEF[module_kind].index_pnum, at), rec->addr);
        // A request by module kind learns the I/O kind here, provided a slot owns the address.
        // Otherwise kind_asked keeps the module kind.
        if (p != 0 && kind == module_kind)
            rec->kind_asked = io_kind;
        break;
    }
    case FORM_CAL: {
        if (ch < 1 || ch > 96)
            return false;
        if (any)
            return true;
        // Besides the calculated kind itself, OI and SI are the kinds whose slots may hold a
        // calculated address.
        if (kind != BDPT_KIND_CAL && kind != BDPT_KIND_OI && kind != BDPT_KIND_SI)
            return false;
        BDPT_KIND slot_kind = kind;
        if (kind == BDPT_KIND_CAL) {
            // The calculated point's kind as its stored byte holds it.
            slot_kind = Bdpt_kind_from_number(Table_byte(dbsy_cal_node_type, ch - 1));
            if (slot_kind != POINT_KIND_NONE)
                rec->kind_asked = slot_kind;
        }
        const int32_t found = Table_byte(POINT_KIND_DEF[BDPT_KIND_CAL].index_pnum, ch - 1);
        // A slot whose kind is unknown cannot be checked against its address table.
        p = slot_kind == POINT_KIND_NONE ? found : Owned_point(slot_kind, found, rec->addr);
        break;
    }
    case FORM_EXPANSION: {
        if (node < 1 || node > 95 || (node + 15) / 16 > 6)
            return false;
        if (ch < 1 || ch > (rec->expansion ? 16 : 8))
            return false;
        if (any)
            return true;
        // Nodes are counted in groups of 16, and a multiple of 16 has place 0 and is refused. OI
        // node 18 has place 2 and passes, while node 26 has place 10 and fails the limit of 8.
        if (!Is_io_kind(kind) || node > POINT_KIND_DEF[kind].count || ch > Points_per_node(kind) ||
            ch > max_ecipt[kind] || node % 16 < 1 || node % 16 > max_ecimd[kind])
            return false;
        const int64_t at = static_cast<int64_t>(node - 1) * Points_per_node(kind) + ch - 1;
        p = Owned_point(kind, Table_byte(POINT_KIND_DEF[kind].index_pnum, at), rec->addr);
        break;
    }
    case FORM_NONE: return false;
    }
    // True with point 0 means that the address is well formed but no slot of the kind holds it.
    rec->point = static_cast<uint8_t>(p);
    return true;
}

// Decodes an address for the kind asked (255 any) with every check.
void Decode(BDPT_REC* rec, BDPT_KIND kind, int32_t addr)
{
    *rec = BDPT_REC{};
    // The range is tested before the cast to 16 bits, which would otherwise fold a larger number
    // onto a different address.
    if (addr <= 0 || addr > 0xffff || addr == BDPT_SLOT_FREE ||
        (kind != POINT_KIND_NONE && !POINT_KIND_DEF.Has(kind))) {
        Invalidate(rec);
        return;
    }
    rec->kind_asked = kind;
    // The address and kind_asked must be in place before Check_and_find runs: it compares
    // rec->addr with the slot's address and may replace kind_asked.
    rec->addr = static_cast<uint16_t>(addr);
    const FORM form = Split_address(rec, addr);
    rec->kind = Form_kind(form, kind);
    if (!Check_and_find(rec, form, kind))
        Invalidate(rec);
}

// snprintf into a local buffer, kept to what the record's text holds.
void Set_text(BDPT_REC* rec, const char* text, int32_t keep)
{
    // A smaller keep cuts the tail off the text, which is how Bdpt_to_text drops a channel that is
    // 0.
    const int32_t room = BDPT_TEXT_SIZE - 1;
    Str_copy_bounded(rec->text, text, keep < room ? keep : room);
}

// Tag of slot p (1-based) of a kind: its 17 characters, bounded.
const char* Tag_of(const PARM_DEF& tags, int32_t p, size_t* len)
{
    // The pointer leads into the tag table itself and the tag may fill its element without a
    // terminator, so use it together with len. p must be a slot of the table; the caller checks
    // that.
    const char* t = static_cast<const char*>(tags.storage) + static_cast<size_t>(p - 1) * tags.elem_size;
    *len = strnlen(t, tags.elem_size);
    return t;
}

bool Contains(const char* text, size_t len, const char* piece, size_t plen)
{
    if (plen == 0)
        return true;
    for (size_t i = 0; i + plen <= len; ++i)
        if (std::memcmp(text + i, piece, plen) == 0)
            return true;
    return false;
}

// Compares two bounded texts as strncmp would.
int Compare_text(const char* a, size_t alen, const char* b, size_t blen)
{
    const size_t n = alen < blen ? alen : blen;
    const int c = std::memcmp(a, b, n);
    if (c != 0)
        return c;
    // With equal leading bytes the shorter text sorts first, as the terminator would make it do in
    // strncmp.
    return alen < blen ? -1 : (alen > blen ? 1 : 0);
}

// The text element of a one-dimensional (or first-row) text parameter at flat position n.
const char* Text_element(int32_t pnum, int64_t n, size_t* len)
{
    *len = 0;
    const int32_t di = Db_parm_index(pnum);
    // Besides the bounds, the element type is checked, so a number table yields an empty text
    // instead of being read as characters.
    if (di < 0 || n < 0 || n >= Db_parm_elements(di) || parm_def[di].elem_type != DB_STRING)
        return "";
    const PARM_DEF& d = parm_def[di];
    const char* t = static_cast<const char*>(d.storage) + static_cast<size_t>(n) * d.elem_size;
    *len = strnlen(t, d.elem_size);
    return t;
}

// Copies a bounded text (len bytes, maybe without a terminator) into text, never ending between
// the two bytes of a character.
void Copy_text(char* text, int32_t text_size, const char* src, size_t len)
{
    // The source may lack a terminator, so a terminated local copy is made for the copy routine.
    // Names longer than 71 bytes are cut here.
    char local[72];
    if (len > sizeof local - 1)
        len = sizeof local - 1;
    std::memcpy(local, src, len);
    local[len] = 0;
    Str_copy_dbcs(text, local, text_size - 1);
}

// One match of a name search: its slot number, and the address key that decides the order before
// tag and name do.
struct LIST_ENTRY {
    uint8_t point;
    int32_t key;
};
}  // namespace

// Goes from a slot to its address, the opposite way from Decode. It trusts the stored address as
// far as its range and checks neither the fields nor the index table.
void Bdpt_lookup(BDPT_REC* rec, BDPT_KIND kind, int32_t point)
{
    bool known = false;
    const uint16_t addr = Point_address(kind, point, &known);
    if (!known || addr == BDPT_SLOT_FREE) {
        Invalidate(rec);
        return;
    }
    *rec = BDPT_REC{};
    rec->kind_asked = kind;
    rec->point = static_cast<uint8_t>(point);
    // An unconfigured slot is still a real one: the record keeps kind_asked and the point but gets
    // no address. Node kinds also keep their kind, while the others read as invalid there.
    if (addr == BDPT_NOT_CONFIGURED) {
        rec->kind = Is_node_kind(kind) ? kind : BDPT_KIND_INVALID;
        return;
    }
    rec->addr = addr;
    const FORM form = Split_address(rec, addr);
    if (form == FORM_NONE) {
        Invalidate(rec);
        return;
    }
    rec->kind = Form_kind(form, kind);
}

void Bdpt_decode_addr(BDPT_REC* rec, BDPT_KIND kind, int32_t addr)
{
    Decode(rec, kind, addr);
}

void Bdpt_encode_addr(BDPT_REC* rec, BDPT_KIND kind, int32_t node, int32_t board, int32_t channel)
{
    // Composes the number that Split_address takes apart, then lets Decode check it and find the
    // slot. The value -1 stays when the fields fit no form.
    int32_t addr = -1;
    bool expansion = false;
    // The board number chooses the form first: 1 to 9 is RCO, 10 and 11 are CTL. Without such a
    // board, node 0 means a calculated point and channel 0 a whole node.
    if (board >= 1 && board <= 11) {
        const bool rco = board <= 9;
        const BDPT_KIND module_kind = rco ? BDPT_KIND_RCO : BDPT_KIND_CTL;
        // The fields are checked before composing because an oversized one would carry into its
        // neighbour: node 105 on an RCO board would read back as node 5 on the next board.
        if (node >= 1 && node <= POINT_KIND_DEF[module_kind].count && channel >= 1 && channel <= 28)
            addr = rco ? channel * 1000 + board * 100 + node
                       : 32000 + channel * 1000 + (board - 10) * 200 + node;
    } else if (node == 0 && channel >= 1 && channel <= 96) {
        addr = 65000 + channel;
    } else if (channel == 0) {
        if (node >= 1 && node <= 199)
            addr = node;
    } else if (Platform() == PLATFORM_EXPANSION) {
        int32_t ch = -1;
        if (channel >= 1 && channel <= 8) {
            ch = channel;
            // Channels 1 to 8 exist under both bases. The node's configured type decides: types 2
            // to 4 select the expansion form, and just for OI and SI.
            const int32_t typ = node >= 1 ? Table_byte(ecio_cfg16_chan_typ, node - 1) : 0;
            expansion = (kind == BDPT_KIND_OI || kind == BDPT_KIND_SI) && typ >= 2 && typ <= 4;
        } else if (channel >= 9 && channel <= 16) {
            ch = channel;
            // Channels above 8 have no place under the 29000 base, so they imply the expansion
            // form.
            expansion = true;
        } else if (channel >= 80 && channel <= 88) {
            // Channels 80 to 88 ask for the plain form whatever the configured type: 83 becomes
            // channel 3. The value 80 gives 0 and is refused below.
            ch = channel - 80;
        } else if (channel >= 100 && channel <= 116) {
            // Channels 100 to 116 force the expansion form in the same way: 112 becomes channel
            // 12, and 100 gives 0 and is refused.
            ch = channel - 100;
            expansion = true;
        }
        // The expansion form is composed for OI and SI alone; a request without a kind is refused
        // too.
        const bool refused = expansion && kind != BDPT_KIND_OI && kind != BDPT_KIND_SI;
        // Channel 12 of node 18 becomes 31218 in the expansion form, and channel 3 of the same
        // node becomes 29318 in the plain form.
        if (ch >= 1 && node >= 1 && node <= 95 && !refused)
            addr = (expansion ? 30000 : 29000) + ch * 100 + node;
    } else if (node >= 1 && node <= 99 && channel >= 1 && channel <= 8) {
        addr = 200 + channel * 100 + node;
    }
    if (addr < 0) {
        Invalidate(rec);
        return;
    }
    Decode(rec, kind, addr);
}

void Bdpt_set_direct(BDPT_REC* rec, BDPT_KIND kind, int32_t node)
{
    *rec = BDPT_REC{};
    // The node number is stored as the address without going through the address forms, and the
    // kind stays as given even for an I/O kind.
    if (node < 1 || node > 199 || (kind != POINT_KIND_NONE && !POINT_KIND_DEF.Has(kind))) {
        Invalidate(rec);
        return;
    }
    rec->kind_asked = kind;
    rec->kind = kind;
    rec->node = static_cast<uint8_t>(node);
    rec->addr = static_cast<uint16_t>(node);
    // A slot is searched for node kinds within their count; for other requests the point stays 0
    // and the record is still valid.
    if (Is_node_kind(kind) && node <= POINT_KIND_DEF[kind].count)
        rec->point = static_cast<uint8_t>(
            Owned_point(kind, Table_byte(POINT_KIND_DEF[kind].index_pnum, node - 1), rec->addr));
}

namespace {
// "NN-D" and "NN-D.D" (node 0 to 99, single digits) as the formatted print writes them with
// "%02d-%d" and "%02d-%d.%d": an address list writes one per point.  False for other numbers.
bool Short_address(char* t, int32_t node, int32_t board, int32_t third, bool dotted)
{
    // The checks guarantee single digits, so at most six characters and the terminator are
    // written. On false nothing has been written and the caller prints the numbers with snprintf
    // instead.
    constexpr int32_t NODE_MAX = 99, DIGIT_MAX = 9;
    if (node < 0 || node > NODE_MAX || board < 0 || board > DIGIT_MAX || (dotted && (third < 0 || third > DIGIT_MAX)))
        return false;
    *t++ = static_cast<char>('0' + node / 10);
    *t++ = static_cast<char>('0' + node % 10);
    *t++ = '-';
    *t++ = static_cast<char>('0' + board);
    if (dotted) {
        *t++ = '.';
        *t++ = static_cast<char>('0' + third);
    }
    *t = '\0';
    return true;
}
}  // namespace

void Bdpt_to_text(BDPT_REC* rec)
{
    char t[48];
    int32_t keep = BDPT_TEXT_SIZE - 1;
    const int32_t node = rec->node;
    const int32_t board = rec->board;
    // Channels of 100 and above would break the column width and are shown as 0.
    const int32_t ch = rec->channel >= 100 ? 0 : rec->channel;
    const BDPT_KIND kind = rec->kind;
    const int32_t platform = Platform();
    if (kind == BDPT_KIND_RCO || kind == BDPT_KIND_TEXT_RCO) {
        // An RCO point is printed by its place within its block of eight. Node 5, board 3, channel
        // 12 gives (12 - 1) % 8 + 1 = 4, so the text is "05-3.4".
        int32_t third = kind == BDPT_KIND_RCO ? Node_module_point(board, ch) : (ch > 9 ? 0 : ch);
        if (!Short_address(t, node, board >= 10 ? 0 : board, third, true))
            std::snprintf(t, sizeof t, "%02d-%d.%d", node, board >= 10 ? 0 : board, third);
        // Fields not yet given are left open: without a board the digit becomes a blank and the
        // text ends at the dot, and without a channel it ends as "05-3.".
        if (node != 0 && board == 0) {
            t[3] = ' ';
            keep = 5;
        }
        if (node != 0 && ch == 0)
            keep = 5;
    } else if (kind == BDPT_KIND_CTL || kind == BDPT_KIND_TEXT_CTL || kind == BDPT_KIND_TEXT_CTL2) {
        int32_t n = node;
        int32_t number = Node_module_point(board, ch);
        // On board 10 the numbers run from 1 to 8, on board 11 from 9 to 16. Node 7, board 11,
        // channel 13 gives (13 - 1) % 8 + 9 = 13 and prints as "007:13".
        bool short_form = number <= 9;
        // The two text kinds carry the three-digit node split over board and node, and their
        // channel is printed unconverted. The kind, not the size of the number, selects one or two
        // digits.
        if (kind != BDPT_KIND_CTL) {
            n = board * 100 + node;
            number = ch;
            short_form = kind == BDPT_KIND_TEXT_CTL;
        }
        if (n > 999)
            n = 0;
        if (short_form) {
            std::snprintf(t, sizeof t, "%03d:%d", n, number);
            if (number == 0 && n != 0)
                keep = 4;
        } else {
            std::snprintf(t, sizeof t, "%03d:%02d", n, number);
        }
    } else if (kind == BDPT_KIND_CAL) {
        // The phrase is cut or padded to two bytes, so a longer translation cannot shift the
        // number behind it.
        std::snprintf(t, sizeof t, "%-2.2s-%02d", Cal_phrase_text(), ch);
    } else if (kind <= BDPT_KIND_LAST && POINT_KIND_DEF[kind].value_class == VALUE_CLASS_NODE) {
        // Node numbers above 99 are shown as 0 except for kind GN, which prints them in full.
        std::snprintf(t, sizeof t, "%3d", (node > 99 && kind != BDPT_KIND_GN) ? 0 : node);
    } else if (kind == BDPT_KIND_INVALID && node == 0 && platform != PLATFORM_EXPANSION) {
        std::snprintf(t, sizeof t, "00-0.0");
    } else if (platform != PLATFORM_EXPANSION) {
        if (!Short_address(t, node, ch > 9 ? 0 : ch, 0, false))
            std::snprintf(t, sizeof t, "%02d-%d", node, ch > 9 ? 0 : ch);
        if (node != 0 && ch == 0)
            keep = 3;
    } else {
        int32_t group, in_group;
        // A board below 100 means that node is the running number, split here into group and
        // place: node 18 gives group 2, place 2, so channel 3 prints as "202-3" or, in the
        // expansion form, "202-03". From 100 on, node is already the group and board - 100 the
        // place.
        if (board < 100) {
            group = (node + 15) / 16;
            in_group = node % 16;
        } else {
            group = node;
            in_group = board - 100;
        }
        if (group > 9)
            group = 0;
        if (in_group > 99)
            in_group = 0;
        std::snprintf(t, sizeof t, "%d%02d-%0*d", group, in_group, rec->expansion ? 2 : 1, ch);
        if (ch == 0 && (group != 0 || in_group != 0))
            keep = 4;   // group digit, two node digits and the hyphen
    }
    Set_text(rec, t, keep);
}

int32_t Bdpt_list_by_name(uint8_t* list, int32_t list_size, BDPT_KIND kind, const char* format, ...)
{
    char pattern[256] = "";
    va_list ap;
    va_start(ap, format);
    int32_t length = 0;
    // With a format the pattern is printed from the arguments. With a null format the next
    // argument is taken as literal text, so percent signs in it have no effect.
    if (format) {
        // vsnprintf returns the full length even when the buffer cuts the text, so an overlong
        // pattern is caught by the length test below.
        length = std::vsnprintf(pattern, sizeof pattern, format, ap);
    } else {
        const char* text = va_arg(ap, const char*);
        if (text) {
            length = static_cast<int32_t>(strnlen(text, sizeof pattern));
            Str_copy_bounded(pattern, text, static_cast<int32_t>(sizeof pattern) - 1);
        }
    }
    va_end(ap);

    // Slot numbers and the count in list[0] are single bytes, which is why the search stops at 255
    // matches.
    LIST_ENTRY found[255];
    int32_t count = 0;
    int32_t status = 0;
    int32_t tag_index = -1;
    // The tag table the error record and the trace name: the kind's own, numbered as the tag
    // tables run (one per kind number).
    const int32_t tag_pnum = BDPT_TAG_TABLE_FIRST + Bdpt_kind_number(kind);
    if (kind <= BDPT_KIND_LAST)
        tag_index = Db_parm_index(POINT_KIND_DEF[kind].tag_pnum);
    if (tag_index < 0)
        status = DB_PNUM;
    else if (length < 0 || length > BDPT_PATTERN_MAX)
        status = DB_DIM;

    if (status == 0) {
        const char* rest = pattern;
        // A leading "#" leaves out the slots that are not configured; it is not part of the text
        // searched for.
        const bool only_addressed = rest[0] == '#';
        if (only_addressed)
            ++rest;
        // The substrings: pieces between "|", empty pieces left out.
        const char* piece[BDPT_PATTERN_MAX + 1];
        size_t piece_len[BDPT_PATTERN_MAX + 1];
        int32_t pieces = 0;
        // The pattern "#SUC||DIS" gives the pieces "SUC" and "DIS", and a tag containing either
        // one matches. With no pieces at all, each slot considered matches.
        for (const char* s = rest; *s;) {
            const char* bar = std::strchr(s, '|');
            const size_t n = bar ? static_cast<size_t>(bar - s) : std::strlen(s);
            if (n > 0) {
                piece[pieces] = s;
                piece_len[pieces++] = n;
            }
            s += n;
            if (*s == '|')
                ++s;
        }
        const PARM_DEF& tags = parm_def[tag_index];
        const int32_t ai = Db_parm_index(POINT_KIND_DEF[kind].addr_pnum);
        // A kind without an address table gets zero slots, so the loop does not run and parm_def
        // is not indexed with a negative number.
        const uint32_t slots = ai < 0 ? 0 : Db_parm_elements(ai);
        const uint32_t tag_slots = Db_parm_elements(tag_index);
        for (uint32_t p = 1; p <= slots && p <= tag_slots && count < 255; ++p) {
            const uint16_t addr = static_cast<const uint16_t*>(parm_def[ai].storage)[p - 1];
            if (addr == BDPT_SLOT_FREE || (only_addressed && addr == BDPT_NOT_CONFIGURED))
                continue;
            size_t tlen;
            const char* tag = Tag_of(tags, static_cast<int32_t>(p), &tlen);
            bool match = pieces == 0;
            for (int32_t i = 0; i < pieces && !match; ++i)
                match = Contains(tag, tlen, piece[i], piece_len[i]);
            if (!match)
                continue;
            LIST_ENTRY& e = found[count++];
            e.point = static_cast<uint8_t>(p);
            e.key = 0;
            // The key places sort group, node, board and channel in separate decimal fields. Group
            // 2, node 7, board 3, channel 12 gives 20070312. Addresses that cannot be interpreted
            // count as group 9, and unconfigured slots get 99999999, behind them.
            if (pv::dbsy_bp_sort() != 0) {
                BDPT_REC r;
                Bdpt_lookup(&r, kind, static_cast<int32_t>(p));
                if (addr == BDPT_NOT_CONFIGURED)
                    e.key = 99999999;
                else if (r.kind == BDPT_KIND_INVALID)
                    e.key = 9 * 10000000 + r.node * 10000 + r.board * 100 + r.channel;
                else
                    e.key = Sort_group(r.kind) * 10000000 + r.node * 10000 + r.board * 100 + r.channel;
            }
        }
        // Exchange sort: by key (all 0 without the sort setting), then tag, then point name.
        const int32_t name_pnum = POINT_KIND_DEF[kind].name_pnum;
        auto cmp = [&](const LIST_ENTRY& a, const LIST_ENTRY& b) {
            if (a.key != b.key)
                return a.key < b.key ? -1 : 1;
            size_t al, bl;
            const char* at = Tag_of(tags, a.point, &al);
            const char* bt = Tag_of(tags, b.point, &bl);
            int c = Compare_text(at, al, bt, bl);
            if (c != 0)
                return c;
            // Text_element gives an empty text when there is no such name, so entries of a kind
            // without names count as equal here.
            const char* an = Text_element(name_pnum, a.point - 1, &al);
            const char* bn = Text_element(name_pnum, b.point - 1, &bl);
            return Compare_text(an, al, bn, bl);
        };
        // The exchange sort compares ranks: entries ordered once (n log n comparisons), equal
        // entries sharing a rank, give the same comparison outcomes, so the exchange sort leaves
        // the same order (ties included) at a fraction of the cost.
        int32_t order[255];
        for (int32_t i = 0; i < count; ++i)
            order[i] = i;
        std::sort(order, order + count, [&](int32_t a, int32_t b) { return cmp(found[a], found[b]) < 0; });
        int32_t rank[255];
        for (int32_t k = 0, r = 0; k < count; ++k) {
            // The rank rises where an entry is strictly greater than the one before it. Sorted
            // entries A, B, B, C get the ranks 0, 1, 1, 2.
            if (k > 0 && cmp(found[order[k - 1]], found[order[k]]) < 0)
                ++r;
            rank[order[k]] = r;
        }
        // The exchange sort does not keep equal entries in slot order, and callers see its order.
        // Slots 1, 2, 3 with ranks 1, 1, 0 end as 3, 2, 1, so a stable sort here would change the
        // list.
        for (int32_t i = 0; i < count; ++i)
            for (int32_t j = i + 1; j < count; ++j)
                if (rank[i] > rank[j]) {
                    const LIST_ENTRY t = found[i];
                    found[i] = found[j];
                    found[j] = t;
                    // The ranks move along with their entries; otherwise later comparisons would
                    // judge the wrong slots.
                    const int32_t rt = rank[i];
                    rank[i] = rank[j];
                    rank[j] = rt;
                }
    }

    uint8_t result[256];
    // On an error the count stays 0, so the caller's list is emptied rather than left with old
    // contents.
    result[0] = 0;
    if (status == 0) {
        result[0] = static_cast<uint8_t>(count);
        for (int32_t i = 0; i < count; ++i)
            result[1 + i] = found[i].point;
    }
    if (list && list_size >= 1) {
        // The first byte of the list is the count, which tells how many points were delivered, not
        // how many matched. With list_size 4 and 10 matches, list[0] is 3 and three points follow.
        const int32_t room = list_size - 1;
        const int32_t n = result[0] < room ? result[0] : room;
        list[0] = static_cast<uint8_t>(n);
        std::memcpy(list + 1, result + 1, static_cast<size_t>(n));
    }
    if (status != 0) {
        const int32_t keys[3] = {0, 0, 0};
        Db_error_record(tag_index, tag_index, status, 17, keys, tag_pnum);
    }
    // The trace gets the complete result, even when the caller's list was too short for it.
    if (mon_reads && iPcMon)
        Db_trace_call(0, Bdpt_kind_number(kind), tag_index, status, DB_CALL_GETBP, result, tag_pnum, Db_args(pattern), "");
    // Returns 2 when the kind has no tag table and 3 when the pattern length is out of range.
    return status == 0 ? 0 : (status == DB_PNUM ? 2 : 3);
}

char* Node_name_text(char* text, int32_t text_size, BDPT_KIND kind, int32_t node)
{
    // A usable buffer is made empty first, so a kind out of range leaves an empty text. The name
    // is then sought in order: the unit that the node serves, or the description for GN, and last
    // the node's own name.
    if (!text || text_size < 1)
        return text;
    text[0] = 0;
    if (kind > BDPT_KIND_LAST)
        return text;
    size_t len = 0;
    const char* name = "";
    int32_t unit_ref = 0;
    if (kind == BDPT_KIND_RT)
        unit_ref = octl_rtc_ah_num;
    else if (kind == BDPT_KIND_CT)
        unit_ref = hvac_ct_ah_num;
    else if (kind == BDPT_KIND_CR)
        unit_ref = hvcr_ah_num;
    if (unit_ref != 0) {
        // The table gives the number of the unit the node belongs to; 0 means none and leaves len
        // at 0 for the fallback below.
        const int32_t unit = Table_byte(unit_ref, static_cast<int64_t>(node) - 1);
        if (unit >= 1 && node >= 1)
            name = Text_element(hvac_unit_name, unit - 1, &len);
    } else if (kind == BDPT_KIND_GN && node >= 1) {
        const int32_t di = Db_parm_index(octl_description);
        if (di >= 0 && parm_def[di].num_dims == 2) {
            // The description has several lines per node, stored one after another, and the first
            // is used. With 4 lines, node 3 starts at element (3 - 1) * 4 = 8.
            const int32_t lines = dim_kind[parm_def[di].dim_kind[1]].count;
            if (node <= dim_kind[parm_def[di].dim_kind[0]].count)
                name = Text_element(octl_description, static_cast<int64_t>(node - 1) * lines, &len);
        }
    }
    // The kind's own name, read as the database gives it: a name left empty reads as the name
    // generated for what the node serves.
    char stored[NAME_READ_SIZE] = {};
    // An empty text from the steps above also leads here, since len is the sole sign that a name
    // was found.
    if (len == 0 && node >= 1 && Db_gets(stored, POINT_KIND_DEF[kind].name_pnum, DB_IDX_POINT, node) == DB_AOK) {
        name = stored;
        len = strnlen(stored, sizeof stored - 1);
    }
    Copy_text(text, text_size, name, len);
    return text;
}

char* Node_name_by_type(char* text, int32_t text_size, int32_t sg, int32_t ct)
{
    if (!text || text_size < 1)
        return text;
    text[0] = 0;
    const int32_t racks = dim_kind[DK_RK].count, slots = dim_kind[DK_SG].count;
    for (int32_t rk = 0; rk < racks; ++rk)
        for (int32_t i = 0; i < slots; ++i) {
            // The racks are searched for the first cell holding group sg. The test for sg below 1
            // keeps a request for group 0 from matching a cell that holds 0.
            if (sg < 1 || pv::refr_sctn_grp_index(rk, i) != sg)
                continue;
            // The circuit number is judged once the group is found, so an unknown group is
            // reported as a missing rack even if the circuit is wrong too.
            if (ct < 1 || ct > dim_kind[DK_CT].count) {
                std::snprintf(text, static_cast<size_t>(text_size), "Circuit %d-%d?", sg, ct);
                return text;
            }
            // As the database gives it: a circuit left unnamed reads as its fixture name.
            char name[NAME_READ_SIZE] = {};
            if (Db_gets(name, rfct_name, sg, ct) != DB_AOK)
                name[0] = 0;
            Copy_text(text, text_size, name, strnlen(name, sizeof name - 1));
            return text;
        }
    std::snprintf(text, static_cast<size_t>(text_size), "No rack for group %d", sg);
    return text;
}

int32_t Point_kind_class(BDPT_KIND kind)
{
    return kind <= BDPT_KIND_LAST ? POINT_KIND_DEF[kind].value_class : VALUE_CLASS_NONE;
}

int32_t Point_num_in_range(BDPT_KIND kind, int32_t n)
{
    // Has must come before the table is indexed; an unknown kind gives 0, the same answer as a
    // number out of range.
    if (!POINT_KIND_DEF.Has(kind))
        return 0;
    return n >= 1 && n <= POINT_KIND_DEF[kind].count ? n : 0;
}

int32_t Io_point_in_range(BDPT_KIND kind, int32_t n)
{
    if (!POINT_KIND_DEF.Has(kind))
        return 0;
    // Non-I/O kinds and unknown platforms keep this limit. For I/O kinds the platform replaces it:
    // SI channel 12 passes on PLATFORM_EXPANSION, whose limit is 16, and gives 0 on
    // PLATFORM_BOARD, whose limit is 8.
    int32_t limit = Points_per_node(kind);
    if (Is_io_kind(kind)) {
        switch (Platform()) {
        case PLATFORM_BOARD: limit = max_qzcpt[kind]; break;
        case PLATFORM_EXPANSION: limit = max_ecipt[kind]; break;
        case PLATFORM_BOARD2: limit = max_cmtpt[kind]; break;
        default: break;
        }
    }
    return n >= 1 && n <= limit ? n : 0;
}

int32_t Node_board_slot(BDPT_KIND kind, int32_t n)
{
    if (!Is_io_kind(kind) || n < 1)
        return 0;
    // Channels above 8 start again at the kind's first device point, as they lie on the second
    // module. SI channel 10 gives 9 % 8 + 17 = 18.
    return (n - 1) % 8 + min_devpt[kind];
}

int32_t Node_io_module_num(int32_t channel)
{
    // Goes together with Node_board_slot: that function gives the device point, this one the
    // module. SI channel 10 is device point 18 on module 11, and Node_module_point turns this pair
    // back into 10.
    if (channel >= 1 && channel <= 8)
        return 10;
    if (channel >= 9 && channel <= 16)
        return 11;
    return 0;
}

BDPT_KIND Dev_point_kind(int32_t devpt)
{
    // Eight device points of each I/O kind, in the kinds' order OI, RO, SI, VO.
    constexpr BDPT_KIND BY_EIGHTS[] = {BDPT_KIND_OI, BDPT_KIND_RO, BDPT_KIND_SI, BDPT_KIND_VO};
    // Device point 17 gives index 16 / 8 = 2, which is SI, and 28 gives 27 / 8 = 3, which is VO.
    return devpt >= 1 && devpt <= 28 ? BY_EIGHTS[(devpt - 1) / 8] : BDPT_KIND_INVALID;
}

int32_t Node_module_point(int32_t module, int32_t devpt)
{
    if (module < 1 || module > 11 || devpt < 1 || devpt > 28)
        return 0;
    // Module 11 continues the numbering of module 10, so its points start at 9 instead of 1.
    return (devpt - 1) % 8 + (module == 11 ? 9 : 1);
}

int32_t Db_getbp_core(BDPT_REC* rec, int32_t pnum, const DB_ARGS& args)
{
    // The get writes every selected element: a selection too large for the buffer reads only its
    // first element.
    uint8_t value[256] = {0};
    int32_t status;
    // The size is worked out before the read because value holds 256 bytes. If the bounds of an
    // oversized selection cannot be found, nothing is read and the status is DB_DIM.
    const uint32_t size = Db_selection_size_args(DB_BYTE, pnum, args);
    int32_t first[3], last[3];
    if (size > sizeof value && Db_selection_bounds_args(first, last, pnum, args) > 0)
        status = Db_get_core(DB_CALL_GET, DB_BYTE, value, pnum, Db_args(first[0], first[1], first[2]));
    else if (size > sizeof value)
        status = DB_DIM;
    else
        status = Db_get_core(DB_CALL_GET, DB_BYTE, value, pnum, args);
    // Numbers 0 to 4 are selectors that stand for another parameter, chosen by the first argument.
    // They must be resolved before the definition is looked up for its point kind.
    const int32_t resolved = pnum >= 0 && pnum <= 4 ? Db_resolve_selector(pnum, args.At(0)) : pnum;
    const int32_t di = Db_parm_index(resolved);
    const BDPT_KIND kind = di < 0 ? POINT_KIND_NONE : parm_def[di].point_kind;
    // The record is filled whatever the status. A value of 0, or a parameter without a point kind,
    // names no slot and makes the record invalid.
    Bdpt_lookup(rec, kind, value[0]);
    return status;
}

uint8_t Db_get_assigned_bdpt_core(int32_t pnum, const DB_ARGS& args)
{
    BDPT_REC bpn;
    const int32_t status = Db_getbp_core(&bpn, pnum, args);
    // An unconfigured slot has a point number but no address, so the address is tested as well and
    // such a slot counts as unassigned.
    return status == DB_AOK && bpn.addr != 0 ? bpn.point : 0;
}

namespace {
// "SI 01-1": the code of the first kind whose name parameter is name_pnum and that has an
// address for the point, and that address as the point lists print it.
bool Point_address_name(int32_t name_pnum, int32_t point, char* out, int cap)
{
    for (const BDPT_KIND kind : Bdpt_kinds(BDPT_KIND_OI, BDPT_KIND_LAST)) {
        const POINT_KIND_REC& k = POINT_KIND_DEF[kind];
        if (k.name_pnum != name_pnum)
            continue;
        BDPT_REC rec{};
        Bdpt_lookup(&rec, kind, point);
        // Several kinds can share a name parameter, so a slot that does not exist or an I/O slot
        // without an address lets the search go on to the next kind.
        if (rec.kind == BDPT_KIND_INVALID)
            continue;
        Bdpt_to_text(&rec);
        std::snprintf(out, static_cast<size_t>(cap), "%s %s", k.code, rec.text);
        return true;
    }
    return false;
}
void Point_names_install() { db_address_name = Point_address_name; }
const INSTALL_REGISTRATION install_entry{INSTALL_RANK_SERVICES, "db/dbpoint", Point_names_install};
}  // namespace
