#include "pipeline/game_data_win32.h"

#include <windows.h>

#include "common/file_calls_win32.h"
#include "common/file_io_win32.h"
#include "common/stop_event_win32.h"
#include "common/folder_walk_win32.h"
#include "common/text.h"
#include "logging/child_process_win32.h"
#include "logging/log_sink.h"
#include "pipeline/game_data_rules.h"
#include "pipeline/tree_copy_win32.h"
#include "pipeline/tree_merge_win32.h"
#include "pipeline/tree_removal_win32.h"

namespace {

// A folder, and not a link to one: nothing is merged from outside the extraction.
bool is_real_folder(const std::wstring& path) {
    const DWORD a = file_attributes(path);
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) && !(a & FILE_ATTRIBUTE_REPARSE_POINT);
}

// The first "setup_qor*.exe" file that the gamefiles folder lists, if any.
bool find_setup_in_gamefiles(const launcher_paths& paths, std::wstring* setup_path) {
    std::wstring pattern;
    path_join(&pattern, paths.gamefiles_path, L"setup_qor*.exe");
    folder_listing listing;
    if (!open_listing(pattern, &listing)) return false;
    while (next_listed(&listing)) {
        if (!(listing.entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            path_join(setup_path, paths.gamefiles_path, listing.entry.cFileName);
            return true;
        }
    }
    return false;
}

bool copy_installed_game(const launcher_paths& paths, const std::wstring& installed_app,
                         const launch_reporter& reporter, HANDLE stop) {
    log_line(L"Copying files from installed game directory...");
    std::wstring source_data;
    path_join(&source_data, installed_app, L"gamedata.bin");
    if (!is_file(source_data)) {
        log_line(L"ERROR: failed to copy files from installed game directory.");
        return false;
    }
    if (!paths.assets_path.empty()) make_dirs(paths.assets_path);
    // One walk first, so the player sees how far the copy has come of how much.
    report_phase(reporter, launch_phase::copying_game_data);
    const std::uint64_t total = size_of_tree(installed_app).bytes;
    progress_pacer pacer;
    std::uint64_t done = 0;
    report_progress(reporter, &pacer, launch_progress{launch_phase::copying_game_data, 0, total});
    const auto on_file_done = [&](std::uint64_t bytes) {
        done += bytes;
        report_progress(reporter, &pacer, launch_progress{launch_phase::copying_game_data, done, total});
    };
    if (!copy_tree(installed_app, paths.assets_path, stop, on_file_done)) {
        if (stop_requested(stop)) return false;
        log_line(L"ERROR: failed to copy files from installed game directory.");
        return false;
    }
    report_progress(reporter, &pacer, launch_progress{launch_phase::copying_game_data, done, total}, true);
    if (!is_file(paths.gamedata_path)) {
        log_line(L"ERROR: copied files but gamedata.bin is still missing.");
        return false;
    }
    log_line(L"Installed files copied successfully.");
    return true;
}

// Puts the unpacked files into place without replacing any file that is
// already there (a player's own edits stay).
bool merge_extraction(const launcher_paths& paths, const std::wstring& extraction_folder, HANDLE stop) {
    std::wstring top_data;
    std::wstring app_folder;
    path_join(&top_data, extraction_folder, L"gamedata.bin");
    path_join(&app_folder, extraction_folder, extraction_app_name);
    const merge_plan plan = choose_merge(is_file(top_data), is_real_folder(app_folder));
    if (plan.into_assets) create_folder(paths.assets_path);
    const std::wstring& destination = plan.into_assets ? paths.assets_path : paths.gamefiles_path;

    const std::wstring_view left_out = plan.leave_out_app ? extraction_app_name : std::wstring_view();
    if (!merge_tree(extraction_folder, destination, left_out, stop) || !is_file(paths.gamedata_path)) {
        if (stop_requested(stop)) return false;
        log_line(L"ERROR: extracted game files could not be merged or gamedata.bin is still missing.");
        return false;
    }
    if (plan.merge_app_contents && !merge_tree(app_folder, destination, std::wstring_view(), stop)) {
        if (stop_requested(stop)) return false;
        log_line(L"ERROR: extracted app files could not be merged.");
        return false;
    }
    return true;
}

std::wstring assets_cfg_of(const launcher_paths& paths) {
    std::wstring cfg;
    path_join(&cfg, paths.assets_path, L"qor.cfg");
    return cfg;
}

// The configuration that came with the setup would stand in for the
// launcher's template; without it the template is copied in its place. A
// qor.cfg that was there before the merge is the player's (the merge never
// replaces a file) and stays.
void delete_setup_cfg(const launcher_paths& paths, bool players_own) {
    const std::wstring cfg = assets_cfg_of(paths);
    if (players_own || !is_file(cfg)) return;
    if (delete_file(cfg)) {
        log_line(L"Deleted gamefiles/app/qor.cfg after extraction.");
    } else {
        log_line(L"WARNING: failed to delete gamefiles/app/qor.cfg.");
    }
}

bool extract_setup(const launcher_paths& paths, const std::wstring& setup_path, const launch_reporter& reporter,
                   HANDLE stop) {
    log_line(L"Running innoextract...");
    if (!is_file(paths.innoextract_path)) {
        log_line(L"ERROR: innoextract missing.");
        return false;
    }
    std::wstring extraction_folder;
    path_join(&extraction_folder, paths.gamefiles_path, extraction_folder_name);
    // What an earlier run left there (a failed extraction is kept to show
    // what was unpacked) must not decide this run's layout. What cannot be
    // removed (a file held open, a link Wine cannot name) stays, and the
    // merge then says which file it could not take.
    if (!remove_folder_tree(extraction_folder)) {
        log_line(L"WARNING: could not empty the extraction folder " + extraction_folder + L".");
    }
    report_phase(reporter, launch_phase::extracting);
    // The files unpacked so far, counted in the scratch folder while innoextract runs.
    progress_pacer pacer;
    const auto count_extracted = [&] {
        if (!reporter.window) return;
        const launch_progress progress{launch_phase::extracting, size_of_tree(extraction_folder).files, 0};
        report_progress(reporter, &pacer, progress);
    };
    const tool_result result =
        run_tool_until(paths.innoextract_path, innoextract_arguments(setup_path, extraction_folder),
                       paths.gamefiles_path, stop, count_extracted);
    if (result.stopped) {
        // A stopped extraction is half done: nothing of it is worth keeping.
        remove_folder_tree(extraction_folder);
        return false;
    }
    if (!result.started || result.exit_code != 0) {
        log_line(L"ERROR: innoextract failed.");
        return false;
    }
    const bool players_cfg = is_file(assets_cfg_of(paths));
    // After a failure the scratch folder stays, to show what was unpacked.
    if (!merge_extraction(paths, extraction_folder, stop)) {
        if (stop_requested(stop)) remove_folder_tree(extraction_folder);
        return false;
    }
    // A leftover harms nothing (the next extraction empties it first), but
    // the player should know where the space went.
    if (!remove_folder_tree(extraction_folder)) {
        log_line(L"WARNING: could not remove the extraction folder " + extraction_folder + L".");
    }
    log_line(L"innoextract succeeded.");
    delete_setup_cfg(paths, players_cfg);
    return true;
}

}  // namespace

bool provision_game_data(const launcher_paths& paths, const game_data_source& source,
                         const launch_reporter& reporter, HANDLE stop) {
    if (is_file(paths.gamedata_path)) {
        log_line(L"Game data present.");
        return true;
    }
    report_phase(reporter, launch_phase::preparing_game_data);
    log_line(L"Game data missing (gamedata.bin).");
    log_line(L"Please supply either a GOG setup or Installed files.");
    if (!source.installed_app.empty()) return copy_installed_game(paths, source.installed_app, reporter, stop);

    std::wstring setup_path;
    if (!source.installer.empty()) {
        setup_path = cut_text(source.installer, path_capacity);
        log_line(L"Using GOG setup selected by the user.");
        return extract_setup(paths, setup_path, reporter, stop);
    }
    if (!find_setup_in_gamefiles(paths, &setup_path)) {
        log_line(L"No GOG setup available.");
        log_line(L"Please supply either a GOG setup or Installed files.");
        return false;
    }
    log_line(L"Found GOG setup in gamefiles.");
    return extract_setup(paths, setup_path, reporter, stop);
}
