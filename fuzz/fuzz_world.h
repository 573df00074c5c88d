// What the fuzz targets that run the firmware share: a private working directory and settings
// file, the program's start state before every input (so that each input runs alone and a crash
// reproduces from its input only), the product mode set by the real command-line parser, and a
// reader that takes the fields of an input one by one.
#pragma once
#include <cstddef>
#include <cstdint>

// Takes the fields of an input; reads past its end give zeros.
struct FUZZ_READER {
    const uint8_t* data;
    size_t size;
    size_t at;

    bool More() const { return at < size; }
    size_t Left() const { return size - at; }
    uint8_t Byte() { return at < size ? data[at++] : 0; }
    uint16_t Word()
    {
        const uint16_t lo = Byte();
        return static_cast<uint16_t>(lo | Byte() << 8);
    }
    uint32_t Long()
    {
        const uint32_t lo = Word();
        return lo | static_cast<uint32_t>(Word()) << 16;
    }
    // Up to n bytes (fewer at the end of the input); returns how many were copied.
    size_t Bytes(void* out, size_t n);
};

// The virtual clock's start: tick 1000 ms, 2026-03-01 12:00:00 UTC.
constexpr uint32_t FUZZ_START_TICK = 1000;
constexpr int64_t FUZZ_START_UNIX = 1772366400;

// Once per process (LLVMFuzzerInitialize of this library runs it before the first input): the
// process works in a private directory that is removed at exit, so the log file, the settings
// file (QZ817_INI names it) and anything else the firmware writes land there; the fuzzer's own
// paths on the command line are made absolute first, and crash inputs go where the fuzzer was
// started.  Standard output goes to /dev/null (boxes and mirrored console output would flood the
// fuzzer's report).
void Fuzz_process_init();
// The settings file the private directory holds (the one QZ817_INI names).
const char* Fuzz_ini_path();

// Everything back to the program's start: virtual clock and host zone (UTC, no daylight saving),
// host timers and messages, console, kernel, message buffers, the database memory (zero), global
// puts, firmware task states and settings, and no file in the private directory.  Message boxes
// answer with their first button; the web port probe finds every port free.  The task table holds
// no bodies afterwards.
void Fuzz_world_reset();

// The product modes the targets run in, as command lines give them: the controller (model 81,
// no unit form) and front ends (model 46) of several nets, units and connections.  A short list,
// so that the database start-up of each is replayed (see below).
constexpr int FUZZ_UNIT_FORM_COUNT = 8;
extern const char* const FUZZ_UNIT_FORMS[FUZZ_UNIT_FORM_COUNT];
// Takes one byte of the input and sets the product mode and addresses from the unit form it
// picks, through the real command-line parser.
void Fuzz_set_product_from(FUZZ_READER* in);

// Every database start-up (Db_startup) in a target that links this library, the system monitor's
// included, runs for real the first time in each situation (product mode and addresses,
// language, clock and zone, stored image header) and is replayed from the kept result after that,
// which makes an input's start-up fast enough to run for every input (see fuzz_world.cpp).

// The task bodies that exist (system monitor, clock task, refrigeration) and, for every other
// task, a body that gives its message back.  The link tasks convert what they are given into the
// peer's byte order first, as they do before sending; the MMI reports itself ready.
void Fuzz_install_tasks();
