// The log view on a real rich edit control, fed by the real log sink.
#include <windows.h>

#include <richedit.h>

#include <string>
#include <vector>

#include "launcher_window_fixture_win32.h"
#include "logging/log_sink.h"
#include "ui/log_view_win32.h"

namespace {

class LogView : public LauncherWindow {
protected:
    void open(std::uint32_t ring_buffer_bytes, bool shown = false) {
        ASSERT_NO_FATAL_FAILURE(
            open_window("[launcher]\r\nring_buffer_bytes=" + std::to_string(ring_buffer_bytes) + "\r\n", shown));
        drain_log();
        SetWindowTextW(view(), L"");
    }
    HWND view() const { return control(IDC_LOG); }
    std::int64_t length() const { return log_view_length(view()); }

    // Dispatches WM_LAUNCHER_LOG messages one at a time, recording the view's
    // length after each, until none is queued.
    std::vector<std::int64_t> drain_one_by_one() {
        std::vector<std::int64_t> lengths;
        MSG message;
        while (PeekMessageW(&message, window, WM_LAUNCHER_LOG, WM_LAUNCHER_LOG, PM_REMOVE)) {
            DispatchMessageW(&message);
            lengths.push_back(length());
        }
        return lengths;
    }

    // Lines of exactly width characters before their line end, numbered from first.
    static std::wstring lines(int first, int count, int width) {
        std::wstring text;
        for (int i = first; i < first + count; ++i) {
            std::wstring line = L"line " + std::to_wstring(i) + L" ";
            line.resize(static_cast<std::size_t>(width), L'.');
            text += line + L"\r\n";
        }
        return text;
    }
    // Logs in pieces the size log_line takes, draining as a busy UI would.
    void log_lines(int count, int width) {
        const int per_piece = 4000 / (width + 2);
        for (int i = 0; i < count; i += per_piece) {
            log_append(lines(i, std::min(per_piece, count - i), width));
            if (i % (per_piece * 16) == 0) drain_log();
        }
        drain_log();
    }
};

bool starts_a_line(const std::wstring& text) { return text.rfind(L"line ", 0) == 0; }

}  // namespace

TEST_F(LogView, PendingTextMovesInSharesOf8192) {
    ASSERT_NO_FATAL_FAILURE(open(1048576));
    log_append(std::wstring(20000, L'x'));
    EXPECT_EQ(drain_one_by_one(), (std::vector<std::int64_t>{8192, 16384, 20000}));
    EXPECT_EQ(log_pending_length(), 0u);
    // The third share left nothing behind: no further message was posted.
    MSG message;
    EXPECT_FALSE(PeekMessageW(&message, window, WM_LAUNCHER_LOG, WM_LAUNCHER_LOG, PM_NOREMOVE));

    // A message that finds nothing appends nothing and posts nothing.
    PostMessageW(window, WM_LAUNCHER_LOG, 0, 0);
    EXPECT_EQ(drain_one_by_one(), (std::vector<std::int64_t>{20000}));

    // Text logged after a drain posts afresh.
    log_line(L"next");
    EXPECT_EQ(drain_one_by_one(), (std::vector<std::int64_t>{20005}));  // "next" and one line end
}

TEST_F(LogView, DefaultLimitKeepsWholeLinesOfTheNewestHalfMegaCharacters) {
    ASSERT_NO_FATAL_FAILURE(open(1048576));
    log_lines(6000, 98);  // 99 characters per line in the view, 594000 in all
    const std::wstring text = view_text();
    EXPECT_GE(text.size(), 524288u);
    EXPECT_LT(text.size(), 524288u + 99u);
    EXPECT_TRUE(starts_a_line(text)) << "the view starts mid-line";
    EXPECT_EQ(text.substr(text.size() - 99), lines(5999, 1, 98).substr(0, 98) + L"\r");
}

TEST_F(LogView, SmallLimitKeeps4096CharactersAndTheRestOfTheCutLine) {
    ASSERT_NO_FATAL_FAILURE(open(1000));
    log_lines(40, 98);  // 3960 characters: not trimmed
    EXPECT_EQ(length(), 3960);
    log_lines(20, 48);  // 5940: trimmed to the line that holds the cut point
    const std::wstring text = view_text();
    EXPECT_GE(text.size(), 4096u);
    EXPECT_LT(text.size(), 4096u + 99u);
    EXPECT_TRUE(starts_a_line(text));
}

TEST_F(LogView, OneLineLongerThanTheLimitLosesExactlyTheCut) {
    ASSERT_NO_FATAL_FAILURE(open(1000));
    std::wstring line;
    for (int i = 0; i < 5000; ++i) line += static_cast<wchar_t>(L'a' + i % 26);
    log_append(line);
    drain_log();
    EXPECT_EQ(view_text(), line.substr(5000 - 4096));
}

