// The merge that puts an unpacked setup into place, and the removal of the
// scratch folder, on real trees in temporary folders.
#include <gtest/gtest.h>

#include "common/unique_handle.h"
#include "support/links_win32.h"
#include "pipeline/tree_merge_win32.h"
#include "pipeline/tree_removal_win32.h"
#include "support/log_capture_win32.h"
#include "support/temp_dir_win32.h"

namespace {

// Splits the 64-bit count into the two halves SetFileTime wants; the cast to DWORD keeps just the
// low 32 bits.
FILETIME file_time(ULONGLONG value) {
    FILETIME t;
    t.dwLowDateTime = static_cast<DWORD>(value);
    t.dwHighDateTime = static_cast<DWORD>(value >> 32);
    return t;
}

// The inverse of file_time. The high half is widened before the shift, because shifting a 32-bit
// value by 32 is undefined.
ULONGLONG ticks(const FILETIME& t) { return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime; }

// 2001-02-03 and later, a whole second apart so every file system keeps them.
constexpr ULONGLONG day_2001 = 126254880000000000ull;

// Takes the times in the order SetFileTime does: creation, last access, last write. An ASSERT in
// here ends this helper and marks the test as failed, but the calling test runs on.
void set_times(const std::wstring& path, ULONGLONG creation, ULONGLONG access, ULONGLONG write) {
    // FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFileW open a folder; without it this would
    // work for files alone. FILE_WRITE_ATTRIBUTES is enough for setting times, so the data is
    // never opened for writing.
    unique_hfile f(CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    ASSERT_TRUE(f);
    const FILETIME c = file_time(creation), a = file_time(access), w = file_time(write);
    ASSERT_TRUE(SetFileTime(f.get(), &c, &a, &w));
}

WIN32_FILE_ATTRIBUTE_DATA info_of(const std::wstring& path) {
    // Zeroed first, so a failed query gives time 0. A copy that is missing then cannot match the
    // 2001 times of its source.
    WIN32_FILE_ATTRIBUTE_DATA data{};
    GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data);
    return data;
}

// True for files and folders alike. For a symbolic link it asks about the link itself, not its
// target.
bool exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Gives each test a fresh temporary folder with an empty source in it. The destination is only a
// path at this point: a test that wants something there already creates it itself, and the others
// leave that to merge_tree.
class TreeMerge : public ::testing::Test {
protected:
    std::wstring source() const { return dir / L"source"; }
    std::wstring destination() const { return dir / L"destination"; }
    std::wstring s(const wchar_t* relative) const { return source() + L"\\" + relative; }
    std::wstring d(const wchar_t* relative) const { return destination() + L"\\" + relative; }
    void SetUp() override { ASSERT_TRUE(CreateDirectoryW(source().c_str(), nullptr)); }

    log_capture log;
    // Declared after log and therefore destroyed before it, so the folder goes while the log
    // capture still exists.
    temp_dir dir;
};

}  // namespace

