// The invariant checks are on where the suite is meant to run with them
// (debug and sanitizer builds) and cost nothing in a release build.
#include "rtl/Assert.h"

#include <gtest/gtest.h>

// Known from the compiler, not from our own macro: a sanitizer build whose
// CMake forgot QG_SANITIZE would run the suite with every check off.
#if defined(__SANITIZE_ADDRESS__) || !defined(NDEBUG)
static_assert(QG_ASSERTS_LIVE, "debug and sanitizer builds run with QG_ASSERT on");
#endif

TEST(AssertTest, StopsWithThePlaceInCheckedBuildsAndIsFreeElsewhere) {
    int evaluated = 0;
    QG_ASSERT(++evaluated == 1);
#if QG_ASSERTS_LIVE
    EXPECT_EQ(evaluated, 1);
    EXPECT_DEATH(QG_ASSERT(evaluated == 2), "AssertTest.cpp:[0-9]+: invariant failed: evaluated == 2");
#else
    EXPECT_EQ(evaluated, 0);
#endif
}
