// Database call trace, error recorder and default fill.
#include "db/dbtrace.h"
#include "db/dbarray.h"
#include "db/dbinfo.h"
#include "db/dbphrase.h"
#include "db_gen/pv.h"
#include "host/host_console.h"
#include "kernel/kvars.h"

#include <cstdarg>
#include <cstdio>
#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {
// A trace line under construction: bounded appends into one console line.
struct LINE {
    // Holds the line so far with its NUL; len counts the characters before the NUL, so it never
    // goes above 1999.
    char text[2000];
    size_t len = 0;
    void Add(const char* fmt, ...) __attribute__((format(printf, 2, 3)))
    {
        // With room left only for the NUL, further text is dropped and the line stays as it is.
        if (len + 1 >= sizeof text)
            return;
        va_list ap;
        va_start(ap, fmt);
        // vsnprintf returns the length the whole text would have had, not what fitted, so the sum
        // is capped below. With len 1990 and a text of 50 characters, nine are kept and len
        // becomes 1999, not 2040.
        int n = std::vsnprintf(text + len, sizeof text - len, fmt, ap);
        va_end(ap);
        if (n > 0)
            len = std::min(sizeof text - 1, len + static_cast<size_t>(n));
    }
};

// Tests a closed range of parameter numbers, so it relies on the address tables being numbered
// without a foreign parameter between the first and the last.
bool Is_address_table(int32_t pnum) { return pnum >= dbsy_digi_oi_bdpt_num && pnum <= dbsy_octl_gn_bdpt_num; }

int32_t Dim_count(const PARM_DEF& d, int k) { return dim_kind[d.dim_kind[k]].count; }

// Elements a call names: the product of its dimensions' counts, held below the 32-bit limit (a
// trace shows at most ten values).
constexpr uint64_t TRACE_COUNT_LIMIT = UINT32_MAX;
void Multiply_count(uint32_t* count, uint64_t factor)
{
    // Both factors are below 2^32, so their product fits in 64 bits and can be capped afterwards.
    // A count of 8 and a factor of 4 give 32; a factor of 0 gives 0.
    const uint64_t n = static_cast<uint64_t>(*count) * std::min(factor, TRACE_COUNT_LIMIT);
    *count = static_cast<uint32_t>(std::min(n, TRACE_COUNT_LIMIT));
}

// Elements of RANGE(lo, hi), counted wide: the bounds are any 32-bit numbers a caller gave.
uint64_t Range_count(int32_t lo, int32_t hi)
{
    // RANGE(3,7) gives 5. The widest range, INT32_MIN to INT32_MAX, gives 2^32, one more than 32
    // bits hold, hence the 64-bit result.
    return hi >= lo ? static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1 : 0;
}

// A counter of the erro_ parameters: one more, held at its largest value.
void Count_up(int32_t& counter)
{
    // Stops before the increment that would overflow a signed number.
    if (counter < INT32_MAX)
        ++counter;
}

