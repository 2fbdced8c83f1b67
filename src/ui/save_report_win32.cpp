#include "ui/save_report_win32.h"

#include <shlobj.h>

#include <algorithm>
#include <cwchar>
#include <vector>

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

// Explorer opens each file's folder with the files of that folder
// selected: the report and the dump the player sends with it. COM is
// started for the call only: nothing else on this thread needs it. The
// shell is looked up here, not imported, so that a start does not load it.
HRESULT show_in_explorer(const std::vector<std::wstring>& paths) {
    const auto create_item = system_function<decltype(&ILCreateFromPathW)>(L"shell32.dll", "ILCreateFromPathW");
    const auto free_item_list = system_function<decltype(&ILFree)>(L"shell32.dll", "ILFree");
    const auto last_id = system_function<decltype(&ILFindLastID)>(L"shell32.dll", "ILFindLastID");
    const auto open_and_select =
        system_function<decltype(&SHOpenFolderAndSelectItems)>(L"shell32.dll", "SHOpenFolderAndSelectItems");
    if (!create_item || !free_item_list || !last_id || !open_and_select) return E_NOTIMPL;
    const HRESULT com = com_initialize(COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    auto end_com = make_scope_guard([com] {
        if (SUCCEEDED(com)) com_uninitialize();
    });
    std::vector<std::wstring> folders;
    for (const std::wstring& path : paths) {
        if (std::find(folders.begin(), folders.end(), folder_part(path)) == folders.end()) folders.push_back(folder_part(path));
    }
    HRESULT result = S_OK;
    for (const std::wstring& folder : folders) {
        std::vector<PIDLIST_ABSOLUTE> items;
        auto free_items = make_scope_guard([&items, free_item_list] {
            for (PIDLIST_ABSOLUTE item : items) free_item_list(item);
        });
        std::vector<PCUITEMID_CHILD> children;
        for (const std::wstring& path : paths) {
            if (folder_part(path) != folder) continue;
            PIDLIST_ABSOLUTE item = create_item(path.c_str());
            if (!item) return E_FAIL;
            items.push_back(item);
            children.push_back(last_id(reinterpret_cast<PCUIDLIST_RELATIVE>(item)));
        }
        PIDLIST_ABSOLUTE folder_item = create_item(folder.c_str());
        if (!folder_item) return E_FAIL;
        items.push_back(folder_item);
        const HRESULT shown =
            open_and_select(folder_item, static_cast<UINT>(children.size()), children.data(), 0);
        if (FAILED(shown)) result = shown;
    }
    return result;
}

}  // namespace

bool save_bug_report(HWND owner, const launcher_state& launcher, std::wstring* report_path) {
    DWORD error = ERROR_SUCCESS;
    std::wstring dump_path;
    if (!write_bug_report(launcher, report_path, &dump_path, &error)) {
        const std::wstring message = ui_format(text_id::main_report_not_saved, {*report_path, system_error_text(error)});
        MessageBoxW(owner, message.c_str(), launcher_caption, MB_ICONERROR);
        return false;
    }
    std::vector<std::wstring> shown_files = {*report_path};
    if (!dump_path.empty()) shown_files.push_back(dump_path);
    const HRESULT shown = show_in_explorer(shown_files);
    if (FAILED(shown)) {
        wchar_t code[16];
        std::swprintf(code, 16, L"0x%08lX", static_cast<unsigned long>(shown));
        log_line(L"WARNING: Explorer could not show the report (HRESULT=" + std::wstring(code) +
                 L"); it is in " + folder_part(*report_path));
    }
    return true;
}
