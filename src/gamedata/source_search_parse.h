#pragma once
// What the places that know of an installed game write, read without any
// file system: the GOG client's registry values, Steam's library list and
// app manifests, the goggame-<id>.info beside a GOG install, Heroic's list
// of installed GOG games, and what innoextract says of a setup's headers.
// Each reader takes what others wrote and may meet anything: it never
// fails loudly, it gives what it could make out.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A folder as a registry value or a file names it, without the separators
// at its end; a drive root keeps its own ("C:\").
std::wstring trim_folder(std::wstring_view folder);

// What a folder that a store's key or file names is to the search. Only a
// full drive path (D:\Games\Qor, either separator) or a network path
// (\\server\share\...), at most 1039 units, is looked at; a relative path,
// a bare "C:", a device or namespace form (\\.\pipe\x, \\?\GLOBALROOT\...,
// \??\...) is not. \\?\D:\x counts as D:\x and \\?\UNC\server\share as
// \\server\share; *probed gets that plain form.
enum class searched_path_form { refused, drive, network };
searched_path_form searched_path_form_of(std::wstring_view path, std::wstring* probed);

// A GOG id's form: one digit or more, nothing else.
bool all_digits(std::wstring_view text);

// The values of HKLM/HKCU\SOFTWARE\GOG.com\Games\<id>, each absent or not.
struct gog_key_values {
    std::optional<std::wstring> path;
    std::optional<std::wstring> exe;
    std::optional<std::wstring> working_dir;
};
// The game's folder: `path`, else the folder of `exe`, else `workingDir`,
// the first that is not blank; empty when none is.
std::wstring gog_key_folder(const gog_key_values& values);

// Steam's steamapps\libraryfolders.vdf: the library folders it lists, in
// its order, in both forms ("1" "D:\\Lib" of old, "1" { "path" "D:\\Lib" } now).
std::vector<std::wstring> parse_library_folders(std::string_view vdf);

// An steamapps\appmanifest_<id>.acf: the game's folder below steamapps\common.
struct steam_app {
    std::wstring app_id;
    std::wstring name;
    std::wstring install_dir;
    std::uint64_t size_on_disk = 0;
};
// False without an installdir that is one plain folder name.
bool parse_app_manifest(std::string_view acf, steam_app* app);

// A goggame-<id>.info: the product and the game it belongs to (a DLC names
// its base game as rootGameId; a game names itself or nothing).
struct gog_info {
    std::wstring game_id;
    std::wstring root_game_id;
    std::wstring name;
};
bool parse_goggame_info(std::string_view json, gog_info* info);
// The game a folder holds, from the goggame-*.info files it has: the id of
// the one that is no DLC (rootGameId its own or absent), else the root that
// the DLCs name. Empty when they name more than one game or none.
std::wstring game_id_of_infos(const std::vector<gog_info>& infos);

// ~/.config/heroic/gog_store/installed.json: each installed GOG product.
struct heroic_install {
    std::wstring app_name;  // the GOG id
    std::wstring title;     // the game's name, where Heroic writes it
    std::wstring install_path;  // a Linux path
    bool is_dlc = false;
};
std::vector<heroic_install> parse_heroic_installed(std::string_view json);

// A Linux path as Wine's drive Z: shows it; empty for anything not absolute.
std::wstring wine_path_of_linux(std::wstring_view linux_path);

// The Linux home as the Windows side reaches it under Wine. Wine does not
// pass HOME to Windows programs; it gives the Unix home as WINEHOMEDIR, in
// the NT form "\??\Z:\home\<user>" (the prefix taken off here). HOME, a
// Linux path, counts only when WINEHOMEDIR is absent or not a drive path
// (a runner that passes HOME itself). Empty when neither gives one.
std::wstring wine_home_folder(std::wstring_view wine_home_dir, std::wstring_view home);

// innoextract -s --gog-game-id: the id it printed (digits), or empty.
std::wstring gog_id_from_output(std::string_view output);

// A part of a multi-part setup ("setup_qor_1.0-1.bin") names its setup
// program ("setup_qor_1.0.exe" in the same folder); anything else: empty.
std::wstring setup_of_part(std::wstring_view path);
