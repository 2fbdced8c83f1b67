/*
 * Turns bytes into UTF-16 units and back, picking the encoding from the bytes themselves. Decoding
 * a file looks for a UTF-16 byte-order mark first; without one it tries strict UTF-8 and then the
 * caller's ANSI decoder. Decoders that can fail build a local string and move it out at the end,
 * so refused input leaves *out as it was. A caller that keeps the announced encoding can hand it
 * to the encoder and write the file back in the same byte order.
 */
#include "common/text_codec.h"

#include <cstdint>

namespace {

// Expects a code point up to 0x10FFFF that is no surrogate. Above 0xFFFF the 20 bits left after
// the subtraction split into two tens: U+1F600 leaves 0xF600, which gives 0xD83D and 0xDE00.
void push_utf16(char32_t cp, std::wstring* out) {
    if (cp < 0x10000) {
        out->push_back(static_cast<wchar_t>(cp));
    } else {
        cp -= 0x10000;
        out->push_back(static_cast<wchar_t>(0xD800 + (cp >> 10)));
        out->push_back(static_cast<wchar_t>(0xDC00 + (cp & 0x3FF)));
    }
}

bool is_high_surrogate(unsigned u) { return u >= 0xD800 && u <= 0xDBFF; }
bool is_low_surrogate(unsigned u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Windows-1252 bytes 0x80 to 0x9F; 0 marks the five bytes the code page leaves unassigned.
constexpr char16_t cp1252_high[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

bool utf16_units_to_text(std::string_view bytes, bool big_endian, std::wstring* out) {
    if (bytes.size() % 2 != 0) return false;
    std::wstring text;
    text.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        const unsigned b0 = static_cast<unsigned char>(bytes[i]);
        const unsigned b1 = static_cast<unsigned char>(bytes[i + 1]);
        // The bytes 41 00 make U+0041 in little-endian order and U+4100 in big-endian order.
        text.push_back(static_cast<wchar_t>(big_endian ? (b0 << 8 | b1) : (b1 << 8 | b0)));
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned u = static_cast<std::uint16_t>(text[i]);
        if (is_high_surrogate(u)) {
            if (i + 1 >= text.size() || !is_low_surrogate(static_cast<std::uint16_t>(text[i + 1]))) return false;
            // Steps over the low half just checked; otherwise the next turn would take it for an
            // unpaired one and refuse valid text.
            ++i;
        } else if (is_low_surrogate(u)) {
            return false;
        }
    }
    *out = std::move(text);
    return true;
}

}  // namespace

bool utf8_to_utf16_strict(std::string_view bytes, std::wstring* out) {
    std::wstring text;
    // No sequence yields more units than it has bytes (four bytes become two units), so the string
    // never has to grow.
    text.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const unsigned char lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            text.push_back(static_cast<wchar_t>(lead));
            ++i;
            continue;
        }
        std::size_t length;
        char32_t cp;
        // The smallest code point that needs this length; anything below it is an overlong form.
        // E0 80 AF decodes to 0x2F, under 0x800, and is refused.
        char32_t min_cp;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2, cp = lead & 0x1F, min_cp = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3, cp = lead & 0x0F, min_cp = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4, cp = lead & 0x07, min_cp = 0x10000;
        } else {
            // Continuation bytes without a lead end up here, as do C0 and C1, which could only
            // start overlong forms, and F5 to FF, which would exceed 0x10FFFF.
            return false;
        }
        // Keeps bytes[i + k] in range below. i is less than the size, so the subtraction cannot
        // wrap.
        if (bytes.size() - i < length) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            cp = (cp << 6) | (next & 0x3F);
        }
        // The upper bound is still needed although the lead stops at F4: F4 90 80 80 is 0x110000.
        if (cp < min_cp || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        push_utf16(cp, &text);
        i += length;
    }
    *out = std::move(text);
    return true;
}

