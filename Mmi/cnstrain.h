// Condition functions that fix the product: the fixed answers and the product-mode tests.  Each
// takes no arguments and answers in one byte (non-zero: true).
#pragma once
#include <cstdint>

uint8_t yes_func();                // always true
uint8_t no_func();                 // always false
uint8_t Is_windows();              // this program always runs on a PC
uint8_t Is_real_81();              // never the controller's own hardware
uint8_t Is_real_81_with_modem();
uint8_t Is_development_code();
uint8_t Is_tradeshow_code();
uint8_t Is_not_logger();           // always true
uint8_t Is_logger();               // not Is_not_logger: always false
uint8_t Is_simulator();            // the simulated controller (model 81)
uint8_t Is_simulator_not();        // the front end (model 46)
