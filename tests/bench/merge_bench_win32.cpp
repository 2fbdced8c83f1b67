// The merge that puts an unpacked setup into place, against `cp -a` of the
// same tree in the same run: a tree of 700 MiB in 3,000 files of mixed sizes
// is merged into an empty folder, then copied by cp -a, in alternating order
// over the rounds. Prints each time and the ratio of the best times; then
// the same for the same tree with every file empty, which shows what the
// files cost apart from their bytes. Between the two, the installed game's
// copy of the 700 MiB tree with and without the SHA-256 of each file taken
// as its bytes pass.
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
#include "gamedata/tree_copy_win32.h"
#include "gamedata/tree_merge_win32.h"
#include "gamedata/tree_removal_win32.h"

#include "bench/bench_tree_win32.h"
#include "support/wine_unix_win32.h"

namespace {

constexpr std::uint64_t tree_bytes = 700ull << 20;
constexpr int file_count = bench_file_count;

bool build_tree(const std::wstring& root, bool with_data) { return ::build_tree(root, tree_bytes, with_data); }

double time_cp_a(const std::wstring& source, const std::wstring& destination, const std::wstring& marker) {
    return time_shell(L"cp -a '" + widen(unix_name(source)) + L"' '" + widen(unix_name(destination)) + L"'", marker);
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

// The installed game's copy (replacing, links walked) with and without the
// SHA-256 taken as the bytes pass, in alternating order; best of the rounds.
bool run_hash_rounds(const std::wstring& source, const std::wstring& base, int rounds) {
    double best_plain = 0, best_hashed = 0;
    std::printf("%6s %12s %12s\n", "round", "copy ms", "hashed ms");
    for (int round = 0; round < rounds * 2; ++round) {
        const bool hashed = (round % 2 == 1) == (round / 2 % 2 == 0);
        const std::wstring to = base + L"\\copied";
        tree_copy_policy copy;
        copy.existing = existing_entries::replace;
        copy.links = folder_links::walk;
        copy.hash = hashed;
        std::uint64_t digests = 0;
        copy.on_file_done = [&](const copied_file& file) { digests += file.hashed ? 1 : 0; };
        tree_copy_failure failure;
        const double start = now_ms();
        if (!copy_folder_tree(source, to, copy, &failure)) {
            std::printf("copy failed: %ls\n", failure.step.c_str());
            return false;
        }
        const double elapsed = now_ms() - start;
        remove_folder_tree(to);
        std::printf("%6d %12s %12s  (%llu digests)\n", round / 2 + 1, hashed ? "" : std::to_string(static_cast<int>(elapsed)).c_str(),
                    hashed ? std::to_string(static_cast<int>(elapsed)).c_str() : "", static_cast<unsigned long long>(digests));
        double& best = hashed ? best_hashed : best_plain;
        if (best == 0 || elapsed < best) best = elapsed;
    }
    std::printf("installed copy best: %.0f ms, with hashing %.0f ms, ratio %.2f (goal: at most 1.10)\n", best_plain,
                best_hashed, best_hashed / best_plain);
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
    choose_sha256_from_environment();
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring base = std::wstring(temp) + L"qor-merge-bench-" + std::to_wstring(GetCurrentProcessId());
    const bool wine = !unix_name(std::wstring(temp)).empty();
    best_times full, empty;
    const bool ok = run_rounds(base + L"-data", true, rounds, wine, &full) &&
                    run_hash_rounds(base + L"-data\\source", base + L"-data", rounds) &&
                    run_rounds(base + L"-empty", false, rounds, wine, &empty);
    remove_folder_tree(base + L"-data");
    remove_folder_tree(base + L"-empty");
    if (!ok) return 1;
    print_best("700 MiB:", full, wine);
    print_best("empty files:", empty, wine);
    std::printf("goal: the 700 MiB merge at most 1.50 times cp -a\n");
    return 0;
}
