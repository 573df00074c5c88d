// Field layouts of the array parameters.  db/params/fields/layouts.txt names them in the rows of
// the definition table.
#include "db/dbarray.h"
#include "db/dbtypes.h"

#include <array>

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

// A whole field of one byte, a 16-bit word, a signed word, a 32-bit int, or 16-bit tenths.
constexpr ARRAY_FIELD B(uint8_t offset, int row = DBT_BYTE) { return Whole(offset, 1, row, AF_BYTE); }
constexpr ARRAY_FIELD W(uint8_t offset, int row = DBT_WORD) { return Whole(offset, 2, row, AF_WORD); }
constexpr ARRAY_FIELD S(uint8_t offset, int row = DBT_SWORD) { return Whole(offset, 2, row, AF_SWORD); }
constexpr ARRAY_FIELD I(uint8_t offset) { return Whole(offset, 4, DBT_INT, AF_INT); }
constexpr ARRAY_FIELD T(uint8_t offset, int row = DBT_F2DEGF) { return Whole(offset, 2, row, AF_TENTHS); }

// A record's fields: the named ones, then one byte field for every byte from `from` to `size`
// that they leave out (records whose other bytes are flags, codes and counts).
template <size_t N, size_t M>
constexpr std::array<ARRAY_FIELD, N + M> With_bytes(const ARRAY_FIELD (&named)[N], uint8_t from)
{
    std::array<ARRAY_FIELD, N + M> out{};
    for (size_t k = 0; k < N; ++k)
        out[k] = named[k];
    for (size_t k = 0; k < M; ++k)
        out[N + k] = B(static_cast<uint8_t>(from + k));
    return out;
}

// A record of bytes only.
template <size_t M>
constexpr std::array<ARRAY_FIELD, M> All_bytes()
{
    std::array<ARRAY_FIELD, M> out{};
    for (size_t k = 0; k < M; ++k)
        out[k] = B(static_cast<uint8_t>(k));
    return out;
}

// Suction dew points: the ambient one and suction groups 1 to 5.
constexpr ARRAY_FIELD suct_dewpt_fields[] = {T(0), T(2), T(4), T(6), T(8), T(10)};

// Time of day (hhmm) and day code of a node's clock item.
constexpr ARRAY_FIELD clock_fields[] = {W(0, WTIME_ROW), B(2)};

// Today's opening and closing times (hhmm) and the active holiday.
constexpr ARRAY_FIELD store_hours_fields[] = {W(0, WTIME_ROW), W(2, WTIME_ROW), B(4)};

// Temperatures of a CT node in tenths, then the valid flag.
constexpr ARRAY_FIELD ct_temps_fields[] = {T(0), T(2), T(4), T(6), T(8), T(10), T(12), T(14), T(16), B(18)};

// Fifteen channel values of a CT node, then the contact bits.
constexpr ARRAY_FIELD ct_chanvals_fields[] = {S(0), S(2), S(4), S(6), S(8), S(10), S(12), S(14),
                                              S(16), S(18), S(20), S(22), S(24), S(26), S(28), B(30)};

// Second and third value records of a rooftop node.
constexpr ARRAY_FIELD rtc_value2_fields[] = {T(0, DBT_F2PCT), T(2, DBT_F2PCT), S(4), T(6), W(8), W(10),
                                             T(12, DBT_FLOAT2), T(14, DBT_FLOAT2), T(16), T(18), T(20)};
constexpr ARRAY_FIELD rtc_value3_fields[] = {T(0), T(2), T(4), T(6), B(8)};

// A 59x case controller: three temperatures, state bytes, four more temperatures.
constexpr ARRAY_FIELD case59_value_fields[] = {T(0), T(2), T(4), B(6), B(7), B(8), B(9),
                                               T(10), T(12), T(14), T(16)};

// A Dizavi Zerozo node: version and status bytes, case status, nine temperatures, the last
// defrost time (minutes of the day), alarm status, last defrost length; the rest bytes.
constexpr ARRAY_FIELD dm_value_named[] = {B(0), B(1), B(2), B(3), B(4), B(5), W(6),
                                          T(8), T(10), T(12), T(14), T(16), T(18), T(20), T(22), T(24),
                                          W(26, WTIME_ROW), W(28), B(30)};
