#include "db/dbarray.h"

#include <cmath>
#include <cstring>

namespace {
// At most this many bytes of a number field are read or written.
constexpr int NUMBER_BYTES = 4;

// Width in bytes of a number field's value; 0 for a text or unknown type.
int Value_width(const ARRAY_FIELD& f)
{
    switch (f.field_type) {
    case AF_BYTE: return 1;
    case AF_WORD:
    case AF_SWORD: return 2;
    case AF_TENTHS: return f.size == 2 ? 2 : 4;
    case AF_INT: return 4;
    default: return 0;
    }
}

int Copy_len(const ARRAY_FIELD& f) { return f.size < NUMBER_BYTES ? f.size : NUMBER_BYTES; }

// The field's bytes, zero-filled beyond its size.
void Load(const void* record, const ARRAY_FIELD& f, uint8_t (&b)[NUMBER_BYTES])
{
    std::memset(b, 0, sizeof b);
    std::memcpy(b, static_cast<const uint8_t*>(record) + f.offset, Copy_len(f));
}

void Store(void* record, const ARRAY_FIELD& f, const uint8_t (&b)[NUMBER_BYTES])
{
    std::memcpy(static_cast<uint8_t*>(record) + f.offset, b, Copy_len(f));
}

// The field's bits at its width, unsigned.
uint32_t Raw_bits(const uint8_t (&b)[NUMBER_BYTES], int width)
{
    if (width == 1) return b[0];
    if (width == 2) {
        uint16_t w;
        std::memcpy(&w, b, 2);
        return w;
    }
    uint32_t v;
    std::memcpy(&v, b, 4);
    return v;
}

void Put_bits(uint8_t (&b)[NUMBER_BYTES], int width, uint32_t v)
{
    if (width == 1) {
        b[0] = static_cast<uint8_t>(v);
    } else if (width == 2) {
        const uint16_t w = static_cast<uint16_t>(v);
        std::memcpy(b, &w, 2);
    } else {
        std::memcpy(b, &v, 4);
    }
}

uint32_t Masked(uint32_t bits, const ARRAY_FIELD& f)
{
    return f.shift < 32 ? (bits & f.mask) >> f.shift : 0;
}

// The field's value as stored: a count of tenths for tenths fields.  False for a text field or
// an unknown type.
bool Read_field(const void* record, const ARRAY_FIELD* f, int64_t* out)
{
    const int width = record != nullptr && f != nullptr ? Value_width(*f) : 0;
    if (width == 0) return false;
    uint8_t b[NUMBER_BYTES];
    Load(record, *f, b);
    const uint32_t bits = Raw_bits(b, width);
    if (f->mask != 0) {
        *out = Masked(bits, *f);
        return true;
    }
    switch (f->field_type) {
    case AF_SWORD: *out = static_cast<int16_t>(bits); break;
    case AF_TENTHS: *out = width == 2 ? int64_t{static_cast<int16_t>(bits)}
                                      : int64_t{static_cast<int32_t>(bits)}; break;
    case AF_INT: *out = static_cast<int32_t>(bits); break;
    default: *out = bits; break;
    }
    return true;
}

// Writes a value already brought to the field's scale.
int32_t Write_field(int64_t scaled, void* record, const ARRAY_FIELD* f)
{
    const int width = record != nullptr && f != nullptr ? Value_width(*f) : 0;
    if (width == 0) return DB_TYPE;
    uint8_t b[NUMBER_BYTES];
    Load(record, *f, b);
    uint32_t v = static_cast<uint32_t>(scaled);
    if (f->mask != 0) {
        // Only the field's own bits change, whatever the width of the value.
        const uint32_t shifted = f->shift < 32 ? v << f->shift : 0;
        v = (Raw_bits(b, width) & ~uint32_t{f->mask}) | (shifted & f->mask);
    }
    Put_bits(b, width, v);
    Store(record, *f, b);
    return DB_AOK;
}

// A float rounded half away from zero to a count of `scale` parts of a unit, truncated; values
// beyond 32 bits are held at the nearest end and a NaN gives 0.
int64_t Round_float(float value, int scale)
{
    const double x = value;
    if (std::isnan(x)) return 0;
    const double half = scale == 10 ? 0.05 : 0.5;
    const double r = (x >= 0 ? x + half : x - half) * scale;
    if (r >= 2147483647.0) return INT32_MAX;
    if (r <= -2147483648.0) return INT32_MIN;
    return static_cast<int64_t>(r);
}

void Reverse(uint8_t* p, int n)
{
    for (int i = 0, j = n - 1; i < j; ++i, --j) {
        const uint8_t t = p[i];
        p[i] = p[j];
        p[j] = t;
    }
}
}  // namespace

int32_t Db_array_get_int(const void* record, const ARRAY_FIELD* field)
{
    int64_t v;
    if (!Read_field(record, field, &v)) return 0;
    if (field->field_type == AF_TENTHS) v = v >= 0 ? (v + 5) / 10 : (v - 5) / 10;
    return static_cast<int32_t>(v);
}

float Db_array_get_float(const void* record, const ARRAY_FIELD* field)
{
    int64_t v;
    if (!Read_field(record, field, &v)) return 0;
    if (field->field_type == AF_TENTHS) return static_cast<float>(static_cast<double>(v) / 10.0);
    return static_cast<float>(v);
}

int32_t Db_array_set_int(int32_t value, void* record, const ARRAY_FIELD* field)
{
    const int64_t scaled =
        field != nullptr && field->field_type == AF_TENTHS ? int64_t{value} * 10 : value;
    return Write_field(scaled, record, field);
}

int32_t Db_array_set_float(float value, void* record, const ARRAY_FIELD* field)
{
    const int scale = field != nullptr && field->field_type == AF_TENTHS ? 10 : 1;
    return Write_field(Round_float(value, scale), record, field);
}

int32_t Db_array_swap_bytes(void* record, const ARRAY_LAYOUT* layout, int32_t length)
{
    if (layout == nullptr || layout->fields == nullptr) return DB_TYPE;
    if (record == nullptr) return DB_AOK;
    auto* rec = static_cast<uint8_t*>(record);
    for (uint32_t i = 0; i < layout->count; ++i) {
        const ARRAY_FIELD& f = layout->fields[i];
        // Fields sharing a byte each count once by their place, not by adding up their sizes, so
        // every field inside the record is reached.
        if (f.offset + f.size > length) continue;
        if (f.size < 2) continue;
        int n = 0;
        switch (f.field_type) {
        case AF_WORD:
        case AF_SWORD: n = 2; break;
        case AF_TENTHS: n = f.size == 2 ? 2 : 4; break;
        case AF_INT: n = 4; break;
        default: break;
        }
        if (n > f.size) continue;   // a number wider than its field would reach its neighbour
        Reverse(rec + f.offset, n);
    }
    return DB_AOK;
}
