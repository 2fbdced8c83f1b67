#include "gamedata/source_search_win32.h"

#include <shlobj.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>

#include "common/com_calls_win32.h"
#include "common/file_calls_win32.h"
#include "common/file_io_win32.h"
#include "common/folder_walk_win32.h"
#include "common/host_system_win32.h"
#include "common/path_rules.h"
#include "common/stop_event_win32.h"
#include "common/system_library_win32.h"
#include "common/text.h"
#include "common/text_codec.h"
#include "common/unique_handle.h"
#include "common/file_stamp_win32.h"
#include "gamedata/game_data_record.h"
#include "gamedata/game_data_rules.h"
#include "gamedata/innoextract_outcome.h"
#include "gamedata/network_probe_win32.h"
#include "gamedata/registry_read_win32.h"
#include "gamedata/setup_headers_win32.h"
#include "gamedata/setup_listing.h"
#include "gamedata/source_search_parse.h"
#include "logging/child_process_win32.h"
#include "logging/command_line.h"
#include "logging/log_sink.h"

namespace {

// Tried in this order, and the first folder with gamedata.bin wins; the empty entry stands for the
// named folder itself. no_game_data_sentence spells out the same four places, so the two must
// change together.
constexpr const wchar_t* data_places[] = {L"", L"app", L"game", L"gamefiles\\app"};

// What the search reads of files that others write, at most: larger ones
// are no store's file (and could take the memory of a 32-bit process).
constexpr std::uint64_t info_cap = 1ull << 20;         // goggame-*.info
constexpr std::uint64_t manifest_cap = 1ull << 20;     // appmanifest_*.acf
constexpr std::uint64_t library_list_cap = 16ull << 20;  // libraryfolders.vdf
constexpr std::uint64_t heroic_list_cap = 16ull << 20;   // Heroic's installed.json
constexpr std::uint64_t record_cap = 64ull << 20;      // a candidate's gamedata.sha256

std::wstring joined(const std::wstring& base, std::wstring_view name) {
    std::wstring path;
    path_join(&path, base, name);
    return path;
}

std::wstring mib_of(std::uint64_t bytes) { return std::to_wstring(bytes >> 20) + L" MiB"; }

struct store;

constexpr UINT drive_type_unknown = 0xFFFFFFFF;
std::array<UINT, 26> filled_drive_types() {
    std::array<UINT, 26> types{};
    types.fill(drive_type_unknown);
    return types;
}

// What the search found and what it has looked at so far.
struct search_state {
    const launcher_paths& paths;
    HANDLE end;  // set by the caller's stop or the time limit
    std::uint64_t deadline = 0;  // GetTickCount64 at the time limit
    std::wstring home;           // the Linux home through Z: under Wine; empty elsewhere
    std::vector<source_candidate> found;
    std::vector<searched_place> places;
    const store* current = nullptr;
    std::size_t skipped = 0;  // the current store's entries without game data
    std::array<UINT, 26> drive_types = filled_drive_types();  // by letter, as GetDriveTypeW answered
    search_so_far* so_far = nullptr;  // the caller's copy of found and places (null: none)
    bool ended() const { return stop_requested(end); }
};

// The caller's copy brought up to date, after each find and each store.
void tell_so_far(search_state* s) {
    if (!s->so_far) return;
    const std::lock_guard<std::mutex> hold(s->so_far->lock);
    s->so_far->found = s->found;
    s->so_far->places = s->places;
}

void add_found(search_state* s, source_candidate candidate) {
    s->found.push_back(std::move(candidate));
    tell_so_far(s);
}

// Reads a file others write, capped; false after its one line when it
// cannot be read or is larger than the cap.
bool read_capped(const std::wstring& what, const std::wstring& path, std::uint64_t cap, std::string* bytes) {
    if (read_file_bytes_at_most(path, cap, bytes)) return true;
    if (GetLastError() == ERROR_FILE_TOO_LARGE) {
        log_line(what + L" " + path + L": larger than " + mib_of(cap) + L", no store's file; skipped.");
    } else {
        log_last_error(what + L" " + path + L": could not be read; skipped.");
    }
    return false;
}

// The names one listing gives (files or folders), or false when the folder
// cannot be listed; a missing folder lists nothing and is no failure.
bool list_names(const std::wstring& folder, std::wstring_view pattern, bool folders, std::vector<std::wstring>* names) {
    folder_listing listing;
    if (!open_listing(joined(folder, pattern), &listing)) {
        // These three errors mean that nothing matches or the folder is not there, so the caller
        // gets true and an empty list. Anything else, such as denied access, is a failure for the
        // caller to log.
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_NO_MORE_FILES;
    }
    while (next_listed(&listing)) {
        const WIN32_FIND_DATAW& entry = listing.entry;
        const std::wstring_view name = entry.cFileName;
        if (name == L"." || name == L"..") continue;
        // Keeps an entry only when its kind is the one asked for, so a folder called setup_x.exe
        // does not pass as a setup.
        if (((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) == folders) names->emplace_back(name);
    }
    // A listing that broke off is not a folder searched (GetLastError holds why).
    return listing.read_error == ERROR_SUCCESS;
}

std::uint64_t file_size_of(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!file_attributes_ex(path, &data)) return 0;
    return size_in_bytes(data);
}

// A drive letter that is mapped to a network share; each letter asked once a search.
bool on_network_drive(search_state* s, const std::wstring& path) {
    const wchar_t letter = path[0] >= L'a' && path[0] <= L'z' ? static_cast<wchar_t>(path[0] - L'a' + L'A') : path[0];
    UINT& type = s->drive_types[static_cast<std::size_t>(letter - L'A')];
    if (type == drive_type_unknown) {
        const wchar_t root[] = {letter, L':', L'\\', L'\0'};
        type = GetDriveTypeW(root);
    }
    return type == DRIVE_REMOTE;
}

// Whether the search may look into a folder a store named, in the plain
// form it looks at: a full drive or network path, a network one only when
// it answers in time. *why says why not.
bool may_look_into(search_state* s, const std::wstring& folder, std::wstring* plain, std::wstring* why) {
    const searched_path_form form = searched_path_form_of(folder, plain);
    if (form == searched_path_form::refused) {
        *why = L"not a full drive or network path, skipped";
        return false;
    }
    if (form == searched_path_form::drive && !on_network_drive(s, *plain)) return is_folder(*plain);
    const std::uint64_t now = GetTickCount64();
    const DWORD left = now >= s->deadline ? 0 : static_cast<DWORD>(std::min<std::uint64_t>(s->deadline - now, network_probe_ms));
    if (!network_folder_answers(*plain, left)) {
        *why = L"a network folder that did not answer within " + std::to_wstring(network_probe_ms / 1000) + L" s, skipped";
        return false;
    }
    return true;
}

// The game a folder's goggame-*.info files name; empty when none or they
// disagree (*disagree then says so). *title: the name the game's own file gives.
std::wstring goggame_id_of(const std::wstring& folder, bool* disagree, std::wstring* title) {
    *disagree = false;
    std::vector<std::wstring> names;
    if (!list_names(folder, L"goggame-*.info", false, &names)) return {};
    std::vector<gog_info> infos;
    for (const std::wstring& name : names) {
        std::string bytes;
        gog_info info;
        if (!read_capped(L"GOG file", joined(folder, name), info_cap, &bytes)) continue;
        if (parse_goggame_info(bytes, &info)) {
            infos.push_back(std::move(info));
        } else {
            log_line(L"Could not read " + joined(folder, name) + L"; left out.");
        }
    }
    if (infos.empty()) return {};
    std::wstring id = game_id_of_infos(infos);
    *disagree = id.empty();
    for (const gog_info& info : infos) {
        if (info.game_id == id) *title = info.name;
    }
    return id;
}

// Why a data folder's own record speaks against it; empty when it has
// none, or one that lists its gamedata.bin at the size it has.
std::wstring record_disagreement(const std::wstring& data_folder) {
    const std::wstring record_path = joined(data_folder, record_file_name);
    if (!is_file(record_path)) return {};
    std::string bytes;
    game_data_record record;
    if (!read_file_bytes_at_most(record_path, record_cap, &bytes)) {
        return GetLastError() == ERROR_FILE_TOO_LARGE ? L"its record is larger than " + mib_of(record_cap)
                                                      : std::wstring(L"its record cannot be read");
    }
    if (!parse_record(bytes, &record)) return L"its record is cut or edited";
    const std::uint64_t size = file_size_of(joined(data_folder, L"gamedata.bin"));
    for (const record_file& file : record.files) {
        if (str_equal_nocase(file.path, L"gamedata.bin")) {
            return file.size == size ? std::wstring() : L"gamedata.bin differs from its record";
        }
    }
    return L"its record does not list gamedata.bin";
}

// What a store says of one folder it names.
struct store_entry_seen {
    std::wstring where;            // how the log names the entry ("GOG key HKLM\...\<id>")
    std::wstring folder;           // the folder it names
    std::wstring expected_id;      // the GOG id it gives (empty: none)
    std::wstring title;            // the game's name in the store's record (empty: none)
    std::uint64_t bytes = 0;
};

// Looks at one folder that a place named. Only a folder that holds the
// game data is named in the log ("<where>: <folder> (<what>)"); the others
// are counted. A folder no store's record names as the game is a guess.
void consider_folder(search_state* s, const store_entry_seen& entry);

// A store: where it looks, its rank and its words, in one entry.
struct store {
    candidate_place place;
    // Lower is offered first (among what a store's record names, and among guesses).
    int rank;
    // The log's words: for an entry it names, and for the ones it counts
    // ("12 other uninstall entries skipped").
    const wchar_t* log_words;
    const wchar_t* skipped_one;
    const wchar_t* skipped_many;
    // Where it looked, in the player's language, for "nothing found"; none:
    // the folders it listed are named instead.
    std::optional<text_id> looked_words;
    // Looks (under Wine only where the Linux home is needed and known).
    void (*look)(search_state* s);
};

void consider_folder(search_state* s, const store_entry_seen& entry) {
    const auto say = [&](const std::wstring& what) { log_line(entry.where + L": " + entry.folder + L" (" + what + L")"); };
    std::wstring folder;
    std::wstring why;
    if (entry.folder.empty() || !may_look_into(s, entry.folder, &folder, &why)) {
        ++s->skipped;
        return;
    }
    std::wstring data_folder;
    if (!find_game_data_folder(folder, &data_folder)) {
        ++s->skipped;
        return;
    }
    bool disagree = false;
    std::wstring gog_title;
    const std::wstring id = goggame_id_of(folder, &disagree, &gog_title);
    if (disagree) return say(L"its goggame files name more than one game, skipped");
    if (!entry.expected_id.empty() && !id.empty() && id != entry.expected_id) {
        return say(L"goggame-" + id + L".info is another game than " + entry.expected_id + L", skipped");
    }
    const std::wstring record = record_disagreement(data_folder);
    if (!record.empty()) return say(record + L", skipped");
    const bool named = names_this_game(entry.title) || names_this_game(gog_title);
    say(named ? L"game data found" : L"game data found, but no store's record names it Qor: listed as a guess");
    source_candidate candidate{candidate_kind::installed, s->current->place, data_folder, folder, entry.bytes,
                               id.empty() ? entry.expected_id : id};
    candidate.named_by_store = named;
    candidate.rank = s->current->rank;
    add_found(s, std::move(candidate));
}

// The current store's words for where it looked, once it looks.
void looked(search_state* s) { s->places.push_back({s->current->looked_words, {}}); }

// Every subfolder of parent, each looked at as a folder a store made; a
// guess unless the folder's own goggame file names the game. A parent that
// is not there is named as looked at only when it is where a store puts its
// games whether or not the player made the folder.
void consider_subfolders(search_state* s, const std::wstring& parent, bool named_when_missing) {
    if (!named_when_missing && !is_folder(parent)) return;
    s->places.push_back({std::nullopt, parent});
    std::vector<std::wstring> names;
    if (!list_names(parent, L"*", true, &names)) {
        log_last_error(std::wstring(s->current->log_words) + L" " + parent + L": could not be listed; skipped.");
        return;
    }
    for (const std::wstring& name : names) {
        if (s->ended()) return;
        consider_folder(s, {s->current->log_words, joined(parent, name), {}, {}, 0});
    }
}

const wchar_t* root_name(HKEY root) { return root == HKEY_LOCAL_MACHINE ? L"HKLM" : L"HKCU"; }

// The subkeys of root\path in a view, with one line when the key is there
// but cannot be read.
std::vector<std::wstring> subkeys_of(HKEY root, const std::wstring& path, REGSAM view) {
    std::vector<std::wstring> names;
    registry_key key;
    if (!open_registry_key(root, path, view, &key)) {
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
    looked(s);
    const std::wstring games = L"SOFTWARE\\GOG.com\\Games";
    for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
        for (const std::wstring& id : subkeys_of(root, games, KEY_WOW64_32KEY)) {
            if (s->ended()) return;
            const std::wstring where = L"GOG key " + std::wstring(root_name(root)) + L"\\" + games + L"\\" + id;
            registry_key key;
            if (!open_registry_key(root, games + L"\\" + id, KEY_WOW64_32KEY, &key)) {
                log_last_error(where + L": could not be read; skipped.");
                continue;
            }
            const gog_key_values values{read_registry_text(key, L"path"), read_registry_text(key, L"exe"),
                                        read_registry_text(key, L"workingDir")};
            consider_folder(s, {where, gog_key_folder(values), id, read_registry_text(key, L"gameName").value_or(L""), 0});
        }
    }
}

// Both views: a 64-bit setup writes its key where a 32-bit one does not.
// A view that shows the other's keys (a 32-bit Windows has one) gives each once.
void search_uninstall_keys(search_state* s) {
    looked(s);
    const std::wstring uninstall = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
    for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
        std::vector<std::wstring> seen;
        for (REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
            for (const std::wstring& name : subkeys_of(root, uninstall, view)) {
                if (s->ended()) return;
                if (name.size() < 4 || !str_equal_nocase(std::wstring_view(name).substr(name.size() - 4), L"_is1")) {
                    ++s->skipped;
                    continue;
                }
                registry_key key;
                if (!open_registry_key(root, uninstall + L"\\" + name, view, &key)) {
                    ++s->skipped;
                    continue;
                }
                const std::wstring location = trim_folder(read_registry_text(key, L"InstallLocation").value_or(L""));
                const std::wstring once = name + L"|" + location;
                if (std::any_of(seen.begin(), seen.end(), [&](const std::wstring& k) { return str_equal_nocase(k, once); })) {
                    continue;
                }
                seen.push_back(once);
                // A GOG setup's key is named <id>_is1.
                const std::wstring id = name.substr(0, name.size() - 4);
                const std::wstring where = L"Uninstall key " + std::wstring(root_name(root)) + L"\\" + uninstall + L"\\" + name;
                consider_folder(s, {where, location, all_digits(id) ? id : std::wstring(), {}, 0});
            }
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
    for (const std::wstring& name : manifests) {
        if (s->ended()) return;
        std::string bytes;
        steam_app app;
        if (!read_capped(L"Steam manifest", joined(steamapps, name), manifest_cap, &bytes)) continue;
        if (!parse_app_manifest(bytes, &app)) {
            log_line(L"Steam manifest " + joined(steamapps, name) + L": could not be read; skipped.");
            continue;
        }
        consider_folder(s, {L"Steam " + name, joined(joined(steamapps, L"common"), app.install_dir), {}, app.name,
                            app.size_on_disk});
    }
}

void search_steam(search_state* s) {
    looked(s);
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
    if (!s->home.empty()) {
        roots.push_back(joined(s->home, L".local\\share\\Steam"));
        roots.push_back(joined(s->home, L".steam\\steam"));
    }
    std::vector<std::wstring> libraries;
    const auto add_library = [&](const std::wstring& named) {
        std::wstring folder;
        std::wstring why;
        if (!may_look_into(s, trim_folder(named), &folder, &why)) return;
        folder = trim_folder(folder);
        folder = with_backslashes(folder);  // SteamPath is written with slashes
        for (const std::wstring& known : libraries) {
            if (str_equal_nocase(known, folder)) return;
        }
        libraries.push_back(folder);
    };
    for (const std::wstring& root : roots) {
        if (s->ended()) return;
        const std::size_t before = libraries.size();
        add_library(root);
        if (libraries.size() == before) continue;
        const std::wstring vdf = joined(libraries.back(), L"steamapps\\libraryfolders.vdf");
        std::string bytes;
        if (!is_file(vdf) || !read_capped(L"Steam library list", vdf, library_list_cap, &bytes)) continue;
        for (const std::wstring& library : parse_library_folders(bytes)) {
            // Linux Steam lists Linux paths; they are reached through Z:.
            add_library(library[0] == L'/' ? wine_path_of_linux(library) : library);
        }
    }
    if (libraries.empty()) log_line(L"Steam: not installed");
    for (const std::wstring& library : libraries) {
        if (s->ended()) return;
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

void search_heroic(search_state* s) {
    if (s->home.empty()) return;
    for (const wchar_t* list : {L".config\\heroic\\gog_store\\installed.json",
                                L".var\\app\\com.heroicgameslauncher.hgl\\config\\heroic\\gog_store\\installed.json"}) {
        const std::wstring path = joined(s->home, list);
        if (!is_file(path)) continue;
        looked(s);
        std::string bytes;
        if (!read_capped(L"Heroic", path, heroic_list_cap, &bytes)) continue;
        for (const heroic_install& install : parse_heroic_installed(bytes)) {
            if (s->ended()) return;
            if (install.is_dlc) continue;
            consider_folder(s, {L"Heroic " + install.app_name, wine_path_of_linux(install.install_path),
                                install.app_name, install.title, 0});
        }
    }
}

void search_games_folders(search_state* s) {
    if (s->home.empty()) return;
    consider_subfolders(s, joined(s->home, L"Games"), false);
    if (!s->ended()) consider_subfolders(s, joined(s->home, L"Games\\Heroic"), false);
}

void search_gog_games(search_state* s) { consider_subfolders(s, L"C:\\GOG Games", true); }

// The user's Downloads folder, as the shell knows it; empty when it does not.
std::wstring downloads_folder() {
    using known_folder_fn = HRESULT(WINAPI*)(REFKNOWNFOLDERID, DWORD, HANDLE, PWSTR*);
    // Looked up when searched: importing shell32 would load it, and all it
    // pulls in, at every start.
    const auto known_folder = system_function<known_folder_fn>(L"shell32.dll", "SHGetKnownFolderPath");
    if (!known_folder) return {};
    PWSTR path = nullptr;
    std::wstring folder;
    // The shell allocates the string, so it is copied first and then freed here, whether or not
    // the call succeeded.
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

// Has the signature CreateThread demands, yet is also called directly on the current thread. The
// answer travels in the header_question, so the return value carries nothing.
DWORD WINAPI ask_innoextract(void* parameter) {
    header_question* q = static_cast<header_question*>(parameter);
    q->result = run_tool_until(q->paths->innoextract_path, q->arguments, q->paths->launcher_dir, q->stop, {}, &q->output);
    return 0;
}

// What innoextract said of a setup's headers.
enum class setup_heard { unreadable, not_a_listing, no_game_data, game_data };

// Asks innoextract what the setup is, reading only its headers: the listing
// a launch from it reads too (kept in *listing when it holds gamedata.bin,
// so that the launch need not ask again) and, when an installed copy's id
// could tell it from another game, its GOG id. Each question is a process
// start, which Wine makes slow, so the two run side by side; the search's
// end ends both.
setup_heard read_setup_headers(search_state* s, const std::wstring& setup, std::wstring* id,
                               std::shared_ptr<const setup_listing_text>* listing) {
    const bool id_known = std::any_of(s->found.begin(), s->found.end(), [](const source_candidate& c) {
        return c.kind == candidate_kind::installed && !c.gog_id.empty();
    });
    header_question gog_id{&s->paths, s->end, L"-s --gog-game-id " + quote_argument(setup), {}, {}};
    unique_handle beside;
    if (id_known) beside.reset(CreateThread(nullptr, 0, ask_innoextract, &gog_id, 0, nullptr));
    auto listed = std::make_shared<setup_listing_text>();
    const tool_result result = list_setup_headers(s->paths, setup, s->end, listed.get());
    if (beside) {
        // As long as the question beside takes: the search's end stops it too.
        WaitForSingleObject(beside.get(), INFINITE);
    } else if (id_known && !s->ended()) {
        ask_innoextract(&gog_id);
    }
    if (!result.started || result.exit_code != 0 ||
        judge_innoextract(result.exit_code, listed->output).fault != extraction_fault::none) {
        return setup_heard::unreadable;
    }
    // Judged as a launch judges it.
    setup_listing files;
    if (!parse_setup_listing(listed->output, true, &files)) return setup_heard::not_a_listing;
    if (!listing_holds_game_data(files)) return setup_heard::no_game_data;
    if (gog_id.result.started && gog_id.result.exit_code == 0) *id = gog_id_from_output(utf16_to_utf8(gog_id.output));
    *listing = std::move(listed);
    return setup_heard::game_data;
}

// The setups in one folder. A setup named for the game that holds the game
// data is offered as such; another setup that holds it is a guess. Only the
// setups that hold it are named in the log.
void search_setups_in(search_state* s, const std::wstring& named_folder) {
    if (named_folder.empty()) return;
    const std::wstring what = s->current->log_words;
    std::wstring folder;
    std::wstring why;
    // A folder that is not there lists nothing below.
    if (!may_look_into(s, named_folder, &folder, &why) && !why.empty()) {
        log_line(what + L" " + named_folder + L": " + why);
        return;
    }
    s->places.push_back({std::nullopt, folder});
    std::vector<std::wstring> names;
    if (!list_names(folder, store_setup_pattern, false, &names)) {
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
        if (s->ended()) return;
        const std::wstring setup = joined(folder, name);
        const auto say = [&](const std::wstring& verdict) { log_line(what + L": " + setup + L" (" + verdict + L")"); };
        if (!is_file(s->paths.innoextract_path)) {
            say(L"innoextract missing, not read");
            continue;
        }
        std::wstring id;
        std::shared_ptr<const setup_listing_text> listing;
        const setup_heard heard = read_setup_headers(s, setup, &id, &listing);
        if (heard == setup_heard::unreadable || heard == setup_heard::not_a_listing) {
            if (!s->ended()) {
                say(heard == setup_heard::unreadable ? L"innoextract cannot read it, skipped"
                                                     : L"innoextract's listing of it is not one the launcher reads, skipped");
            }
            continue;
        }
        if (heard == setup_heard::no_game_data) {
            ++s->skipped;
            continue;
        }
        std::uint64_t bytes = file_size_of(setup);
        for (const std::wstring& part : parts) {
            if (str_equal_nocase(setup_of_part(joined(folder, part)), setup)) bytes += file_size_of(joined(folder, part));
        }
        const bool named = is_setup_of_this_game(name);
        std::wstring verdict = id.empty() ? L"a setup of the game" : L"a setup of the game, GOG id " + id;
        if (!named) verdict += L", not named for it: listed as a guess";
        say(verdict);
        source_candidate candidate{candidate_kind::setup, s->current->place, setup, setup, bytes, id};
        candidate.named_by_store = named;
        candidate.rank = s->current->rank;
        candidate.listing = std::move(listing);
        add_found(s, std::move(candidate));
    }
}

void search_launcher_folder(search_state* s) { search_setups_in(s, trim_folder(s->paths.launcher_dir)); }
void search_gamefiles(search_state* s) { search_setups_in(s, s->paths.gamefiles_path); }
void search_downloads(search_state* s) { search_setups_in(s, downloads_folder()); }

// Every store, in the order the search visits them (installed copies
// before setups: a setup's id is asked for only when an installed copy's
// is known). A new store is one entry here and its look function.
const store stores[] = {
    {candidate_place::gog_key, 0, L"GOG key", L"GOG key", L"GOG keys", text_id::source_place_gog_keys, search_gog_keys},
    {candidate_place::uninstall_key, 1, L"Uninstall key", L"uninstall entry", L"uninstall entries",
     text_id::source_place_uninstall_keys, search_uninstall_keys},
    {candidate_place::steam, 3, L"Steam", L"Steam game", L"Steam games", text_id::source_place_steam, search_steam},
    {candidate_place::heroic, 2, L"Heroic", L"Heroic game", L"Heroic games", text_id::source_place_heroic, search_heroic},
    {candidate_place::games_folder, 4, L"Games folder", L"folder", L"folders", std::nullopt, search_games_folders},
    {candidate_place::gog_games, 4, L"GOG Games", L"folder", L"folders", std::nullopt, search_gog_games},
    {candidate_place::launcher_folder, 5, L"Launcher folder", L"setup", L"setups", std::nullopt, search_launcher_folder},
    {candidate_place::gamefiles, 6, L"Gamefiles", L"setup", L"setups", std::nullopt, search_gamefiles},
    {candidate_place::downloads, 7, L"Downloads", L"setup", L"setups", std::nullopt, search_downloads},
};

// Sets end when the caller's stop is set or the time is up, whichever
// comes first, so that one handle ends every wait of the search.
struct search_watch {
    HANDLE stop = nullptr;  // the caller's (null: none)
    HANDLE done = nullptr;  // the search has ended
    HANDLE end = nullptr;
};

DWORD WINAPI watch_search(void* parameter) {
    const search_watch* watch = static_cast<search_watch*>(parameter);
    const HANDLE waits[] = {watch->done, watch->stop};
    if (WaitForMultipleObjects(watch->stop ? 2 : 1, waits, FALSE, search_time_limit_ms) != WAIT_OBJECT_0) {
        SetEvent(watch->end);
    }
    return 0;
}

}  // namespace

// Tests only that the file is there, not what it holds. *data_folder is left untouched when no
// place has it.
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

bool store_record_names_game(const std::wstring& data_folder) {
    // The game's folder above its data folder (app, game or gamefiles\app).
    std::wstring root = trim_folder(data_folder);
    for (const wchar_t* below : {L"\\gamefiles\\app", L"\\app", L"\\game"}) {
        const std::wstring_view tail = below;
        if (root.size() > tail.size() && str_equal_nocase(std::wstring_view(root).substr(root.size() - tail.size()), tail)) {
            root.resize(root.size() - tail.size());
            break;
        }
    }
    for (const std::wstring& folder : {root, trim_folder(data_folder)}) {
        std::vector<std::wstring> names;
        if (!list_names(folder, L"goggame-*.info", false, &names)) continue;
        std::vector<gog_info> infos;
        for (const std::wstring& name : names) {
            std::string bytes;
            gog_info info;
            if (read_file_bytes_at_most(joined(folder, name), info_cap, &bytes) && parse_goggame_info(bytes, &info)) {
                infos.push_back(std::move(info));
            }
        }
        const std::wstring id = game_id_of_infos(infos);
        for (const gog_info& info : infos) {
            if (!id.empty() && info.game_id == id && names_this_game(info.name)) return true;
        }
    }
    // <library>\steamapps\common\<installdir>, named by a manifest in steamapps.
    const std::wstring common = parent_dir_of(root);
    if (!str_equal_nocase(file_part(common), L"common")) return false;
    const std::wstring steamapps = parent_dir_of(common);
    std::vector<std::wstring> manifests;
    if (!str_equal_nocase(file_part(steamapps), L"steamapps") ||
        !list_names(steamapps, L"appmanifest_*.acf", false, &manifests)) {
        return false;
    }
    for (const std::wstring& name : manifests) {
        std::string bytes;
        steam_app app;
        if (read_file_bytes_at_most(joined(steamapps, name), manifest_cap, &bytes) && parse_app_manifest(bytes, &app) &&
            str_equal_nocase(app.install_dir, file_part(root)) && names_this_game(app.name)) {
            return true;
        }
    }
    return false;
}

std::wstring no_game_data_sentence(const std::wstring& folder) {
    return trim_folder(folder) + L" has no gamedata.bin in itself, app\\, game\\ or gamefiles\\app\\.";
}

namespace {

void log_stopped() { log_line(L"The search for the game data was stopped."); }

void log_time_limit() {
    log_line(L"The search for the game data took " + std::to_wstring(search_time_limit_ms / 1000) +
             L" s and ended there with what it had found.");
}

source_search ranked_result(std::vector<source_candidate> found, std::vector<searched_place> places) {
    rank_candidates(&found);
    log_line(found.empty() ? L"No game data found." : L"Found " + std::to_wstring(found.size()) + L" sources of game data.");
    return source_search{std::move(found), std::move(places), false};
}

}  // namespace

source_search search_game_sources(const launcher_paths& paths, HANDLE stop, search_so_far* so_far) {
    log_line(L"Looking for the game data...");
    unique_handle end(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    unique_handle done(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    search_watch watch{stop, done.get(), end.get()};
    unique_handle watcher;
    if (end && done) watcher.reset(CreateThread(nullptr, 0, watch_search, &watch, 0, nullptr));
    // Without its watcher the search still ends at the caller's stop; the
    // time limit is then kept between places only.
    search_state s{paths, watcher ? end.get() : stop, GetTickCount64() + search_time_limit_ms, linux_home_under_wine(),
                   {}, {}, nullptr, 0, filled_drive_types(), so_far};
    for (const store& each : stores) {
        if (s.ended() || GetTickCount64() >= s.deadline) break;
        s.current = &each;
        s.skipped = 0;
        each.look(&s);
        if (s.skipped > 0) {
            log_line(std::wstring(each.log_words) + L": " + std::to_wstring(s.skipped) + L" other " +
                     (s.skipped == 1 ? each.skipped_one : each.skipped_many) + L" skipped (no game data there).");
        }
        tell_so_far(&s);
    }
    const bool stopped = stop_requested(stop);
    const bool timed_out = !stopped && (stop_requested(s.end) || GetTickCount64() >= s.deadline);
    if (done) SetEvent(done.get());
    if (watcher) WaitForSingleObject(watcher.get(), INFINITE);
    std::unique_lock<std::mutex> hold;
    if (so_far) {
        // The caller that went on has logged the search's end already; one
        // that would go on now waits for these last lines instead.
        hold = std::unique_lock<std::mutex>(so_far->lock);
        if (so_far->left) return source_search{{}, {}, stopped};
        so_far->ending = true;
    }
    if (stopped) {
        log_stopped();
        return source_search{{}, std::move(s.places), true};
    }
    if (timed_out) log_time_limit();
    return ranked_result(std::move(s.found), std::move(s.places));
}

bool leave_search(search_so_far* so_far, bool stopped, source_search* result) {
    std::vector<source_candidate> found;
    std::vector<searched_place> places;
    {
        const std::lock_guard<std::mutex> hold(so_far->lock);
        if (so_far->ending) return false;
        so_far->left = true;
        found = so_far->found;
        places = so_far->places;
    }
    if (stopped) {
        log_stopped();
        *result = source_search{{}, std::move(places), true};
        return true;
    }
    log_time_limit();
    *result = ranked_result(std::move(found), std::move(places));
    return true;
}
