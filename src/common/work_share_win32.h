#pragma once
// A share of independent pieces of work among the processors.
#include <cstddef>
#include <functional>

// How many processors the system has (at least one).
std::size_t processor_count();

// Calls work(i) for each i below count on up to threads threads (the
// caller's thread is one of them; a thread that cannot be started leaves
// its share to the others). Indices are taken in order, so when work
// returns false no further index is started, and every index below it has
// been started and is run to its end.
void share_work(std::size_t count, std::size_t threads, const std::function<bool(std::size_t index)>& work);
