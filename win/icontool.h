// The icon tools of the Session: an icon's built-in pixel array of one LCD format written out as
// a bitmap file "../Bmp/<letter><bits>_<name>.bmp" ("ICON2BMP"), its one-bit small array drawn
// into any of the four formats ("S1ICON2BMP"), and the icon source "../Mmi/icodata.h" generated
// again from those bitmap files ("BMP2ICODATA").  The bitmap files have the layout "BMP2BMP"
// writes (win/bmpconv.h).
#pragma once
#include <cstdint>

#include "Mmi/mmitables.h"
#include "flash/textread.h"
#include "win/toolfile.h"

// The per-icon operations return a result text: one starting "ERROR:" reports a failure.  Each
// operation has its own buffer, which its next call overwrites.
const char* Icon_to_bmp(MMI_ID id, int32_t format);
const char* S1_icon_to_bmp(MMI_ID id, int32_t format);
// Reads the icon's bitmap file of the format and appends its array definition to out.
const char* Icon_bmp_to_icodata(TOOL_OUT* out, MMI_ID id, int32_t format);

// The Session words "ICON2BMP iconname", "S1ICON2BMP iconname" (iconname: s1_, s4_, l1_ or l8_
// and the icon's name) and "BMP2ICODATA".  False after a refusal or an error (a printed line).
bool Icon2bmp_command(TEXT_READER* reader);
bool S1icon2bmp_command(TEXT_READER* reader);
bool Bmp2icodata_command();
