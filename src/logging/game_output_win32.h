#pragma once
// The game's own output of the last launch, in a file beside the log for the
// player to send with it. The log file is closed while the game runs, so
// without this the game's output and its end would reach only the view.
// Entries reach the file through the log sink, in the view's order.
#include <windows.h>

#include <string>
#include <string_view>

// Moves a file at path to old_path (replacing an older one), creates path
// and writes its first line, naming the time and game_exe. When the file at
// path cannot be moved, this launch's output is added after it instead.
// A failure logs one WARNING and the launch goes on, with or without the file.
void open_game_output(const std::wstring& path, const std::wstring& old_path, const std::wstring& game_exe);
// Ends the file with final_line on a line of its own, writes the end of the
// output that the bound held back, and closes it. Nothing when no file is open.
void close_game_output(std::wstring_view final_line);

// log_reader_thread for the game's pipe: its entries reach the view as any
// reader's, and the file of the launch that started it too.
DWORD WINAPI game_output_reader_thread(void* read_end);
// For a worker that reads the game's pipe itself: while on, the calling
// thread's entries reach the file too.
void read_game_output_on_this_thread(bool on);

// The sink's hook, called with every entry: writes text to the file when the
// calling thread reads the output of the game being followed.
void take_game_output(std::wstring_view text);
