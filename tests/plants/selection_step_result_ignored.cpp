// A caller that drops the answer of a selection step that can be refused stops the build: each
// caller says what a refused step means for its request.
#include "web/engine/selection.h"

bool Plant()
{
#ifdef PLANT
    Web_selection_follow_link(DK_GSP, 1);
    return true;
#else
    return Web_selection_follow_link(DK_GSP, 1);
#endif
}
