#pragma once
// A text's bytes as editors save it, for the tables that read files in every
// encoding a player's editor may choose. Built here byte by byte, apart from
// the launcher's own codec.
#include <string>
#include <string_view>

inline std::string utf8_file(std::wstring_view text) {
    std::string out;
    for (wchar_t c : text) {
        const unsigned u = static_cast<unsigned>(c) & 0xFFFF;
        if (u < 0x80) {
            out += static_cast<char>(u);
        } else if (u < 0x800) {
            out += static_cast<char>(0xC0 | (u >> 6));
            out += static_cast<char>(0x80 | (u & 0x3F));
        } else {  // the tables use no surrogate pairs
            out += static_cast<char>(0xE0 | (u >> 12));
            out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    return out;
}
// Notepad's "UTF-8 with BOM".
inline std::string utf8_file_with_mark(std::wstring_view text) { return "\xEF\xBB\xBF" + utf8_file(text); }
// Notepad's "Unicode" (little-endian) and "Unicode big endian", with their marks.
inline std::string utf16_file(std::wstring_view text, bool big_endian) {
    std::string out = big_endian ? "\xFE\xFF" : "\xFF\xFE";
    for (wchar_t c : text) {
        const char high = static_cast<char>((c >> 8) & 0xFF), low = static_cast<char>(c & 0xFF);
        out += big_endian ? std::string{high, low} : std::string{low, high};
    }
    return out;
}
inline std::string utf16_le_file(std::wstring_view text) { return utf16_file(text, false); }
inline std::string utf16_be_file(std::wstring_view text) { return utf16_file(text, true); }
// A Western single-byte code page, for text whose letters are all below U+0100.
inline std::string latin1_file(std::wstring_view text) {
    std::string out;
    for (wchar_t c : text) out += static_cast<char>(c & 0xFF);
    return out;
}
