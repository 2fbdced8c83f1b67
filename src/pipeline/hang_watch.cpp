/*
 * Remembers between looks when each silent window first failed to answer, and asks for one dump
 * once a silence has lasted long enough.
 */
#include "pipeline/hang_watch.h"

#include <algorithm>

bool look_at_game_windows(hang_watch* watch, const std::vector<std::uintptr_t>& not_answering, std::uint64_t now_ms) {
    std::vector<hang_watch::silent_window> still;
    still.reserve(not_answering.size());
    for (std::uintptr_t window : not_answering) {
        const auto known = std::find_if(watch->silent.begin(), watch->silent.end(),
                                        [window](const hang_watch::silent_window& s) { return s.window == window; });
        still.push_back({window, known != watch->silent.end() ? known->since_ms : now_ms});
    }
    // A window missing from this look loses its start time: silent at 0, answering at 14000 and
    // silent again at 15000, it is due at 30000.
    watch->silent = std::move(still);
    if (watch->silent.empty()) {
        watch->dumped = false;
        return false;
    }
    if (watch->dumped) return false;
    for (const hang_watch::silent_window& s : watch->silent) {
        // The subtraction is unsigned, so now_ms must never go backwards between calls.
        if (now_ms - s.since_ms >= freeze_limit_ms) {
            watch->dumped = true;
            return true;
        }
    }
    return false;
}
