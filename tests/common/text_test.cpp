/*
 * Pins the small text helpers: trimming, ASCII case folding, number and bool parsing, and cutting
 * text into tokens and lines. The parsers return whether they succeeded and leave the output as it
 * was on failure, so a caller can set a default first. The scanning helpers work through a
 * position that the caller owns and passes back in, which is how repeated calls step through one
 * text.
 */
#include "common/text.h"

#include <gtest/gtest.h>

#include <cmath>

// Vertical tab and form feed are not in the trimmed set: from the end, LF and CR go and the form
// feed stops the trim, so it and the vertical tab before it stay.
TEST(Text, TrimRemovesOnlyTabLfCrSpace) {
    std::wstring s = L" \t\r\n x \v\f\r\n";
    str_trim(&s);
    EXPECT_EQ(s, L"x \v\f");
    std::wstring blank = L" \t ";
    str_trim(&blank);
    EXPECT_EQ(blank, L"");
}

// The cut goes back only as far as the first unit that is neither CR nor LF, so the CR between a
// and b stays.
TEST(Text, StripLineEndRemovesEveryTrailingCrAndLf) {
    std::wstring s = L"a\rb\r\n\n\r";
    strip_line_end(&s);
    EXPECT_EQ(s, L"a\rb");
}

// U+00C4 and U+00E4 are the two cases of one letter, yet they compare as different. The order of
// '_' shows the direction of the fold: 'A' is 0x41, below 0x5F, and only its lower case form 0x61
// lies above.
TEST(Text, CaseFoldingTouchesOnlyAsciiLetters) {
    EXPECT_EQ(str_dup_lower(L"ABC_xyz\u00C4"), L"abc_xyz\u00C4");
    EXPECT_TRUE(str_equal_nocase(L"LAUNCHER", L"launcher"));
    EXPECT_FALSE(str_equal_nocase(L"\u00C4", L"\u00E4"));
    EXPECT_FALSE(str_equal_nocase(L"ab", L"abc"));
    // Folding to lower case puts '_' (0x5F) before letters, as _wcsicmp does.
    EXPECT_LT(str_compare_nocase(L"_", L"A"), 0);
    EXPECT_EQ(str_compare_nocase(L"Abc", L"aBC"), 0);
    EXPECT_LT(str_compare_nocase(L"ab", L"ABC"), 0);
}

TEST(Text, ParseLongTable) {
    struct row {
        const wchar_t* text;
        bool ok;
        std::int32_t value;
    };
    // The whole text must be a decimal number: blanks may lead but not follow. A number out of
    // range is not a failure; it is clamped to the nearest 32-bit limit, and the caller cannot
    // tell it from that limit written out.
    const row rows[] = {
        {L"0", true, 0},          {L"42", true, 42},
        {L"-5", true, -5},        {L"+7", true, 7},
        {L"  12", true, 12},      {L"12 ", false, 0},
        {L"", false, 0},          {L"-", false, 0},
        {L"1M", false, 0},        {L"0x10", false, 0},
        {L"true", false, 0},      {L"99999999999", true, 2147483647},
        {L"-99999999999", true, -2147483647 - 1},
        {L"2147483647", true, 2147483647},
    };
    for (const row& r : rows) {
        // 123 is no row's value, so finding it again after a failure shows that the output was not
        // written.
        std::int32_t v = 123;
        EXPECT_EQ(parse_long(r.text, &v), r.ok) << r.text;
        EXPECT_EQ(v, r.ok ? r.value : 123) << r.text;
    }
}

TEST(Text, ScanInt32ReadsOneNumberFromAPosition) {
    struct row {
        const wchar_t* text;
        std::size_t from;
        bool ok;
        std::int32_t value;
        std::size_t end;  // the position after the call
    };
    const row rows[] = {
        {L"1280x720", 0, true, 1280, 4},
        {L"1280x720", 5, true, 720, 8},
        {L"1280x 720@60", 5, true, 720, 9},  // blanks before the number, the rest stays
        {L"\t\v\f\r\n+7;", 0, true, 7, 7},  // the white space of wcstol and %d
        {L"-0", 0, true, 0, 2},
        {L"99999999999x", 0, true, 2147483647, 11},  // clamps, yet reads every digit
        {L"-2147483649", 0, true, -2147483647 - 1, 11},
        {L"x720", 0, false, 0, 0},
        {L"12 -", 2, false, 0, 2},  // a sign without digits: nothing read
        {L"  ", 0, false, 0, 0},
        {L"12", 2, false, 0, 2},  // at the end
        {L"\u0661", 0, false, 0, 0},  // only ASCII digits count
    };
    for (const row& r : rows) {
        // The call moves the position just past the last digit on success and leaves it alone on
        // failure, even when blanks were skipped: "12 -" from 2 stays at 2. In "1280x 720@60" from
        // 5, the blank at 5 and the digits at 6 to 8 are read, giving 9.
        std::size_t position = r.from;
        std::int32_t v = 123;
        EXPECT_EQ(scan_int32(r.text, &position, &v), r.ok) << r.text << " from " << r.from;
        EXPECT_EQ(v, r.ok ? r.value : 123) << r.text << " from " << r.from;
        EXPECT_EQ(position, r.end) << r.text << " from " << r.from;
    }
}

