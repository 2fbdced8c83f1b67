#include "ui/status_text.h"

const wchar_t* status_text_of(launch_phase phase) {
    switch (phase) {
        case launch_phase::preparing_game_data: return L"Preparing game data...";
        case launch_phase::extracting: return L"Extracting...";
        case launch_phase::converting_dialog: return L"Converting dialog audio...";
        case launch_phase::patching_config: return L"Patching config...";
        case launch_phase::launching_game: return L"Launching game...";
        case launch_phase::game_exited: return L"Game exited";
    }
    return L"Working...";
}
