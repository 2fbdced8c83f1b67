/*
 * Checks loading and saving of settings files on a real disk, byte for byte. A test writes raw
 * bytes into its own temp_dir, loads them into an ini_document, perhaps changes a value, saves,
 * and reads the bytes back. The encodings covered are UTF-8, the ANSI code page and UTF-16, and
 * each is saved as UTF-8. Other tests hold the file open or make it read-only, and compare the
 * warning caught by log_capture as well as the file's content.
 */
#include "config/ini_file_win32.h"

#include <gtest/gtest.h>

#include "common/ansi_code_page_win32.h"
#include "common/unique_handle.h"
#include "config/launcher_config.h"
#include "support/log_capture_win32.h"
#include "support/system_error_win32.h"
#include "support/temp_dir_win32.h"

namespace {

std::wstring value_of(const ini_document& doc, std::wstring_view section, std::wstring_view key) {
    const int i = ini_find_pair(doc, section, key);
    return i < 0 ? L"<none>" : doc.lines[static_cast<std::size_t>(i)].value;
}

}  // namespace

TEST(IniFile, MissingAndEmptyFilesDoNotLoad) {
    temp_dir dir;
    ini_document doc;
    EXPECT_FALSE(ini_load_file(dir / L"absent.ini", &doc));
    ASSERT_TRUE(write_bytes(dir / L"empty.ini", ""));
    EXPECT_FALSE(ini_load_file(dir / L"empty.ini", &doc));
    EXPECT_FALSE(ini_load_file(dir.path(), &doc));  // a folder is not a file
    EXPECT_TRUE(doc.lines.empty());
}

TEST(IniFile, AccentedTextAsUtf8AndAsTheAnsiCodePage) {
    // Windows with "Beta: Use Unicode UTF-8" has UTF-8 as its ANSI code page;
    // an older Western file must still keep its letters.
    const code_page_query queries[] = {nullptr, [] { return 65001u; }};
    temp_dir dir;
    for (code_page_query query : queries) {
        set_code_page_query(query);
        // C3 A9 is the letter in UTF-8. A lone E9 before a line end is not valid UTF-8, so the
        // loader has to fall back to a Western code page, even where the system reports 65001.
        // Both files end up with the same UTF-8 bytes.
        for (const char* bytes : {"[env]\r\nNAME=Caf\xC3\xA9\r\n", "[env]\r\nNAME=Caf\xE9\r\n"}) {
            SCOPED_TRACE(std::string(query ? "UTF-8 code page: " : "system code page: ") + bytes);
            ASSERT_TRUE(write_bytes(dir / L"a.ini", bytes));
            ini_document doc;
            ASSERT_TRUE(ini_load_file(dir / L"a.ini", &doc));
            EXPECT_EQ(value_of(doc, L"env", L"NAME"), L"Caf\u00E9");
            ASSERT_TRUE(ini_save(doc, dir / L"a.ini"));
            EXPECT_EQ(read_bytes(dir / L"a.ini"), "[env]\r\nNAME=Caf\xC3\xA9\r\n");
        }
    }
    // Puts the system's own query back, so that the faked code page does not reach later tests.
    set_code_page_query(nullptr);
}

TEST(IniFile, SaveRoundTripKeepsEveryUnchangedByte) {
    temp_dir dir;
    // The byte order mark, the indentation, the spaces around "=", the trailing comment and the
    // blank line would all be lost if a save rebuilt lines from keys and values.
    const std::string original =
        "\xEF\xBB\xBF; Qor settings\r\n[launcher]\r\n  bits = 32 ; deep\r\n\r\n[other]\r\nx=\xC3\xA9\r\n";
    ASSERT_TRUE(write_bytes(dir / L"a.ini", original));
    ini_document doc;
    ASSERT_TRUE(ini_load_file(dir / L"a.ini", &doc));
    ASSERT_TRUE(ini_save(doc, dir / L"a.ini"));
    EXPECT_EQ(read_bytes(dir / L"a.ini"), original);
    ASSERT_TRUE(ini_set_value(&doc, L"other", L"y", L"1"));
    ASSERT_TRUE(ini_save(doc, dir / L"a.ini"));
    // The new key goes to the end of its section, here the last one, and no other byte moves.
    EXPECT_EQ(read_bytes(dir / L"a.ini"), original + "y=1\r\n");
}

