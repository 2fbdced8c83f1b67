// The free-space guard with its message box for real; the free space itself
// comes through the seam, since this machine's disk cannot be made to hold
// exactly 734003199 free bytes.
#include "gamedata/free_space_win32.h"
#include "ui/disk_space_win32.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "modal_watch_win32.h"
#include "common/unique_handle.h"
#include "support/process_win32.h"
#include "support/system_error_win32.h"
#include "support/temp_dir_win32.h"

namespace {

std::optional<std::uint64_t> g_free;  // none: the query fails
// Filled by each call of the fake query. Only the table test clears and compares it.
std::vector<std::wstring> g_roots_asked;

// Stands in for the system's free-space query. The root is recorded before the failure is decided,
// so a failing query still shows which root was asked for.
bool fake_query(const std::wstring& root, std::uint64_t* available) {
    g_roots_asked.push_back(root);
    if (!g_free) return false;
    *available = *g_free;
    return true;
}

// The strings are filled while the box is open and stay empty if none appears; shown is set
// afterwards from the watch's result.
struct box_seen {
    bool shown = false;
    std::wstring caption, text;
};

// check_free_space with its message box answered from a second thread.
bool check(const wchar_t* launcher_dir, game_data_source source, box_seen* box) {
    // The watch has to start before the guard is called: a message box blocks its caller until it
    // is answered. #32770 is the window class of system dialogs, message boxes included.
    modal_watch watch;
    watch.start(L"#32770", [box](HWND window) {
        box->caption = window_text(window);
        box->text = message_box_text(window);
        // Both texts are read before this, since OK closes the box. Posting returns at once
        // instead of waiting for the box to handle the click.
        PostMessageW(window, WM_COMMAND, IDOK, 0);
    });
    // The guard works on this function's own copy of source, so figures it writes there do not
    // reach the caller. A test that wants them calls check_free_space directly.
    const bool result = check_free_space(nullptr, launcher_dir, &source);
    box->shown = watch.finish();
    return result;
}

// The whole expected text of the box. Both figures are passed as text, so a test states the
// rounded number it expects rather than repeating the guard's arithmetic.
std::wstring refusal(const wchar_t* mb, const wchar_t* required = L"700") {
    return std::wstring(L"Not enough free disk space on the launcher drive.\n\nRequired: ") + required +
           L" MB\nAvailable: " + mb + L" MB\n\nPlease free some space and try again.";
}

}  // namespace

TEST(FreeSpaceGuard, ThresholdRootsAndUnknownSpace) {
    struct row {
        const char* name;
        const wchar_t* launcher_dir;
        bool source_chosen;
        std::optional<std::uint64_t> free;
        bool result;
        std::vector<std::wstring> roots_asked;
        const wchar_t* shown_mb;  // null: no box
    };
    // The limit is 700 * 1048576 = 734003200 bytes. One byte less is refused and shown as 699, so
    // available space is rounded down. A failed query and a folder without a root both show 0, but
    // only the failed query leaves a root in the list.
    const row rows[] = {
        {"no source chosen, full drive", L"C:\\Qor\\", false, 0, true, {}, nullptr},
        {"one byte short", L"C:\\Qor\\", true, 734003199ull, false, {L"C:\\"}, L"699"},
        {"exactly 700 MiB", L"C:\\Qor\\", true, 734003200ull, true, {L"C:\\"}, nullptr},
        {"5 GiB", L"C:/Games/Qor/", true, 5ull << 30, true, {L"C:\\"}, nullptr},
        {"share", L"\\\\server\\share\\games\\", true, 5ull << 30, true, {L"\\\\server\\share\\"}, nullptr},
        {"query fails", L"C:\\Qor\\", true, std::nullopt, false, {L"C:\\"}, L"0"},
        {"server alone: no root", L"\\\\server", true, 5ull << 30, false, {}, L"0"},
        {"relative folder: no root", L"Qor\\", true, 5ull << 30, false, {}, L"0"},
    };
    set_free_space_query(fake_query);
    for (const row& r : rows) {
        game_data_source source;
        // Without this the source stays empty, and the guard must pass with 0 bytes free and
        // without asking for any root.
        if (r.source_chosen) source.installer = L"D:\\Downloads\\setup_qor.exe";
        g_free = r.free;
        // Cleared for each row, or the roots of earlier rows would be compared too.
        g_roots_asked.clear();
        box_seen box;
        EXPECT_EQ(check(r.launcher_dir, source, &box), r.result) << r.name;
        EXPECT_EQ(g_roots_asked, r.roots_asked) << r.name;
        EXPECT_EQ(box.shown, r.shown_mb != nullptr) << r.name;
        if (r.shown_mb) {
            EXPECT_EQ(box.caption, L"Qor Launcher") << r.name;
            EXPECT_EQ(box.text, refusal(r.shown_mb)) << r.name;
        }
    }
    // The query is global and outlives the test; null puts the system's own back, which the next
    // test relies on.
    set_free_space_query(nullptr);
}

TEST(FreeSpaceGuard, SystemQueryOnADriveThatIsNotThereRefusesWithZero) {
    game_data_source source;
    source.installer = L"D:\\Downloads\\setup_qor.exe";
    // The test needs a drive letter that is not in use, so it stops here if Q: exists. No fake is
    // set: the real query has to fail and the box show 0.
    ASSERT_EQ(GetFileAttributesW(L"Q:\\"), INVALID_FILE_ATTRIBUTES) << "Q: exists here";
    box_seen box;
    EXPECT_FALSE(check(L"Q:\\Qor\\", source, &box));
    EXPECT_TRUE(box.shown);
    EXPECT_EQ(box.text, refusal(L"0"));
}

