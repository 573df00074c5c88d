// Conditions on the make of the device in the selected device slot (`cur_dim` DFILE).
#pragma once
#include <cstdint>

uint8_t Distech_device();
uint8_t Munters_device();
uint8_t CarrierUPC_device();
uint8_t Lennox_device();
