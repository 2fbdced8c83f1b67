/*
 * Compares, trims, splits and parses text held as wide-character units. Case folding covers A to Z
 * only, so no locale table can change how two names compare, and every case-insensitive function
 * here goes through that one folding step. Trimming a string in place rests on the view version,
 * and the whole-text integer parser rests on the scanner that moves a caller's position. The
 * parsers write their result only on success, so a caller can preset a default and ignore a
 * failure.
 */
#include "common/text.h"

#include <climits>
#include <cstdlib>
#include <string>

namespace {

// A letter such as U+00C4 comes back unchanged, so names that differ only in the case of an
// accented letter stay different.
wchar_t fold_ascii(wchar_t c) { return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c + (L'a' - L'A')) : c; }

// Narrower than is_leading_space: vertical tab and form feed are not trimmed, though the number
// parsers skip them.
bool is_trim_unit(wchar_t c) { return c == L'\t' || c == L'\n' || c == L'\r' || c == L' '; }

// The white space that wcstol, wcstod and %d skip before a number.
bool is_leading_space(wchar_t c) { return c == L' ' || (c >= L'\t' && c <= L'\r'); }

}  // namespace

std::wstring cut_text(std::wstring_view text, std::size_t capacity) {
    // Without this case capacity - 1 would wrap to the largest size_t and the whole text would be
    // kept.
    if (capacity == 0) return {};
    return std::wstring(text.substr(0, capacity - 1));
}

std::wstring str_dup_lower(std::wstring_view text) {
    std::wstring out(text);
    for (wchar_t& c : out) c = fold_ascii(c);
    return out;
}

bool str_equal_nocase(std::wstring_view a, std::wstring_view b) {
    // The loop below indexes b by a's length, so this test also keeps b[i] in range.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (fold_ascii(a[i]) != fold_ascii(b[i])) return false;
    }
    return true;
}

bool str_starts_with_nocase(std::wstring_view text, std::wstring_view prefix) {
    return text.size() >= prefix.size() && str_equal_nocase(text.substr(0, prefix.size()), prefix);
}

int str_compare_nocase(std::wstring_view a, std::wstring_view b) {
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Compare as 16-bit units so the order is the same where wchar_t is signed or wider.
        const unsigned ca = static_cast<std::uint16_t>(fold_ascii(a[i]));
        const unsigned cb = static_cast<std::uint16_t>(fold_ascii(b[i]));
        // Folding to lower case decides where letters stand among other units: '_' (0x5F) sorts
        // before 'A', which is compared as 0x61.
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    // The common part is equal here, so the shorter text sorts first: "ab" before "abc".
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

std::wstring_view str_trim_view(std::wstring_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && is_trim_unit(text[begin])) ++begin;
    while (end > begin && is_trim_unit(text[end - 1])) --end;
    // Text that is all white space gives an empty view that still points into text; str_trim needs
    // that for its offset.
    return text.substr(begin, end - begin);
}

void str_trim(std::wstring* text) {
    const std::wstring_view view = str_trim_view(*text);
    // The view points into *text itself, so the pointer difference is the number of units trimmed
    // in front. substr then makes a copy before the assignment replaces the buffer.
    const std::size_t begin = static_cast<std::size_t>(view.data() - text->data());
    *text = text->substr(begin, view.size());
}

void strip_line_end(std::wstring* text) {
    std::size_t end = text->size();
    while (end > 0 && ((*text)[end - 1] == L'\r' || (*text)[end - 1] == L'\n')) --end;
    text->resize(end);
}

bool scan_int32(std::wstring_view text, std::size_t* position, std::int32_t* out) {
    // Works on a local index and stores both results at the end, which is how a failed scan leaves
    // them untouched.
    std::size_t i = *position;
    while (i < text.size() && is_leading_space(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) {
        negative = text[i] == L'-';
        ++i;
    }
    // Taken behind the sign, so a lone '-' fails instead of reading as 0.
    const std::size_t digits_start = i;
    // Saturate instead of overflowing: the result clamps to the 32-bit range anyway.
    long long magnitude = 0;
    while (i < text.size() && text[i] >= L'0' && text[i] <= L'9') {
        // Digits past the limit are still consumed, so *position ends behind the whole number. The
        // magnitude can reach at most 0x100000000 * 10 + 9 = 42949672969, far inside long long.
        if (magnitude <= 0x100000000LL) magnitude = magnitude * 10 + (text[i] - L'0');
        ++i;
    }
    if (i == digits_start) return false;
    // The sign is applied in 64 bits, so -2147483648 passes exactly while 2147483648 clamps to
    // 2147483647.
    long long value = negative ? -magnitude : magnitude;
    if (value > INT32_MAX) value = INT32_MAX;
    if (value < INT32_MIN) value = INT32_MIN;
    *out = static_cast<std::int32_t>(value);
    *position = i;
    return true;
}

bool parse_long(std::wstring_view text, std::int32_t* out) {
    std::size_t end = 0;
    std::int32_t value = 0;
    // Leading white space passes because the scanner skips it, but trailing space does not: " 12"
    // gives 12, "12 " fails.
    if (!scan_int32(text, &end, &value) || end != text.size()) return false;
    *out = value;
    return true;
}

bool parse_double(std::wstring_view text, double* out) {
    // A number is plain ASCII: any other unit ends it, so such a text cannot
    // be a whole number. strtod then reads the narrow copy in the C locale.
    std::string narrow;
    narrow.reserve(text.size());
    for (wchar_t c : text) {
        // The lower bound refuses an embedded zero, and negative units where wchar_t is signed,
        // before the narrowing cast.
        if (c <= 0 || c > 0x7F) return false;
        narrow.push_back(static_cast<char>(c));
    }
    std::size_t i = 0;
    while (i < narrow.size() && is_leading_space(static_cast<wchar_t>(narrow[i]))) ++i;
    if (i == narrow.size()) return false;
    const char* begin = narrow.c_str();
    char* end = nullptr;
    const double value = std::strtod(begin, &end);
    // strtod must have used every character: "1e3" is accepted, while "1.5x" stops after three
    // characters and fails.
    if (end == begin || end != begin + narrow.size()) return false;
    *out = value;
    return true;
}

bool parse_bool(std::wstring_view text, bool* out) {
    static constexpr std::wstring_view yes[] = {L"1", L"true", L"yes", L"on"};
    static constexpr std::wstring_view no[] = {L"0", L"false", L"no", L"off"};
    for (std::wstring_view word : yes) {
        if (str_equal_nocase(text, word)) {
            *out = true;
            return true;
        }
    }
    for (std::wstring_view word : no) {
        if (str_equal_nocase(text, word)) {
            *out = false;
            return true;
        }
    }
    return false;
}

bool next_token(std::wstring_view text, std::size_t* position, std::wstring_view* token) {
    std::size_t i = *position;
    while (i < text.size() && text[i] == L';') ++i;
    // Parking the position at the end makes further calls return false as well.
    if (i >= text.size()) {
        *position = text.size();
        return false;
    }
    // The token is a view into text and must not outlive it. For "a;;b" the first call gives "a"
    // and position 2; the second skips the ';' there, gives "b" and leaves position 4.
    std::size_t end = text.find(L';', i);
    if (end == std::wstring_view::npos) end = text.size();
    *token = text.substr(i, end - i);
    *position = end < text.size() ? end + 1 : end;
    return true;
}
