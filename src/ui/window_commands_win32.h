#pragma once
// What the main window's buttons and the worker's messages do.
#include <windows.h>

// Save: reads every row and the resolution back and writes the settings file.
void save_settings();
// Launch: asks what a launch needs, then starts the worker.
void start_launch(HWND window);
// WM_LAUNCHER_DONE: back to idle, and back in front if the window stepped aside.
void finish_launch(HWND window);
// WM_LAUNCHER_GAME_STARTING: steps aside while the game runs when hide_when_ready asks for it.
void step_aside_for_game(HWND window);
// WM_CLOSE: closes now, or when the running launch has ended.
void close_main_window(HWND window);
