#pragma once
// The plan of a dialog conversion: which files each ffmpeg run converts, how
// many runs go at once, and the arguments of each run. Running the plan is
// dialog_audio_runs_win32's job.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Runs at once: one per logical processor, but only as many as the work
// pays for, at least one, and at most max_runs_at_once, so that one wait
// covers every run with room to spare (a wait takes at most 64 handles).
// Starting ffmpeg costs far more than converting a few files: under Wine,
// 40 WAVs of 2 s (14 MB) took 0.98 s in 15 runs started at once, 0.46 s in
// three and 0.67 s in one. A run is started for every min_bytes_per_run of
// WAV (a part counts whole), so a small dialog set takes a few runs and a
// large one still every processor.
inline constexpr std::size_t max_runs_at_once = 32;
inline constexpr std::uint64_t min_bytes_per_run = std::uint64_t{4} << 20;
std::size_t conversion_runs_at_once(std::uint32_t logical_processors, std::uint64_t bytes);

// ffmpeg opens every input and output of a run when it starts, and reads
// each input on a thread of its own: a run converts at most this many files,
// so it holds at most twice as many open, far below the C runtime's 2048.
inline constexpr std::size_t max_files_per_batch = 256;
// The whole command line of a run, program included, stays within what
// CreateProcessW takes (32767 units with the terminator). A file with two
// paths of 1039 units still fits many times over.
inline constexpr std::size_t batch_command_budget = 32766;

// sources[first] to sources[first + count - 1], converted by one run.
struct dialog_batch {
    std::size_t first = 0;
    std::size_t count = 0;
};

// Splits sources (full paths, in the order the folder lists them) into
// consecutive batches of at least one file, shared evenly: one batch per run
// at once, so each run pays one ffmpeg start, and further whole rounds of
// runs_at_once batches only while a batch would hold more than
// max_files_per_batch files or its command line (with a program path of
// program_length units) would pass the budget.
std::vector<dialog_batch> plan_dialog_batches(const std::vector<std::wstring>& sources, std::size_t program_length,
                                              std::size_t runs_at_once);

// Where ffmpeg writes a file's converted form: the source with ".tmp"
// appended, cut to 1039 units.
std::wstring dialog_temp_path(std::wstring_view source);
// One file on its own, as the launcher has always converted it.
std::wstring dialog_file_arguments(std::wstring_view source);
// One run for the batch: every source as an input, then for input i
// "-map i:a" and the format options before its temporary path, so each
// output is what the one-file command makes of its source.
std::wstring dialog_batch_arguments(const std::vector<std::wstring>& sources, dialog_batch batch);
