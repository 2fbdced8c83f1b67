// Start-up time of the launcher against a bare Win32 program that opens one
// window, both started the same way under the same system: the time from
// just before CreateProcessW until the program's line lands in log.txt
// ("Launcher started." for the launcher). Prints every round, the medians
// and the fastest rounds, and their ratios; the launcher aims at no more than 1.3 times the bare one.
//
//   startup_bench [rounds] [launcher.exe] [bare.exe]
// Defaults: 15 rounds, ..\src\launch-qor-decomp.exe and qor-bare-window.exe
// beside this program.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A settings file like a player's: every row type, a resolution, comments.
const char settings[] =
    "; Settings of the Qor launcher\r\n"
    "[launcher]\r\nsystem_resolution=native\r\nfullscreen=1\r\nbits=16\r\nconvert_dialog=true\r\n"
    "[ui.env]\r\n"
    "QOR_SKIP_MOVIES=type=bool; label=Skip movies; help=Do not play the intro movies; order=10\r\n"
    "QOR_MUSIC_VOLUME=type=int; label=Music volume; default=80; min=0; max=100; order=20\r\n"
    "QOR_GAMMA=type=float; label=Gamma; default=1.0; min=0.5; max=2.0; order=30\r\n"
    "QOR_PLAYER_NAME=type=string; label=Player name; default=Avatar; maxlen=24; order=40\r\n"
    "QOR_SERVER_TOKEN=type=string; label=Server token; secret=yes; order=50\r\n"
    "QOR_TEXTURE_QUALITY=type=choice; label=Texture quality; choices=low|medium|high; default=medium; order=60\r\n"
    "[env]\r\nQOR_MUSIC_VOLUME=80\r\n";

double now_ms() {
    LARGE_INTEGER frequency, counter;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&counter);
    return 1000.0 * static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

std::wstring folder_of(const std::wstring& path) { return path.substr(0, path.find_last_of(L"\\/") + 1); }

std::wstring this_folder() {
    wchar_t path[MAX_PATH * 4] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH * 4);
    return folder_of(path);
}

bool write_file(const std::wstring& path, const std::string& bytes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                    written == bytes.size();
    CloseHandle(file);
    return ok;
}

bool file_holds(const std::wstring& path, const char* line) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    char buffer[4096];
    DWORD got = 0;
    const bool read = ReadFile(file, buffer, sizeof buffer - 1, &got, nullptr);
    CloseHandle(file);
    if (!read) return false;
    buffer[got] = '\0';
    return std::strstr(buffer, line) != nullptr;
}

// A fresh folder holding a copy of the program and the settings file.
std::wstring prepare_folder(const std::wstring& program, const std::wstring& name, int round) {
    wchar_t temp[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring folder = std::wstring(temp) + L"qor-startup-bench-" + std::to_wstring(GetCurrentProcessId()) +
                                L"-" + name + L"-" + std::to_wstring(round) + L"\\";
    CreateDirectoryW(folder.c_str(), nullptr);
    DeleteFileW((folder + L"log.txt").c_str());
    CopyFileW(program.c_str(), (folder + L"program.exe").c_str(), FALSE);
    write_file(folder + L"launch-qor-decomp.ini", settings);
    return folder;
}

void remove_folder(const std::wstring& folder) {
    for (const wchar_t* name : {L"program.exe", L"log.txt", L"launch-qor-decomp.ini"}) DeleteFileW((folder + name).c_str());
    RemoveDirectoryW(folder.c_str());
}

// Milliseconds until line is in the folder's log.txt; negative on failure.
double time_start(const std::wstring& program, const std::wstring& name, const char* line, int round) {
    const std::wstring folder = prepare_folder(program, name, round);
    std::wstring command = L"\"" + folder + L"program.exe\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    const double start = now_ms();
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup, &process)) {
        remove_folder(folder);
        return -1;
    }
    double elapsed = -1;
    while (now_ms() - start < 60000) {
        if (file_holds(folder + L"log.txt", line)) {
            elapsed = now_ms() - start;
            break;
        }
        if (WaitForSingleObject(process.hProcess, 1) == WAIT_OBJECT_0) break;
    }
    // Only the start is measured; the way out is not.
    TerminateProcess(process.hProcess, 0);
    WaitForSingleObject(process.hProcess, 10000);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    Sleep(100);
    remove_folder(folder);
    return elapsed;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const int rounds = argc > 1 ? std::max(1, _wtoi(argv[1])) : 15;
    const std::wstring here = this_folder();
    const std::wstring launcher = argc > 2 ? argv[2] : here + L"..\\src\\launch-qor-decomp.exe";
    const std::wstring bare = argc > 3 ? argv[3] : here + L"qor-bare-window.exe";

    // One start of each first, unmeasured: the first program of a session
    // pays for loading the system's libraries.
    time_start(launcher, L"launcher", "Launcher started.", 0);
    time_start(bare, L"bare", "Window shown.", 0);

    std::vector<double> launcher_ms, bare_ms;
    std::printf("%6s %14s %14s\n", "round", "launcher ms", "bare ms");
    for (int round = 1; round <= rounds; ++round) {
        // Alternating the order keeps any drift from favouring one side.
        double a = 0, b = 0;
        if (round % 2) {
            a = time_start(launcher, L"launcher", "Launcher started.", round);
            b = time_start(bare, L"bare", "Window shown.", round);
        } else {
            b = time_start(bare, L"bare", "Window shown.", round);
            a = time_start(launcher, L"launcher", "Launcher started.", round);
        }
        if (a < 0 || b < 0) {
            std::fprintf(stderr, "round %d: a program did not start or never wrote its line\n", round);
            return 1;
        }
        launcher_ms.push_back(a);
        bare_ms.push_back(b);
        std::printf("%6d %14.1f %14.1f\n", round, a, b);
    }
    // The fastest round shows the cost without the noise of a busy machine;
    // the median shows what a user meets.
    const double fastest_launcher = *std::min_element(launcher_ms.begin(), launcher_ms.end());
    const double fastest_bare = *std::min_element(bare_ms.begin(), bare_ms.end());
    std::printf("fastest: launcher %.1f ms, bare window %.1f ms, ratio %.2f\n", fastest_launcher, fastest_bare,
                fastest_launcher / fastest_bare);
    std::printf("median:  launcher %.1f ms, bare window %.1f ms, ratio %.2f (goal: at most 1.30)\n", median(launcher_ms),
                median(bare_ms), median(launcher_ms) / median(bare_ms));
    return 0;
}
