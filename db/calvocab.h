// The formula vocabulary of the calculated points: the type table (io_type_table) that says for
// every byte value what it is as a formula op, a units code or a style, and the tokens a formula
// is made of.
//
// A point's formula is 13 tokens of 8 bytes (cal_formula_line): op, result class, a signed 16-bit
// operand, four argument bytes.  Tokens before the separating line (op 140) are the inputs,
// tokens after it the outputs.  References point backwards only: an operand 181-189 or an
// argument byte 201-209 names the result of token 1-9, an output op 151-159 copies token 1-9.
#pragma once
#include <array>
#include <cstdint>

#include "db_gen/plant_sizes.h"

// Classes of an io_type_table row.
constexpr uint8_t IO_CLASS_UNUSED = 0;
constexpr uint8_t IO_CLASS_OP = 1;      // a formula op
constexpr uint8_t IO_CLASS_UNITS = 9;   // a units code of a calculated point
constexpr uint8_t IO_CLASS_STYLE = 10;  // a style code of a calculated point
constexpr uint8_t IO_CLASS_OPERATOR = 4;   // an operator of an expression's argument bytes
// Group: the point kind of a point op (0 OI, 1 RO, 2 SI, 3 VO), or none; an operator's group says
// what it gives: a number or an on/off value.
constexpr uint8_t IO_GROUP_NUMBERS = 100;
constexpr uint8_t IO_GROUP_ONOFF = 101;
constexpr uint8_t IO_GROUP_NONE = 255;
// Sub: a unit code 0-20, or one of these.
constexpr uint8_t IO_SUB_COMPUTED = 100;   // class computed from the operands
constexpr uint8_t IO_SUB_DIGITAL = 101;
constexpr uint8_t IO_SUB_COPY = 255;       // copy of another token

// One row per byte value 0-255; `phrase` names the phrase of the row's name (null for none).
struct IO_TYPE_ROW {
    uint8_t cls;
    uint8_t group;
    uint8_t sub;
    uint8_t flag;
    const char* phrase;
};
extern const std::array<IO_TYPE_ROW, 256> io_type_table;

// Ops and codes the actions use by number.
constexpr uint8_t CAL_OP_EMPTY = 0;
constexpr uint8_t CAL_OP_DELETE = 61;
constexpr uint8_t CAL_OP_INSERT = 62;
constexpr uint8_t CAL_OP_BLANK = 63;
constexpr uint8_t CAL_OP_RO = 71;
constexpr uint8_t CAL_OP_OI_POINT = 72;
constexpr uint8_t CAL_OP_SI_FIRST = 74;
constexpr uint8_t CAL_OP_SI_DEGF = 77;
constexpr uint8_t CAL_OP_NUMBER_DEGF = 104;
constexpr uint8_t CAL_OP_SCHED = 114;
constexpr uint8_t CAL_OP_SCHED_PAIR = 115;
constexpr uint8_t CAL_OP_REFRIG = 121;
constexpr uint8_t CAL_OP_DEWPOINT = 122;
constexpr uint8_t CAL_OP_WETBULB = 123;
constexpr uint8_t CAL_OP_MIN = 124;
constexpr uint8_t CAL_OP_MAX = 125;
constexpr uint8_t CAL_OP_AVG = 126;
constexpr uint8_t CAL_OP_CALC = 131;
constexpr uint8_t CAL_OP_SEPARATOR = 140;
constexpr uint8_t CAL_OP_OFF = 144;
constexpr uint8_t CAL_OP_ON = 145;
constexpr uint8_t CAL_OP_OUT_FIRST = 151;   // output = result of token 1 ... 159 of token 9
constexpr uint8_t CAL_OP_OUT_LAST = 159;
constexpr uint8_t CAL_ARGUMENT_OFF = 215;    // an expression's argument: the value Off
constexpr uint8_t CAL_OPERATOR_FIRST = 221;  // the operators of an expression: 221 and ... 248 /
constexpr uint8_t CAL_OPERATOR_LAST = 248;
constexpr uint8_t CAL_OP_REFUSED_FROM = 249;   // codes from here on never stand in a formula
constexpr int16_t CAL_REF_OPERAND_FIRST = 181;  // operand 181-189: result of token 1-9
constexpr int16_t CAL_REF_OPERAND_LAST = 189;
constexpr int16_t CAL_OUTPUT_MARK = 195;       // the marker operand of outputs
constexpr uint8_t CAL_REF_ARG_FIRST = 201;     // argument byte 201-209: result of token 1-9
constexpr uint8_t CAL_REF_ARG_LAST = 209;
constexpr int16_t CAL_REFRIG_MAX = 38;
constexpr int16_t CAL_REFRIG_DEFAULT = 3;
// Units codes and styles.
constexpr uint8_t CAL_UNITS_NONE = 0;
constexpr uint8_t CAL_UNITS_DIGITAL_CODE = 2;
constexpr uint8_t CAL_STYLE_NONE = 0;
constexpr uint8_t CAL_STYLE_D_GENERIC = 31;
constexpr uint8_t CAL_STYLE_D_CUT_IN_OUT = 32;
constexpr uint8_t CAL_STYLE_D_LATCH = 33;
constexpr uint8_t CAL_STYLE_D_SCHEDULE = 34;
constexpr uint8_t CAL_STYLE_D_RECEIVE = 35;
constexpr uint8_t CAL_STYLE_D_CLONE = 36;
constexpr uint8_t CAL_STYLE_A_GENERIC = 41;
constexpr uint8_t CAL_STYLE_A_MINIMUM = 42;
constexpr uint8_t CAL_STYLE_A_MAXIMUM = 43;
constexpr uint8_t CAL_STYLE_A_AVERAGE = 44;
constexpr uint8_t CAL_STYLE_A_RECEIVE = 45;
constexpr uint8_t CAL_STYLE_A_LATCH = 46;
constexpr uint8_t CAL_STYLE_A_CLONE = 47;
// Result classes of tokens.
constexpr uint8_t CAL_CLASS_DIGITAL = 2;
constexpr uint8_t CAL_CLASS_NUMBER = 4;     // plus a unit code
constexpr uint8_t CAL_CLASS_PSI = 5;
constexpr uint8_t CAL_CLASS_DEGF = 7;
constexpr uint8_t CAL_CLASS_DEGC = 8;       // also a temperature difference
constexpr uint8_t CAL_CLASS_PERCENT = 9;

constexpr int32_t CAL_POINTS = DIM_SIZE_CALPT;
constexpr int32_t CAL_TOKENS = 13;
constexpr int32_t CAL_TOKEN_SIZE = 8;

// One formula token as stored.
struct CAL_TOKEN {
    uint8_t op;
    uint8_t cls;
    int16_t operand;
    uint8_t arg[4];
};
static_assert(sizeof(CAL_TOKEN) == CAL_TOKEN_SIZE);

// The group of a code (its row's group), IO_GROUP_NONE outside 0-255.
uint8_t Io_type_group(int32_t code);