constexpr auto dm_value_fields = With_bytes<19, 22>(dm_value_named, 31);

// What the controller sends a Dizavi Zerozo node: need-update flag, three signed hundredths,
// eight command bytes, the time and the alarm override.
constexpr ARRAY_FIELD dm_update_named[] = {W(0), S(2), S(4), S(6), B(8), B(9), B(10), B(11), B(12), B(13),
                                           B(14), B(15), W(16, WTIME_ROW), W(18)};
constexpr auto dm_update_fields = With_bytes<14, 2>(dm_update_named, 20);

// A RUZ node: target and a second temperature, then flags and states.
constexpr ARRAY_FIELD dc_status_named[] = {T(0), T(2)};
constexpr auto dc_status_fields = With_bytes<2, 26>(dc_status_named, 4);
constexpr ARRAY_FIELD dc_temps_fields[] = {T(0), T(2), T(4), T(6), T(8), T(10), T(12), T(14), T(16),
                                           T(18), T(20), T(22)};
constexpr ARRAY_FIELD dc_input2_fields[] = {B(0), B(1), B(2), B(3), B(4), B(5), B(6), B(7), T(8), T(10),
                                            T(12), T(14), B(16), B(17), B(18), B(19), B(20), B(21)};
// What the controller sends a RUZ node: send request, the minute of the day, weekday, status.
constexpr ARRAY_FIELD dc_out_named[] = {W(0), W(2), W(4), B(6), B(7)};
constexpr auto dc_out_fields = With_bytes<5, 6>(dc_out_named, 8);

// A QZ2 I/O module: the mask of sub-modules that answer, then states, error and counts.
constexpr ARRAY_FIELD qz2_status_named[] = {W(0)};
constexpr auto qz2_status_fields = With_bytes<1, 10>(qz2_status_named, 2);

// The database command channel: eight signed 32-bit words.
constexpr ARRAY_FIELD global_command_fields[] = {I(0), I(4), I(8), I(12), I(16), I(20), I(24), I(28)};

// A calculated-point formula token: operator, sub-kind, signed operand, four argument bytes.
constexpr ARRAY_FIELD formula_token_fields[] = {B(0), B(1), S(2), B(4), B(5), B(6), B(7)};

// A history LDP's working record: last value, repeat run, bytes in use, start and end times.
constexpr ARRAY_FIELD ldp_info_fields[] = {I(0), W(4), W(6), I(8), I(12)};

// A history heap: length (32-bit), update count, previous heap.
constexpr ARRAY_FIELD heap_info_fields[] = {I(0), W(4), W(6)};

constexpr auto bytes_3 = All_bytes<3>();
constexpr auto bytes_5 = All_bytes<5>();
constexpr auto bytes_6 = All_bytes<6>();
constexpr auto bytes_8 = All_bytes<8>();
constexpr auto bytes_11 = All_bytes<11>();
constexpr auto bytes_17 = All_bytes<17>();
constexpr auto bytes_24 = All_bytes<24>();
constexpr auto bytes_31 = All_bytes<31>();

template <size_t N>
constexpr uint32_t Count(const ARRAY_FIELD (&)[N])
{
    return static_cast<uint32_t>(N);
}
template <size_t N>
constexpr uint32_t Count(const std::array<ARRAY_FIELD, N>&)
{
    return static_cast<uint32_t>(N);
}

