// The game data's record, measured against what it stands beside, each as a
// ratio of one run:
// - the check before a launch (find_missing_or_cut, 3,000 recorded files)
//   against a bare listing of the same tree (size_of_tree);
// - the merge of an extraction by renames (move_tree_into) against the
//   copying merge (merge_tree) of the same 700 MiB tree;
// - the verification (verify_game_data) against `sha256sum` over the same
//   700 MiB, both from the page cache (each run once before the timed runs).
// sha256sum runs under Wine only (it is a Linux program).
//   game_data_bench [MIB] [ROUNDS]    (defaults 700 and 2)
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "bench/bench_tree_win32.h"
#include "logging/log_sink.h"
#include "gamedata/game_data_check_win32.h"
#include "gamedata/tree_copy_win32.h"
#include "gamedata/tree_merge_win32.h"
#include "gamedata/tree_move_win32.h"
#include "gamedata/tree_removal_win32.h"
#include "support/wine_unix_win32.h"

namespace {

double best_of(int rounds, const std::function<double()>& run) {
    double best = -1;
    for (int i = 0; i < rounds; ++i) {
        const double t = run();
        if (t < 0) return -1;
        if (best < 0 || t < best) best = t;
    }
    return best;
}

void print_ratio(const char* what, const char* a, double ta, const char* b, double tb, const char* goal) {
    std::printf("%s: %s %.1f ms, %s %.1f ms, ratio %.2f (goal: %s)\n", what, a, ta, b, tb, ta / tb, goal);
}

// A record of the tree as the copy with hashing makes it.
bool record_tree(const std::wstring& assets, const std::wstring& source, launcher_paths* paths,
                 game_data_record* record) {
    paths->assets_path = assets;
    tree_copy_policy copy;
    copy.existing = existing_entries::replace;
    copy.hash = true;
    copy.on_file_done = [&](const copied_file& file) {
        record_file entry;
        if (!recordable_path(*paths, file.destination, &entry.path)) return;
        entry.size = file.bytes;
        entry.digest = file.digest;
        record->files.push_back(entry);
    };
    tree_copy_failure failure;
    return copy_folder_tree(source, assets, copy, &failure);
}

}  // namespace

int main(int argc, char** argv) {
    const std::uint64_t mib = argc > 1 ? std::max(1, std::atoi(argv[1])) : 700;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 2;
    log_sink_init();
    choose_sha256_from_environment();
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring base = std::wstring(temp) + L"qor-game-data-bench-" + std::to_wstring(GetCurrentProcessId());
    const bool wine = !unix_name(std::wstring(temp)).empty();
    const std::wstring source = base + L"\\source";
    if (!CreateDirectoryW(base.c_str(), nullptr) || !build_tree(source, mib << 20, true)) {
        std::printf("could not build the tree in %ls\n", base.c_str());
        return 1;
    }
    std::printf("tree: %d files, %llu MiB, in %ls\n", bench_file_count, static_cast<unsigned long long>(mib),
                source.c_str());
    bool ok = true;

    // The record of an installed copy of the tree; the copy is what is checked and verified.
    launcher_paths paths;
    game_data_record record;
    const std::wstring assets = base + L"\\assets";
    ok = record_tree(assets, source, &paths, &record);
    std::printf("recorded %zu files\n", record.files.size());

    if (ok) {
        const double listing = best_of(rounds * 3, [&] {
            const double start = now_ms();
            const tree_size size = size_of_tree(assets);
            return size.files == record.files.size() ? now_ms() - start : -1;
        });
        const double check = best_of(rounds * 3, [&] {
            const double start = now_ms();
            return find_missing_or_cut(paths, record).empty() ? now_ms() - start : -1;
        });
        ok = listing > 0 && check > 0;
        if (ok) print_ratio("check before a launch", "check", check, "bare listing", listing, "at most 1.50");
    }

    if (ok) {
        // The same tree merged into an empty folder both ways; the renamed
        // tree is renamed back between rounds, untimed.
        const std::wstring merged = base + L"\\merged";
        const double copying = best_of(rounds, [&] {
            const double start = now_ms();
            if (!merge_tree(source, merged, L"")) return -1.0;
            const double t = now_ms() - start;
            remove_folder_tree(merged);
            return t;
        });
        const double renaming = best_of(rounds, [&] {
            tree_move_options options;
            tree_copy_failure failure;
            const double start = now_ms();
            if (!move_tree_into(source, merged, options, &failure)) return -1.0;
            const double t = now_ms() - start;
            if (!move_tree_into(merged, source, options, &failure)) return -1.0;
            remove_folder_tree(merged);
            return t;
        });
        ok = copying > 0 && renaming > 0;
        if (ok) print_ratio("merge of an extraction", "by renames", renaming, "copying", copying, "at most 0.20");
    }

    if (ok) {
        std::vector<std::wstring> damaged;
        const auto verify = [&] {
            const double start = now_ms();
            return verify_game_data(paths, record, launch_reporter{}, nullptr, &damaged) == verify_result::intact
                       ? now_ms() - start
                       : -1.0;
        };
        verify();  // into the page cache
        const double ours = best_of(rounds, verify);
        if (wine) {
            const std::wstring command = L"cd '" + widen(unix_name(assets)) +
                                         L"' && find . -type f ! -name '*.sha256' -print0 | xargs -0 sha256sum >/dev/null";
            const std::wstring marker = base + L"\\sha256sum-done";
            time_shell(command, marker);
            const double theirs = best_of(rounds, [&] { return time_shell(command, marker); });
            ok = ours > 0 && theirs > 0;
            if (ok) print_ratio("verification", "verify", ours, "sha256sum", theirs, "at most 2.00");
        } else {
            std::printf("verification: %.1f ms (sha256sum runs only under Wine)\n", ours);
        }
    }
    remove_folder_tree(base);
    return ok ? 0 : 1;
}
