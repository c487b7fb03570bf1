// Movable global memory blocks: the copy the system is handed.

#include "NBFramework/Utilities/Storage/GlobalMemory.h"

#include <gtest/gtest.h>

#include <vector>

using namespace NB;

TEST(GlobalMemoryTest, TheBlockHoldsACopyOfTheBytes)
{
    std::vector<uint8_t> bytes = {0x00, 0x7F, 0x80, 0xFF, 'a'};
    HGLOBAL block = CopyToMovableBlock(bytes.data(), bytes.size());
    ASSERT_NE(block, nullptr);
    // Changing the source after the call shows that the block has bytes of its own.
    bytes[0] = 0x55;

    // The system may round a block up, so its size is only a lower bound.
    ASSERT_GE(GlobalSize(block), 5u);
    const uint8_t* copy = static_cast<const uint8_t*>(GlobalLock(block));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(copy, copy + 5), std::vector<uint8_t>({0x00, 0x7F, 0x80, 0xFF, 'a'}));
    GlobalUnlock(block);
    // GlobalFree answers null on success.
    EXPECT_EQ(GlobalFree(block), nullptr);
}
