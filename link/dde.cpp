#include "link/dde.h"

void Dde_init() {}

void Dde_shutdown() {}
