// The dialog conversion against one ffmpeg process that converts every file:
// FILES dialog WAVs of 2 s (stereo, 16 bit, 44.1 kHz), converted in one run
// three ways, each on fresh copies, in a rotating order over the rounds:
//   one by one    one ffmpeg process per file, in a row (the launcher before batches)
//   one process   one ffmpeg process converting all of them (one -i and one output
//                 per file, named relative to the folder so that 400 still fit
//                 one command line)
//   launcher      convert_dialog_audio
// Prints each time, the best of each and the ratio launcher / one process
// (the goal is at most 0.8), and whether every output of the other two ways
// is byte for byte what the one-file command makes. Beyond 40 files, or
// with ONE_BY_ONE 0, one by one is left out (it takes minutes); the one-file
// command then makes every tenth file once, for the comparison.
//   QOR_FFMPEG_EXE=<ffmpeg.exe> dialog_bench [ROUNDS] [FILES] [ONE_BY_ONE]   (default 3, 40, 1)
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "logging/child_process_win32.h"
#include "logging/command_line.h"
#include "logging/log_sink.h"
#include "pipeline/dialog_audio_batches.h"
#include "pipeline/dialog_audio_win32.h"
#include "support/temp_dir_win32.h"

namespace {

constexpr int one_by_one_files = 40;  // at most, for one by one to take part
constexpr std::uint32_t rate = 44100;
constexpr std::uint32_t frames = 2 * rate;

double now_ms() {
    LARGE_INTEGER f, c;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&c);
    return 1000.0 * static_cast<double>(c.QuadPart) / static_cast<double>(f.QuadPart);
}

void put(std::string* s, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) s->push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Two seconds of two tones, one a channel, different for every file.
std::string dialog_wav(int index) {
    std::string data;
    data.reserve(frames * 4);
    for (std::uint32_t f = 0; f < frames; ++f) {
        const double t = static_cast<double>(f) / rate;
        const double left = 12000 * std::sin(2 * 3.14159265358979 * (220 + 10 * index) * t);
        const double right = 8000 * std::sin(2 * 3.14159265358979 * (330 + 7 * index) * t);
        put(&data, static_cast<std::uint16_t>(static_cast<std::int16_t>(left)), 2);
        put(&data, static_cast<std::uint16_t>(static_cast<std::int16_t>(right)), 2);
    }
    std::string file = "RIFF";
    put(&file, static_cast<std::uint32_t>(36 + data.size()), 4);
    file += "WAVEfmt ";
    put(&file, 16, 4);
    put(&file, 1, 2);  // PCM
    put(&file, 2, 2);
    put(&file, rate, 4);
    put(&file, rate * 4, 4);
    put(&file, 4, 2);
    put(&file, 16, 2);
    file += "data";
    put(&file, static_cast<std::uint32_t>(data.size()), 4);
    return file + data;
}

struct bench {
    int files = 40;
    std::wstring ffmpeg;
    std::wstring base;                // ends in a backslash
    std::vector<std::wstring> names;  // in the order the folder lists them
};

std::vector<std::wstring> sources_in(const bench& b, const std::wstring& folder) {
    std::vector<std::wstring> sources;
    for (const std::wstring& name : b.names) sources.push_back(folder + L"\\" + name);
    return sources;
}

bool replace_all(const std::vector<std::wstring>& sources) {
    for (const std::wstring& source : sources) {
        if (!MoveFileExW(dialog_temp_path(source).c_str(), source.c_str(), MOVEFILE_REPLACE_EXISTING)) return false;
    }
    return true;
}

bool one_by_one(const bench& b, const std::wstring& folder) {
    for (const std::wstring& source : sources_in(b, folder)) {
        if (run_tool(b.ffmpeg, dialog_file_arguments(source), folder).exit_code != 0) return false;
        if (!replace_all({source})) return false;
    }
    return true;
}

