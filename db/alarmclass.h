// The alarm classes and the lists of the alarm configuration list (list_class).  Here in the
// database's folder, below the alarm code and the MMI engine, so that both take a class and a list
// number from one place: alarm/alarmdef.h gives a definition's row its class, the menus choose a
// list by its class.
#pragma once
#include <cstdint>

// Alarm classes the alarm code tells apart: a scoped type, so that a class is compared only with
// a class and a switch over it names every member (or says what the rest do).  Its stored and
// sent forms (an alarm log row, a check's message, the list_class parameter) are numbers,
// converted by the two functions below at the few places that read or write them.
enum class ALARM_CLASS : uint8_t {
    ALARM_CLASS_CASE_NODE = 0,
    ALARM_CLASS_CASE_NODE_FAULT = 1,   // a case node's sensor and valve faults without an action
    ALARM_CLASS_POSTED = 2,        // the class a posted alarm stores when its own is not kept
    ALARM_CLASS_SUCTION = 3,
    ALARM_CLASS_COMPRESSOR = 4,
    ALARM_CLASS_CONDENSER = 5,
    ALARM_CLASS_RECEIVER = 6,
    ALARM_CLASS_RECLAIM = 7,
    ALARM_CLASS_CIRCUIT = 9,
    ALARM_CLASS_DOORS = 10,
    ALARM_CLASS_HVAC = 11,
    ALARM_CLASS_SYSTEM = 12,
    ALARM_CLASS_POINTS = 13,
    ALARM_CLASS_ROOFTOP = 15,
    ALARM_CLASS_COMP_MODULE = 16,
    ALARM_CLASS_PRESSURE = 17,
    ALARM_CLASS_NODE_PLAIN = 19,
    ALARM_CLASS_DISPLAY_CASE = 20,
    ALARM_CLASS_ROOFTOP_NODE = 21,
    ALARM_CLASS_CASE_NODE_2050 = 22,
    ALARM_CLASS_LEAK = 23,
    ALARM_CLASS_LIGHTING = 24,
    ALARM_CLASS_CARRIER = 25,
    ALARM_CLASS_GENERIC_NODE = 26,
    ALARM_CLASS_POWER_METER = 27,
    ALARM_CLASS_EXHAUST_FAN = 28,
};
using enum ALARM_CLASS;
// One past the highest class number: the size of a table indexed by class number.
constexpr int32_t ALARM_CLASS_COUNT = 29;

// The class of a stored or sent class number.  Any byte is taken as it is, so that a number that
// names no class compares equal to none, as the number did.
constexpr ALARM_CLASS Alarm_class_from_number(int32_t n)
{
    return static_cast<ALARM_CLASS>(static_cast<uint8_t>(n));
}
// The number of a class, for its stored or sent form.
constexpr int32_t Alarm_class_number(ALARM_CLASS cls)
{
    return static_cast<int32_t>(cls);
}

// Writes a class as its number to a text stream that takes numbers (a test's message, a trace).
template <class STREAM>
auto operator<<(STREAM& out, ALARM_CLASS cls) -> decltype(out << int32_t{})
{
    return out << Alarm_class_number(cls);
}

// The list classes (list_class): a list shows the alarms of the alarm class of its number
// (ALARM_CLASS), but for two lists that gather several classes of a rack, and the list the
// menu of every alarm asks for, whose number no class has: it shows no rows.
constexpr int32_t ALARM_LIST_RACK_OTHER = 8;   // the rack's heat reclaim and receiver
constexpr int32_t ALARM_LIST_RACK = 10;        // the rack's suction groups, compressors, condenser, reclaim
constexpr int32_t ALARM_LIST_ALL = 14;

// The list number (list_class) of the list of one alarm class's alarms.
constexpr int32_t Alarm_list_of(ALARM_CLASS cls)
{
    return Alarm_class_number(cls);
}
// The alarm class whose alarms list number `list` shows.  A rack's list above shows several:
// tell it by its number before asking for its class.
constexpr ALARM_CLASS Alarm_list_class(int32_t list)
{
    return Alarm_class_from_number(list);
}
