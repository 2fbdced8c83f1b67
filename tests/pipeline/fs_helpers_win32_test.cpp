// make_dirs, ensure_parent_dir and copy_tree on real folders.
#include "pipeline/fs_helpers_win32.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/unique_handle.h"
#include "support/temp_dir_win32.h"

namespace {

// Under Wine: the Linux name of a Windows path, empty elsewhere.
std::wstring unix_path(const std::wstring& path) {
    using unix_name_fn = char*(__cdecl*)(const wchar_t*);
    // The function is exported by Wine's kernel32 and absent on Windows, where the null pointer
    // leads to the empty result.
    const auto unix_name = reinterpret_cast<unix_name_fn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    char* name = unix_name ? unix_name(path.c_str()) : nullptr;
    if (!name) return {};
    const std::wstring wide = to_wide(name);
    // Wine allocates the name on the process heap and leaves it to the caller to free, so it is
    // released once the wide copy exists.
    HeapFree(GetProcessHeap(), 0, name);
    return wide;
}

// Starts a Linux program under Wine, which cannot wait for it: callers look
// for its result.
bool start_linux_program(const wchar_t* program, std::wstring command) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    // CreateProcessW may write into the command line it is given, so command is taken by value and
    // passed as a writable buffer.
    if (!CreateProcessW(program, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) return false;
    // Closing the handles does not end the program. True means only that it was started, not that
    // it succeeded.
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return true;
}

template <typename F>
bool wait_until(F done) {
    // 500 tries with 20 ms between them give up after about ten seconds.
    for (int tries = 0; tries < 500; ++tries) {
        if (done()) return true;
        Sleep(20);
    }
    return false;
}

// A folder link as it exists under Wine (a Linux symbolic link, seen as a
// folder with FILE_ATTRIBUTE_REPARSE_POINT), or from CreateSymbolicLinkW.
bool make_folder_link(const std::wstring& link, const std::wstring& target) {
    const std::wstring unix_link = unix_path(link);
    const std::wstring unix_target = unix_path(target);
    if (unix_link.empty() || unix_target.empty()) {
        // The result is not looked at here. If the link could not be made, for example for lack of
        // the privilege, the wait below runs out and returns false.
        CreateSymbolicLinkW(link.c_str(), target.c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY);
    } else if (!start_linux_program(L"Z:\\bin\\ln", L"ln -s \"" + unix_target + L"\" \"" + unix_link + L"\"")) {
        return false;
    }
    // Both ways end here, since ln may still be running when it has been started.
    return wait_until([&] { return folder_exists(link); });
}

// Wine takes milliseconds per call on a path 500 levels deep, and cannot
// remove a Linux symbolic link to a folder; a Linux rm does both at once.
void remove_with_linux_rm(const std::wstring& path) {
    const std::wstring unix_name = unix_path(path);
    // Three conditions in a row: a Linux name exists, rm started, and the folder vanished in time.
    // If one fails, remove_tree does the work instead.
    if (!unix_name.empty() && start_linux_program(L"Z:\\bin\\rm", L"rm -rf \"" + unix_name + L"\"") &&
        wait_until([&] { return !folder_exists(path); })) {
        return;
    }
    remove_tree(path);
}

}  // namespace

TEST(MakeDirs, CreatesEveryMissingLevelWhateverTheSeparators) {
    temp_dir dir;
    EXPECT_TRUE(make_dirs(dir / L"a\\b\\c"));
    EXPECT_TRUE(folder_exists(dir / L"a\\b\\c"));
    // Forward slashes and a trailing separator must not leave an empty last level that fails.
    std::wstring slashed = dir / L"x/y/z/";
    EXPECT_TRUE(make_dirs(slashed));
    EXPECT_TRUE(folder_exists(dir / L"x\\y\\z"));
    EXPECT_TRUE(make_dirs(dir / L"a\\b"));  // exists already
    // A path in network form: the root (here \\?\ and the drive) is skipped.
    const std::wstring device = L"\\\\?\\" + dir.path() + L"n1\\n2";
    EXPECT_TRUE(make_dirs(device));
    EXPECT_TRUE(folder_exists(dir / L"n1\\n2"));
}

TEST(MakeDirs, AFileInTheWayMakesItFail) {
    temp_dir dir;
    ASSERT_TRUE(write_bytes(dir / L"file", "x"));
    // The path exists, but as a file, so "exists already" is not enough for success.
    EXPECT_FALSE(make_dirs(dir / L"file"));
    EXPECT_FALSE(make_dirs(dir / L"file\\below"));
    ASSERT_TRUE(CreateDirectoryW((dir / L"d").c_str(), nullptr));
    ASSERT_TRUE(write_bytes(dir / L"d\\last", ""));
    // The same clash at the last level, below a folder that does exist.
    EXPECT_FALSE(make_dirs(dir / L"d\\last"));
}

