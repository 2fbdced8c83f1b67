// The game under the launcher's debugger against the game started plainly
// (crash_dumps=1 and 0), side by side in one run, alternating:
//   start to exit   launch_game of the stand-in game that raises nothing
//                   (15 runs each, median)
//   exceptions      the stand-in raising and handling 2000 exceptions, its
//                   own time for them (5 runs each, median): the cost of one
//                   handled first-chance exception that goes through the
//                   debugger first
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "config/startup_win32.h"
#include "logging/log_sink.h"
#include "pipeline/display_mode_win32.h"
#include "bench_tree_win32.h"
#include "pipeline/game_launch_win32.h"
#include "pipeline/launch_request.h"
#include "support/temp_dir_win32.h"

namespace {

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

std::wstring tools_dir() {
    wchar_t value[1040] = {};
    GetEnvironmentVariableW(L"QOR_TOOLS_DIR", value, 1040);
    return value;
}

// One launch of the game as the launcher's last stage does it; its time, or
// a negative value when it failed.
double launch_once(const temp_dir& folder, bool debugged, int exceptions, std::string* output) {
    std::string ini = "[launcher]\r\nconvert_dialog=false\r\ncrash_dumps=" + std::string(debugged ? "1" : "0") +
                      "\r\n[env]\r\nQOR_STANDIN_QUIET=1\r\n";
    if (exceptions > 0) ini += "QOR_STANDIN_EXCEPTIONS=" + std::to_string(exceptions) + "\r\n";
    if (!write_bytes(folder / L"launch-qor-decomp.ini", ini)) return -1;
    launcher_state launcher;
    if (load_launcher_state(folder.path(), &launcher) != startup_failure::none) return -1;
    const std::unique_ptr<launch_request> request =
        make_launch_request(launcher, game_data_source{}, make_job_stop(), launch_reporter{});
    display_switch unswitched;
    display_restore restore = restore_on_exit(unswitched);
    const double start = now_ms();
    const bool ok = launch_game(*request, &restore);
    const double elapsed = now_ms() - start;
    *output = read_bytes(launcher.paths.game_output_path);
    return ok ? elapsed : -1;
}

// The stand-in's own time for its exceptions, in microseconds.
double exception_time_us(const std::string& output) {
    const std::size_t at = output.find(" exceptions in ");
    if (at == std::string::npos) return -1;
    return std::strtod(output.c_str() + at + 15, nullptr);
}

}  // namespace

int main() {
    temp_dir folder;
    if (!CopyFileW((tools_dir() + L"\\qord-stand-in.exe").c_str(), (folder / L"qord.exe").c_str(), FALSE) ||
        !write_bytes(folder / L"qor.cfg", "VideoMode = 640 480 16\r\nFullscreen = 0\r\n") ||
        !CreateDirectoryW((folder / L"gamefiles").c_str(), nullptr) ||
        !CreateDirectoryW((folder / L"gamefiles\\app").c_str(), nullptr)) {
        std::printf("could not lay out the launcher folder (set QOR_TOOLS_DIR)\n");
        return 1;
    }
    log_sink_init();
    std::string output;
    std::vector<double> plain, debugged;
    launch_once(folder, true, 0, &output);  // the first start warms the caches
    for (int i = 0; i < 15; ++i) {
        const double p = launch_once(folder, false, 0, &output);
        const double d = launch_once(folder, true, 0, &output);
        if (p < 0 || d < 0) {
            std::printf("a launch failed\n");
            return 1;
        }
        plain.push_back(p);
        debugged.push_back(d);
    }
    const double plain_ms = median(plain);
    const double debugged_ms = median(debugged);
    std::printf("game under the launcher's debugger: the stand-in game, start to exit, 15 runs each, median\n");
    std::printf("  plain (crash_dumps=0)     %8.1f ms\n", plain_ms);
    std::printf("  debugged (crash_dumps=1)  %8.1f ms\n", debugged_ms);
    std::printf("  debugged / plain %.3f\n", debugged_ms / plain_ms);

    constexpr int exceptions = 2000;
    std::vector<double> plain_us, debugged_us;
    for (int i = 0; i < 5; ++i) {
        launch_once(folder, false, exceptions, &output);
        plain_us.push_back(exception_time_us(output));
        launch_once(folder, true, exceptions, &output);
        debugged_us.push_back(exception_time_us(output));
    }
    const double p = median(plain_us) / exceptions;
    const double d = median(debugged_us) / exceptions;
    std::printf("handled first-chance exceptions: %d raised and handled by the game, 5 runs each, median\n", exceptions);
    std::printf("  plain     %8.2f us each\n", p);
    std::printf("  debugged  %8.2f us each (%.2f us more: the round trip through the debugger)\n", d, d - p);
    log_sink_shutdown();
    return 0;
}
