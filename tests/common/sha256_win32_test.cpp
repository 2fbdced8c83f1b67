#include "common/sha256_win32.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "digest_hex.h"

namespace {

// Sends the digests begun while it lives through BCrypt, as on a CPU without
// the SHA instructions.
struct bcrypt_only {
    bcrypt_only() { allow_cpu_sha256(false); }
    ~bcrypt_only() { allow_cpu_sha256(true); }
};

void expect_known_digests() {
    sha256_state state;
    sha256_bytes digest{};
    ASSERT_TRUE(sha256_begin(&state));
    ASSERT_TRUE(sha256_finish(&state, &digest));
    EXPECT_EQ(digest_hex(digest), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");

    ASSERT_TRUE(sha256_begin(&state));
    ASSERT_TRUE(sha256_update(&state, "abc", 3));
    ASSERT_TRUE(sha256_finish(&state, &digest));
    EXPECT_EQ(digest_hex(digest), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");

    const std::string million(1000000, 'a');
    ASSERT_TRUE(sha256_begin(&state));
    for (std::size_t at = 0, part = 1; at < million.size(); at += part, part = part * 3 + 1) {
        ASSERT_TRUE(sha256_update(&state, million.data() + at, std::min(part, million.size() - at)));
    }
    ASSERT_TRUE(sha256_finish(&state, &digest));
    EXPECT_EQ(digest_hex(digest), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

// The FIPS 180-2 vectors, on whichever way this CPU takes and through BCrypt;
// the long one fed in uneven pieces, as a copy loop feeds it, and the state
// begun again after a finish.
TEST(Sha256, KnownDigestsInPiecesAndAgainAfterFinish) {
    ASSERT_NO_FATAL_FAILURE(expect_known_digests());
    bcrypt_only forced;
    ASSERT_NO_FATAL_FAILURE(expect_known_digests());
}

bool digest_in_pieces(const std::vector<std::uint8_t>& message, std::mt19937* random, sha256_bytes* digest) {
    sha256_state state;
    if (!sha256_begin(&state)) return false;
    for (std::size_t at = 0; at < message.size();) {
        const std::size_t part = std::min<std::size_t>((*random)() % 200, message.size() - at);
        if (!sha256_update(&state, message.data() + at, part)) return false;
        at += part;
    }
    return sha256_finish(&state, digest);
}

// The SHA instructions' digest against BCrypt's on random messages of random
// lengths (every padding case among them), each fed in random pieces.
TEST(Sha256, CpuDigestMatchesBcrypt) {
    if (!sha256_x86_available()) GTEST_SKIP() << "this CPU has no SHA instructions";
    std::mt19937 random(29);
    std::vector<std::uint8_t> message;
    for (int round = 0; round < 400; ++round) {
        message.resize(round < 200 ? round : random() % 70000);
        for (std::uint8_t& b : message) b = static_cast<std::uint8_t>(random());
        sha256_bytes on_cpu{};
        sha256_bytes bcrypt{};
        ASSERT_TRUE(digest_in_pieces(message, &random, &on_cpu));
        {
            bcrypt_only forced;
            ASSERT_TRUE(digest_in_pieces(message, &random, &bcrypt));
        }
        ASSERT_EQ(digest_hex(on_cpu), digest_hex(bcrypt)) << message.size() << " bytes";
    }
}

}  // namespace
