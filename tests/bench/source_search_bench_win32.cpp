// The search for the game's data against a bare listing of the same places
// (the registry keys opened and enumerated, the folders listed, nothing
// looked into, no innoextract), side by side, in a world the benchmark
// makes in Wine's own home (WINEHOMEDIR, from the HOME Wine was started
// with, named again in QOR_WINE_HOME so the machine's home is never
// written to): ~/Games holding 40 other games and the game, Heroic's list,
// and a setup of the game in the launcher folder (read with the stand-in
// innoextract). The first run of each is the coldest this machine gives
// (the files were just written); then five runs each, medians.
//
//   QOR_WINE_HOME=$(mktemp -d) QOR_TOOLS_DIR=$PWD/build/wine-tests/tools cmake/wine-run.sh build/wine-tests/bench/source_search_bench.exe
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "common/file_io_win32.h"
#include "common/folder_walk_win32.h"
#include "gamedata/registry_read_win32.h"
#include "bench/bench_tree_win32.h"
#include "gamedata/source_search_parse.h"
#include "gamedata/source_search_win32.h"
#include "logging/log_sink.h"
#include "support/temp_dir_win32.h"
#include "support/wine_unix_win32.h"

namespace {

bool put(const std::wstring& path, const std::string& bytes) {
    ensure_parent_dir(path);
    return static_cast<bool>(write_bytes(path, bytes));
}

std::size_t list_folder(const std::wstring& folder, const wchar_t* pattern) {
    folder_listing listing;
    std::size_t n = 0;
    if (!open_listing(folder + L"\\" + pattern, &listing)) return 0;
    while (next_listed(&listing)) ++n;
    return n;
}

std::size_t list_key(HKEY root, const wchar_t* path) {
    registry_key key;
    std::vector<std::wstring> names;
    if (open_registry_key(root, path, KEY_WOW64_32KEY, &key)) list_registry_subkeys(key, &names);
    return names.size();
}

// The same places the search visits, each listed once and nothing more.
std::size_t bare_listing(const launcher_paths& paths, const std::wstring& home) {
    std::size_t n = 0;
    for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
        n += list_key(root, L"SOFTWARE\\GOG.com\\Games");
        n += list_key(root, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall");
    }
    std::string bytes;
    read_file_bytes(home + L"\\.config\\heroic\\gog_store\\installed.json", &bytes);
    n += list_folder(home + L"\\Games", L"*");
    n += list_folder(home + L"\\Games\\Heroic", L"*");
    n += list_folder(L"C:\\GOG Games", L"*");
    n += list_folder(trim_folder(paths.launcher_dir), L"setup_*.exe");
    n += list_folder(paths.gamefiles_path, L"setup_*.exe");
    return n;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main() {
    log_sink_init();
    temp_dir launcher_folder;
    launcher_config config;
    config.device_arch = L"x86_64";
    launcher_paths paths;
    paths.launcher_dir = launcher_folder.path();
    derive_paths(config, &paths);
    make_dirs(paths.gamefiles_path);
    make_dirs(launcher_folder / L"utils");
    CopyFileW((env_path("QOR_TOOLS_DIR") + L"\\innoextract-stand-in.exe").c_str(), paths.innoextract_path.c_str(),
              FALSE);

    std::string why;
    const std::wstring z_home = wine_own_home(&why);
    if (z_home.empty()) {
        std::fprintf(stderr, "source_search_bench: %s\n", why.c_str());
        return 1;
    }
    const auto in_home = [&](const wchar_t* relative) { return z_home + L"\\" + relative; };
    for (int i = 0; i < 40; ++i) {
        put(z_home + L"\\Games\\Other" + std::to_wstring(i) + L"\\game.exe", "MZ");
    }
    put(in_home(L"Games\\Qor\\gamedata.bin"), "data");
    put(in_home(L"Games\\Qor\\goggame-1207665883.info"), "{\"gameId\": \"1207665883\"}");
    put(in_home(L".config\\heroic\\gog_store\\installed.json"),
        "{\"installed\": [{\"appName\": \"1207665883\", \"install_path\": \"" + unix_name(in_home(L"Games\\Qor")) +
            "\"}]}");
    put(launcher_folder / L"setup_qor_1.0.exe", "QOR STAND-IN SETUP\ngogid\t1207665883\nfile\tapp\\gamedata.bin\tx\n");

    std::vector<double> search_ms, bare_ms;
    std::size_t found = 0, listed = 0;
    double first_search = 0, first_bare = 0;
    for (int run = 0; run < 6; ++run) {
        double t0 = now_ms();
        listed = bare_listing(paths, z_home);
        double t1 = now_ms();
        found = search_game_sources(paths, nullptr).candidates.size();
        double t2 = now_ms();
        if (run == 0) {
            first_bare = t1 - t0;
            first_search = t2 - t1;
            continue;
        }
        bare_ms.push_back(t1 - t0);
        search_ms.push_back(t2 - t1);
    }
    const double search = median(search_ms), bare = median(bare_ms);
    std::printf("source search: 2 places of keys, ~/Games with 41 folders, Heroic's list, 1 setup; %zu found, %zu listed\n",
                found, listed);
    std::printf("  first run        search %8.1f ms   bare listing %8.1f ms\n", first_search, first_bare);
    std::printf("  median of 5      search %8.1f ms   bare listing %8.1f ms   search / bare %.1f\n", search, bare,
                bare > 0 ? search / bare : 0.0);
    // The setup's headers are read with one innoextract start, which Wine makes the larger part.
    DeleteFileW((launcher_folder / L"setup_qor_1.0.exe").c_str());
    std::vector<double> no_setup;
    for (int run = 0; run < 5; ++run) {
        const double t0 = now_ms();
        search_game_sources(paths, nullptr);
        no_setup.push_back(now_ms() - t0);
    }
    std::printf("  without the setup (no innoextract)  search %8.1f ms\n", median(no_setup));
    return 0;
}
