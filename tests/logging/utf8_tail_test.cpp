#include "logging/utf8_tail.h"

#include <gtest/gtest.h>

TEST(Utf8Tail, KeepsBackOnlyAnUnfinishedValidCharacter) {
    struct row {
        std::string_view bytes;
        std::size_t tail;
    };
    const row rows[] = {
        {"", 0},
        {"plain\r\n", 0},
        {"Caf\xC3\xA9", 0},          // finished two-byte character
        {"Caf\xC3", 1},              // first byte of \u00E9
        {"x\xE2\x82", 2},            // two bytes of the euro sign
        {"x\xE2", 1},
        {"x\xF0\x9F\x98", 3},        // three bytes of a four-byte character
        {"x\xF0\x9F\x98\x80", 0},
        {"Caf\xE9", 1},              // Windows-1252 \u00E9, but also a UTF-8 lead: the next piece decides
        {"x\xE9 ", 0},
        {"x\xC0", 0},                // never a lead byte
        {"x\xE0\x80", 0},            // overlong start
        {"x\xED\xA0", 0},            // a surrogate
        {"x\xF4\x90", 0},            // above U+10FFFF
        {"x\x80\x80\x80", 0},        // continuation bytes with no lead
    };
    for (const row& r : rows) EXPECT_EQ(utf8_unfinished_tail(r.bytes), r.tail) << testing::PrintToString(r.bytes);
}
