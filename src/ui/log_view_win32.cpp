#include "ui/log_view_win32.h"

#include <commctrl.h>
#include <richedit.h>

#include <algorithm>
#include <memory>
#include <new>

#include "logging/log_sink.h"
#include "ui/log_view_rules.h"

namespace {

// The view whose last share ended in CR (see log_share_to_append). Only the
// UI thread drains, so nothing guards it.
HWND g_view_after_cr = nullptr;

void replace_range(HWND view, std::int64_t from, std::int64_t to, const wchar_t* text) {
    SendMessageW(view, EM_SETSEL, static_cast<WPARAM>(from), static_cast<LPARAM>(to));
    SendMessageW(view, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text));
}

struct trimmed {
    std::int64_t characters = 0;
    LONG height = 0;  // pixels of the lines that went
};

LONG top_of(HWND view, std::int64_t position) {
    POINTL point{};
    SendMessageW(view, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&point), static_cast<LPARAM>(position));
    return point.y;
}

// The start of the log line that holds position. The control's own line
// numbers count lines as wrapped on the screen, and a long line wraps; the
// view's text ends each log line with a single CR.
std::int64_t log_line_start(HWND view, std::int64_t position) {
    constexpr std::int64_t step = 1024;
    wchar_t text[step + 1];
    for (std::int64_t end = position; end > 0;) {
        const std::int64_t begin = std::max<std::int64_t>(end - step, 0);
        TEXTRANGEW range{{static_cast<LONG>(begin), static_cast<LONG>(end)}, text};
        const LRESULT got = SendMessageW(view, EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range));
        for (LRESULT i = got; i > 0; --i) {
            if (text[i - 1] == L'\r') return begin + i;
        }
        end = begin;
    }
    return 0;
}

// Drops whole leading lines; only a cut point inside the first line cuts
// within a line.
trimmed trim_front(HWND view, std::uint32_t limit_bytes, std::int64_t length) {
    const std::int64_t cut = log_trim_cut(limit_bytes, length);
    if (cut <= 0) return {};
    const std::int64_t start = log_line_start(view, cut);
    if (start <= 0) {
        replace_range(view, 0, cut, L"");
        return {cut, 0};
    }
    const LONG height = top_of(view, start) - top_of(view, 0);
    replace_range(view, 0, start, L"");
    return {start, height};
}

// A user reading earlier lines keeps them: the selection and the scroll
// position go back to where they were, shifted by what the trim removed.
void keep_reading_position(HWND view, CHARRANGE selection, POINT scroll, const trimmed& removed) {
    const auto shift = [&](LONG position) {
        return static_cast<LONG>(std::max<std::int64_t>(position - removed.characters, 0));
    };
    CHARRANGE kept{shift(selection.cpMin), shift(selection.cpMax)};
    SendMessageW(view, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&kept));
    scroll.y = std::max<LONG>(scroll.y - removed.height, 0);
    SendMessageW(view, EM_SETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&scroll));
}

void append(HWND view, std::uint32_t limit_bytes, const wchar_t* text) {
    CHARRANGE selection{};
    SendMessageW(view, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&selection));
    POINT scroll{};
    SendMessageW(view, EM_GETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&scroll));
    const std::int64_t before = log_view_length(view);
    replace_range(view, before, before, text);
    const trimmed removed = trim_front(view, limit_bytes, log_view_length(view));
    // Follow the text only while the caret was at its end.
    if (before <= selection.cpMax) {
        const std::int64_t end = log_view_length(view);
        SendMessageW(view, EM_SETSEL, static_cast<WPARAM>(end), static_cast<LPARAM>(end));
        SendMessageW(view, EM_SCROLLCARET, 0, 0);
    } else {
        keep_reading_position(view, selection, scroll, removed);
    }
}

LRESULT CALLBACK log_view_proc(HWND view, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR, DWORD_PTR) {
    LRESULT result = DefSubclassProc(view, message, wparam, lparam);
    const auto* key = reinterpret_cast<const MSG*>(lparam);
    if (message == WM_GETDLGCODE && key && key->message == WM_KEYDOWN && key->wParam == VK_TAB) {
        result &= ~(DLGC_WANTTAB | DLGC_WANTMESSAGE | DLGC_WANTALLKEYS);
    }
    return result;
}

}  // namespace

void let_tab_leave_log_view(HWND view) {
    if (view) SetWindowSubclass(view, log_view_proc, 0, 0);
}

std::int64_t log_view_length(HWND view) {
    GETTEXTLENGTHEX query{GTL_NUMCHARS | GTL_PRECISE, 1200};
    const LRESULT length = SendMessageW(view, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&query), 0);
    return length > 0 ? length : 0;
}

LRESULT drain_log_view(HWND window, HWND view, std::uint32_t limit_bytes) {
    log_clear_pending_flag();
    if (!view) return 0;
    // On a failed allocation the text stays pending and the re-arm below retries.
    std::unique_ptr<wchar_t[]> share(new (std::nothrow) wchar_t[log_drain_chunk + 1]);
    const std::size_t taken = share ? log_take_pending(share.get(), log_drain_chunk + 1) : 0;
    if (taken > 0) {
        const bool after_cr = g_view_after_cr == view;
        const std::wstring_view text = log_share_to_append(std::wstring_view(share.get(), taken), after_cr);
        g_view_after_cr = share[taken - 1] == L'\r' ? view : nullptr;
        if (!text.empty()) append(view, limit_bytes, text.data());  // the rest of the share, still terminated
    }
    log_rearm_if_pending(window);
    return 0;
}
