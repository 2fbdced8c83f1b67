/*
 * Turns a launch phase, or a phase with its counts, into the wide text shown for it. The words,
 * the thousands separator and the decimal mark all come from ui_text and ui_format, so the result
 * follows the language in use. progress_text_of picks the number style by phase and falls back to
 * status_text_of for a phase without counts of its own.
 */
#include "ui/status_text.h"

#include "lang/ui_text.h"

// Returns a pointer into the string ui_text gives, not a copy, so it holds only as long as that
// string stays unchanged.
const wchar_t* status_text_of(launch_phase phase) {
    switch (phase) {
        case launch_phase::preparing_game_data: return ui_text(text_id::main_preparing_game_data).c_str();
        case launch_phase::extracting: return ui_text(text_id::main_extracting).c_str();
        case launch_phase::converting_dialog: return ui_text(text_id::main_converting_dialog).c_str();
        case launch_phase::patching_config: return ui_text(text_id::main_patching_config).c_str();
        case launch_phase::launching_game: return ui_text(text_id::main_launching_game).c_str();
        case launch_phase::game_exited: return ui_text(text_id::main_game_exited).c_str();
        case launch_phase::copying_game_data: return ui_text(text_id::main_copying_game_data).c_str();
        case launch_phase::verifying_game_data: return ui_text(text_id::main_verifying_game_data).c_str();
        case launch_phase::repairing_game_data: return ui_text(text_id::main_repairing_game_data).c_str();
    }
    // Reached only by a value that no case above names.
    return ui_text(text_id::main_working).c_str();
}

std::wstring grouped_number(std::uint64_t value) {
    const std::wstring& separator = ui_text(text_id::number_thousands);
    std::wstring digits = std::to_wstring(value);
    // Works from the right, so an insertion never shifts a place still to come: 1234567 gets a
    // separator at 4, then at 1. Stopping once i is 3 or less keeps one from landing in front of
    // 123456.
    for (std::size_t i = digits.size(); i > 3; i -= 3) digits.insert(i - 3, separator);
    return digits;
}

std::wstring gigabytes(std::uint64_t bytes) {
    // Whole tenths, cut by integer division: 3987654321 gives 39, shown as 3 and 9 around the
    // decimal mark. Anything under 100000000 bytes shows as zero.
    const std::uint64_t tenths = bytes / 100000000ull;
    return std::to_wstring(tenths / 10) + ui_text(text_id::number_decimal) + std::to_wstring(tenths % 10);
}

std::wstring progress_text_of(const launch_progress& progress) {
    switch (progress.phase) {
        case launch_phase::converting_dialog:
            return ui_format(text_id::main_converting_dialog_progress,
                             {grouped_number(progress.done), grouped_number(progress.total)});
        case launch_phase::extracting:
            // Bytes of the setup's listed total, or files where it lists none.
            if (progress.total) {
                return ui_format(text_id::main_extracting_bytes_progress,
                                 {gigabytes(progress.done), gigabytes(progress.total)});
            }
            return ui_format(text_id::main_extracting_progress, {grouped_number(progress.done)});
        case launch_phase::copying_game_data:
            return ui_format(text_id::main_copying_progress, {gigabytes(progress.done), gigabytes(progress.total)});
        case launch_phase::verifying_game_data:
            return ui_format(text_id::main_verifying_progress, {gigabytes(progress.done), gigabytes(progress.total)});
        default: return status_text_of(progress.phase);
    }
}
