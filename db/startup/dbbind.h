// Points the kernel's parameter bindings (buffer statistics, routes, clock and daylight-saving
// settings) and the display-unit settings at the parameters' storage in the database.  Until this runs the kernel keeps them in
// storage of its own.
#pragma once

void Db_bind_kernel_vars();
