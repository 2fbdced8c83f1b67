// Stands in for ffmpeg where a test needs it to fail or to be slow. It takes
// ffmpeg's command line: inputs after -i, and outputs (the arguments that
// are neither options nor option values), output k taking the input of the
// "-map N:a" before it, or input k without one. It writes every output as
// "converted " followed by its input's bytes and ends with 0. When any input's
// name contains "broken" it refuses the whole run, as ffmpeg does with an
// input it cannot open: an error on standard error, exit code 1, nothing
// written; the error names the input, as ffmpeg's do. An input whose name
// contains "note" gets a line "<name>: a note" on standard error, so a test
// can see where a run's text lands. One whose name contains "slow" makes the
// run take a second longer, so a test can have a later run end first; one
// whose name contains "stall" makes it wait a minute, so a test can stop it
// in the middle.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

bool takes_value(const wchar_t* option) {
    for (const wchar_t* o : {L"-i", L"-v", L"-map", L"-ac", L"-ar", L"-c:a", L"-f", L"-filter_threads"}) {
        if (std::wcscmp(option, o) == 0) return true;
    }
    return false;
}

bool read_all(const wchar_t* path, std::string* bytes) {
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    char buffer[65536];
    DWORD got = 0;
    bool ok = true;
    while ((ok = ReadFile(file, buffer, sizeof buffer, &got, nullptr) != FALSE) && got > 0) bytes->append(buffer, got);
    CloseHandle(file);
    return ok;
}

// The bare name, as UTF-8, and message after it, in one write.
void say(const wchar_t* input, const char* message) {
    const wchar_t* slash = std::wcsrchr(input, L'\\');
    const wchar_t* name = slash ? slash + 1 : input;
    char line[1024];
    int length = WideCharToMultiByte(CP_UTF8, 0, name, -1, line, 512, nullptr, nullptr);
    if (length <= 0) return;
    length = length - 1 + std::snprintf(line + length - 1, sizeof line - length, ": %s\n", message);
    DWORD done = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), line, static_cast<DWORD>(length), &done, nullptr);
}

bool write_all(const wchar_t* path, const std::string& bytes) {
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD done = 0;
    const bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr) && done == bytes.size();
    CloseHandle(file);
    return ok;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    std::vector<const wchar_t*> inputs;
    std::vector<std::pair<std::size_t, const wchar_t*>> outputs;  // input index, output path
    long mapped = -1;
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] == L'-') {
            if (takes_value(argv[i]) && i + 1 < argc) {
                if (std::wcscmp(argv[i], L"-i") == 0) inputs.push_back(argv[i + 1]);
                if (std::wcscmp(argv[i], L"-map") == 0) mapped = std::wcstol(argv[i + 1], nullptr, 10);
                ++i;
            }
            continue;
        }
        outputs.emplace_back(mapped >= 0 ? static_cast<std::size_t>(mapped) : outputs.size(), argv[i]);
        mapped = -1;
    }
    if (inputs.empty() || outputs.empty()) return 2;
    for (const wchar_t* input : inputs) {
        if (std::wcsstr(input, L"broken")) {
            say(input, "Invalid data found when processing input");
            return 1;
        }
        if (std::wcsstr(input, L"note")) say(input, "a note");
        if (std::wcsstr(input, L"slow")) Sleep(1000);
        if (std::wcsstr(input, L"stall")) Sleep(60000);
    }
    for (const auto& [input, output] : outputs) {
        std::string bytes;
        if (input >= inputs.size() || !read_all(inputs[input], &bytes)) return 3;
        if (!write_all(output, "converted " + bytes)) return 3;
    }
    return 0;
}
