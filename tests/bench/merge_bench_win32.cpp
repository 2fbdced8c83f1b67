// The merge that puts an unpacked setup into place, against `cp -a` of the
// same tree in the same run: a tree of 700 MiB in 3,000 files of mixed sizes
// is merged into an empty folder, then copied by cp -a, in alternating order
// over the rounds. Prints each time and the ratio of the best times; then
// the same for the same tree with every file empty, which shows what the
// files cost apart from their bytes.
// cp -a runs under Wine only (it is a Linux program); elsewhere the merge
// times are printed alone.
//   merge_bench [ROUNDS]        (default 2)
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "logging/log_sink.h"
#include "pipeline/tree_merge_win32.h"
#include "pipeline/tree_removal_win32.h"

#include "support/wine_unix_win32.h"

namespace {

constexpr std::uint64_t tree_bytes = 700ull << 20;
constexpr int file_count = 3000;

double now_ms() {
    LARGE_INTEGER f, c;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&c);
    return 1000.0 * static_cast<double>(c.QuadPart) / static_cast<double>(f.QuadPart);
}

std::uint32_t next_random(std::uint32_t* state) {
    *state = *state * 1664525u + 1013904223u;
    return *state >> 8;
}

// Mostly small files, a good share of medium ones and a few large ones, as a
// game's data tends to be; the large ones take what is left of 700 MiB.
std::vector<std::uint64_t> file_sizes() {
    std::uint32_t state = 12345;
    std::vector<std::uint64_t> sizes;
    std::uint64_t small_and_medium = 0;
    for (int i = 0; i < file_count; ++i) {
        std::uint64_t size = 0;
        if (i % 50 == 0) {
            size = 0;  // large: filled in below
        } else if (i % 5 == 0) {
            size = 64 * 1024 + next_random(&state) % (960 * 1024);
        } else {
            size = 1 + next_random(&state) % (64 * 1024);
        }
        small_and_medium += size;
        sizes.push_back(size);
    }
    const int large = file_count / 50;
    const std::uint64_t rest = tree_bytes - small_and_medium;
    for (int i = 0; i < file_count; i += 50) sizes[static_cast<std::size_t>(i)] = rest / large;
    sizes[0] += rest % large;
    return sizes;
}

bool write_file(const std::wstring& path, const std::vector<char>& noise, std::uint64_t size, std::uint32_t* state) {
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    bool ok = true;
    while (ok && size > 0) {
        const std::size_t chunk = static_cast<std::size_t>(std::min<std::uint64_t>(size, 1 << 20));
        const std::size_t offset = next_random(state) % (noise.size() - chunk + 1);
        DWORD done = 0;
        ok = WriteFile(file, noise.data() + offset, static_cast<DWORD>(chunk), &done, nullptr) && done == chunk;
        size -= chunk;
    }
    CloseHandle(file);
    return ok;
}

// 3,000 files in 60 folders, some of them three levels deep; with_data
// false: the same files, empty.
bool build_tree(const std::wstring& root, bool with_data) {
    if (!CreateDirectoryW(root.c_str(), nullptr)) return false;
    std::vector<char> noise(2 << 20);
    std::uint32_t state = 777;
    for (char& c : noise) c = static_cast<char>(next_random(&state));
    std::vector<std::wstring> folders;
    for (int i = 0; i < 20; ++i) {
        const std::wstring top = root + L"\\folder" + std::to_wstring(i);
        const std::wstring middle = top + L"\\sub";
        const std::wstring deep = middle + L"\\deeper";
        for (const std::wstring& f : {top, middle, deep}) {
            if (!CreateDirectoryW(f.c_str(), nullptr)) return false;
            folders.push_back(f);
        }
    }
    const std::vector<std::uint64_t> sizes = file_sizes();
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const std::wstring path = folders[i % folders.size()] + L"\\file" + std::to_wstring(i) + L".bin";
        if (!write_file(path, noise, with_data ? sizes[i] : 0, &state)) return false;
    }
    return true;
}