// Every field lies inside a record of `size` bytes.
template <class F>
constexpr bool Fits(const F& fields, int size)
{
    for (const ARRAY_FIELD& f : fields)
        if (f.offset + f.size > size) return false;
    return true;
}
static_assert(Fits(schedule_fields, 6));
static_assert(Fits(rtc_current_value_fields, 22));
static_assert(Count(rtc_current_value_fields) == 29);
static_assert(Fits(suct_dewpt_fields, 12) && Fits(clock_fields, 3) && Fits(store_hours_fields, 5));
static_assert(Fits(ct_temps_fields, 19) && Fits(ct_chanvals_fields, 31));
static_assert(Fits(rtc_value2_fields, 22) && Fits(rtc_value3_fields, 9) && Fits(case59_value_fields, 18));
static_assert(Fits(dm_value_fields, 53) && Fits(dm_update_fields, 22));
static_assert(Fits(dc_status_fields, 30) && Fits(dc_temps_fields, 24) && Fits(dc_input2_fields, 22));
static_assert(Fits(dc_out_fields, 14) && Fits(qz2_status_fields, 12) && Fits(global_command_fields, 32));
static_assert(Fits(formula_token_fields, 8) && Fits(ldp_info_fields, 16) && Fits(heap_info_fields, 8));
}  // namespace

constexpr ARRAY_LAYOUT schedule_record_layout{schedule_fields, Count(schedule_fields)};
constexpr ARRAY_LAYOUT rtc_current_value_layout{rtc_current_value_fields,
                                                Count(rtc_current_value_fields)};
constexpr ARRAY_LAYOUT suct_dewpt_layout{suct_dewpt_fields, Count(suct_dewpt_fields)};
constexpr ARRAY_LAYOUT clock_record_layout{clock_fields, Count(clock_fields)};
constexpr ARRAY_LAYOUT store_hours_layout{store_hours_fields, Count(store_hours_fields)};
constexpr ARRAY_LAYOUT ct_temps_layout{ct_temps_fields, Count(ct_temps_fields)};
constexpr ARRAY_LAYOUT ct_chanvals_layout{ct_chanvals_fields, Count(ct_chanvals_fields)};
constexpr ARRAY_LAYOUT rtc_value2_layout{rtc_value2_fields, Count(rtc_value2_fields)};
constexpr ARRAY_LAYOUT rtc_value3_layout{rtc_value3_fields, Count(rtc_value3_fields)};
constexpr ARRAY_LAYOUT case59_value_layout{case59_value_fields, Count(case59_value_fields)};
constexpr ARRAY_LAYOUT dm_value_layout{dm_value_fields.data(), Count(dm_value_fields)};
constexpr ARRAY_LAYOUT dm_update_layout{dm_update_fields.data(), Count(dm_update_fields)};
constexpr ARRAY_LAYOUT dc_status_layout{dc_status_fields.data(), Count(dc_status_fields)};
constexpr ARRAY_LAYOUT dc_temps_layout{dc_temps_fields, Count(dc_temps_fields)};
constexpr ARRAY_LAYOUT dc_input2_layout{dc_input2_fields, Count(dc_input2_fields)};
constexpr ARRAY_LAYOUT dc_out_layout{dc_out_fields.data(), Count(dc_out_fields)};
constexpr ARRAY_LAYOUT qz2_status_layout{qz2_status_fields.data(), Count(qz2_status_fields)};
constexpr ARRAY_LAYOUT global_command_layout{global_command_fields, Count(global_command_fields)};
constexpr ARRAY_LAYOUT formula_token_layout{formula_token_fields, Count(formula_token_fields)};
constexpr ARRAY_LAYOUT ldp_info_layout{ldp_info_fields, Count(ldp_info_fields)};
constexpr ARRAY_LAYOUT heap_info_layout{heap_info_fields, Count(heap_info_fields)};
constexpr ARRAY_LAYOUT bytes3_layout{bytes_3.data(), Count(bytes_3)};
constexpr ARRAY_LAYOUT bytes5_layout{bytes_5.data(), Count(bytes_5)};
constexpr ARRAY_LAYOUT bytes6_layout{bytes_6.data(), Count(bytes_6)};
constexpr ARRAY_LAYOUT bytes8_layout{bytes_8.data(), Count(bytes_8)};
constexpr ARRAY_LAYOUT bytes11_layout{bytes_11.data(), Count(bytes_11)};
constexpr ARRAY_LAYOUT bytes17_layout{bytes_17.data(), Count(bytes_17)};
constexpr ARRAY_LAYOUT bytes24_layout{bytes_24.data(), Count(bytes_24)};
constexpr ARRAY_LAYOUT bytes31_layout{bytes_31.data(), Count(bytes_31)};
