// The log sink with a real file and a real window on this thread.
#include "logging/log_sink.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "common/unique_handle.h"
#include "common/text_codec.h"
#include "logging/game_output_win32.h"
#include "logging/output_bound.h"
#include "support/log_drain_window_win32.h"
#include "support/system_error_win32.h"
#include "support/temp_dir_win32.h"

namespace {

// Drives the log sink with a real file and a real window and checks what each of them receives. An
// entry goes to the open file at once and, when a window is set, also joins the pending text,
// which the window takes in shares as it handles the sink's messages. The window belongs to the
// test's thread, so received text shows up there only after messages are pumped. The sink's state
// is shared by the whole process, so SetUp starts it and TearDown shuts it down, before the window
// is destroyed. The last tests add the game output file, which is opened and closed separately.
struct LogSink : ::testing::Test {
    temp_dir dir;
    std::wstring log_path = dir / L"log.txt";
    log_drain_window drain;

    void SetUp() override {
        log_sink_init();
        // Set afresh for each test because one of them changes it. The limit shows up in
        // log_pending_length as 524288, half the number, as a wchar_t takes two bytes on Windows.
        set_log_pending_limit(1048576);
        ASSERT_TRUE(system_made(create_log_drain_window(&drain), "create_log_drain_window"));
    }
    void TearDown() override {
        log_sink_shutdown();
        destroy_log_drain_window(&drain);
        // Clears what is still queued on this thread, so that the next test starts with an empty
        // queue.
        pump_messages();
    }
    std::string file() const { return read_bytes(log_path); }
};

// Counts line feeds, so text after the last line end is not counted.
std::size_t count_lines(const std::wstring& text) {
    std::size_t lines = 0;
    for (wchar_t c : text) lines += c == L'\n';
    return lines;
}

}  // namespace

TEST_F(LogSink, FileGetsUtf8LinesAfterWhatItHeld) {
    ASSERT_TRUE(write_bytes(log_path, "earlier run\r\n"));
    ASSERT_TRUE(open_log_file(log_path));
    log_line(L"Launcher started.");
    // 13 bytes for "earlier run" and 19 for the new entry, each with its line end. The file is
    // still open here, so the entry must have been written through already.
    EXPECT_EQ(file().size(), 13u + 19u);
    log_kv(L"Run arch", L"i386");
    log_append(L"");
    log_append(L"Caf\u00E9 \U0001F600 \xD800|");  // an unpaired surrogate becomes U+FFFD
    ASSERT_TRUE(open_log_file(log_path));             // opening again keeps everything
    // The appended text before it has no line end, and opening again adds none, so this entry goes
    // on in the same line.
    log_line(L" again");
    close_log_file();
    log_line(L"not in the file");
    EXPECT_EQ(file(),
              "earlier run\r\nLauncher started.\r\nRun arch: i386\r\n"
              "Caf\xC3\xA9 \xF0\x9F\x98\x80 \xEF\xBF\xBD| again\r\n");
}

TEST_F(LogSink, LongLinesAreCutAsTheirBuffersCut) {
    struct row {
        std::size_t length;
        std::string end;
    };
    // An entry holds at most 4095 characters including its line end. 4093 + 2 just fits, 4094
    // loses the line feed, and 5000 loses both characters and ends in the text itself.
    const row rows[] = {{4093, "a\r\n"}, {4094, "a\r"}, {5000, "a"}};
    for (const row& r : rows) {
        ASSERT_TRUE(write_bytes(log_path, ""));
        ASSERT_TRUE(open_log_file(log_path));
        log_line(std::wstring(r.length, L'a'));
        close_log_file();
        const std::string text = file();
        EXPECT_EQ(text.size(), std::min<std::size_t>(r.length + 2, 4095)) << r.length;
        EXPECT_EQ(text.substr(text.size() - r.end.size()), r.end) << r.length;
    }
    ASSERT_TRUE(write_bytes(log_path, ""));
    ASSERT_TRUE(open_log_file(log_path));
    SetLastError(5);
    // Here the cut comes before the line end is added: 511 letters are left, the code and the
    // system's text are gone, but the entry still ends its line.
    log_last_error(std::wstring(600, L'e'));
    close_log_file();
    EXPECT_EQ(file(), std::string(511, 'e') + "\r\n");
}

