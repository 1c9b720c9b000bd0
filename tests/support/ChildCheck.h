// tests/support/ChildCheck.h
// A check inside a death test's child process, where gtest's assertions do not reach the parent: a
// failed condition is printed and ends the child with exit code 1.
#pragma once
#include <cstdio>
#include <cstdlib>

#define CHILD_CHECK(Condition)                                                                               \
    do {                                                                                                     \
        if (!(Condition)) {                                                                                  \
            std::fprintf(stderr, "check failed: %s\n", #Condition);                                          \
            std::fflush(stderr);                                                                             \
            std::_Exit(1);                                                                                   \
        }                                                                                                    \
    } while (0)
