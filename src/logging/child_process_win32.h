#pragma once
// Running the launcher's tools with their output captured into the log.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "common/unique_handle.h"
#include "logging/command_line.h"

struct tool_result {
    bool started = false;               // the child process was created
    std::uint32_t exit_code = 0xFFFFFFFF;  // as the system reports it; 0xFFFFFFFF when unknown
    bool stopped = false;               // ended (or never started) because a stop was asked for
};

// How long a reader may go on draining once its child has ended.
inline constexpr DWORD reader_grace_ms = 2000;

// Where a child's output goes instead of the log (run_tool_until's output).
struct output_capture;

// Hears a tool's output as it comes, for a caller that acts on it while the
// tool runs: each piece in order, then once (piece empty, ended true) when
// the output has been read to its end. Called on the thread that reads the
// pipe, under the capture's lock (so briefly), and never once
// run_tool_until has returned.
using tool_output_reader = std::function<void(std::wstring_view piece, bool ended)>;

// A pipe whose write end a child may inherit and whose read end stays with
// the launcher. False, with nothing created and GetLastError set, on failure.
bool create_pipe_inheritable(unique_handle* read_end, unique_handle* write_end);

// Thread procedure: reads a pipe and hands every piece to log_append (or to
// a capture), as UTF-8 when the piece is valid UTF-8 and in the ANSI code
// page otherwise. Its parameter, made by start_piped_child, names the read
// end and the capture. The thread owns the read end and closes it when the
// pipe ends, or when stop_log_readers ends its read, so nobody else ever
// closes it under a pending read.
DWORD WINAPI log_reader_thread(void* parameter);

// The end of a child: gives the reader up to reader_grace_ms to drain the
// rest and end, then lets go of it. A reader still blocked after that (a
// process the child started holds the write end) goes on logging what comes
// and ends, releasing the read end, when the last writer is gone or when
// stop_log_readers ends its read.
void finish_log_reader(unique_handle* reader);

// Reads the child's output on the calling thread while the child runs, for
// when no reader thread could be started: a child that fills the pipe must
// not block forever. Ends once the child has ended and what it left in the
// pipe is read; output of processes it started is not waited for.
// child_ended_within, when given, waits for the child in its place: true
// once it has ended (for a caller that must serve the child meanwhile, such
// as its debugger).
void read_pipe_while_child_runs(HANDLE read_end, HANDLE process, output_capture* capture = nullptr,
                                const std::function<bool(DWORD timeout_ms)>& child_ended_within = {});

// A child whose standard output and error go into a pipe that a reader
// thread follows.
struct piped_child {
    unique_handle process;
    unique_handle thread;  // its first thread (suspended when CREATE_SUSPENDED was asked)
    unique_handle reader;  // the reader thread, which owns the pipe's read end
    // Only when no reader thread could be started (GetLastError was
    // reader_error): the caller reads the pipe itself, or the child would
    // block once it is full.
    unique_handle read_end;
    DWORD reader_error = ERROR_SUCCESS;
};

// The one way the launcher starts a child with piped output: the pipe is
// made and the child started under one lock (a child inherits every
// inheritable handle, so two made at once would each hold the other's write
// end and neither pipe would end with its child), the launcher's write end
// is closed at once, and reader (log_reader_thread or one that ends in it)
// is started on the read end, its text going to capture (null: the log).
// The child's input is the launcher's own.
// application may be null (the program is then the first token of
// command); working_folder may be null (the launcher's own). False when the
// pipe or the child could not be made: *failed_call names the call, and
// GetLastError holds why.
bool start_piped_child(const wchar_t* application, std::wstring* command, DWORD creation_flags,
                       const wchar_t* working_folder, LPTHREAD_START_ROUTINE reader, piped_child* child,
                       const wchar_t** failed_call, std::shared_ptr<output_capture> capture = {});

// Starts program (a full path) with arguments (built with quote_argument
// where they hold paths; may be empty) in working_folder (empty: the
// launcher's own), without a window, with its standard output and standard
// error in the log, and waits for it to end. Logs nothing of its own.
// Several threads may run tools at once: each pipe ends with its own child.
tool_result run_tool(const std::wstring& program, const std::wstring& arguments, const std::wstring& working_folder);
// run_tool that ends the tool at once (TerminateProcess) when stop (a
// manual-reset event; null: never) is set while it runs, and does not start
// it when stop is set already; either way the result says stopped.
// while_running, when given, is called on the calling thread about every
// tool_tick_ms while the tool runs, for a progress figure. output, when
// given, receives the tool's output instead of the log, for a caller that
// runs tools side by side and logs each one's text beside its own lines;
// what a process the tool started writes after the reader's grace goes to
// the log. The command line is cut to command_capacity - 1 units.
// on_output (only with output) hears the output as it comes.
tool_result run_tool_until(const std::wstring& program, const std::wstring& arguments,
                           const std::wstring& working_folder, HANDLE stop,
                           const std::function<void()>& while_running = {}, std::wstring* output = nullptr,
                           std::size_t command_capacity = command_line_capacity,
                           const tool_output_reader& on_output = {});
inline constexpr DWORD tool_tick_ms = 500;

// The job every tool runs in: made once, never closed, and set to end its
// processes when its last handle goes, so no tool outlives the launcher
// however the launcher ends. Null when the system gave none.
HANDLE tool_job();
