#include "pipeline/dialog_audio_win32.h"

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/file_io_win32.h"
#include "common/folder_walk_win32.h"
#include "common/text.h"
#include "common/file_stamp_win32.h"
#include "logging/file_write_log_win32.h"
#include "logging/log_sink.h"
#include "pipeline/dialog_audio_runs_win32.h"
#include "gamedata/game_data_check_win32.h"

namespace {

enum class wav_listing { listed, none, broke_off };

// The names of the folder's *.wav files (folders skipped), in the order the
// folder lists them, and their sizes together in bytes. none when the
// listing cannot start: nothing matches.
// broke_off (GetLastError kept) when the system could not read the folder to
// its end: what was listed is not every file.
wav_listing list_dialog_wavs(const std::wstring& folder, std::vector<std::wstring>* names, std::uint64_t* bytes) {
    std::wstring pattern;
    path_join(&pattern, folder, L"*.wav");
    folder_listing listing;
    if (!open_listing(pattern, &listing)) return wav_listing::none;
    while (next_listed(&listing)) {
        if (listing.entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        names->push_back(listing.entry.cFileName);
        *bytes += size_in_bytes(listing.entry);
    }
    return listing.read_error == ERROR_SUCCESS ? wav_listing::listed : wav_listing::broke_off;
}

}  // namespace

bool convert_dialog_audio(const launcher_config& config, const launcher_paths& paths, const launch_reporter& reporter,
                          HANDLE stop) {
    if (!config.convert_dialog) {
        log_line(L"Dialog conversion disabled.");
        return true;
    }
    if (is_file(paths.convert_marker_path)) {
        log_line(L"Dialog conversion skipped (marker exists).");
        return true;
    }
    if (!is_folder(paths.dialog_path) || !is_file(paths.ffmpeg_path)) {
        log_line(L"Dialog conversion skipped (missing Dialog dir or ffmpeg).");
        return true;
    }
    report_phase(reporter, launch_phase::converting_dialog);
    log_line(L"Converting dialog WAV files...");

    std::vector<std::wstring> names;
    std::uint64_t bytes = 0;
    const wav_listing listed = list_dialog_wavs(paths.dialog_path, &names, &bytes);
    if (listed == wav_listing::broke_off) {
        log_last_error(L"ERROR: could not list the dialog folder " + paths.dialog_path);
        return false;
    }
    if (listed == wav_listing::none) {
        log_line(L"No dialog WAV files found.");
    } else {
        // Each converted file is recorded as it replaces its source, and the
        // record is saved whichever way the conversion ends: an interrupted
        // one is resumed next time, never taken for damage to repair.
        rerecording record;
        start_rerecording(paths, &record);
        const bool converted = convert_dialog_files(paths, names, bytes, reporter, stop,
                                                    [&](const std::wstring& source) { rerecord_file(&record, source); });
        finish_rerecording(&record);
        if (!converted) return false;
    }

    ensure_parent_dir(paths.convert_marker_path);
    file_write_outcome outcome;
    const bool written = write_file_atomic(paths.convert_marker_path, "dialog conversion completed\n", &outcome);
    if (written) {
        log_in_place_write(outcome);
    } else {
        log_last_error(outcome.failed_step);
        log_in_place_write(outcome);
        // The conversion itself is done; without the marker it runs again next time.
        log_line(L"WARNING: failed to write the dialog conversion marker; the next launch converts again.");
    }
    log_line(L"Dialog conversion complete. Marker written.");
    return true;
}