// Wine hands a Windows program no handle to wait on for a Linux program: the
// shell touches a marker when cp ends, and the benchmark watches for it.
// The polling adds at most a millisecond; the shell's start, a few.
double time_cp_a(const std::wstring& source, const std::wstring& destination, const std::wstring& marker) {
    const std::string from = unix_name(source), to = unix_name(destination), done = unix_name(marker);
    std::wstring command = L"Z:\\bin\\sh -c \"cp -a '" + widen(from) + L"' '" + widen(to) + L"' && touch '" +
                           widen(done) + L"'\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    const double start = now_ms();
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        return -1;
    }
    if (process.hThread) CloseHandle(process.hThread);
    if (process.hProcess) CloseHandle(process.hProcess);
    while (GetFileAttributesW(marker.c_str()) == INVALID_FILE_ATTRIBUTES) {
        if (now_ms() - start > 600000) return -1;
        Sleep(1);
    }
    const double elapsed = now_ms() - start;
    DeleteFileW(marker.c_str());
    return elapsed;
}

double time_merge(const std::wstring& source, const std::wstring& destination) {
    const double start = now_ms();
    if (!merge_tree(source, destination, L"")) return -1;
    return now_ms() - start;
}

struct best_times {
    double merge = 0;
    double cp = 0;
};

// Builds the tree below base, runs the rounds and prints them; false on a failure.
bool run_rounds(const std::wstring& base, bool with_data, int rounds, bool wine, best_times* best) {
    const std::wstring source = base + L"\\source";
    if (!CreateDirectoryW(base.c_str(), nullptr) || !build_tree(source, with_data)) {
        std::printf("could not build the tree in %ls\n", base.c_str());
        return false;
    }
    std::printf("tree: %d files, %llu MiB, in %ls\n", file_count,
                static_cast<unsigned long long>(with_data ? tree_bytes >> 20 : 0), source.c_str());
    std::printf("%6s %12s %12s\n", "round", "merge ms", "cp -a ms");
    for (int round = 0; round < rounds; ++round) {
        const std::wstring merged = base + L"\\merged", copied = base + L"\\copied";
        double merge = 0, cp = 0;
        // Alternating order, so neither always runs on a colder cache or
        // behind the other's writes.
        if (round % 2 == 0) merge = time_merge(source, merged);
        if (wine) cp = time_cp_a(source, copied, base + L"\\cp-done");
        if (round % 2 == 1) merge = time_merge(source, merged);
        if (merge < 0 || cp < 0) {
            std::printf("round %d failed\n", round + 1);
            return false;
        }
        std::printf("%6d %12.0f %12.0f\n", round + 1, merge, cp);
        if (round == 0 || merge < best->merge) best->merge = merge;
        if (round == 0 || cp < best->cp) best->cp = cp;
        remove_folder_tree(merged);
        remove_folder_tree(copied);
    }
    return true;
}

void print_best(const char* what, const best_times& best, bool wine) {
    if (wine && best.cp > 0) {
        std::printf("%s best: merge %.0f ms, cp -a %.0f ms, ratio %.2f\n", what, best.merge, best.cp,
                    best.merge / best.cp);
    } else {
        std::printf("%s best: merge %.0f ms (cp -a runs only under Wine)\n", what, best.merge);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2;
    log_sink_init();
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring base = std::wstring(temp) + L"qor-merge-bench-" + std::to_wstring(GetCurrentProcessId());
    const bool wine = !unix_name(std::wstring(temp)).empty();
    best_times full, empty;
    const bool ok = run_rounds(base + L"-data", true, rounds, wine, &full) &&
                    run_rounds(base + L"-empty", false, rounds, wine, &empty);
    remove_folder_tree(base + L"-data");
    remove_folder_tree(base + L"-empty");
    if (!ok) return 1;
    print_best("700 MiB:", full, wine);
    print_best("empty files:", empty, wine);
    std::printf("goal: the 700 MiB merge at most 1.50 times cp -a\n");
    return 0;
}
