// Test plant for the circuits of the refrigeration task: I/O points assigned to circuit
// parameters, field nodes tagged for a circuit, a capture of the node messages the task sends,
// and a thermal model of display cases in which the case air warms toward the store, cools while
// the refrigeration solenoid (or the evaporator pressure valve) feeds the coil and the suction
// group has capacity, warms fast with the defrost heater on, and warms more with a door open.
#pragma once
#include <cstdint>
#include <vector>

#include "db/dbget.h"
#include "db/dbput.h"
#include "db/parmdef.h"
#include "kernel/msgbuf.h"

// A new point of the kind the assignment parameter names, assigned at the indexes and given an
// address (so that it counts as configured).  Returns the point number, 0 when none was free.
int32_t Plant_assign_address(int32_t assign_pnum, int32_t point, int32_t address);
int32_t Plant_next_address(BDPT_KIND kind);
// Gives point `point` of `kind` an address, with its entry in the kind's point index table.
void Plant_set_address(BDPT_KIND kind, int32_t point, int32_t address);
// A point of `kind` from the free slots of its value class (from the top), with an address, for
// settings that hold a point number without being point assignments.  0 when none is free.
int32_t Plant_free_point(BDPT_KIND kind);

template <class... A>
inline int32_t Plant_point(int32_t assign_pnum, A... idx)
{
    if (Db_putval(0xffff, assign_pnum, idx...) != 0)
        return 0;
    const int32_t p = Db_getval(assign_pnum, idx...);
    return Plant_assign_address(assign_pnum, p, Plant_next_address(parm_def[Db_parm_index(assign_pnum)].point_kind));
}

// As Plant_point with the address given (a board address 200 + board point x 100 + node).
template <class... A>
inline int32_t Plant_point_at(int32_t address, int32_t assign_pnum, A... idx)
{
    if (Db_putval(0xffff, assign_pnum, idx...) != 0)
        return 0;
    return Plant_assign_address(assign_pnum, Db_getval(assign_pnum, idx...), address);
}

// A setting stored as such, running no change action (numbers as stored: floats in tenths):
// for suites that build a circuit's points by hand and drive single steps of the task, where the
// settings' actions would take those points back or give others.
void Plant_store(int32_t pnum, int32_t value, int32_t i1 = 1, int32_t i2 = 1, int32_t i3 = 1);
// The same for a parameter that holds a code family, given the family's member.
template <Param_value E>
void Plant_store(int32_t pnum, E value, int32_t i1 = 1, int32_t i2 = 1, int32_t i3 = 1)
{
    Plant_store(pnum, Param_value_number(value), i1, i2, i3);
}

// Value of a point in its units.
float Plant_anlg(int32_t p);
void Plant_set_anlg(int32_t p, float v);
int32_t Plant_digi(int32_t p);
void Plant_set_digi(int32_t p, int32_t v);

// A field node of `kind` in node slot `slot` at node address `node`, tagged "SGxxCTyy" for a
// circuit and online (status 1).
void Plant_node(BDPT_KIND kind, int32_t slot, int32_t node, int32_t sg, int32_t ct);

// Node messages the task sends (they go to the I/O network task, which the capture replaces).
struct NODE_MSG {
    uint16_t destination;
    uint16_t source;
    uint16_t code;
    uint8_t sub_address;
    uint8_t tag;
    uint8_t command;
    uint8_t flags;
    std::vector<uint8_t> payload;
};
void Plant_capture_node_msgs();
// The messages sent since the last take, oldest first.
std::vector<NODE_MSG> Plant_take_node_msgs();
// The empty reply (return code 32) that the simulated network gives a generic node's
// initialisation, upload or write request (commands 1, 3 and 5); false for any other message.
bool Plant_generic_empty_reply(const NODE_MSG& sent, MSG_BUF* reply);

// One case of the thermal model.  Per second: the coil exchanges with the case air and is pulled
// down by the refrigerant in proportion to its feed (the solenoid open, or the valve's opening,
// times the share the suction group can give), and heated by the defrost heater; the case air
// warms toward the store (faster with the door open) and exchanges with the coil.  With these
// rates a case at 35 F warms about 1 F a minute with its solenoid shut and cools about 2 F a minute
// with it open; a defrost heater takes the coil from 10 F to 50 F in about ten minutes.
struct CASE_MODEL {
    int32_t temp_point = 0;      // case air sensor
    int32_t term_point = 0;      // defrost termination sensor (coil)
    int32_t solenoid = 0;        // refrigeration solenoid (relay), or 0
    int32_t valve = 0;           // evaporator pressure valve (analog %), or 0
    int32_t defrost = 0;         // defrost heater (relay)
    int32_t door = 0;            // door switch (input), or 0
    float air = 36.0f;           // case air, degrees F
    float coil = 10.0f;          // coil, degrees F
    float store = 72.0f;         // store air
    float warm_rate = 0.0005f;   // per second and degree toward the store
    float door_rate = 0.004f;    // more with the door open
    float coil_exchange = 0.01f; // coil toward the air, per second and degree
    float air_exchange = 0.002f; // air toward the coil, per second and degree
    float cool_rate = 0.25f;     // coil degrees per second at full feed
    float heat_rate = 0.07f;     // coil degrees per second with the heater on
    float heater_limit = 100.0f; // the heater's own thermostat opens above this coil temperature
    bool term_stuck = false;     // the termination sensor reads a frozen value
    float term_stuck_at = 20.0f;
    bool term_failed = false;    // the termination sensor reports a value error
};

// The share of full feed the case's outputs give: 1 with the solenoid open, or the valve's opening.
float Case_model_feed(const CASE_MODEL& m);
// One second of the model with `feed` (0..1, already including the suction group's share) and the
// heater on or off.  Returns the refrigeration the coil took (0..1), the case's load on its suction
// group.
float Case_model_second(CASE_MODEL* m, float feed, bool heater);
// The sensor points take the model's temperatures.
void Case_model_publish(const CASE_MODEL& m);