TEST(EnsureParentDir, CreatesTheFoldersAboveAFile) {
    temp_dir dir;
    // The last separator is the forward slash, so the split has to recognise both kinds;
    // marker.txt itself must not be created.
    ensure_parent_dir(dir / L"p\\q/marker.txt");
    EXPECT_TRUE(folder_exists(dir / L"p\\q"));
    EXPECT_FALSE(file_exists(dir / L"p\\q\\marker.txt"));
    EXPECT_FALSE(folder_exists(dir / L"p\\q\\marker.txt"));
    ensure_parent_dir(L"bare-name-without-folder.txt");  // nothing to create
    ensure_parent_dir(L"");
    // The bare name is relative to the current folder, so a folder made by mistake would appear
    // there.
    EXPECT_FALSE(folder_exists(L"bare-name-without-folder.txt"));
}

TEST(CopyTree, CopiesEverythingAndReplacesOnlyWhatTheSourceHas) {
    temp_dir dir;
    const std::wstring source = dir / L"source";
    const std::wstring target = dir / L"assets";
    ASSERT_TRUE(make_dirs(source + L"\\sub\\deeper"));
    ASSERT_TRUE(make_dirs(source + L"\\empty"));
    ASSERT_TRUE(write_bytes(source + L"\\gamedata.bin", "new data"));
    ASSERT_TRUE(write_bytes(source + L"\\sub\\deeper\\voice.wav", "RIFF"));
    ASSERT_TRUE(write_bytes(source + L"\\hidden.ini", "h"));
    // Hidden and system files must be copied like the others, so the walk may not filter on
    // attributes.
    SetFileAttributesW((source + L"\\hidden.ini").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    ASSERT_TRUE(make_dirs(target));
    // The old content is longer than the new, so a copy that overwrote without shortening the file
    // would leave a visible tail.
    ASSERT_TRUE(write_bytes(target + L"\\gamedata.bin", "old data that is longer"));
    // Exists only in the target; the copy merges into the folder and must not clear it first.
    ASSERT_TRUE(write_bytes(target + L"\\qor.cfg", "the player's own"));

    EXPECT_TRUE(copy_tree(source, target));
    EXPECT_EQ(read_bytes(target + L"\\gamedata.bin"), "new data");
    EXPECT_EQ(read_bytes(target + L"\\qor.cfg"), "the player's own");
    EXPECT_EQ(read_bytes(target + L"\\sub\\deeper\\voice.wav"), "RIFF");
    EXPECT_EQ(read_bytes(target + L"\\hidden.ini"), "h");
    EXPECT_TRUE(folder_exists(target + L"\\empty"));
}

TEST(CopyTree, MissingSourceFailsAndCreatesNothing) {
    temp_dir dir;
    // The source has to be checked before the destination is created, or a failed copy would leave
    // an empty target behind.
    EXPECT_FALSE(copy_tree(dir / L"absent", dir / L"target"));
    EXPECT_FALSE(folder_exists(dir / L"target"));
    ASSERT_TRUE(write_bytes(dir / L"a file", "x"));
    // A file given as the source counts as no source folder.
    EXPECT_FALSE(copy_tree(dir / L"a file", dir / L"target"));
    EXPECT_FALSE(folder_exists(dir / L"target"));
}

TEST(CopyTree, EmptySourceCreatesTheDestination) {
    temp_dir dir;
    ASSERT_TRUE(make_dirs(dir / L"empty"));
    // Neither new nor target exists yet, so the missing parent has to be created too, even with no
    // file to copy.
    EXPECT_TRUE(copy_tree(dir / L"empty", dir / L"new\\target"));
    EXPECT_TRUE(folder_exists(dir / L"new\\target"));
}

TEST(CopyTree, StopsAtTheFirstFileThatCannotBeCopiedAndKeepsWhatWasCopied) {
    temp_dir dir;
    const std::wstring source = dir / L"source";
    const std::wstring target = dir / L"target";
    ASSERT_TRUE(make_dirs(source));
    ASSERT_TRUE(make_dirs(target));
    for (const wchar_t* name : {L"a.bin", L"b.bin", L"c.bin", L"d.bin", L"e.bin"}) {
        ASSERT_TRUE(write_bytes(source + L"\\" + name, "new"));
    }
    // The copy order is whatever the folder listing gives, so the test asks for it instead of
    // assuming names in alphabetical order. It relies on copy_tree walking the source in the same
    // order.
    const std::vector<std::wstring> order = folder_listing(source);
    ASSERT_EQ(order.size(), 5u);
    // The third file's destination is held open without sharing by "another program".
    const std::wstring blocked = target + L"\\" + order[2];
    ASSERT_TRUE(write_bytes(blocked, "old"));
    // A share mode of 0 makes every other attempt to open the file fail for as long as this handle
    // is open.
    unique_hfile holder(CreateFileW(blocked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(holder);

    EXPECT_FALSE(copy_tree(source, target));
    // Must come before the checks: with the handle still open, reading the blocked file would be
    // refused as well.
    holder.close();
    EXPECT_EQ(read_bytes(target + L"\\" + order[0]), "new");
    EXPECT_EQ(read_bytes(target + L"\\" + order[1]), "new");
    EXPECT_EQ(read_bytes(blocked), "old");
    // The fourth and fifth files come after the failure and must not have been tried.
    EXPECT_FALSE(file_exists(target + L"\\" + order[3]));
    EXPECT_FALSE(file_exists(target + L"\\" + order[4]));
}

TEST(CopyTree, AFailureDeepDownStopsEveryLevel) {
    temp_dir dir;
    const std::wstring source = dir / L"source";
    const std::wstring target = dir / L"target";
    ASSERT_TRUE(make_dirs(source + L"\\one\\two"));
    ASSERT_TRUE(write_bytes(source + L"\\one\\two\\file", "x"));
    // The file copy fails three levels down, and the failure has to pass up through two and one to
    // the first call.
    ASSERT_TRUE(make_dirs(target + L"\\one\\two\\file"));  // a folder where the file must go
    EXPECT_FALSE(copy_tree(source, target));
}

TEST(CopyTree, TheDeepestTreeThatPathsAllowIsCopied) {
    temp_dir dir;
    // Source and destination paths of equal length, as deep as 1039 units allow.
    std::wstring source = dir / L"s";
    std::wstring target = dir / L"t";
    std::wstring deep_source = source;
    std::wstring deep_target = target;
    int levels = 0;
    // Two units for the next \d and two for the final \f must still fit into 1039.
    while (deep_source.size() + 2 + 2 <= 1039) {
        deep_source += L"\\d";
        deep_target += L"\\d";
        ++levels;
    }
    // Guards against a long temporary path making the test trivial. Each level takes two units, so
    // more than 400 levels need a starting path of at most 235.
    ASSERT_GT(levels, 400);
    ASSERT_TRUE(make_dirs(deep_source));
    ASSERT_TRUE(write_bytes(deep_source + L"\\f", "bottom"));
    // The target path grows in step with the source, so the copied file fits within the same
    // limit.
    ASSERT_LE(deep_target.size() + 2, 1039u);
    EXPECT_TRUE(copy_tree(source, target));
    EXPECT_EQ(read_bytes(deep_target + L"\\f"), "bottom");
    remove_with_linux_rm(source);
    remove_with_linux_rm(target);
}

TEST(CopyTree, FolderLinksAreWalkedButNeverBackIntoTheTree) {
    temp_dir dir;
    const std::wstring source = dir / L"installed";
    const std::wstring outside = dir / L"outside";
    const std::wstring target = dir / L"assets";
    ASSERT_TRUE(make_dirs(source + L"\\sub"));
    ASSERT_TRUE(make_dirs(outside));
    ASSERT_TRUE(write_bytes(source + L"\\sub\\file", "in"));
    ASSERT_TRUE(write_bytes(outside + L"\\extra", "out"));
    // loop points back to the source root and would make a plain walk endless; linked points to a
    // folder beside the tree and is harmless.
    if (!make_folder_link(source + L"\\sub\\loop", source) || !make_folder_link(source + L"\\linked", outside)) {
        GTEST_SKIP() << "folder links cannot be made here";
    }
    EXPECT_TRUE(copy_tree(source, target));
    EXPECT_EQ(read_bytes(target + L"\\sub\\file"), "in");
    EXPECT_EQ(read_bytes(target + L"\\linked\\extra"), "out");  // a link out of the tree is copied like a folder
    // The link back is left out altogether, not copied as an empty folder.
    EXPECT_FALSE(folder_exists(target + L"\\sub\\loop"));
    remove_with_linux_rm(source);
}

TEST(CopyTree, ADestinationInsideTheSourceIsNotCopiedIntoItself) {
    temp_dir dir;
    const std::wstring source = dir / L"game";
    ASSERT_TRUE(make_dirs(source + L"\\data"));
    ASSERT_TRUE(write_bytes(source + L"\\data\\file", "x"));
    // The destination is created inside the folder being walked, so the walk comes across
    // gamefiles\app itself. It has to leave that folder out, or each level would copy the one
    // above it again.
    EXPECT_TRUE(copy_tree(source, source + L"\\gamefiles\\app"));
    EXPECT_EQ(read_bytes(source + L"\\gamefiles\\app\\data\\file"), "x");
    EXPECT_FALSE(folder_exists(source + L"\\gamefiles\\app\\gamefiles\\app"));
}
