// The tree copy under its two policies, on real trees in temporary folders:
// the installed game's copy (copy_tree: replaces files, walks folder links,
// logs nothing) and the setup merge (merge_tree: keeps whatever is there,
// skips folder links, carries stamps, logs where it stopped). Every shared
// case runs under both policies with what each must do; the cases only one
// policy has follow them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/folder_walk_win32.h"
#include "common/unique_handle.h"
#include "support/broken_listing_win32.h"
#include "support/links_win32.h"
#include "common/file_io_win32.h"
#include "gamedata/tree_copy_win32.h"
#include "gamedata/tree_merge_win32.h"
#include "support/log_capture_win32.h"
#include "support/system_error_win32.h"
#include "support/temp_dir_win32.h"

namespace {

// The value picks the function under test: installed_copy runs copy_tree, merge runs merge_tree.
// Expectations that differ between the two are written as conditions on it.
enum class policy { installed_copy, merge };

// Splits a 64-bit time into the two halves of a FILETIME. The cast to DWORD keeps the low 32 bits
// and the shift brings down the high ones: 0x100000002 gives low 2 and high 1.
FILETIME file_time(ULONGLONG value) {
    FILETIME t;
    t.dwLowDateTime = static_cast<DWORD>(value);
    t.dwHighDateTime = static_cast<DWORD>(value >> 32);
    return t;
}

// Inverse of file_time, so that stamps compare as one number. The high half is widened before the
// shift, because shifting a 32-bit DWORD by 32 is undefined. One unit is 100 nanoseconds, so
// 10000000 make a second.
ULONGLONG ticks(const FILETIME& t) { return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime; }

// 2001-02-03 and later, a whole second apart so every file system keeps them.
constexpr ULONGLONG day_2001 = 126254880000000000ull;

// Works on files and folders alike: CreateFileW opens a folder only with
// FILE_FLAG_BACKUP_SEMANTICS. A failed ASSERT returns from this helper alone, so callers wrap it
// in ASSERT_NO_FATAL_FAILURE to stop the test as well.
void set_times(const std::wstring& path, ULONGLONG creation, ULONGLONG access, ULONGLONG write) {
    unique_hfile f(CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    ASSERT_TRUE(f);
    const FILETIME c = file_time(creation), a = file_time(access), w = file_time(write);
    ASSERT_TRUE(system_made(SetFileTime(f.get(), &c, &a, &w), "SetFileTime"));
}

// The result of the call is not checked. For a path that cannot be read the structure stays
// zeroed, so its times come out as 0 and do not match a real stamp.
WIN32_FILE_ATTRIBUTE_DATA info_of(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data);
    return data;
}

// True for a file and for a folder; folder_exists is the check that tells them apart. Any failure
// to read the attributes counts as absent.
bool exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Names in a folder in the order the file system lists them.
std::vector<std::wstring> listing(const std::wstring& folder) {
    std::vector<std::wstring> names;
    folder_listing entries;
    // A folder that cannot be opened gives an empty list, the same as one without entries, so
    // callers compare the size or the names and do not rely on an error.
    if (!open_listing(folder + L"\\*", &entries)) return names;
    while (next_listed(&entries)) names.emplace_back(entries.entry.cFileName);
    return names;
}

// Cuts each wide character down to a char, which is right only for ASCII. It serves to build the
// path text that is looked for in the log.
std::string narrow(const std::wstring& ascii) { return std::string(ascii.begin(), ascii.end()); }

// Every test gets a fresh fixture, and with it its own folder. Only the source is made in advance;
// the destination is left to each case, because several check that the copy creates it or leaves
// it uncreated.
class TreeFixture : public ::testing::Test {
protected:
    std::wstring source() const { return dir / L"source"; }
    std::wstring destination() const { return dir / L"destination"; }
    std::wstring s(const wchar_t* relative) const { return source() + L"\\" + relative; }
    std::wstring d(const wchar_t* relative) const { return destination() + L"\\" + relative; }
    void SetUp() override { ASSERT_TRUE(system_made(CreateDirectoryW(source().c_str(), nullptr), "CreateDirectoryW")); }

