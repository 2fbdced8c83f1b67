/*
 * Collects version texts, system facts and the contents of the settings, record, log and game
 * output files into one report_inputs, has assemble_report turn that into bytes, and writes them
 * to the log file's folder. A source that cannot be read does not stop the report; it travels on
 * as an unset flag or an empty text. The local time is taken once and serves both the report's own
 * time and its file name, so the two agree. The outcome is logged only after the log was read, so
 * a report does not hold the line about its own saving.
 */
#include "report/bug_report_win32.h"

#include <cwchar>

#include "common/ansi_code_page_win32.h"
#include "common/file_calls_win32.h"
#include "common/file_io_win32.h"
#include "common/host_system_win32.h"
#include "common/path_rules.h"
#include "common/text.h"
#include "common/upper_case_win32.h"
#include "launcher_version.h"
#include "logging/log_sink.h"
#include "gamedata/game_data_check_win32.h"
#include "report/bug_report.h"
#include "gamedata/free_space_win32.h"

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
// Clang defines __GNUC__ too, so it is tested first; the other way round its builds would be named
// GCC.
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

// The leading L"" makes the whole run of adjacent literals wide, so the narrow macros, the
// compiler's version among them, join without a conversion at run time.
inline constexpr wchar_t launcher_build[] = L"" QOR_BUILD_MACHINE ", " QOR_BUILD_COMPILER ", " QOR_BUILD_KIND;

// Empty when the variable is unset, empty or too long. For a value that does not fit, the call
// returns the size it needs, which is at least path_capacity, so the length test also rejects a
// buffer that was not filled.
std::wstring environment_value(const wchar_t* name) {
    wchar_t value[path_capacity] = {};
    const DWORD length = GetEnvironmentVariableW(name, value, static_cast<DWORD>(path_capacity));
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

}  // namespace

// The profile as the player's paths spell it: long, and short where a
// program was handed its 8.3 form (TEMP often is). Under Wine the paths the
// launcher logs are the Unix home's (Z:\home\<user>), whose name is not the
// profile's (steamuser under Proton).
report_user report_user_of_this_session() {
    report_user user;
    const std::wstring profile = environment_value(L"USERPROFILE");
    // An unset variable still adds an empty entry, here and below, so code that walks these lists
    // must expect empty strings.
    user.folders.push_back(profile);
    if (!profile.empty()) {
        wchar_t short_form[path_capacity] = {};
        const DWORD length = GetShortPathNameW(profile.c_str(), short_form, static_cast<DWORD>(path_capacity));
        // Same length rule as in environment_value. When there is no short form to get, the long
        // one stands alone.
        if (length > 0 && length < path_capacity) user.folders.emplace_back(short_form, length);
    }
    const std::wstring wine_home = environment_value(L"WINEHOMEDIR");  // "\??\Z:\home\<user>"
    user.folders.push_back(wine_home);
    // Z: is the Unix root: a Linux tool the game starts prints "/home/<user>".
    constexpr std::wstring_view unix_root = L"\\??\\Z:";
    if (wine_home.size() > unix_root.size() &&
        str_equal_nocase(std::wstring_view(wine_home).substr(0, unix_root.size()), unix_root)) {
        user.folders.push_back(wine_home.substr(unix_root.size()));
    }
    user.folders.push_back(environment_value(L"HOME"));
    user.names.push_back(environment_value(L"USERNAME"));
    user.names.push_back(environment_value(L"USER"));
    return user;
}

namespace {

// A failed read is no error here: the read flag carries it into the report. from_start keeps its
// default of true, as the file is read from its beginning.
report_file read_whole(const std::wstring& path) {
    report_file file;
    file.read = read_file_bytes(path, &file.bytes);
    return file;
}

report_inputs gather_inputs(const launcher_state& launcher, const SYSTEMTIME& now) {
    const launcher_paths& paths = launcher.paths;
    report_inputs in;
    wchar_t saved_at[32];
    // The text takes 19 units and its terminator, well inside the 32.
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
    // Only names are listed here. The settings bytes read above still hold the secret values, and
    // assemble_report is what hides them.
    for (const env_spec& var : launcher.env.specs) {
        if (!var.secret) in.shown_env_names.push_back(var.name);
    }
    // free_bytes is set only on success, so a drive that could not be asked stays distinct from
    // one with 0 bytes free.
    std::uint64_t available = 0;
    if (free_space_of(paths.launcher_dir, &in.drive_root, &available)) in.free_bytes = available;
    in.record_path = record_path_of(paths);
    in.record = read_whole(in.record_path);
    in.log_path = paths.log_path;
    in.log.read = read_file_tail(paths.log_path, report_log_read_bytes, &in.log.bytes, &in.log.from_start);
    in.game_output_path = paths.game_output_path;
    in.game_output = read_whole(paths.game_output_path);
    in.user = report_user_of_this_session();
    return in;
}

// Past this many in one second the last name is written again.
constexpr int max_report_copies = 99;

}  // namespace

bool write_bug_report(const launcher_state& launcher, std::wstring* report_path, DWORD* error) {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    const std::string report = assemble_report(gather_inputs(launcher, now), decode_ansi_code_page, upper_case_like_windows);
    // A report saved earlier in the same second keeps its file: it may be
    // the one the player meant to send.
    const std::wstring folder = folder_part(launcher.paths.log_path);
    for (int copy = 1;; ++copy) {
        // *report_path is filled before the write, so it names the intended file even when the
        // function returns false.
        path_join(report_path, folder,
                  report_file_name(now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond, copy));
        // Stops at the first name whose attributes cannot be read, normally a free one. Copy 99 is
        // taken without looking, which bounds the loop: with copies 1 to 98 present, that file is
        // the one replaced.
        if (copy == max_report_copies || file_attributes(*report_path) == INVALID_FILE_ATTRIBUTES) break;
    }

    file_write_outcome outcome;
    if (!write_file_atomic(*report_path, report, &outcome)) {
        *error = GetLastError();
        // log_last_error is given the failed step but no code, so the saved code is put back as
        // the thread's last error right before it.
        SetLastError(*error);
        log_last_error(outcome.failed_step);
        log_line(L"WARNING: Failed to save the report " + *report_path + L".");
        return false;
    }
    *error = ERROR_SUCCESS;
    log_line(L"Report saved: " + *report_path);
    return true;
}
