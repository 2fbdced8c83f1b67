// Loads a settings file of N lines, sets 50 values and saves it, for several
// N, and prints the times: the cost per line should stay flat as N grows.
#include <windows.h>

#include <cstdio>
#include <string>

#include "config/ini_file_win32.h"

namespace {

double now_ms() {
    LARGE_INTEGER f, c;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&c);
    return 1000.0 * static_cast<double>(c.QuadPart) / static_cast<double>(f.QuadPart);
}

std::string make_file(int lines) {
    std::string text = "; generated settings\r\n[launcher]\r\nbits=16\r\n";
    int written = 3;
    int section = 0;
    while (written < lines) {
        text += "[section" + std::to_string(section++) + "]\r\n";
        ++written;
        for (int k = 0; k < 99 && written < lines; ++k, ++written) {
            text += (k % 10 == 0) ? "; a comment line that the launcher must keep as it is\r\n"
                                  : "key" + std::to_string(k) + " = \"some value " + std::to_string(written) + "\"\r\n";
        }
    }
    return text;
}

}  // namespace

int main() {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring path = std::wstring(temp) + L"qor-ini-bench.ini";
    std::printf("%10s %10s %10s %10s %10s %12s\n", "lines", "bytes", "load ms", "set50 ms", "save ms", "ns/line");
    for (int lines : {25000, 50000, 100000, 200000}) {
        const std::string bytes = make_file(lines);
        HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD done = 0;
        WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr);
        CloseHandle(f);

        ini_document doc;
        const double t0 = now_ms();
        if (!ini_load_file(path, &doc)) return 1;
        const double t1 = now_ms();
        for (int i = 0; i < 50; ++i) {
            // Half rewrite existing keys, half insert new keys, in sections
            // spread over the whole file whatever its size.
            const std::wstring section = L"section" + std::to_wstring(i * (lines / 100) / 50);
            const std::wstring key = (i % 2) ? L"key" + std::to_wstring(i % 99) : L"new_key" + std::to_wstring(i);
            ini_set_value(&doc, section, key, L"value " + std::to_wstring(i));
        }
        const double t2 = now_ms();
        if (!ini_save(doc, path)) return 1;
        const double t3 = now_ms();
        std::printf("%10d %10zu %10.1f %10.1f %10.1f %12.0f\n", lines, bytes.size(), t1 - t0, t2 - t1, t3 - t2,
                    (t3 - t0) * 1e6 / lines);
    }
    DeleteFileW(path.c_str());
    return 0;
}
