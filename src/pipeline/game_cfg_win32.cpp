#include "pipeline/game_cfg_win32.h"

#include <windows.h>

#include "common/ansi_code_page_win32.h"
#include "common/file_calls_win32.h"
#include "common/file_io_win32.h"
#include "common/text_codec.h"
#include "logging/file_write_log_win32.h"
#include "logging/log_sink.h"
#include "pipeline/display_mode_win32.h"

bool prepare_game_cfg(const launcher_paths& paths, std::wstring* assets_cfg_path) {
    path_join(assets_cfg_path, paths.assets_path, L"qor.cfg");
    if (!is_file(paths.template_cfg_path)) {
        log_line(L"ERROR: template qor.cfg missing next to launcher.");
        return false;
    }
    if (is_file(*assets_cfg_path)) return true;
    // Written as every file of the player's is, so a power cut leaves no cut
    // copy that later launches would keep for good. The copy takes none of
    // the template's attributes: a read-only one would make every patch, and
    // so every launch, fail; what it holds is the launcher's to rewrite.
    std::string bytes;
    file_write_outcome outcome;
    if (!read_file_bytes(paths.template_cfg_path, &bytes)) {
        log_last_error(L"Failed to read " + paths.template_cfg_path);
    } else if (!write_file_atomic(*assets_cfg_path, bytes, &outcome)) {
        log_last_error(outcome.failed_step);
    } else {
        return true;
    }
    log_line(L"ERROR: failed to copy template qor.cfg into assets.");
    return false;
}

video_mode_choice choose_video_mode(const launcher_config& config) {
    DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    // When the read fails, the flag makes choose_video_mode_for return its defaults, and the
    // launch goes on with 1024x768.
    const bool read = current_display_api().read_current(&mode) != FALSE;
    const video_mode_choice choice = choose_video_mode_for(read, static_cast<std::int32_t>(mode.dmPelsWidth),
                                                           static_cast<std::int32_t>(mode.dmPelsHeight));
    log_line(video_mode_log_line(choice, config.bits));
    return choice;
}

bool patch_game_cfg(const std::wstring& assets_cfg_path, const video_mode_choice& choice,
                    const launcher_config& config, const launch_reporter& reporter) {
    report_phase(reporter, launch_phase::patching_config);
    std::string bytes;
    std::string patched;
    // Each step runs only if the one before it succeeded. A failed decode logs no cause of its
    // own, only the closing error line.
    bool ok = read_file_bytes(assets_cfg_path, &bytes);
    if (!ok) log_last_error(L"Failed to read " + assets_cfg_path);
    if (ok) {
        ok = patch_game_cfg_bytes(bytes, decode_ansi_code_page, choice.video_width, choice.video_height, config.bits,
                                  config.fullscreen, &patched);
    }
    if (ok) {
        file_write_outcome outcome;
        ok = write_file_atomic(assets_cfg_path, patched, &outcome);
        if (ok) {
            log_in_place_write(outcome);
        } else {
            // The system error is logged before anything else, because later calls may overwrite
            // GetLastError.
            log_last_error(outcome.failed_step);
            // The outcome is reported after a failure too, since the write may have left the
            // atomic path before it failed.
            log_in_place_write(outcome);
        }
    }
    if (!ok) log_line(L"ERROR: failed to patch qor.cfg.");
    return ok;
}
