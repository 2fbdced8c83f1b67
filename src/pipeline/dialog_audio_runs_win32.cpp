#include "pipeline/dialog_audio_runs_win32.h"

#include <algorithm>
#include <cstdint>

#include "common/file_calls_win32.h"
#include "common/file_io_win32.h"
#include "common/stop_event_win32.h"
#include "common/text.h"
#include "common/unique_handle.h"
#include "logging/child_process_win32.h"
#include "logging/log_sink.h"
#include "pipeline/dialog_audio_batches.h"

namespace {

// One ffmpeg run converting a batch of files into their ".tmp" outputs.
struct dialog_batch_run {
    const std::wstring* ffmpeg_path = nullptr;
    const std::wstring* folder = nullptr;  // the working folder
    std::wstring arguments;
    std::vector<std::wstring> temps;  // each file's output, in batch order
    HANDLE stop = nullptr;            // set: ffmpeg is ended at once
    // Once the run has ended:
    tool_result tool;
    std::wstring output;  // what ffmpeg wrote, held back from the log
    std::vector<bool> converted;  // per file: the run exited with 0 and left that output as a file
};

// Runs ffmpeg and fills in the results; the outputs stay where they are,
// and so does ffmpeg's text, for the log once the results are taken.
void run_dialog_batch(dialog_batch_run* run) {
    run->output.clear();
    run->tool = run_tool_until(*run->ffmpeg_path, run->arguments, *run->folder, run->stop, {}, &run->output,
                               system_command_line_capacity);
    const bool exited_well = run->tool.started && run->tool.exit_code == 0;
    run->converted.clear();
    for (const std::wstring& temp : run->temps) run->converted.push_back(exited_well && is_file(temp));
}

// Thread procedure over run_dialog_batch; the parameter is the run.
DWORD WINAPI dialog_batch_thread(void* run) {
    run_dialog_batch(static_cast<dialog_batch_run*>(run));
    return 0;
}

// A batch of the plan and its run.
struct batch_slot {
    dialog_batch batch;
    dialog_batch_run run;
    unique_handle thread;  // while it runs on a thread of its own
    bool started = false;
    bool ended = false;

