#include "pipeline/game_data_win32.h"

#include <windows.h>

#include "config/text.h"
#include "logging/child_process_win32.h"
#include "logging/command_line.h"
#include "logging/log_sink.h"
#include "pipeline/fs_helpers_win32.h"
#include "ui/ui_handles_win32.h"

namespace {

bool is_file(const std::wstring& path) {
    const DWORD a = GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

// The first "setup_qor*.exe" file in the gamefiles folder, if any.
bool find_setup_in_gamefiles(const launcher_paths& paths, std::wstring* setup_path) {
    std::wstring pattern;
    path_join(&pattern, paths.gamefiles_path, L"setup_qor*.exe");
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW(pattern.c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return false;
    bool found = false;
    do {
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            path_join(setup_path, paths.gamefiles_path, entry.cFileName);
            found = true;
        }
    } while (!found && FindNextFileW(find, &entry));
    FindClose(find);
    return found;
}

bool copy_installed_game(const launcher_paths& paths) {
    log_line(L"Copying files from installed game directory...");
    std::wstring source_data;
    path_join(&source_data, paths.chosen_installed_app, L"gamedata.bin");
    if (!is_file(source_data)) {
        log_line(L"ERROR: failed to copy files from installed game directory.");
        return false;
    }
    if (!paths.assets_path.empty()) make_dirs(paths.assets_path);
    if (!copy_tree(paths.chosen_installed_app, paths.assets_path)) {
        log_line(L"ERROR: failed to copy files from installed game directory.");
        return false;
    }
    if (!is_file(paths.gamedata_path)) {
        log_line(L"ERROR: copied files but gamedata.bin is still missing.");
        return false;
    }
    log_line(L"Installed files copied successfully.");
    return true;
}

// Unpacks a GOG setup program into a scratch folder below gamefiles. Merging
// the unpacked files into place is not in this build yet, and the log says so.
bool extract_setup(const launcher_paths& paths, const std::wstring& setup_path) {
    log_line(L"Running innoextract...");
    if (!is_file(paths.innoextract_path)) {
        log_line(L"ERROR: innoextract missing.");
        return false;
    }
    std::wstring extraction_folder;
    path_join(&extraction_folder, paths.gamefiles_path, L".qor-installer-extract");
    std::wstring arguments = quote_argument(setup_path) + L" -d";
    append_argument(&arguments, extraction_folder);
    set_status(L"Extracting...");
    const tool_result result =
        run_tool(paths.innoextract_path, cut_text(arguments, command_line_capacity), paths.gamefiles_path);
    if (!result.started || result.exit_code != 0) {
        log_line(L"ERROR: innoextract failed.");
        return false;
    }
    log_line(L"WARNING: merging the files of a GOG setup is not available in this build.");
    log_line(L"ERROR: extracted game files could not be merged or gamedata.bin is still missing.");
    return false;
}

}  // namespace

bool provision_game_data(const launcher_paths& paths) {
    if (is_file(paths.gamedata_path)) {
        log_line(L"Game data present.");
        return true;
    }
    set_status(L"Preparing game data...");
    log_line(L"Game data missing (gamedata.bin).");
    log_line(L"Please supply either a GOG setup or Installed files.");
    if (!paths.chosen_installed_app.empty()) return copy_installed_game(paths);

    std::wstring setup_path;
    if (!paths.chosen_installer.empty()) {
        setup_path = cut_text(paths.chosen_installer, path_capacity);
        log_line(L"Using GOG setup selected by the user.");
        return extract_setup(paths, setup_path);
    }
    if (!find_setup_in_gamefiles(paths, &setup_path)) {
        log_line(L"No GOG setup available.");
        log_line(L"Please supply either a GOG setup or Installed files.");
        return false;
    }
    log_line(L"Found GOG setup in gamefiles.");
    return extract_setup(paths, setup_path);
}
