// Runtime invariants.  QZ_ASSERT(condition) checks a condition that holds in every sound state of
// the program; the `*_sane()` function of each state machine gathers the conditions of its state
// and is asserted at the machine's transitions, so the step that corrupts a state fails there,
// in the test or fuzz input that made it.
//
// Active in the debug and sanitizer builds (and the fuzz build): a failed condition prints the
// condition, file and line on standard error and aborts.  Empty in release: the condition is not
// evaluated.  Conditions must have no side effects.
#pragma once

// A build with AddressSanitizer (the sanitizer and fuzz builds) checks even with NDEBUG.
#if defined(__SANITIZE_ADDRESS__)
#define QZ_SANITIZER_BUILD 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QZ_SANITIZER_BUILD 1
#endif
#endif

#if defined(QZ_SANITIZER_BUILD) || !defined(NDEBUG)
#define QZ_ASSERTS_ACTIVE 1
// Prints "QZ_ASSERT failed: <condition> at <file>:<line>" on standard error and aborts.
[[noreturn]] void Qz_assert_failed(const char* condition, const char* file, int line);
#define QZ_ASSERT(condition) \
    ((condition) ? static_cast<void>(0) : Qz_assert_failed(#condition, __FILE__, __LINE__))
#else
#define QZ_ASSERTS_ACTIVE 0
#define QZ_ASSERT(condition) static_cast<void>(0)
#endif
