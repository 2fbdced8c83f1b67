#pragma once
// Telling a frozen game from a busy one: a window that has not answered for
// a while in a row. One freeze dump per freeze, however long it lasts and
// however many of the game's windows it stops.
#include <cstdint>
#include <vector>

inline constexpr std::uint64_t freeze_limit_ms = 15000;
// How often the game's windows are asked.
inline constexpr std::uint64_t freeze_look_interval_ms = 1000;

struct hang_watch {
    struct silent_window {
        std::uintptr_t window = 0;
        std::uint64_t since_ms = 0;  // the first look it did not answer
    };
    std::vector<silent_window> silent;
    bool dumped = false;  // this freeze has its dump; cleared once every window answers again
};

// One look at now_ms, with the windows that did not answer (the others did,
// or are gone). True when a dump is due: a window has not answered for
// freeze_limit_ms in a row and this freeze has none yet.
bool look_at_game_windows(hang_watch* watch, const std::vector<std::uintptr_t>& not_answering, std::uint64_t now_ms);
