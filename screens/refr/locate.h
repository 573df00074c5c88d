// The locate rows of the compressor modules, the RXT drives and the light panels: each asks its
// node to identify itself and tells the user which service pin to press.
#pragma once
#include <cstdint>

// Put members.
void Show_pin_msg_bitz();
void Show_pin_msg_rxt();
void Show_pin_msg_lp();

// The RXT drive number of the selection (suction group above 45: the number itself, else
// (group - 1) x 9 + compressor) and the drive's node name for the box; false (name empty) when
// the drive's point names no node.
int32_t Rxt_drive_number();
bool Rxt_drive_name(int32_t drive, char* name, int32_t size);
