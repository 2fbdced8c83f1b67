/*
 * Checks how a typed text becomes the stored value of a setting, and when such a text counts as
 * the default. A test builds an env_spec with var, fills in limits, a default, words or choices,
 * and compares the results of normalise_env_value, mostly through expect_rows. The spec is changed
 * between the checks, so each check depends on the assignments above it, and moving one changes
 * what the later rows mean.
 */
#include "config/env_values.h"

#include <gtest/gtest.h>

namespace {

env_spec var(env_type type) {
    env_spec s;
    s.name = L"V";
    s.type = type;
    return s;
}

struct row {
    const wchar_t* input;
    const wchar_t* expected;
};

// All rows of a call share one source line, so the input is printed to tell which one failed.
// EXPECT_EQ lets the remaining rows run after a failure.
void expect_rows(const env_spec& s, std::initializer_list<row> rows) {
    for (const row& r : rows) EXPECT_EQ(normalise_env_value(s, r.input), r.expected) << "input \"" << r.input << "\"";
}

}  // namespace

TEST(EnvValues, IntegersAreClampedAndTruncated) {
    env_spec s = var(env_int);
    s.has_min = s.has_max = true;
    s.min = 1;
    s.max = 8;
    s.default_value = L"6";
    // 12 is lowered to 8 and -4 raised to 1. The text ends at its first line break, so "4\r\n9" is
    // 4, but other trailing characters make it no integer: 3.5, 0x10 and "7 1" give the default 6,
    // not their leading digits.
    expect_rows(s, {{L"12", L"8"}, {L"  3 \t", L"3"}, {L"4\r\n9", L"4"}, {L"-4", L"1"}, {L"+5", L"5"}, {L"3.5", L"6"},
                    {L"", L"6"}, {L"0x10", L"6"}, {L"7 1", L"6"}});
    s.default_value.reset();
    // The fallback is not clamped: 0 comes back although the minimum is still 1.
    expect_rows(s, {{L"3.5", L"0"}, {L"", L"0"}});
    s.default_value = L"";  // an empty default does not count
    expect_rows(s, {{L"x", L"0"}});
    s.default_value = L"not a number, kept as it is";
    expect_rows(s, {{L"x", L"not a number, kept as it is"}});
}

TEST(EnvValues, IntegerEdgesOfTheRangeAndFractionalLimits) {
    env_spec s = var(env_int);
    expect_rows(s, {{L"99999999999", L"2147483647"}, {L"-99999999999", L"-2147483648"}});
    s.has_min = true;
    s.min = 1.5;  // raised to 1.5, then truncated
    // Truncating comes after clamping, so the stored 1 lies below the minimum of 1.5.
    expect_rows(s, {{L"1", L"1"}, {L"2", L"2"}});
    s.min = 1e20;  // a limit beyond 32 bits saturates instead of overflowing
    expect_rows(s, {{L"5", L"2147483647"}});
    s.has_min = false;
    s.has_max = true;
    s.max = -2.5;
    // 0 is lowered to -2.5 and truncated towards zero, which gives -2, above the maximum.
    expect_rows(s, {{L"0", L"-2"}});
}

TEST(EnvValues, FloatsUseSixSignificantDigits) {
    env_spec s = var(env_float);
    expect_rows(s, {{L"3.14159265", L"3.14159"}, {L"2", L"2"}, {L"abc", L"0.0"}, {L"", L"0.0"}, {L" 0.5 ", L"0.5"},
                    {L"1e10", L"1e+10"}, {L"-0.0000123456789", L"-1.23457e-05"}});
    s.default_value = L"1.0";
    s.has_min = s.has_max = true;
    s.min = 0.5;
    s.max = 2.0;
    // A default is returned as written, "1.0", while a clamped number is formatted anew: 7 becomes
    // 2.0 and is stored as "2".
    expect_rows(s, {{L"abc", L"1.0"}, {L"0.1", L"0.5"}, {L"7", L"2"}, {L"1.25", L"1.25"}});
}

