#pragma once
// A property check that holds in every build type: a violated property
// prints where and what, then aborts so that the fuzzer keeps the input.
#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition, ...)                                                          \
    do {                                                                                    \
        if (!(condition)) {                                                                 \
            std::fprintf(stderr, "%s:%d: property violated: %s\n", __FILE__, __LINE__,      \
                         #condition);                                                       \
            std::fprintf(stderr, "" __VA_ARGS__);                                           \
            std::fprintf(stderr, "\n");                                                     \
            std::abort();                                                                   \
        }                                                                                   \
    } while (0)
