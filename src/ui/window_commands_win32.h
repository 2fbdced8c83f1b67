#pragma once
// What the main window's buttons and the launch's messages do.
#include "ui/main_window_state_win32.h"

// Save: reads every row and the resolution back and writes the settings file.
void save_settings(main_window_state& state);
// Launch: asks what a launch needs, takes the settings, then starts the worker.
void start_launch(main_window_state& state);
// Cancel (the Launch button while a launch runs and the game has not
// started): asks the launch to stop.
void stop_launch(main_window_state& state);
// WM_LAUNCHER_DONE: back to idle, and back in front if the window stepped aside.
void finish_launch(main_window_state& state);
// WM_LAUNCHER_GAME_STARTING: steps aside while the game runs when hide_when_ready asks for it.
void step_aside_for_game(main_window_state& state);
// WM_CLOSE: closes now, or when the running launch has ended; before the
// game starts it asks whether to stop the launch.
void close_main_window(main_window_state& state);
