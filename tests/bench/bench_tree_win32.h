#pragma once
// The benchmarks' game data tree: 3,000 files of mixed sizes in 60 folders,
// and a clock; and a Linux program timed from a Windows one under Wine.
#include <windows.h>

#include <cstdint>
#include <string>

inline constexpr int bench_file_count = 3000;

double now_ms();
// QOR_BENCH_SHA256=bcrypt sends every digest through BCrypt, as on a CPU
// without the SHA instructions; prints which way the digests go.
void choose_sha256_from_environment();
// Builds the tree at root (created here) with total_bytes in its files;
// with_data false: the same files, empty.
bool build_tree(const std::wstring& root, std::uint64_t total_bytes, bool with_data);
// Runs a shell command line on the Linux side and waits for it: the shell
// touches marker when the command has succeeded. -1 on a failure.
double time_shell(const std::wstring& shell_command, const std::wstring& marker);
