#include "db/dbconv.h"

#include <cstring>

#include "db/dbrules.h"
#include "kernel/round.h"
#include "db/dbtypes.h"
#include "host/host_reset.h"

DB_ADDRESS_NAME_FN db_address_name = nullptr;

namespace {

constexpr int EB = DB_BYTE, EW = DB_WORD, EF = DB_FLOAT, ET = DB_SWORD, EI = DB_INT, ES = DB_STRING,
              EA = DB_ARRAY;

// ---------------------------------------------------------------------------------------------
// Element access, always bounded by the element's width.

// Bytes of one stored element; 0 when the definition's element size cannot hold the type (or a
// text or record is larger than the callback record can copy), which the converters refuse.
int Stored_width(int type, const PARM_DEF* d)
{
    const int size = d->elem_size;
    int w = size;
    switch (type) {
    case EB: w = 1; break;
    case EW:
    case ET: w = 2; break;
    case EF: w = size == 4 ? 4 : 2; break;
    case EI: w = 4; break;
    default: break;
    }
    if (w <= 0 || w > size) return 0;
    if ((type == ES || type == EA) && w > DB_MAX_TEXT_ELEM) return 0;
    return w;
}

// Bytes of one value of a numeric caller type.
constexpr int Caller_width(int type)
{
    return type == EB ? 1 : (type == EW || type == ET) ? 2 : 4;
}

bool Record_usable(const DB_CONV_ARGS* ca)
{
    return ca->def && ca->storage && ca->buffer && ca->elem_index >= 0 && ca->caller_index >= 0;
}

uint8_t* Elem_ptr(const DB_CONV_ARGS* ca, int w)
{
    return static_cast<uint8_t*>(ca->storage) + static_cast<size_t>(ca->elem_index) * w;
}

uint8_t* Caller_ptr(const DB_CONV_ARGS* ca, int w)
{
    return static_cast<uint8_t*>(ca->buffer) + static_cast<size_t>(ca->caller_index) * w;
}

// A stored number, zero- or sign-extended as its type is; floats as their count of tenths.
int64_t Read_num(int type, const uint8_t* p, int w)
{
    switch (type) {
    case EB: return p[0];
    case EW: {
        uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
    }
    case ET: {
        int16_t v;
        std::memcpy(&v, p, 2);
        return v;
    }
    case EF:
        if (w == 4) {
            int32_t v;
            std::memcpy(&v, p, 4);
            return v;
        } else {
            int16_t v;
            std::memcpy(&v, p, 2);
            return v;
        }
    default: {
        int32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
    }
}

// Stores the low bytes of v at the element's width.
void Write_num(int type, uint8_t* p, int w, int64_t v)
{
    if (type == EB) {
        p[0] = static_cast<uint8_t>(v);
    } else if (w == 2) {
        const uint16_t x = static_cast<uint16_t>(v);
        std::memcpy(p, &x, 2);
    } else {
        const uint32_t x = static_cast<uint32_t>(v);
        std::memcpy(p, &x, 4);
    }
}

// A value of a numeric caller type other than float.
int64_t Read_caller_int(int type, const uint8_t* p)
{
    return Read_num(type, p, Caller_width(type));
}

void Write_caller_int(int type, uint8_t* p, int64_t v)
{
    Write_num(type, p, Caller_width(type), v);
}

void Write_caller_float(uint8_t* p, float f)
{
    std::memcpy(p, &f, 4);
}

// Whole units from tenths, half away from zero.
int64_t Round_tenths(int64_t v)
{
    return v >= 0 ? (v + 5) / 10 : (v - 5) / 10;
}

bool Fits(int caller, int64_t v)
{
    switch (caller) {
    case EB: return v >= 0 && v <= 255;
    case EW: return v >= 0 && v <= 65535;
    case ET: return v >= -32768 && v <= 32767;
    default: return v >= INT32_MIN && v <= INT32_MAX;
    }
}

// Bounded text helpers.
int Text_len(const uint8_t* s, int max)
{
    int n = 0;
    while (n < max && s[n] != 0) n++;
    return n;
}

// Each character equals the default or lies within the limits.
bool Chars_accepted(const DB_CONV_ARGS* ca, const uint8_t* s, int n)
{
    for (int i = 0; i < n; i++) {
        const int c = s[i];
        if (c != ca->default_value && (c < ca->min_value || c > ca->max_value)) return false;
    }
    return true;
}

bool Limits_narrower_than_byte(const DB_CONV_ARGS* ca)
{
    return ca->min_value > 0 || ca->max_value < 255;
}

// ---------------------------------------------------------------------------------------------
// Callback records.

// The new-value field carries a number as stored, or the address of a text or record.
void Set_new_value_num(PARM_CB_ARGS* cb, int32_t v)
{
    cb->new_value = v;
}

void Set_new_value_ptr(PARM_CB_ARGS* cb, void* p)
{
    cb->new_value = reinterpret_cast<intptr_t>(p);
}

// The element's zero-based position in each dimension, as the default rule takes it (the flat
// index for a one-dimensional point-indexed value).
void Rule_positions(const DB_CONV_ARGS* ca, int32_t pos[RULE_POSITIONS])
{
    const PARM_DEF* d = ca->def;
    for (int j = 0; j < RULE_POSITIONS; j++)
        pos[j] = ca->loc && j < d->num_dims ? ca->loc[j] : 0;
    if (d->num_dims == 1 && d->point_role == POINT_ROLE_INDEXED)
        pos[0] = ca->elem_index;
}

bool Default_rule_applies(const DB_CONV_ARGS* ca)
{
    return ca->call_code == DB_CALL_PUTDEFAULT && ca->def->default_rule != nullptr;
}

// ---------------------------------------------------------------------------------------------
// Generated names: an empty stored name reads as the display name of its source element.

constexpr int NAME_TEXT_LEN = 15;

struct NAME_SOURCE {
    int32_t pnum;       // -1 when the owner of a point is not known
    int32_t index[3];   // 1-based, 0 for a missing dimension
};

// The parameters that record the owner of each analog point, digital point and node.
struct NAME_OWNER {
    uint8_t kind;
    uint16_t pnum_parm;
    uint16_t dim_parm[3];
};
constexpr NAME_OWNER name_owners[] = {
    {DK_ANLG, boot_anlg_pnum, {boot_anlg_dim1, boot_anlg_dim2, boot_anlg_dim3}},
    {DK_DIGI, boot_digi_pnum, {boot_digi_dim1, boot_digi_dim2, boot_digi_dim3}},
    {DK_OCTL, boot_octl_pnum, {boot_octl_dim1, boot_octl_dim2, boot_octl_dim3}},
};

// Element i of a recorded owner parameter of the given type; -1 when it cannot be read.
int32_t Owner_value(uint16_t pnum, int type, int32_t i)
{
    const int32_t idx = Db_parm_index(pnum);
    if (idx < 0) return -1;
    const PARM_DEF& d = parm_def[idx];
    if (d.elem_type != type || !d.storage || i < 0 || static_cast<uint32_t>(i) >= Db_parm_elements(idx))
        return -1;
    const int w = Stored_width(type, &d);
    if (!w) return -1;
    return static_cast<int32_t>(Read_num(type, static_cast<const uint8_t*>(d.storage) + static_cast<size_t>(i) * w, w));
}

// The source parameter and indexes of a name element: the recorded owner of an analog point,
// digital point or node, or the name parameter itself.
NAME_SOURCE Name_source(const DB_CONV_ARGS* ca)
{
    const PARM_DEF* d = ca->def;
    NAME_SOURCE src{};
    const int first_kind = d->num_dims > 0 ? d->dim_kind[0] : 0;
    for (const NAME_OWNER& o : name_owners) {
        if (o.kind != first_kind) continue;
        src.pnum = Owner_value(o.pnum_parm, EW, ca->elem_index);
        for (int j = 0; j < 3 && src.pnum >= 0; j++) {
            src.index[j] = Owner_value(o.dim_parm[j], EB, ca->elem_index);
            if (src.index[j] < 0) src.pnum = -1;
        }
        return src;
    }
    src.pnum = d->pnum;
    const int nd = d->num_dims < 3 ? d->num_dims : 3;
    for (int j = 0; j < nd; j++) src.index[j] = (ca->loc ? ca->loc[j] : 0) + 1;
    return src;
}

// Writes the generated name into out (cap bytes, at most cap - 1 characters and a terminator).
// False, with out untouched, when the source parameter is undefined or has no display name.
bool Generated_name(const DB_CONV_ARGS* ca, uint8_t* out, int cap)
{
    if (cap < 1) return false;
    const NAME_SOURCE src = Name_source(ca);
    if (src.pnum < 0) return false;
    const PARM_DEF* sd = ca->def;
    int32_t sidx = ca->def_index;
    if (src.pnum != sd->pnum) {
        sidx = Db_parm_index(src.pnum);
        if (sidx < 0) return false;
        sd = &parm_def[sidx];
    }
    if (!sd->display_name) return false;

    DIMS_VECTOR dims{};
    const int nd = sd->num_dims < 3 ? sd->num_dims : 3;
    for (int j = 0; j < nd; j++) {
        const int kind = sd->dim_kind[j];
        if (kind > 0 && kind < DIM_KIND_COUNT) dims.v[kind] = src.index[j];
    }
    // The builder writes at most the text length and a terminator; it gets a scratch area of
    // its own so that a slot smaller than that is never overrun.
    uint8_t scratch[DB_MAX_TEXT_ELEM + 8] = {};
    PARM_CB_ARGS r{};
    r.pnum = src.pnum;
    r.def_index = sidx;
    r.dims = &dims;
    r.text_len = NAME_TEXT_LEN;
    r.lang = ca->lang;
    Set_new_value_ptr(&r, scratch);
    sd->display_name(&r);
    scratch[sizeof scratch - 1] = 0;

    const int n = Text_len(scratch, cap - 1);
    std::memcpy(out, scratch, n);
    out[n] = 0;
    return true;
}

// The name of a point or node that nothing names, by the installed namer; false for any other
// name parameter, a point without an address, or while none is installed.
bool Address_name(const DB_CONV_ARGS* ca, uint8_t* out, int cap)
{
    return cap >= 1 && ca->elem_index >= 0 && db_address_name &&
           db_address_name(ca->def->pnum, ca->elem_index + 1, reinterpret_cast<char*>(out), cap);
}

// What an empty name reads as: the generated name, else the address name of a point.  False,
// with out untouched, when there is neither.
bool Name_for_empty(const DB_CONV_ARGS* ca, uint8_t* out, int cap)
{
    uint8_t generated[DB_MAX_TEXT_ELEM + 1];
    if (Generated_name(ca, generated, sizeof generated) && generated[0] != 0) {
        const int n = Text_len(generated, cap - 1);
        std::memcpy(out, generated, n);
        out[n] = 0;
        return true;
    }
    return Address_name(ca, out, cap);
}

// ---------------------------------------------------------------------------------------------
// Get converters.

// A stored number (at p, w bytes) into the caller's value at out in a numeric caller type C:
// floats as their value (tenths for a float element), other types rounded from tenths and
// narrowed; a value the caller's type cannot hold gives the default (0 when that does not fit
// either) and TYPE.
template <int S, int C>
[[gnu::always_inline]] inline DB_STATUS Number_out(const uint8_t* p, int w, uint8_t* out, int32_t default_value)
{
    const int64_t s = Read_num(S, p, w);
    if constexpr (C == EF) {
        const float f = S == EF ? static_cast<float>(static_cast<double>(s) / 10.0) : static_cast<float>(s);
        Write_caller_float(out, f);
        return DB_AOK;
    } else {
        const int64_t v = S == EF ? Round_tenths(s) : s;
        if (Fits(C, v)) {
            Write_caller_int(C, out, v);
            return DB_AOK;
        }
        const int64_t dv = S == EF ? Round_tenths(default_value) : default_value;
        Write_caller_int(C, out, Fits(C, dv) ? dv : 0);
        return DB_TYPE;
    }
}

// Numeric stored types.
template <int S, int C>
DB_STATUS Get_num(DB_CONV_ARGS* ca)
{
    if (!Record_usable(ca)) return DB_TYPE;
    const int w = Stored_width(S, ca->def);
    if (!w) return DB_TYPE;
    const uint8_t* p = Elem_ptr(ca, w);

    if constexpr (C == ES) {
        // Refused: one zero byte at byte k of the caller's buffer, whatever the stored width.
        Caller_ptr(ca, 1)[0] = 0;
        return DB_TYPE;
    } else if constexpr (C == EA) {
        std::memcpy(Caller_ptr(ca, w), p, w);
        return DB_AOK;
    } else {
        return Number_out<S, C>(p, w, Caller_ptr(ca, Caller_width(C)), ca->default_value);
    }
}

// Get_num of one element into the caller's first value, without a converter record.
template <int S, int C>
DB_STATUS Get_plain_num(const DB_PLAIN_GET& g)
{
    const PARM_DEF& d = *g.def;
    const int w = Stored_width(S, &d);
    if (!w || !d.storage || !g.dest) return DB_TYPE;
    const uint8_t* p = static_cast<const uint8_t*>(d.storage) + static_cast<size_t>(g.elem_index) * w;
    return Number_out<S, C>(p, w, static_cast<uint8_t*>(g.dest), d.default_value);
}

// Text and record stored, numeric caller: the default, narrowed to the caller's type.
template <int C>
DB_STATUS Get_default(DB_CONV_ARGS* ca)
{
    if (!Record_usable(ca)) return DB_TYPE;
    if constexpr (C == EF)
        Write_caller_float(Caller_ptr(ca, 4), static_cast<float>(ca->default_value));
    else
        Write_caller_int(C, Caller_ptr(ca, Caller_width(C)), ca->default_value);
    return DB_TYPE;
}

// Copies the stored text into the caller's slot, terminated, the rest of the slot left as it
// was.  Returns the text's length, or -1 when the element cannot be read as a text.
int Copy_text_out(DB_CONV_ARGS* ca, uint8_t** dst, int* n)
{
    if (!Record_usable(ca)) return -1;
    *n = Stored_width(ES, ca->def);
    if (!*n) return -1;
    const uint8_t* src = Elem_ptr(ca, *n);
    *dst = Caller_ptr(ca, *n);
    const int len = Text_len(src, *n - 1);
    std::memmove(*dst, src, len);
    (*dst)[len] = 0;
    return len;
}

// Text to text, with the generated name for an empty name.
DB_STATUS Get_text(DB_CONV_ARGS* ca)
{
    uint8_t* dst;
    int n;
    const int len = Copy_text_out(ca, &dst, &n);
    if (len < 0) return DB_TYPE;
    if (len == 0 && ca->def->type_row == DBT_NAME && !Name_for_empty(ca, dst, n) && n >= 2) {
        dst[0] = '?';
        dst[1] = 0;
    }
    return DB_AOK;
}

// Text into a record slot: terminated, the rest of the slot left as it was.
DB_STATUS Get_text_to_record(DB_CONV_ARGS* ca)
{
    uint8_t* dst;
    int n;
    return Copy_text_out(ca, &dst, &n) < 0 ? DB_TYPE : DB_AOK;
}

// Record into a text slot: up to the first zero byte, the rest of the slot zero-filled.
DB_STATUS Get_record_to_text(DB_CONV_ARGS* ca)
{
    if (!Record_usable(ca)) return DB_TYPE;
    const int n = Stored_width(EA, ca->def);
    if (!n) return DB_TYPE;
    const uint8_t* src = Elem_ptr(ca, n);
    uint8_t* dst = Caller_ptr(ca, n);
    const int len = Text_len(src, n - 1);
    std::memmove(dst, src, len);
    std::memset(dst + len, 0, n - len);
    return DB_AOK;
}

DB_STATUS Get_record(DB_CONV_ARGS* ca)
{
    if (!Record_usable(ca)) return DB_TYPE;
    const int n = Stored_width(EA, ca->def);
    if (!n) return DB_TYPE;
    std::memmove(Caller_ptr(ca, n), Elem_ptr(ca, n), n);
    return DB_AOK;
}

// ---------------------------------------------------------------------------------------------
// Put converters.

bool Put_usable(const DB_CONV_ARGS* ca)
{
    return Record_usable(ca) && ca->cb != nullptr;
}

// Steps after the store: written flag, change action, and on a refusal the old element back
// (and the store hook told so when it had seen the new one). old_field is what the callback
// record's old-value field holds for the element (field_len bytes), given to the hook.
DB_STATUS Finish_put(DB_CONV_ARGS* ca, uint8_t* elem, const uint8_t* old_raw, int n, const void* old_field,
                     int field_len)
{
    PARM_CB_ARGS* cb = ca->cb;
    if (cb->written != 2) cb->written = ca->changed ? 1 : 0;
    if (!ca->has_change_action || !ca->def->change_action) return DB_AOK;
    const DB_STATUS r = ca->def->change_action(cb);
    if (r == DB_AOK) return DB_AOK;
    std::memcpy(elem, old_raw, n);
    if (ca->changed && ca->store_hook) {
        std::memcpy(cb->old_value, old_field, field_len);
        ca->hook_value = cb->old_value;
        ca->store_hook(ca);
    }
    return r;
}

// A number on the stored scale is refused outside the limits, unless it is the default.
bool Outside_limits(int64_t v, int32_t default_value, int32_t min_value, int32_t max_value)
{
    return v != default_value && (v < min_value || v > max_value);
}

// A number already brought to the stored scale: range check, default rule, store, compare.
DB_STATUS Put_number(DB_CONV_ARGS* ca, int s, int w, int64_t v, bool rule_allowed)
{
    if (Outside_limits(v, ca->default_value, ca->min_value, ca->max_value)) return DB_VAL;

    if (rule_allowed && Default_rule_applies(ca)) {
        int32_t pos[RULE_POSITIONS];
        Rule_positions(ca, pos);
        v = Db_rule_number(*ca->def, ca->def_index, pos, ca->lang, static_cast<int32_t>(v));
    }

    PARM_CB_ARGS* cb = ca->cb;
    uint8_t* p = Elem_ptr(ca, w);
    uint8_t old_raw[4];
    std::memcpy(old_raw, p, w);
    const int32_t old = static_cast<int32_t>(Read_num(s, p, w));
    std::memcpy(cb->old_value, &old, sizeof old);
    Write_num(s, p, w, v);
    if (!ca->compare) return DB_AOK;

    const int32_t now = static_cast<int32_t>(Read_num(s, p, w));
    ca->changed = now != old;
    Set_new_value_num(cb, now);
    if (ca->changed && ca->store_hook) {
        ca->hook_value = &cb->new_value;
        ca->store_hook(ca);
    }
    return Finish_put(ca, p, old_raw, w, &old, sizeof old);
}

// The caller's value at src (w: the stored width) brought to the stored scale of S: floats
// rounded half away from zero (to tenths for a float element), a record's raw stored bytes as
// they are, other numbers as they are (times ten for a float element).  DB_VAL for a float that
// is not a number or too large for any limit or default.
template <int C, int S>
[[gnu::always_inline]] inline DB_STATUS Caller_number(const uint8_t* src, int w, int64_t* v)
{
    if constexpr (C == EF) {
        float x;
        std::memcpy(&x, src, 4);
        const double dx = x;
        const double r = S == EF ? Tenths_half_away(dx)
                                 : (dx >= 0 ? dx + 0.5 : dx - 0.5);
        if (!(r > -2147483649.0 && r < 2147483648.0)) return DB_VAL;
        *v = static_cast<int64_t>(r);
    } else if constexpr (C == EA) {
        *v = Read_num(S, src, w);
    } else {
        *v = Read_caller_int(C, src);
        if (S == EF) *v *= 10;
    }
    return DB_AOK;
}

// Numeric caller (or a record caller giving raw stored bytes) into a numeric element.
template <int C, int S>
DB_STATUS Put_num(DB_CONV_ARGS* ca)
{
    if (!Put_usable(ca)) return DB_TYPE;
    const int w = Stored_width(S, ca->def);
    if (!w) return DB_TYPE;
    int64_t v;
    const DB_STATUS st = Caller_number<C, S>(Caller_ptr(ca, C == EA ? w : Caller_width(C)), w, &v);
    if (st != DB_AOK) return st;
    // The default rule runs where the caller's type is the stored type, and for the int form in
    // which a byte, word or signed word parameter's default reaches the converter.
    return Put_number(ca, S, w, v, C == S || C == EI);
}

// Put_num for an element with no change action, no store hook and no default rule to run: the
// same conversion, limits, store and compare, so that what is stored, the answer and the change
// reported are the put converter's own.
template <int C, int S>
DB_STATUS Put_plain_num(DB_PLAIN_PUT* pp)
{
    const PARM_DEF& d = *pp->def;
    const int w = Stored_width(S, &d);
    if (!w || !d.storage || !pp->src) return DB_TYPE;
    int64_t v;
    const DB_STATUS st = Caller_number<C, S>(static_cast<const uint8_t*>(pp->src), w, &v);
    if (st != DB_AOK) return st;
    if (Outside_limits(v, d.default_value, d.min_value, d.max_value)) return DB_VAL;
    uint8_t* p = static_cast<uint8_t*>(d.storage) + static_cast<size_t>(pp->elem_index) * w;
    if (!pp->compare) {
        Write_num(S, p, w, v);
        return DB_AOK;
    }
    const int32_t old = static_cast<int32_t>(Read_num(S, p, w));
    Write_num(S, p, w, v);
    pp->now = static_cast<int32_t>(Read_num(S, p, w));
    pp->changed = pp->now != old;
    return DB_AOK;
}

DB_STATUS Put_refused(DB_CONV_ARGS*)
{
    return DB_TYPE;
}

// Stores the element's new bytes, prepared in the callback record's buffer, keeping the old
// element in the record; then compares (as texts or as bytes), calls the store hook and
// finishes.
DB_STATUS Store_bytes(DB_CONV_ARGS* ca, int n, bool by_text)
{
    PARM_CB_ARGS* cb = ca->cb;
    uint8_t* elem = Elem_ptr(ca, n);
    uint8_t old_raw[DB_MAX_TEXT_ELEM];
    std::memcpy(old_raw, elem, n);
    if (ca->compare) std::memcpy(cb->old_value, old_raw, n);
    std::memcpy(elem, cb->new_bytes, n);
    if (!ca->compare) return DB_AOK;
    const bool changed = by_text ? std::strncmp(reinterpret_cast<const char*>(old_raw),
                                                reinterpret_cast<const char*>(cb->new_bytes), n) != 0
                                 : std::memcmp(old_raw, cb->new_bytes, n) != 0;
    ca->changed = changed;
    if (changed && ca->store_hook) {
        ca->hook_value = cb->new_bytes;
        ca->store_hook(ca);
    }
    return Finish_put(ca, elem, old_raw, n, old_raw, n);
}

// Prepares the callback record's buffer with up to n - 1 characters of text and zeros after.
void Set_new_text(PARM_CB_ARGS* cb, const uint8_t* text, int len, int n)
{
    std::memset(cb->new_bytes, 0, n);
    std::memcpy(cb->new_bytes, text, len);
    Set_new_value_ptr(cb, cb->new_bytes);
}

// Text into a text element: trailing blanks dropped (from a copy), characters checked, a name
// equal to the generated one stored empty, the default rule for a default put.
DB_STATUS Put_text(DB_CONV_ARGS* ca)
{
    if (!Put_usable(ca)) return DB_TYPE;
    const int n = Stored_width(ES, ca->def);
    if (!n) return DB_TYPE;
    uint8_t text[DB_MAX_TEXT_ELEM + 1];
    int len = Text_len(Caller_ptr(ca, n), n);
    std::memcpy(text, Caller_ptr(ca, n), len);
    if (len > 1)
        while (len > 0 && text[len - 1] == ' ') len--;
    if (len > n - 1) len = n - 1;
    text[len] = 0;
    if (!Chars_accepted(ca, text, len)) return DB_VAL;

    if (len > 0 && ca->def->type_row == DBT_NAME) {
        uint8_t generated[DB_MAX_TEXT_ELEM + 1];
        if (Name_for_empty(ca, generated, sizeof generated) &&
            std::strcmp(reinterpret_cast<const char*>(generated), reinterpret_cast<const char*>(text)) == 0)
            len = 0;
    }
    Set_new_text(ca->cb, text, len, n);
    if (Default_rule_applies(ca)) {
        int32_t pos[RULE_POSITIONS];
        Rule_positions(ca, pos);
        Db_rule_bytes(*ca->def, ca->def_index, pos, ca->lang, ca->cb->new_bytes);
        ca->cb->new_bytes[n - 1] = 0;
    }
    return Store_bytes(ca, n, true);
}

// The caller's characters up to a zero byte, checked and stored as they stand.  The characters
// are checked always when the element is a text, and only under narrowed limits when it is a
// record.
DB_STATUS Put_plain_text(DB_CONV_ARGS* ca, int stored_type)
{
    if (!Put_usable(ca)) return DB_TYPE;
    const int n = Stored_width(stored_type, ca->def);
    if (!n) return DB_TYPE;
    const uint8_t* src = Caller_ptr(ca, n);
    const int len = Text_len(src, n - 1);
    const bool check = stored_type == ES || Limits_narrower_than_byte(ca);
    if (check && !Chars_accepted(ca, src, len)) return DB_VAL;
    uint8_t text[DB_MAX_TEXT_ELEM];
    std::memcpy(text, src, len);
    Set_new_text(ca->cb, text, len, n);
    return Store_bytes(ca, n, false);
}

// Text into a record element.
DB_STATUS Put_text_into_record(DB_CONV_ARGS* ca) { return Put_plain_text(ca, EA); }

// Record caller into a text element: the record's characters up to a zero byte.
DB_STATUS Put_text_from_record(DB_CONV_ARGS* ca) { return Put_plain_text(ca, ES); }

// Record into a record element.
DB_STATUS Put_record(DB_CONV_ARGS* ca)
{
    if (!Put_usable(ca)) return DB_TYPE;
    const int n = Stored_width(EA, ca->def);
    if (!n) return DB_TYPE;
    const uint8_t* src = Caller_ptr(ca, n);
    if (Limits_narrower_than_byte(ca) && !Chars_accepted(ca, src, n - 1)) return DB_VAL;
    uint8_t rec[DB_MAX_TEXT_ELEM];
    std::memcpy(rec, src, n);
    std::memcpy(ca->cb->new_bytes, rec, n);
    Set_new_value_ptr(ca->cb, ca->cb->new_bytes);
    if (Default_rule_applies(ca)) {
        int32_t pos[RULE_POSITIONS];
        Rule_positions(ca, pos);
        Db_rule_bytes(*ca->def, ca->def_index, pos, ca->lang, ca->cb->new_bytes);
    }
    return Store_bytes(ca, n, false);
}

}  // namespace

// clang-format off
constinit const DB_CONV_MATRIX db_get_matrix = {
    // stored byte:        caller byte, word, float, signed word, int, string, array
    Get_num<EB, EB>, Get_num<EB, EW>, Get_num<EB, EF>, Get_num<EB, ET>, Get_num<EB, EI>, Get_num<EB, ES>, Get_num<EB, EA>,
    // stored word
    Get_num<EW, EB>, Get_num<EW, EW>, Get_num<EW, EF>, Get_num<EW, ET>, Get_num<EW, EI>, Get_num<EW, ES>, Get_num<EW, EA>,
    // stored float
    Get_num<EF, EB>, Get_num<EF, EW>, Get_num<EF, EF>, Get_num<EF, ET>, Get_num<EF, EI>, Get_num<EF, ES>, Get_num<EF, EA>,
    // stored signed word
    Get_num<ET, EB>, Get_num<ET, EW>, Get_num<ET, EF>, Get_num<ET, ET>, Get_num<ET, EI>, Get_num<ET, ES>, Get_num<ET, EA>,
    // stored int
    Get_num<EI, EB>, Get_num<EI, EW>, Get_num<EI, EF>, Get_num<EI, ET>, Get_num<EI, EI>, Get_num<EI, ES>, Get_num<EI, EA>,
    // stored string
    Get_default<EB>, Get_default<EW>, Get_default<EF>, Get_default<ET>, Get_default<EI>, Get_text, Get_text_to_record,
    // stored array
    Get_default<EB>, Get_default<EW>, Get_default<EF>, Get_default<ET>, Get_default<EI>, Get_record_to_text, Get_record,
};

constinit const DB_CONV_MATRIX db_put_matrix = {
    // caller byte:        stored byte, word, float, signed word, int, string, array
    Put_num<EB, EB>, Put_num<EB, EW>, Put_num<EB, EF>, Put_num<EB, ET>, Put_num<EB, EI>, Put_refused, Put_refused,
    // caller word
    Put_num<EW, EB>, Put_num<EW, EW>, Put_num<EW, EF>, Put_num<EW, ET>, Put_num<EW, EI>, Put_refused, Put_refused,
    // caller float
    Put_num<EF, EB>, Put_num<EF, EW>, Put_num<EF, EF>, Put_num<EF, ET>, Put_num<EF, EI>, Put_refused, Put_refused,
    // caller signed word
    Put_num<ET, EB>, Put_num<ET, EW>, Put_num<ET, EF>, Put_num<ET, ET>, Put_num<ET, EI>, Put_refused, Put_refused,
    // caller int
    Put_num<EI, EB>, Put_num<EI, EW>, Put_num<EI, EF>, Put_num<EI, ET>, Put_num<EI, EI>, Put_refused, Put_refused,
    // caller string
    Put_refused, Put_refused, Put_refused, Put_refused, Put_refused, Put_text, Put_text_into_record,
    // caller array
    Put_num<EA, EB>, Put_num<EA, EW>, Put_num<EA, EF>, Put_num<EA, ET>, Put_num<EA, EI>, Put_text_from_record, Put_record,
};

constinit const DB_PLAIN_GET_FN db_plain_get_matrix[DB_NUMERIC_TYPES * DB_NUMERIC_TYPES] = {
    // stored byte:              caller byte, word, float, signed word, int
    Get_plain_num<EB, EB>, Get_plain_num<EB, EW>, Get_plain_num<EB, EF>, Get_plain_num<EB, ET>, Get_plain_num<EB, EI>,
    // stored word
    Get_plain_num<EW, EB>, Get_plain_num<EW, EW>, Get_plain_num<EW, EF>, Get_plain_num<EW, ET>, Get_plain_num<EW, EI>,
    // stored float
    Get_plain_num<EF, EB>, Get_plain_num<EF, EW>, Get_plain_num<EF, EF>, Get_plain_num<EF, ET>, Get_plain_num<EF, EI>,
    // stored signed word
    Get_plain_num<ET, EB>, Get_plain_num<ET, EW>, Get_plain_num<ET, EF>, Get_plain_num<ET, ET>, Get_plain_num<ET, EI>,
    // stored int
    Get_plain_num<EI, EB>, Get_plain_num<EI, EW>, Get_plain_num<EI, EF>, Get_plain_num<EI, ET>, Get_plain_num<EI, EI>,
};

constinit const DB_PLAIN_PUT_FN db_plain_put_matrix[DB_NUMERIC_TYPES * DB_NUMERIC_TYPES] = {
    // caller byte:              stored byte, word, float, signed word, int
    Put_plain_num<EB, EB>, Put_plain_num<EB, EW>, Put_plain_num<EB, EF>, Put_plain_num<EB, ET>, Put_plain_num<EB, EI>,
    // caller word
    Put_plain_num<EW, EB>, Put_plain_num<EW, EW>, Put_plain_num<EW, EF>, Put_plain_num<EW, ET>, Put_plain_num<EW, EI>,
    // caller float
    Put_plain_num<EF, EB>, Put_plain_num<EF, EW>, Put_plain_num<EF, EF>, Put_plain_num<EF, ET>, Put_plain_num<EF, EI>,
    // caller signed word
    Put_plain_num<ET, EB>, Put_plain_num<ET, EW>, Put_plain_num<ET, EF>, Put_plain_num<ET, ET>, Put_plain_num<ET, EI>,
    // caller int
    Put_plain_num<EI, EB>, Put_plain_num<EI, EW>, Put_plain_num<EI, EF>, Put_plain_num<EI, ET>, Put_plain_num<EI, EI>,
};
// clang-format on

namespace {
// No address namer until the install table runs again.
void Db_conv_reset() { db_address_name = nullptr; }
const RESET_REGISTRATION reset_entry{RESET_RANK_DB, "db/dbconv", Db_conv_reset};
}  // namespace