    bool failed() const { return std::find(run.converted.begin(), run.converted.end(), false) != run.converted.end(); }
};

struct conversion {
    const launcher_paths* paths = nullptr;
    const launch_reporter* reporter = nullptr;
    const std::vector<std::wstring>* names = nullptr;
    HANDLE stop = nullptr;
    const std::function<void(const std::wstring&)>* on_replaced = nullptr;
    std::vector<std::wstring> sources;  // full paths, in folder order
    std::vector<batch_slot> slots;      // the plan, in folder order
    std::size_t runs_at_once = 1;
    std::size_t next_start = 0;
    std::size_t next_taken = 0;
    std::size_t running = 0;
    bool holding = false;  // a run failed: no new one starts until its files are through
    std::uint64_t done = 0;
    progress_pacer pacer;
};

std::size_t runs_at_once(std::uint64_t bytes) {
    SYSTEM_INFO info{};
    GetSystemInfo(&info);
    return conversion_runs_at_once(info.dwNumberOfProcessors, bytes);
}

void log_converting(const std::wstring& name) { log_line(cut_text(L"Converting " + name, 1024)); }

// A source that now holds its converted output.
void report_done_file(conversion* c, const std::wstring& source) {
    if (*c->on_replaced) (*c->on_replaced)(source);
    ++c->done;
    const std::uint64_t total = c->sources.size();
    report_progress(*c->reporter, &c->pacer, launch_progress{launch_phase::converting_dialog, c->done, total},
                    c->done == total);
}

// A batch's ffmpeg text, as the reader decoded it.
void log_held_output(const dialog_batch_run& run) {
    if (!run.output.empty()) log_append(run.output);
}

// The converted output takes the source's place in one step, so the file is
// either as it was or fully converted. A failure logs the batch's text
// (when given) before its own lines, which end the stage.
bool replace_with_output(const std::wstring& source, const std::wstring& temp,
                         const dialog_batch_run* batch = nullptr) {
    // ffmpeg's output reaches the disk before its name replaces the source's.
    const bool flushed = flush_file(temp);
    if (flushed && move_file(temp, source, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
    const DWORD error = GetLastError();
    if (batch) log_held_output(*batch);
    SetLastError(error);
    log_last_error((flushed ? L"MoveFileExW failed for " : L"FlushFileBuffers failed for ") + (flushed ? source : temp));
    log_line(L"ERROR: failed to replace WAV with converted output.");
    delete_file(temp);
    return false;
}

// One file in a run of its own, as a lone file has always been converted.
bool convert_alone(conversion* c, std::size_t index) {
    const std::wstring& source = c->sources[index];
    const std::wstring temp = dialog_temp_path(source);
    log_converting((*c->names)[index]);
    const tool_result result =
        run_tool_until(c->paths->ffmpeg_path, dialog_file_arguments(source), c->paths->dialog_path, c->stop);
    if (result.stopped) {
        delete_file(temp);
        return false;
    }
    if (!result.started || result.exit_code != 0 || !is_file(temp)) {
        log_line(L"ERROR: ffmpeg conversion failed.");
        delete_file(temp);  // whatever ffmpeg left of it
        return false;
    }
    if (!replace_with_output(source, temp)) return false;
    report_done_file(c, source);
    return true;
}

// Before a failed batch's files go again one at a time: which run failed,
// and what ffmpeg said, so its text stands above the files it is about.
void log_failed_batch(const conversion& c, const batch_slot& slot) {
    const std::wstring& first = (*c.names)[slot.batch.first];
    const std::wstring& last = (*c.names)[slot.batch.first + slot.batch.count - 1];
    log_line(slot.batch.count == 1
                 ? L"WARNING: ffmpeg failed on " + first + L"; converting it again on its own."
                 : L"WARNING: ffmpeg failed on " + first + L" to " + last + L" in one run; converting them one at a time.");
    log_held_output(slot.run);
}

void mark_ended(conversion* c, batch_slot* slot) {
    slot->ended = true;
    slot->thread.close();
    if (slot->failed()) c->holding = true;
}

void start_batch(conversion* c, std::size_t index) {
    batch_slot& slot = c->slots[index];
    dialog_batch_run& run = slot.run;
    run.ffmpeg_path = &c->paths->ffmpeg_path;
    run.folder = &c->paths->dialog_path;
    run.stop = c->stop;
    run.arguments = dialog_batch_arguments(c->sources, slot.batch);
    for (std::size_t i = 0; i < slot.batch.count; ++i) {
        run.temps.push_back(dialog_temp_path(c->sources[slot.batch.first + i]));
    }
    slot.started = true;
    slot.thread.reset(CreateThread(nullptr, 0, dialog_batch_thread, &run, 0, nullptr));
    if (slot.thread) {
        ++c->running;
        return;
    }
    run_dialog_batch(&run);  // no thread to spare: this one runs it
    mark_ended(c, &slot);
}

// Waits until at least one running batch has ended and marks every one that has.
void wait_for_a_run(conversion* c) {
    HANDLE threads[max_runs_at_once];
    DWORD count = 0;
    for (std::size_t i = c->next_taken; i < c->next_start && count < max_runs_at_once; ++i) {
        if (c->slots[i].thread) threads[count++] = c->slots[i].thread.get();
    }
    if (count == 0) return;
    WaitForMultipleObjects(count, threads, FALSE, INFINITE);
    for (std::size_t i = c->next_taken; i < c->next_start; ++i) {
        batch_slot& slot = c->slots[i];
        if (slot.thread && WaitForSingleObject(slot.thread.get(), 0) == WAIT_OBJECT_0) {
            --c->running;
            mark_ended(c, &slot);
        }
    }
}

void wait_for_every_run(conversion* c) {
    for (std::size_t i = c->next_taken; i < c->next_start; ++i) {
        batch_slot& slot = c->slots[i];
        if (!slot.thread) continue;
        WaitForSingleObject(slot.thread.get(), INFINITE);
        --c->running;
        mark_ended(c, &slot);
    }
}

// Takes an ended batch's results: each output replaces its source, or, when
// the run failed, the batch's files are converted again one at a time.
bool take_batch(conversion* c, std::size_t index) {
    batch_slot& slot = c->slots[index];
    const dialog_batch& batch = slot.batch;
    if (!slot.failed()) {
        for (std::size_t i = 0; i < batch.count; ++i) {
            log_converting((*c->names)[batch.first + i]);
            if (!replace_with_output(c->sources[batch.first + i], slot.run.temps[i], &slot.run)) return false;
            report_done_file(c, c->sources[batch.first + i]);
        }
        log_held_output(slot.run);
        return true;
    }
    for (const std::wstring& temp : slot.run.temps) delete_file(temp);  // a failed run's outputs
    log_failed_batch(*c, slot);
    for (std::size_t i = 0; i < batch.count; ++i) {
        if (!convert_alone(c, batch.first + i)) return false;
    }
    // The files went through on their own: runs start again unless a later one failed too.
    c->holding = std::any_of(c->slots.begin() + static_cast<std::ptrdiff_t>(index) + 1,
                             c->slots.begin() + static_cast<std::ptrdiff_t>(c->next_start),
                             [](const batch_slot& s) { return s.ended && s.failed(); });
    return true;
}

}  // namespace

bool convert_dialog_files(const launcher_paths& paths, const std::vector<std::wstring>& names, std::uint64_t bytes,
                          const launch_reporter& reporter, HANDLE stop,
                          const std::function<void(const std::wstring&)>& on_replaced) {
    conversion c;
    c.paths = &paths;
    c.on_replaced = &on_replaced;
    c.reporter = &reporter;
    c.stop = stop;
    std::vector<std::wstring> kept_names;
    for (const std::wstring& name : names) {
        std::wstring source;
        // A temporary path cut to fit would name the source itself (or
        // another file), and a failed run deletes its temporary file.
        if (!path_join(&source, paths.dialog_path, name) || source.size() + 4 >= path_capacity) {
            log_line(L"WARNING: skipped " + source + L": the path of its converted copy would be too long.");
            continue;
        }
        kept_names.push_back(name);
        c.sources.push_back(source);
    }
    c.names = &kept_names;
    c.runs_at_once = runs_at_once(bytes);
    for (const dialog_batch& batch : plan_dialog_batches(c.sources, paths.ffmpeg_path.size(), c.runs_at_once)) {
        c.slots.emplace_back().batch = batch;
    }
    if (!c.sources.empty()) {
        report_progress(reporter, &c.pacer, launch_progress{launch_phase::converting_dialog, 0, c.sources.size()});
    }

    // Runs start at most two rounds ahead of the results taken, so a slow
    // run does not leave a growing heap of outputs behind it.
    const std::size_t ahead = 2 * c.runs_at_once;
    bool ok = true;
    while (ok && c.next_taken < c.slots.size()) {
        // Checked before a result is taken: a run a stop ended looks failed,
        // and must not be converted again one file at a time.
        if (stop_requested(stop)) {
            ok = false;
            break;
        }
        while (!c.holding && c.running < c.runs_at_once && c.next_start < c.slots.size() &&
               c.next_start - c.next_taken < ahead) {
            start_batch(&c, c.next_start++);
        }
        if (c.slots[c.next_taken].ended) {
            ok = take_batch(&c, c.next_taken);
            if (ok) ++c.next_taken;
        } else {
            wait_for_a_run(&c);
        }
    }
    wait_for_every_run(&c);
    if (!ok) {
        // Outputs not taken (the failing batch's rest, later runs) go, so every
        // file after the failing one stays as it was.
        for (std::size_t i = c.next_taken; i < c.next_start; ++i) {
            for (const std::wstring& temp : c.slots[i].run.temps) delete_file(temp);
        }
    }
    return ok;
}
