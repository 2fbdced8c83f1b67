#pragma once
// What the settings panel makes of a row's input: the value rules of each
// variable type, apart from the controls that show them.
#include <string>
#include <string_view>

#include "config/env_schema.h"

// Every value read from an edit box is at most this many units.
inline constexpr std::size_t env_value_max_length = 255;

// A check box starts ticked when the value is the true_value (ASCII case ignored).
bool env_bool_starts_checked(const env_spec& var);
std::wstring env_bool_value(const env_spec& var, bool checked);
// The value an edit box's text stands for: its first line, trimmed, parsed,
// clamped to the limits and formatted for numbers (the default, or "0" /
// "0.0", when it is no number), cut to maxlen for text; never longer than
// 255 units.
std::wstring normalise_env_text(const env_spec& var, std::wstring_view input);

// Whether a row shows its variable's default: whether Save would store what
// the row holds after a reset. Text is compared as Save would store it, so
// " 2 " is the default 2 of a number.
bool env_text_is_default(const env_spec& var, std::wstring_view text);
// A check box's default state: ticked when the default is the true_value.
bool env_default_checked(const env_spec& var);
bool env_check_is_default(const env_spec& var, bool checked);
