// The tool runner with the real stand-in child, a real pipe and the real log.
#include "logging/child_process_win32.h"

#include <gtest/gtest.h>
#include <shellapi.h>
#include <tlhelp32.h>

#include <string>
#include <thread>
#include <vector>

#include "logging/command_line.h"
#include "logging/log_readers_win32.h"
#include "logging/log_sink.h"
#include "support/log_drain_window_win32.h"
#include "support/system_error_win32.h"
#include "support/temp_dir_win32.h"

namespace {

std::wstring stand_in_child() { return env_path("QOR_TOOLS_DIR") + L"\\stand-in-child.exe"; }

// The order of the members matters: log_path is built from dir. TearDown runs before the members
// are destroyed, so the sink is shut down before the temporary folder goes.
struct ToolRunner : ::testing::Test {
    temp_dir dir;
    std::wstring log_path = dir / L"log.txt";

    void SetUp() override {
        log_sink_init();
        ASSERT_TRUE(open_log_file(log_path));
    }
    void TearDown() override { log_sink_shutdown(); }
    // Everything logged so far, decoded from the file.
    std::wstring logged() const { return to_wide(read_bytes(log_path)); }
    tool_result run(const std::wstring& arguments, const std::wstring& folder = L"") {
        return run_tool(stand_in_child(), arguments, folder);
    }
};

// CreateThread passes a single pointer, so both handles travel in one struct. It owns neither of
// them.
struct pipe_and_child {
    HANDLE read;
    HANDLE process;
};

// Runs the blocking read on a thread of its own, so that the test can give up after a timeout
// instead of hanging with it.
DWORD WINAPI read_without_reader(void* parameter) {
    auto* a = static_cast<pipe_and_child*>(parameter);
    read_pipe_while_child_runs(a->read, a->process);
    return 0;
}

// A thread snapshot covers the whole system, whatever process id it is given, so the entries are
// filtered by their owner. Tests compare the count before and after a run to see whether a reader
// thread has ended.
int threads_of_this_process() {
    unique_hfile snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
    THREADENTRY32 entry{};
    // Thread32First fails unless the size is set beforehand.
    entry.dwSize = sizeof entry;
    int count = 0;
    for (BOOL more = Thread32First(snapshot.get(), &entry); more; more = Thread32Next(snapshot.get(), &entry)) {
        count += entry.th32OwnerProcessID == GetCurrentProcessId();
    }
    return count;
}

}  // namespace

TEST_F(ToolRunner, BothStreamsArriveMergedInOrderAndUnchanged) {
    // The pieces alternate between the two streams. They can be relied on to come out in this
    // order only if both streams feed one pipe; with two pipes the order would be left to chance.
    // The last piece has no line end, and none may be added.
    const tool_result result = run(L"--out \"one \" --err \"two \" --line three --err \"no line end\"");
    EXPECT_TRUE(result.started);
    EXPECT_EQ(result.exit_code, 0u);
    EXPECT_EQ(logged(), L"one two three\r\nno line end");
}

TEST_F(ToolRunner, ASilentChildLogsNothing) {
    const tool_result result = run(L"");
    EXPECT_TRUE(result.started);
    EXPECT_EQ(result.exit_code, 0u);
    EXPECT_EQ(logged(), L"");
}

TEST_F(ToolRunner, ExitCodesComeBackUnchanged) {
    // From 0x80000000 up the values would turn negative in a signed int. 0xFFFFFFFF is not in the
    // list because a failed start reports that value.
    for (const std::uint32_t code : {1u, 7u, 16u, 0x7FFFFFFFu, 0x80000000u, 0xC0000135u, 0xFFFFFFFEu}) {
        const tool_result result = run(L"--exit " + std::to_wstring(code));
        EXPECT_TRUE(result.started);
        EXPECT_EQ(result.exit_code, code);
    }
}

TEST_F(ToolRunner, AProgramThatCannotStartGivesNoExitCodeAndNoLog) {
    // Three ways to fail: no such file, a folder, and an existing file that is no program.
    for (const std::wstring& program : {dir / L"missing.exe", dir.path(), log_path}) {
        const tool_result result = run_tool(program, L"--line x", L"");
        EXPECT_FALSE(result.started) << program;
        EXPECT_EQ(result.exit_code, 0xFFFFFFFFu) << program;
    }
    // Here the program is fine and only its working folder is missing, which must fail the start
    // as well.
    const tool_result result = run(L"--line x", dir / L"no such folder");
    EXPECT_FALSE(result.started);
    EXPECT_EQ(logged(), L"");
}

