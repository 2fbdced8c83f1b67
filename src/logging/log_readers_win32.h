#pragma once
// The pipes that log readers are reading, so that their reads can be ended.
// A process that a child started (a crash reporter, an updater) can hold the
// write end of the child's output long after the child has ended, and a read
// on the pipe waits for as long as that process runs.
#include <windows.h>

#include <cstddef>

// Puts pipe, about to be read by a new reader, into the record. False when
// the record is full: that reader is then left alone by stop_log_readers.
bool record_log_reader(HANDLE pipe);
// Takes pipe out of the record, and closes it when close is set. Both happen
// under the record's guard, so a stop never cancels on a handle whose value
// the system has handed out again.
void forget_log_reader(HANDLE pipe, bool close);
// False while stop_log_readers is ending the reads: a reader reads no more.
bool log_readers_may_read();
// Cancels the read on every recorded pipe, and again until every reader has
// taken its pipe out of the record or timeout_ms have passed. The processes
// that hold the pipes are left alone. Returns the readers still recorded.
std::size_t stop_log_readers(DWORD timeout_ms);
