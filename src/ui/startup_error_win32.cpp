/*
 * Reports startup failures in a message box without an owner, and words the one about an
 * unwritable folder in fixed English, not through ui_text.
 */
#include "ui/startup_error_win32.h"

#include <windows.h>

#include "common/system_message_win32.h"

void show_startup_error(const wchar_t* message) { MessageBoxW(nullptr, message, launcher_caption, MB_ICONERROR); }

std::wstring unwritable_folder_message(const std::wstring& folder, DWORD error) {
    std::wstring reason = system_message(error);
    // Without a system text the number stands in: 5 gives "Error 5."
    if (reason.empty()) reason = L"Error " + std::to_wstring(error) + L".";
    return L"The launcher cannot create files in its folder:\n\n" + folder + L"\n\n" + reason +
           L"\n\nIt writes its log, its settings and the game data there. Move the launcher's folder to one you can "
           L"write to (not Program Files or a read-only drive), or allow the launcher in Windows Security's "
           L"ransomware protection (Controlled folder access).";
}
