// The field-reference tool link: starting the tool and the messages the program exchanges with it.
#pragma once

// Starts the field-reference tool.  Called by the Session window's Load Varnex item and at
// start-up when the tool's window already exists.
void Launch_varnex();