// Appends the index arguments from position pos on as text and multiplies *count, which the caller
// starts at 1, by the number of elements each dimension selects.
void Add_dims(LINE& line, const PARM_DEF& d, const DB_ARGS& args, int pos, uint32_t* count)
{
    if (d.num_dims == 0)
        return;
    const uint32_t first = static_cast<uint32_t>(args.At(pos));
    // In the vector form one marker stands for all dimensions: the vector follows it and, for the
    // NTH marker, a 1-based position after that. It names a single element, so the count is left
    // alone.
    if (first == DB_IDX_VECTOR || first == DB_IDX_VECTOR_NTH) {
        const DIMS_VECTOR* vec = args.Vector(pos + 1);
        const int32_t nth = first == DB_IDX_VECTOR_NTH ? args.At(pos + 2) : 0;
        for (int k = 0; k < d.num_dims; ++k) {
            int32_t i = 0;
            // An nth of 1 or more replaces only the last dimension's index by the mapped one; the
            // other dimensions come straight from the vector. A null vector shows zeros.
            if (vec)
                i = (nth >= 1 && k == d.num_dims - 1) ? Map_dim_index(d.dim_kind[k], vec, nth)
                                                      : (*vec)[d.dim_kind[k]];
            line.Add(",%d", i);
        }
        return;
    }
    for (int k = 0; k < d.num_dims; ++k) {
        // A plain index or ALL takes one argument, a RANGE three. For a first dimension of 8
        // elements, the arguments ALL, RANGE, 2, 5, 7 print ",ALL,RANGE(2,5),7" and give a count
        // of 8 * 4 = 32.
        const uint32_t a = static_cast<uint32_t>(args.At(pos++));
        if (a == DB_IDX_ALL) {
            line.Add(",ALL");
            Multiply_count(count, static_cast<uint32_t>(Dim_count(d, k)));
        } else if (a == DB_IDX_RANGE) {
            const int32_t lo = args.At(pos++);
            const int32_t hi = args.At(pos++);
            line.Add(",RANGE(%d,%d)", lo, hi);
            // A reversed range leaves the count as it was; multiplying by its 0 elements would
            // suppress the values on the line.
            if (hi >= lo)
                Multiply_count(count, Range_count(lo, hi));
        } else
            line.Add(",%d", static_cast<int32_t>(a));
    }
}

// A record: its bytes, then in parentheses each field of its layout: tenths as "%0.1f", texts
// with their terminator shown as \0, byte fields wider than one byte as their bytes in
// parentheses, other fields as numbers.
void Add_record(LINE& line, const PARM_DEF& d, const uint8_t* rec, size_t esize)
{
    for (size_t i = 0; i < esize; ++i)
        line.Add(" %d", rec[i]);
    line.Add("(");
    const ARRAY_LAYOUT* lay = Db_array_layout(d.pnum);
    for (uint32_t f = 0; lay && f < lay->count; ++f) {
        const ARRAY_FIELD& fd = lay->fields[f];
        // A field that reaches past the element is skipped, so that nothing beyond the record is
        // read.
        if (fd.offset + fd.size > esize)
            continue;
        switch (fd.field_type) {
        case AF_TENTHS:
            line.Add(" %0.1f", Db_array_get_float(rec, &fd));
            break;
        case AF_TEXT: {
            const char* t = reinterpret_cast<const char*>(rec + fd.offset);
            // The length is bounded by the field, since a text that fills its field has no NUL.
            line.Add(" %.*s\\0", static_cast<int>(strnlen(t, fd.size)), t);
            break;
        }
        case AF_BYTE:
            // A byte field of a single byte falls through and prints as a plain number.
            if (fd.size > 1) {
                line.Add("(");
                for (uint8_t i = 0; i < fd.size; ++i)
                    line.Add(" %d", rec[fd.offset + i]);
                line.Add(" )");
                break;
            }
            [[fallthrough]];
        default:
            line.Add(" %d", Db_array_get_int(rec, &fd));
            break;
        }
    }
    line.Add(" )");
}

