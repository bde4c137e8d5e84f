/*
 * Checks the big-endian and little-endian readers on one run of bytes that are all different, so a
 * swapped or skipped byte changes the result.
 */
#include "base/ByteOrder.h"

#include <gtest/gtest.h>

using namespace cocos2d;

namespace {

// The first and last bytes have their top bit set, so a sign extension would show in either order.
const unsigned char kBytes[8] = {0x81, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0xF8};

struct WidthCase {
    unsigned bytes;
    uint64_t big, little;
};

TEST(ByteOrder, ReadsEachWidthInBothOrders) {
    const WidthCase cases[] = {
        {1, 0x81, 0x81},
        {2, 0x8102, 0x0281},
        {3, 0x810203, 0x030281},
        {4, 0x81020304, 0x04030281},
        {8, 0x81020304050607F8ull, 0xF807060504030281ull},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(readBigEndian(kBytes, c.bytes), c.big);
        EXPECT_EQ(readLittleEndian(kBytes, c.bytes), c.little);
    }
    // Starts at offset 4, where the bytes 05 06 07 F8 stand.
    EXPECT_EQ(readLittleEndian32(kBytes + 4), 0xF8070605u);
}

}  // namespace
