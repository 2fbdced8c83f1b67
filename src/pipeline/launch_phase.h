#pragma once
// The steps of a launch that the window shows on its status line. Stages
// report a phase; the window owns the words.
enum class launch_phase : int {
    preparing_game_data,
    extracting,
    converting_dialog,
    patching_config,
    launching_game,
    game_exited,
};
