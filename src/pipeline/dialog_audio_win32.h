#pragma once
// Converts the game's dialog WAV files once to 16-bit mono PCM at 22050 Hz
// with ffmpeg, and remembers that with a marker file.
#include "config/launcher_config.h"
#include "config/launcher_paths.h"
#include "logging/launch_report_win32.h"

// True when done, skipped or switched off; false after logging why. A set
// stop (a manual-reset event; null: never) ends the running ffmpeg at once;
// files already converted stay converted, the outputs not taken are deleted,
// no marker is written, and the result is false with nothing logged.
bool convert_dialog_audio(const launcher_config& config, const launcher_paths& paths, const launch_reporter& reporter,
                          HANDLE stop = nullptr);
