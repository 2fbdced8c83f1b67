#pragma once
// The two failures that stop the launcher before any window exists.
#include "common/product_caption.h"

// The texts are the window language's (start.missing_settings, start.bad_schema).
void show_startup_error(const wchar_t* message);
