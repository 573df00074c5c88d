#include "http/webstart.h"

void* Web_start() { return nullptr; }