TEST_F(LogSink, LastErrorLineCarriesTheCodeAndTheSystemsText) {
    ASSERT_TRUE(open_log_file(log_path));
    SetLastError(ERROR_FILE_NOT_FOUND);
    log_last_error(L"CreateProcessW failed");
    // Logging makes system calls of its own, so the value has to be put back afterwards.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));  // the caller may still read it
    // Bit 29 marks codes defined by applications. 0x20001234 is 536875572 in decimal, and the line
    // ends right after the blank where a description would stand.
    SetLastError(0x20001234);  // an application's own code: the system has no text for it
    log_last_error(L"custom");
    close_log_file();
    const std::string text = file();
    const std::string first = "CreateProcessW failed (GetLastError=2) ";
    ASSERT_EQ(text.compare(0, first.size(), first), 0) << text;
    const std::size_t first_end = text.find("\r\ncustom");
    ASSERT_NE(first_end, std::string::npos) << text;
    // The text depends on the system's language, so the test asks only that there is one.
    EXPECT_GT(first_end, first.size());  // a description followed
    EXPECT_EQ(text.substr(first_end + 2), "custom (GetLastError=536875572) \r\n");
}

TEST_F(LogSink, OtherProgramsCanReadRenameAndDeleteTheOpenLog) {
    ASSERT_TRUE(open_log_file(log_path));
    log_line(L"one");
    EXPECT_EQ(read_bytes(log_path), "one\r\n");
    const std::wstring moved = dir / L"moved.txt";
    // Renaming a file that is open elsewhere works only if that handle was opened with delete
    // sharing.
    ASSERT_TRUE(system_made(MoveFileExW(log_path.c_str(), moved.c_str(), 0), "MoveFileExW"));
    log_line(L"two");  // follows the file to its new name
    EXPECT_EQ(read_bytes(moved), "one\r\ntwo\r\n");
    EXPECT_TRUE(DeleteFileW(moved.c_str()));
    log_line(L"three");
    close_log_file();
    // The folder is missing, so the open fails, and the entry after it must do no harm without a
    // file.
    EXPECT_FALSE(open_log_file(dir / L"missing\\log.txt"));
    log_line(L"nowhere");
}

TEST_F(LogSink, BeforeTheWindowExistsEntriesReachOnlyTheFile) {
    ASSERT_TRUE(open_log_file(log_path));
    log_line(L"early");
    // Without a window nothing is kept for later: "early" never reaches the view, even after the
    // window is set.
    EXPECT_EQ(log_pending_length(), 0u);
    EXPECT_EQ(take_queued_log_messages(drain.window, false), 0);
    set_log_window(drain.window);
    log_line(L"late");
    pump_messages();
    EXPECT_EQ(drain.received, L"late\r\n");
    EXPECT_EQ(file(), "early\r\nlate\r\n");
}

TEST_F(LogSink, WithoutAFileEntriesStillReachTheView) {
    set_log_window(drain.window);
    log_line(L"before the file");
    EXPECT_FALSE(open_log_file(dir / L"no\\such\\log.txt"));
    log_line(L"after a failed open");
    ASSERT_TRUE(open_log_file(log_path));
    close_log_file();
    log_line(L"while the game runs");
    pump_messages();
    EXPECT_EQ(drain.received, L"before the file\r\nafter a failed open\r\nwhile the game runs\r\n");
    // Opening a file writes nothing by itself, and entries logged before it are not added later.
    EXPECT_EQ(file(), "");
}

TEST_F(LogSink, TenEntriesPostOneMessageAndTheNextPostsAgain) {
    set_log_window(drain.window);
    // The first entry posts a message. The nine after it find that message still queued and only
    // add their text.
    for (int i = 0; i < 10; ++i) log_line(L"entry " + std::to_wstring(i));
    EXPECT_EQ(take_queued_log_messages(drain.window, true), 1);
    EXPECT_EQ(count_lines(drain.received), 10u);
    EXPECT_EQ(take_queued_log_messages(drain.window, false), 0);
    log_line(L"one more");
    EXPECT_EQ(take_queued_log_messages(drain.window, true), 1);
    EXPECT_EQ(drain.received.substr(drain.received.size() - 10), L"one more\r\n");
    // An empty entry adds no text and must post no message.
    log_append(L"");
    EXPECT_EQ(take_queued_log_messages(drain.window, false), 0);
}

