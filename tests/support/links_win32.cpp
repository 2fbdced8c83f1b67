#include "support/links_win32.h"

#include <windows.h>

#include "support/temp_dir_win32.h"
#include "support/wine_unix_win32.h"

namespace {

bool exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

template <typename F>
bool wait_until(F done) {
    // Waits at most 200 times 50 ms, about ten seconds plus the checks. The condition is asked
    // once more after the loop, so an effect seen only after the last sleep still counts.
    for (int i = 0; i < 200 && !done(); ++i) Sleep(50);
    return done();
}

bool make_unix_link(const std::wstring& link, const std::wstring& target, bool symbolic) {
    const std::string to = unix_name(target);
    const std::wstring parent = link.substr(0, link.find_last_of(L'\\'));
    const std::string in = unix_name(parent);
    if (to.empty() || in.empty()) return false;
    // Only the parent folder is translated; the link's own name is added after it. For C:\t\a the
    // parent C:\t has 4 characters, and the + 1 skips the backslash, leaving "a". Each character
    // is cut to a char, so the name must be ASCII.
    const std::string unix_link =
        in + "/" + std::string(link.begin() + static_cast<std::ptrdiff_t>(parent.size()) + 1, link.end());
    return start_linux_program(L"Z:\\bin\\ln " + std::wstring(symbolic ? L"-s " : L"") + L"\"" + widen(to) + L"\" \"" +
                               widen(unix_link) + L"\"") &&
           wait_until([&] { return exists(link); });
}

DWORD WINAPI run_work(void* work) {
    (*static_cast<const std::function<void()>*>(work))();
    return 0;
}

}  // namespace

bool make_symbolic_link(const std::wstring& link, const std::wstring& target, bool folder) {
    const DWORD flags = (folder ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0) | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
    // Success from the call is not enough: the link must also be visible, or ln is tried.
    if (CreateSymbolicLinkW(link.c_str(), target.c_str(), flags) && exists(link)) return true;
    return make_unix_link(link, target, true);
}

bool make_hard_link(const std::wstring& link, const std::wstring& target) {
    if (CreateHardLinkW(link.c_str(), target.c_str(), nullptr) && exists(link)) return true;
    return make_unix_link(link, target, false);
}

void remove_with_linux_rm(const std::wstring& path) {
    const std::string name = unix_name(path);
    // Success means the path is gone. Without a Unix name, when rm does not start, or when
    // something is left after the wait, remove_tree takes over.
    if (!name.empty() && start_linux_program(L"Z:\\bin\\rm -rf \"" + widen(name) + L"\"") &&
        wait_until([&] { return !exists(path); })) {
        return;
    }
    remove_tree(path);
}

bool set_folder_unwritable(const std::wstring& folder, bool unwritable) {
    const std::string name = unix_name(folder);
    const std::wstring probe = folder + L"\\.unwritable-probe";
    const auto writable = [&] {
        const HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (file == INVALID_HANDLE_VALUE) return false;
        CloseHandle(file);
        return true;
    };
    if (name.empty()) return false;
    // Wine now and then never runs a Linux child it reported started, and
    // its exit cannot be waited for: a change that does not show is asked
    // for again, so that a folder is never left unwritable (and unremovable)
    // after its test.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!start_linux_program(L"Z:\\usr\\bin\\chattr " + std::wstring(unwritable ? L"+i" : L"-i") + L" \"" +
                                 widen(name) + L"\"")) {
            continue;
        }
        if (wait_until([&] { return writable() != unwritable; })) return true;
    }
    return false;
}

bool run_on_small_stack(const std::function<void()>& work) {
    // Without the reservation flag, 64 KiB would be only the memory committed at first, and the
    // reserved stack would keep the program's larger default.
    HANDLE thread = CreateThread(nullptr, 64 * 1024, run_work, const_cast<std::function<void()>*>(&work),
                                 STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (!thread) return false;
    const bool ended = WaitForSingleObject(thread, 120000) == WAIT_OBJECT_0;
    CloseHandle(thread);
    return ended;
}
