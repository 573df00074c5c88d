// A calculated point's formula line of any bytes (as a loaded file or another unit may deliver
// it) goes through the formula check, then through single-token writes as the screens and the
// web make them.  Every read and write must stay in the line and the tables; the check must leave
// no op of 249 or above and only references that point backwards; every write the editor accepts
// must leave exactly one separating line at position 2 to 10 besides that, and every write it
// refuses must leave the line as it was.  The point is computed on the line as delivered and
// after every write: the calculation reads only the 13 lines and the tables.
#include "control/common/iocalc.h"
#include "db/changes/chg_cal.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "fuzz/fuzz_db_state.h"

#include <cstdlib>
#include <cstring>

namespace {
constexpr size_t LINE_BYTES = CAL_TOKENS * CAL_TOKEN_SIZE;
constexpr size_t HEADER = 3;   // point, units code, style
constexpr int32_t LINE_FIRST = 2, LINE_LAST = 10;

CAL_TOKEN Token(int32_t p, int32_t k)
{
    CAL_TOKEN t;
    std::memcpy(&t, pv::cal_formula_line(p - 1, k - 1), sizeof t);
    return t;
}

bool In(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

// No op of 249 or above; outputs, operands and argument bytes of the ops that refer to tokens
// name earlier tokens only.
bool Checked(int32_t p)
{
    for (int32_t i = 1; i <= CAL_TOKENS; ++i) {
        const CAL_TOKEN t = Token(p, i);
        if (t.op >= CAL_OP_REFUSED_FROM)
            return false;
        if (t.op < CAL_OP_REFRIG || t.op == CAL_OP_SEPARATOR)
            continue;
        if (In(t.op, CAL_OP_OUT_FIRST, CAL_OP_OUT_LAST) && t.op - (CAL_OP_OUT_FIRST - 1) >= i)
            return false;
        if (t.op != CAL_OP_REFRIG && In(t.operand, CAL_REF_OPERAND_FIRST, CAL_REF_OPERAND_LAST) &&
            t.operand - (CAL_REF_OPERAND_FIRST - 1) >= i)
            return false;
        for (uint8_t b : t.arg)
            if (In(b, CAL_REF_ARG_FIRST, CAL_REF_ARG_LAST) && b - (CAL_REF_ARG_FIRST - 1) >= i)
                return false;
    }
    return true;
}

bool One_line_in_place(int32_t p)
{
    int32_t lines = 0, at = 0;
    for (int32_t i = 1; i <= CAL_TOKENS; ++i)
        if (Token(p, i).op == CAL_OP_SEPARATOR) {
            ++lines;
            at = i;
        }
    return lines == 1 && In(at, LINE_FIRST, LINE_LAST);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool started = false;
    if (!started) {
        fuzz_db::Start_defaults();
        fuzz_db::Snapshot();
        started = true;
    }
    if (size < HEADER + LINE_BYTES)
        return 0;
    fuzz_db::Restore();
    unit_type = UNIT_TYPE_CONTROLLER;
    const int32_t p = 1 + data[0] % CAL_POINTS;
    pv::cal_formula_units(p - 1) = data[1];
    pv::cal_formula_style(p - 1) = data[2];
    std::memcpy(pv::cal_formula_line(p - 1, 0), data + HEADER, LINE_BYTES);
    Calc_io_point(p);
    Cal_formula_check(p);
    if (!Checked(p))
        std::abort();
    data += HEADER + LINE_BYTES;
    size -= HEADER + LINE_BYTES;
    // Each write: the position, the op, and either the rest of the token as it stands there (an
    // op chosen on a screen) or seven bytes of its own.
    while (size >= 3) {
        const int32_t k = 1 + data[0] % CAL_TOKENS;
        CAL_TOKEN t = Token(p, k);
        t.op = data[1];
        const bool own = data[2] & 1;
        data += 3;
        size -= 3;
        if (own) {
            if (size < CAL_TOKEN_SIZE - 1)
                break;
            std::memcpy(reinterpret_cast<uint8_t*>(&t) + 1, data, CAL_TOKEN_SIZE - 1);
            data += CAL_TOKEN_SIZE - 1;
            size -= CAL_TOKEN_SIZE - 1;
        }
        uint8_t before[LINE_BYTES];
        std::memcpy(before, pv::cal_formula_line(p - 1, 0), sizeof before);
        const bool same = std::memcmp(&t, before + (k - 1) * CAL_TOKEN_SIZE, CAL_TOKEN_SIZE) == 0;
        if (Db_puta(&t, cal_formula_line, p, k) == DB_AOK) {
            // An unchanged token is no edit (except the clear, which always runs).
            if ((!same || (k == 1 && t.op == CAL_OP_EMPTY)) && (!Checked(p) || !One_line_in_place(p)))
                std::abort();
            Calc_io_point(p);
        } else if (std::memcmp(before, pv::cal_formula_line(p - 1, 0), sizeof before) != 0) {
            std::abort();
        }
    }
    return 0;
}
