#include "kernel/util.h"
#include "kernel/rawmem.h"

#include <arpa/inet.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kernel/kernel.h"
#include "kernel/kvars.h"
#include "host/host_console.h"
#include "host/host_reset.h"

int32_t memalloctimes = 0;

namespace {
void Util_reset() { memalloctimes = 0; }
const RESET_REGISTRATION reset_entry{RESET_RANK_KERNEL, "kernel/util", Util_reset};
}

namespace {
void Report_failure(const char* what)
{
    char line[80];
    std::snprintf(line, sizeof line, "Error in %s; Memory allocated: %d\n", what,
                  static_cast<int>(memalloctimes));
    Host_debug_output(line);
}

// A block that an allocation answered, counted; none (the count marked, the failure reported).
void* Counted(void* block)
{
    if (!block) {
        memalloctimes = MEMALLOC_FAILED;
        Report_failure("Malloc_32");
        return nullptr;
    }
    ++memalloctimes;
    return block;
}
}

void* Malloc_32_unfilled(uint8_t, size_t size)
{
    void* block = nullptr;
    size_t got = 0;
    if (Os_mem_alloc(size, &block, &got) != 0 || !block || got < size) {
        if (block)
            Os_mem_free(block);
        block = nullptr;
    }
    return Counted(block);
}

void* Malloc_32(uint8_t, size_t size)
{
    // The C library's zero-filled allocation clears only what it does not know to be zero: a
    // large block fresh from the system (the page engine's work areas at start) is not written
    // at all.  Its blocks are given back through Os_mem_free like those of Os_mem_alloc.
    return Counted(std::calloc(size ? size : 1, 1));
}

void Free_32(uint8_t, void* block)
{
    if (!block)
        return;
    --memalloctimes;
    Os_mem_free(block);
}

void* Realloc_32(uint8_t, void* block, size_t size)
{
    // The blocks come from the C heap (Os_mem_alloc).  A size of 0 keeps a one-byte block: a
    // zero-size realloc may free the block and answer none, which the caller would take for a
    // failure and then free the block a second time.
    void* resized = std::realloc(block, size ? size : 1);
    if (!resized) {
        Report_failure("Realloc_32");
        return nullptr;
    }
    return resized;
}

void* Mem_alloc(uint8_t tag, size_t size) { return Malloc_32(tag, size); }

void Mem_free(uint8_t tag, void* block) { Free_32(tag, block); }

void Debug_print(const char* format, ...)
{
    if (!format)
        return;
    if (std::strcmp(format, "%s") == 0) {
        va_list ap;
        va_start(ap, format);
        const char* text = va_arg(ap, const char*);
        va_end(ap);
        PcPrintf("%s", text ? text : "");
        return;
    }
    if (!std::strchr(format, '%')) {
        PcPrintf("%s", format);
        return;
    }
    char text[2000];
    va_list ap;
    va_start(ap, format);
    int n = std::vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
    if (n < 0)
        return;
    PcPrintf("%s", text);
}

void Delete_flash_files_stub()
{
    PcPrintf("This command is for use from real 817.\n");
    PcPrintf("In Windows the delete flash files should be\n");
    PcPrintf("done via the session window commands.\n");
}

namespace {
constexpr uint32_t IP_TEXT_ERROR = 0xFFFFFFFFu;   // the reading of a bad text, and of the all-ones address
constexpr int IP_PARTS = 4;
constexpr int IP_PART_MAX = 255;
constexpr int IP_PART_DIGITS = 3;

// Four decimal parts of 0 to 255 between three dots, nothing else: no blanks, signs, octal or hex
// forms, no text after the last part.  The address in host order, or false.
bool Read_dotted(const char* text, uint32_t* host)
{
    uint32_t addr = 0;
    const char* p = text;
    for (int part = 0; part < IP_PARTS; ++part) {
        int value = 0, digits = 0;
        while (*p >= '0' && *p <= '9') {
            if (++digits > IP_PART_DIGITS)
                return false;
            value = value * 10 + (*p++ - '0');
        }
        if (digits == 0 || value > IP_PART_MAX)
            return false;
        addr = addr << 8 | static_cast<uint32_t>(value);
        if (part < IP_PARTS - 1 && *p++ != '.')
            return false;
    }
    if (*p != '\0')
        return false;
    *host = addr;
    return true;
}
}  // namespace

int32_t Ip_text_to_addr(const char* text, uint32_t* out)
{
    if (!text || !out)
        return -1;
    int dots = 0;
    for (const char* p = text; *p; ++p)
        if (*p == '.')
            ++dots;
    if (dots != 3)
        return -1;
    // A text that does not read gives the all-ones error value, which is also the reading of
    // 255.255.255.255, so that address is refused along with malformed texts.
    uint32_t host = IP_TEXT_ERROR;
    if (!Read_dotted(text, &host))
        host = IP_TEXT_ERROR;
    *out = htonl(host);
    return host == IP_TEXT_ERROR ? -1 : 0;
}

int32_t Ip_addr_to_text(uint32_t addr, char* out, size_t out_size)
{
    if (!out)
        return -1;
    in_addr net{};
    net.s_addr = htonl(addr);
    char text[INET_ADDRSTRLEN];
    if (!inet_ntop(AF_INET, &net, text, sizeof text))
        return -1;
    size_t len = std::strlen(text);
    if (len >= out_size)
        return -1;
    std::memcpy(out, text, len + 1);
    return 0;
}

float Filter_average(float average, float new_value, float n)
{
    if (n == 0.0f)
        return average;
    double nd = n;
    return static_cast<float>(new_value / nd + average * (nd - 1.0) / nd);
}

int32_t Rack_of_suction_group(int32_t suction_group)
{
    if (suction_group <= 0 || suction_group > 255)
        return 0;
    const uint8_t* index = kp.refr_sctn_grp_index;
    for (int rack = 0; rack < 5; ++rack)
        for (int slot = 0; slot < 5; ++slot)
            if (index[rack * 5 + slot] == suction_group)
                return rack + 1;
    return 0;
}

int32_t Get_bit_msb(const uint8_t* array, uint32_t n)
{
    return (array[n / 8] & (0x80u >> (n % 8))) ? 1 : 0;
}

uint8_t Set_bit_msb(uint8_t* array, uint32_t n)
{
    array[n / 8] = static_cast<uint8_t>(array[n / 8] | (0x80u >> (n % 8)));
    return array[n / 8];
}

int32_t Set_bits_msb_list(uint8_t* array, const uint8_t* bits, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        Set_bit_msb(array, bits[i]);
    return count;
}

void Set_bit(uint8_t* array, uint8_t n)
{
    array[n / 8] = static_cast<uint8_t>(array[n / 8] | (1u << (n % 8)));
}

uint8_t Clear_bit(uint8_t* array, uint8_t n)
{
    array[n / 8] = static_cast<uint8_t>(array[n / 8] & ~(1u << (n % 8)));
    return array[n / 8];
}

int32_t Test_bit(const uint8_t* array, uint8_t n)
{
    return (array[n / 8] & (1u << (n % 8))) ? 1 : 0;
}
