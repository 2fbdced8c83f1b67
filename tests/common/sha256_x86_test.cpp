#include "common/sha256_x86.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "digest_hex.h"

namespace {

sha256_bytes in_pieces(const std::string& message, const std::vector<std::size_t>& pieces) {
    sha256_x86_state state;
    sha256_x86_begin(&state);
    std::size_t at = 0;
    for (std::size_t i = 0; at < message.size(); ++i) {
        const std::size_t part = std::min(pieces[i % pieces.size()], message.size() - at);
        sha256_x86_update(&state, message.data() + at, part);
        at += part;
    }
    sha256_bytes digest{};
    sha256_x86_finish(&state, &digest);
    return digest;
}

class Sha256X86 : public testing::Test {
protected:
    void SetUp() override {
        if (!sha256_x86_available()) GTEST_SKIP() << "this CPU has no SHA instructions";
    }
};

// The FIPS 180-4 examples: no block, one block, the padding spilling into a
// second block (56 bytes), and many blocks; each whole and in pieces that
// straddle the block edges every way.
TEST_F(Sha256X86, KnownDigestsWholeAndInPieces) {
    const struct {
        std::string message;
        const char* digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    const std::vector<std::vector<std::size_t>> piecings = {
        {1000000}, {1}, {63}, {64}, {65}, {1, 63, 64, 65, 127, 128, 129, 4096, 7}};
    for (const auto& c : cases) {
        for (const auto& pieces : piecings) {
            EXPECT_EQ(digest_hex(in_pieces(c.message, pieces)), c.digest)
                << c.message.size() << " bytes, first piece " << pieces[0];
        }
    }
}

// A state begun again after a finish gives the same digest as a new one.
TEST_F(Sha256X86, BegunAgainAfterFinish) {
    sha256_x86_state state;
    sha256_bytes first{};
    sha256_bytes again{};
    sha256_x86_begin(&state);
    sha256_x86_update(&state, "something longer than one block of sixty-four bytes, to leave state", 67);
    sha256_x86_finish(&state, &first);
    sha256_x86_begin(&state);
    sha256_x86_update(&state, "abc", 3);
    sha256_x86_finish(&state, &again);
    EXPECT_EQ(digest_hex(again), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

}  // namespace