std::string utf16_to_utf8(std::wstring_view text) {
    std::string out;
    // Only a starting size: a single unit can need three bytes, so the string may still grow.
    out.reserve(text.size() + text.size() / 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t cp = static_cast<std::uint16_t>(text[i]);
        if (is_high_surrogate(cp) && i + 1 < text.size() && is_low_surrogate(static_cast<std::uint16_t>(text[i + 1]))) {
            // Reverses push_utf16: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (static_cast<std::uint16_t>(text[i + 1]) - 0xDC00);
            ++i;
        } else if (is_high_surrogate(cp) || is_low_surrogate(cp)) {
            // The replacement takes the three-byte branch below and comes out as EF BF BD, once
            // for each unpaired unit.
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

std::wstring decode_windows_1252(std::string_view bytes) {
    std::wstring out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const unsigned char b = static_cast<unsigned char>(c);
        char16_t unit = b;
        // Outside 0x80 to 0x9F a byte equals its code point, so the table covers just those 32.
        // Byte 0x80 becomes U+20AC, while 0x81 has a zero entry and stays U+0081.
        if (b >= 0x80 && b <= 0x9F && cp1252_high[b - 0x80] != 0) unit = cp1252_high[b - 0x80];
        out.push_back(static_cast<wchar_t>(unit));
    }
    return out;
}

bool decode_utf8_or_ansi(std::string_view bytes, ansi_decoder ansi, std::wstring* out) {
    if (bytes.empty()) return false;
    // UTF-8 has to go first: a single-byte decoder like the one above accepts any bytes and would
    // never leave it a turn. A lone E9 fails here and goes to the ANSI decoder.
    if (utf8_to_utf16_strict(bytes, out)) return true;
    std::wstring text = ansi(bytes);
    // No text from a non-empty input counts as a failed decoder.
    if (text.empty()) return false;
    *out = std::move(text);
    return true;
}

text_file_encoding announced_encoding(std::string_view bytes) {
    if (bytes.size() >= 2) {
        const unsigned char b0 = static_cast<unsigned char>(bytes[0]);
        const unsigned char b1 = static_cast<unsigned char>(bytes[1]);
        if (b0 == 0xFF && b1 == 0xFE) return text_file_encoding::utf16_le;
        if (b0 == 0xFE && b1 == 0xFF) return text_file_encoding::utf16_be;
    }
    // Files shorter than two bytes land here, and so does a UTF-8 mark: EF BB BF decodes to U+FEFF
    // like any other character.
    return text_file_encoding::utf8_or_ansi;
}

bool decode_text_file(std::string_view bytes, ansi_decoder ansi, std::wstring* out) {
    switch (announced_encoding(bytes)) {
    case text_file_encoding::utf16_le:
        // A failure is final: there is no second attempt as UTF-8 or ANSI once a UTF-16 mark was
        // seen.
        return utf16_units_to_text(bytes, false, out);
    case text_file_encoding::utf16_be:
        return utf16_units_to_text(bytes, true, out);
    case text_file_encoding::utf8_or_ansi:
        break;
    }
    // An empty file returns false here, whereas a file with nothing but a UTF-16 mark succeeds
    // with the one unit U+FEFF.
    return decode_utf8_or_ansi(bytes, ansi, out);
}

std::string encode_text_file(std::wstring_view text, text_file_encoding encoding) {
    if (encoding == text_file_encoding::utf8_or_ansi) return utf16_to_utf8(text);
    const bool big_endian = encoding == text_file_encoding::utf16_be;
    std::string out;
    out.reserve(text.size() * 2);
    for (wchar_t c : text) {
        // Units are written one by one without pairing them, so an unpaired surrogate survives
        // here, while the UTF-8 path replaces it.
        const unsigned unit = static_cast<std::uint16_t>(c);
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        out.push_back(big_endian ? high : low);
        out.push_back(big_endian ? low : high);
    }
    return out;
}

std::wstring_view behind_byte_order_mark(std::wstring_view first_line) {
    // Removes one mark at most. The result still points into the caller's line and must not
    // outlive it.
    if (!first_line.empty() && first_line.front() == L'\uFEFF') first_line.remove_prefix(1);
    return first_line;
}
