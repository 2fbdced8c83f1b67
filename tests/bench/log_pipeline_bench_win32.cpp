// A child writes N MiB (64 by default) of 80-character log lines. Timed
// three ways, five times each, in one run:
//   into NUL     run_tool, the child writing to NUL: starting it and making the lines
//   raw pipe     the child writing into a pipe that a plain loop reads and throws away
//   log          run_tool into the log: reader thread, decoding, log file, pending
//                text, and a window on this thread that drains it as the log view does
// Then the same log run with a window that answers but never takes text, to
// show the pending text's bound. Prints the median times, the ratios and the
// process's peak memory.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/unique_handle.h"
#include "logging/child_process_win32.h"
#include "logging/command_line.h"
#include "logging/log_sink.h"
#include "support/log_drain_window_win32.h"
#include "support/temp_dir_win32.h"

namespace {

double now_ms() {
    LARGE_INTEGER f, c;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&c);
    return 1000.0 * static_cast<double>(c.QuadPart) / static_cast<double>(f.QuadPart);
}

double mib(std::size_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

void print_memory(const char* when) {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    std::printf("  peak memory %-34s working set %7.1f MiB, private %7.1f MiB\n", when, mib(counters.PeakWorkingSetSize),
                mib(counters.PeakPagefileUsage));
}

// CPU time this process has used, in ms: steadier than the clock on a shared machine.
double cpu_ms() {
    FILETIME created, ended, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user);
    auto ms = [](FILETIME t) { return static_cast<double>((ULONGLONG{t.dwHighDateTime} << 32) | t.dwLowDateTime) / 1e4; };
    return ms(kernel) + ms(user);
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct tool_job {
    const std::wstring* child;
    const std::wstring* arguments;
    tool_result result;
};

DWORD WINAPI run_tool_job(void* parameter) {
    auto* job = static_cast<tool_job*>(parameter);
    job->result = run_tool(*job->child, *job->arguments, L"");
    return 0;
}

// run_tool on a worker thread while this thread pumps the window's messages.
double run_logged(const std::wstring& child, const std::wstring& arguments) {
    tool_job job{&child, &arguments, {}};
    const double start = now_ms();
    unique_handle worker(CreateThread(nullptr, 0, run_tool_job, &job, 0, nullptr));
    HANDLE wait = worker.get();
    while (MsgWaitForMultipleObjects(1, &wait, FALSE, INFINITE, QS_ALLINPUT) == WAIT_OBJECT_0 + 1) pump_messages();
    const double elapsed = now_ms() - start;
    pump_messages();
    if (!job.result.started || job.result.exit_code != 0) std::printf("  the child failed (%u)\n", job.result.exit_code);
    return elapsed;
}

// The child into a pipe that is read and thrown away, with nothing else.
double run_raw_pipe(const std::wstring& child, const std::wstring& arguments) {
    unique_handle read_end;
    unique_handle write_end;
    if (!create_pipe_inheritable(&read_end, &write_end)) return 0;
    std::wstring command = build_command_line(child, arguments);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = write_end.get();
    startup.hStdError = write_end.get();
    PROCESS_INFORMATION info{};
    const double start = now_ms();
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                        &info)) {
        return 0;
    }
    write_end.close();
    static char buffer[65536];
    DWORD got = 0;
    while (ReadFile(read_end.get(), buffer, sizeof buffer, &got, nullptr) && got > 0) {
    }
    WaitForSingleObject(info.hProcess, INFINITE);
    const double elapsed = now_ms() - start;
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return elapsed;
}

}  // namespace

int main(int argc, char** argv) {
    const unsigned long long size_mib = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 64;
    std::wstring tools = env_path("QOR_TOOLS_DIR");
    const std::wstring child = tools + L"\\stand-in-child.exe";
    if (GetFileAttributesW(child.c_str()) == INVALID_FILE_ATTRIBUTES) {
        std::printf("stand-in-child.exe not found; set QOR_TOOLS_DIR to build/wine-tests/tools\n");
        return 1;
    }
    const std::wstring bytes = std::to_wstring(size_mib * 1024 * 1024);
    temp_dir dir;
    const std::wstring log_path = dir / L"log.txt";

    log_sink_init();
    set_log_pending_limit(1048576);
    log_drain_window drain;
    drain.keep_text = false;
    drain.check_queue = false;
    if (!create_log_drain_window(&drain)) return 1;
    set_log_window(drain.window);

    std::printf("log pipeline: %llu MiB of 80-character lines, 5 runs each, median\n", size_mib);
    print_memory("at start");
    std::vector<double> nul_ms, raw_ms, log_ms, received, raw_cpu, log_cpu;
    for (int run = 0; run < 5; ++run) {
        nul_ms.push_back(run_logged(child, L"--to NUL --bytes " + bytes));
        double cpu = cpu_ms();
        raw_ms.push_back(run_raw_pipe(child, L"--bytes " + bytes));
        raw_cpu.push_back(cpu_ms() - cpu);
        DeleteFileW(log_path.c_str());
        open_log_file(log_path);
        drain.received_units = 0;
        cpu = cpu_ms();
        log_ms.push_back(run_logged(child, L"--bytes " + bytes));
        log_cpu.push_back(cpu_ms() - cpu);
        close_log_file();
        received.push_back(static_cast<double>(drain.received_units));
    }
    const double nul = median(nul_ms);
    const double raw = median(raw_ms);
    const double logged = median(log_ms);
    std::printf("  into NUL     %8.0f ms\n", nul);
    std::printf("  raw pipe     %8.0f ms   launcher CPU %6.0f ms\n", raw, median(raw_cpu));
    std::printf("  log          %8.0f ms   launcher CPU %6.0f ms\n", logged, median(log_cpu));
    std::printf("  log / NUL %.2f, log / raw pipe %.2f (goal: at most 1.20), %.0f MiB/s through the log\n", logged / nul,
                logged / raw, static_cast<double>(size_mib) * 1000.0 / logged);
    std::printf("  launcher CPU, log / raw pipe %.2f (goal: at most 2.00)\n", median(log_cpu) / median(raw_cpu));
    std::printf("  the window took %.1f of the %llu MiB per log run (median); text that waited beyond the\n"
                "  bound of 524288 units while the window lagged was dropped, the file has all of it\n",
                mib(static_cast<std::size_t>(median(received))), size_mib);
    print_memory("after the log runs");

    drain.draining = false;
    const double stalled = run_logged(child, L"--bytes " + bytes);
    std::printf("  log, view never takes text  %8.0f ms, pending %u units (bound 524288)\n", stalled,
                log_pending_length());
    print_memory("after the stalled run");

    set_log_window(nullptr);
    destroy_log_drain_window(&drain);
    log_sink_shutdown();
    return 0;
}
