#pragma once
// The caption of the launcher's message boxes and of its source window.
#include "common/product_names.h"

inline constexpr wchar_t launcher_caption[] = L"" QOR_BOX_CAPTION;
