// The MMI's real phrase and list tables, built from the phrase archive of the build, for suites
// and programs that check texts made of them (the tables install the text services the code
// below the MMI reads).  Needs the Mmi and flash libraries.
#pragma once
#include <cstdint>

#include "Mmi/mmistart.h"
#include "Mmi/phrases.h"
#include "flash/memfile.h"
#include "flash/unzipx.h"

// Builds the MMI tables from the built-in archive.
inline void Qz_install_phrases()
{
    Mmi_set_lng_reader(Unzip_read_member);
    Mmi_build_tables();
}
