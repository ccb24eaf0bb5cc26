/*
 * Gives the fuzz checks an assertion that does not depend on NDEBUG, as assert() does, and that
 * names the failing place and expression before it aborts.
 */
#pragma once
// A broken invariant is a finding: abort so libFuzzer keeps the input.
#include <cstdio>
#include <cstdlib>

// The do/while (0) makes it one statement, so it can be the unbraced body of an if or a for.
#define FUZZ_CHECK(condition)                                                          \
    do {                                                                               \
        if (!(condition)) {                                                            \
            std::fprintf(stderr, "invariant broken at %s:%d: %s\n", __FILE__, __LINE__, \
                         #condition);                                                  \
            std::abort();                                                              \
        }                                                                              \
    } while (0)
