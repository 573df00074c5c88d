#include "http/krpage.h"

#include "kernel/util.h"
#include "host/host_reset.h"

#include <cstring>

KR_REQUEST_STATE kr_request_state;
uint8_t kr_context[KR_CONTEXT_SIZE];
uint8_t* kr_rows = nullptr;
uint8_t* kr_data = nullptr;
uint8_t* kr_info = nullptr;

namespace {
constexpr uint8_t KR_MEM_TAG = 2;

uint8_t* Buffer(uint8_t** slot, size_t size)
{
    if (!*slot)
        *slot = static_cast<uint8_t*>(Malloc_32(KR_MEM_TAG, size));
    return *slot;
}
}

void Xml_kr_clear_request_state() { kr_request_state = KR_REQUEST_STATE{}; }

void Xml_kr_clear_context() { std::memset(kr_context, 0, sizeof kr_context); }

bool Xml_kr_alloc_buffers()
{
    const bool rows = Buffer(&kr_rows, KR_ROWS_SIZE) != nullptr;
    const bool data = Buffer(&kr_data, KR_DATA_SIZE) != nullptr;
    const bool info = Buffer(&kr_info, KR_INFO_SIZE) != nullptr;
    return rows && data && info;
}

namespace {
// No request state, no context; work buffers, once allocated, stay for the life of the program
// and are zero-filled again as when they were allocated.
void Kr_page_reset()
{
    Xml_kr_clear_request_state();
    Xml_kr_clear_context();
    if (kr_rows)
        std::memset(kr_rows, 0, KR_ROWS_SIZE);
    if (kr_data)
        std::memset(kr_data, 0, KR_DATA_SIZE);
    if (kr_info)
        std::memset(kr_info, 0, KR_INFO_SIZE);
}
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "http/krpage", Kr_page_reset};
}
