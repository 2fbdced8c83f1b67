/*
 * Checks how bytes become UTF-16 text and back. Text without a mark is tried as strict UTF-8
 * first, and if that fails the whole of it goes to the decoder passed in, here Windows-1252. For a
 * whole file, a UTF-16 mark in either byte order selects UTF-16 instead, and broken UTF-16 is
 * refused.
 */
#include "common/text_codec.h"

#include <gtest/gtest.h>

// "Café Müller" in both encodings the settings file may come in.
static const std::string utf8_text = "Caf\xC3\xA9 M\xC3\xBCller";
static const std::string cp1252_text = "Caf\xE9 M\xFCller";
static const std::wstring decoded = L"Caf\u00E9 M\u00FCller";

TEST(TextCodec, SameAccentedTextFromUtf8AndFromWindows1252) {
    std::wstring out;
    ASSERT_TRUE(decode_utf8_or_ansi(utf8_text, decode_windows_1252, &out));
    EXPECT_EQ(out, decoded);
    // 0xE9 opens a three-byte sequence in UTF-8, but a space follows it here, so the strict
    // reading fails and the fallback decoder takes over.
    ASSERT_TRUE(decode_utf8_or_ansi(cp1252_text, decode_windows_1252, &out));
    EXPECT_EQ(out, decoded);
}

TEST(TextCodec, OneInvalidSequenceSendsTheWholeTextToTheAnsiCodePage) {
    std::wstring out;
    ASSERT_TRUE(decode_utf8_or_ansi(utf8_text + "\xE9", decode_windows_1252, &out));
    // The valid pairs are reread byte by byte too: C3 A9 becomes two characters instead of one.
    EXPECT_EQ(out, L"Caf\u00C3\u00A9 M\u00C3\u00BCller\u00E9");
}

TEST(TextCodec, StrictUtf8RejectsWhatWindowsRejects) {
    const char* bad[] = {
        "\xC0\xAF",          // overlong
        "\xE0\x80\xAF",      // overlong
        "\xED\xA0\x80",      // encoded surrogate
        "\xF4\x90\x80\x80",  // beyond U+10FFFF
        "\xE2\x82",          // cut short
        "\x80",              // stray continuation
        "\xFF",
    };
    for (const char* b : bad) {
        std::wstring out;
        EXPECT_FALSE(utf8_to_utf16_strict(b, &out)) << b;
    }
    std::wstring out;
    ASSERT_TRUE(utf8_to_utf16_strict("\xF0\x9F\x98\x80", &out));  // U+1F600 as a surrogate pair
    ASSERT_EQ(out.size(), 2u);
    // 0x1F600 less 0x10000 is 0xF600. Its upper ten bits, 0x3D, are added to 0xD800 and its lower
    // ten, 0x200, to 0xDC00.
    EXPECT_EQ(static_cast<unsigned>(out[0]), 0xD83Du);
    EXPECT_EQ(static_cast<unsigned>(out[1]), 0xDE00u);
    EXPECT_EQ(utf16_to_utf8(out), "\xF0\x9F\x98\x80");
}

TEST(TextCodec, NulBytesAreTextNotTheEnd) {
    std::wstring out;
    // The length is given because a string built from the bare literal would stop at the NUL.
    ASSERT_TRUE(utf8_to_utf16_strict(std::string("a\0b", 3), &out));
    EXPECT_EQ(out, std::wstring(L"a\0b", 3));
    EXPECT_EQ(utf16_to_utf8(out), std::string("a\0b", 3));
}

TEST(TextCodec, UnpairedSurrogateIsWrittenAsReplacementCharacter) {
    std::wstring lone(1, static_cast<wchar_t>(0xD800));
    // These three bytes are U+FFFD in UTF-8, as a lone surrogate has no valid encoding.
    EXPECT_EQ(utf16_to_utf8(lone), "\xEF\xBF\xBD");
}

TEST(TextCodec, Windows1252MapsItsHighBlockAndKeepsUnassignedBytes) {
    EXPECT_EQ(decode_windows_1252("\x80\x81\x9F\xFF"), L"\u20AC\u0081\u0178\u00FF");
}

TEST(TextCodec, SettingsTextInUtf16KeepsItsMarkAndEveryCharacter) {
    // Notepad's "Unicode": UTF-16 LE with a mark.
    const std::string le("\xFF\xFE[\0x\0]\0\r\0\n\0k\0=\0\xE9\0", 18);
    std::wstring out;
    ASSERT_TRUE(decode_text_file(le, decode_windows_1252, &out));
    // The mark stays as the first character, so a parser of this text has to step over it.
    EXPECT_EQ(out, L"\uFEFF[x]\r\nk=\u00E9");
    const std::string be("\xFE\xFF\0[\0x\0]", 8);
    ASSERT_TRUE(decode_text_file(be, decode_windows_1252, &out));
    EXPECT_EQ(out, L"\uFEFF[x]");
}

TEST(TextCodec, BrokenUtf16IsRefusedNotHalfRead) {
    std::wstring out = L"untouched";
    EXPECT_FALSE(decode_text_file(std::string("\xFF\xFEx\0y", 5), decode_windows_1252, &out));  // odd length
    // Read low byte first, 00 D8 is the high surrogate D800, and the x after it cannot complete
    // the pair.
    EXPECT_FALSE(decode_text_file(std::string("\xFF\xFE\x00\xD8x\0", 6), decode_windows_1252, &out));
    // Both failures leave the caller's string as it was.
    EXPECT_EQ(out, L"untouched");
}

TEST(TextCodec, EmptyInputDecodesToNothing) {
    std::wstring out;
    // Empty input returns false just as broken UTF-16 does, so the result alone does not tell a
    // caller which it was.
    EXPECT_FALSE(decode_utf8_or_ansi("", decode_windows_1252, &out));
    EXPECT_FALSE(decode_text_file("", decode_windows_1252, &out));
}
