#include "gamedata/source_search_win32.h"

#include <shlobj.h>

#include <algorithm>
#include <optional>

#include "common/com_calls_win32.h"
#include "common/file_calls_win32.h"
#include "common/file_io_win32.h"
#include "common/folder_walk_win32.h"
#include "common/host_system_win32.h"
#include "common/stop_event_win32.h"
#include "common/system_library_win32.h"
#include "common/text.h"
#include "common/text_codec.h"
#include "common/unique_handle.h"
#include "gamedata/game_data_record.h"
#include "gamedata/registry_read_win32.h"
#include "gamedata/source_search_parse.h"
#include "logging/child_process_win32.h"
#include "logging/command_line.h"
#include "logging/log_sink.h"

namespace {

constexpr const wchar_t* data_places[] = {L"", L"app", L"game", L"gamefiles\\app"};

std::wstring joined(const std::wstring& base, std::wstring_view name) {
    std::wstring path;
    path_join(&path, base, name);
    return path;
}

// The names one listing gives (files or folders), or false when the folder
// cannot be listed; a missing folder lists nothing and is no failure.
bool list_names(const std::wstring& folder, std::wstring_view pattern, bool folders, std::vector<std::wstring>* names) {
    folder_listing listing;
    if (!open_listing(joined(folder, pattern), &listing)) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_NO_MORE_FILES;
    }
    while (next_listed(&listing)) {
        const WIN32_FIND_DATAW& entry = listing.entry;
        const std::wstring_view name = entry.cFileName;
        if (name == L"." || name == L"..") continue;
        if (((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) == folders) names->emplace_back(name);
    }
    // A listing that broke off is not a folder searched (GetLastError holds why).
    return listing.read_error == ERROR_SUCCESS;
}

std::uint64_t file_size_of(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!file_attributes_ex(path, &data)) return 0;
    return (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// What the search found and what it has looked at so far.
struct search_state {
    const launcher_paths& paths;
    HANDLE stop;
    std::vector<source_candidate> found;
    std::vector<searched_place> places;
};

// The game a folder's goggame-*.info files name; empty when none or they
// disagree (*disagree then says so).
std::wstring goggame_id_of(const std::wstring& folder, bool* disagree) {
    *disagree = false;
    std::vector<std::wstring> names;
    if (!list_names(folder, L"goggame-*.info", false, &names)) return {};
    std::vector<gog_info> infos;
    for (const std::wstring& name : names) {
        std::string bytes;
        gog_info info;
        if (read_file_bytes(joined(folder, name), &bytes) && parse_goggame_info(bytes, &info)) {
            infos.push_back(std::move(info));
        } else {
            log_line(L"Could not read " + joined(folder, name) + L"; left out.");
        }
    }
    if (infos.empty()) return {};
    std::wstring id = game_id_of_infos(infos);
    *disagree = id.empty();
    return id;
}

// Why a data folder's own record speaks against it; empty when it has
// none, or one that lists its gamedata.bin at the size it has.
std::wstring record_disagreement(const std::wstring& data_folder) {
    const std::wstring record_path = joined(data_folder, record_file_name);
    if (!is_file(record_path)) return {};
    std::string bytes;
    game_data_record record;
    if (!read_file_bytes(record_path, &bytes) || !parse_record(bytes, &record)) return L"its record is cut or edited";
    const std::uint64_t size = file_size_of(joined(data_folder, L"gamedata.bin"));
    for (const record_file& file : record.files) {
        if (str_equal_nocase(file.path, L"gamedata.bin")) {
            return file.size == size ? std::wstring() : L"gamedata.bin differs from its record";
        }
    }
    return L"its record does not list gamedata.bin";
}

// Looks at one folder that a place named; logs "<where>: <folder> (<what>)"
// and keeps it when it holds the game. expected_id: the GOG id the place
// gave (empty: none).
void consider_folder(search_state* s, candidate_place place, const std::wstring& where, const std::wstring& folder,
                     const std::wstring& expected_id = {}, std::uint64_t bytes = 0) {
    const auto say = [&](const std::wstring& what) { log_line(where + L": " + folder + L" (" + what + L")"); };
    if (folder.empty()) return say(L"no folder named");
    if (!is_folder(folder)) return say(L"folder gone, skipped");
    std::wstring data_folder;
    if (!find_game_data_folder(folder, &data_folder)) return say(L"no game data");
    bool disagree = false;
    const std::wstring id = goggame_id_of(folder, &disagree);
    if (disagree) return say(L"its goggame files name more than one game, skipped");
    if (!expected_id.empty() && !id.empty() && id != expected_id) {
        return say(L"goggame-" + id + L".info is another game than " + expected_id + L", skipped");
    }
    const std::wstring record = record_disagreement(data_folder);
    if (!record.empty()) return say(record + L", skipped");
    say(L"game data found");
    s->found.push_back(
        source_candidate{candidate_kind::installed, place, data_folder, folder, bytes, id.empty() ? expected_id : id});
}

// Every subfolder of parent, each looked at as a folder a store made.
void consider_subfolders(search_state* s, candidate_place place, const std::wstring& what, const std::wstring& parent) {
    s->places.push_back({searched_place_kind::folder, parent});
    std::vector<std::wstring> names;
    if (!list_names(parent, L"*", true, &names)) {
        log_last_error(what + L" " + parent + L": could not be listed; skipped.");
        return;
    }
    if (names.empty()) log_line(what + L" " + parent + L": nothing there");
    for (const std::wstring& name : names) {
        if (stop_requested(s->stop)) return;
        consider_folder(s, place, what, joined(parent, name));
    }
}

const wchar_t* root_name(HKEY root) { return root == HKEY_LOCAL_MACHINE ? L"HKLM" : L"HKCU"; }

// The subkeys of root\path in the 32-bit view, with one line when the key
// is there but cannot be read.
std::vector<std::wstring> subkeys_of(HKEY root, const std::wstring& path) {
    std::vector<std::wstring> names;
    registry_key key;
    if (!open_registry_key(root, path, KEY_WOW64_32KEY, &key)) {
        if (GetLastError() != ERROR_FILE_NOT_FOUND) {
            log_last_error(std::wstring(root_name(root)) + L"\\" + path + L": could not be read; skipped.");
        }
        return names;
    }
    if (!list_registry_subkeys(key, &names)) {
        log_last_error(std::wstring(root_name(root)) + L"\\" + path + L": could not be listed; skipped.");
    }
    return names;
}

void search_gog_keys(search_state* s) {
    const std::wstring games = L"SOFTWARE\\GOG.com\\Games";
    s->places.push_back({searched_place_kind::gog_keys, {}});
    for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
        const std::vector<std::wstring> ids = subkeys_of(root, games);
        if (ids.empty()) log_line(L"GOG keys " + std::wstring(root_name(root)) + L"\\" + games + L": none");
        for (const std::wstring& id : ids) {
            if (stop_requested(s->stop)) return;
            const std::wstring where = L"GOG key " + std::wstring(root_name(root)) + L"\\" + games + L"\\" + id;
            registry_key key;
            if (!open_registry_key(root, games + L"\\" + id, KEY_WOW64_32KEY, &key)) {
                log_last_error(where + L": could not be read; skipped.");
                continue;
            }
            const gog_key_values values{read_registry_text(key, L"path"), read_registry_text(key, L"exe"),
                                        read_registry_text(key, L"workingDir")};
            consider_folder(s, candidate_place::gog_key, where, gog_key_folder(values), id);
        }
    }
}

void search_uninstall_keys(search_state* s) {
    const std::wstring uninstall = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
    s->places.push_back({searched_place_kind::uninstall_keys, {}});
    for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
        for (const std::wstring& name : subkeys_of(root, uninstall)) {
            if (stop_requested(s->stop)) return;
            if (name.size() < 4 || !str_equal_nocase(std::wstring_view(name).substr(name.size() - 4), L"_is1")) continue;
            const std::wstring where = L"Uninstall key " + std::wstring(root_name(root)) + L"\\" + uninstall + L"\\" + name;
            registry_key key;
            if (!open_registry_key(root, uninstall + L"\\" + name, KEY_WOW64_32KEY, &key)) {
                log_last_error(where + L": could not be read; skipped.");
                continue;
            }
            const std::optional<std::wstring> location = read_registry_text(key, L"InstallLocation");
            // A GOG setup's key is named <id>_is1.
            const std::wstring id = name.substr(0, name.size() - 4);
            consider_folder(s, candidate_place::uninstall_key, where, trim_folder(location.value_or(L"")),
                            all_digits(id) ? id : std::wstring());
        }
    }
}

