/*
 * Checks a growable buffer of wide text that is appended to at the back and emptied in shares from
 * the front. An append may grow the storage and, above the given bound, drops the oldest text; a
 * take copies a share out and ends it with a zero. Small tables fix the rules for growth, shares
 * and dropping, and the last test mixes both operations against a plain string. A buffer has no
 * storage until its first append, and one that was appended to has to be given to pending_free, by
 * the fixture's destructor or by hand.
 */
#include "logging/pending_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr std::uint32_t no_bound = UINT32_MAX;

struct pending_fixture : ::testing::Test {
    pending_text pending;
    ~pending_fixture() override { pending_free(&pending); }
    std::wstring text() const { return std::wstring(pending_view(pending)); }
};

// Takes the place of the reallocating function and fails for every size. Like realloc on failure,
// it leaves the old block alone, so the caller still owns valid text.
void* failing_realloc(void*, std::size_t) { return nullptr; }

}  // namespace

TEST(PendingGrowth, CapacityExamples) {
    struct row {
        std::uint32_t capacity;
        // Units wanted in all, with the terminating zero: 4000 held and 100 more need 4101.
        std::uint64_t need;
        std::uint32_t grown;
    };
    const row rows[] = {
        {0, 11, 4096},         // 10 units into an empty sink
        {0, 5001, 8192},       // 5000 at once
        {4096, 4101, 8192},    // 4000 held, 100 more
        {8192, 28001, 32768},  // 8000 held, 20000 more
        {0, 4096, 4096},       {4096, 4097, 8192},
        {0, std::uint64_t{UINT32_MAX} + 1, 0},  // cannot be counted in 32 bits
    };
    for (const row& r : rows) EXPECT_EQ(grown_pending_capacity(r.capacity, r.need), r.grown) << r.capacity << " " << r.need;
}

TEST_F(pending_fixture, GrowsByTheRuleAndKeepsTheTextTerminated) {
    // With the terminator the four appends need 4001, 4101, 8001 and 28001 units, so the third
    // fits in the 8192 already there and the last goes past 16384 to 32768.
    ASSERT_TRUE(pending_append(&pending, std::wstring(4000, L'a'), no_bound));
    EXPECT_EQ(pending.capacity, 4096u);
    ASSERT_TRUE(pending_append(&pending, std::wstring(100, L'b'), no_bound));
    EXPECT_EQ(pending.capacity, 8192u);
    ASSERT_TRUE(pending_append(&pending, std::wstring(3900, L'c'), no_bound));
    EXPECT_EQ(pending.length, 8000u);
    EXPECT_EQ(pending.capacity, 8192u);
    ASSERT_TRUE(pending_append(&pending, std::wstring(20000, L'd'), no_bound));
    EXPECT_EQ(pending.capacity, 32768u);
    // The view's size leaves the terminator out, so it is read one past the view's end, which is
    // still inside the buffer.
    EXPECT_EQ(pending_view(pending).data()[pending.length], L'\0');
    EXPECT_EQ(text(), std::wstring(4000, L'a') + std::wstring(100, L'b') + std::wstring(3900, L'c') + std::wstring(20000, L'd'));
}

TEST_F(pending_fixture, FailedGrowthLeavesEverythingAsItWas) {
    ASSERT_TRUE(pending_append(&pending, L"kept\r\n", no_bound));
    // 6 units held, 5000 more and the terminator make 5007, more than the 4096 there, so this
    // append has to ask for memory.
    EXPECT_FALSE(pending_append(&pending, std::wstring(5000, L'x'), no_bound, failing_realloc));
    EXPECT_EQ(text(), L"kept\r\n");
    EXPECT_EQ(pending.capacity, 4096u);
    EXPECT_TRUE(pending_append(&pending, L"more", no_bound, failing_realloc));  // fits: no growth needed
    EXPECT_EQ(text(), L"kept\r\nmore");
}

