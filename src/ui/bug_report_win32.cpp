/*
 * Saves the bug report and shows it to the player. gather_inputs collects system facts, launcher
 * settings and file contents, assemble_report turns them into text, and save_bug_report writes
 * that beside the log file under a name not yet taken. A failed write is logged and shown in a
 * message box, and the result is false. Once the file is written the result is true, even if
 * Explorer cannot show it.
 */
#include "ui/bug_report_win32.h"

#include <shlobj.h>

#include <cwchar>

#include "common/ansi_code_page_win32.h"
#include "common/com_calls_win32.h"
#include "common/file_calls_win32.h"
#include "common/file_io_win32.h"
#include "common/host_system_win32.h"
#include "common/path_rules.h"
#include "common/scope_guard.h"
#include "common/system_library_win32.h"
#include "common/system_message_win32.h"
#include "common/text.h"
#include "launcher_version.h"
#include "logging/log_sink.h"
#include "pipeline/game_data_check_win32.h"
#include "ui/bug_report.h"
#include "ui/disk_space_win32.h"
#include "ui/product_caption.h"
#include "ui/ui_text.h"

namespace {

#if defined(__x86_64__) || defined(_M_X64)
#define QOR_BUILD_MACHINE "x86-64 (64-bit)"
#elif defined(__i386__) || defined(_M_IX86)
#define QOR_BUILD_MACHINE "x86 (32-bit)"
#elif defined(__aarch64__) || defined(_M_ARM64)
#define QOR_BUILD_MACHINE "Arm64"
#else
#define QOR_BUILD_MACHINE "unknown machine"
#endif

#if defined(__clang__)
#define QOR_BUILD_COMPILER "Clang " __clang_version__
#elif defined(__GNUC__)
#define QOR_BUILD_COMPILER "GCC " __VERSION__
#else
#define QOR_BUILD_COMPILER "unknown compiler"
#endif

#ifdef NDEBUG
#define QOR_BUILD_KIND "release"
#else
#define QOR_BUILD_KIND "debug"
#endif

// The empty wide literal in front makes the whole joined string wide, including the compiler's
// version text, which is a narrow literal.
inline constexpr wchar_t launcher_build[] = L"" QOR_BUILD_MACHINE ", " QOR_BUILD_COMPILER ", " QOR_BUILD_KIND;

std::wstring environment_value(const wchar_t* name) {
    wchar_t value[path_capacity] = {};
    const DWORD length = GetEnvironmentVariableW(name, value, static_cast<DWORD>(path_capacity));
    // A missing variable gives 0, and one too long for the buffer gives the size it needs; both
    // count as empty, never as a cut-off value.
    return length > 0 && length < path_capacity ? std::wstring(value, length) : std::wstring();
}

std::wstring windows_version_text() {
    windows_version version;
    if (!read_windows_version(&version)) return {};
    std::wstring text = std::to_wstring(version.major) + L"." + std::to_wstring(version.minor) + L"." +
                        std::to_wstring(version.build);
    if (!version.service_pack.empty()) text += L" " + version.service_pack;
    return text;
}

// A failed read is kept in read rather than reported, so each section can say in its own words
// that there is nothing to show.
report_file read_whole(const std::wstring& path) {
    report_file file;
    file.read = read_file_bytes(path, &file.bytes);
    return file;
}

// The time comes from the caller, so that the report's text and its file name carry the same one.
report_inputs gather_inputs(const launcher_state& launcher, const SYSTEMTIME& now) {
    const launcher_paths& paths = launcher.paths;
    report_inputs in;
    wchar_t saved_at[32];
    std::swprintf(saved_at, 32, L"%04u-%02u-%02u %02u:%02u:%02u", now.wYear, now.wMonth, now.wDay, now.wHour,
                  now.wMinute, now.wSecond);
    in.saved_at = saved_at;
    in.launcher_version = L"" QOR_VERSION_TEXT;
    in.launcher_build = launcher_build;
    in.windows_version = windows_version_text();
    in.device_arch = launcher.config.device_arch;
    in.run_arch = launcher.config.run_arch;
    wine_host wine;
    in.under_wine = find_wine(&wine);
    in.wine_version = wine.version;
    in.wine_host = wine.host;
    in.settings_path = paths.ini_path;
    in.settings = read_whole(paths.ini_path);
    // Only the names of secret settings are collected; hide_secrets uses them to find the values
    // in the settings file.
    for (const env_spec& var : launcher.env.specs) {
        if (var.secret) in.secret_names.push_back(var.name);
    }
    std::uint64_t available = 0;
    // free_bytes stays unset when the query fails, which keeps a failure apart from a full disk
    // with 0 bytes.
    if (free_space_of(paths.launcher_dir, &in.drive_root, &available)) in.free_bytes = available;
    in.record_path = record_path_of(paths);
    in.record = read_whole(in.record_path);
    in.log_path = paths.log_path;
    // At most the end of the log is read, and from_start tells log_section whether the text may
    // begin in the middle of a line.
    in.log.read = read_file_tail(paths.log_path, report_log_read_bytes, &in.log.bytes, &in.log.from_start);
    in.game_output_path = paths.game_output_path;
    in.game_output = read_whole(paths.game_output_path);
    in.profile_dir = environment_value(L"USERPROFILE");
    in.user_name = environment_value(L"USERNAME");
    return in;
}

// Explorer opens the folder with the report selected. COM is started for
// the call only: nothing else on this thread needs it. The shell is looked
// up here, not imported, so that a start does not load it.
HRESULT show_in_explorer(const std::wstring& path) {
    const auto create_item = system_function<decltype(&ILCreateFromPathW)>(L"shell32.dll", "ILCreateFromPathW");
    const auto free_item_list = system_function<decltype(&ILFree)>(L"shell32.dll", "ILFree");
    const auto open_and_select =
        system_function<decltype(&SHOpenFolderAndSelectItems)>(L"shell32.dll", "SHOpenFolderAndSelectItems");
    if (!create_item || !free_item_list || !open_and_select) return E_NOTIMPL;
    const HRESULT com = com_initialize(COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    // Ends COM only if this call started it. Guards run in reverse order, so the item list
    // declared later is freed before COM ends.
    auto end_com = make_scope_guard([com] {
        if (SUCCEEDED(com)) com_uninitialize();
    });
    PIDLIST_ABSOLUTE item = create_item(path.c_str());
    if (!item) return E_FAIL;
    auto free_item = make_scope_guard([item, free_item_list] { free_item_list(item); });
    // With no child items given, the item itself is selected in its parent folder.
    return open_and_select(item, 0, nullptr, 0);
}

// Falls back to a message with the bare number when the system has no text for the code.
std::wstring system_text(DWORD code) {
    const std::wstring said = system_message(code);
    return said.empty() ? ui_format(text_id::main_windows_error, {std::to_wstring(code)}) : said;
}

// Past this many in one second the last name is written again.
constexpr int max_report_copies = 99;

}  // namespace

bool save_bug_report(HWND owner, const launcher_state& launcher, std::wstring* report_path) {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    const std::string report = assemble_report(gather_inputs(launcher, now), decode_ansi_code_page);
    // A report saved earlier in the same second keeps its file: it may be
    // the one the player meant to send.
    const std::wstring folder = folder_part(launcher.paths.log_path);
    // Tries the plain name, then -2, -3 and so on, until one is free. The last allowed copy is
    // taken without looking, which bounds the loop.
    for (int copy = 1;; ++copy) {
        path_join(report_path, folder,
                  report_file_name(now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond, copy));
        if (copy == max_report_copies || file_attributes(*report_path) == INVALID_FILE_ATTRIBUTES) break;
    }

    file_write_outcome outcome;
    if (!write_file_atomic(*report_path, report, &outcome)) {
        // Kept in a local variable because the logging below may change the thread's last error
        // before the message box needs it. *report_path still holds the name that was tried.
        const DWORD error = GetLastError();
        SetLastError(error);
        log_last_error(outcome.failed_step);
        log_line(L"WARNING: Failed to save the report " + *report_path + L".");
        const std::wstring message = ui_format(text_id::main_report_not_saved, {*report_path, system_text(error)});
        MessageBoxW(owner, message.c_str(), launcher_caption, MB_ICONERROR);
        return false;
    }
    log_line(L"Report saved: " + *report_path);
    // A failure here is only logged, with the folder, as the report is already on the disk.
    const HRESULT shown = show_in_explorer(*report_path);
    if (FAILED(shown)) {
        wchar_t code[16];
        std::swprintf(code, 16, L"0x%08lX", static_cast<unsigned long>(shown));
        log_line(L"WARNING: Explorer could not show the report (HRESULT=" + std::wstring(code) +
                 L"); it is in " + folder_part(*report_path));
    }
    return true;
}
