/*
 * Resets the engine by clearing the message-box state, the one piece of engine state handled here.
 */
#include "Mmi/mmiengine.h"

void Mmi_engine_reset() { Msgbox_reset(); }