// Builds a small source with nested, empty and hidden folders, then compares the copy with it.
// FILETIME counts in units of 100 ns, so the steps of 20000000 used here are two seconds.
TEST_F(TreeMerge, CopiesEveryEntryWithItsDataAttributesAndTimes) {
    for (const wchar_t* folder : {L"Dialog", L"Dialog\\en", L"empty", L"hidden"}) {
        ASSERT_TRUE(CreateDirectoryW(s(folder).c_str(), nullptr));
    }
    ASSERT_TRUE(write_bytes(s(L"gamedata.bin"), std::string(300000, 'g')));
    ASSERT_TRUE(write_bytes(s(L"Dialog\\en\\line1.wav"), "RIFF"));
    ASSERT_TRUE(write_bytes(s(L"hidden\\secret.txt"), "s"));
    ASSERT_TRUE(write_bytes(s(L"readme.txt"), "read me"));
    // The times come after all the writes, and the file before its folder: creating an entry in a
    // folder moves that folder's last write time, which would undo an earlier set_times on it.
    set_times(s(L"Dialog\\en\\line1.wav"), day_2001, day_2001 + 20000000, day_2001 + 40000000);
    set_times(s(L"Dialog\\en"), day_2001 + 60000000, day_2001 + 80000000, day_2001 + 100000000);
    set_times(s(L"empty"), day_2001 + 120000000, day_2001 + 140000000, day_2001 + 160000000);
    ASSERT_TRUE(SetFileAttributesW(s(L"readme.txt").c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
    ASSERT_TRUE(SetFileAttributesW(s(L"hidden").c_str(), FILE_ATTRIBUTE_HIDDEN));
    // The expected times are read back from the source instead of taken from the constants, so the
    // file system's own rounding is already in them.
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
    const DWORD readme = GetFileAttributesW((target + L"\\readme.txt").c_str());
    // Masked to the two attributes of interest, since the file system may add others, such as the
    // archive bit, to a new file.
    EXPECT_EQ(readme & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN), DWORD(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
    EXPECT_TRUE(GetFileAttributesW((target + L"\\hidden").c_str()) & FILE_ATTRIBUTE_HIDDEN);
    // Windows refuses to delete a read-only file, so the copy and its source are made plain again
    // before the temporary folder is cleared.
    SetFileAttributesW((target + L"\\readme.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
    SetFileAttributesW(s(L"readme.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Source and destination meet here in each combination: file on file, folder on file, file on
// folder, and folder on folder. Only the last one merges; in the other three the destination's
// entry stays as it was.
TEST_F(TreeMerge, NeverReplacesWhatIsThereAndLeavesOutOnlyTheTopLevelFolderAsked) {
    for (const wchar_t* folder : {L"App", L"sub", L"sub\\app", L"Dialog", L"clash"}) {
        ASSERT_TRUE(CreateDirectoryW(s(folder).c_str(), nullptr));
    }
    // App and sub\app differ in depth alone. The name given to merge_tree applies directly below
    // the source, so the first is left out and the second is copied.
    ASSERT_TRUE(write_bytes(s(L"App\\inner.txt"), "left out"));
    ASSERT_TRUE(write_bytes(s(L"sub\\app\\kept.txt"), "nested app"));
    ASSERT_TRUE(write_bytes(s(L"newer.txt"), "from the setup"));
    ASSERT_TRUE(write_bytes(s(L"older.txt"), "from the setup, longer"));
    ASSERT_TRUE(write_bytes(s(L"clash\\inside.txt"), "under a folder the destination has as a file"));
    ASSERT_TRUE(write_bytes(s(L"plain"), "a file the destination has as a folder"));
    ASSERT_TRUE(write_bytes(s(L"Dialog\\new.wav"), "new"));

    ASSERT_TRUE(CreateDirectoryW(destination().c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(d(L"Dialog").c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(d(L"plain").c_str(), nullptr));
    ASSERT_TRUE(write_bytes(d(L"newer.txt"), "mine"));
    ASSERT_TRUE(write_bytes(d(L"older.txt"), "mine"));
    ASSERT_TRUE(write_bytes(d(L"clash"), "my file"));
    set_times(d(L"newer.txt"), day_2001, day_2001, day_2001 + 3000000000000000ull);  // newer than the setup's
    set_times(d(L"older.txt"), day_2001, day_2001, day_2001);                        // older
    // Gives the source folder a creation time that the destination's folder, made just now, cannot
    // have. Creation time is the one to compare, because adding new.wav moves the destination
    // folder's last write time in any case.
    set_times(s(L"Dialog"), day_2001, day_2001, day_2001);

    // An entry that is already there counts as handled, not as a failure, so the result is true
    // despite the clashes.
    ASSERT_TRUE(merge_tree(source(), destination(), L"app"));

    EXPECT_EQ(read_bytes(d(L"newer.txt")), "mine");
    EXPECT_EQ(read_bytes(d(L"older.txt")), "mine");
    // With a file in the folder's place, everything below the source's clash folder is passed over
    // too, as inside.txt has nowhere to go.
    EXPECT_EQ(read_bytes(d(L"clash")), "my file");
    EXPECT_TRUE(folder_exists(d(L"plain")));
    EXPECT_EQ(read_bytes(d(L"Dialog\\new.wav")), "new");
    // A folder that was there does not take the setup's times.
    EXPECT_NE(ticks(info_of(d(L"Dialog")).ftCreationTime), day_2001);
    EXPECT_FALSE(exists(d(L"App")));  // compared without case
    EXPECT_EQ(read_bytes(d(L"sub\\app\\kept.txt")), "nested app");
}

TEST_F(TreeMerge, StopsAtAnEntryItCannotCopyAndSaysWhich) {
    ASSERT_TRUE(write_bytes(s(L"locked.bin"), "locked"));
    // Share mode 0 makes every other attempt to open the file's data fail with error 32, a sharing
    // violation. The handle must stay open until merge_tree has returned.
    unique_hfile holder(CreateFileW(s(L"locked.bin").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(holder);
    EXPECT_FALSE(merge_tree(source(), destination(), L""));
    // A failed copy leaves no empty or partial file behind; a later merge would take one for an
    // existing file and keep it.
    EXPECT_FALSE(exists(d(L"locked.bin")));
    const std::string text = log.text();
    EXPECT_NE(text.find("Could not copy "), std::string::npos) << text;
    EXPECT_NE(text.find("locked.bin (GetLastError=32) "), std::string::npos) << text;

    // A source that does not exist is a failure with error 2, file not found, and not an empty
    // tree that merges with success.
    EXPECT_FALSE(merge_tree(dir / L"missing", destination(), L""));
    EXPECT_NE(log.text().find("missing (GetLastError=2) "), std::string::npos) << log.text();
}

TEST_F(TreeMerge, FolderLinksAreNeitherEnteredNorCopied) {
    temp_dir outside;
    ASSERT_TRUE(write_bytes(outside / L"private.txt", "not game data"));
    // The path of a temp_dir ends with a separator, so its last character is dropped to name the
    // folder itself as the link's target.
    if (!make_symbolic_link(s(L"link"), outside.path().substr(0, outside.path().size() - 1), true)) {
        GTEST_SKIP() << "this system makes no folder links";
    }
    ASSERT_TRUE(write_bytes(s(L"gamedata.bin"), "data"));
    ASSERT_TRUE(merge_tree(source(), destination(), L""));
    EXPECT_EQ(read_bytes(d(L"gamedata.bin")), "data");
    EXPECT_FALSE(exists(d(L"link")));
    EXPECT_FALSE(exists(d(L"link\\private.txt")));
    // A link below the source is passed over and the merge still succeeds. A source that is itself
    // a link is refused, since following it would copy the folder outside.
    EXPECT_FALSE(merge_tree(s(L"link"), dir / L"other", L""));
    EXPECT_FALSE(exists(dir / L"other\\private.txt"));
}

namespace {

// Runs the work on a thread whose stack is too small for a walk that
// recursed once per folder level of a tree as deep as the paths allow.
struct deep_work {
    // The test fills in the paths before the thread starts and reads the two results after it has
    // ended, so the struct needs no lock.
    std::wstring source, destination;
    bool merged = false, removed = false;
};

// Has the signature CreateThread asks for, so the results travel back through the struct. The
// merge must come first, because the removal deletes its source.
DWORD WINAPI merge_and_remove(void* parameter) {
    auto* work = static_cast<deep_work*>(parameter);
    work->merged = merge_tree(work->source, work->destination, L"");
    work->removed = remove_folder_tree(work->source);
    return 0;
}

}  // namespace

// Recursion would run out of stack and end the whole test process, so arriving at the checks after
// the wait is already part of the proof.
TEST_F(TreeMerge, TreeAsDeepAsThePathsAllowNeedsNoDeepStack) {
    // Ten-letter levels up to the 1039-unit limit (about 90 of them); the
    // destination's paths are just as long.
    deep_work work{source(), dir / L"target"};
    // "source" and "target" both have six letters, so the length limit worked out for one path
    // holds for the other.
    ASSERT_EQ(work.source.size(), work.destination.size());
    std::wstring from = work.source;
    std::wstring relative;
    // 11 is a separator with ten letters, and 6 is "\x.bin". From a source path of 40 units the
    // loop adds 90 levels, to 1030, and the file ends at 1036; one more level would pass 1039.
    while (from.size() + 11 + 6 <= 1039) {
        from += L"\\abcdefghij";
        relative += L"\\abcdefghij";
        ASSERT_TRUE(CreateDirectoryW(from.c_str(), nullptr)) << from.size();
    }
    ASSERT_TRUE(write_bytes(from + L"\\x.bin", "deep"));

    // With this flag the 64 KiB are the whole reserved stack. Without it they would be only the
    // part committed at the start, and the thread could grow into the executable's much larger
    // default, where a recursive walk might pass unnoticed.
    HANDLE thread = CreateThread(nullptr, 64 * 1024, merge_and_remove, &work, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    ASSERT_TRUE(thread);
    ASSERT_EQ(WaitForSingleObject(thread, 120000), WAIT_OBJECT_0);
    // Starts at 1 so that a failed GetExitCodeThread cannot look like the 0 the thread returns.
    DWORD code = 1;
    GetExitCodeThread(thread, &code);
    CloseHandle(thread);
    ASSERT_EQ(code, 0u);
    EXPECT_TRUE(work.merged) << log.text();
    EXPECT_EQ(read_bytes(work.destination + relative + L"\\x.bin"), "deep");
    EXPECT_TRUE(work.removed);
    EXPECT_FALSE(exists(work.source));
}

TEST(TreeRemoval, RemovesEverythingBelowIncludingReadOnlyEntries) {
    temp_dir dir;
    const std::wstring root = dir / L".qor-installer-extract";
    // Parents come before children, as CreateDirectoryW makes one level at a time; the empty
    // string makes the root itself.
    for (const wchar_t* folder : {L"", L"\\app", L"\\app\\Dialog", L"\\empty"}) {
        ASSERT_TRUE(CreateDirectoryW((root + folder).c_str(), nullptr));
    }
    ASSERT_TRUE(write_bytes(root + L"\\gamedata.bin", "data"));
    ASSERT_TRUE(write_bytes(root + L"\\app\\Dialog\\a.wav", "a"));
    ASSERT_TRUE(write_bytes(root + L"\\app\\ro.txt", "r"));
    // Windows will not delete a read-only file as it is, so the removal has to clear the attribute
    // first.
    ASSERT_TRUE(SetFileAttributesW((root + L"\\app\\ro.txt").c_str(), FILE_ATTRIBUTE_READONLY));
    ASSERT_TRUE(SetFileAttributesW((root + L"\\app").c_str(), FILE_ATTRIBUTE_HIDDEN));
    ASSERT_TRUE(write_bytes(dir / L"beside.txt", "beside"));

    // A trailing separator is accepted, and the root goes along with its contents while its
    // neighbour beside.txt stays.
    EXPECT_TRUE(remove_folder_tree(root + L"\\"));
    EXPECT_FALSE(exists(root));
    EXPECT_EQ(read_bytes(dir / L"beside.txt"), "beside");
    EXPECT_TRUE(remove_folder_tree(root));  // nothing there: nothing to do
    // A path that names a file is refused and the file kept, unlike a path with nothing there,
    // which counts as success.
    EXPECT_FALSE(remove_folder_tree(dir / L"beside.txt"));
    EXPECT_EQ(read_bytes(dir / L"beside.txt"), "beside");
}

// The three links differ in what a careless removal would do. Walking through to-folder would
// delete keep.txt, and to-empty leads to a folder that could be removed at once because nothing in
// it stands in the way.
TEST(TreeRemoval, LinksInsideAreRemovedNeverWhatTheyPointTo) {
    temp_dir dir;
    temp_dir outside;
    const std::wstring root = dir / L"scratch";
    ASSERT_TRUE(CreateDirectoryW(root.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW((outside / L"empty").c_str(), nullptr));
    ASSERT_TRUE(write_bytes(outside / L"keep.txt", "keep"));
    ASSERT_TRUE(write_bytes(root + L"\\extracted.bin", "x"));
    const std::wstring outside_folder = outside.path().substr(0, outside.path().size() - 1);
    if (!make_symbolic_link(root + L"\\to-folder", outside_folder, true) ||
        !make_symbolic_link(root + L"\\to-empty", outside / L"empty", true) ||
        !make_symbolic_link(root + L"\\to-file", outside / L"keep.txt", false)) {
        GTEST_SKIP() << "this system makes no links";
    }

    // Kept rather than asserted, since the result depends on the system; the last loop checks that
    // it agrees with what is left.
    const bool removed = remove_folder_tree(root);

    EXPECT_EQ(read_bytes(outside / L"keep.txt"), "keep");
    EXPECT_TRUE(folder_exists(outside / L"empty"));
    EXPECT_FALSE(exists(root + L"\\extracted.bin"));
    // Windows removes the links themselves. Wine can only reach what a Unix
    // link points to, so there the links stay, and the folder with them.
    for (const wchar_t* link : {L"\\to-folder", L"\\to-empty", L"\\to-file"}) {
        // The links are either all gone with a result of true, or all still there with false. A
        // success reported over a remaining link fails here.
        EXPECT_EQ(exists(root + link), !removed) << link;
    }
}
