#include "bench/bench_tree_win32.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/sha256_win32.h"

#include "support/wine_unix_win32.h"

namespace {

std::uint32_t next_random(std::uint32_t* state) {
    *state = *state * 1664525u + 1013904223u;
    return *state >> 8;
}

// Mostly small files, a good share of medium ones and a few large ones, as a
// game's data tends to be; the large ones take what is left of the total.
std::vector<std::uint64_t> file_sizes(std::uint64_t tree_bytes) {
    std::uint32_t state = 12345;
    std::vector<std::uint64_t> sizes;
    std::uint64_t small_and_medium = 0;
    for (int i = 0; i < bench_file_count; ++i) {
        std::uint64_t size = 0;
        if (i % 50 == 0) {
            size = 0;  // large: filled in below
        } else if (i % 5 == 0) {
            size = 64 * 1024 + next_random(&state) % (960 * 1024);
        } else {
            size = 1 + next_random(&state) % (64 * 1024);
        }
        small_and_medium += size;
        sizes.push_back(size);
    }
    const int large = bench_file_count / 50;
    const std::uint64_t rest = tree_bytes > small_and_medium ? tree_bytes - small_and_medium : 0;
    for (int i = 0; i < bench_file_count; i += 50) sizes[static_cast<std::size_t>(i)] = rest / large;
    sizes[0] += rest % large;
    return sizes;
}

bool write_file(const std::wstring& path, const std::vector<char>& noise, std::uint64_t size, std::uint32_t* state) {
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    bool ok = true;
    while (ok && size > 0) {
        const std::size_t chunk = static_cast<std::size_t>(std::min<std::uint64_t>(size, 1 << 20));
        const std::size_t offset = next_random(state) % (noise.size() - chunk + 1);
        DWORD done = 0;
        ok = WriteFile(file, noise.data() + offset, static_cast<DWORD>(chunk), &done, nullptr) && done == chunk;
        size -= chunk;
    }
    CloseHandle(file);
    return ok;
}

}  // namespace

void choose_sha256_from_environment() {
    const char* way = std::getenv("QOR_BENCH_SHA256");
    const bool bcrypt = way && std::strcmp(way, "bcrypt") == 0;
    allow_cpu_sha256(!bcrypt);
    std::printf("SHA-256: %s\n", bcrypt || !sha256_x86_available() ? "BCrypt" : "the CPU's SHA instructions");
}

double now_ms() {
    LARGE_INTEGER f, c;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&c);
    return 1000.0 * static_cast<double>(c.QuadPart) / static_cast<double>(f.QuadPart);
}

// 3,000 files in 60 folders, some of them three levels deep.
bool build_tree(const std::wstring& root, std::uint64_t total_bytes, bool with_data) {
    if (!CreateDirectoryW(root.c_str(), nullptr)) return false;
    std::vector<char> noise(2 << 20);
    std::uint32_t state = 777;
    for (char& c : noise) c = static_cast<char>(next_random(&state));
    std::vector<std::wstring> folders;
    for (int i = 0; i < 20; ++i) {
        const std::wstring top = root + L"\\folder" + std::to_wstring(i);
        const std::wstring middle = top + L"\\sub";
        const std::wstring deep = middle + L"\\deeper";
        for (const std::wstring& f : {top, middle, deep}) {
            if (!CreateDirectoryW(f.c_str(), nullptr)) return false;
            folders.push_back(f);
        }
    }
    const std::vector<std::uint64_t> sizes = file_sizes(total_bytes);
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const std::wstring path = folders[i % folders.size()] + L"\\file" + std::to_wstring(i) + L".bin";
        if (!write_file(path, noise, with_data ? sizes[i] : 0, &state)) return false;
    }
    return true;
}

// Wine hands a Windows program no handle to wait on for a Linux program: the
// shell touches a marker when the command ends, and the benchmark watches for
// it. The polling adds at most a millisecond; the shell's start, a few.
double time_shell(const std::wstring& shell_command, const std::wstring& marker) {
    std::wstring command = L"Z:\\bin\\sh -c \"" + shell_command + L" && touch '" + widen(unix_name(marker)) + L"'\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    const double start = now_ms();
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        return -1;
    }
    if (process.hThread) CloseHandle(process.hThread);
    if (process.hProcess) CloseHandle(process.hProcess);
    while (GetFileAttributesW(marker.c_str()) == INVALID_FILE_ATTRIBUTES) {
        if (now_ms() - start > 600000) return -1;
        Sleep(1);
    }
    const double elapsed = now_ms() - start;
    DeleteFileW(marker.c_str());
    return elapsed;
}