TEST(Text, ParseDoubleTable) {
    double v = 0;
    EXPECT_TRUE(parse_double(L"1.5", &v));
    EXPECT_EQ(v, 1.5);
    EXPECT_TRUE(parse_double(L"-2e3", &v));
    EXPECT_EQ(v, -2000.0);
    EXPECT_TRUE(parse_double(L" 0.25", &v));
    EXPECT_EQ(v, 0.25);
    // No bad text may write the output, so one check after the loop covers them all.
    v = 9;
    for (const wchar_t* bad : {L"", L" ", L"1.5x", L"abc", L"1,5", L"1.5 ", L"\u0661"}) {
        EXPECT_FALSE(parse_double(bad, &v)) << bad;
    }
    EXPECT_EQ(v, 9);
}

TEST(Text, ParseBoolWordsInAnyCase) {
    for (const wchar_t* word : {L"1", L"true", L"YES", L"On"}) {
        // The start value is the opposite of the expected one, so a call that reports success
        // without writing the output fails the test.
        bool v = false;
        EXPECT_TRUE(parse_bool(word, &v) && v) << word;
    }
    for (const wchar_t* word : {L"0", L"FALSE", L"no", L"oFF"}) {
        bool v = true;
        EXPECT_TRUE(parse_bool(word, &v) && !v) << word;
    }
    for (const wchar_t* word : {L"", L"maybe", L"2", L" yes", L"y"}) {
        bool v = true;
        EXPECT_FALSE(parse_bool(word, &v)) << word;
        EXPECT_TRUE(v);
    }
}

TEST(Text, NextTokenSkipsEmptyTokens) {
    const std::wstring text = L";;a;;b;";
    std::size_t pos = 0;
    std::wstring_view token;
    ASSERT_TRUE(next_token(text, &pos, &token));
    EXPECT_EQ(token, L"a");
    ASSERT_TRUE(next_token(text, &pos, &token));
    EXPECT_EQ(token, L"b");
    EXPECT_FALSE(next_token(text, &pos, &token));
    EXPECT_FALSE(next_token(text, &pos, &token));
    // The position is an offset into the text scanned before and stands at its end by now, so it
    // goes back to zero for a new text.
    pos = 0;
    EXPECT_FALSE(next_token(L"", &pos, &token));
    pos = 0;
    ASSERT_TRUE(next_token(L"label=\"x;y\"", &pos, &token));
    EXPECT_EQ(token, L"label=\"x");  // quotes do not protect a semicolon
}

// A line feed ends a line and does not begin another: "a\n" is one line and "\n\n" two empty ones.
// Unlike the tokens above, empty lines are kept.
TEST(Text, NextLineSplitsAtEachLineFeed) {
    const auto lines = [](std::string_view text) {
        std::vector<std::string> out;
        std::size_t position = 0;
        std::string_view line;
        while (next_line(text, &position, &line)) out.emplace_back(line);
        return out;
    };
    using v = std::vector<std::string>;
    EXPECT_EQ(lines(""), v{});
    EXPECT_EQ(lines("a"), v{"a"});
    EXPECT_EQ(lines("a\n"), v{"a"});
    EXPECT_EQ(lines("a\r\n\nb"), (v{"a\r", "", "b"}));  // the CR is the caller's
    EXPECT_EQ(lines("\n\n"), (v{"", ""}));
    std::size_t position = 0;
    std::wstring_view wide;
    ASSERT_TRUE(next_line(std::wstring_view(L"x\ny"), &position, &wide));
    EXPECT_EQ(wide, L"x");
}