TEST_F(LogView, FollowsNewTextOnlyWhileTheCaretIsAtTheEnd) {
    ASSERT_NO_FATAL_FAILURE(open(1048576, true));
    log_lines(200, 20);
    const LRESULT bottom = SendMessageW(view(), EM_GETFIRSTVISIBLELINE, 0, 0);
    EXPECT_GT(bottom, 100) << "the caret was at the end, but the view did not follow";

    // The user selects a word of line 10, which scrolls it into view, and
    // reads there: appends keep both the selection and the lines shown.
    const LRESULT line_10 = SendMessageW(view(), EM_LINEINDEX, 10, 0);
    SendMessageW(view(), EM_SETSEL, static_cast<WPARAM>(line_10), line_10 + 4);
    const LRESULT reading = SendMessageW(view(), EM_GETFIRSTVISIBLELINE, 0, 0);
    ASSERT_LE(reading, 10);
    log_lines(100, 20);
    EXPECT_EQ(SendMessageW(view(), EM_GETFIRSTVISIBLELINE, 0, 0), reading);
    CHARRANGE selection{};
    SendMessageW(view(), EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&selection));
    EXPECT_EQ(selection.cpMin, line_10);
    EXPECT_EQ(selection.cpMax, line_10 + 4);

    // Back at the end, it follows again.
    const auto end = static_cast<WPARAM>(length());
    SendMessageW(view(), EM_SETSEL, end, static_cast<LPARAM>(end));
    log_lines(100, 20);
    EXPECT_GT(SendMessageW(view(), EM_GETFIRSTVISIBLELINE, 0, 0), 300);
}

TEST_F(LogView, AReaderKeepsTheirLinesWhileTheFrontIsTrimmed) {
    ASSERT_NO_FATAL_FAILURE(open(1000, true));
    log_lines(80, 48);  // 3920 characters, 80 lines
    const LRESULT line_60 = SendMessageW(view(), EM_LINEINDEX, 60, 0);
    SendMessageW(view(), EM_SETSEL, static_cast<WPARAM>(line_60), line_60);
    const LRESULT reading = SendMessageW(view(), EM_GETFIRSTVISIBLELINE, 0, 0);
    ASSERT_GE(reading, 10);
    log_lines(10, 48);  // 4410: the cut point 314 lies in line 6, so lines 0 to 5 go
    ASSERT_EQ(length(), 4410 - 6 * 49);
    EXPECT_EQ(SendMessageW(view(), EM_GETFIRSTVISIBLELINE, 0, 0), reading - 6);
    CHARRANGE selection{};
    SendMessageW(view(), EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&selection));
    EXPECT_EQ(selection.cpMin, line_60 - 6 * 49);
}

TEST_F(LogView, TextWaitsWhileTheWindowHasNoView) {
    ASSERT_NO_FATAL_FAILURE(open(1048576));
    const HWND kept = view();
    ui().log_view = nullptr;
    log_line(L"waiting");
    pump();
    EXPECT_EQ(length(), 0);
    EXPECT_EQ(log_pending_length(), 9u);
    // The flag was cleared: the next entry posts again, and the view takes both.
    ui().log_view = kept;
    log_line(L"now");
    drain_log();
    EXPECT_EQ(view_text(), L"waiting\rnow\r");
}

TEST_F(LogView, AShareBoundaryNeverChangesWhatTheViewShows) {
    const std::wstring a8191(8191, L'a');
    const std::wstring smile = L"\U0001F600";
    struct row {
        std::vector<std::wstring> entries;  // each logged and drained on its own
        std::wstring shown;                 // a CR per line end
    };
    const row rows[] = {
        {{a8191 + L"\r\nb"}, a8191 + L"\rb"},                // the 8192nd unit is the CR of a CR LF
        {{a8191 + smile + L"b"}, a8191 + smile + L"b"},        // ... or the first half of a character
        {{L"a\r", L"\nb"}, L"a\rb"},                          // the LF comes after its CR was shown
        {{L"a\r", L"\rb\r", L"\n", L"\n"}, L"a\r\rb\r\r"},  // lone CRs and LFs stay line ends
    };
    ASSERT_NO_FATAL_FAILURE(open(1048576));
    for (const row& r : rows) {
        SetWindowTextW(view(), L"");
        for (const std::wstring& entry : r.entries) {
            log_append(entry);
            drain_log();
        }
        EXPECT_EQ(view_text(), r.shown);
    }
}
