/*
 * Looks for a folder on a second thread and waits for the answer no longer than the limit. Caller
 * and thread share one heap object, which the last of them to let go deletes.
 */
#include "gamedata/network_probe_win32.h"

#include <atomic>

#include "common/file_io_win32.h"
#include "common/unique_handle.h"

namespace {

// Shared by the caller and the thread that looks.
struct network_probe {
    std::wstring folder;
    std::atomic<int> holders{2};
    std::atomic<bool> is_folder_there{false};
};

void let_go(network_probe* probe) {
    // fetch_sub returns the count before the decrease, so 1 means the other side has already let
    // go.
    if (probe->holders.fetch_sub(1) == 1) delete probe;
}

DWORD WINAPI probe_network_folder(void* parameter) {
    network_probe* probe = static_cast<network_probe*>(parameter);
    probe->is_folder_there = is_folder(probe->folder);
    let_go(probe);
    return 0;
}

}  // namespace

bool network_folder_answers(const std::wstring& folder, DWORD limit_ms) {
    network_probe* probe = new network_probe;
    probe->folder = folder;
    unique_handle thread(CreateThread(nullptr, 0, probe_network_folder, probe, 0, nullptr));
    if (!thread) {
        // No thread took its share, so let_go would leave the count at 1.
        delete probe;
        return false;
    }
    const bool answered = WaitForSingleObject(thread.get(), limit_ms) == WAIT_OBJECT_0;
    const bool there = answered && probe->is_folder_there;
    let_go(probe);
    return there;
}
