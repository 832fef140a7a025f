/*
 * Checks the global memory calls on moveable objects, whose handle must be locked to get a
 * pointer, and on fixed ones, whose handle is the pointer itself. Each test allocates and frees
 * its own objects, so none depends on another. Many checks concern the last error, which is often
 * set to a different value first to show that the call wrote it.
 */
#include "platform/windows.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(GlobalMemory, MoveableObjectsCountTheirLocks) {
    HGLOBAL memory = GlobalAlloc(GHND, 64);
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(GlobalSize(memory), 64u);
    auto* first = static_cast<unsigned char*>(GlobalLock(memory));
    ASSERT_NE(first, nullptr);
    EXPECT_NE(static_cast<void*>(first), memory);
    EXPECT_EQ(first[0], 0);
    EXPECT_EQ(first[63], 0);
    std::memcpy(first, "text", 5);
    EXPECT_EQ(GlobalLock(memory), first);
    // Two locks are held here. The first unlock leaves one and returns TRUE. The second reaches
    // zero and returns FALSE with NO_ERROR, which is not a failure; the third has nothing to undo
    // and fails.
    EXPECT_EQ(GlobalUnlock(memory), TRUE);
    SetLastError(ERROR_GEN_FAILURE);
    EXPECT_EQ(GlobalUnlock(memory), FALSE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(NO_ERROR));
    EXPECT_EQ(GlobalUnlock(memory), FALSE);
    EXPECT_EQ(GetLastError(), ERROR_NOT_LOCKED);
    EXPECT_STREQ(static_cast<char*>(GlobalLock(memory)), "text");
    // Freed while locked, as Windows allows.
    EXPECT_EQ(GlobalFree(memory), nullptr);
}

TEST(GlobalMemory, FixedObjectsAreTheirPointer) {
    HGLOBAL memory = GlobalAlloc(GPTR, 16);
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(GlobalLock(memory), memory);
    EXPECT_EQ(static_cast<unsigned char*>(memory)[15], 0);
    // Fixed objects keep no lock count, so a second unlock after a single lock succeeds too.
    EXPECT_EQ(GlobalUnlock(memory), TRUE);
    EXPECT_EQ(GlobalUnlock(memory), TRUE);
    EXPECT_EQ(GlobalSize(memory), 16u);
    EXPECT_EQ(GlobalFree(memory), nullptr);

    HGLOBAL empty = GlobalAlloc(GMEM_FIXED, 0);
    ASSERT_NE(empty, nullptr);
    if (!korvel::testing::onWindows) {
        // Windows' heap may round an empty block up (Wine's reports 1 byte).
        EXPECT_EQ(GlobalSize(empty), 0u);
    }
    EXPECT_EQ(GlobalFree(empty), nullptr);
}

TEST(GlobalMemory, AnEmptyMoveableObjectIsDiscarded) {
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, 0);
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(GlobalSize(memory), 0u);
    // The handle is valid, but there is no memory behind it to point to, so the lock fails with
    // its own error code.
    EXPECT_EQ(GlobalLock(memory), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_DISCARDED);
    EXPECT_EQ(GlobalFree(memory), nullptr);
}

TEST(GlobalMemory, FreedAndUnknownHandlesAreRefused) {
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, 8);
    ASSERT_EQ(GlobalFree(memory), nullptr);
    int unknown = 0;
    // The address of a local variable serves as a handle that GlobalAlloc never gave out.
    for (HGLOBAL stale : {memory, static_cast<HGLOBAL>(&unknown)}) {
        SetLastError(0);
        EXPECT_EQ(GlobalLock(stale), nullptr);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
        SetLastError(0);
        EXPECT_EQ(GlobalUnlock(stale), FALSE);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
        SetLastError(0);
        EXPECT_EQ(GlobalSize(stale), 0u);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
        // GlobalFree returns null on success and the handle itself on failure.
        EXPECT_EQ(GlobalFree(stale), stale);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    }
    EXPECT_EQ(GlobalFree(nullptr), nullptr);
    // A new object never takes a freed one's handle; Windows may give it the same value.
    HGLOBAL next = GlobalAlloc(GMEM_MOVEABLE, 8);
    if (!korvel::testing::onWindows) {
        EXPECT_NE(next, memory);
    }
    GlobalFree(next);
}

} // namespace
