#include "pipeline/hang_watch.h"

#include <gtest/gtest.h>

// Looks once a second; each step: the second, the windows that did not answer, whether a dump is due.
TEST(HangWatch, OneDumpPerFreezeOnlyAfter15SilentSecondsInARow) {
    struct step {
        std::uint64_t second;
        std::vector<std::uintptr_t> silent;
        bool dump;
    };
    const step steps[] = {
        {0, {1}, false},     {14, {1}, false},  // silent, but not yet 15 s
        {15, {}, false},                        // it answered: the count starts again
        {16, {1, 2}, false}, {30, {1, 2}, false},
        {31, {1, 2}, true},                     // 15 s silent in a row: one dump
        {32, {1, 2}, false}, {60, {2}, false},  // the same freeze, however long
        {61, {}, false},                        // over
        {62, {2}, false},    {77, {2}, true},   // a new freeze has its own dump
        {78, {3}, false},                       // window 2 answered, 3 went silent: the freeze goes on, no new dump
        {93, {3}, false},
    };
    hang_watch watch;
    for (const step& s : steps) EXPECT_EQ(look_at_game_windows(&watch, s.silent, s.second * 1000), s.dump) << s.second;
}
