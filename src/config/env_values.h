#pragma once
// What each kind of settings row means for its value, apart from the control
// that shows it: the type word that declares it, the value without a
// default, and what Save stores for what the row shows. A new kind is one
// entry of the table in env_values.cpp (and one of the panel's, ui/row_kinds_win32).
#include <string>
#include <string_view>
#include <vector>

#include "config/env_schema.h"

// Every value read from an edit box is at most this many units.
inline constexpr std::size_t env_value_max_length = 255;

struct env_kind {
    env_type type;
    // The words of [ui.env]'s `type` that declare it, ASCII case ignored.
    std::vector<std::wstring_view> words;
    // The value when neither [env] nor `default` gives one.
    std::wstring (*fallback)(const env_spec& var);
    // What Save stores for what a row shows (a check box shows its true or
    // false value, a list its word).
    std::wstring (*normalise)(const env_spec& var, std::wstring_view shown);
    // After the declaration and the starting value are read: puts right what
    // the kind cannot hold and says what it did in warnings. Null: nothing to check.
    void (*settle)(env_spec* var, std::vector<std::wstring>* warnings);
};

const env_kind& env_kind_of(env_type type);
// The kind a type word declares; null for a word no kind has.
const env_kind* env_kind_named(std::wstring_view word);

// A check box shows ticked for a value that is its true_value (ASCII case ignored).
bool env_value_checked(const env_spec& var, std::wstring_view value);
// The value a row's shown text stands for. Text: its first line, trimmed,
// parsed, clamped to the limits and formatted for numbers (the default, or
// "0" / "0.0", when it is no number), cut to maxlen for text; a word of a
// choice's list; never longer than 255 units.
std::wstring normalise_env_value(const env_spec& var, std::wstring_view shown);
// Whether a row shows its variable's default: whether Save would store what
// the row holds after a reset. Text is compared as Save would store it, so
// " 2 " is the default 2 of a number.
bool env_value_is_default(const env_spec& var, std::wstring_view shown);
