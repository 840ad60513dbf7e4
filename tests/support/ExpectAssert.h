#pragma once
// DN_EXPECT_ASSERT(statement, fragment): the statement is a programmer error (DN_ASSERT). The debug build
// stops on it, so this is a death test there; a release build logs an error holding `fragment` and goes on.
#include <gtest/gtest.h>

#include "tests/support/ScopedEnv.h"

#ifdef NDEBUG
#define DN_EXPECT_ASSERT(statement, fragment)                                    \
    do {                                                                         \
        ::dn::test::LogCapture assertLog_;                                       \
        statement;                                                               \
        EXPECT_GE(assertLog_.Count(fragment), 1) << "no error from " #statement; \
    } while (0)
#else
#define DN_EXPECT_ASSERT(statement, fragment) EXPECT_DEATH(statement, fragment)
#endif