TEST_F(LogSink, TheViewTakes8192UnitsPerMessage) {
    set_log_window(drain.window);
    const std::wstring text = std::wstring(8192, L'a') + std::wstring(8192, L'b') + std::wstring(3616, L'c');
    log_append(text);
    pump_messages();
    // The 20000 units take three messages: a full share leaves text behind and so needs another
    // message, while the last 3616 units empty the store and none follows.
    EXPECT_EQ(drain.shares, (std::vector<std::size_t>{8192, 8192, 3616}));
    EXPECT_EQ(drain.received, text);
    EXPECT_EQ(log_pending_length(), 0u);
    EXPECT_EQ(take_queued_log_messages(drain.window, false), 0);
    EXPECT_EQ(drain.second_message_queued, 0);
}

TEST_F(LogSink, AFailedPostDoesNotStarveTheView) {
    log_drain_window gone;
    ASSERT_TRUE(system_made(create_log_drain_window(&gone), "create_log_drain_window"));
    // Copied before the window is destroyed, to have a handle that no longer names a window.
    const HWND stale = gone.window;
    destroy_log_drain_window(&gone);
    // If the sink took a failed post for a queued message, later entries would wait for it and the
    // view would get nothing more.
    set_log_window(stale);  // posting to it fails
    log_line(L"while the post failed");
    set_log_window(drain.window);
    log_line(L"next");
    pump_messages();
    EXPECT_EQ(drain.received, L"while the post failed\r\nnext\r\n");
}

TEST_F(LogSink, PendingTextStaysBoundedWhileNothingDrains) {
    set_log_window(drain.window);
    drain.draining = false;
    std::wstring last;
    // About 8 million units in all, far over the limit, so old lines must be dropped again and
    // again.
    for (int i = 0; i < 100000; ++i) {
        last = L"line " + std::to_wstring(i) + L" " + std::wstring(70, L'x');
        log_line(last);
        if (i % 1000 == 0) pump_messages();  // the window answers, but takes nothing
    }
    EXPECT_LE(log_pending_length(), 524288u);
    // Whole lines are dropped, and a line here has at most 83 units with its line end, so the
    // store stays within 100 units of its limit.
    EXPECT_GE(log_pending_length(), 524288u - 100);
    drain.draining = true;
    log_line(L"wake up");
    pump_messages();
    ASSERT_GT(drain.received.size(), 1000u);
    EXPECT_EQ(drain.received.substr(0, 5), L"line ");  // the oldest text went by whole lines
    EXPECT_NE(drain.received.find(last + L"\r\nwake up\r\n"), std::wstring::npos);
}

TEST_F(LogSink, ThreadsLoggingAtOnceLoseNothingAndQueueOneMessage) {
    set_log_window(drain.window);
    // With 0 nothing is dropped: the checks below expect all 12000 lines to arrive.
    set_log_pending_limit(0);
    ASSERT_TRUE(open_log_file(log_path));
    constexpr int threads = 4;
    constexpr int lines = 3000;
    std::atomic<int> finished{0};
    std::vector<std::thread> writers;
    for (int t = 0; t < threads; ++t) {
        writers.emplace_back([t, &finished] {
            for (int i = 0; i < lines; ++i) log_line(L"t" + std::to_wstring(t) + L" " + std::to_wstring(i));
            ++finished;
        });
    }
    // The window takes text while the writers run, so entries and shares meet at different
    // moments.
    while (finished < threads) {
        pump_messages();
        Sleep(1);
    }
    for (std::thread& w : writers) w.join();
    // Takes what was logged after the last round of the loop.
    pump_messages();
    close_log_file();

    EXPECT_EQ(drain.second_message_queued, 0);
    std::vector<int> next(threads, 0);
    std::size_t start = 0;
    bool in_order = true;
    while (start < drain.received.size()) {
        const std::size_t end = drain.received.find(L"\r\n", start);
        ASSERT_NE(end, std::wstring::npos);
        const std::wstring line = drain.received.substr(start, end - start);
        const int t = line[1] - L'0';
        // A line reads like "t2 17": the writer's digit is at index 1 and its number starts at
        // index 3. The range check on t stands before next[t] so that a garbled line cannot index
        // outside the vector. The lines of one writer must come in order, while different writers
        // may mix.
        in_order = in_order && t >= 0 && t < threads && std::stoi(line.substr(3)) == next[t]++;
        start = end + 2;
    }
    EXPECT_TRUE(in_order);
    EXPECT_EQ(next, std::vector<int>(threads, lines));
    EXPECT_EQ(count_lines(to_wide(file())), std::size_t{threads} * lines);  // every entry whole in the file too
}

