// The field-reference tool link.  Until the tool's transport is installed, starting the tool
// reports on the console that it could not be started.
#include "win/toollink.h"

#include "host/host_console.h"

void Launch_varnex() {
    PcPrintf("Load Varnex: the field-reference tool could not be started\n");
}