// Wine starts a Linux program as one of its own and hands back no process
// and a stray thread handle: no start that can be followed, and nothing of
// that record is closed. Closing it once closed the tests' desktop handle.
TEST_F(ToolRunner, ALinuxProgramUnderWineIsNoStartAndNoHandleOfItsIsClosed) {
    const std::wstring linux_program = L"Z:\\bin\\true";
    // Wine maps drive Z: to the Unix root by default, so the path is found there.
    if (GetFileAttributesW(linux_program.c_str()) == INVALID_FILE_ATTRIBUTES) GTEST_SKIP() << "not under Wine";
    std::wstring command = linux_program;
    piped_child child;
    const wchar_t* failed_call = nullptr;
    EXPECT_FALSE(start_piped_child(nullptr, &command, CREATE_NO_WINDOW | CREATE_SUSPENDED, nullptr, log_reader_thread,
                                   &child, &failed_call));
    // Read before other calls can replace it: the caller learns the reason from the last error
    // alone.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_EXE_FORMAT));
    EXPECT_FALSE(child.process);
    EXPECT_FALSE(child.thread);
    EXPECT_FALSE(run_tool(linux_program, L"", L"").started);
}

TEST_F(ToolRunner, ProgramAndFolderWithBlanksAndLettersOutsideAscii) {
    const std::wstring folder = dir / L"Tools & Co 100% \u00FC\u00E9 \u6E38\u620F";
    ASSERT_TRUE(system_made(CreateDirectoryW(folder.c_str(), nullptr), "CreateDirectoryW"));
    const std::wstring program = folder + L"\\stand in \u00FC.exe";
    // The copy has a blank and a letter outside ASCII in its own name, so the program's path must
    // be quoted and stay UTF-16 all the way to the start.
    ASSERT_TRUE(system_made(CopyFileW(stand_in_child().c_str(), program.c_str(), FALSE), "CopyFileW"));
    const tool_result result = run_tool(program, L"--cwd", folder);
    EXPECT_TRUE(result.started);
    EXPECT_EQ(result.exit_code, 0u);
    EXPECT_EQ(logged(), folder + L"\r\n");
}

TEST_F(ToolRunner, AnEmptyWorkingFolderIsTheLaunchersOwn) {
    wchar_t ours[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, ours);
    EXPECT_TRUE(run(L"--cwd").started);
    EXPECT_EQ(logged(), std::wstring(ours) + L"\r\n");
}

TEST_F(ToolRunner, EveryQuotedArgumentReachesTheChildWhole) {
    const std::vector<std::wstring> arguments = {
        L"C:\\Program Files\\Qor Game\\",  // trailing backslash inside the quotes
        L"D:\\GOG Games\\Qor\\setup_qor_1.0.exe",
        L"\\\\server\\share\\dir\\\\",
        L"Tom & Jerry %PATH% ^caret^ (x)",
        L"say \"hi\"\\",
        L"",
        L"Spi\u00E9l\u00E9 \u6E38\u620F \U0001F600",
        L"tab\there",
    };
    std::wstring command;
    for (const std::wstring& a : arguments) append_argument(&command, a);
    const tool_result result = run(L"--args " + command);
    ASSERT_TRUE(result.started);
    std::wstring expected;
    // The angle brackets make an empty argument visible, as <>, and show blanks at either end.
    for (const std::wstring& a : arguments) expected += L"<" + a + L">\r\n";
    EXPECT_EQ(logged(), expected);
}

TEST(ArgumentQuoting, CommandLineToArgvWGivesEveryArgumentBack) {
    // Many arguments made of the characters that matter to the parsers.
    const wchar_t alphabet[] = {L'a', L' ', L'\\', L'"', L'\t', L'&', L'%', L'^', L'\u00E9', L'\\', L'"'};
    // The fixed seed gives the same 500 command lines on each run, so a failure can be repeated.
    std::uint32_t seed = 7;
    for (int round = 0; round < 500; ++round) {
        std::vector<std::wstring> arguments(1 + round % 4);
        for (std::wstring& a : arguments) {
            seed = seed * 1103515245 + 12345;
            // Takes the high bits because the low bits of such a generator repeat after a short
            // period. Lengths run from 0 to 8, so empty arguments occur too.
            const std::size_t length = (seed >> 16) % 9;
            for (std::size_t i = 0; i < length; ++i) {
                seed = seed * 1103515245 + 12345;
                a += alphabet[(seed >> 16) % std::size(alphabet)];
            }
        }
        // The parser returns the program as element 0, hence the count plus one and the index i +
        // 1 below.
        std::wstring command = L"\"C:\\x\\tool.exe\"";
        for (const std::wstring& a : arguments) append_argument(&command, a);
        int count = 0;
        wchar_t** parsed = CommandLineToArgvW(command.c_str(), &count);
        ASSERT_TRUE(parsed);
        ASSERT_EQ(count, static_cast<int>(arguments.size()) + 1) << command;
        for (std::size_t i = 0; i < arguments.size(); ++i) EXPECT_EQ(parsed[i + 1], arguments[i]) << command;
        // The array and its strings are one block, freed by this single call.
        LocalFree(parsed);
    }
}

