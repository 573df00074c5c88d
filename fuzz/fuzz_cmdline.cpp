// The command line comes from users and scripts: read any text as the start-up reads it, the unit
// form of a front end ("46.<net>.<unit>.<letter>[.<instance>]") and, for the controller, the
// start-up database ("LOAD <file>" or a name holding ".S81").  The text lies in a block of exactly
// its size, so a read past its end is caught.  What the parsers promise must hold: a product mode
// with addresses in their ranges, only blanks written over the text (never past it), and a
// database name of at most 8.3 characters that ends in ".S81".
#include "fuzz/fuzz_world.h"
#include "kernel/kernel.h"
#include "win/console.h"
#include "win/startup.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {
// The program joins its arguments into 4,096 bytes.
constexpr size_t COMMAND_LINE_MAX = 4095;
constexpr size_t FNAME12_MAX = 12;
constexpr const char* DB_SUFFIX = ".S81";

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

bool In(int32_t v, int32_t low, int32_t high) { return v >= low && v <= high; }

// Only blanks were written over the text, and its end stayed where it was.
void Check_only_blanked(const char* before, const char* after, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        Check(after[i] == before[i] || after[i] == ' ');
    Check(after[n] == '\0');
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > COMMAND_LINE_MAX)
        return 0;
    Fuzz_world_reset();
    // The text ends at its first zero byte, as an argument does.
    const size_t n = strnlen(reinterpret_cast<const char*>(data), size);
    std::unique_ptr<char[]> text(new char[n + 1]);
    std::unique_ptr<char[]> before(new char[n + 1]);
    std::memcpy(text.get(), data, n);
    text[n] = '\0';
    std::memcpy(before.get(), text.get(), n + 1);

    Parse_unit_command_line(text.get());
    Check_only_blanked(before.get(), text.get(), n);
    if (unit_type == 46) {
        Check(In(this_unit_addr, 100, 109) && In(this_81_addr, 0, 9) &&
              In(this_81_connport, 0, 3) && In(g_i46iteration, 0, 9));
    } else {
        Check(unit_type == 81 && this_unit_addr == 0 && this_81_addr == 0);
    }
    Check(strnlen(szLcdDesc, sizeof szLcdDesc) < sizeof szLcdDesc &&
          strnlen(szSesDesc, sizeof szSesDesc) < sizeof szSesDesc);

    if (unit_type == 81) {
        std::memcpy(before.get(), text.get(), n + 1);
        Parse_startup_database(text.get());
        Check_only_blanked(before.get(), text.get(), n);
        const size_t name = strnlen(load_fname12, sizeof load_fname12);
        Check(name <= FNAME12_MAX);
        Check(name == 0 || (name > std::strlen(DB_SUFFIX) &&
                            std::strcmp(load_fname12 + name - std::strlen(DB_SUFFIX), DB_SUFFIX) == 0));
        Check(strnlen(startup_db_text, sizeof startup_db_text) < sizeof startup_db_text);
    }
    return 0;
}
