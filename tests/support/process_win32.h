#pragma once
// Test helpers that start real programs and drive their windows from outside,
// as a user would.
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/unique_handle.h"

// A started program. One still running when the test lets go of it is ended:
// under Wine it would otherwise keep the test's output pipe open and CTest
// would wait for it until its time-out.
struct child_process {
    unique_handle process;
    DWORD pid = 0;
    child_process() = default;
    child_process(const child_process&) = delete;
    child_process& operator=(const child_process&) = delete;
    ~child_process();
};

// Starts exe (quoted) followed by args, in folder cwd (empty: this one's).
// A failure names the command and the system's error.
testing::AssertionResult start_process(const std::wstring& exe, const std::wstring& args, const std::wstring& cwd,
                                       child_process* out);
// False when the process is still running after timeout_ms.
bool wait_exit(const child_process& child, DWORD timeout_ms, DWORD* exit_code);
// A visible top-level window of that process with that class (null: any), or null after timeout_ms.
HWND wait_for_window(DWORD pid, const wchar_t* class_name, DWORD timeout_ms);
// Direct children of parent with that class.
std::vector<HWND> child_windows(HWND parent, const wchar_t* class_name);
// A control's text asked from its own process (GetWindowTextW would not ask).
std::wstring window_text(HWND window);
std::wstring class_name_of(HWND window);
// The processes this process started that run the program of that file name
// (compared without case), as the system's process list shows them.
std::vector<DWORD> child_process_ids(const std::wstring& image_name);
inline int children_running(const std::wstring& image_name) {
    return static_cast<int>(child_process_ids(image_name).size());
}
