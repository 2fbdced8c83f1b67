#include "logging/output_bound.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Plays the pieces through a bound and completes the "file" as the writer
// does; *during gets what reached the file before the end.
std::string play(output_bound* b, const std::vector<std::string_view>& pieces, std::string* during = nullptr) {
    std::string file;
    for (const std::string_view piece : pieces) EXPECT_TRUE(output_bound_take(b, piece, &file));
    if (during) *during = file;
    const output_ending e = output_bound_finish(*b, "Game exited (exit code 3).");
    if (e.cut) {
        file.resize(static_cast<std::size_t>(e.keep_head));
        file += e.marker;
        file.append(e.tail[0]);
        file.append(e.tail[1]);
    }
    return file + e.last;
}

std::vector<std::string_view> split(std::string_view text, std::size_t size) {
    std::vector<std::string_view> pieces;
    for (std::size_t at = 0; at < text.size(); at += size) pieces.push_back(text.substr(at, size));
    return pieces;
}

output_bound small_bound(std::uint64_t line_reach) {
    output_bound b;
    b.head_limit = 16;
    b.tail_limit = 16;
    b.line_reach = line_reach;
    return b;
}

}  // namespace

TEST(OutputBound, LineEndsBecomeCrLfAndTheLastLineStandsAlone) {
    struct row {
        std::vector<std::string_view> pieces;
        std::string_view file;
    };
    const row rows[] = {
        {{}, "Game exited (exit code 3).\r\n"},
        {{"a\nb\r\nc"}, "a\r\nb\r\nc\r\nGame exited (exit code 3).\r\n"},
        {{"a\r", "\nb\n"}, "a\r\nb\r\nGame exited (exit code 3).\r\n"},  // a CR LF split between pieces
        {{"\n", "\n"}, "\r\n\r\nGame exited (exit code 3).\r\n"},
        {{"50%\r100%\n"}, "50%\r100%\r\nGame exited (exit code 3).\r\n"},  // a lone CR stays
        {{"ends in CR\r"}, "ends in CR\r\nGame exited (exit code 3).\r\n"},
        {{"caf\xC3\xA9"}, "caf\xC3\xA9\r\nGame exited (exit code 3).\r\n"},
    };
    for (const row& r : rows) {
        output_bound b;
        EXPECT_EQ(play(&b, r.pieces), r.file) << testing::PrintToString(r.pieces);
        EXPECT_FALSE(b.ring) << "no ring while the output is small";
    }
}

TEST(OutputBound, OutputUpToBothLimitsIsKeptWholeAsItComes) {
    output_bound b = small_bound(65536);
    const std::string output = "line 1\r\nline 2\r\nline 3\r\nline 4\r\n";  // 32 bytes: exactly head + tail
    std::string during;
    EXPECT_EQ(play(&b, split(output, 5), &during), output + "Game exited (exit code 3).\r\n");
    EXPECT_EQ(during, output);
}

TEST(OutputBound, LongerOutputKeepsHeadAndTailAroundOneMarkerLine) {
    // Twenty lines of 5 bytes once their LF is CR LF: the head keeps the three
    // whole lines within 16 bytes, the end the three whole lines within the last 16.
    std::string output;
    for (int i = 0; i < 20; ++i) output += "l" + std::string(i < 10 ? "0" : "") + std::to_string(i) + "\n";
    const std::string expected =
        "l00\r\nl01\r\nl02\r\n[... 70 bytes of game output left out ...]\r\nl17\r\nl18\r\nl19\r\n"
        "Game exited (exit code 3).\r\n";
    for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, output.size()}) {
        output_bound b = small_bound(65536);
        std::string during;
        EXPECT_EQ(play(&b, split(output, piece), &during), expected) << "pieces of " << piece;
        EXPECT_EQ(during.size(), 32u) << "the file never held more than head + tail";
        EXPECT_EQ(b.total, 100u);
    }
    // Cuts that fall exactly on line starts lose no line.
    output_bound b = small_bound(65536);
    EXPECT_EQ(play(&b, {"l0\nl1\nl2\nl3\nl4\nl5\nl6\nl7\nl8\nl9\n"}),
              "l0\r\nl1\r\nl2\r\nl3\r\n[... 8 bytes of game output left out ...]\r\nl6\r\nl7\r\nl8\r\nl9\r\n"
              "Game exited (exit code 3).\r\n");
}

TEST(OutputBound, ALongLineIsCutAtCharacterBoundaries) {
    // "a" and a line end, then one long line of two-byte characters; the line
    // end is further from the cut than line_reach, so the head is cut at the
    // last whole character instead of keeping only "a".
    std::string output = "a\n";
    for (int i = 0; i < 50; ++i) output += "\xC3\xA9";
    std::string e6, e8;
    for (int i = 0; i < 6; ++i) e6 += "\xC3\xA9";
    for (int i = 0; i < 8; ++i) e8 += "\xC3\xA9";
    output_bound b = small_bound(4);
    EXPECT_EQ(play(&b, split(output, 9)),
              "a\r\n" + e6 + "\r\n[... 72 bytes of game output left out ...]\r\n" + e8 +
                  "\r\nGame exited (exit code 3).\r\n");
}
