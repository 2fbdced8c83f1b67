#pragma once
// Reaching the Linux side from a Windows program under Wine, for tests and
// benchmarks that need a Linux tool (ln, cp) the Windows side lacks.
#include <string>

// The Unix name of a path under Wine; empty elsewhere.
std::string unix_name(const std::wstring& path);
// ASCII widening of a Unix name for a command line.
std::wstring widen(const std::string& text);
// Starts a Linux program under Wine (command: its Windows path, "Z:\\bin\\ln",
// and arguments). Wine gives it neither a process handle to wait on nor its
// exit code: the caller waits for the program's effect instead.
bool start_linux_program(std::wstring command);
