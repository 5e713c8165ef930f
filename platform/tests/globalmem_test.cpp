#include "globalmem.h"

#include <gtest/gtest.h>

TEST(GlobalMem, AllocIsZeroFilledAndKnowsItsSize) {
    intptr_t h = GMem_Alloc(1000);
    ASSERT_NE(h, 0);
    EXPECT_EQ(GMem_Size(h), 1000u);
    {
        GMemLock<int16_t> lock(h);
        ASSERT_TRUE(lock);
        EXPECT_EQ(lock.count(), 500u);
        for (size_t i = 0; i < lock.count(); ++i) ASSERT_EQ(lock[i], 0);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(lock.data()) % 16, 0u);
    }
    EXPECT_EQ(GMem_Free(h), 0);
}

TEST(GlobalMem, HandleZeroAndNothingToAllocate) {
    EXPECT_EQ(GMem_Alloc(0), 0);
    EXPECT_EQ(GMem_Lock(0), nullptr);
    EXPECT_EQ(GMem_Unlock(0), 0);
    EXPECT_EQ(GMem_Size(0), 0u);
    EXPECT_EQ(GMem_Free(0), 0);
    GMemLock<int16_t> lock(0);
    EXPECT_FALSE(lock);
    EXPECT_EQ(lock.count(), 0u);
}

TEST(GlobalMem, LockCountNestsAndDataPersists) {
    intptr_t h = GMem_Alloc(8);
    auto* a = static_cast<int32_t*>(GMem_Lock(h));
    auto* b = static_cast<int32_t*>(GMem_Lock(h));
    EXPECT_EQ(a, b);
    a[1] = 77;
    EXPECT_NE(GMem_Unlock(h), 0);
    EXPECT_EQ(GMem_Unlock(h), 0);
    EXPECT_EQ(static_cast<int32_t*>(GMem_Lock(h))[1], 77);
    GMem_Unlock(h);
    GMem_Free(h);
}

TEST(GlobalMem, HugeRequestIsRefusedNotWrapped) {
    EXPECT_EQ(GMem_Alloc(SIZE_MAX), 0);
    EXPECT_EQ(GMem_Alloc(SIZE_MAX - 8), 0);
}
