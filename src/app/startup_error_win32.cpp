#include "app/startup_error_win32.h"

#include <windows.h>

void show_startup_error(const wchar_t* message) { MessageBoxW(nullptr, message, launcher_caption, MB_ICONERROR); }
