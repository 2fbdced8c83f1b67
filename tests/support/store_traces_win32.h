#pragma once
// What a store leaves on a player's machine, made for a test: a registry
// value written with Windows' own reg.exe (as a setup writes it, in the view
// the arguments name), and a file with its folders.
#include <string>
#include <string_view>

#include <gtest/gtest.h>

// Runs reg.exe with the arguments and waits for it; a failure fails the test.
void run_reg_exe(const std::wstring& arguments);
// A file with the folders above it made first.
testing::AssertionResult put_file(const std::wstring& path, std::string_view bytes);
