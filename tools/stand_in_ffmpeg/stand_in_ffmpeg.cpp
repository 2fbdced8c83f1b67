// Stands in for ffmpeg where a test needs it to fail: it takes ffmpeg's
// command line ("... -i INPUT ... OUTPUT"), copies INPUT to OUTPUT and ends
// with 0, except for an input whose name contains "broken", which it refuses
// with an error on standard error and exit code 1, writing nothing.
#include <windows.h>

#include <cwchar>

int wmain(int argc, wchar_t** argv) {
    const wchar_t* input = nullptr;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::wcscmp(argv[i], L"-i") == 0) input = argv[i + 1];
    }
    const wchar_t* output = argc > 1 ? argv[argc - 1] : nullptr;
    if (!input || !output) return 2;
    if (std::wcsstr(input, L"broken")) {
        const char message[] = "Invalid data found when processing input\n";
        DWORD done = 0;
        WriteFile(GetStdHandle(STD_ERROR_HANDLE), message, sizeof message - 1, &done, nullptr);
        return 1;
    }
    return CopyFileW(input, output, FALSE) ? 0 : 3;
}
