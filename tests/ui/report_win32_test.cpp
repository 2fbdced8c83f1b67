// "Save report" on the real window: the file beside the log with its
// sections, Explorer showing it, and a report that cannot be written.
#include <windows.h>

#include <string>
#include <vector>

#include "launcher_window_fixture_win32.h"
#include "common/path_rules.h"
#include "common/scope_guard.h"
#include "common/text_codec.h"
#include "common/upper_case_win32.h"
#include "logging/log_sink.h"
#include "modal_watch_win32.h"
#include "support/process_win32.h"
#include "support/system_error_win32.h"
#include "support/temp_dir_win32.h"
#include "report/bug_report.h"
#include "report/bug_report_win32.h"

namespace {

const std::string report_ini =
    "[ui.env]\r\nQOR_T_TOKEN=type=string; label=Token; secret=on\r\n[env]\r\nQOR_T_TOKEN=hunter2\r\n";

// Under Wine 8 the shell call does not fail: it returns S_FALSE after about
// 1.4 s and starts Wine's Explorer (explorer.exe with the folder), which
// shows it in a window of this class titled with the folder's name.
struct explorer_search {
    const std::wstring* title;
    HWND found;
};

BOOL CALLBACK match_explorer(HWND window, LPARAM parameter) {
    auto* s = reinterpret_cast<explorer_search*>(parameter);
    if (!IsWindowVisible(window) || class_name_of(window) != L"ExplorerWClass") return TRUE;
    if (window_text(window) != *s->title) return TRUE;
    s->found = window;
    return FALSE;
}

HWND find_explorer_window(const std::wstring& title) {
    explorer_search s{&title, nullptr};
    EnumWindows(match_explorer, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

// Ends every Explorer this process started: none may outlive the test.
void end_explorers() {
    for (DWORD pid : child_process_ids(L"explorer.exe")) {
        unique_handle process(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid));
        if (!process) continue;
        TerminateProcess(process.get(), 0);
        WaitForSingleObject(process.get(), 5000);
    }
}

std::wstring leaf_of(std::wstring folder) {
    while (!folder.empty() && folder.back() == L'\\') folder.pop_back();
    return folder.substr(folder.find_last_of(L'\\') + 1);
}

// Sets an environment variable for the test's span.
struct scoped_variable {
    scoped_variable(const wchar_t* name, const std::wstring& value) : name_(name) {
        wchar_t old[1040] = {};
        had_ = GetEnvironmentVariableW(name, old, 1040) > 0;
        old_ = old;
        SetEnvironmentVariableW(name, value.c_str());
    }
    ~scoped_variable() { SetEnvironmentVariableW(name_, had_ ? old_.c_str() : nullptr); }
    const wchar_t* name_;
    bool had_ = false;
    std::wstring old_;
};

// The report's names for this second and the next few, as copy of that second.
std::vector<std::wstring> report_names_from_now(int seconds, int copy) {
    FILETIME f{};
    GetSystemTimeAsFileTime(&f);
    const ULONGLONG now = (static_cast<ULONGLONG>(f.dwHighDateTime) << 32) | f.dwLowDateTime;
    std::vector<std::wstring> names;
    for (int second = 0; second < seconds; ++second) {
        const ULONGLONG at = now + static_cast<ULONGLONG>(second) * 10000000ull;
        FILETIME utc{static_cast<DWORD>(at), static_cast<DWORD>(at >> 32)};
        FILETIME local{};
        SYSTEMTIME t{};
        FileTimeToLocalFileTime(&utc, &local);
        FileTimeToSystemTime(&local, &t);
        names.push_back(report_file_name(t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, copy));
    }
    return names;
}

}  // namespace

TEST_F(LauncherWindow, SaveReportByKeyboardWritesTheReportBesideTheLogAndShowsIt) {
    auto no_explorer_left = make_scope_guard(end_explorers);
    // The launcher folder stands for the player's profile.
    std::wstring profile = folder.path();
    profile.pop_back();
    const scoped_variable user_profile(L"USERPROFILE", profile);
    const scoped_variable user_name(L"USERNAME", leaf_of(folder.path()));
    log_line(L"the run before");
    log_line(L"Launcher started.");
    // A report saved earlier in the same second keeps its file. Half a
    // minute of seconds: a loaded machine may take a while to press.
    const std::wstring log_folder = folder_part(log.path());
    const std::vector<std::wstring> earlier = report_names_from_now(30, 1);
    for (const std::wstring& name : earlier) ASSERT_TRUE(write_bytes(log_folder + name, "an earlier report"));
    // Two dumps of earlier crashes: the report names the newer one, which
    // Explorer shows beside the report.
    const std::wstring crashes = folder / L"crashes\\";
    ASSERT_TRUE(system_made(CreateDirectoryW(crashes.c_str(), nullptr), "CreateDirectoryW"));
    ASSERT_TRUE(write_bytes(crashes + L"qord-20261214-020000.dmp", "MDMP older"));
    ASSERT_TRUE(write_bytes(crashes + L"qord-20261214-020959-hang.dmp", "MDMP newer"));
    {
        unique_hfile older(CreateFileW((crashes + L"qord-20261214-020000.dmp").c_str(), FILE_WRITE_ATTRIBUTES, 0,
                                       nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(system_made(older, "CreateFileW"));
        FILETIME long_ago{0, 0x01D00000};
        ASSERT_TRUE(system_made(SetFileTime(older.get(), nullptr, nullptr, &long_ago) != FALSE, "SetFileTime"));
    }
    ASSERT_NO_FATAL_FAILURE(open_window(report_ini, true));
    SetForegroundWindow(window);
    HWND report_button = control(IDC_REPORT);
    ASSERT_TRUE(IsWindowEnabled(report_button));
    SetFocus(report_button);
    PostMessageW(report_button, WM_KEYDOWN, VK_SPACE, 0);
    PostMessageW(report_button, WM_KEYUP, VK_SPACE, 0xC0000001);
    pump();

    std::vector<std::wstring> names = listed_names(log_folder, L"qor-report-*.txt");
    for (const std::wstring& name : earlier) {
        EXPECT_EQ(read_bytes(log_folder + name), "an earlier report");
        std::erase(names, name);
    }
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0].size(), std::wstring(L"qor-report-20261214-021033-2.txt").size());
    EXPECT_EQ(names[0].substr(names[0].size() - 6), L"-2.txt");
    const std::string report = read_bytes(log_folder + names[0]);
    EXPECT_NE(log.text().find("Report saved: " + utf16_to_utf8(log_folder + names[0]) + "\r\n"), std::string::npos)
        << log.text();

    std::size_t at = 0;
    for (const char* part : {"Qor-Decomp Launcher report, saved ", "\r\n== Launcher ==\r\nVersion: 1.0.0\r\nBuild: ",
                             "\r\n== System ==\r\nWindows: ", "\r\nWine: ",
                             "\r\n== Settings file: ", "\\<user>\\launch-qor-decomp.ini ==\r\n",
                             "[env]\r\nQOR_T_TOKEN=<hidden>\r\n", "\r\n== Free space ==\r\n", " MB available (",
                             "\r\n== Game data record: ", "\\<user>\\gamefiles\\app\\gamedata.sha256 ==\r\nNo record.\r\n",
                             "\r\n== Log of the last run: ", "==\r\nLauncher started.\r\n",
                             "\r\n== Game output: ", "==\r\nNo game output yet.\r\n",
                             "\r\n== Crash dumps: ", "\\<user>\\crashes ==\r\n",
                             "Newest: qord-20261214-020959-hang.dmp, 10 bytes, written "}) {
        const std::size_t found = report.find(part, at);
        EXPECT_NE(found, std::string::npos) << part << " missing or out of order in:\n" << report;
        if (found != std::string::npos) at = found;
    }
    EXPECT_EQ(report.find("hunter2"), std::string::npos);
    EXPECT_EQ(report.find("the run before"), std::string::npos);
    EXPECT_EQ(report.find(utf16_to_utf8(leaf_of(folder.path()))), std::string::npos);

    // Wine's shell opens the folder in its Explorer. On a loaded machine the
    // shell may give up first; then the log must say where the report is.
    HWND explorer = nullptr;
    const std::string not_shown = "WARNING: Explorer could not show the report (HRESULT=";
    EXPECT_TRUE(wait_until(
        [&] {
            return (explorer = find_explorer_window(leaf_of(log_folder))) != nullptr ||
                   log.text().find(not_shown) != std::string::npos;
        },
        20000));
    if (log.text().find(not_shown) != std::string::npos) {
        EXPECT_NE(log.text().find("); it is in " + utf16_to_utf8(log_folder)), std::string::npos) << log.text();
    }
    if (explorer) {
        // The dump's folder opens too, with the dump selected.
        HWND dump_explorer = nullptr;
        EXPECT_TRUE(wait_until([&] { return (dump_explorer = find_explorer_window(L"crashes")) != nullptr; }, 20000));
        // Each Explorer is closed until none runs: on a loaded machine one
        // that is still starting up can miss a single WM_CLOSE.
        const std::wstring report_folder = leaf_of(log_folder);
        EXPECT_TRUE(wait_until(
            [&] {
                for (const std::wstring& title : {report_folder, std::wstring(L"crashes")}) {
                    if (HWND open = find_explorer_window(title)) PostMessageW(open, WM_CLOSE, 0, 0);
                }
                return children_running(L"explorer.exe") == 0;
            },
            20000));
    }
}

TEST_F(LauncherWindow, AReportThatCannotBeWrittenIsAMessageAndNoFile) {
    ASSERT_NO_FATAL_FAILURE(open_window(report_ini));
    // Folders stand where the report of this and the next seconds would go,
    // under every name it may take.
    const std::wstring log_folder = folder_part(log.path());
    std::vector<std::wstring> taken;
    for (int copy = 1; copy <= 99; ++copy) {
        for (const std::wstring& name : report_names_from_now(5, copy)) {
            ASSERT_TRUE(CreateDirectoryW((log_folder + name).c_str(), nullptr) ||
                        GetLastError() == ERROR_ALREADY_EXISTS);
            taken.push_back(log_folder + name);
        }
    }

    std::wstring box_text;
    modal_watch watch;
    watch.start(L"#32770", [&box_text](HWND box) {
        box_text = message_box_text(box);
        PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    press(IDC_REPORT);
    ASSERT_TRUE(watch.finish());
    EXPECT_EQ(box_text.rfind(L"The report could not be saved as " + log_folder + L"qor-report-", 0), 0u) << box_text;
    EXPECT_NE(log.text().find("WARNING: Failed to save the report "), std::string::npos) << log.text();
    EXPECT_EQ(log.text().find("Report saved"), std::string::npos);
    // Nothing under the report's name but the folders, and no temporary file.
    for (const std::wstring& path : taken) EXPECT_TRUE(folder_exists(path));
    EXPECT_EQ(listed_names(log_folder).size(), taken.size() + 1) << "log file and the folders only";
    EXPECT_TRUE(IsWindowEnabled(control(IDC_REPORT)));
}

// Names fold as Windows folds file names, in every alphabet players write
// them in, also where two letters of a pair sit in the other order
// (U+0139..U+0148, U+0179..U+017E).
TEST(ReportRedaction, NamesFoldAsTheSystemFoldsThem) {
    struct row {
        const wchar_t* profile;
        const wchar_t* path;
    };
    const row rows[] = {
        {L"C:\\Users\\\u0141ukasz", L"c:\\users\\\u0142ukasz\\x"},
        {L"C:\\Users\\\u017Daneta", L"c:\\users\\\u017Eaneta\\x"},
        {L"C:\\Users\\\u013Dubo\u0161", L"c:\\users\\\u013Eubo\u0160\\x"},
        {L"C:\\Users\\J\u00D6rg", L"c:\\users\\j\u00F6RG\\x"},
        {L"C:\\Users\\\u0391\u0418", L"c:\\users\\\u03B1\u0438\\x"},
    };
    for (const row& r : rows) {
        EXPECT_EQ(redact_user(r.path, {{r.profile}, {}}, upper_case_like_windows), L"c:\\users\\<user>\\x")
            << utf16_to_utf8(r.path);
    }
}

// Under Wine every path the launcher logs is in the Unix home, whose name
// is not the profile's; a program handed the profile's 8.3 form logs that.
TEST(ReportRedaction, TheSessionsNamesIncludeWinesHomeAndTheShortProfile) {
    temp_dir scratch;
    const std::wstring profile = scratch / L"Player With A Long Name";
    ASSERT_TRUE(system_made(CreateDirectoryW(profile.c_str(), nullptr), "CreateDirectoryW"));
    wchar_t short_form[1040] = {};
    ASSERT_GT(GetShortPathNameW(profile.c_str(), short_form, 1040), 0u);
    ASSERT_NE(leaf_of(short_form), leaf_of(profile)) << "no 8.3 form was made";
    const scoped_variable user_profile(L"USERPROFILE", profile);
    const scoped_variable user_name(L"USERNAME", L"steamuser");
    const scoped_variable wine_home(L"WINEHOMEDIR", L"\\??\\Z:\\home\\unixplayer");
    const scoped_variable unix_user(L"USER", L"otherplayer");
    const report_user user = report_user_of_this_session();
    const std::wstring text = std::wstring(short_form) + L"\\AppData\\Local\\Temp | Z:\\home\\unixplayer\\Qor | " +
                              L"/home/otherplayer/x | C:\\users\\steamuser\\y | " + profile + L"\\z";
    const std::wstring redacted = redact_user(text, user, upper_case_like_windows);
    for (const std::wstring& name : {leaf_of(short_form), std::wstring(L"unixplayer"), std::wstring(L"otherplayer"),
                                     std::wstring(L"steamuser"), leaf_of(profile)}) {
        EXPECT_EQ(redacted.find(name), std::wstring::npos) << utf16_to_utf8(name) << " in " << utf16_to_utf8(redacted);
    }
    // A name too short to take as a word is still taken where it ends the
    // Wine home, in its Windows form and as a Linux tool prints it.
    const scoped_variable short_home(L"WINEHOMEDIR", L"\\??\\Z:\\home\\jo");
    EXPECT_EQ(redact_user(L"Z:\\home\\jo\\Qor and /home/jo/.wine, jo's", report_user_of_this_session(),
                          upper_case_like_windows),
              L"Z:\\home\\<user>\\Qor and /home/<user>/.wine, jo's");
}
