#pragma once
// Small text routines shared by the whole launcher. Text is held as UTF-16
// code units in std::wstring on every platform (on Linux wchar_t is wider,
// but only 16-bit units are ever stored), so the rules below behave the same
// in the Windows program and in the native test build.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Capacities of the fixed buffers the launcher's formats are defined by,
// in code units including the terminator: text longer than capacity - 1 is cut.
inline constexpr std::size_t path_capacity = 1040;

// Keeps at most capacity - 1 units, as a fixed buffer of that size would.
std::wstring cut_text(std::wstring_view text, std::size_t capacity);

// A copy with A to Z turned into a to z; every other unit unchanged.
std::wstring str_dup_lower(std::wstring_view text);
// Same length and equal after folding A to Z only.
bool str_equal_nocase(std::wstring_view a, std::wstring_view b);
// True when text begins with prefix, A to Z folded in both; an empty prefix always matches.
bool str_starts_with_nocase(std::wstring_view text, std::wstring_view prefix);
// Ordering after folding A to Z to lower case, as _wcsicmp does in the C locale.
int str_compare_nocase(std::wstring_view a, std::wstring_view b);

// Removes TAB, LF, CR and SPACE (no other character) from both ends.
void str_trim(std::wstring* text);
std::wstring_view str_trim_view(std::wstring_view text);
// Removes every CR and LF at the end.
void strip_line_end(std::wstring* text);

// One base-10 number from *position on, as wcstol and %d read it: white
// space, an optional sign, at least one digit. Values beyond 32 bits clamp.
// On success *position is just past the last digit; on failure neither
// *position nor *out changes.
bool scan_int32(std::wstring_view text, std::size_t* position, std::int32_t* out);
// Base-10 number of the whole text (scan_int32 with nothing after the
// digits); *out is left alone when the text is not one.
bool parse_long(std::wstring_view text, std::int32_t* out);
// A floating-point number of the whole text.
bool parse_double(std::wstring_view text, double* out);
// 1/true/yes/on and 0/false/no/off in any ASCII case; anything else leaves *out alone.
bool parse_bool(std::wstring_view text, bool* out);

// The lines of a text, one at a time: *position starts at 0 and is advanced
// past each line's LF; *line is the line without that LF (a CR before it is
// the caller's to keep or drop). A last line without LF counts; a text that
// ends in LF has no empty line after it. False when no line is left.
template <typename View>
bool next_line(View text, std::size_t* position, View* line) {
    if (*position >= text.size()) return false;
    std::size_t end = text.find(typename View::value_type('\n'), *position);
    if (end == View::npos) end = text.size();
    *line = text.substr(*position, end - *position);
    *position = end + 1;
    return true;
}

// ';'-separated tokens: skips empty ones, knows no quoting. *position starts
// at 0 and is advanced past each token; false when no token is left.
bool next_token(std::wstring_view text, std::size_t* position, std::wstring_view* token);
