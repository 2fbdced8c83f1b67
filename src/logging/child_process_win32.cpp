#include "logging/child_process_win32.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <cstring>
#include <string_view>

#include "common/lock_hold_win32.h"
#include "common/scope_guard.h"
#include "common/stop_event_win32.h"
#include "logging/command_line.h"
#include "logging/log_readers_win32.h"
#include "logging/log_sink.h"
#include "logging/utf8_tail.h"

struct output_capture {
    SRWLOCK guard = SRWLOCK_INIT;
    std::wstring text;
    bool taken = false;  // the caller has the text: what still comes goes to the log
    tool_output_reader on_output;  // hears each piece while the caller waits (may be empty)
};

namespace {

constexpr DWORD read_size = 65536;

// What a reader thread is started with; the thread frees it.
struct pipe_reader {
    HANDLE read_end = nullptr;
    std::shared_ptr<output_capture> capture;  // null: the log
};

// utf8: the bytes text was decoded from as UTF-8; empty when they were not UTF-8.
void deliver(output_capture* capture, std::wstring_view text, std::string_view utf8) {
    if (capture) {
        const lock_hold hold(&capture->guard);
        if (!capture->taken) {
            capture->text.append(text);
            if (capture->on_output) capture->on_output(text, false);
            return;
        }
    }
    if (utf8.empty()) {
        log_append(text);
    } else {
        log_append_decoded(text, utf8);
    }
}

// The pipe is read to its end: no piece is still to come.
void capture_ended(output_capture* capture) {
    if (!capture) return;
    const lock_hold hold(&capture->guard);
    if (!capture->taken && capture->on_output) capture->on_output({}, true);
}

std::wstring take_captured(output_capture* capture) {
    const lock_hold hold(&capture->guard);
    capture->taken = true;
    return std::move(capture->text);
}

// The reader's buffers, owned for its whole life and never allocated per
// piece. raw has room for a piece plus an unfinished character kept back
// from the one before; a piece decodes to at most one unit per byte.
struct output_decoder {
    output_capture* capture = nullptr;  // null: the log
    char raw[read_size + 3];
    DWORD kept = 0;
    wchar_t text[2 * read_size];
};

void log_decoded(output_decoder* d, const char* bytes, DWORD count) {
    if (count == 0) return;
    const int size = static_cast<int>(count);
    const int capacity = static_cast<int>(std::size(d->text) - 1);
    int units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes, size, d->text, capacity);
    std::string_view utf8(bytes, count);
    if (units <= 0) {
        utf8 = {};
        units = MultiByteToWideChar(CP_ACP, 0, bytes, size, d->text, capacity);
    }
    if (units <= 0) return;  // neither decodes: the piece is dropped
    d->text[units] = L'\0';
    deliver(d->capture, std::wstring_view(d->text, static_cast<std::size_t>(units)), utf8);
}

// Decodes the kept bytes and the got bytes just read behind them. A piece
// that is valid UTF-8 up to an unfinished last character keeps that
// character back for the next piece.
void log_piece(output_decoder* d, DWORD got) {
    const DWORD total = d->kept + got;
    const DWORD tail = static_cast<DWORD>(utf8_unfinished_tail(std::string_view(d->raw, total)));
    DWORD body = total;
    if (tail > 0 && MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, d->raw, static_cast<int>(total - tail), nullptr,
                                        0) > 0) {
        body = total - tail;
    } else if (tail > 0 && total == tail) {
        body = 0;  // only the start of a character so far
    }
    log_decoded(d, d->raw, body);
    std::memmove(d->raw, d->raw + body, total - body);
    d->kept = total - body;
}

// Puts a suspended tool into the tool job and lets it run. A system that
// cannot put it there (an older Windows inside a job of its own) still runs
// the tool. False, with the tool ended, when it cannot be let run.
bool start_in_tool_job(HANDLE process, HANDLE thread) {
    if (HANDLE job = tool_job()) AssignProcessToJobObject(job, process);
    if (ResumeThread(thread) != static_cast<DWORD>(-1)) return true;
    TerminateProcess(process, 1);
    WaitForSingleObject(process, INFINITE);
    return false;
}

// Waits for the tool's end; a stop ends it at once. True when it was stopped.
bool wait_for_tool(HANDLE process, HANDLE stop, const std::function<void()>& while_running) {
    HANDLE both[] = {process, stop};
    const DWORD tick = while_running ? tool_tick_ms : INFINITE;
    DWORD woke = WAIT_TIMEOUT;
    while ((woke = WaitForMultipleObjects(stop ? 2 : 1, both, FALSE, tick)) == WAIT_TIMEOUT) while_running();
    if (woke != WAIT_OBJECT_0 + 1) return false;
    TerminateProcess(process, 1);
    WaitForSingleObject(process, INFINITE);
    return true;
}

