// The control library shared by the refrigeration, HVAC and lighting tasks: a neutral-zone step
// controller, an adaptive stage controller, an adaptive modulating controller, a PI controller
// with derivative-gated integration and overshoot learning, two PI blocks, and the dew-point and
// wet-bulb functions.
//
// Every controller is a plain record owned by its caller.  Its init fills it with defaults; the
// caller then writes settings and inputs into the record, calls the step once per control pass
// and reads the outputs back.  Nothing here allocates or keeps hidden state: all state lives in
// the record.  Arithmetic is single precision unless a field is an integer.
#pragma once
#include <cstdint>

// Fault bits of STAGE_CTL and MOD_CTL.
constexpr uint8_t CTL_FAULT_LOAD_INPUT = 0x01;     // bit 0: never left set (the input is replaced)
constexpr uint8_t CTL_FAULT_CONTROL_INPUT = 0x02;  // bit 1: controlled input out of range

// States of STAGE_CTL and MOD_CTL.
constexpr uint8_t CTL_STATE_IDLE = 0;
constexpr uint8_t CTL_STATE_RUNNING = 1;
constexpr uint8_t CTL_STATE_FAULT_HOLD = 2;

// Timers of NZ_CTL stop counting here.
constexpr uint16_t CTL_COUNTER_CAP = 32000;

// Neutral-zone step controller.
struct NZ_CTL {
    float input;             // measured value
    float output;            // modulated output (modes 2 and 3), in the units of out_min/out_max
    int8_t stages_on;        // stages currently requested on
    uint8_t enable;          // 1 runs the controller; any other value resets it
    uint8_t tick;            // seconds per step: timer increment and PI sample time
    float out_min;           // lowest output while a stage runs (at least 0.01 in modes 2, 3)
    float out_max;           // highest output
    uint8_t stages;          // number of stages (at most 127 take effect: stages_on is 8-bit)
    float target;            // set point
    float nz_width;          // width of the neutral zone, centred on the target
    float plus_mult;         // width of the + zone as a multiple of nz_width
    float minus_mult;        // width of the - zone as a multiple of nz_width
    uint16_t up_delay;       // seconds between stage additions
    uint16_t down_delay;     // seconds between stage removals
    float plus_secs_mult;    // up delay multiplier in the ++ zone
    float minus_secs_mult;   // down delay multiplier in the -- zone
    uint8_t mode;            // 1 timed steps, 2 capacity steps with the output at full stages,
                             // 3 capacity steps with a shared output; others act as 1
    float kp;                // PI gain (output units per unit of error)
    float out_exp;           // exponent between capacity and output
    uint16_t cur_delay;      // the zone's delay in seconds, also the PI integral time
    float slope;             // filtered change of the input per step (mode 1)
    float prev_input;        // input of the previous step (mode 1)
    uint16_t up_timer;       // seconds counted toward a stage addition, at most 32000
    uint16_t down_timer;     // seconds counted toward a stage removal, at most 32000
    int8_t slope_sign;       // +1 while the slope is above 0, else -1
    int8_t zone;             // -2, -1, 0, +1, +2
    float integral;          // PI integral
    float capacity;          // PI output, in capacity units 0..out_max
    float error;             // input - target, limited in the outer zones
};

// Adaptive stage controller.
struct STAGE_CTL {
    float load_input;        // first input, for the load estimate; valid -50..120
    float control_input;     // controlled value; valid -50..120
    int32_t hold;            // non-zero forces the idle state
    uint8_t pi_only_direct;  // with pi_only: non-zero keeps error = input - target
    float pi_output;         // PI output between out_min and out_max
    int32_t stages_out;      // stages requested
    int32_t hold_step;       // 1 while a drop is pending and the request is one below the estimate
    float target;            // set point
    float kp_base;           // base gain
    float tn_base;           // base integral time, seconds
    float out_max;           // PI output maximum
    float out_min;           // PI output minimum
    float band;              // distance from the target beyond which a stage is added or dropped
    int32_t stages;          // number of stages
    float range;             // span of the load estimate, in input units
    uint8_t pi_only;         // non-zero: run the PI part only
    uint8_t load_from_first; // non-zero: estimate the load from load_input, else from the error
    uint8_t faults;          // CTL_FAULT_* bits
    uint8_t state;           // CTL_STATE_*
    float error;             // control error, limited to +-20
    float kp;                // adapted gain
    float tn;                // adapted integral time
    float integral;          // PI integral
    int32_t estimate;        // stage estimate from the load
    int32_t drop_flag;       // request one stage less
    int32_t add_flag;        // request one stage more
    float sample_time;       // seconds between steps; set by the caller
};