TEST_F(ToolRunner, EachPieceIsUtf8WhenValidElseTheAnsiCodePage) {
    // The pauses make each write a piece of its own.
    const tool_result result = run(L"--hex C3A90D0A --sleep 300 --cp1252 --sleep 300 --hex 41FF42 --sleep 300"
                                   L" --out Caf --hex C3 --sleep 300 --hex A921");
    ASSERT_TRUE(result.started);
    EXPECT_EQ(logged(), L"\u00E9\r\nCaf\u00E9 cr\u00E8me\r\nA\u00FFB" L"Caf\u00E9!");
}

TEST_F(ToolRunner, AnUnfinishedCharacterAtTheEndIsStillLogged) {
    // E2 82 opens a three-byte character whose third byte never comes, so the bytes held back must
    // be written out when the pipe ends.
    ASSERT_TRUE(run(L"--out x --hex E282").started);
    EXPECT_EQ(logged(), L"x\u00E2\u201A");  // the two bytes in Windows-1252
}

TEST_F(ToolRunner, LargeOutputArrivesWholeAndInOrder) {
    const tool_result result = run(L"--bytes 4194304 --line end");
    ASSERT_TRUE(result.started);
    const std::string text = read_bytes(log_path);
    // The 5 bytes beyond the requested ones are "end" and its line end.
    ASSERT_EQ(text.size(), 4194304u + 5);
    EXPECT_EQ(text.substr(0, 7), "000000 ");
    // Numbered line n starts at byte 80 * n, so this number must stand at 4194240. Bytes lost or
    // doubled before it would shift it.
    EXPECT_EQ(text.substr(80 * 52428, 7), "052428 ");  // the last whole line
    EXPECT_EQ(text.substr(text.size() - 5), "end\r\n");
}

TEST_F(ToolRunner, OutputReachesTheViewWhileTheToolRuns) {
    log_drain_window drain;
    ASSERT_TRUE(system_made(create_log_drain_window(&drain), "create_log_drain_window"));
    set_log_window(drain.window);
    tool_result result;
    HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // The run blocks until the tool has ended, so it goes to a worker while this thread, which
    // owns the window, handles messages.
    std::thread worker([&] {
        result = run(L"--line first --sleep 200 --bytes 300000 --line last");
        SetEvent(done);
    });
    while (MsgWaitForMultipleObjects(1, &done, FALSE, 10000, QS_ALLINPUT) == WAIT_OBJECT_0 + 1) pump_messages();
    worker.join();
    CloseHandle(done);
    // Text may have been posted between the last round of the loop and the event, so the queue is
    // emptied once more.
    pump_messages();
    set_log_window(nullptr);
    EXPECT_TRUE(result.started);
    EXPECT_EQ(drain.received, logged());
    // "first" and "last" with their line ends make 7 and 6 units around the 300000.
    EXPECT_EQ(drain.received.size(), 7u + 300000 + 6);
    EXPECT_EQ(drain.second_message_queued, 0);
    destroy_log_drain_window(&drain);
}

TEST_F(ToolRunner, AGrandchildHoldingThePipeDoesNotHoldUpTheRun) {
    // Counted before the run, so that the reader thread left behind can be told from those that
    // were there already.
    const int threads_before = threads_of_this_process();
    const ULONGLONG start = GetTickCount64();
    const tool_result result = run(L"--grandchild 9000 --line \"child done\"");
    const ULONGLONG elapsed = GetTickCount64() - start;
    EXPECT_TRUE(result.started);
    EXPECT_EQ(result.exit_code, 0u);
    // The child ends at once and the reader gets 2000 ms more; the rest is slack
    // for starting two processes on a busy machine, well short of the grandchild.
    EXPECT_LT(elapsed, 6000u);
    std::wstring text = logged();
    EXPECT_EQ(text.find(L"grandchild done"), std::wstring::npos);  // it is still sleeping

    const std::size_t at = text.find(L"grandchild pid=");
    ASSERT_NE(at, std::wstring::npos) << text;
    // Skips the 15 characters of "grandchild pid="; stoul stops at the first character that is no
    // digit.
    const DWORD pid = std::stoul(text.substr(at + 15));
    unique_handle grandchild(OpenProcess(SYNCHRONIZE, FALSE, pid));
    ASSERT_TRUE(grandchild);
    ASSERT_EQ(WaitForSingleObject(grandchild.get(), 15000), WAIT_OBJECT_0);
    // The reader goes on logging until the last writer is gone, then ends and
    // releases the read end.
    const ULONGLONG deadline = GetTickCount64() + 5000;
    while (threads_of_this_process() > threads_before && GetTickCount64() < deadline) Sleep(20);
    EXPECT_EQ(threads_of_this_process(), threads_before);
    text = logged();
    EXPECT_NE(text.find(L"child done\r\n"), std::wstring::npos);
    EXPECT_NE(text.find(L"grandchild done\r\n"), std::wstring::npos);
}

