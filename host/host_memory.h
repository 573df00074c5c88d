// How the program's heap serves large, short-lived blocks.
#pragma once

// Keeps blocks of up to a few megabytes in the heap instead of mapping each one from the system.
// The web server builds every reply, page and compressed copy in buffers of 100 KB to several
// hundred KB that live for one request; the C library would map each such block afresh and
// unmap it when it is freed, so every request paid for new pages.  Called once at start.
void Host_memory_setup();