// Adaptive modulating controller.
struct MOD_CTL {
    float input;             // measured value
    int32_t hold;            // non-zero forces idle
    uint8_t reverse;         // non-zero: error = target - input
    float valid_max;         // largest valid input
    float valid_min;         // smallest valid input
    float output;            // output between out_min and out_max
    float target;            // set point
    float kp_base;           // base gain
    float tn_base;           // base integral time, seconds
    float out_max;           // output maximum and error limit
    float out_min;           // output minimum
    uint8_t faults;          // CTL_FAULT_* bits
    uint8_t state;           // CTL_STATE_*
    float error;             // control error
    float kp;                // adapted gain
    float tn;                // adapted integral time
    float integral;          // PI integral
    float sample_time;       // seconds between steps; set by the caller
    uint32_t start_time;     // seconds of operation at init
};

// PI controller with derivative-gated integration and overshoot learning.
struct PID_CTL {
    float input;             // measured value
    float target;            // set point
    float dead_band;         // error band without proportional action
    float error;             // control error
    float prev_error;        // error at the last timed step
    uint8_t spare;           // cleared by init, not used by the step
    float kp;                // proportional gain
    float ti;                // integral divisor: each step adds P / ti to the integral
    float kd;                // derivative gain
    float out_min;           // output minimum
    float out_max;           // output maximum
    float output;            // output
    uint32_t last_step_time; // the caller stores syst_current_on_sec here after every step
    float integral;          // integral part
    float learned_integral;  // integral learned at zero crossings
    float d_hold;            // held derivative
    float d_decay;           // decay of d_hold per step
    uint8_t rising;          // error rising for two timed steps
    uint8_t falling;         // error falling for two timed steps
    uint8_t learn;           // a learning pass is pending
    int32_t rise_count;      // timed steps with a rising error
    int32_t fall_count;      // timed steps with a falling error
};

void Nz_ctl_init(NZ_CTL* ctl);
void Nz_ctl_step(NZ_CTL* ctl);

void Stage_ctl_init(STAGE_CTL* ctl);
void Stage_ctl_step(STAGE_CTL* ctl);

void Modulating_ctl_init(MOD_CTL* ctl, uint8_t reverse, float valid_max, float valid_min);
void Modulating_ctl_step(MOD_CTL* ctl);

// The caller fills input, target, kp, ti, kd, out_min and out_max after the init.
void Pid_ctl_init(PID_CTL* ctl, float initial_output);
// A non-zero reverse makes the error target - input.  The output never holds a derivative term.
void Pid_ctl_step(PID_CTL* ctl, int32_t reverse);

// PI blocks with back-calculation: the integral stays consistent with the clamped output.
// Pi_block integrates before computing the output, Pi_block_lagged after.  An integral time of
// 0 leaves the integral without the new increment (proportional action only).
void Pi_block(float error, float gain, float offset, float sample_time, float integral_time,
              float low, float high, float* output, float* integral);
void Pi_block_lagged(float error, float gain, float offset, float sample_time, float integral_time,
                     float low, float high, float* output, float* integral);

// The value limited to [low, high].
float Clamp_float(float value, float low, float high);
// value = ((n - 1) * value + new_value) / n; n = 0 leaves the value unchanged.
void Smooth_value(float* value, float new_value, int32_t n);
// Adds the amount, then caps the counter at CTL_COUNTER_CAP.
void Counter_add_capped(uint16_t* counter, uint8_t amount);

// Dew point in degrees F of air at `degf` and `rh` percent relative humidity.
float Dew_point_degf(float degf, float rh);
// Wet-bulb temperature in degrees F of air at `degf` and `rh` percent relative humidity.
float Wet_bulb_degf(float degf, float rh);
// Saturation vapour pressure in hPa over water at `degc`.
float Sat_vapour_pressure_hpa(float degc);
// Wet bulb in degrees C from dry bulb and dew point (degrees C) at `hpa` (0 means 1013 hPa).
float Wet_bulb_bisect_c(float dry_c, float dew_c, float hpa);