TEST_F(ToolRunner, StoppingTheReadersEndsAReadAGrandchildHoldsAndLeavesTheGrandchildRunning) {
    const int threads_before = threads_of_this_process();
    ASSERT_TRUE(run(L"--grandchild 20000 --line \"child done\"").started);
    const std::wstring text = logged();
    const std::size_t at = text.find(L"grandchild pid=");
    ASSERT_NE(at, std::wstring::npos) << text;
    // This grandchild would sleep for 20 seconds, so the test also asks for the right to end it.
    unique_handle grandchild(OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, std::stoul(text.substr(at + 15))));
    ASSERT_TRUE(grandchild);
    ASSERT_GT(threads_of_this_process(), threads_before);  // the reader still waits for the grandchild

    const ULONGLONG start = GetTickCount64();
    // The read is blocked by the grandchild's write end. Coming back with 0 in under 500 ms of the
    // 1000 allowed shows that it was broken off, not waited out.
    EXPECT_EQ(stop_log_readers(1000), 0u);
    EXPECT_LT(GetTickCount64() - start, 500u);
    const ULONGLONG deadline = GetTickCount64() + 2000;
    while (threads_of_this_process() > threads_before && GetTickCount64() < deadline) Sleep(20);
    EXPECT_EQ(threads_of_this_process(), threads_before);
    // A wait of 0 ms only polls: a timeout means the process still runs.
    EXPECT_EQ(WaitForSingleObject(grandchild.get(), 0), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_NE(logged().find(L"child done\r\n"), std::wstring::npos);

    // Readers started afterwards read to the end as before.
    EXPECT_TRUE(run(L"--sleep 300 --line after").started);
    EXPECT_NE(logged().find(L"child done\r\nafter\r\n"), std::wstring::npos);
    TerminateProcess(grandchild.get(), 0xDEAD);
    // TerminateProcess returns before the process is gone, so the test waits for its end.
    WaitForSingleObject(grandchild.get(), 5000);
}

TEST_F(ToolRunner, WithoutAReaderThreadAChildThatFillsThePipeStillEnds) {
    unique_handle read_end;
    unique_handle write_end;
    ASSERT_TRUE(create_pipe_inheritable(&read_end, &write_end));
    DWORD flags = 0;
    ASSERT_TRUE(GetHandleInformation(read_end.get(), &flags));
    // If the child inherited the read end, its writes would not fail once this process closed its
    // own copy: they would block on a full pipe.
    EXPECT_EQ(flags & HANDLE_FLAG_INHERIT, 0u);
    ASSERT_TRUE(GetHandleInformation(write_end.get(), &flags));
    EXPECT_NE(flags & HANDLE_FLAG_INHERIT, 0u);

    // The pause before "tail" leaves the pipe empty while the child lives, which must not be taken
    // for the end of its output.
    std::wstring command = build_command_line(stand_in_child(), L"--bytes 1048576 --sleep 300 --line tail");
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = write_end.get();
    startup.hStdError = write_end.get();
    PROCESS_INFORMATION info{};
    // CreateProcessW may write into the command line, so it gets the string's own buffer, not a
    // constant. Handles are inherited only because of the TRUE.
    ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr,
                               &startup, &info));
    // As long as this process holds a write end, the pipe does not break when the child ends.
    write_end.close();
    unique_handle process(info.hProcess);
    CloseHandle(info.hThread);
    // The struct and both handles are only lent to the thread and must outlive it.
    pipe_and_child args{read_end.get(), process.get()};
    unique_handle reading(CreateThread(nullptr, 0, read_without_reader, &args, 0, nullptr));
    ASSERT_TRUE(system_made(reading, "CreateThread"));
    ASSERT_EQ(WaitForSingleObject(reading.get(), 30000), WAIT_OBJECT_0) << "the child is stuck on a full pipe";
    const std::string text = read_bytes(log_path);
    EXPECT_EQ(text.size(), 1048576u + 6);
    EXPECT_EQ(text.substr(text.size() - 6), "tail\r\n");
}
