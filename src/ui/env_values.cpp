#include "ui/env_values.h"

#include <cstdint>
#include <cstdio>

#include "common/text.h"

namespace {

std::wstring fallback(const env_spec& var, const wchar_t* without_default) {
    if (var.default_value && !var.default_value->empty()) return *var.default_value;
    return without_default;
}

template <typename Number>
Number clamp_to_limits(const env_spec& var, Number value) {
    if (var.has_min && value < static_cast<Number>(var.min)) value = static_cast<Number>(var.min);
    if (var.has_max && value > static_cast<Number>(var.max)) value = static_cast<Number>(var.max);
    return value;
}

std::wstring int_text(const env_spec& var, std::wstring_view input) {
    std::int32_t parsed = 0;
    if (!parse_long(input, &parsed)) return fallback(var, L"0");
    long double value = clamp_to_limits<long double>(var, parsed);
    // A limit beyond the 32-bit range cannot be written with %d; saturate
    // rather than convert out of range.
    if (!(value >= INT32_MIN)) value = INT32_MIN;
    if (value > INT32_MAX) value = INT32_MAX;
    return std::to_wstring(static_cast<std::int32_t>(value));
}

std::wstring float_text(const env_spec& var, std::wstring_view input) {
    double value = 0.0;
    if (!parse_double(input, &value)) return fallback(var, L"0.0");
    value = clamp_to_limits<double>(var, value);
    // The narrow C99 form: two exponent digits (1e+10) on every platform.
    char narrow[64];
    std::snprintf(narrow, sizeof narrow, "%.6g", value);
    return std::wstring(narrow, narrow + std::char_traits<char>::length(narrow));
}

}  // namespace

bool env_bool_starts_checked(const env_spec& var) { return str_equal_nocase(var.value, var.true_value); }

std::wstring env_bool_value(const env_spec& var, bool checked) { return checked ? var.true_value : var.false_value; }

std::wstring normalise_env_text(const env_spec& var, std::wstring_view input) {
    // A value is one line of the settings file: a line break that reached the
    // box (text set from outside, a paste on older systems) would start a new
    // line there, even a section header. Only the first line counts.
    input = input.substr(0, input.find_first_of(L"\r\n"));
    const std::wstring_view text = str_trim_view(input);
    std::wstring result;
    switch (var.type) {
        case env_int:
            result = int_text(var, text);
            break;
        case env_float:
            result = float_text(var, text);
            break;
        case env_bool:
        case env_string:
            result = text;
            if (var.maxlen > 0 && result.size() > static_cast<std::size_t>(var.maxlen)) result.resize(var.maxlen);
            break;
    }
    if (result.size() > env_value_max_length) result.resize(env_value_max_length);
    return result;
}

bool env_text_is_default(const env_spec& var, std::wstring_view text) {
    return normalise_env_text(var, text) == normalise_env_text(var, env_default_value(var));
}

bool env_default_checked(const env_spec& var) { return str_equal_nocase(env_default_value(var), var.true_value); }

bool env_check_is_default(const env_spec& var, bool checked) { return checked == env_default_checked(var); }
