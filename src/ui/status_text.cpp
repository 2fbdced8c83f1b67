#include "ui/status_text.h"

const wchar_t* status_text_of(launch_phase phase) {
    switch (phase) {
        case launch_phase::preparing_game_data: return L"Preparing game data...";
        case launch_phase::extracting: return L"Extracting...";
        case launch_phase::converting_dialog: return L"Converting dialog audio...";
        case launch_phase::patching_config: return L"Patching config...";
        case launch_phase::launching_game: return L"Launching game...";
        case launch_phase::game_exited: return L"Game exited";
        case launch_phase::copying_game_data: return L"Copying game data...";
        case launch_phase::verifying_game_data: return L"Verifying game data...";
        case launch_phase::repairing_game_data: return L"Repairing game data...";
    }
    return L"Working...";
}

std::wstring grouped_number(std::uint64_t value) {
    std::wstring digits = std::to_wstring(value);
    for (std::size_t i = digits.size(); i > 3; i -= 3) digits.insert(i - 3, 1, L',');
    return digits;
}

std::wstring gigabytes(std::uint64_t bytes) {
    const std::uint64_t tenths = bytes / 100000000ull;
    return std::to_wstring(tenths / 10) + L"." + std::to_wstring(tenths % 10);
}

std::wstring progress_text_of(const launch_progress& progress) {
    switch (progress.phase) {
        case launch_phase::converting_dialog:
            return L"Converting dialog audio: " + grouped_number(progress.done) + L" of " +
                   grouped_number(progress.total) + L"...";
        case launch_phase::extracting:
            return L"Extracting game data: " + grouped_number(progress.done) + L" files...";
        case launch_phase::copying_game_data:
            return L"Copying game data: " + gigabytes(progress.done) + L" of " + gigabytes(progress.total) + L" GB...";
        case launch_phase::verifying_game_data:
            return L"Verifying game data: " + gigabytes(progress.done) + L" of " + gigabytes(progress.total) +
                   L" GB...";
        default: return status_text_of(progress.phase);
    }
}
