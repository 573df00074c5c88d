// The point kinds: the rows of POINT_KIND_DEF (0-16: the I/O points of the boards, then the node
// kinds of the field network) and the further kinds a decoded point address may carry.  Every
// layer that names a kind, the node layer included, takes it from here.
//
// BDPT_KIND is a scoped type: a kind is held, passed and compared as a member, and the compiler
// refuses a bare number where a kind is meant.  A kind becomes a number, or a number a kind, only
// through the two conversions below, where the kind is read from or written to its stored or wire
// form (a record's byte, a message, a request's attribute) or indexes a table of the kinds.
#pragma once
#include <cstddef>
#include <cstdint>

enum class BDPT_KIND : uint8_t {
    // The point kinds 0-16; 0-3 are the boards' I/O kinds, 4-16 the node kinds ("59X" to "GN").
    BDPT_KIND_OI = 0, BDPT_KIND_RO = 1, BDPT_KIND_SI = 2, BDPT_KIND_VO = 3, BDPT_KIND_59X = 4,
    BDPT_KIND_RT = 5, BDPT_KIND_EM = 6, BDPT_KIND_LP = 7, BDPT_KIND_RX = 8, BDPT_KIND_CM = 9,
    BDPT_KIND_JT = 10, BDPT_KIND_DM = 11, BDPT_KIND_CT = 12, BDPT_KIND_DC = 13, BDPT_KIND_CH = 14,
    BDPT_KIND_CR = 15, BDPT_KIND_GN = 16,
    BDPT_KIND_LAST = BDPT_KIND_GN,
    // The boards' I/O kinds run 0..BDPT_KIND_BOARD_LAST, the digital ones (OI, RO) first.
    BDPT_KIND_DIGITAL_LAST = BDPT_KIND_RO,
    BDPT_KIND_BOARD_LAST = BDPT_KIND_VO,
    BDPT_KIND_BOARD_COUNT = BDPT_KIND_BOARD_LAST + 1,
    BDPT_KIND_NODE_FIRST = BDPT_KIND_59X,

    // Kinds a record resolves to besides the point kinds 0-16.
    BDPT_KIND_RCO = 20,
    BDPT_KIND_CTL = 21,
    BDPT_KIND_CAL = 22,
    // Alternative text layouts a caller may set as the record's kind before Bdpt_to_text: 70 an
    // RCO layout with the channel as it stands, 71 and 121 the two controller layouts with node =
    // module x 100 + node.
    BDPT_KIND_TEXT_RCO = 70,
    BDPT_KIND_TEXT_CTL = 71,
    BDPT_KIND_TEXT_CTL2 = 121,
    // No kind: a record that resolved to nothing, an alarm that belongs to no point.
    BDPT_KIND_INVALID = 255,
};
using enum BDPT_KIND;

// What a number outside the byte a kind is kept in (below 0, above 255) becomes: a value no
// member has, which every check of a kind refuses, as it refused the number itself while kinds
// were held in integers; it never wraps onto a member (256 onto OI, -1 onto the "any" kind).
constexpr int32_t BDPT_KIND_NUMBER_MAX = 255;
constexpr BDPT_KIND BDPT_KIND_OUT_OF_RANGE = static_cast<BDPT_KIND>(254);

// The kind a stored or wire number stands for.
constexpr BDPT_KIND Bdpt_kind_from_number(int32_t number)
{
    return number >= 0 && number <= BDPT_KIND_NUMBER_MAX ? static_cast<BDPT_KIND>(number) : BDPT_KIND_OUT_OF_RANGE;
}

// The number of a kind, for its stored or wire form or as the index of a table of the kinds.
constexpr int32_t Bdpt_kind_number(BDPT_KIND kind) { return static_cast<int32_t>(kind); }

// The kinds from first to last in number order, for a loop over a run of kinds:
//   for (const BDPT_KIND k : Bdpt_kinds(BDPT_KIND_OI, BDPT_KIND_LAST)) ...
struct BDPT_KIND_RUN {
    struct iterator {
        uint16_t at;
        constexpr BDPT_KIND operator*() const { return static_cast<BDPT_KIND>(at); }
        constexpr iterator& operator++() { ++at; return *this; }
        constexpr bool operator!=(const iterator& other) const { return at != other.at; }
    };
    BDPT_KIND first;
    BDPT_KIND last;
    constexpr iterator begin() const { return {static_cast<uint16_t>(first)}; }
    constexpr iterator end() const { return {static_cast<uint16_t>(static_cast<uint16_t>(last) + 1)}; }
};
constexpr BDPT_KIND_RUN Bdpt_kinds(BDPT_KIND first, BDPT_KIND last) { return {first, last}; }

// A table with one row per kind number 0..N-1, indexed by the kind.  Like a plain array it does
// not check the index: the caller checks the kind against the table's extent first (Has).
template <typename T, size_t N>
struct BDPT_KIND_TABLE {
    T rows[N];
    constexpr const T& operator[](BDPT_KIND kind) const { return rows[static_cast<size_t>(kind)]; }
    constexpr T& operator[](BDPT_KIND kind) { return rows[static_cast<size_t>(kind)]; }
    // True when the table has a row for the kind.
    static constexpr bool Has(BDPT_KIND kind) { return static_cast<size_t>(kind) < N; }
    static constexpr size_t size() { return N; }
    bool operator==(const BDPT_KIND_TABLE&) const = default;
};

// Writes a kind as its number to a text stream that takes numbers (a test's message, a trace).
template <class STREAM>
auto operator<<(STREAM& out, BDPT_KIND kind) -> decltype(out << int32_t{})
{
    return out << Bdpt_kind_number(kind);
}
