// The real launcher in a temporary folder, driven from outside.
#include <gtest/gtest.h>

#include "support/links_win32.h"
#include "support/process_win32.h"
#include "app/startup_error_win32.h"
#include "support/temp_dir_win32.h"

namespace {

// Gives each test its own copy of the launcher, because the settings file is looked for next to
// the program. dir comes first: the constructor builds exe from it, and it is destroyed last.
struct launcher_folder {
    temp_dir dir;
    std::wstring exe;
    launcher_folder() {
        exe = dir / L"launcher.exe";
        // The environment variable names the launcher to test. A constructor cannot hold a fatal
        // assertion, so a failed copy is recorded here and the test goes on.
        EXPECT_TRUE(CopyFileW(env_path("QOR_LAUNCHER_EXE").c_str(), exe.c_str(), FALSE));
    }
};

// Runs the launcher, expects the start-up error box, checks it and answers it.
void expect_error_box(const launcher_folder& folder, const wchar_t* message) {
    child_process child;
    ASSERT_TRUE(start_process(folder.exe, L"", folder.dir.path(), &child));
    // #32770 is the window class of Windows dialogs, message boxes included.
    HWND box = wait_for_window(child.pid, L"#32770", 20000);
    ASSERT_TRUE(box) << "no message box appeared";
    EXPECT_EQ(window_text(box), L"Qor Launcher");
    bool found = false;
    std::wstring said;
    // A message box can have more than one Static child, such as its icon, so one match is enough.
    // All texts are gathered for the failure message.
    for (HWND s : child_windows(box, L"Static")) {
        found = found || window_text(s) == message;
        said += window_text(s) + L"\n";
    }
    EXPECT_TRUE(found) << "the box says " << testing::PrintToString(said) << " not " << testing::PrintToString(std::wstring(message));
    // A timeout of 0 looks once: the main window must not exist while the error box is up.
    EXPECT_EQ(wait_for_window(child.pid, L"QorLauncherWnd", 0), nullptr);
    // Does what a click on OK does. The box must be answered, or the launcher would wait on it and
    // never exit.
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    DWORD code = 0;
    ASSERT_TRUE(wait_exit(child, 20000, &code));
    EXPECT_EQ(code, 1u);
}

constexpr wchar_t missing_ini[] = L"Missing or unreadable launch-qor-decomp.ini next to the launcher.";

}  // namespace

TEST(Startup, MissingSettingsFileShowsTheBoxAndExitsWith1) {
    launcher_folder folder;
    // A fatal failure inside expect_error_box only leaves that function; the macro makes it end
    // the test as well.
    ASSERT_NO_FATAL_FAILURE(expect_error_box(folder, missing_ini));
}

TEST(Startup, EmptySettingsFileShowsTheBoxAndExitsWith1) {
    launcher_folder folder;
    ASSERT_TRUE(write_bytes(folder.dir / L"launch-qor-decomp.ini", ""));
    ASSERT_NO_FATAL_FAILURE(expect_error_box(folder, missing_ini));
}

TEST(Startup, BrokenUtf16SettingsFileIsRefusedAndKept) {
    launcher_folder folder;
    // The length keeps the zero bytes in the string. Seven bytes are an odd number, so the last
    // UTF-16 unit is only half there and the text cannot be decoded.
    const std::string broken("\xFF\xFE[\0l\0]", 7);
    ASSERT_TRUE(write_bytes(folder.dir / L"launch-qor-decomp.ini", broken));
    ASSERT_NO_FATAL_FAILURE(expect_error_box(folder, missing_ini));
    EXPECT_EQ(read_bytes(folder.dir / L"launch-qor-decomp.ini"), broken);
}

// Program Files, a read-only medium, a folder ransomware protection guards:
// one box names the folder and the cause before anything fails on it.
TEST(Startup, AFolderNoFileCanBeMadeInShowsOneBoxNamingItAndExitsWith1) {
    launcher_folder folder;
    ASSERT_TRUE(write_bytes(folder.dir / L"launch-qor-decomp.ini", "[launcher]\nbits=32\n"));
    // The settings file is written before this, since nothing can be created in the folder
    // afterwards.
    if (!set_folder_unwritable(folder.dir.path(), true)) GTEST_SKIP() << "no folder can be made unwritable here";
    // The destructor restores the folder even when an assertion ends the test early. It is
    // declared after folder, so it runs before temp_dir cleans up, which needs a writable folder.
    struct writable_again {
        const std::wstring& path;
        ~writable_again() {
            EXPECT_TRUE(set_folder_unwritable(path, false)) << "the folder stays unwritable: chattr -i it by hand";
        }
    } again{folder.dir.path()};
    ASSERT_NO_FATAL_FAILURE(
        expect_error_box(folder, unwritable_folder_message(folder.dir.path(), ERROR_ACCESS_DENIED).c_str()));
    EXPECT_FALSE(file_exists(folder.dir / L"log.txt"));
}

TEST(Startup, ValidSettingsFileOpensTheWindowAndClosingItExitsWith0WithoutWritingIt) {
    launcher_folder folder;
    const std::string ini = "[launcher]\nbits=32\n[ui.env]\nA=type=int\n";
    ASSERT_TRUE(write_bytes(folder.dir / L"launch-qor-decomp.ini", ini));
    child_process child;
    // Arguments have no effect.
    ASSERT_TRUE(start_process(folder.exe, L"--reset C:\\x.ini", L"", &child));
    HWND window = wait_for_window(child.pid, L"QorLauncherWnd", 30000);
    ASSERT_TRUE(window) << "no launcher window";
    PostMessageW(window, WM_CLOSE, 0, 0);
    // Starts at a value other than 0, so an exit code that was never filled in cannot pass for
    // success.
    DWORD code = 99;
    ASSERT_TRUE(wait_exit(child, 30000, &code));
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(read_bytes(folder.dir / L"launch-qor-decomp.ini"), ini);
}
