// A module other than the selection that writes the selection's elements stops the build: every
// other module reads them through a const view and changes them only by the selection's steps.
#include "web/engine/page.h"

int32_t Plant()
{
#ifdef PLANT
    web_page_dim[DK_ZONE] = 1;
    return 1;
#else
    return web_page_dim[DK_ZONE];
#endif
}
