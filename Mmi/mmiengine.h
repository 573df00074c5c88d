// Engine steps that the id dispatch calls: the audit capture and writer (audit.h), the message
// boxes (msgbox.h) and the value formatting (drawtext.h).
#pragma once
#include <cstdint>

#include "Mmi/audit.h"
#include "Mmi/drawtext.h"
#include "Mmi/msgbox.h"
#include "Mmi/screenrec.h"

// Clears the message-box state (tests of the put dispatch).
void Mmi_engine_reset();