// The names alone, in the folder ffmpeg runs in: the simple way, one
// process with ffmpeg's defaults, so without the filter-thread option the
// launcher gives its batches.
std::wstring one_process_arguments(const bench& b) {
    std::wstring arguments = dialog_batch_arguments(b.names, dialog_batch{0, b.names.size()});
    constexpr std::wstring_view launcher_only = L" -filter_threads 1";
    if (const std::size_t at = arguments.find(launcher_only); at != std::wstring::npos) {
        arguments.erase(at, launcher_only.size());
    }
    return arguments;
}

bool one_process(const bench& b, const std::wstring& folder) {
    const tool_result run = run_tool_until(b.ffmpeg, one_process_arguments(b), folder, nullptr, {}, nullptr,
                                           system_command_line_capacity);
    return run.exit_code == 0 && replace_all(sources_in(b, folder));
}

bool launcher(const bench& b, const std::wstring& folder) {
    launcher_config config;
    launcher_paths paths;
    paths.dialog_path = folder;
    paths.convert_marker_path = folder + L"-marker.txt";
    paths.ffmpeg_path = b.ffmpeg;
    return convert_dialog_audio(config, paths, launch_reporter{});
}

struct way {
    const char* name;
    bool (*convert)(const bench&, const std::wstring&);
    std::vector<double> times;
    bool identical = true;
};