TEST(IniFile, AnsiFileIsSavedBackAsUtf8) {
    temp_dir dir;
    // The input has a bare \n and no line end after its last line. The save writes \r\n for both
    // and adds no byte order mark.
    ASSERT_TRUE(write_bytes(dir / L"a.ini", "[env]\nNAME=Caf\xE9"));
    ini_document doc;
    ASSERT_TRUE(ini_load_file(dir / L"a.ini", &doc));
    ASSERT_TRUE(ini_save(doc, dir / L"a.ini"));
    EXPECT_EQ(read_bytes(dir / L"a.ini"), "[env]\r\nNAME=Caf\xC3\xA9\r\n");
}

TEST(IniFile, Utf16FileFromNotepadLosesNothing) {
    temp_dir dir;
    // FF FE marks little-endian UTF-16, so the loop below writes the low byte of each unit first.
    std::string utf16 = "\xFF\xFE";
    for (wchar_t c : std::wstring(L"; x\r\n[launcher]\r\nbits=32\r\n")) {
        utf16.push_back(static_cast<char>(c & 0xFF));
        utf16.push_back(static_cast<char>(c >> 8));
    }
    ASSERT_TRUE(write_bytes(dir / L"u.ini", utf16));
    ini_document doc;
    ASSERT_TRUE(ini_load_file(dir / L"u.ini", &doc));
    launcher_config config;
    read_launcher_config(doc, &config);
    EXPECT_EQ(config.bits, 32);
    ASSERT_TRUE(ini_save(doc, dir / L"u.ini"));
    // The mark is kept in its UTF-8 form, EF BB BF, ahead of the same text.
    EXPECT_EQ(read_bytes(dir / L"u.ini"), "\xEF\xBB\xBF; x\r\n[launcher]\r\nbits=32\r\n");
}

TEST(IniFile, FailedSaveLeavesTheOldFileWholeAndNoTemporaryFile) {
    temp_dir dir;
    const std::wstring path = dir / L"locked.ini";
    ASSERT_TRUE(write_bytes(path, "[launcher]\r\nbits=16\r\n"));
    ini_document doc;
    ASSERT_TRUE(ini_load_file(path, &doc));
    ASSERT_TRUE(ini_set_value(&doc, L"launcher", L"bits", L"32"));
    {
        // Another program holds the file without sharing: the replace must fail.
        unique_hfile holder(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(system_made(holder, "CreateFileW"));
        EXPECT_FALSE(ini_save(doc, path));
    }
    EXPECT_EQ(read_bytes(path), "[launcher]\r\nbits=16\r\n");
    // The failed save must have removed its temporary file, so finding nothing is the expected
    // result. data is filled in only when the search succeeds, which is why the message tests the
    // handle before using the name.
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((dir / L"*.tmp").c_str(), &data);
    EXPECT_EQ(find, INVALID_HANDLE_VALUE) << "left behind: " << (find != INVALID_HANDLE_VALUE ? data.cFileName : L"");
    if (find != INVALID_HANDLE_VALUE) FindClose(find);
    // The holder was closed at the end of its block, so the same document can now be saved: the
    // failure cost it nothing.
    EXPECT_TRUE(ini_save(doc, path));
    EXPECT_EQ(read_bytes(path), "[launcher]\r\nbits=32\r\n");
}

// What the player is told when the file cannot simply be replaced.
TEST(IniFile, ReadOnlyAndHeldOpenFilesAreReportedByName) {
    temp_dir dir;
    const std::wstring path = dir / L"launch-qor-decomp.ini";
    ini_document doc;
    ASSERT_TRUE(ini_set_value(&doc, L"launcher", L"bits", L"32"));
    ASSERT_TRUE(write_bytes(path, "[launcher]\r\nbits=16\r\n"));
    {
        // Each block has its own capture, so the log compared at its end holds the messages of
        // that one save.
        log_capture log;
        ASSERT_TRUE(system_made(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY), "SetFileAttributesW"));
        EXPECT_FALSE(ini_save(doc, path));
        // The save must not clear the attribute to get its way; the player set it or has to remove
        // it.
        EXPECT_TRUE(GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_READONLY);
        // The next block replaces the content of this same file, which needs the attribute gone.
        ASSERT_TRUE(system_made(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL), "SetFileAttributesW"));
        EXPECT_EQ(read_bytes(path), "[launcher]\r\nbits=16\r\n");
        EXPECT_EQ(to_wide(log.text()), L"WARNING: " + path + L" is read-only; the settings were not saved.\r\n");
    }
    {
        log_capture log;
        // An editor holding the file without delete sharing.
        unique_hfile editor(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(system_made(editor, "CreateFileW"));
        // Write sharing is allowed but delete sharing is not, so the file cannot be swapped for a
        // new one yet can still be written to. The save counts as a success and only warns. In the
        // locked file test above, write sharing is missing too, and the save fails.
        EXPECT_TRUE(ini_save(doc, path));
        EXPECT_EQ(read_bytes(path), "[launcher]\r\nbits=32\r\n");
        // rfind from position 0 can match only at the start of the text. The rest of the line,
        // with the error number, is left open.
        EXPECT_EQ(to_wide(log.text()).rfind(L"WARNING: " + path + L" could not be replaced; it was written in place "
                                            L"(GetLastError=", 0), 0u) << log.text();
    }
}

