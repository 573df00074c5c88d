// The state of the web page engine that the request cycle and the server start touch: the
// per-request position state, the engine's context and its three work buffers.
#pragma once
#include <cstddef>
#include <cstdint>

// Position state of one request, cleared by the dispatcher before and after each request.
struct KR_REQUEST_STATE {
    int32_t row;
    int32_t count;
    void* item;
    uint8_t flag;
};
extern KR_REQUEST_STATE kr_request_state;
void Xml_kr_clear_request_state();

constexpr size_t KR_CONTEXT_SIZE = 908;
extern uint8_t kr_context[KR_CONTEXT_SIZE];
// Clears the context (once, at the server start).
void Xml_kr_clear_context();

// Work buffers: 401 laid-out rows of 352 bytes, the row data, the information page lines.
constexpr size_t KR_ROWS_SIZE = 141152;
constexpr size_t KR_DATA_SIZE = 5121000;
constexpr size_t KR_INFO_SIZE = 9292;
extern uint8_t* kr_rows;
extern uint8_t* kr_data;
extern uint8_t* kr_info;
// Allocates the zero-filled work buffers from Malloc_32 the first time; later calls keep them.
// False when they could not be had.
bool Xml_kr_alloc_buffers();