// Appends element k of the buffer. The step between elements follows the data type the caller
// asked for, not the stored type; only texts and records step by the definition's element size.
void Add_value(LINE& line, const PARM_DEF& d, int32_t type, const void* values, uint32_t k)
{
    const auto* p = static_cast<const uint8_t*>(values);
    const size_t esize = d.elem_size ? d.elem_size : 1;
    switch (type) {
    case DB_BYTE: line.Add(" %d", p[k]); break;
    // Multi-byte values are copied out, because the caller's buffer need not be aligned for them.
    case DB_WORD: { uint16_t v; std::memcpy(&v, p + 2 * k, 2); line.Add(" %d", v); break; }
    case DB_SWORD: { int16_t v; std::memcpy(&v, p + 2 * k, 2); line.Add(" %d", v); break; }
    case DB_INT: { int32_t v; std::memcpy(&v, p + 4 * k, 4); line.Add(" %d", v); break; }
    case DB_FLOAT: { float v; std::memcpy(&v, p + 4 * k, 4); line.Add(" %0.1f", v); break; }
    case DB_STRING: {
        // Texts are parted by "\0", the mark a text put takes between its texts, so that the
        // values read can be put back as they are; the last text ends the line with nothing
        // after it that is not its own.
        const char* s = reinterpret_cast<const char*>(p + esize * k);
        // The last byte of an element belongs to the terminator, so at most esize - 1 characters
        // are shown. Two names AB and CD print as " AB\0 CD".
        line.Add(k > 0 ? "\\0 %.*s" : " %.*s", static_cast<int>(strnlen(s, esize - 1)), s);
        break;
    }
    case DB_ARRAY:
        Add_record(line, d, p + esize * k, esize);
        break;
    default: break;
    }
    // Rows 4 and 5 are BLIST and BLISTS in db_type_def: the number selects an entry of a list, and
    // its text is shown behind it.
    if (d.type_row == 4 || d.type_row == 5) {
        int32_t v = 0;
        if (type == DB_BYTE)
            v = p[k];
        else if (type == DB_INT)
            std::memcpy(&v, p + 4 * k, 4);
        const uint16_t list = Db_list_id_of(d.pnum, 1);
        const char* text = Db_list_value_text(list, v, mmi_lang);
        if (text)
            line.Add("(%s)", text);
        else
            line.Add("(list %u:%d)", list, v);
    }
}
}

