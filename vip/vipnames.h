// The display names a front end shows for circuits and lighting zones.
#pragma once
#include <cstddef>
#include <cstdint>

// The name of circuit `circuit` of suction group sg in rack `rack`: a generic-node circuit by its
// node's description (or name with a one-character mark), any other by its fixture name (or the
// edited name), the rack's id, the suction group's letter and the circuit's number (a subcooler's
// by the "Subcooler" phrase and its subcooler index).  out: size bytes, always terminated.
char* Vip_circuit_name(char* out, size_t size, int32_t rack, int32_t sg, int32_t circuit);
// The same for the first rack that holds the suction group; "n error" when none does.
char* Vip_circuit_name_by_sg(char* out, size_t size, int32_t sg, int32_t circuit);
// The name of lighting zone `zone` (1 to 30): its name type's text, or its edited name.
char* Vip_zone_name(char* out, size_t size, int32_t zone);

// A fixed-size stored text (not always terminated) into out (size bytes, always terminated).
template <size_t N>
inline char* Vip_fixed_text(char* out, size_t size, const char (&text)[N])
{
    size_t n = 0;
    while (n < N && n + 1 < size && text[n])
        out[n] = text[n], ++n;
    if (size)
        out[n] = 0;
    return out;
}
