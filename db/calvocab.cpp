// The formula vocabulary's type table, built at compile time.
#include "db/calvocab.h"

#include <cstddef>

namespace {
// GROUP_OI is 0, the same as a zero-initialised group, so a row must be given its group explicitly
// to count as having none.
constexpr uint8_t GROUP_OI = 0, GROUP_RO = 1, GROUP_SI = 2, GROUP_VO = 3;
constexpr uint8_t FLAG_OUTPUT = 1;

constexpr IO_TYPE_ROW Row(uint8_t cls, uint8_t group, uint8_t sub, uint8_t flag, const char* phrase)
{
    return IO_TYPE_ROW{cls, group, sub, flag, phrase};
}

// The analogue input names by unit code 0-20 (codes 15-19 have none).
constexpr const char* SI_NAMES[21] = {
    "SI",     "SI_psi", "SI_Bar", "SI_DEGF", "SI_DEGC", "SI_PCT", "SI_ppm", "SI_V",    "SI_Amp", "SI_kw",  "SI_kwh",
    "SI_Hz",  "SI_gpm", "SI_fps", "SI_pH",   nullptr,   nullptr,  nullptr,  nullptr,   nullptr,  "SI_fc",
};
constexpr uint8_t SI_UNITS = 21;
constexpr uint8_t UNITS_ANALOG_FIRST = 4;
constexpr uint8_t UNITS_ANALOG_LAST = 24;
constexpr uint8_t CAL_OP_DELTA_DEGF = 108;

constexpr std::array<IO_TYPE_ROW, 256> Build_io_type_table()
{
    // The fill has to come first: a row left at zero would carry group 0 and pass for a digital
    // input. Later assignments replace the filled rows, and where two name the same code the last
    // one wins.
    std::array<IO_TYPE_ROW, 256> t{};
    for (IO_TYPE_ROW& r : t)
        r = Row(IO_CLASS_UNUSED, IO_GROUP_NONE, IO_SUB_COPY, 0, nullptr);
    // Units codes: digital, then analogue with unit code = code - 4.
    t[CAL_UNITS_DIGITAL_CODE] = Row(IO_CLASS_UNITS, GROUP_OI, IO_SUB_DIGITAL, 0, "OI");
    // Code 7 gives unit 3, SI_DEGF. Codes 19 to 23 fall on the units without a name: they keep the
    // units class but have a null phrase, so a reader must check the phrase itself.
    for (uint8_t c = UNITS_ANALOG_FIRST; c <= UNITS_ANALOG_LAST; ++c)
        t[c] = Row(IO_CLASS_UNITS, GROUP_SI, static_cast<uint8_t>(c - UNITS_ANALOG_FIRST), 0,
                   SI_NAMES[c - UNITS_ANALOG_FIRST]);
    // Styles.
    const char* const digital[] = {"Generic", "Cut_In_Out", "Latch", "Schedule", "Receive", "Clone"};
    // The names are laid on consecutive codes, so their order is part of the coding: the third,
    // Latch, belongs to CAL_STYLE_D_GENERIC + 2.
    for (uint8_t k = 0; k < 6; ++k)
        t[CAL_STYLE_D_GENERIC + k] = Row(IO_CLASS_STYLE, GROUP_OI, IO_SUB_DIGITAL, 0, digital[k]);
    const char* const analog[] = {"Generic", "Minimum", "Maximum", "Average", "Receive", "Latch", "Clone"};
    // The order differs from the digital styles: Latch is at offset 5 here and at 2 there, so an
    // offset has no meaning without its kind.
    for (uint8_t k = 0; k < 7; ++k)
        t[CAL_STYLE_A_GENERIC + k] = Row(IO_CLASS_STYLE, GROUP_SI, IO_SUB_COMPUTED, 0, analog[k]);
    // Formula ops.
    t[CAL_OP_DELETE] = Row(IO_CLASS_OP, IO_GROUP_NONE, IO_SUB_COPY, 0, "_Delete_");
    t[CAL_OP_INSERT] = Row(IO_CLASS_OP, IO_GROUP_NONE, IO_SUB_COPY, 0, "_Insert_");
    t[CAL_OP_BLANK] = Row(IO_CLASS_OP, IO_GROUP_NONE, IO_SUB_COPY, 0, "BLANK");
    t[CAL_OP_RO] = Row(IO_CLASS_OP, GROUP_RO, IO_SUB_DIGITAL, 0, "RO");
    t[CAL_OP_OI_POINT] = Row(IO_CLASS_OP, GROUP_OI, IO_SUB_DIGITAL, 0, "OI");
    t[73] = Row(IO_CLASS_OP, GROUP_VO, 5, 0, "VO");
    // The sub is the unit code itself, with the same names as the units rows above, so units 15 to
    // 19 have null phrases here too.
    for (uint8_t u = 0; u < SI_UNITS; ++u)
        t[CAL_OP_SI_FIRST + u] = Row(IO_CLASS_OP, GROUP_SI, u, 0, SI_NAMES[u]);
    // For the plain numbers the sub is the unit code, the row's code less 101: 104 gives 3, the
    // unit of SI_DEGF.
    t[101] = Row(IO_CLASS_OP, IO_GROUP_NONE, 0, 0, "Number");
    t[102] = Row(IO_CLASS_OP, IO_GROUP_NONE, 1, 0, "Number_psi");
    t[103] = Row(IO_CLASS_OP, IO_GROUP_NONE, 2, 0, "Number_Bar");
    t[104] = Row(IO_CLASS_OP, IO_GROUP_NONE, 3, 0, "Number_DEGF");
    t[105] = Row(IO_CLASS_OP, IO_GROUP_NONE, 4, 0, "Number_DEGC");
    t[107] = Row(IO_CLASS_OP, IO_GROUP_NONE, 6, 0, "Number_ppm");
    // A temperature difference has the same sub as a temperature, 3 or 4, so only the code tells
    // them apart.
    t[CAL_OP_DELTA_DEGF] = Row(IO_CLASS_OP, IO_GROUP_NONE, 3, 0, "Delta_DEGF");
    t[109] = Row(IO_CLASS_OP, IO_GROUP_NONE, 4, 0, "Delta_DEGC");
    t[CAL_OP_SCHED] = Row(IO_CLASS_OP, IO_GROUP_NONE, IO_SUB_DIGITAL, 0, "Schedule");
    // Has a class and a sub but no phrase, as do the output operations filled by the loop below.
    t[CAL_OP_SCHED_PAIR] = Row(IO_CLASS_OP, IO_GROUP_NONE, IO_SUB_DIGITAL, 0, nullptr);
    t[CAL_OP_REFRIG] = Row(IO_CLASS_OP, IO_GROUP_NONE, IO_SUB_COMPUTED, 0, "Refrig");
    t[CAL_OP_DEWPOINT] = Row(IO_CLASS_OP, IO_GROUP_NONE, 3, 0, "Dewpoint");
    t[CAL_OP_WETBULB] = Row(IO_CLASS_OP, IO_GROUP_NONE, 3, 0, "Wetbulb");
    t[CAL_OP_MIN] = Row(IO_CLASS_OP, IO_GROUP_NONE, IO_SUB_COMPUTED, 0, "Min");
    t[CAL_OP_MAX] = Row(IO_CLASS_OP, IO_GROUP_NONE, IO_SUB_COMPUTED, 0, "Max");
    t[CAL_OP_AVG] = Row(IO_CLASS_OP, IO_GROUP_NONE, IO_SUB_COMPUTED, 0, "Avg");
    t[CAL_OP_CALC] = Row(IO_CLASS_OP, IO_GROUP_NONE, IO_SUB_COMPUTED, 0, "Calc");
    t[133] = Row(IO_CLASS_OP, IO_GROUP_NONE, IO_SUB_DIGITAL, FLAG_OUTPUT, "Logic");
    t[CAL_OP_SEPARATOR] = Row(IO_CLASS_OP, IO_GROUP_NONE, IO_SUB_COPY, 0, "LINE");
    t[CAL_OP_OFF] = Row(IO_CLASS_OP, IO_GROUP_NONE, IO_SUB_DIGITAL, FLAG_OUTPUT, "Off");
    t[CAL_OP_ON] = Row(IO_CLASS_OP, IO_GROUP_NONE, IO_SUB_DIGITAL, FLAG_OUTPUT, "On");
    // The counter is 8 bits wide and the test includes the last code, so that code must stay below
    // 255 for the loop to end.
    for (uint8_t op = CAL_OP_OUT_FIRST; op <= CAL_OP_OUT_LAST; ++op)
        t[op] = Row(IO_CLASS_OP, IO_GROUP_NONE, IO_SUB_COPY, FLAG_OUTPUT, nullptr);
    t[CAL_OP_REFUSED_FROM] = Row(IO_CLASS_OP, GROUP_OI, 0, 0, "Condensing_Temp");
    // Operators of an expression: their sub says what they take (numbers 0, on/off values 101),
    // their group what they give.  They join on/off values, compare numbers or compute a number.
    t[221] = Row(IO_CLASS_OPERATOR, IO_GROUP_ONOFF, IO_SUB_DIGITAL, 0, "Op_and");
    t[222] = Row(IO_CLASS_OPERATOR, IO_GROUP_ONOFF, IO_SUB_DIGITAL, 0, "Op_or");
    const struct {
        uint8_t code;
        const char* phrase;
    } compare[] = {{231, "LOWER_THAN"},     {232, "Op_less_or_equal"},    {234, "Op_equal"},
                   {235, "Op_not_equal"},   {237, "Op_greater_or_equal"}, {238, "GREATER_THAN"}},
      compute[] = {{245, "Op_plus"}, {246, "Op_minus"}, {247, "Op_times"}, {CAL_OPERATOR_LAST, "Op_divide"}};
    // Comparing and computing operators both take numbers, sub 0; they differ in the group, which
    // says whether the result is on/off or a number.
    for (const auto& c : compare)
        t[c.code] = Row(IO_CLASS_OPERATOR, IO_GROUP_ONOFF, 0, 0, c.phrase);
    for (const auto& c : compute)
        t[c.code] = Row(IO_CLASS_OPERATOR, IO_GROUP_NUMBERS, 0, 0, c.phrase);
    // The on/off values an expression names: True as its operand, Off as an argument.
    t[CAL_OUTPUT_MARK] = Row(IO_CLASS_OPERATOR, IO_GROUP_ONOFF, IO_SUB_DIGITAL, 0, "True");
    t[CAL_ARGUMENT_OFF] = Row(IO_CLASS_OPERATOR, IO_GROUP_ONOFF, IO_SUB_DIGITAL, 0, "Off");
    return t;
}
}  // namespace

// Being constant-initialised, the table is complete before any constructor of a static object
// runs, so start-up code may read it. An index outside the array while building it would stop the
// compilation.
constinit const std::array<IO_TYPE_ROW, 256> io_type_table = Build_io_type_table();

// Takes a wide integer so that a bad code is refused rather than cut to a byte: 300 gives no
// group, where a byte would have read row 44.
uint8_t Io_type_group(int32_t code)
{
    return code >= 0 && code <= 255 ? io_type_table[static_cast<size_t>(code)].group : IO_GROUP_NONE;
}