TEST_F(pending_fixture, TakingFromTheFrontLeavesTheRestAndNeverShrinks) {
    ASSERT_TRUE(pending_append(&pending, std::wstring(8192, L'a') + std::wstring(8192, L'b') + std::wstring(3616, L'c'), no_bound));
    const std::uint32_t capacity = pending.capacity;
    // One unit more than the largest share, for the zero written after it.
    std::wstring share(8193, L'?');
    std::size_t sizes[4];
    for (std::size_t& size : sizes) size = pending_take_front(&pending, share.data(), 8192);
    EXPECT_EQ(sizes[0], 8192u);
    EXPECT_EQ(sizes[1], 8192u);
    EXPECT_EQ(sizes[2], 3616u);
    EXPECT_EQ(sizes[3], 0u);
    // The fourth take found nothing left, yet it still wrote its terminator over the old share.
    EXPECT_EQ(share[0], L'\0');
    EXPECT_EQ(pending.capacity, capacity);
    pending_text none;
    EXPECT_EQ(pending_take_front(&none, share.data(), 8192), 0u);  // no buffer yet
}

TEST(PendingShares, NeverEndBetweenTheHalvesOfALineEndOrOfACharacter) {
    const std::wstring smile = L"\xD83D\xDE00";  // U+1F600 in UTF-16, as the launcher's text is everywhere
    struct row {
        std::wstring text;
        // The largest share in units, without its terminator. With 3, "ab\r\ncd" would be cut
        // after the CR, so the first share stops at 2 and the CR opens the next one.
        std::size_t max;
        std::vector<std::wstring> shares;
    };
    const row rows[] = {
        {std::wstring(8191, L'a') + L"\r\nb", 8192, {std::wstring(8191, L'a'), L"\r\nb"}},
        {L"ab\r\ncd", 3, {L"ab", L"\r\nc", L"d"}},
        {L"a" + smile + L"b", 2, {L"a", smile, L"b"}},
        {L"ab\r\rc", 3, {L"ab\r", L"\rc"}},  // two lone CRs: two line ends
        {L"ab\n\rc", 3, {L"ab\n", L"\rc"}},  // LF CR is no pair
        {L"a\xDE00\xD83D", 2, {L"a\xDE00", L"\xD83D"}},  // halves in the wrong order are no pair
        {L"ab\r", 3, {L"ab\r"}},  // its LF, if one comes, is not there to wait for
        {L"\r\n", 1, {L"\r", L"\n"}},  // a share of one unit cannot keep them together
    };
    for (const row& r : rows) {
        pending_text pending;
        ASSERT_TRUE(pending_append(&pending, r.text, no_bound));
        // The loop below ends at the first take of 0, so a take must hand over at least one unit
        // while text is left, even where a pair has to be split.
        std::vector<std::wstring> shares;
        std::wstring share(r.max + 1, L'?');
        while (const std::size_t n = pending_take_front(&pending, share.data(), r.max)) shares.emplace_back(share.data(), n);
        EXPECT_EQ(shares, r.shares) << r.max;
        pending_free(&pending);
    }
}

TEST(PendingBound, DropsTheOldestTextAndStartsAtALineWhereItCan) {
    struct row {
        std::uint32_t bound;
        // The bound applies at each append. In the third row 10 units held and 13 new ones make
        // 23; the 3 to drop end inside "one", so its whole line goes and 18 remain.
        std::vector<std::wstring> appends;
        std::wstring expected;
    };
    const row rows[] = {
        {20, {L"one\r\ntwo\r\n", L"three\r\n"}, L"one\r\ntwo\r\nthree\r\n"},  // 17: under the bound
        // 26 units: dropping 6 would cut "two", so the whole line goes.
        {20, {L"one\r\ntwo\r\n", L"three\r\n", L"fourxxx\r\n"}, L"three\r\nfourxxx\r\n"},
        {20, {L"one\r\n", L"two\r\n", L"three\r\nfour\r\n"}, L"two\r\nthree\r\nfour\r\n"},  // cut at a line end
        {12, {L"abcdefghij", L"klmno"}, L"defghijklmno"},  // no line break to go to: cut exactly
        // One entry over the bound keeps its newest line, and nothing older.
        {8, {L"old\r\n", L"aaaa\nbbbbbbbbbb\ncc"}, L"cc"},
        {8, {L"old\r\n", std::wstring(30, L'x')}, std::wstring(8, L'x')},
    };
    for (const row& r : rows) {
        pending_text pending;
        for (const std::wstring& a : r.appends) ASSERT_TRUE(pending_append(&pending, a, r.bound));
        EXPECT_EQ(pending_view(pending), r.expected);
        EXPECT_LE(pending.length, r.bound);
        pending_free(&pending);
    }
}

