#pragma once
// Case folding as the system does it for every letter it knows, for text
// that is compared the way Windows compares file names.
#include <cstddef>

// Upper-cases length units of text in place; each unit stays one unit.
// Text the system will not map is left as it was.
void upper_case_like_windows(wchar_t* text, std::size_t length);