// An installed copy asks for what it holds (one walk) and room for the
// record, not for 700 MB; the walk's figure travels on for the progress.
TEST(FreeSpaceGuard, InstalledCopyNeedsItsOwnSizeAndTheRecordsRoom) {
    temp_dir installed;
    // Two files of 3 MiB, one of them in a subfolder, so the total reaches 6 MiB only if the walk
    // goes into subfolders.
    const std::string three_mib(3 << 20, 'x');
    ASSERT_TRUE(system_made(CreateDirectoryW((installed / L"sub").c_str(), nullptr), "CreateDirectoryW"));
    for (const wchar_t* name : {L"a.bin", L"sub\\b.bin"}) {
        // The handle closes at the end of each pass, so both files are closed before the guard
        // walks the folder.
        unique_hfile file(CreateFileW((installed / name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
        DWORD done = 0;
        ASSERT_TRUE(
            system_made(WriteFile(file.get(), three_mib.data(), static_cast<DWORD>(three_mib.size()), &done, nullptr),
                        "WriteFile"));
    }
    set_free_space_query(fake_query);
    game_data_source source;
    source.installed_app = installed.path();
    g_free = 6ull << 20;  // the files fit, the record does not
    box_seen box;
    // The need is a little over 6 MiB and is shown rounded up to 7, while the 6 MiB available stay
    // 6.
    EXPECT_FALSE(check(L"C:\\Qor\\", source, &box));
    EXPECT_EQ(box.text, refusal(L"6", L"7"));
    // 6291456 + 65536 + 2048 = 6359040 bytes, which must be enough.
    g_free = (6ull << 20) + 65536 + 2 * 1024;
    // Called directly, with no watch, because no box is expected and the total written into source
    // is checked next.
    EXPECT_TRUE(check_free_space(nullptr, L"C:\\Qor\\", &source));
    EXPECT_EQ(source.total_bytes, 6ull << 20);
    set_free_space_query(nullptr);
}

TEST(FreeSpaceGuard, ARepairNeedsTheFilesItReplacesOrWhatItsSetupUnpacks) {
    set_free_space_query(fake_query);
    g_free = 5ull << 20;  // far below 700 MiB
    game_data_source installed;
    installed.installed_app = L"D:\\Games\\Qor\\gamefiles\\app";
    installed.repair = {L"levels/level3.bin"};
    installed.total_bytes = 4ull << 20;
    installed.setup_bytes = 600ull << 20;
    // Passes with 5 MiB free: the 4 MiB of files to replace count, the 600 MiB of setup_bytes do
    // not.
    EXPECT_TRUE(check_free_space(nullptr, L"C:\\Qor\\", &installed));

    game_data_source setup;
    setup.installer = L"D:\\Downloads\\setup_qor.exe";
    setup.repair = installed.repair;
    setup.total_bytes = installed.total_bytes;
    // With 4 MiB to replace and 3 MiB to unpack, the sum of 7 would not fit in 5, so passing shows
    // that the two are not added.
    setup.setup_bytes = 3ull << 20;
    EXPECT_TRUE(check_free_space(nullptr, L"C:\\Qor\\", &setup));
    // Now the unpacked size decides: 600 MiB and the extra room round up to 601.
    setup.setup_bytes = 600ull << 20;
    box_seen box;
    EXPECT_FALSE(check(L"C:\\Qor\\", setup, &box));
    // The repair's paragraph stands between the first sentence and the figures. substr(51) drops
    // that sentence, 49 characters and two line breaks, so the rest starts at "Required:".
    EXPECT_EQ(box.text, L"Not enough free disk space on the launcher drive.\n\nThe repair unpacks the whole setup "
                        L"(601 MB) to take the damaged files from it.\n\n" +
                            refusal(L"5", L"601").substr(51));
    set_free_space_query(nullptr);
}

// A chosen setup whose headers were read asks for what they list, and the box says so.
TEST(FreeSpaceGuard, ASetupNeedsWhatItsHeadersList) {
    set_free_space_query(fake_query);
    g_free = 5ull << 20;
    game_data_source setup;
    setup.installer = L"D:\\Downloads\\setup_qor.exe";
    box_seen unread;  // headers not read: the usual 700 MB
    EXPECT_FALSE(check(L"C:\\Qor\\", setup, &unread));
    EXPECT_EQ(unread.text, refusal(L"5"));
    setup_headers headers;
    headers.setup_path = setup.installer;
    headers.listed = true;
    headers.listing.files = {{L"app/gamedata.bin", 3ull << 20}, {L"app/speech.dat", 1ull << 20}};
    // Set by hand to the sum of the two listed files, 3 + 1 MiB.
    headers.listing.total_bytes = 4ull << 20;
    setup.headers = std::make_shared<const setup_headers>(headers);
    EXPECT_TRUE(check_free_space(nullptr, L"C:\\Qor\\", &setup));  // 4 MiB and the record's room fit in 5
    // Merging needs the files twice, unpacked and copied: 4 + 4 = 8 MiB, and the record's room
    // rounds it up to the 9 MB checked below.
    setup.merge_copies = true;
    box_seen box;
    EXPECT_FALSE(check(L"C:\\Qor\\", setup, &box));
    // Only the start of the explanation and the two figures are compared, so the wording between
    // them may change without failing this test.
    EXPECT_NE(box.text.find(L"The setup lists 4 MB of files to unpack. They are unpacked here and then copied"),
              std::wstring::npos)
        << box.text;
    EXPECT_NE(box.text.find(L"Required: 9 MB\nAvailable: 5 MB"), std::wstring::npos) << box.text;
    set_free_space_query(nullptr);
}