// A save written in place that a power cut or a crash ended before its
// flush leaves the whole new settings beside the file: the start names it.
TEST(IniFile, ALeftoverWholeCopyOfTheSettingsIsNamedOnce) {
    temp_dir dir;
    const std::wstring path = dir / L"launch-qor-decomp.ini";
    ASSERT_TRUE(write_bytes(path, "[launcher]\r\nbi"));
    {
        log_capture log;
        // A settings file that is cut short gives no warning by itself; only the copy beside it
        // does.
        warn_of_leftover_settings_copy(path);
        EXPECT_EQ(log.text(), "");
    }
    ASSERT_TRUE(write_bytes(path + L".qor-copy", "[launcher]\r\nbits=32\r\n"));
    log_capture log;
    warn_of_leftover_settings_copy(path);
    EXPECT_EQ(to_wide(log.text()), L"WARNING: a whole copy of the settings from a save that did not end is left at " +
                                       path + L".qor-copy; if the settings file lacks what you set, put the copy in "
                                       L"its place, else delete it.\r\n");
    // The start only names the copy. Choosing between the two files is left to the player, so
    // neither is moved or deleted.
    EXPECT_EQ(read_bytes(path + L".qor-copy"), "[launcher]\r\nbits=32\r\n");
}

TEST(IniFile, SaveIntoAMissingFolderFails) {
    temp_dir dir;
    ini_document doc;
    ASSERT_TRUE(ini_set_value(&doc, L"env", L"A", L"1"));
    EXPECT_FALSE(ini_save(doc, dir / L"no\\such\\folder.ini"));
    EXPECT_TRUE(ini_save(doc, dir / L"new.ini"));  // a first save creates the file
    EXPECT_EQ(read_bytes(dir / L"new.ini"), "[env]\r\nA=1\r\n");
}

TEST(IniFile, HostileBytesNeverLoseALine) {
    temp_dir dir;
    std::string garbage;
    // 131 is odd, so the low byte runs through all 256 values before it repeats: 7, 138, 13 and so
    // on, sixteen rounds in 4096 bytes.
    for (int i = 0; i < 4096; ++i) garbage.push_back(static_cast<char>((i * 131 + 7) & 0xFF));
    // The second case passes its length because the zero bytes would otherwise end the string; 22
    // includes the literal's own terminator. The third has a lone \r and ten mebibytes without a
    // line end.
    const std::string cases[] = {
        garbage,
        std::string("[launcher]\0\r\nbits=\0\r\n", 22),
        "[launcher]\r" + std::string(10 * 1024 * 1024, 'x') + "\r\nbits=8\r\n",
    };
    for (const std::string& bytes : cases) {
        ASSERT_TRUE(write_bytes(dir / L"h.ini", bytes));
        ini_document doc;
        ASSERT_TRUE(ini_load_file(dir / L"h.ini", &doc));
        // The first save may change encoding and line ends, so the bytes are not compared. What
        // must hold is that the saved file loads as the same lines.
        ASSERT_TRUE(ini_save(doc, dir / L"h.ini"));
        ini_document again;
        ASSERT_TRUE(ini_load_file(dir / L"h.ini", &again));
        // Fatal, because the loop below uses one index for both documents.
        ASSERT_EQ(again.lines.size(), doc.lines.size());
        for (std::size_t i = 0; i < doc.lines.size(); ++i) EXPECT_EQ(again.lines[i].text, doc.lines[i].text);
    }
}
