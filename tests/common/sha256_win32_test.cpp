#include "common/sha256_win32.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string hex(const sha256_bytes& digest) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (std::uint8_t b : digest) {
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

// The FIPS 180-2 vectors; the long one fed in uneven pieces, as a copy loop
// feeds it, and the state begun again after a finish.
TEST(Sha256, KnownDigestsInPiecesAndAgainAfterFinish) {
    sha256_state state;
    sha256_bytes digest{};
    ASSERT_TRUE(sha256_begin(&state));
    ASSERT_TRUE(sha256_finish(&state, &digest));
    EXPECT_EQ(hex(digest), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");

    ASSERT_TRUE(sha256_begin(&state));
    ASSERT_TRUE(sha256_update(&state, "abc", 3));
    ASSERT_TRUE(sha256_finish(&state, &digest));
    EXPECT_EQ(hex(digest), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");

    const std::string million(1000000, 'a');
    ASSERT_TRUE(sha256_begin(&state));
    for (std::size_t at = 0, part = 1; at < million.size(); at += part, part = part * 3 + 1) {
        ASSERT_TRUE(sha256_update(&state, million.data() + at, std::min(part, million.size() - at)));
    }
    ASSERT_TRUE(sha256_finish(&state, &digest));
    EXPECT_EQ(hex(digest), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

}  // namespace
