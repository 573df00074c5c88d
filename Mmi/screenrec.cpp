/*
 * Decodes the packed text and field lists of a screen record into the arrays the MMI works on, and
 * appends a dialog's lists behind those of its screen. An entry opens with flags that say which
 * members differ from the entry before, and only those follow as data, so a list can be read only
 * in order from its start. The unpackers return how many whole entries they got, and
 * Screen_build_working_copy compares that with the record's count to notice data that ended early.
 * The arrays, cur_screen_def and the two dialog offsets are shared state that a new build
 * overwrites.
 */
#include "Mmi/screenrec.h"

#include <cstring>
#include "host/host_reset.h"

namespace {

constexpr uint8_t CODE_ONE_BYTE = 0xF6;   // first byte from here on: the value 0xFF - byte
constexpr int TEXT_BYTE_MEMBERS = 6;      // row, column, width, justify, attribute, reserved
constexpr uint32_t TEXT_PHRASE_BIT = 1u << 6;
constexpr int FIELD_BYTE_MEMBERS = 6;     // row, column, width, justify, attribute, type
constexpr uint32_t FIELD_EDITABLE_BIT = 1u << 6;
constexpr uint32_t FIELD_SELECTABLE_BIT = 1u << 7;
constexpr int FIELD_NUMBER_FIRST_BIT = 8;     // parameter, first index, row ordinal, state
constexpr int FIELD_NEIGHBOUR_FIRST_BIT = 12;
constexpr int FIELD_ID_FIRST_BIT = 16;        // condition, phrase, get, put, set, target
constexpr uint32_t FIELD_NO_NEIGHBOURS_BIT = 1u << 22;
constexpr uint32_t FIELD_NEXT_ORDINAL_BIT = 1u << 23;
constexpr int FIELD_FLAG_BYTES = 3;

constexpr MMI_ID LINE_OF_UNDERSCORES = 28;   // phrase of the first text's template

}  // namespace

// The first entry of a list is coded as its differences from the template, so changing a value
// here changes how existing records decode. A first text with flags 0x7F is the template itself.
const SCREEN_TEXT screen_text_template = {3, 0, 40, 0, 0, 0, LINE_OF_UNDERSCORES};
const SCREEN_FIELD screen_field_template = {
    1, 1, 2, 0, 1, FT_IC, 0, 1, 0, 0, 0, 0,
    {NO_NEIGHBOUR, NO_NEIGHBOUR, NO_NEIGHBOUR, NO_NEIGHBOUR}, 0, 0, 0, 0, 0, 0};

SCREEN_DEF cur_screen_def;
SCREEN_TEXT screen_texts[SCREEN_TEXTS_MAX];
SCREEN_FIELD screen_fields[SCREEN_FIELDS_MAX];
int32_t dlg_f_fld_offset = 0;
int32_t dlg_v_fld_offset = 0;

// Reads a number of one or two bytes and moves pos past it; -1 means the data ended. Byte 0xFB
// alone gives 4, while 0x0F 0x54 gives 3924. First bytes from 0xF6 up are taken by the short form,
// so the largest value is 0xF5FF, 62975.
int32_t Packed_read_code(const uint8_t* data, size_t size, size_t* pos)
{
    if (*pos >= size)
        return -1;
    const uint8_t first = data[(*pos)++];
    if (first >= CODE_ONE_BYTE)
        return 0xFF - first;
    if (*pos >= size)
        return -1;
    return (first << 8) | data[(*pos)++];
}

int32_t Unpack_texts(SCREEN_TEXT* dst, int32_t capacity, const uint8_t* data, size_t size,
                     int32_t count)
{
    // Carries the members from one entry to the next and therefore lives outside the loop.
    SCREEN_TEXT cur = screen_text_template;
    size_t pos = 0;
    int32_t n = 0;
    if (!dst || (!data && size > 0))
        return 0;
    for (; n < count && n < capacity; ++n) {
        if (pos >= size)
            break;
        const uint32_t flags = data[pos++];
        uint8_t* members[TEXT_BYTE_MEMBERS] = {&cur.row,     &cur.col,  &cur.width,
                                               &cur.justify, &cur.attr, &cur.reserved};
        bool cut = false;
        // A set bit keeps the member of the entry before, a clear one takes the next data byte.
        // With flags 0x7D only bit 1 is clear, so one byte follows, the new column.
        for (int bit = 0; bit < TEXT_BYTE_MEMBERS; ++bit) {
            if (flags & (1u << bit))
                continue;
            if (pos >= size) {
                cut = true;
                break;
            }
            *members[bit] = data[pos++];
        }
        if (!cut && !(flags & TEXT_PHRASE_BIT)) {
            const int32_t v = Packed_read_code(data, size, &pos);
            if (v < 0)
                cut = true;
            else
                cur.phrase = static_cast<MMI_ID>(v);
        }
        // An entry that ends early is dropped whole; the count returned covers complete entries
        // only.
        if (cut)
            break;
        dst[n] = cur;
    }
    return n;
}