// Decides first whether to print and builds the line only then: error prefix, parameter name, call
// name, arguments, up to ten values, suffix. The arguments are walked in the order the call gave
// them, and the walk also yields how many values the buffer holds.
void Db_trace_call(int32_t inverted, int32_t type, int32_t def_index, int32_t status, int32_t code,
                   const void* values, int32_t pnum, const DB_ARGS& args, const char* suffix)
{
    // A code outside the table borrows the names and flags of entry 0 instead of reading past it.
    const int32_t c = code >= 0 && code < DB_CALL_COUNT ? code : 0;
    const DB_CALL_NAME_REC& call = DB_CALL_NAME[c];
    // Without a definition there is no row to take a name, watch level or dimensions from, so this
    // case is finished before parm_def is indexed.
    if (def_index < 0 || status == DB_PNUM) {
        const bool wanted = Db_error_report_wanted(50);
        // Comparing against the inverted flag flips the condition: with inverted 1 the line
        // appears just when the report level does not ask for it.
        if (wanted != (inverted != 0))
            PcPrintf("ERROR(BAD_PNUM): %s(%d..)\n", call.trace, pnum);
        return;
    }
    const PARM_DEF& d = parm_def[def_index];
    // From here on only the low four bits count as the data type.
    type &= 0x0F;
    // A get that finds a point unconfigured or unallocated is an ordinary answer, not an error,
    // when the call's row has assigned_check set or the parameter is an address table. Such a line
    // carries no ERROR prefix and says NOT CONFIGURED or NOT ALLOCATED in place of values.
    const bool reportable = !(call.get && (status == DB_BPCNFG || status == DB_BPALLO) &&
                              (call.assigned_check || Is_address_table(d.pnum)));
    const uint8_t watch = pv::syst_param_monitor_level(def_index);
    // Either reason is enough: a reportable failure at level 50, or a non-zero watch level on the
    // parameter that is itself wanted. A successful call on an unwatched parameter therefore
    // prints only with inverted 1.
    const bool cond = (status != DB_AOK && reportable && Db_error_report_wanted(50)) ||
                      (watch != 0 && Db_error_report_wanted(watch));
    if (cond == (inverted != 0))
        return;

    LINE line;
    if (status != DB_AOK && reportable)
        line.Add("ERROR(%s): ", Db_status_name(status));
    uint32_t count = 1;
    // This call has its own line format: type carries a point kind rather than a data type, and
    // the first argument is a text rather than an index.
    if (code == DB_CALL_GETBP) {
        line.Add("%-32.32s %s(", Db_parm_name(def_index), call.trace);
        if (type >= 0 && type <= 16)
            line.Add("%s", POINT_KIND_DEF[Bdpt_kind_from_number(type)].code);
        else
            line.Add("%d", type);
        const char* text = reinterpret_cast<const char*>(args.Bytes(0));
        line.Add(", \"%s\") =", text ? text : "");
        const auto* v = static_cast<const uint8_t*>(values);
        if (v) {
            // The first byte of the result is the number of bytes that follow: 3, 5, 6, 7 prints "
            // 5 6 7". At most ten are shown.
            const int n = v[0] < 10 ? v[0] : 10;
            for (int i = 1; i <= n; ++i)
                line.Add(" %d", v[i]);
        }
        line.Add("%s\n", suffix ? suffix : "");
        // The finished line goes through "%s", since names and texts in it may contain percent
        // signs.
        PcPrintf("%s", line.text);
        return;
    }
    line.Add("%-32.32s %s(%d", Db_parm_name(def_index), call.trace, pnum);
    // The row whose dimensions the remaining arguments index. It is the parameter itself unless a
    // point argument below names another table; null means that table is unknown and the indexes
    // are left off.
    const PARM_DEF* dims_of = &d;
    int pos = 0;
    bool list_form = false;
    // A point-indexed parameter takes an extra first argument that selects the form of the rest: a
    // point kind, one of three markers, or the number of another parameter.
    if (d.point_role == POINT_ROLE_INDEXED) {
        const int32_t extra = args.At(pos++);
        const uint32_t ux = static_cast<uint32_t>(extra);
        // The sign is tested as well as the table, so a negative argument is never taken for a
        // point kind. A known kind prints its code, and the indexes that follow are read against
        // that kind's index parameter.
        if (const BDPT_KIND k = Bdpt_kind_from_number(extra); extra >= 0 && POINT_KIND_DEF.Has(k)) {
            line.Add(",%s", POINT_KIND_DEF[k].code);
            const int32_t ti = Db_parm_index(POINT_KIND_DEF[k].index_pnum);
            dims_of = ti >= 0 ? &parm_def[ti] : nullptr;
        } else if (ux == DB_IDX_POINT_BYTES) {
            list_form = true;
            // The list is a byte array with its length in front. Only ten numbers are printed, but
            // the count takes the full length, so the values can end in "..." as well.
            const uint8_t* bl = args.Bytes(pos++);
            const int n = bl ? bl[0] : 0;
            line.Add(",BPLIST,{%d", n);
            for (int i = 1; i <= n && i <= 10; ++i)
                line.Add(",%d", bl[i]);
            line.Add("%s}", n > 10 ? "..." : "");
            count = static_cast<uint32_t>(n);
        } else if (ux == DB_IDX_POINT_LIST) {
            list_form = true;
            // Here the length and the numbers are arguments of their own, one after another.
            const int32_t n = args.At(pos++);
            line.Add(",BPILIST,{%d", n);
            for (int i = 0; i < n && i < 10; ++i)
                line.Add(",%d", args.At(pos + i));
            line.Add("%s}", n > 10 ? "..." : "");
            // A negative length counts as 0; cast to unsigned it would become a huge count.
            count = n > 0 ? static_cast<uint32_t>(n) : 0;
        } else if (ux == DB_IDX_POINT) {
            line.Add(",BPINDEX");
            // The point selection reads like the first dimension of the parameter itself.
            const uint32_t a = static_cast<uint32_t>(args.At(pos));
            if (a == DB_IDX_ALL) {
                line.Add(",ALL");
                count = static_cast<uint32_t>(d.num_dims ? Dim_count(d, 0) : 1);
            } else if (a == DB_IDX_RANGE) {
                // The bounds are read by offset, as pos is not needed again in this form.
                const int32_t lo = args.At(pos + 1), hi = args.At(pos + 2);
                line.Add(",RANGE(%d,%d)", lo, hi);
                count = 1;
                if (hi >= lo)
                    Multiply_count(&count, Range_count(lo, hi));
            } else {
                line.Add(",%d", static_cast<int32_t>(a));
                // The element of the point's row, when the call names one (0 stands for the
                // first element, as when no index follows: the Session pads with zeros).
                for (int k = 1; k < d.num_dims && pos + k < args.count && args.At(pos + k) != 0; ++k)
                    line.Add(",%d", args.At(pos + k));
            }
            // These arguments are already printed, so Add_dims must not go over them a second
            // time.
            list_form = true;
        } else {
            // Any other number is taken as a parameter whose definition supplies the dimensions.
            line.Add(",%d", extra);
            const int32_t ai = Db_parm_index(extra);
            dims_of = ai >= 0 ? &parm_def[ai] : nullptr;
        }
    }
    if (!list_form && dims_of)
        Add_dims(line, *dims_of, args, pos, &count);
    line.Add(") =");

    if (status != DB_AOK && !reportable) {
        line.Add(status == DB_BPALLO ? " NOT ALLOCATED" : " NOT CONFIGURED");
    } else if (values && type >= 0 && type <= 6) {
        // The count from the arguments holds only for calls that deliver several values and whose
        // indexes were not refused with DB_DIM; otherwise just one value is read.
        const uint32_t n = (call.single || status == DB_DIM) ? 1 : count;
        for (uint32_t k = 0; k < n && k < 10; ++k)
            Add_value(line, d, type, values, k);
        if (n > 10)
            line.Add("...");
    }
    line.Add("%s\n", suffix ? suffix : "");
    PcPrintf("%s", line.text);
}

