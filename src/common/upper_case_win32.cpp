#include "common/upper_case_win32.h"

#include <windows.h>

#include <climits>
#include <string>

void upper_case_like_windows(wchar_t* text, std::size_t length) {
    if (length == 0 || length > INT_MAX) return;
    // The invariant locale: a name folds the same whatever language the
    // player's Windows speaks. The mapping writes to another buffer.
    const std::wstring source(text, length);
    const int size = static_cast<int>(length);
    LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, source.c_str(), size, text, size, nullptr, nullptr, 0);
}
