/*
 * Shares one count of reads among all listings through atomics, and once it is spent answers FALSE
 * with the chosen error.
 */
#include "support/broken_listing_win32.h"

#include <atomic>

#include "common/folder_walk_win32.h"

namespace {

std::atomic<int> reads_left{0};
std::atomic<DWORD> read_error{ERROR_SUCCESS};

BOOL WINAPI breaking_find_next(HANDLE find, WIN32_FIND_DATAW* entry) {
    // fetch_sub returns the count before the decrement: with 2, two calls pass (2, 1) and the
    // third (0) fails.
    if (reads_left.fetch_sub(1) <= 0) {
        SetLastError(read_error.load());
        return FALSE;
    }
    return FindNextFileW(find, entry);
}

}  // namespace

broken_listings::broken_listings(int reads_before_error, DWORD error) {
    reads_left = reads_before_error;
    read_error = error;
    set_find_next_call(breaking_find_next);
}

broken_listings::~broken_listings() { set_find_next_call(nullptr); }
