// The settings file of a test program lives in a fresh temporary directory: the variable is
// set before main, so the first settings call of any test takes it.
#pragma once

bool Test_ini_env_ready();