// Works in two steps: the kind of failure selects which counters go up and how the key is formed,
// then the total and the latest-failure fields are set the same way for each kind.
void Db_error_record(int32_t def_index, int32_t second, int32_t status, int32_t code,
                     const int32_t idx[3], int32_t pnum)
{
    // Two numbers in one key, first * 10000 + second; computed wide and held within 32 bits, since
    // the second is any number a caller gave.
    auto combine = [](int32_t a, int32_t b) {
        // Widened before the sign is changed, because the negation of INT32_MIN does not fit in 32
        // bits.
        const int64_t wa = a < 0 ? -static_cast<int64_t>(a) : a;
        const int64_t wb = b < 0 ? -static_cast<int64_t>(b) : b;
        // A second number that is 0 or equal to the first adds nothing, and the key is the first
        // alone. 1203 and 1450 give 12031450; 300000 and 5 would give 3000000005 and are held at
        // INT32_MAX.
        const int64_t key = (wb != 0 && wb != wa) ? wa * 10000 + wb : wa;
        return static_cast<int32_t>(std::min<int64_t>(key, INT32_MAX));
    };
    int32_t key;
    if (def_index < 0 || status == DB_PNUM) {
        Count_up(pv::erro_bad_pnum_count());
        key = pnum;
    } else if (second < 0 || status == DB_BPPNUM) {
        // Here second may be a raw number or negative, so it must not be used as a row; only the
        // shared bad-number counter goes up.
        Count_up(pv::erro_bad_pnum_count());
        key = combine(parm_def[def_index].pnum, pnum);
    } else {
        const bool get = code >= 0 && code < DB_CALL_COUNT && DB_CALL_NAME[code].get;
        auto count = [get](int32_t di) {
            const uint8_t c = get ? pv::erro_read_count(di) : pv::erro_write_count(di);
            // The counters per parameter are single bytes and stay at 255 instead of wrapping to
            // 0. The return leaves only the lambda, so the total below still counts the failure.
            if (c == 255)
                return;
            if (get)
                pv::set::erro_read_count(di, static_cast<uint8_t>(c + 1));
            else
                pv::set::erro_write_count(di, static_cast<uint8_t>(c + 1));
        };
        count(def_index);
        key = parm_def[def_index].pnum;
        // The indexed table is counted too, but only when it is a different parameter, so one
        // failure does not count twice on the same row.
        if (second < PARM_DEF_COUNT && parm_def[second].pnum != parm_def[def_index].pnum) {
            count(second);
            key = combine(key, parm_def[second].pnum);
        }
    }
    Count_up(pv::erro_total_count());
    pv::erro_latest_pnum() = key;
    pv::erro_latest_fnc() = static_cast<uint8_t>(code);
    pv::erro_latest_result_code() = static_cast<uint8_t>(status);
    // Without indexes the three fields are set to zero, so none remain from an earlier failure.
    for (int k = 0; k < 3; ++k)
        pv::erro_latest_dimensions(k) = idx ? idx[k] : 0;
}

