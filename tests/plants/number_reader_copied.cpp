// A second copy of the page requests' number reader in a file that reads the page engine's
// header stops the build (one elsewhere, with external linkage, stops the link as a duplicate
// symbol): a copy could read a malformed number without refusing the request.
#include "web/engine/page.h"

#ifdef PLANT
static int32_t Arg(const XML_ARG* args, int32_t code) { return args[code].set; }
#endif

int32_t Plant(const XML_ARG* args) { return Arg(args, XK_INDEX); }