// What was kept back when the pipe ended never got finished.
void log_rest(output_decoder* d) {
    log_decoded(d, d->raw, d->kept);
    d->kept = 0;
}

}  // namespace

bool create_pipe_inheritable(unique_handle* read_end, unique_handle* write_end) {
    SECURITY_ATTRIBUTES security{};
    security.nLength = sizeof security;
    security.bInheritHandle = TRUE;
    HANDLE read = nullptr;
    HANDLE write = nullptr;
    if (!CreatePipe(&read, &write, &security, 0)) return false;
    unique_handle kept_read(read);
    unique_handle kept_write(write);
    // A child holding the read end too would keep the pipe open for ever.
    if (!SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0)) return false;
    *read_end = std::move(kept_read);
    *write_end = std::move(kept_write);
    return true;
}

DWORD WINAPI log_reader_thread(void* parameter) {
    const std::unique_ptr<pipe_reader> start(static_cast<pipe_reader*>(parameter));
    const HANDLE read_end = start->read_end;
    output_decoder decoder;
    decoder.capture = start->capture.get();
    // A read that stop_log_readers cancels fails like a broken pipe.
    bool ended = false;
    while (log_readers_may_read()) {
        DWORD got = 0;
        const bool read = ReadFile(read_end, decoder.raw + decoder.kept, read_size, &got, nullptr) != FALSE;
        if (!read || got == 0) {
            ended = !read && GetLastError() == ERROR_BROKEN_PIPE;
            break;
        }
        log_piece(&decoder, got);
    }
    log_rest(&decoder);
    if (ended) capture_ended(decoder.capture);
    forget_log_reader(read_end, true);
    return 0;
}

void finish_log_reader(unique_handle* reader) {
    if (!*reader) return;
    WaitForSingleObject(reader->get(), reader_grace_ms);
    reader->close();
}

void read_pipe_while_child_runs(HANDLE read_end, HANDLE process, output_capture* capture,
                                const std::function<bool(DWORD timeout_ms)>& child_ended_within) {
    output_decoder decoder;
    decoder.capture = capture;
    ULONGLONG child_ended_at = 0;  // 0 while it runs
    bool ended = false;
    for (;;) {
        DWORD available = 0;
        if (!PeekNamedPipe(read_end, nullptr, 0, nullptr, &available, nullptr)) {
            ended = GetLastError() == ERROR_BROKEN_PIPE;  // every writer is gone
            break;
        }
        // What the child left is read, but a process it started that keeps
        // writing does not hold the caller for more than the reader's grace.
        if (child_ended_at != 0 && (available == 0 || GetTickCount64() - child_ended_at > reader_grace_ms)) break;
        if (available > 0) {
            DWORD got = 0;
            const bool read =
                ReadFile(read_end, decoder.raw + decoder.kept, std::min(available, read_size), &got, nullptr) != FALSE;
            if (!read || got == 0) {
                ended = !read && GetLastError() == ERROR_BROKEN_PIPE;
                break;
            }
            log_piece(&decoder, got);
        } else if (child_ended_within ? child_ended_within(10) : WaitForSingleObject(process, 10) != WAIT_TIMEOUT) {
            child_ended_at = GetTickCount64();  // one more look for what it wrote last
        }
    }
    log_rest(&decoder);
    if (ended) capture_ended(capture);
}

namespace {

// Starts procedure (log_reader_thread, or one that ends in it) on *read_end,
// its text going to capture (null: the log); on success the thread owns the
// read end (*read_end is left empty) and *reader holds the thread. On
// failure GetLastError is set and *read_end is untouched.
bool start_log_reader(unique_handle* read_end, unique_handle* reader, LPTHREAD_START_ROUTINE procedure,
                      std::shared_ptr<output_capture> capture) {
    auto start = std::make_unique<pipe_reader>();
    start->read_end = read_end->get();
    start->capture = std::move(capture);
    // Recorded before the thread exists, so that no stop can miss it.
    record_log_reader(read_end->get());
    HANDLE thread = CreateThread(nullptr, 0, procedure, start.get(), 0, nullptr);
    if (!thread) {
        const DWORD error = GetLastError();
        forget_log_reader(read_end->get(), false);
        SetLastError(error);
        return false;
    }
    start.release();  // the thread's now
    read_end->release();
    reader->reset(thread);
    return true;
}

}  // namespace