// One Steam library: the games its manifests say are installed.
void search_steam_library(search_state* s, const std::wstring& library) {
    const std::wstring steamapps = joined(library, L"steamapps");
    std::vector<std::wstring> manifests;
    if (!list_names(steamapps, L"appmanifest_*.acf", false, &manifests)) {
        log_last_error(L"Steam library " + library + L": could not be listed; skipped.");
        return;
    }
    if (manifests.empty()) log_line(L"Steam library " + library + L": no games");
    for (const std::wstring& name : manifests) {
        if (stop_requested(s->stop)) return;
        std::string bytes;
        steam_app app;
        if (!read_file_bytes(joined(steamapps, name), &bytes) || !parse_app_manifest(bytes, &app)) {
            log_line(L"Steam manifest " + joined(steamapps, name) + L": could not be read; skipped.");
            continue;
        }
        consider_folder(s, candidate_place::steam, L"Steam " + name, joined(joined(steamapps, L"common"), app.install_dir),
                        {}, app.size_on_disk);
    }
}

void search_steam(search_state* s, const std::wstring& linux_home) {
    s->places.push_back({searched_place_kind::steam_libraries, {}});
    std::vector<std::wstring> roots;
    {
        registry_key key;
        if (open_registry_key(HKEY_CURRENT_USER, L"Software\\Valve\\Steam", 0, &key)) {
            if (auto path = read_registry_text(key, L"SteamPath")) roots.push_back(*path);
        }
    }
    {
        registry_key key;
        if (open_registry_key(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Valve\\Steam", KEY_WOW64_32KEY, &key)) {
            if (auto path = read_registry_text(key, L"InstallPath")) roots.push_back(*path);
        }
    }
    if (!linux_home.empty()) {
        roots.push_back(joined(linux_home, L".local\\share\\Steam"));
        roots.push_back(joined(linux_home, L".steam\\steam"));
    }
    std::vector<std::wstring> libraries;
    const auto add_library = [&](std::wstring folder) {
        folder = trim_folder(folder);
        for (wchar_t& c : folder) c = c == L'/' ? L'\\' : c;  // SteamPath is written with slashes
        for (const std::wstring& known : libraries) {
            if (str_equal_nocase(known, folder)) return;
        }
        libraries.push_back(folder);
    };
    for (const std::wstring& root : roots) {
        if (!is_folder(trim_folder(root))) continue;
        add_library(root);
        const std::wstring vdf = joined(trim_folder(root), L"steamapps\\libraryfolders.vdf");
        std::string bytes;
        if (!is_file(vdf)) continue;
        if (!read_file_bytes(vdf, &bytes)) {
            log_last_error(L"Steam library list " + vdf + L": could not be read; skipped.");
            continue;
        }
        for (const std::wstring& library : parse_library_folders(bytes)) {
            // Linux Steam lists Linux paths; they are reached through Z:.
            add_library(library[0] == L'/' ? wine_path_of_linux(library) : library);
        }
    }
    if (libraries.empty()) log_line(L"Steam: not installed");
    for (const std::wstring& library : libraries) {
        if (stop_requested(s->stop)) return;
        search_steam_library(s, library);
    }
}

// A variable of this process's environment; empty when unset or too long for a path.
std::wstring environment_text(const wchar_t* name) {
    wchar_t value[path_capacity] = {};
    const DWORD n = GetEnvironmentVariableW(name, value, path_capacity);
    return n == 0 || n >= path_capacity ? std::wstring() : std::wstring(value, n);
}

// The Linux home through drive Z: under Wine (Wine's own, WINEHOMEDIR);
// empty elsewhere.
std::wstring linux_home_under_wine() {
    wine_host wine;
    if (!find_wine(&wine)) return {};
    return wine_home_folder(environment_text(L"WINEHOMEDIR"), environment_text(L"HOME"));
}

void search_heroic(search_state* s, const std::wstring& home) {
    s->places.push_back({searched_place_kind::heroic_list, {}});
    for (const wchar_t* list : {L".config\\heroic\\gog_store\\installed.json",
                                L".var\\app\\com.heroicgameslauncher.hgl\\config\\heroic\\gog_store\\installed.json"}) {
        const std::wstring path = joined(home, list);
        if (!is_file(path)) {
            log_line(L"Heroic " + path + L": not there");
            continue;
        }
        std::string bytes;
        if (!read_file_bytes(path, &bytes)) {
            log_last_error(L"Heroic " + path + L": could not be read; skipped.");
            continue;
        }
        for (const heroic_install& install : parse_heroic_installed(bytes)) {
            if (install.is_dlc) continue;
            consider_folder(s, candidate_place::heroic, L"Heroic " + install.app_name,
                            wine_path_of_linux(install.install_path), install.app_name);
        }
    }
}

// The user's Downloads folder, as the shell knows it; empty when it does not.
std::wstring downloads_folder() {
    using known_folder_fn = HRESULT(WINAPI*)(REFKNOWNFOLDERID, DWORD, HANDLE, PWSTR*);
    // Looked up when searched: importing shell32 would load it, and all it
    // pulls in, at every start.
    const auto known_folder = system_function<known_folder_fn>(L"shell32.dll", "SHGetKnownFolderPath");
    if (!known_folder) return {};
    PWSTR path = nullptr;
    std::wstring folder;
    if (SUCCEEDED(known_folder(FOLDERID_Downloads, 0, nullptr, &path)) && path) folder = path;
    if (path) com_task_mem_free(path);
    return folder;
}

// One question to innoextract about a setup's headers, and its answer.
struct header_question {
    const launcher_paths* paths = nullptr;
    HANDLE stop = nullptr;
    std::wstring arguments;
    std::wstring output;
    tool_result result;
};

DWORD WINAPI ask_innoextract(void* parameter) {
    header_question* q = static_cast<header_question*>(parameter);
    q->result = run_tool_until(q->paths->innoextract_path, q->arguments, q->paths->launcher_dir, q->stop, {}, &q->output);
    return 0;
}

// Asks innoextract what the setup is, reading only its headers: whether it
// holds gamedata.bin and, when an installed copy's id could tell it from
// another game, its GOG id. Each question is a process start, which Wine
// makes slow, so the two run side by side. False when it cannot read them.
bool read_setup_headers(search_state* s, const std::wstring& setup, std::wstring* id, bool* has_data) {
    const bool id_known = std::any_of(s->found.begin(), s->found.end(), [](const source_candidate& c) {
        return c.kind == candidate_kind::installed && !c.gog_id.empty();
    });
    header_question listing{&s->paths, s->stop, L"-l " + quote_argument(setup), {}, {}};
    header_question gog_id{&s->paths, s->stop, L"-s --gog-game-id " + quote_argument(setup), {}, {}};
    unique_handle beside;
    if (id_known) beside.reset(CreateThread(nullptr, 0, ask_innoextract, &gog_id, 0, nullptr));
    ask_innoextract(&listing);
    if (beside) {
        WaitForSingleObject(beside.get(), INFINITE);
    } else if (id_known) {
        ask_innoextract(&gog_id);
    }
    if (!listing.result.started || listing.result.exit_code != 0) return false;
    *has_data = listing_has_game_data(utf16_to_utf8(listing.output));
    if (gog_id.result.started && gog_id.result.exit_code == 0) *id = gog_id_from_output(utf16_to_utf8(gog_id.output));
    return true;
}

void search_setups_in(search_state* s, candidate_place place, const std::wstring& what, const std::wstring& folder) {
    if (folder.empty()) return;
    s->places.push_back({searched_place_kind::folder, folder});
    std::vector<std::wstring> names;
    if (!list_names(folder, L"setup_*.exe", false, &names)) {
        log_last_error(what + L" " + folder + L": could not be listed; skipped.");
        return;
    }
    if (names.empty()) {
        log_line(what + L" " + folder + L": no setup");
        return;
    }
    std::vector<std::wstring> parts;
    list_names(folder, L"setup_*-*.bin", false, &parts);
    for (const std::wstring& name : names) {
        if (stop_requested(s->stop)) return;
        const std::wstring setup = joined(folder, name);
        const auto say = [&](const std::wstring& verdict) { log_line(what + L": " + setup + L" (" + verdict + L")"); };
        if (!is_file(s->paths.innoextract_path)) {
            say(L"innoextract missing, not read");
            continue;
        }
        std::wstring id;
        bool has_data = false;
        if (!read_setup_headers(s, setup, &id, &has_data)) {
            if (!stop_requested(s->stop)) say(L"innoextract cannot read it, skipped");
            continue;
        }
        if (!has_data) {
            say(L"no game data in it, skipped");
            continue;
        }
        std::uint64_t bytes = file_size_of(setup);
        for (const std::wstring& part : parts) {
            if (str_equal_nocase(setup_of_part(joined(folder, part)), setup)) bytes += file_size_of(joined(folder, part));
        }
        say(id.empty() ? L"a setup of the game" : L"a setup of the game, GOG id " + id);
        s->found.push_back(source_candidate{candidate_kind::setup, place, setup, setup, bytes, id});
    }
}

}  // namespace

