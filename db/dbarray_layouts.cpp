// Field layouts of the array parameters.  db/params/fields/layouts.txt names them in the rows of
// the definition table.
#include "db/dbarray.h"
#include "db/dbtypes.h"

namespace {
constexpr uint8_t BOOL_ROW = 2;
constexpr uint8_t WTIME_ROW = 12;

constexpr ARRAY_FIELD Whole(uint8_t offset, uint8_t size, int row, uint8_t type, uint8_t label = 0)
{
    return ARRAY_FIELD{offset, size, static_cast<uint8_t>(row), type, label, 0, 0};
}

// A part of one byte: the bits `mask`, lowest bit at `shift`.
constexpr ARRAY_FIELD Bits(uint8_t offset, int row, uint8_t label, uint8_t shift, uint16_t mask)
{
    return ARRAY_FIELD{offset, 1, static_cast<uint8_t>(row), AF_BYTE, label, shift, mask};
}

constexpr ARRAY_FIELD Flag(uint8_t offset, uint8_t label, uint8_t bit)
{
    return Bits(offset, BOOL_ROW, label, bit, static_cast<uint16_t>(1u << bit));
}

// Schedule entry: start and length words (minutes), day mask, holiday mask.
constexpr ARRAY_FIELD schedule_fields[] = {
    Whole(0, 2, WTIME_ROW, AF_WORD),
    Whole(2, 2, WTIME_ROW, AF_WORD),
    Whole(4, 1, DBT_BYTE, AF_BYTE),
    Whole(5, 1, DBT_BYTE, AF_BYTE),
};

// Current values of a rooftop node, in the order its screen rows show them: the relay outputs
// (byte 21), humidities and temperatures in tenths, the inputs and the unit's state (byte 20),
// then the stage halves of bytes 16 to 19.
constexpr ARRAY_FIELD rtc_current_value_fields[] = {
    Flag(21, 11, 0), Flag(21, 12, 1), Flag(21, 13, 2), Flag(21, 14, 3),
    Flag(21, 15, 4), Flag(21, 16, 5), Flag(21, 17, 6), Flag(21, 18, 7),
    Whole(0, 2, DBT_F2PCT, AF_TENTHS, 21),
    Whole(2, 2, DBT_F2PCT, AF_TENTHS, 22),
    Whole(4, 2, DBT_F2PCT, AF_TENTHS, 23),
    Whole(6, 2, DBT_F2DEGF, AF_TENTHS, 24),
    Whole(8, 2, DBT_F2DEGF, AF_TENTHS, 25),
    Whole(10, 2, DBT_F2DEGF, AF_TENTHS, 26),
    Whole(12, 2, DBT_F2DEGF, AF_TENTHS, 27),
    Whole(14, 2, DBT_F2DEGF, AF_TENTHS, 28),
    Flag(20, 1, 0), Flag(20, 2, 1), Flag(20, 3, 2), Flag(20, 4, 3),
    Bits(20, DBT_BYTE, 0, 4, 0xF0),
    Bits(16, DBT_BYTE, 0, 4, 0xF0), Bits(16, DBT_BYTE, 0, 0, 0x0F),
    Bits(17, DBT_BYTE, 0, 4, 0xF0), Bits(17, DBT_BYTE, 0, 0, 0x0F),
    Bits(18, DBT_BYTE, 0, 4, 0xF0), Bits(18, DBT_BYTE, 0, 0, 0x0F),
    Bits(19, DBT_BYTE, 0, 4, 0xF0), Bits(19, DBT_BYTE, 0, 0, 0x0F),
};

template <size_t N>
constexpr uint32_t Count(const ARRAY_FIELD (&)[N])
{
    return static_cast<uint32_t>(N);
}

// Every field lies inside a record of `size` bytes.
template <size_t N>
constexpr bool Fits(const ARRAY_FIELD (&fields)[N], int size)
{
    for (const ARRAY_FIELD& f : fields)
        if (f.offset + f.size > size) return false;
    return true;
}
static_assert(Fits(schedule_fields, 6));
static_assert(Fits(rtc_current_value_fields, 22));
static_assert(Count(rtc_current_value_fields) == 29);
}  // namespace

constexpr ARRAY_LAYOUT schedule_record_layout{schedule_fields, Count(schedule_fields)};
constexpr ARRAY_LAYOUT rtc_current_value_layout{rtc_current_value_fields,
                                                Count(rtc_current_value_fields)};