TEST(EnvValues, TextIsTrimmedAndCut) {
    env_spec s = var(env_string);
    const std::wstring long_text(300, L'a');
    // A value has to stay on one line of the settings file. Cutting at the first \r or \n keeps
    // pasted text from adding sections or keys of its own.
    expect_rows(s, {{L"  Avatar  ", L"Avatar"}, {L"", L""}, {L"mine\r\n[launcher]\r\nconvert_dialog=0", L"mine"},
                    {L" a \nb", L"a"}, {L"\rb", L""}});
    EXPECT_EQ(normalise_env_value(s, long_text), std::wstring(255, L'a'));
    s.maxlen = 4;
    // Trimming comes before cutting: " abcde" gives four letters, not three after a lost space.
    expect_rows(s, {{L"abcdefgh", L"abcd"}, {L"ab", L"ab"}, {L" abcde", L"abcd"}});
    s.maxlen = 1000;  // the 255-unit bound still holds
    EXPECT_EQ(normalise_env_value(s, long_text).size(), 255u);
    s = var(env_int);
    s.default_value = long_text;  // even a fallback is cut to 255
    EXPECT_EQ(normalise_env_value(s, L"x").size(), 255u);
}

TEST(EnvValues, BoolValuesFollowTheirWords) {
    env_spec s = var(env_bool);
    s.true_value = L"true";
    s.false_value = L"false";
    EXPECT_TRUE(env_value_checked(s, L"TRUE"));
    EXPECT_FALSE(env_value_checked(s, L"1"));
    // A check box shows its true or false value; anything else is cleared.
    expect_rows(s, {{L"true", L"true"}, {L"TRUE", L"true"}, {L"false", L"false"}, {L"1", L"false"}});
    env_spec plain = var(env_bool);
    EXPECT_TRUE(env_value_checked(plain, L"1"));
    expect_rows(plain, {{L"1", L"1"}, {L"0", L"0"}, {L"", L"0"}});
}

TEST(EnvValues, ARowIsAtItsDefaultWhenSaveWouldStoreTheDefault) {
    env_spec level = var(env_int);
    level.default_value = L"2";
    level.has_max = true;
    level.max = 8;
    env_spec gamma = var(env_float);  // no default: 0.0
    env_spec name = var(env_string);
    name.default_value = L"Avatar";
    env_spec odd = var(env_int);
    odd.default_value = L"many";  // no number: what an unparsable entry stores
    // The typed text is judged by what it would store: "x" is no number, falls back to 2 and so is
    // at the default. Text keeps its case, hence "avatar" differs from "Avatar".
    struct {
        const env_spec* row;
        const wchar_t* text;
        bool is_default;
    } cases[] = {{&level, L"2", true},      {&level, L" 2 ", true},  {&level, L"3", false},  {&level, L"x", true},
                 {&level, L"", true},       {&gamma, L"0", true},    {&gamma, L"0.0", true}, {&gamma, L"0.5", false},
                 {&name, L"Avatar ", true}, {&name, L"avatar", false}, {&name, L"", false},  {&odd, L"many", true},
                 {&odd, L"1", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(env_value_is_default(*c.row, c.text), c.is_default) << "\"" << testing::PrintToString(c.text) << "\"";
    }

    env_spec skip = var(env_bool);
    skip.true_value = L"true";
    skip.false_value = L"false";
    skip.default_value = L"TRUE";
    EXPECT_TRUE(env_value_is_default(skip, L"true"));
    EXPECT_FALSE(env_value_is_default(skip, L"false"));
    skip.default_value.reset();  // the false value
    EXPECT_TRUE(env_value_is_default(skip, L"false"));
    skip.default_value = L"maybe";  // neither word: cleared, as at start-up
    EXPECT_TRUE(env_value_is_default(skip, L"false"));
    EXPECT_FALSE(env_value_is_default(skip, L"true"));
}

TEST(EnvValues, AChoiceStoresOneOfItsWords) {
    env_spec s = var(env_choice);
    s.choices = {L"low", L"Mid", L"high"};
    // No default: the first word; a word in another case is the list's own.
    expect_rows(s, {{L"high", L"high"}, {L"MID", L"Mid"}, {L" low ", L"low"}, {L"ultra", L"low"}, {L"", L"low"}});
    s.default_value = L"Mid";
    expect_rows(s, {{L"ultra", L"Mid"}});
    EXPECT_TRUE(env_value_is_default(s, L"mid"));
    EXPECT_TRUE(env_value_is_default(s, L"ultra"));  // what Save would store
    EXPECT_FALSE(env_value_is_default(s, L"high"));
    // With no words to choose from there is no first word to fall back on, so the default is
    // empty.
    EXPECT_EQ(env_default_value(var(env_choice)), L"");
}