bool start_piped_child(const wchar_t* application, std::wstring* command, DWORD creation_flags,
                       const wchar_t* working_folder, LPTHREAD_START_ROUTINE reader, piped_child* child,
                       const wchar_t** failed_call, std::shared_ptr<output_capture> capture) {
    unique_handle read_end;
    PROCESS_INFORMATION info{};
    {
        static SRWLOCK inheritance_lock = SRWLOCK_INIT;
        const lock_hold hold(&inheritance_lock);
        unique_handle write_end;
        bool created = false;
        DWORD error = ERROR_SUCCESS;
        if (!create_pipe_inheritable(&read_end, &write_end)) {
            error = GetLastError();
            *failed_call = L"create_pipe_inheritable";
        } else {
            STARTUPINFOW startup{};
            startup.cb = sizeof startup;
            startup.dwFlags = STARTF_USESTDHANDLES;
            startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
            startup.hStdOutput = write_end.get();
            startup.hStdError = write_end.get();
            created = CreateProcessW(application, command->data(), nullptr, nullptr, TRUE, creation_flags, nullptr,
                                     working_folder, &startup, &info) != FALSE;
            error = GetLastError();
            if (created && !info.hProcess) {
                // Wine runs a Linux program as one of its own and reports
                // success without a process to follow; the record's thread
                // handle is then a stray value, and closing it would close
                // some other handle of the launcher's.
                info = {};
                created = false;
                error = ERROR_BAD_EXE_FORMAT;
            }
            if (!created) *failed_call = L"CreateProcessW";
            // From here only the child and what it starts hold the write end,
            // so the pipe ends when they all have.
            write_end.close();
        }
        if (!created) {
            SetLastError(error);
            return false;
        }
    }
    child->process.reset(info.hProcess);
    child->thread.reset(info.hThread);
    if (!start_log_reader(&read_end, &child->reader, reader, std::move(capture))) {
        child->reader_error = GetLastError();
        child->read_end = std::move(read_end);
    }
    return true;
}

HANDLE tool_job() {
    static const HANDLE job = [] {
        HANDLE made = CreateJobObjectW(nullptr, nullptr);
        if (!made) return made;
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        SetInformationJobObject(made, JobObjectExtendedLimitInformation, &limits, sizeof limits);
        return made;
    }();
    return job;
}

tool_result run_tool(const std::wstring& program, const std::wstring& arguments, const std::wstring& working_folder) {
    return run_tool_until(program, arguments, working_folder, nullptr);
}

tool_result run_tool_until(const std::wstring& program, const std::wstring& arguments,
                           const std::wstring& working_folder, HANDLE stop,
                           const std::function<void()>& while_running, std::wstring* output,
                           std::size_t command_capacity, const tool_output_reader& on_output) {
    tool_result result;
    if (stop_requested(stop)) {
        result.stopped = true;
        return result;
    }
    std::wstring command = build_command_line(program, arguments, command_capacity);

    std::shared_ptr<output_capture> capture;
    if (output) {
        capture = std::make_shared<output_capture>();
        capture->on_output = on_output;
    }
    // Whatever the end, the caller gets what was captured, and the reader
    // logs what comes after.
    const auto hand_over = make_scope_guard([&] {
        if (capture) output->append(take_captured(capture.get()));
    });

    piped_child child;
    const wchar_t* failed_call = nullptr;
    // Suspended until it is in the tool job, so nothing it starts escapes the job.
    if (!start_piped_child(nullptr, &command, CREATE_NO_WINDOW | CREATE_SUSPENDED,
                           working_folder.empty() ? nullptr : working_folder.c_str(), log_reader_thread, &child,
                           &failed_call, capture)) {
        return result;
    }
    if (!start_in_tool_job(child.process.get(), child.thread.get())) {
        finish_log_reader(&child.reader);
        return result;
    }
    result.started = true;

    if (child.read_end) read_pipe_while_child_runs(child.read_end.get(), child.process.get(), capture.get());
    result.stopped = wait_for_tool(child.process.get(), stop, while_running);
    DWORD code = 0;
    if (GetExitCodeProcess(child.process.get(), &code)) result.exit_code = code;
    child.thread.close();
    child.process.close();
    finish_log_reader(&child.reader);
    return result;  // read_end, when no reader took it, closes here
}
