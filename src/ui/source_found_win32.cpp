#include "ui/source_found_win32.h"

#include <algorithm>
#include <memory>

#include "common/stop_event_win32.h"
#include "common/unique_handle.h"
#include "lang/ui_text.h"
#include "logging/log_sink.h"
#include "ui/dpi_win32.h"
#include "ui/window_parts_win32.h"

namespace {

// How long the window gives a search that was told to end (by a stop, or by
// its own time limit) to come back before it goes on without it.
constexpr ULONGLONG search_wind_up_ms = 500;

// Shared by the window and the search's thread, whichever lets go last: a
// search left behind in a stuck file call still has everything it uses.
struct search_job {
    launcher_paths paths;
    unique_handle stop;
    search_so_far so_far;
    source_search result;
};

DWORD WINAPI run_search(void* parameter) {
    const std::unique_ptr<std::shared_ptr<search_job>> held(static_cast<std::shared_ptr<search_job>*>(parameter));
    search_job& job = **held;
    job.result = search_game_sources(job.paths, job.stop.get(), &job.so_far);
    return 0;
}

// The stop of the search that runs now: one at a time, on the window's thread.
HANDLE g_running_search_stop = nullptr;

// Dispatches this thread's messages; a quit stops the search and is kept for later.
void dispatch_waiting(HANDLE stop, bool* quit, int* quit_code) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // The quit belongs to the launcher's own loop, once the search has ended.
            *quit = true;
            *quit_code = static_cast<int>(msg.wParam);
            SetEvent(stop);
            continue;
        }
        // Keys keep the navigation of the window they are for: Tab still moves.
        dispatch_through(msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr, &msg);
    }
}

// Waits for the search's thread while dispatching messages, until it ends,
// or until it has had its wind-up after a stop or after its time limit.
// False when the window stops waiting for it.
bool wait_while_painting(HANDLE thread, HANDLE stop, bool* quit, int* quit_code) {
    ULONGLONG give_up_at = GetTickCount64() + search_time_limit_ms + search_wind_up_ms;
    bool stop_seen = false;
    for (;;) {
        const ULONGLONG now = GetTickCount64();
        if (!stop_seen && stop_requested(stop)) {
            stop_seen = true;
            give_up_at = std::min(give_up_at, now + search_wind_up_ms);
        }
        if (now >= give_up_at) return false;
        const DWORD woke =
            MsgWaitForMultipleObjects(1, &thread, FALSE, static_cast<DWORD>(give_up_at - now), QS_ALLINPUT);
        if (woke == WAIT_OBJECT_0) return true;
        if (woke == WAIT_TIMEOUT) return false;
        // A wait that failed is not waited on again: the thread gets its wind-up.
        if (woke != WAIT_OBJECT_0 + 1) return WaitForSingleObject(thread, search_wind_up_ms) == WAIT_OBJECT_0;
        dispatch_waiting(stop, quit, quit_code);
    }
}

}  // namespace

void stop_source_search() {
    if (g_running_search_stop) SetEvent(g_running_search_stop);
}

source_search search_while_painting(const launcher_paths& paths, bool* quit) {
    auto job = std::make_shared<search_job>();
    job->paths = paths;
    job->stop.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    // Without its stop the search still ends at its time limit, and the window with it.
    if (!job->stop) log_last_error(L"CreateEventW for the search's stop failed: Close and Cancel wait for its end.");
    auto* held = new std::shared_ptr<search_job>(job);
    unique_handle thread(CreateThread(nullptr, 0, run_search, held, 0, nullptr));
    if (!thread) {
        // Without a thread the search runs here: slower to paint, never wrong.
        delete held;
        return search_game_sources(paths, job->stop.get());
    }
    g_running_search_stop = job->stop.get();
    int quit_code = 0;
    bool ended = wait_while_painting(thread.get(), job->stop.get(), quit, &quit_code);
    g_running_search_stop = nullptr;
    source_search result;
    if (!ended && !leave_search(&job->so_far, stop_requested(job->stop.get()), &result)) {
        // The search is giving its last lines: a matter of moments.
        WaitForSingleObject(thread.get(), INFINITE);
        ended = true;
    }
    if (ended) result = std::move(job->result);
    if (*quit) {
        PostQuitMessage(quit_code);
        return {};
    }
    // A stop that came as the search was ending still opens no window after it.
    if (stop_requested(job->stop.get())) result.stopped = true;
    return result;
}

std::wstring place_words(const searched_place& place) {
    return place.words ? ui_text(*place.words) : place.folder;
}

std::wstring looked_line(const source_search& found) {
    std::wstring places;
    for (std::size_t i = 0; i < found.places.size(); ++i) {
        // Commas separate the places, and the joining word comes before the last one: three give
        // "A, B or C" in English, two give "A or B", one stands alone.
        if (i > 0) places += i + 1 == found.places.size() ? L" " + ui_text(text_id::source_looked_or) + L" " : L", ";
        places += place_words(found.places[i]);
    }
    return ui_format(text_id::source_looked, {places});
}

std::wstring found_line(const source_candidate& candidate) {
    const bool installed = candidate.kind == candidate_kind::installed;
    // A guess says so in its line: no store's record names it as the game.
    const text_id kind = candidate.named_by_store
                             ? (installed ? text_id::source_found_installed : text_id::source_found_setup)
                             : (installed ? text_id::source_found_installed_guess : text_id::source_found_setup_guess);
    std::wstring line = ui_format(kind, {candidate.shown.empty() ? candidate.path : candidate.shown});
    if (candidate.bytes == 0) return line;
    const std::uint64_t mib = (candidate.bytes + 1048575) / 1048576;
    return ui_format(text_id::source_found_size, {line, std::to_wstring(mib)});
}

void create_found_controls(HWND window, const source_search& found, HFONT font, const found_placements& places) {
    if (found.candidates.empty()) {
        create_control(window, 0, L"STATIC", looked_line(found).c_str(), SS_NOPREFIX, IDC_SOURCE_LOOKED, font,
                       rect_of(places.looked));
        return;
    }
    // The label comes right before the list: screen readers name the list by it.
    create_control(window, 0, L"STATIC", ui_text(text_id::source_found_label).c_str(), 0, IDC_SOURCE_FOUND_LABEL, font,
                   rect_of(places.label));
    HWND list = create_control(window, WS_EX_CLIENTEDGE, L"LISTBOX", L"",
                               WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, IDC_SOURCE_FOUND,
                               font, rect_of(places.list));
    if (list) {
        for (const source_candidate& candidate : found.candidates) {
            SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(found_line(candidate).c_str()));
        }
        // Only what a store's record names is preselected (ranked first); a
        // guess is taken only by the player's own choice of its line.
        SendMessageW(list, LB_SETCURSEL, found.candidates[0].named_by_store ? 0 : static_cast<WPARAM>(-1), 0);
        // A long path scrolls rather than being cut.
        SendMessageW(list, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(scale_for_dpi(window, 1200)), 0);
    }
    create_control(window, 0, L"BUTTON", ui_text(text_id::source_use_found).c_str(), WS_TABSTOP | BS_DEFPUSHBUTTON,
                   IDC_SOURCE_USE_FOUND, font, rect_of(places.use_button));
}

// Gives -1 both without a list and without a selection. It reads the live control, so end_choice
// calls it before destroying the window.
int selected_found(HWND window) {
    HWND list = GetDlgItem(window, IDC_SOURCE_FOUND);
    if (!list) return -1;
    const LRESULT index = SendMessageW(list, LB_GETCURSEL, 0, 0);
    return index == LB_ERR ? -1 : static_cast<int>(index);
}