    // Members are destroyed in reverse order, so dir goes first while log is still alive.
    log_capture log;
    temp_dir dir;
};

// Each case under both policies.
class TreeCopy : public TreeFixture, public ::testing::WithParamInterface<policy> {
protected:
    bool replaces() const { return GetParam() == policy::installed_copy; }
    // Runs the policy of the current parameter. Both functions report success as a bool, so a case
    // can state its expectation once, often as replaces() or its negation.
    bool copy(const std::wstring& from, const std::wstring& to) const {
        return replaces() ? copy_tree(from, to) : merge_tree(from, to, L"");
    }
};

// Cases of the merge alone.
class Merge : public TreeFixture {};

// Runs each TEST_P of TreeCopy once per policy. The lambda supplies the ending of the test name,
// as in Policies/TreeCopy.SomeCase/Merge, and gtest accepts only letters, digits and underscores
// there.
INSTANTIATE_TEST_SUITE_P(Policies, TreeCopy, ::testing::Values(policy::installed_copy, policy::merge),
                         [](const ::testing::TestParamInfo<policy>& info) {
                             return info.param == policy::installed_copy ? "InstalledCopy" : "Merge";
                         });

}  // namespace

TEST_P(TreeCopy, CopiesEveryEntryAndLeavesTheDestinationsOthersAlone) {
    // Parents come before children, since CreateDirectoryW makes one level at a time. The folder
    // "empty" gets no file, so it reaches the destination only if folders are copied for their own
    // sake.
    for (const wchar_t* folder : {L"sub", L"sub\\deeper", L"empty"})
        ASSERT_TRUE(system_made(CreateDirectoryW(s(folder).c_str(), nullptr), "CreateDirectoryW"));
    ASSERT_TRUE(write_bytes(s(L"gamedata.bin"), "new data"));
    ASSERT_TRUE(write_bytes(s(L"sub\\deeper\\voice.wav"), "RIFF"));
    ASSERT_TRUE(write_bytes(s(L"hidden.ini"), "h"));
    // Hidden and system entries must be listed and copied like the rest. The attributes are set
    // after the content is written, because Windows can refuse to rewrite a file that carries
    // them.
    ASSERT_TRUE(system_made(SetFileAttributesW(s(L"hidden.ini").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM),
                            "SetFileAttributesW"));
    ASSERT_TRUE(system_made(CreateDirectoryW(destination().c_str(), nullptr), "CreateDirectoryW"));
    // The old content has 23 characters and the new one 8, so a replacement that failed to
    // truncate would leave a tail of the old text and fail the comparison.
    ASSERT_TRUE(write_bytes(d(L"gamedata.bin"), "old data that is longer"));
    ASSERT_TRUE(write_bytes(d(L"qor.cfg"), "the player's own"));
    // A hidden, read-only file is replaced all the same. Windows refuses to
    // overwrite it until its attributes are cleared; Wine, running as root,
    // does not, so here this row checks the result only.
    ASSERT_TRUE(write_bytes(s(L"save.dat"), "new save"));
    ASSERT_TRUE(write_bytes(d(L"save.dat"), "old save"));
    ASSERT_TRUE(system_made(SetFileAttributesW(d(L"save.dat").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY),
                            "SetFileAttributesW"));

    EXPECT_TRUE(copy(source(), destination())) << log.text();
    EXPECT_EQ(read_bytes(d(L"save.dat")), replaces() ? "new save" : "old save");
    // Windows does not delete a read-only file, so the attribute is cleared for the cleanup. This
    // comes after the content check and whichever policy ran, as the merge leaves the old file
    // with its attributes.
    SetFileAttributesW(d(L"save.dat").c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(read_bytes(d(L"gamedata.bin")), replaces() ? "new data" : "old data that is longer");
    EXPECT_EQ(read_bytes(d(L"qor.cfg")), "the player's own");
    EXPECT_EQ(read_bytes(d(L"sub\\deeper\\voice.wav")), "RIFF");
    EXPECT_EQ(read_bytes(d(L"hidden.ini")), "h");
    EXPECT_TRUE(folder_exists(d(L"empty")));
}

TEST_P(TreeCopy, ASourceThatIsNoFolderFailsAndCreatesNothing) {
    // Two kinds of bad source are tried: a path that does not exist and, below, a path that is a
    // file. The destination is checked after each, so a copy that creates its target before
    // looking at the source is caught.
    EXPECT_FALSE(copy(dir / L"absent", destination()));
    EXPECT_FALSE(exists(destination()));
    ASSERT_TRUE(write_bytes(dir / L"a file", "x"));
    EXPECT_FALSE(copy(dir / L"a file", destination()));
    EXPECT_FALSE(exists(destination()));
    if (replaces()) {
        EXPECT_EQ(log.text(), "");
    } else {
        // Error 2 is ERROR_FILE_NOT_FOUND: the parent folder exists and just the last name is
        // missing. The log is read after both attempts, but this text belongs to the first.
        EXPECT_NE(log.text().find("absent (GetLastError=2) "), std::string::npos) << log.text();
    }
}

TEST_P(TreeCopy, AnEmptySourceMakesTheDestinationAndTheFoldersAboveIt) {
    // Neither "new" nor "target" exists, so the copy has to create two levels, and it has to do so
    // without any entry in the source to prompt it.
    EXPECT_TRUE(copy(source(), dir / L"new\\target"));
    EXPECT_TRUE(folder_exists(dir / L"new\\target"));
}

TEST_P(TreeCopy, AFileHeldOpenElsewhereStopsTheCopyThereUnlessTheMergeKeepsIt) {
    // The third file that the source lists is held open without sharing by
    // "another program", on one side or the other.
    for (const bool held_in_source : {false, true}) {
        SCOPED_TRACE(held_in_source ? "source file held" : "destination file held");
        // Each round works in its own folders rather than the fixture's, so files copied in the
        // first round cannot pass for results of the second.
        temp_dir here;
        const std::wstring from = here / L"source";
        const std::wstring to = here / L"target";
        ASSERT_TRUE(system_made(make_dirs(from), "make_dirs"));
        ASSERT_TRUE(system_made(make_dirs(to), "make_dirs"));
        for (const wchar_t* name : {L"a.bin", L"b.bin", L"c.bin", L"d.bin", L"e.bin"}) {
            ASSERT_TRUE(write_bytes(from + L"\\" + name, "new"));
        }
        // The file system decides the order, so it is read back instead of assumed. The copy is
        // expected to walk in this same order: order[0] and order[1] come before the held file,
        // order[3] and order[4] after it.
        const std::vector<std::wstring> order = listing(from);
        ASSERT_EQ(order.size(), 5u);
        if (!held_in_source) {
            ASSERT_TRUE(write_bytes(to + L"\\" + order[2], "old"));
        }
        const std::wstring held = (held_in_source ? from : to) + L"\\" + order[2];
        // A share mode of 0 makes every other attempt to open the file for reading or writing fail
        // with error 32, ERROR_SHARING_VIOLATION, for as long as holder is open.
        unique_hfile holder(CreateFileW(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(system_made(holder, "CreateFileW"));
        // The log spans both rounds, so the length so far marks where this round's text begins.
        const std::size_t logged_before = log.text().size();

        const bool copied = copy(from, to);
        // Released before the checks, because read_bytes could not open the held file either.
        holder.close();

        // A file already at the destination is one the merge keeps anyway.
        const bool goes_on = !held_in_source && !replaces();
        EXPECT_EQ(copied, goes_on);
        EXPECT_EQ(read_bytes(to + L"\\" + order[0]), "new");
        EXPECT_EQ(read_bytes(to + L"\\" + order[1]), "new");
        if (held_in_source) {
            // The file that failed must not be left behind empty or in part, since the merge would
            // later take it for one that is already there and keep it.
            EXPECT_FALSE(exists(to + L"\\" + order[2]));
        } else {
            EXPECT_EQ(read_bytes(to + L"\\" + order[2]), "old");
        }
        // Exactly when the copy goes on do the last two files arrive. Their absence otherwise
        // shows that it stopped at the held file instead of skipping it.
        for (std::size_t later : {3u, 4u}) EXPECT_EQ(exists(to + L"\\" + order[later]), goes_on) << later;
        const std::string logged = log.text().substr(logged_before);
        if (replaces() || goes_on) {
            EXPECT_EQ(logged, "");
        } else {
            EXPECT_NE(logged.find("Could not copy "), std::string::npos) << logged;
            EXPECT_NE(logged.find(narrow(order[2]) + " (GetLastError=32) "), std::string::npos) << logged;
        }
    }
}

// A source on a failing stick or share: a listing that breaks off is a
// failed copy with its reason, never a complete one with files missing.
TEST_P(TreeCopy, AListingThatBreaksOffFailsTheCopy) {
    ASSERT_TRUE(system_made(CreateDirectoryW(s(L"sub").c_str(), nullptr), "CreateDirectoryW"));
    for (const wchar_t* file : {L"a", L"b", L"sub\\c", L"sub\\d"}) ASSERT_TRUE(write_bytes(s(file), "x"));
    bool copied = true;
    {
        // The broken listings last for this inner scope only, so the final copy of the case reads
        // the folders normally again.
        const broken_listings broken(4);
        copied = copy(source(), destination());
    }
    EXPECT_FALSE(copied);
    if (!replaces()) {
        EXPECT_NE(log.text().find("Could not read the folder "), std::string::npos) << log.text();
        // Error 64 is ERROR_NETNAME_DELETED, which Windows gives when a network share goes away.
        // It must reach the log unchanged, not replaced by the code of some later call.
        EXPECT_NE(log.text().find("(GetLastError=64) "), std::string::npos) << log.text();
    }
    // The destination may already hold part of the tree from the failed attempt, so this also
    // shows that a copy can be repeated over its own leftovers.
    EXPECT_TRUE(copy(source(), destination())) << log.text();  // the same tree read whole
}

TEST_P(TreeCopy, AFolderDeepDownWhereAFileGoesStopsTheCopyAndIsKeptByTheMerge) {
    ASSERT_TRUE(system_made(make_dirs(s(L"one\\two")), "make_dirs"));
    ASSERT_TRUE(write_bytes(s(L"one\\two\\file"), "x"));
    ASSERT_TRUE(system_made(make_dirs(d(L"one\\two\\file")), "make_dirs"));
    // For the installed copy the failure arises three levels down and must still come back as the
    // result of the whole call. The merge counts the folder as something already there and
    // succeeds.
    EXPECT_EQ(copy(source(), destination()), !replaces());
    EXPECT_TRUE(folder_exists(d(L"one\\two\\file")));
}

TEST_P(TreeCopy, FilesPastMaxPathAreCopiedWhereverTheDestinationsSpellingLeads) {
    // Three levels of 80-unit names take the deepest files past MAX_PATH
    // (260) on both sides, so every call below them gets the extended form,
    // which the system takes literally: the destination's forward slashes
    // and its way through the source folder ("source/../destination") must
    // be resolved before they reach it.
    const std::wstring name(80, L'n');
    const std::wstring relative = L"\\" + name + L"1\\" + name + L"2\\" + name + L"3";
    ASSERT_TRUE(system_made(make_dirs(source() + relative), "make_dirs"));
    ASSERT_TRUE(write_bytes(source() + relative + L"\\voice.wav", "deep"));
    ASSERT_TRUE(write_bytes(source() + relative + L"\\qor.cfg", "new"));
    ASSERT_TRUE(system_made(make_dirs(destination() + relative), "make_dirs"));
    ASSERT_TRUE(write_bytes(destination() + relative + L"\\qor.cfg", "mine"));
    // Guards the premise of the case. Each level is a backslash and 81 units, so relative has 3 *
    // 82 = 246, and "\voice.wav" adds 10; the destination's own path must supply at least 45 more.
    ASSERT_GT((destination() + relative + L"\\voice.wav").size(), 300u);

    const std::wstring spelled = source() + L"/../destination";
    EXPECT_TRUE(copy(source(), spelled)) << log.text();
    // Read through the plain destination path, not the spelled one, so a tree that landed
    // somewhere else would be noticed.
    EXPECT_EQ(read_bytes(destination() + relative + L"\\voice.wav"), "deep");
    EXPECT_EQ(read_bytes(destination() + relative + L"\\qor.cfg"), replaces() ? "new" : "mine");
    // Sorted because the listing order depends on the file system. Comparing the full list also
    // catches a stray extra file, which the two reads above would miss.
    std::vector<std::wstring> copied = listing(destination() + relative);
    std::sort(copied.begin(), copied.end());
    EXPECT_EQ(copied, (std::vector<std::wstring>{L"qor.cfg", L"voice.wav"}));
}

TEST(TreeCopyDepth, TheDeepestTreeThatPathsAllowNeedsNoDeepStack) {
    // One-letter levels up to the 1039-unit limit (over 400 of them); the
    // destinations' paths are just as long. Built once: Wine takes
    // milliseconds a call this deep.
    temp_dir dir;
    const std::wstring source = dir / L"source";
    std::wstring relative;
    while (source.size() + relative.size() + 2 + 2 <= 1039) relative += L"\\d";
    ASSERT_GT(relative.size() / 2, 400u);
    ASSERT_TRUE(system_made(make_dirs(source + relative), "make_dirs"));
    ASSERT_TRUE(write_bytes(source + relative + L"\\f", "bottom"));

    for (const policy how : {policy::installed_copy, policy::merge}) {
        const std::wstring target = dir / (how == policy::installed_copy ? L"copied" : L"merged");
        // The limit was worked out for the source path. Targets of equal length keep the deepest
        // file within it too; a longer folder name here would break the case.
        ASSERT_EQ(source.size(), target.size());
        bool copied = false;
        // A walk that called itself once per level would need stack in proportion to the depth,
        // here over 400 levels. The result leaves through the captured variable, which starts as
        // false.
        ASSERT_TRUE(run_on_small_stack([&] {
            copied = how == policy::installed_copy ? copy_tree(source, target) : merge_tree(source, target, L"");
        }));
        EXPECT_TRUE(copied) << static_cast<int>(how);
        EXPECT_EQ(read_bytes(target + relative + L"\\f"), "bottom") << static_cast<int>(how);
        remove_with_linux_rm(target);
    }
    remove_with_linux_rm(source);
}

TEST_P(TreeCopy, OnlyTheInstalledCopyWalksFolderLinksAndNeverBackIntoTheTree) {
    temp_dir outside;
    const std::wstring outside_folder = outside.path().substr(0, outside.path().size() - 1);
    ASSERT_TRUE(system_made(CreateDirectoryW(s(L"sub").c_str(), nullptr), "CreateDirectoryW"));
    ASSERT_TRUE(write_bytes(s(L"sub\\file"), "in"));
    ASSERT_TRUE(write_bytes(outside / L"extra", "out"));
    // The first link points back to the root of the source, the second to a folder outside it.
    // Where the system cannot make them the case is skipped, as there would be nothing to test.
    if (!make_symbolic_link(s(L"sub\\loop"), source(), true) || !make_symbolic_link(s(L"linked"), outside_folder, true)) {
        GTEST_SKIP() << "this system makes no folder links";
    }

    EXPECT_TRUE(copy(source(), destination())) << log.text();
    EXPECT_EQ(read_bytes(d(L"sub\\file")), "in");
    // Neither policy may create this entry: the merge passes over folder links, and the installed
    // copy must notice that this one leads back into the tree. Following it would repeat
    // sub\loop\sub\loop without end.
    EXPECT_FALSE(exists(d(L"sub\\loop")));
    // A link out of the tree: copied like a folder, or neither entered nor copied.
    EXPECT_EQ(read_bytes(d(L"linked\\extra")), replaces() ? "out" : "");
    // Needed beside the read above, where an empty string alone would not tell a missing file from
    // an empty one.
    EXPECT_EQ(exists(d(L"linked")), replaces());
    // A source that is itself a link: followed, or refused.
    EXPECT_EQ(copy(s(L"linked"), dir / L"other"), replaces());
    EXPECT_EQ(exists(dir / L"other\\extra"), replaces());
    if (!replaces()) {
        EXPECT_NE(log.text().find("Not merging " + narrow(s(L"linked")) + ": it is a link to a folder."),
                  std::string::npos)
            << log.text();
    }
    remove_with_linux_rm(source());
}

TEST(InstalledCopy, ADestinationInsideTheSourceIsNotCopiedIntoItself) {
    temp_dir dir;
    const std::wstring source = dir / L"game";
    ASSERT_TRUE(system_made(make_dirs(source + L"\\data"), "make_dirs"));
    ASSERT_TRUE(write_bytes(source + L"\\data\\file", "x"));
    // The target lies inside the tree being walked, so the walk can come upon the folders it has
    // just created. Entering them would copy the copy, one gamefiles\app below another.
    EXPECT_TRUE(copy_tree(source, source + L"\\gamefiles\\app"));
    EXPECT_EQ(read_bytes(source + L"\\gamefiles\\app\\data\\file"), "x");
    EXPECT_FALSE(folder_exists(source + L"\\gamefiles\\app\\gamefiles\\app"));
}

TEST_F(Merge, CopiesEveryEntryWithItsDataAttributesAndTimes) {
    for (const wchar_t* folder : {L"Dialog", L"Dialog\\en", L"empty", L"hidden"}) {
        ASSERT_TRUE(system_made(CreateDirectoryW(s(folder).c_str(), nullptr), "CreateDirectoryW"));
    }
    ASSERT_TRUE(write_bytes(s(L"gamedata.bin"), std::string(300000, 'g')));
    ASSERT_TRUE(write_bytes(s(L"Dialog\\en\\line1.wav"), "RIFF"));
    ASSERT_TRUE(write_bytes(s(L"hidden\\secret.txt"), "s"));
    ASSERT_TRUE(write_bytes(s(L"readme.txt"), "read me"));
    // The three stamps differ by 2 seconds each (20000000 units), so a copy that mixed up
    // creation, access and write times would show.
    ASSERT_NO_FATAL_FAILURE(set_times(s(L"Dialog\\en\\line1.wav"), day_2001, day_2001 + 20000000, day_2001 + 40000000));
    // Stamped after its file was written, because adding an entry to a folder moves the folder's
    // own last write time.
    ASSERT_NO_FATAL_FAILURE(
        set_times(s(L"Dialog\\en"), day_2001 + 60000000, day_2001 + 80000000, day_2001 + 100000000));
    ASSERT_NO_FATAL_FAILURE(set_times(s(L"empty"), day_2001 + 120000000, day_2001 + 140000000, day_2001 + 160000000));
    ASSERT_TRUE(
        system_made(SetFileAttributesW(s(L"readme.txt").c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN),
                    "SetFileAttributesW"));
    ASSERT_TRUE(system_made(SetFileAttributesW(s(L"hidden").c_str(), FILE_ATTRIBUTE_HIDDEN), "SetFileAttributesW"));
    // Expected values are read back from the source, not taken from the constants, in case the
    // file system rounds them. It happens before the merge, whose reading could move the access
    // times.
    const WIN32_FILE_ATTRIBUTE_DATA wav = info_of(s(L"Dialog\\en\\line1.wav"));
    const WIN32_FILE_ATTRIBUTE_DATA en = info_of(s(L"Dialog\\en"));
    const WIN32_FILE_ATTRIBUTE_DATA empty = info_of(s(L"empty"));

    // The destination and its parent do not exist yet.
    const std::wstring target = dir / L"new\\destination";
    ASSERT_TRUE(merge_tree(source(), target, L""));

    // Times first: reading a file may move its last access.
    const WIN32_FILE_ATTRIBUTE_DATA copied_wav = info_of(target + L"\\Dialog\\en\\line1.wav");
    EXPECT_EQ(ticks(copied_wav.ftLastWriteTime), ticks(wav.ftLastWriteTime));
    EXPECT_EQ(ticks(copied_wav.ftLastAccessTime), ticks(wav.ftLastAccessTime));
    EXPECT_EQ(ticks(copied_wav.ftCreationTime), ticks(wav.ftCreationTime));
    EXPECT_EQ(read_bytes(target + L"\\gamedata.bin"), std::string(300000, 'g'));
    EXPECT_EQ(read_bytes(target + L"\\Dialog\\en\\line1.wav"), "RIFF");
    EXPECT_EQ(read_bytes(target + L"\\hidden\\secret.txt"), "s");
    EXPECT_TRUE(folder_exists(target + L"\\empty"));
    // Folders get their times once their contents are in.
    EXPECT_EQ(ticks(info_of(target + L"\\Dialog\\en").ftLastWriteTime), ticks(en.ftLastWriteTime));
    EXPECT_EQ(ticks(info_of(target + L"\\empty").ftLastWriteTime), ticks(empty.ftLastWriteTime));
    EXPECT_EQ(ticks(info_of(target + L"\\empty").ftCreationTime), ticks(empty.ftCreationTime));
    // Only the two attributes in question are compared, since the system may set others, such as
    // the archive bit, on its own.
    const DWORD readme = GetFileAttributesW((target + L"\\readme.txt").c_str());
    EXPECT_EQ(readme & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN), DWORD(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
    EXPECT_TRUE(GetFileAttributesW((target + L"\\hidden").c_str()) & FILE_ATTRIBUTE_HIDDEN);
    // Read-only files resist deletion, so both the copy and its source are reset for the cleanup.
    SetFileAttributesW((target + L"\\readme.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
    SetFileAttributesW(s(L"readme.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(Merge, NeverReplacesWhatIsThereAndLeavesOutOnlyTheTopLevelFolderAsked) {
    // "App" at the top and "sub\app" below it share a name but for case, which shows at once how
    // names are compared and at which level the exclusion applies.
    for (const wchar_t* folder : {L"App", L"sub", L"sub\\app", L"Dialog", L"clash"}) {
        ASSERT_TRUE(system_made(CreateDirectoryW(s(folder).c_str(), nullptr), "CreateDirectoryW"));
    }
    ASSERT_TRUE(write_bytes(s(L"App\\inner.txt"), "left out"));
    ASSERT_TRUE(write_bytes(s(L"sub\\app\\kept.txt"), "nested app"));
    ASSERT_TRUE(write_bytes(s(L"newer.txt"), "from the setup"));
    ASSERT_TRUE(write_bytes(s(L"older.txt"), "from the setup, longer"));
    // The clashes run both ways: here a folder meets a file, and "plain" is a file that meets a
    // folder. In both the destination's entry must survive.
    ASSERT_TRUE(write_bytes(s(L"clash\\inside.txt"), "under a folder the destination has as a file"));
    ASSERT_TRUE(write_bytes(s(L"plain"), "a file the destination has as a folder"));
    ASSERT_TRUE(write_bytes(s(L"Dialog\\new.wav"), "new"));

    ASSERT_TRUE(system_made(CreateDirectoryW(destination().c_str(), nullptr), "CreateDirectoryW"));
    ASSERT_TRUE(system_made(CreateDirectoryW(d(L"Dialog").c_str(), nullptr), "CreateDirectoryW"));
    ASSERT_TRUE(system_made(CreateDirectoryW(d(L"plain").c_str(), nullptr), "CreateDirectoryW"));
    ASSERT_TRUE(write_bytes(d(L"newer.txt"), "mine"));
    ASSERT_TRUE(write_bytes(d(L"older.txt"), "mine"));
    ASSERT_TRUE(write_bytes(d(L"clash"), "my file"));
    ASSERT_NO_FATAL_FAILURE(
        set_times(d(L"newer.txt"), day_2001, day_2001, day_2001 + 3000000000000000ull));  // newer than the setup's
    ASSERT_NO_FATAL_FAILURE(set_times(d(L"older.txt"), day_2001, day_2001, day_2001));    // older
    // Gives the source folder a stamp that the destination's Dialog, created moments ago, cannot
    // have by itself. Finding it there afterwards would mean the merge had carried it over.
    ASSERT_NO_FATAL_FAILURE(set_times(s(L"Dialog"), day_2001, day_2001, day_2001));

    // Must return true in spite of the clashes: an entry that is kept counts as handled, not as a
    // failure.
    ASSERT_TRUE(merge_tree(source(), destination(), L"app"));

    EXPECT_EQ(read_bytes(d(L"newer.txt")), "mine");
    EXPECT_EQ(read_bytes(d(L"older.txt")), "mine");
    EXPECT_EQ(read_bytes(d(L"clash")), "my file");
    EXPECT_TRUE(folder_exists(d(L"plain")));
    EXPECT_EQ(read_bytes(d(L"Dialog\\new.wav")), "new");
    // A folder that was there does not take the setup's times.
    EXPECT_NE(ticks(info_of(d(L"Dialog")).ftCreationTime), day_2001);
    EXPECT_FALSE(exists(d(L"App")));  // compared without case
    EXPECT_EQ(read_bytes(d(L"sub\\app\\kept.txt")), "nested app");
}
