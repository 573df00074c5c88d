// Links to a peer program on the same desktop.  The desktop here offers no such conversation
// service, so the link starts and ends without a peer.
#pragma once

void Dde_init();
void Dde_shutdown();
