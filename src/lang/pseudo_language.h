#pragma once
// The pseudo-language the layout is tested in: every text about 40 % wider,
// in brackets that show where it was cut, with accented letters that show
// where a font lacks them. Alt keys, placeholders and line breaks stay.
#include <string>
#include <string_view>

inline constexpr char pseudo_language_code[] = "qps-ploc";  // Windows' own tag for it

std::wstring pseudo_text(std::wstring_view english);
