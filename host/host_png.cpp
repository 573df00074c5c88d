#include "host/host_png.h"

PNG_RESULT Png_encode_rgb(const uint8_t*, int32_t, int32_t, uint8_t*, int32_t, int32_t*) { return PNG_ERR_ARGS; }
PNG_RESULT Png_encode_indexed(const uint8_t*, int32_t, int32_t, const uint8_t*, int32_t, uint8_t*, int32_t, int32_t*) { return PNG_ERR_ARGS; }
int32_t Png_encode_bound(int32_t, int32_t) { return 0; }
PNG_RESULT Png_decode_size(const uint8_t*, int32_t, int32_t*, int32_t*) { return PNG_ERR_ARGS; }
PNG_RESULT Png_decode_rgb(const uint8_t*, int32_t, uint8_t*, int32_t, int32_t*, int32_t*) { return PNG_ERR_ARGS; }
PNG_RESULT Png_write_file(const char*, const uint8_t*, int32_t, int32_t) { return PNG_ERR_ARGS; }
PNG_RESULT Png_read_file(const char*, uint8_t*, int32_t, int32_t*, int32_t*) { return PNG_ERR_ARGS; }