int32_t Unpack_fields(SCREEN_FIELD* dst, int32_t capacity, const uint8_t* data, size_t size,
                      int32_t count)
{
    SCREEN_FIELD cur = screen_field_template;
    size_t pos = 0;
    int32_t n = 0;
    if (!dst || (!data && size > 0))
        return 0;
    for (; n < count && n < capacity; ++n) {
        // Written as a subtraction after the test of pos, so that it cannot wrap round for
        // unsigned sizes.
        if (pos > size || size - pos < FIELD_FLAG_BYTES)
            break;
        // The flags are stored high byte first: the first byte holds bits 16 to 23, the third the
        // bits of the row, column and other byte members.
        const uint32_t flags = (uint32_t{data[pos]} << 16) | (uint32_t{data[pos + 1]} << 8) |
                               data[pos + 2];
        pos += FIELD_FLAG_BYTES;
        bool cut = false;
        uint8_t* bytes[FIELD_BYTE_MEMBERS] = {&cur.row,     &cur.col,  &cur.width,
                                              &cur.justify, &cur.attr, &cur.type};
        // The groups below must be read in this order, bytes, numbers, neighbours, ids, because
        // the data has no markers between them; one member read wrongly shifts all that follow.
        for (int bit = 0; bit < FIELD_BYTE_MEMBERS && !cut; ++bit) {
            if (flags & (1u << bit))
                continue;
            if (pos >= size)
                cut = true;
            else
                *bytes[bit] = data[pos++];
        }
        // These two members have no data byte: a clear bit flips the value carried over, a set bit
        // keeps it.
        if (!(flags & FIELD_EDITABLE_BIT))
            cur.editable = cur.editable == 0 ? 1 : 0;
        if (!(flags & FIELD_SELECTABLE_BIT))
            cur.selectable = cur.selectable == 0 ? 1 : 0;
        uint16_t* numbers[4] = {&cur.pnum, &cur.bnum, &cur.ordinal, &cur.state};
        for (int k = 0; k < 4 && !cut; ++k) {
            if (flags & (1u << (FIELD_NUMBER_FIRST_BIT + k)))
                continue;
            const int32_t v = Packed_read_code(data, size, &pos);
            if (v < 0)
                cut = true;
            else
                *numbers[k] = static_cast<uint16_t>(v);
        }
        // Neighbours are plain single bytes, not the one- or two-byte codes used for numbers and
        // ids.
        for (int k = 0; k < NEIGHBOUR_COUNT && !cut; ++k) {
            if (flags & (1u << (FIELD_NEIGHBOUR_FIRST_BIT + k)))
                continue;
            if (pos >= size)
                cut = true;
            else
                cur.nb[k] = data[pos++];
        }
        MMI_ID* ids[6] = {&cur.cond_id, &cur.phrase_id, &cur.get_id,
                          &cur.put_id,  &cur.set_id,    &cur.target_id};
        for (int k = 0; k < 6 && !cut; ++k) {
            if (flags & (1u << (FIELD_ID_FIRST_BIT + k)))
                continue;
            const int32_t v = Packed_read_code(data, size, &pos);
            if (v < 0)
                cut = true;
            else
                *ids[k] = static_cast<MMI_ID>(v);
        }
        if (cut)
            break;
        // Unlike the bits above, this one and the next act when set. It comes after the neighbour
        // bytes and overrides them, and the following entry inherits the result.
        if (flags & FIELD_NO_NEIGHBOURS_BIT)
            std::memset(cur.nb, NO_NEIGHBOUR, sizeof cur.nb);
        // Numbers a run of rows without storing the ordinals: after an entry with ordinal 4,
        // entries that keep the ordinal and set this bit get 5, 6 and so on.
        if (flags & FIELD_NEXT_ORDINAL_BIT)
            cur.ordinal = static_cast<uint16_t>(cur.ordinal + 1);
        dst[n] = cur;
    }
    return n;
}

