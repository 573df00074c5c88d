// The small helpers of the value texts that the screen members and the web's formatters share:
// writing the field value area (texts always cut at a whole character within the area), doubles as
// saturated integers, texts cut to a column, fixed-size database texts, the unit texts, and the
// names and states of field nodes.
#pragma once
#include <cstddef>
#include <cstdint>

#include "Mmi/fieldval.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db_gen/plant_sizes.h"

// The limits a get member leaves for the field editor: none (a sign may be typed) or 0.
constexpr int32_t FV_MIN_NONE = FV_NO_MIN;
constexpr int32_t FV_MIN_FLOAT_SIGNED = -32768;

// The field value's text: a copy of text, or printf of the arguments.
void Fv_text(const char* text);
void Fv_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// An integer (kind 0x100) or a real (kind 0x200) with the editor's minimum.
void Fv_int(int32_t value, int32_t min);
void Fv_real(double value, int32_t min);

// A double as a 32-bit integer, truncated toward zero or rounded half away from zero; values
// beyond 32 bits saturate, NaN gives 0.
int32_t Saturate_trunc(double value);
int32_t Saturate_round(double value);

// A text cut to at most width bytes without splitting a character, into buf (size bytes).
// Returns buf.
const char* Column(char* buf, size_t size, const char* text, int32_t width);
// A fixed-size text field of the database (not always terminated) as a terminated text.
const char* Text_field(char* buf, size_t size, const char* field, size_t field_size);

// Unit texts: entry `code` of the list UNITS (a blank outside it), and the texts of the
// temperature and pressure settings in force.
const char* Unit_text(int32_t code);
const char* Temp_unit_name();
const char* Press_unit_name();

// Copies the text into the field value text and sets the kind to text.
void Fv_text_kind(const char* text);

// Field nodes.  The node slot (1-120) a node-address element holds and the node's address, both
// 0 when the element names none.
constexpr int32_t NODE_SLOTS = DIM_SIZE_OCTL;
struct NODE_AT {
    int32_t slot;
    int32_t address;
};
template <class... A>
NODE_AT Node_at(int32_t pnum, A... idx)
{
    BDPT_REC rec{};
    if (Db_getbp(&rec, pnum, idx...) != 0 || rec.point < 1 || rec.point > NODE_SLOTS)
        return {0, 0};
    return {rec.point, rec.node};
}
// The name of point `point` by its name parameter (anlg_name, digi_name, octl_name) into buf, as
// the database gives it: an empty stored name reads as the point's generated name (that of the
// circuit or unit it serves).  "" for a point the parameter has not.
const char* Point_name_text(char* buf, size_t size, int32_t name_pnum, int32_t point);
// The name (octl_name) of node slot 1-120 into buf; "" outside.
const char* Octl_name_text(char* buf, size_t size, int32_t slot);
// The state of the generic node at address 1-199 (0 offline, 1 online, 2 starting up); 0 outside.
int32_t Gn_node_state(int32_t address);

// The unit code a device parameter of unit class `unit_class` is shown in: pressures and
// temperatures follow the unit settings, other classes are their own code.
int32_t Dev_unit_code_shown(int32_t unit_class);
// The air handler of rooftop node slot 1-120 shows its CO2 reading in ppm: its damper is enabled
// and works on CO2 (control method 3, or the CO2 override).
bool Rtc_node_shows_ppm(int32_t slot);
