// The I/O communication status screen: the rows of field nodes, QZ2 modules, received-value nodes
// and calculated points that the chosen view lists, the version reads of the nodes shown without a
// version, and a pending initialisation of every rooftop-unit controller.
#pragma once
#include <cstdint>

// Set to clear the version texts of every node at the next drawing (the versions are read again).
extern uint8_t qzc59x_rtc_version_clear;

// Init member.
void Init_comm_offline();

void Commstat_reset();
