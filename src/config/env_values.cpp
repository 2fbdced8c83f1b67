#include "config/env_values.h"

#include <algorithm>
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

// A value is one line of the settings file: a line break that reached the
// box (text set from outside, a paste on older systems) would start a new
// line there, even a section header. Only the first line counts.
std::wstring_view first_line_trimmed(std::wstring_view input) {
    return str_trim_view(input.substr(0, input.find_first_of(L"\r\n")));
}

std::wstring bounded(std::wstring text) {
    if (text.size() > env_value_max_length) text.resize(env_value_max_length);
    return text;
}

std::wstring int_text(const env_spec& var, std::wstring_view shown) {
    std::int32_t parsed = 0;
    if (!parse_long(first_line_trimmed(shown), &parsed)) return bounded(fallback(var, L"0"));
    long double value = clamp_to_limits<long double>(var, parsed);
    // A limit beyond the 32-bit range cannot be written with %d; saturate
    // rather than convert out of range.
    if (!(value >= INT32_MIN)) value = INT32_MIN;
    if (value > INT32_MAX) value = INT32_MAX;
    return std::to_wstring(static_cast<std::int32_t>(value));
}

std::wstring float_text(const env_spec& var, std::wstring_view shown) {
    double value = 0.0;
    if (!parse_double(first_line_trimmed(shown), &value)) return bounded(fallback(var, L"0.0"));
    value = clamp_to_limits<double>(var, value);
    // The narrow C99 form: two exponent digits (1e+10) on every platform.
    char narrow[64];
    std::snprintf(narrow, sizeof narrow, "%.6g", value);
    return std::wstring(narrow, narrow + std::char_traits<char>::length(narrow));
}

std::wstring plain_text(const env_spec& var, std::wstring_view shown) {
    std::wstring text(first_line_trimmed(shown));
    if (var.maxlen > 0 && text.size() > static_cast<std::size_t>(var.maxlen)) text.resize(var.maxlen);
    return bounded(std::move(text));
}

std::wstring check_value(const env_spec& var, std::wstring_view shown) {
    return env_value_checked(var, shown) ? var.true_value : var.false_value;
}

// The list's own spelling of a word, ASCII case ignored; null when it has none.
const std::wstring* choice_named(const env_spec& var, std::wstring_view word) {
    const auto found = std::find_if(var.choices.begin(), var.choices.end(),
                                    [word](const std::wstring& choice) { return str_equal_nocase(choice, word); });
    return found == var.choices.end() ? nullptr : &*found;
}

std::wstring choice_value(const env_spec& var, std::wstring_view shown) {
    if (const std::wstring* word = choice_named(var, first_line_trimmed(shown))) return *word;
    return env_default_value(var);
}

std::wstring no_fallback(const env_spec&) { return L""; }
std::wstring false_fallback(const env_spec& var) { return var.false_value; }
std::wstring int_fallback(const env_spec&) { return L"0"; }
std::wstring float_fallback(const env_spec&) { return L"0.0"; }
std::wstring first_choice(const env_spec& var) { return var.choices.empty() ? L"" : var.choices.front(); }

std::wstring choices_text(const env_spec& var) {
    std::wstring text;
    for (const std::wstring& choice : var.choices) text += (text.empty() ? L"" : L"|") + choice;
    return text;
}

// A list shows only its words: a default or a value from the file that is
// none of them gives way to one that is, and the log says which.
void settle_choice(env_spec* var, std::vector<std::wstring>* warnings) {
    const std::wstring where = var->name + L" in [ui.env] of launch-qor-decomp.ini";
    if (var->choices.empty()) {
        var->type = env_string;
        warnings->push_back(L"WARNING: " + where + L" is a choice without choices; shown as text.");
        return;
    }
    std::wstring dropped_default;
    if (var->default_value) {
        if (const std::wstring* word = choice_named(*var, *var->default_value)) {
            var->default_value = *word;
        } else {
            dropped_default = *var->default_value;
            warnings->push_back(L"WARNING: " + where + L" has the default \"" + *var->default_value +
                                L"\", which is not one of " + choices_text(*var) + L"; the default is \"" +
                                var->choices.front() + L"\".");
            var->default_value = var->choices.front();
        }
    }
    if (const std::wstring* word = choice_named(*var, var->value)) {
        var->value = *word;
        return;
    }
    const std::wstring shown = env_default_value(*var);
    // A value that came from the dropped default has been named with it.
    if (!dropped_default.empty() && var->value == dropped_default) {
        var->value = shown;
        return;
    }
    warnings->push_back(L"WARNING: " + var->name + L"=" + var->value +
                        L" in [env] of launch-qor-decomp.ini is not one of " + choices_text(*var) +
                        L"; shown as \"" + shown + L"\".");
    var->value = shown;
}

// In env_type order.
const env_kind kinds[] = {
    {env_bool, {L"bool"}, false_fallback, check_value, nullptr},
    {env_int, {L"int"}, int_fallback, int_text, nullptr},
    {env_float, {L"float"}, float_fallback, float_text, nullptr},
    {env_string, {L"string", L"path"}, no_fallback, plain_text, nullptr},
    {env_choice, {L"choice"}, first_choice, choice_value, settle_choice},
};

}  // namespace

const env_kind& env_kind_of(env_type type) {
    for (const env_kind& kind : kinds) {
        if (kind.type == type) return kind;
    }
    return kinds[env_string];
}

const env_kind* env_kind_named(std::wstring_view word) {
    for (const env_kind& kind : kinds) {
        for (std::wstring_view w : kind.words) {
            if (str_equal_nocase(w, word)) return &kind;
        }
    }
    return nullptr;
}

bool env_value_checked(const env_spec& var, std::wstring_view value) { return str_equal_nocase(value, var.true_value); }

std::wstring normalise_env_value(const env_spec& var, std::wstring_view shown) {
    return env_kind_of(var.type).normalise(var, shown);
}

bool env_value_is_default(const env_spec& var, std::wstring_view shown) {
    return normalise_env_value(var, shown) == normalise_env_value(var, env_default_value(var));
}
