#include "pipeline/dialog_audio_win32.h"

#include <windows.h>

#include "common/file_io_win32.h"
#include "common/folder_walk_win32.h"
#include "common/text.h"
#include "logging/child_process_win32.h"
#include "logging/command_line.h"
#include "logging/log_sink.h"
#include "pipeline/fs_helpers_win32.h"

namespace {

// One file: ffmpeg writes "<name>.tmp" beside it, which then replaces it.
bool convert_one(const launcher_paths& paths, const std::wstring& name) {
    std::wstring source;
    path_join(&source, paths.dialog_path, name);
    const std::wstring temp = cut_text(source + L".tmp", path_capacity);
    log_line(cut_text(L"Converting " + name, 1024));

    std::wstring arguments = L"-y -hide_banner -nostdin -v error -nostats -i";
    append_argument(&arguments, source);
    arguments += L" -ac 1 -ar 22050 -c:a pcm_s16le -f wav";
    append_argument(&arguments, temp);
    const tool_result result = run_tool(paths.ffmpeg_path, cut_text(arguments, command_line_capacity), paths.dialog_path);
    if (!result.started || result.exit_code != 0 || !is_file(temp)) {
        log_line(L"ERROR: ffmpeg conversion failed.");
        return false;
    }
    if (!MoveFileExW(temp.c_str(), source.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        log_last_error(L"MoveFileExW failed for " + source);
        log_line(L"ERROR: failed to replace WAV with converted output.");
        DeleteFileW(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace

bool convert_dialog_audio(const launcher_config& config, const launcher_paths& paths, const launch_reporter& reporter) {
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

    std::wstring pattern;
    path_join(&pattern, paths.dialog_path, L"*.wav");
    folder_listing listing;
    if (!open_listing(pattern, &listing)) {
        log_line(L"No dialog WAV files found.");
    } else {
        while (next_listed(&listing)) {
            if (listing.entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
            if (!convert_one(paths, listing.entry.cFileName)) return false;
        }
    }

    ensure_parent_dir(paths.convert_marker_path);
    std::wstring failed_step;
    if (!write_file_atomic(paths.convert_marker_path, "dialog conversion completed\n", &failed_step)) {
        log_last_error(failed_step);
        // The conversion itself is done; without the marker it runs again next time.
        log_line(L"WARNING: failed to write the dialog conversion marker; the next launch converts again.");
    }
    log_line(L"Dialog conversion complete. Marker written.");
    return true;
}