TEST_F(LogSink, ClosingTheFileNeverLetsAWriterReachAnotherFile) {
    ASSERT_TRUE(open_log_file(log_path));
    std::atomic<bool> stop{false};
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t) {
        writers.emplace_back([&] {
            while (!stop) log_line(L"steady line from a reader thread");
        });
    }
    std::vector<std::wstring> others;
    for (int i = 0; i < 300; ++i) {
        close_log_file();
        // Opened right after the close, a file may get the closed handle's value.
        others.push_back(dir / (L"other" + std::to_wstring(i) + L".txt"));
        // A writer that still used the closed handle's value would now write into this file, and
        // its contents would no longer be empty.
        unique_hfile other(CreateFileW(others.back().c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
        // Gives the writers time to run while this file is open.
        Sleep(1);
        other.close();
        ASSERT_TRUE(open_log_file(log_path));
    }
    stop = true;
    for (std::thread& w : writers) w.join();
    close_log_file();
    for (const std::wstring& other : others) EXPECT_EQ(read_bytes(other), "") << other;
    const std::string text = file();
    // The text has 32 characters plus the line end, so a torn entry would leave a remainder.
    EXPECT_EQ(text.size() % 34, 0u);  // only whole entries
}

TEST_F(LogSink, LoggingAfterShutdownIsHarmless) {
    set_log_window(drain.window);
    ASSERT_TRUE(open_log_file(log_path));
    std::atomic<bool> stop{false};
    std::vector<std::thread> writers;
    for (int t = 0; t < 3; ++t) {
        writers.emplace_back([&] {
            while (!stop) {
                log_line(L"worker still running");
                log_kv(L"key", L"value");
            }
        });
    }
    Sleep(50);
    log_sink_shutdown();  // as the entry point does, without waiting for them
    // The writers are still running, so a size that stays the same shows that their entries no
    // longer reach the file.
    const std::size_t size_at_shutdown = file().size();
    Sleep(50);
    stop = true;
    for (std::thread& w : writers) w.join();
    EXPECT_EQ(file().size(), size_at_shutdown);
    EXPECT_EQ(log_pending_length(), 0u);
    wchar_t share[16];
    EXPECT_EQ(log_take_pending(share, 16), 0u);
    pump_messages();
    log_sink_init();  // a later init works again
    // Shutdown forgot the window, so it has to be set again after the new start.
    set_log_window(drain.window);
    drain.received.clear();
    log_line(L"back");
    pump_messages();
    EXPECT_EQ(drain.received, L"back\r\n");
}

// Past MAX_PATH the log file's open and the game output's rotation need the
// extended form on Windows (Wine needs none, so here this shows the paths
// reach the files whole, "." and forward slashes included).
TEST_F(LogSink, TheLogAndTheGameOutputLiveInAFolderPastMaxPath) {
    std::wstring deep = dir.path();
    // Each level adds 41 units under a letter of its own. The loop ends at 300 or more, past the
    // 260 of MAX_PATH, and the folders themselves can be made only with the extended prefix.
    for (int level = 0; deep.size() < 300; ++level) {
        deep += std::wstring(40, static_cast<wchar_t>(L'a' + level)) + L"\\";
        ASSERT_TRUE(system_made(CreateDirectoryW((L"\\\\?\\" + deep).c_str(), nullptr), "CreateDirectoryW"));
    }
    // The extended form switches off the resolving of "." and forward slashes, so a path spelled
    // like this must be made plain before it gets the prefix.
    const std::wstring spelled = deep + L"./";
    ASSERT_TRUE(open_log_file(spelled + L"log.txt"));
    log_line(L"Launcher started.");
    open_game_output(spelled + L"game-output.txt", spelled + L"game-output.old.txt", L"qord.exe");
    close_game_output(L"first run");
    // The second open moves the first run's file to the old name, which is why the two closing
    // lines are looked for in different files.
    open_game_output(spelled + L"game-output.txt", spelled + L"game-output.old.txt", L"qord.exe");
    close_game_output(L"second run");
    close_log_file();
    EXPECT_EQ(read_bytes(L"\\\\?\\" + deep + L"log.txt"), "Launcher started.\r\n");
    const std::string old_output = read_bytes(L"\\\\?\\" + deep + L"game-output.old.txt");
    const std::string output = read_bytes(L"\\\\?\\" + deep + L"game-output.txt");
    EXPECT_NE(old_output.find("first run\r\n"), std::string::npos) << old_output;
    EXPECT_NE(output.find("second run\r\n"), std::string::npos) << output;
}

// The previous game output is what the player is asked to send: when it
// cannot be moved aside (the old copy is held open), this launch's output
// follows it in the same file, and a cut of an overlong output keeps it too.
TEST_F(LogSink, AGameOutputThatCannotBeMovedAsideIsKeptAndTheNewOutputFollowsIt) {
    ASSERT_TRUE(open_log_file(log_path));
    const std::wstring path = dir / L"game-output.txt";
    const std::wstring old_path = dir / L"game-output.old.txt";
    ASSERT_TRUE(write_bytes(path, "previous run\r\n"));
    ASSERT_TRUE(write_bytes(old_path, "older run\r\n"));
    {
        // Share mode 0 keeps others from opening, deleting or replacing the old copy. The handle
        // is closed at the end of the block, so only the move at the open is held up.
        const unique_hfile holder(
            CreateFileW(old_path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(system_made(holder, "CreateFileW"));
        open_game_output(path, old_path, L"qord.exe");
    }
    read_game_output_on_this_thread(true);
    // 1023 letters and a line feed make 1024, the step of the loop. With <= the text goes one
    // piece beyond head and tail together, so the output has to be cut.
    const std::string line(1023, 'x');
    const std::wstring piece = std::wstring(line.begin(), line.end()) + L"\n";
    for (std::uint64_t written = 0; written <= game_output_head_bytes + game_output_tail_bytes; written += 1024) {
        take_game_output(piece);
    }
    read_game_output_on_this_thread(false);
    close_game_output(L"Game exited (exit code 0).");
    close_log_file();

    EXPECT_EQ(read_bytes(old_path), "older run\r\n");
    const std::string out = read_bytes(path);
    ASSERT_EQ(out.substr(0, 31), "previous run\r\n\r\nGame output of ") << out.substr(0, 200);
    // The first 16 characters are the previous run's line and an empty one. The next line end
    // closes the heading, and the output starts right behind it.
    const std::size_t output_start = out.find("\r\n", 16) + 2;
    EXPECT_EQ(out.substr(output_start, line.size() + 2), line + "\r\n");
    EXPECT_NE(out.find("Game exited (exit code 0).\r\n"), std::string::npos);
    // The 4096 leave room for the earlier text, the heading and the closing line.
    EXPECT_LT(out.size(), game_output_head_bytes + game_output_tail_bytes + 4096);
    const std::string log = file();
    const std::string warning = "WARNING: could not keep the previous game output as " + utf16_to_utf8(old_path) +
                                "; this launch's output follows it in " + utf16_to_utf8(path) + " (GetLastError=";
    // Compared only up to the error code, whose value the test leaves open.
    EXPECT_EQ(log.substr(0, warning.size()), warning) << log;
    // The search starts at 1 to pass over the first warning, so a second one would be found.
    EXPECT_EQ(log.find("WARNING", 1), std::string::npos) << log;
}
