// Start of the embedded web server on the port the host found free.
#pragma once

// Starts the server; returns its context, none while the server is not part of the program.
void* Web_start();
