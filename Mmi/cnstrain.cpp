/*
 * Answers questions about the product with constants, except for the simulator pair, which
 * compares unit_type at every call; Is_logger inverts Is_not_logger, so a change there flips both.
 */
#include "Mmi/cnstrain.h"

#include "kernel/kvars.h"

namespace {
constexpr int32_t MODEL_CONTROLLER = 81;
}

uint8_t yes_func() { return 1; }
uint8_t no_func() { return 0; }
uint8_t Is_windows() { return 1; }
uint8_t Is_real_81() { return 0; }
uint8_t Is_real_81_with_modem() { return 0; }
uint8_t Is_development_code() { return 0; }
uint8_t Is_tradeshow_code() { return 0; }
uint8_t Is_not_logger() { return 1; }
uint8_t Is_logger() { return Is_not_logger() ? 0 : 1; }
uint8_t Is_simulator() { return unit_type == MODEL_CONTROLLER ? 1 : 0; }
uint8_t Is_simulator_not() { return unit_type != MODEL_CONTROLLER ? 1 : 0; }
