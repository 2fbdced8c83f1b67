// Arbitrary bytes through the text codecs: whatever decodes writes back to
// the same bytes in the encoding it came in, and whatever is written decodes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/text_codec.h"

namespace {

bool is_surrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// Units as the UTF-8 writer reads them: an unpaired half stands for U+FFFD.
std::wstring with_unpaired_replaced(const std::wstring& text) {
    std::wstring out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        const bool high = c >= 0xD800 && c <= 0xDBFF;
        if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            out += c;
            out += text[++i];
        } else {
            out += is_surrogate(c) ? L'\uFFFD' : c;
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    // Valid UTF-8 comes back byte for byte.
    std::wstring utf8_text;
    const bool is_utf8 = utf8_to_utf16_strict(bytes, &utf8_text);
    if (is_utf8 && utf16_to_utf8(utf8_text) != bytes) std::abort();

    // The fallback maps every byte to one unit, keeps ASCII and makes no surrogate.
    const std::wstring ansi_text = decode_windows_1252(bytes);
    if (ansi_text.size() != bytes.size()) std::abort();
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80 && ansi_text[i] != static_cast<wchar_t>(b)) std::abort();
        if (b >= 0xA0 && ansi_text[i] != static_cast<wchar_t>(b)) std::abort();
        if (is_surrogate(ansi_text[i])) std::abort();
    }

    std::wstring either;
    const bool decoded = decode_utf8_or_ansi(bytes, decode_windows_1252, &either);
    if (decoded != !bytes.empty()) std::abort();
    if (decoded && either != (is_utf8 ? utf8_text : ansi_text)) std::abort();

    // A file decoded and written back in the encoding it announced: UTF-16
    // and valid UTF-8 are the same bytes; the fallback becomes UTF-8 that
    // reads back as the same text.
    std::wstring file_text;
    const text_file_encoding encoding = announced_encoding(bytes);
    if (decode_text_file(bytes, decode_windows_1252, &file_text)) {
        const std::string written = encode_text_file(file_text, encoding);
        if (encoding != text_file_encoding::utf8_or_ansi || is_utf8) {
            if (written != bytes) std::abort();
        }
        std::wstring again;
        if (!bytes.empty() && (!decode_text_file(written, decode_windows_1252, &again) || again != file_text)) {
            std::abort();
        }
        if (encoding != text_file_encoding::utf8_or_ansi && (file_text.empty() || file_text[0] != L'\uFEFF')) {
            std::abort();
        }
    } else if (encoding == text_file_encoding::utf8_or_ansi && !bytes.empty()) {
        std::abort();  // the fallback takes any bytes
    }

    // Any units, as UTF-16 pairs of the input, write as valid UTF-8 that
    // reads back as the units with each unpaired half replaced.
    std::wstring units;
    for (std::size_t i = 0; i + 1 < size; i += 2) units += static_cast<wchar_t>(data[i] | data[i + 1] << 8);
    std::wstring back;
    if (!utf8_to_utf16_strict(utf16_to_utf8(units), &back) || back != with_unpaired_replaced(units)) std::abort();

    const std::wstring_view behind = behind_byte_order_mark(file_text);
    if (behind.size() + (!file_text.empty() && file_text[0] == L'\uFEFF') != file_text.size()) std::abort();
    return 0;
}