// A fresh copy of the sources in folder, converted one way; the time, or -1.
double time_way(const bench& b, const way& w, const std::wstring& folder) {
    if (!CreateDirectoryW(folder.c_str(), nullptr)) return -1;
    for (const std::wstring& name : b.names) {
        if (!CopyFileW((b.base + L"source\\" + name).c_str(), (folder + L"\\" + name).c_str(), FALSE)) return -1;
    }
    const double start = now_ms();
    if (!w.convert(b, folder)) return -1;
    return now_ms() - start;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    bench b;
    b.files = argc > 2 ? std::max(1, std::atoi(argv[2])) : 40;
    b.ffmpeg = env_path("QOR_FFMPEG_EXE");
    if (b.ffmpeg.empty()) {
        std::printf("set QOR_FFMPEG_EXE to a Windows ffmpeg.exe\n");
        return 2;
    }
    log_sink_init();
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    b.base = std::wstring(temp) + L"qor-dialog-bench-" + std::to_wstring(GetCurrentProcessId()) + L"\\";
    if (!CreateDirectoryW(b.base.c_str(), nullptr) || !CreateDirectoryW((b.base + L"source").c_str(), nullptr)) {
        std::printf("could not create %ls\n", b.base.c_str());
        return 1;
    }
    for (int i = 0; i < b.files; ++i) {
        wchar_t name[32];
        std::swprintf(name, 32, b.files <= 100 ? L"line%02d.wav" : L"%03d.wav", i);
        if (!write_bytes(b.base + L"source\\" + name, dialog_wav(i))) return 1;
        b.names.push_back(name);
    }
    const std::size_t one_line = build_command_line(b.ffmpeg, one_process_arguments(b), SIZE_MAX).size();
    if (one_line >= system_command_line_capacity) {
        std::printf("one process cannot take %d files: its command line has %zu units\n", b.files, one_line);
        return 1;
    }
    SYSTEM_INFO system{};
    GetSystemInfo(&system);
    const std::size_t runs = conversion_runs_at_once(system.dwNumberOfProcessors,
                                                     static_cast<std::uint64_t>(b.files) * dialog_wav(0).size());
    std::vector<std::size_t> sizes;
    for (const dialog_batch& batch : plan_dialog_batches(sources_in(b, b.base + L"round0-2"), b.ffmpeg.size(), runs)) {
        sizes.push_back(batch.count);
    }
    std::printf("%d dialog WAVs of 2 s (stereo, 16 bit, 44.1 kHz); %zu runs at once, %zu batches of %zu to %zu files\n",
                b.files, runs, sizes.size(), *std::min_element(sizes.begin(), sizes.end()),
                *std::max_element(sizes.begin(), sizes.end()));

    const bool with_one_by_one = b.files <= one_by_one_files && (argc <= 3 || std::atoi(argv[3]) != 0);
    // What the one-file command makes: every file when one by one takes part, else every tenth.
    std::vector<std::string> reference(b.names.size());
    if (!with_one_by_one) {
        const std::wstring folder = b.base + L"reference";
        CreateDirectoryW(folder.c_str(), nullptr);
        for (std::size_t f = 0; f < b.names.size(); f += 10) {
            const std::wstring source = folder + L"\\" + b.names[f];
            CopyFileW((b.base + L"source\\" + b.names[f]).c_str(), source.c_str(), FALSE);
            if (run_tool(b.ffmpeg, dialog_file_arguments(source), folder).exit_code == 0 && replace_all({source})) {
                reference[f] = read_bytes(source);
            }
        }
    }

    way ways[] = {{"one by one", one_by_one, {}}, {"one process", one_process, {}}, {"launcher", launcher, {}}};
    std::printf("%6s %14s %14s %14s\n", "round", "one by one ms", "one process ms", "launcher ms");
    bool ok = true;
    for (int round = 0; ok && round < rounds; ++round) {
        double times[3] = {};
        for (int k = 0; k < 3; ++k) {
            const int i = (round + k) % 3;  // each way goes first in turn
            if (i == 0 && !with_one_by_one) continue;
            const std::wstring folder = b.base + L"round" + std::to_wstring(round) + L"-" + std::to_wstring(i);
            times[i] = time_way(b, ways[i], folder);
            if (times[i] < 0) {
                std::printf("%s failed in round %d\n", ways[i].name, round + 1);
                ok = false;
                break;
            }
            ways[i].times.push_back(times[i]);
            if (i == 0 && round == 0) {
                for (std::size_t f = 0; f < b.names.size(); ++f) reference[f] = read_bytes(folder + L"\\" + b.names[f]);
            }
        }
        if (ok && with_one_by_one) std::printf("%6d %14.0f %14.0f %14.0f\n", round + 1, times[0], times[1], times[2]);
        if (ok && !with_one_by_one) std::printf("%6d %14s %14.0f %14.0f\n", round + 1, "-", times[1], times[2]);
    }
    if (ok) {
        // Every round's outputs against the one-file command's.
        for (int round = 0; round < rounds; ++round) {
            for (way& w : ways) {
                const std::wstring folder =
                    b.base + L"round" + std::to_wstring(round) + L"-" + std::to_wstring(&w - ways);
                if (w.times.empty()) continue;
                for (std::size_t f = 0; f < b.names.size(); ++f) {
                    if (!reference[f].empty() && read_bytes(folder + L"\\" + b.names[f]) != reference[f]) w.identical = false;
                }
            }
        }
        const auto best = [](const way& w) { return w.times.empty() ? 0.0 : *std::min_element(w.times.begin(), w.times.end()); };
        std::printf("best: one by one %.0f ms, one process %.0f ms, launcher %.0f ms\n", best(ways[0]), best(ways[1]),
                    best(ways[2]));
        std::printf("launcher / one process %.2f (goal: at most 0.80)", best(ways[2]) / best(ways[1]));
        if (with_one_by_one) std::printf("; one by one / launcher %.2f", best(ways[0]) / best(ways[2]));
        // On a shared machine the median says more than the best round.
        const auto median = [](std::vector<double> v) {
            std::sort(v.begin(), v.end());
            return v.empty() ? 0.0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
        };
        std::printf("\nmedian: one process %.0f ms, launcher %.0f ms, launcher / one process %.2f",
                    median(ways[1].times), median(ways[2].times), median(ways[2].times) / median(ways[1].times));
        std::printf("\noutputs byte for byte those of the one-file command%s: one process %s, launcher %s\n",
                    with_one_by_one ? "" : " (every tenth file)", ways[1].identical ? "yes" : "NO",
                    ways[2].identical ? "yes" : "NO");
    }
    remove_tree(b.base);
    return ok ? 0 : 1;
}
