#pragma once
// The steps of a launch that the window shows on its status line. Stages
// report a phase, and how far a long one has come; the window owns the words.
#include <cstdint>

enum class launch_phase : int {
    preparing_game_data,
    extracting,
    converting_dialog,
    patching_config,
    launching_game,
    game_exited,
    copying_game_data,
    verifying_game_data,
    repairing_game_data,
};

// How far a long phase has come: files converted or extracted, bytes copied.
struct launch_progress {
    launch_phase phase = launch_phase::preparing_game_data;
    std::uint64_t done = 0;
    std::uint64_t total = 0;  // 0: not known
    bool operator==(const launch_progress&) const = default;
};

// Progress is shown at most this often, so a fast stage does not flood the
// window's queue.
inline constexpr std::uint64_t progress_interval_ms = 250;

// Whether progress is due at now_ms (a millisecond clock) and, if it is,
// remembers that it was given then. The first call is always due.
struct progress_pacer {
    std::uint64_t last_ms = 0;
    bool started = false;
    bool due(std::uint64_t now_ms) {
        if (started && now_ms - last_ms < progress_interval_ms) return false;
        started = true;
        last_ms = now_ms;
        return true;
    }
};