// Both first and count are in elements of the data type written, so the buffer must have room for
// first + count of them.
void Db_fill_get_default(void* dest, int32_t first, int32_t def_index, int32_t count, int32_t type)
{
    if (!dest || count <= 0 || first < 0)
        return;
    // These values stay in force for an undefined parameter, whose elements are then filled with
    // zeros.
    int32_t def = 0;
    int elem_type = DB_BYTE;
    size_t esize = 1;
    if (def_index >= 0 && def_index < PARM_DEF_COUNT) {
        const PARM_DEF& d = parm_def[def_index];
        def = d.default_value;
        elem_type = d.elem_type;
        esize = d.elem_size ? d.elem_size : 1;
    }
    // Must come before the mask, which would turn -1 into 15, a type without a case below.
    if (type < 0)
        type = elem_type;
    type &= 0x0F;
    const bool text_parm = elem_type == DB_STRING || elem_type == DB_ARRAY;
    // A float default is in tenths: whole units, rounded half away from zero, for integer types.
    int32_t whole = def;
    // A default of 725 tenths becomes 73 and -725 becomes -73. Float and array requests are left
    // out because they work from the unrounded default.
    if (elem_type == DB_FLOAT && type != DB_FLOAT && type != DB_ARRAY)
        whole = (def >= 0 ? def + 5 : def - 5) / 10;
    auto* p = static_cast<uint8_t*>(dest);
    for (int32_t k = first; k < first + count; ++k) {
        switch (type) {
        // A default that does not fit the type asked is written as 0, not cut down: 300 gives 0 as
        // a byte but 300 as a word.
        case DB_BYTE: p[k] = (whole >= 0 && whole <= 255) ? static_cast<uint8_t>(whole) : 0; break;
        case DB_WORD: {
            const uint16_t v = (whole >= 0 && whole <= 65535) ? static_cast<uint16_t>(whole) : 0;
            std::memcpy(p + 2 * k, &v, 2);
            break;
        }
        case DB_SWORD: {
            const int16_t v = (whole >= -32768 && whole <= 32767) ? static_cast<int16_t>(whole) : 0;
            std::memcpy(p + 2 * k, &v, 2);
            break;
        }
        case DB_INT: std::memcpy(p + 4 * k, &whole, 4); break;
        case DB_FLOAT: {
            // Only a float parameter keeps its default in tenths: 725 gives 72.5 there, while an
            // integer default of 5 gives 5.0.
            const float v = elem_type == DB_FLOAT ? static_cast<float>(def) / 10.0f : static_cast<float>(def);
            std::memcpy(p + 4 * k, &v, 4);
            break;
        }
        case DB_STRING: {
            // A text or record parameter fills whole elements; a numeric one asked as text gets
            // one byte for each element, an empty text.
            const size_t n = text_parm ? esize : 1;
            uint8_t* s = p + n * static_cast<size_t>(k);
            // The low byte of the default is the fill character. A default of 32 in a 9-byte text
            // gives eight spaces and the NUL.
            if (n > 1)
                std::memset(s, def & 0xFF, n - 1);
            s[n - 1] = 0;
            break;
        }
        case DB_ARRAY: {
            // A numeric parameter asked as an array gets the bytes of its raw default, which for a
            // float is the count of tenths. The copy is limited to the element size so that it
            // does not run into the next element.
            uint8_t* s = p + esize * static_cast<size_t>(k);
            if (text_parm)
                std::memset(s, def & 0xFF, esize);
            else
                std::memcpy(s, &def, std::min<size_t>(esize, 4));
            break;
        }
        default: break;
        }
    }
}