int32_t Unpack_screen_texts(SCREEN_TEXT* dst, int32_t capacity, const SCREEN_DEF* record)
{
    if (!record || record->text_count == 0)
        return 0;
    return Unpack_texts(dst, capacity, record->texts, record->text_bytes, record->text_count);
}

int32_t Unpack_screen_fields(SCREEN_FIELD* dst, int32_t capacity, const SCREEN_DEF* record)
{
    if (!record || record->field_count == 0)
        return 0;
    return Unpack_fields(dst, capacity, record->fields, record->field_bytes, record->field_count);
}

// Returns 1 with the dialog merged in, 0 with the screen alone, and -1 without a screen or when a
// list unpacked short. After -1 the copy may be incomplete, or hold part of the dialog.
int32_t Screen_build_working_copy(const SCREEN_DEF* screen, const SCREEN_DEF* dialog)
{
    if (!screen)
        return -1;
    cur_screen_def = *screen;
    dlg_f_fld_offset = 0;
    dlg_v_fld_offset = 0;
    const int32_t texts = Unpack_screen_texts(screen_texts, SCREEN_TEXTS_MAX, screen);
    const int32_t fields = Unpack_screen_fields(screen_fields, SCREEN_FIELDS_MAX, screen);
    // This also catches a screen with more entries than the arrays can hold, since unpacking stops
    // at their capacity.
    if (texts != screen->text_count || fields != screen->field_count)
        return -1;
    if (!dialog)
        return 0;
    // Tested before anything of the dialog is written, so after this 0 the screen's own copy is
    // whole and usable.
    if (screen->text_count + dialog->text_count > SCREEN_TEXTS_MAX ||
        screen->field_count + dialog->field_count > SCREEN_FIELDS_MAX)
        return 0;
    // The dialog's entries follow the screen's. With 12 screen fields, dialog field 0 lands at 12,
    // its neighbour index 2 becomes 14 and a start of 1 becomes 13.
    dlg_f_fld_offset = screen->text_count;
    dlg_v_fld_offset = screen->field_count;
    const int32_t dtexts = Unpack_screen_texts(screen_texts + dlg_f_fld_offset,
                                               SCREEN_TEXTS_MAX - dlg_f_fld_offset, dialog);
    const int32_t dfields = Unpack_screen_fields(screen_fields + dlg_v_fld_offset,
                                                 SCREEN_FIELDS_MAX - dlg_v_fld_offset, dialog);
    for (int32_t i = 0; i < dfields; ++i) {
        for (uint8_t& nb : screen_fields[dlg_v_fld_offset + i].nb) {
            // An index at or beyond the dialog's own count already means none; it must not
            // wrap round onto a real field.
            if (nb != NO_NEIGHBOUR)
                nb = nb + dlg_v_fld_offset < NO_NEIGHBOUR
                         ? static_cast<uint8_t>(nb + dlg_v_fld_offset)
                         : NO_NEIGHBOUR;
        }
    }
    cur_screen_def.text_count = static_cast<uint8_t>(screen->text_count + dialog->text_count);
    cur_screen_def.field_count = static_cast<uint8_t>(screen->field_count + dialog->field_count);
    // From here on the access check and the starting focus go by the dialog, while the other
    // members stay those of the screen.
    cur_screen_def.access = dialog->access;
    cur_screen_def.start = static_cast<uint8_t>(dialog->start + dlg_v_fld_offset);
    if (dtexts != dialog->text_count || dfields != dialog->field_count)
        return -1;
    return 1;
}

// With field_count at 0, loops over the working copy find nothing to do until a screen is built.
void Screen_records_reset()
{
    std::memset(&cur_screen_def, 0, sizeof cur_screen_def);
    std::memset(screen_texts, 0, sizeof screen_texts);
    std::memset(screen_fields, 0, sizeof screen_fields);
    dlg_f_fld_offset = 0;
    dlg_v_fld_offset = 0;
}

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "Mmi/screenrec", Screen_records_reset};
}
