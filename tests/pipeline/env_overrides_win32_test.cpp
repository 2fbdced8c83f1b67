/*
 * Sets real variables of the test process through an undo table and checks that undoing brings the
 * earlier state back. Each set stores what it replaced in its entry, and the undo walks the table
 * backwards and empties it.
 */
#include "pipeline/env_overrides_win32.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

// A length of 0 can mean an empty or a missing variable, and only the last error tells them apart,
// so it is cleared first. Values must be shorter than the buffer.
std::wstring get(const wchar_t* name, bool* set) {
    wchar_t buffer[256];
    SetLastError(0);
    const DWORD n = GetEnvironmentVariableW(name, buffer, 256);
    *set = !(n == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND);
    return std::wstring(buffer, n);
}

}  // namespace

TEST(EnvOverrides, UndoPutsEveryVariableBackLastChangeFirst) {
    SetEnvironmentVariableW(L"QOR_T_KEEP", L"before");
    SetEnvironmentVariableW(L"QOR_T_NEW", nullptr);
    SetEnvironmentVariableW(L"QOR_T_EMPTY", L"");
    std::vector<env_override> table(4);
    ASSERT_TRUE(env_override_set(&table[0], L"QOR_T_KEEP", L"first"));
    ASSERT_TRUE(env_override_set(&table[1], L"QOR_T_NEW", L"x"));
    ASSERT_TRUE(env_override_set(&table[2], L"QOR_T_EMPTY", L"y"));
    // This entry remembers "first" and table[0] remembers "before". Undone last to first the
    // variable ends at "before"; the other way round it would end at "first".
    ASSERT_TRUE(env_override_set(&table[3], L"QOR_T_KEEP", L""));  // set twice: the second sees "first"
    EXPECT_TRUE(table[0].had_previous);
    EXPECT_FALSE(table[1].had_previous);
    EXPECT_FALSE(table[2].had_previous);
    bool set = false;
    EXPECT_EQ(get(L"QOR_T_KEEP", &set), L"");
    EXPECT_TRUE(set);  // an empty value reaches the game as an empty variable

    env_overrides_undo(&table);
    EXPECT_TRUE(table.empty());
    EXPECT_EQ(get(L"QOR_T_KEEP", &set), L"before");
    get(L"QOR_T_NEW", &set);
    EXPECT_FALSE(set);
    get(L"QOR_T_EMPTY", &set);
    EXPECT_FALSE(set);  // an empty variable is removed rather than set back to empty
}

TEST(EnvOverrides, FailedSetLeavesTheEntryCleared) {
    env_override entry;
    // Windows refuses an empty variable name, which makes the set fail.
    EXPECT_FALSE(env_override_set(&entry, L"", L"x"));
    EXPECT_TRUE(entry.name.empty());
}
