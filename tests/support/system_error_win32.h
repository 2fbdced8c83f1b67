#pragma once
// What the system said when a fixture could not make what its test needs:
// the failed call, GetLastError and the system's text for it, so that a
// failure in a prefix nobody can look into afterwards still names its cause.
#include <windows.h>

#include <string>
#include <string_view>

#include <gtest/gtest.h>

// "CreateWindowExW failed (GetLastError=1407) Cannot find window class."
std::string system_error_text(std::wstring_view call, DWORD code);

// For ASSERT_TRUE right after the call: success when made, else a failure
// that names the call and the error read here, so nothing may run between.
testing::AssertionResult system_made(bool made, const char* call);
template <typename Resource>
testing::AssertionResult system_made(const Resource& resource, const char* call) {
    return system_made(static_cast<bool>(resource), call);
}

// For a fixture's constructor, which cannot end its test with an assertion:
// a resource it cannot make ends the binary at once, the failed call and the
// system's error (read by the caller right after the call) on stderr.
[[noreturn]] void abort_with_system_error(std::wstring_view call, DWORD code);
