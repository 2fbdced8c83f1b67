#pragma once
// Reaching the Linux side from a Windows program under Wine, for tests and
// benchmarks that need a Linux tool (ln, cp) the Windows side lacks.
#include <string>

// The Unix name of a path under Wine; empty elsewhere.
std::string unix_name(const std::wstring& path);
// ASCII widening of a Unix name for a command line.
std::wstring widen(const std::string& text);

// Wine's own home (WINEHOMEDIR, which Wine takes from its HOME at start) as
// a Windows path, when it is the folder that the test's runner gave Wine as
// HOME and names in QOR_WINE_HOME (cmake/wine-run.sh). Empty otherwise,
// with *why saying so: a test plants files there and must never reach the
// machine's real home.
std::wstring wine_own_home(std::string* why);

// Starts a Linux program under Wine (command: its Windows path, "Z:\\bin\\ln",
// and arguments). Wine gives it neither a process handle to wait on nor its
// exit code: the caller waits for the program's effect instead.
bool start_linux_program(std::wstring command);
