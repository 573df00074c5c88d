// Fixture of the MMI suite: a database at its defaults and every module reset (the common
// fixture), and the MMI's tables built from the real phrase archive, read through the file
// interface as the program does.
#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "Mmi/fieldval.h"
#include "Mmi/mmiengine.h"
#include "Mmi/mmiid.h"
#include "Mmi/mmistart.h"
#include "Mmi/phrases.h"
#include "flash/memfile.h"
#include "flash/unzipx.h"
#include "kernel/kvars.h"
#include "tests/support/db_fixture.h"

// Language files served from memory, by member name: what a test puts there is what the reader
// delivers (cut to the area).
inline std::map<std::string, std::string>& Fake_members()
{
    static std::map<std::string, std::string> members;
    return members;
}

inline int32_t Fake_read_lng_member(const uint8_t*, int32_t, const char* member, char* area,
                                    int32_t capacity)
{
    auto it = Fake_members().find(member);
    if (it == Fake_members().end())
        return 0;
    const int32_t n = static_cast<int32_t>(it->second.size()) < capacity
                          ? static_cast<int32_t>(it->second.size())
                          : capacity;
    it->second.copy(area, static_cast<size_t>(n));
    return n;
}

// The fixture's reset has cleared the MMI's globals; these are the suite's own.
inline void Mmi_test_reset()
{
    Mmi_tables_reset();
    Fake_members().clear();
}

class MmiTest : public QzDbTest {
protected:
    void SetUp() override
    {
        QzDbTest::SetUp();
        Mmi_test_reset();
        Mmi_set_lng_reader(Unzip_read_member);
        Mmi_build_tables();
        Console();
    }
};
