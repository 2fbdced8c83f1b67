/*
 * Writes the bug report and then tries to show it in Explorer. Only a failed write brings up a
 * message box and returns false; trouble with Explorer goes to the log, since the file already
 * exists by then.
 */
#include "ui/save_report_win32.h"

#include <shlobj.h>

#include <cwchar>

#include "common/com_calls_win32.h"
#include "common/product_caption.h"
#include "common/scope_guard.h"
#include "common/system_library_win32.h"
#include "common/path_rules.h"
#include "common/text.h"
#include "lang/ui_language_win32.h"
#include "lang/ui_text.h"
#include "logging/log_sink.h"
#include "report/bug_report_win32.h"

namespace {

// Explorer opens the folder with the report selected. COM is started for
// the call only: nothing else on this thread needs it. The shell is looked
// up here, not imported, so that a start does not load it.
HRESULT show_in_explorer(const std::wstring& path) {
    const auto create_item = system_function<decltype(&ILCreateFromPathW)>(L"shell32.dll", "ILCreateFromPathW");
    const auto free_item_list = system_function<decltype(&ILFree)>(L"shell32.dll", "ILFree");
    const auto open_and_select =
        system_function<decltype(&SHOpenFolderAndSelectItems)>(L"shell32.dll", "SHOpenFolderAndSelectItems");
    // All three functions are needed; with one missing, the caller gets a failure code to log.
    if (!create_item || !free_item_list || !open_and_select) return E_NOTIMPL;
    const HRESULT com = com_initialize(COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    // S_FALSE, for COM already started on this thread, counts as success and needs its own
    // uninitialize; a failed start must not be balanced.
    auto end_com = make_scope_guard([com] {
        if (SUCCEEDED(com)) com_uninitialize();
    });
    PIDLIST_ABSOLUTE item = create_item(path.c_str());
    if (!item) return E_FAIL;
    // Declared after end_com, so it is destroyed first and the list is freed before COM ends.
    auto free_item = make_scope_guard([item, free_item_list] { free_item_list(item); });
    // With a count of zero the item itself is selected in its parent folder.
    return open_and_select(item, 0, nullptr, 0);
}


}  // namespace

bool save_bug_report(HWND owner, const launcher_state& launcher, std::wstring* report_path) {
    DWORD error = ERROR_SUCCESS;
    if (!write_bug_report(launcher, report_path, &error)) {
        const std::wstring message = ui_format(text_id::main_report_not_saved, {*report_path, system_error_text(error)});
        MessageBoxW(owner, message.c_str(), launcher_caption, MB_ICONERROR);
        return false;
    }
    const HRESULT shown = show_in_explorer(*report_path);
    if (FAILED(shown)) {
        wchar_t code[16];
        // "0x" and eight digits, such as 0x80004001 for E_NOTIMPL, take 11 characters with the
        // terminator.
        std::swprintf(code, 16, L"0x%08lX", static_cast<unsigned long>(shown));
        log_line(L"WARNING: Explorer could not show the report (HRESULT=" + std::wstring(code) +
                 L"); it is in " + folder_part(*report_path));
    }
    return true;
}