TEST(PendingBound, TheViewKeepsHalfItsLimitButAtLeast4096Characters) {
    // The half is rounded down: 8193 gives 4096, and 8194 is the first limit to give more than the
    // minimum.
    struct {
        std::uint32_t limit_bytes, keep;
    } cases[] = {
        {1, 4096},     {1000, 4096},          {8191, 4096},          {8192, 4096},
        {8193, 4096},  {8194, 4097},          {1048576, 524288},     {0xFFFFFFFF, 0x7FFFFFFF},
    };
    for (const auto& c : cases) EXPECT_EQ(log_view_keep_units(c.limit_bytes), c.keep) << c.limit_bytes;
}

TEST(PendingBound, FollowsTheViewsTrimLimit) {
    EXPECT_EQ(pending_bound_for(1048576), 524288u);
    EXPECT_EQ(pending_bound_for(8192), 4096u);
    EXPECT_EQ(pending_bound_for(1000), 4096u);
    EXPECT_EQ(pending_bound_for(0), untrimmed_pending_bound);
}

TEST(PendingBound, AFloodNeverGrowsTheBufferBeyondTwiceTheBound) {
    pending_text pending;
    // 65535 units with the line end. Eight chunks make 524280 and fit the bound; the ninth pushes
    // out the first one whole, so the length stays at 524280.
    const std::wstring chunk = std::wstring(65533, L'y') + L"\r\n";
    for (int i = 0; i < 200; ++i) ASSERT_TRUE(pending_append(&pending, chunk, 524288));
    EXPECT_LE(pending.length, 524288u);
    EXPECT_LE(pending.capacity, 2u * 524288);
    EXPECT_EQ(pending_view(pending).substr(0, 3), L"yyy");  // starts at a line
    pending_free(&pending);
}

TEST(PendingText, MixedAppendsAndTakesKeepTheStreamInOrder) {
    // Against a plain string: what is pending is always the stream minus what
    // was taken (no bound), or its newest part (with one).
    for (const std::uint32_t bound : {no_bound, 5000u}) {
        pending_text pending;
        std::wstring stream;
        std::size_t taken_total = 0;
        std::wstring share(3001, L'\0');
        // The seed is fixed and set anew for each bound, so both get the same steps and a failure
        // can be repeated.
        std::uint32_t seed = 12345;
        // The low bits of such a generator repeat after few steps, so the draw is made from bits 8
        // to 23.
        auto next = [&seed] { return seed = seed * 1103515245 + 12345, (seed >> 8) & 0xFFFF; };
        for (int step = 0; step < 3000; ++step) {
            if (next() % 3 != 0) {
                std::wstring entry(next() % 700 + 1, static_cast<wchar_t>(L'a' + step % 26));
                if (next() % 2) entry.back() = L'\n';
                ASSERT_TRUE(pending_append(&pending, entry, bound));
                stream += entry;
            } else {
                const std::size_t n = pending_take_front(&pending, share.data(), next() % 3000);
                ASSERT_EQ(share[n], L'\0');
                // Whatever is still pending is the end of the stream, and the taken text lay right
                // before it: with 1000 units in the stream, 300 left and 200 taken, it began at
                // 500.
                const std::size_t at = stream.size() - pending.length - n;  // where the taken text was
                ASSERT_EQ(std::wstring_view(share.data(), n), std::wstring_view(stream).substr(at, n));
                taken_total += n;
            }
            const std::wstring_view now = pending_view(pending);
            // The first draw is 56342, which leaves 2 when divided by 3, so the first step is an
            // append and there is a buffer to check and read here.
            ASSERT_LE(pending.length + 1, pending.capacity);
            ASSERT_EQ(now.data()[now.size()], L'\0');
            ASSERT_TRUE(std::wstring_view(stream).ends_with(now)) << step;
            if (bound == no_bound) {
                ASSERT_EQ(taken_total + now.size(), stream.size());
            }
            ASSERT_LE(now.size(), bound);
        }
        // Four times the largest 32-bit value would wrap around, so the factor is used only with
        // the real bound, where it allows 20000 units.
        EXPECT_LE(pending.capacity, bound == no_bound ? UINT32_MAX : 4 * bound);
        pending_free(&pending);
    }
}
