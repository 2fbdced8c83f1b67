#include "ui/shortcut_launch_win32.h"

#include "logging/log_sink.h"
#include "logging/window_messages.h"
#include "ui/window_commands_win32.h"

void press_launch_when_up(HWND main_window) { PostMessageW(main_window, WM_LAUNCHER_LAUNCH_ON_START, 0, 0); }

bool launch_asked(main_window_state& state) {
    // Disabled: a question of this window is up, and waits for the player.
    if (state.job.phase != job_phase::idle || state.shortcut.phase != shortcut_phase::none ||
        !IsWindowEnabled(state.window)) {
        return false;
    }
    // Posted: the asking process waits for the answer, not for the questions.
    state.shortcut.phase = shortcut_phase::asked;
    PostMessageW(state.window, WM_LAUNCHER_LAUNCH_ON_START, 1, 0);
    return true;
}

void launch_on_start(main_window_state& state, bool asked_by_second_start) {
    const bool free = state.shortcut.phase == shortcut_phase::none || state.shortcut.phase == shortcut_phase::asked;
    if (state.job.phase != job_phase::idle || !free) {
        // The player pressed Launch first: that launch is the player's.
        if (state.shortcut.phase == shortcut_phase::asked) state.shortcut.phase = shortcut_phase::none;
        return;
    }
    log_line(asked_by_second_start ? L"Launch asked for by a second start with --launch."
                                   : L"Launch asked for on the command line (--launch).");
    // Until its game has run to the end, the launch has failed.
    state.exit_code = 1;
    state.shortcut.phase = shortcut_phase::pressing;
    const HWND window = state.window;
    start_launch(state);
    // A close request during the questions has taken the window and its state.
    if (!IsWindow(window)) return;
    // No job started (the questions ended it): the window stays for the reason.
    if (state.shortcut.phase == shortcut_phase::pressing) state.shortcut.phase = shortcut_phase::none;
}

void follow_shortcut_launch(main_window_state& state) {
    if (state.shortcut.phase != shortcut_phase::pressing) return;
    state.shortcut = shortcut_launch{shortcut_phase::following};
}

void note_game_ended(main_window_state& state, DWORD exit_code) {
    if (state.shortcut.phase != shortcut_phase::following) return;
    state.shortcut.game_ended = true;
    state.shortcut.game_exit_code = exit_code;
}

bool shortcut_launch_closes(main_window_state& state) {
    if (state.shortcut.phase != shortcut_phase::following) return false;
    const shortcut_launch ended = state.shortcut;
    state.shortcut = shortcut_launch{};
    if (!ended.game_ended) return false;
    // WM_QUIT carries an int; the bits of a crash's code (0xC0000005) come through whole.
    state.exit_code = static_cast<int>(ended.game_exit_code);
    return true;
}
