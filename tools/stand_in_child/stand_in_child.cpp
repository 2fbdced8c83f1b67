// Stands in for the tools the launcher runs (innoextract, ffmpeg, cmd.exe)
// in tests and benchmarks. A console program; its arguments are steps done
// in order:
//   --out TEXT        write TEXT (UTF-8) to standard output, nothing added
//   --err TEXT        the same on standard error
//   --line TEXT       TEXT and CR LF on standard output
//   --hex HEX         raw bytes on standard output, e.g. 43 61 66 E9 as 436166E9
//   --cp1252          a line that is valid Windows-1252 but not UTF-8 ("Caf\xE9 cr\xE8me")
//   --bytes N         N bytes of 80-character log lines on standard output,
//                     written 4096 bytes at a time as a C runtime would
//   --to PATH         send the following --bytes to the file PATH instead (NUL too)
//   --cwd             the current folder and CR LF
//   --sleep MS        wait
//   --grandchild MS   start a copy of this program that inherits standard output and
//                     error, waits MS, writes "grandchild done" and ends; print
//                     "grandchild pid=N" and go on without waiting for it
//   --args            print every argument after this one on its own line as <arg>
//   --exit CODE       end now with CODE (decimal or 0x hex, up to 0xFFFFFFFF)
// Without --exit it ends with 0.
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

namespace {

HANDLE g_target = nullptr;  // where --bytes writes; null: standard output

void write_bytes(HANDLE to, const char* data, std::size_t size) {
    while (size > 0) {
        DWORD done = 0;
        if (!WriteFile(to, data, static_cast<DWORD>(size), &done, nullptr) || done == 0) return;
        data += done;
        size -= done;
    }
}

void write_text(HANDLE to, const std::wstring& text) {
    if (text.empty()) return;
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), n, nullptr, nullptr);
    write_bytes(to, bytes.data(), bytes.size());
}

HANDLE out() { return GetStdHandle(STD_OUTPUT_HANDLE); }

unsigned long long number(const wchar_t* text) { return std::wcstoull(text, nullptr, 0); }

std::string hex_bytes(const wchar_t* hex) {
    std::string bytes;
    for (std::size_t i = 0; hex[i] && hex[i + 1]; i += 2) {
        const wchar_t pair[3] = {hex[i], hex[i + 1], 0};
        bytes.push_back(static_cast<char>(std::wcstoul(pair, nullptr, 16)));
    }
    return bytes;
}

// Lines like "000123 abcdef..." of 78 characters and CR LF.
void write_log_lines(unsigned long long total) {
    const HANDLE to = g_target ? g_target : out();
    char block[4096];
    std::size_t used = 0;
    char line[80];
    for (int i = 0; i < 78; ++i) line[i] = static_cast<char>('a' + (i % 26));
    line[6] = ' ';
    line[78] = '\r';
    line[79] = '\n';
    unsigned long long number = 0;
    while (total > 0) {
        unsigned long long n = number++;
        for (int digit = 5; digit >= 0; --digit, n /= 10) line[digit] = static_cast<char>('0' + n % 10);
        std::size_t pos = 0;
        while (pos < sizeof line && total > 0) {
            std::size_t take = sizeof line - pos;
            if (take > sizeof block - used) take = sizeof block - used;
            if (take > total) take = static_cast<std::size_t>(total);
            std::memcpy(block + used, line + pos, take);
            used += take;
            pos += take;
            total -= take;
            if (used == sizeof block) {
                write_bytes(to, block, used);
                used = 0;
            }
        }
    }
    write_bytes(to, block, used);
}

void start_grandchild(const wchar_t* ms) {
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring command = L"\"" + std::wstring(self) + L"\" --sleep " + ms + L" --line \"grandchild done\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = out();
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &info)) {
        write_text(out(), L"grandchild not started\r\n");
        return;
    }
    write_text(out(), L"grandchild pid=" + std::to_wstring(info.dwProcessId) + L"\r\n");
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::wstring option = argv[i];
        const wchar_t* value = i + 1 < argc ? argv[i + 1] : L"";
        if (option == L"--args") {
            for (int k = i + 1; k < argc; ++k) write_text(out(), L"<" + std::wstring(argv[k]) + L">\r\n");
            break;
        }
        if (option == L"--cp1252") {
            write_bytes(out(), "Caf\xE9 cr\xE8me\r\n", 12);
            continue;
        }
        if (option == L"--cwd") {
            wchar_t folder[32768];
            const DWORD n = GetCurrentDirectoryW(32768, folder);
            write_text(out(), std::wstring(folder, n < 32768 ? n : 0) + L"\r\n");
            continue;
        }
        ++i;  // every other option takes a value
        if (option == L"--out") {
            write_text(out(), value);
        } else if (option == L"--err") {
            write_text(GetStdHandle(STD_ERROR_HANDLE), value);
        } else if (option == L"--line") {
            write_text(out(), std::wstring(value) + L"\r\n");
        } else if (option == L"--hex") {
            const std::string bytes = hex_bytes(value);
            write_bytes(out(), bytes.data(), bytes.size());
        } else if (option == L"--bytes") {
            write_log_lines(number(value));
        } else if (option == L"--to") {
            g_target = CreateFileW(value, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
            if (g_target == INVALID_HANDLE_VALUE) return 3;
        } else if (option == L"--sleep") {
            Sleep(static_cast<DWORD>(number(value)));
        } else if (option == L"--grandchild") {
            start_grandchild(value);
        } else if (option == L"--exit") {
            ExitProcess(static_cast<UINT>(number(value)));
        } else {
            write_text(GetStdHandle(STD_ERROR_HANDLE), L"stand-in-child: unknown option " + option + L"\r\n");
            return 2;
        }
    }
    return 0;
}
