#include "ui/source_found_win32.h"

#include <memory>

#include "common/stop_event_win32.h"
#include "common/unique_handle.h"
#include "lang/ui_text.h"
#include "ui/dpi_win32.h"
#include "ui/window_parts_win32.h"

namespace {

struct search_job {
    const launcher_paths* paths = nullptr;
    HANDLE stop = nullptr;
    source_search result;
};

DWORD WINAPI run_search(void* parameter) {
    search_job* job = static_cast<search_job*>(parameter);
    job->result = search_game_sources(*job->paths, job->stop);
    return 0;
}

}  // namespace

namespace {

// The stop of the search that runs now: one at a time, on the window's thread.
HANDLE g_running_search_stop = nullptr;

}  // namespace

void stop_source_search() {
    if (g_running_search_stop) SetEvent(g_running_search_stop);
}

source_search search_while_painting(const launcher_paths& paths, bool* quit) {
    unique_handle stop(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    // Shared with the thread: a search left behind by a quit still has its record.
    auto job = std::make_unique<search_job>();
    job->paths = &paths;
    job->stop = stop.get();
    unique_handle thread(CreateThread(nullptr, 0, run_search, job.get(), 0, nullptr));
    if (!thread) {
        // Without a thread the search runs here: slower to paint, never wrong.
        run_search(job.get());
        return std::move(job->result);
    }
    g_running_search_stop = stop.get();
    // The messages keep coming until the search has ended, a stop included:
    // it ends within a second, and the windows paint meanwhile.
    HANDLE wait = thread.get();
    int quit_code = 0;
    for (;;) {
        const DWORD woke = MsgWaitForMultipleObjects(1, &wait, FALSE, INFINITE, QS_ALLINPUT);
        if (woke != WAIT_OBJECT_0 + 1) break;  // the search ended (or the wait failed)
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                // The quit belongs to the launcher's own loop, once the search has ended.
                *quit = true;
                quit_code = static_cast<int>(msg.wParam);
                SetEvent(stop.get());
                continue;
            }
            // Keys keep the navigation of the window they are for: Tab still moves.
            dispatch_through(msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr, &msg);
        }
    }
    g_running_search_stop = nullptr;
    WaitForSingleObject(wait, INFINITE);
    if (*quit) {
        PostQuitMessage(quit_code);
        return {};
    }
    return std::move(job->result);
}

std::wstring place_words(const searched_place& place) {
    return place.words ? ui_text(*place.words) : place.folder;
}

std::wstring looked_line(const source_search& found) {
    std::wstring places;
    for (std::size_t i = 0; i < found.places.size(); ++i) {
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

int selected_found(HWND window) {
    HWND list = GetDlgItem(window, IDC_SOURCE_FOUND);
    if (!list) return -1;
    const LRESULT index = SendMessageW(list, LB_GETCURSEL, 0, 0);
    return index == LB_ERR ? -1 : static_cast<int>(index);
}
