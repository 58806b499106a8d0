#include "platform/Array.h"

#include <gtest/gtest.h>

TEST(ArrayTest, SetSizeZeroFillsNewElements) {
    CArray<int, int> a;
    a.Add(7);
    a.SetSize(3);
    ASSERT_EQ(a.GetSize(), 3);
    EXPECT_EQ(a[0], 7);
    EXPECT_EQ(a[1], 0);
    EXPECT_EQ(a[2], 0);
}