bool find_game_data_folder(const std::wstring& folder, std::wstring* data_folder) {
    for (const wchar_t* place : data_places) {
        const std::wstring candidate = *place ? joined(folder, place) : folder;
        if (is_file(joined(candidate, L"gamedata.bin"))) {
            *data_folder = candidate;
            return true;
        }
    }
    return false;
}

std::wstring no_game_data_sentence(const std::wstring& folder) {
    return trim_folder(folder) + L" has no gamedata.bin in itself, app\\, game\\ or gamefiles\\app\\.";
}

source_search search_game_sources(const launcher_paths& paths, HANDLE stop) {
    log_line(L"Looking for the game data...");
    search_state s{paths, stop, {}, {}};
    const std::wstring home = linux_home_under_wine();
    search_gog_keys(&s);
    if (!stop_requested(stop)) search_uninstall_keys(&s);
    if (!stop_requested(stop)) search_steam(&s, home);
    if (!home.empty() && !stop_requested(stop)) {
        search_heroic(&s, home);
        consider_subfolders(&s, candidate_place::games_folder, L"Games folder", joined(home, L"Games"));
        consider_subfolders(&s, candidate_place::games_folder, L"Games folder", joined(home, L"Games\\Heroic"));
    }
    if (!stop_requested(stop)) consider_subfolders(&s, candidate_place::games_folder, L"GOG Games", L"C:\\GOG Games");
    if (!stop_requested(stop)) {
        search_setups_in(&s, candidate_place::launcher_folder, L"Launcher folder", trim_folder(paths.launcher_dir));
    }
    if (!stop_requested(stop)) search_setups_in(&s, candidate_place::gamefiles, L"Gamefiles", paths.gamefiles_path);
    if (!stop_requested(stop)) search_setups_in(&s, candidate_place::downloads, L"Downloads", downloads_folder());
    rank_candidates(&s.found);
    log_line(s.found.empty() ? L"No game data found." : L"Found " + std::to_wstring(s.found.size()) + L" sources of game data.");
    return source_search{std::move(s.found), std::move(s.places)};
}
