#include "common/file_io_win32.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "common/unique_handle.h"
#include "support/links_win32.h"
#include "support/system_error_win32.h"
#include "support/temp_dir_win32.h"

namespace {

// A file as another program leaves it: "old\r\n" under one or more names,
// maybe with attributes, maybe held open.
struct prepared_file {
    std::wstring path;                // what the launcher writes
    std::vector<std::wstring> names;  // every name that must show the result
    DWORD attributes = 0;             // set on the file, and expected to stay
    unique_hfile holder;              // another program's handle during the write
};

void plain(const temp_dir& dir, prepared_file* f) {
    f->path = dir / L"real.txt";
    f->names = {f->path};
}

void symbolic_link(const temp_dir& dir, prepared_file* f) {
    ASSERT_TRUE(system_made(CreateDirectoryW((dir / L"elsewhere").c_str(), nullptr), "CreateDirectoryW"));
    const std::wstring real = dir / L"elsewhere\\real.txt";
    ASSERT_TRUE(write_bytes(real, "old\r\n"));
    f->path = dir / L"link.txt";
    ASSERT_TRUE(make_symbolic_link(f->path, real, false));
    f->names = {real, f->path};
}

void hard_link(const temp_dir& dir, prepared_file* f) {
    plain(dir, f);
    ASSERT_TRUE(write_bytes(f->path, "old\r\n"));
    ASSERT_TRUE(make_hard_link(dir / L"second.txt", f->path));
    f->names.push_back(dir / L"second.txt");
}

void hidden(const temp_dir& dir, prepared_file* f) {
    plain(dir, f);
    f->attributes = FILE_ATTRIBUTE_HIDDEN;
}

void read_only(const temp_dir& dir, prepared_file* f) {
    plain(dir, f);
    f->attributes = FILE_ATTRIBUTE_READONLY;
}

void hold(prepared_file* f, DWORD share) {
    f->holder.reset(CreateFileW(f->names[0].c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(f->holder);
}

// An editor or a sync client: shares reading and writing, not deleting.
void held_without_delete_sharing(const temp_dir& dir, prepared_file* f) {
    plain(dir, f);
    ASSERT_TRUE(write_bytes(f->path, "old\r\n"));
    hold(f, FILE_SHARE_READ | FILE_SHARE_WRITE);
}

void held_without_write_sharing(const temp_dir& dir, prepared_file* f) {
    plain(dir, f);
    ASSERT_TRUE(write_bytes(f->path, "old\r\n"));
    hold(f, FILE_SHARE_READ | FILE_SHARE_DELETE);
}

// One character short of MAX_PATH: the temporary file must still fit.
void long_name(const temp_dir& dir, prepared_file* f) {
    const std::size_t room = MAX_PATH - 1 - dir.path().size();
    f->path = dir / std::wstring(room - 4, L'n') + L".ini";
    ASSERT_EQ(f->path.size(), static_cast<std::size_t>(MAX_PATH - 1));
    f->names = {f->path};
}

// The temporary files and the whole copies of an in-place write.
std::vector<std::wstring> temporary_files(const std::wstring& folder) {
    std::vector<std::wstring> found;
    for (const wchar_t* pattern : {L"*.tmp", L"*.qor-copy"}) {
        WIN32_FIND_DATAW data;
        HANDLE find = FindFirstFileW((folder + pattern).c_str(), &data);
        if (find == INVALID_HANDLE_VALUE) continue;
        do found.emplace_back(data.cFileName);
        while (FindNextFileW(find, &data));
        FindClose(find);
    }
    return found;
}

bool ends_with(const std::wstring& text, const std::wstring& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

TEST(FileWrite, KeepsWhatTheFileIs) {
    const struct {
        const char* name;
        void (*prepare)(const temp_dir&, prepared_file*);
        bool written;
        bool in_place;
        DWORD links;
    } rows[] = {
        {"plain file", plain, true, false, 1},
        {"symbolic link: its target changes", symbolic_link, true, false, 1},
        {"hard link: both names change", hard_link, true, true, 2},
        {"hidden file stays hidden", hidden, true, false, 1},
        {"read-only file is refused", read_only, false, false, 1},
        {"held without delete sharing", held_without_delete_sharing, true, true, 1},
        {"held without write sharing", held_without_write_sharing, false, false, 1},
        {"path one short of MAX_PATH", long_name, true, false, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        temp_dir dir;
        prepared_file f;
        row.prepare(dir, &f);
        if (HasFatalFailure()) return;
        if (!file_exists(f.names[0])) {
            ASSERT_TRUE(write_bytes(f.names[0], "old\r\n"));
        }
        if (f.attributes) {
            ASSERT_TRUE(system_made(SetFileAttributesW(f.names[0].c_str(), f.attributes), "SetFileAttributesW"));
        }

        file_write_outcome outcome;
        const bool written = write_file_atomic(f.path, "new\r\n", &outcome);
        const DWORD error = GetLastError();
        f.holder.close();

        EXPECT_EQ(written, row.written);
        for (const std::wstring& name : f.names) {
            EXPECT_EQ(read_bytes(name), row.written ? "new\r\n" : "old\r\n");
        }
        EXPECT_EQ(outcome.written_in_place, row.in_place);
        if (row.in_place) {
            EXPECT_EQ(outcome.links, row.links);
            // Why it went in place: the links, or the error that refused the replacement.
            EXPECT_EQ(outcome.replace_error != 0, row.links == 1);
        }
        EXPECT_EQ(outcome.read_only, f.attributes == FILE_ATTRIBUTE_READONLY);
        if (!written) {
            EXPECT_NE(error, 0u);
            EXPECT_FALSE(outcome.failed_step.empty());
        }
        if (f.attributes) {
            EXPECT_EQ(GetFileAttributesW(f.names[0].c_str()) & f.attributes, f.attributes);
        }
        const std::wstring real_name = f.names[0].substr(f.names[0].find_last_of(L'\\'));
        EXPECT_TRUE(ends_with(outcome.written_path, real_name)) << outcome.written_path;
        EXPECT_EQ(temporary_files(dir.path()), std::vector<std::wstring>{});
        SetFileAttributesW(f.names[0].c_str(), FILE_ATTRIBUTE_NORMAL);
    }
}

TEST(FileWrite, ANewFileIsCreatedAndAMissingFolderFails) {
    temp_dir dir;
    EXPECT_TRUE(write_file_atomic(dir / L"new.txt", "x"));
    EXPECT_EQ(read_bytes(dir / L"new.txt"), "x");
    std::wstring failed_step;
    EXPECT_FALSE(write_file_atomic(dir / L"no\\such\\new.txt", "x", &failed_step));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    EXPECT_NE(failed_step.find(L"no\\such\\~"), std::wstring::npos) << failed_step;
}

// A program that maps the file refuses its shrink: the in-place write then
// leaves the old text whole (never the new text followed by the old tail)
// and keeps the whole new content in its temporary file, named in the outcome.
TEST(FileWrite, AnInPlaceWriteWhoseShrinkIsRefusedLeavesTheOldTextAndKeepsTheNew) {
    temp_dir dir;
    const std::wstring path = dir / L"qor.cfg";
    const std::string old_text(100000, 'o');
    ASSERT_TRUE(write_bytes(path, old_text));
    // Held without delete sharing, so it is written in place, and mapped.
    const unique_hfile holder(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                          OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(system_made(holder, "CreateFileW"));
    const unique_handle mapping(CreateFileMappingW(holder.get(), nullptr, PAGE_READONLY, 0, 0, nullptr));
    ASSERT_TRUE(mapping);
    const void* view = MapViewOfFile(mapping.get(), FILE_MAP_READ, 0, 0, 0);
    ASSERT_NE(view, nullptr);

    file_write_outcome outcome;
    const bool written = write_file_atomic(path, "new\r\n", &outcome);
    UnmapViewOfFile(view);

    EXPECT_FALSE(written);
    EXPECT_EQ(read_bytes(path), old_text);
    // Named for the file it belongs to: the next start finds the settings' one.
    EXPECT_TRUE(ends_with(outcome.kept_temp_path, L"\\qor.cfg.qor-copy")) << outcome.kept_temp_path;
    EXPECT_EQ(read_bytes(outcome.kept_temp_path), "new\r\n");
    EXPECT_EQ(temporary_files(dir.path()), std::vector<std::wstring>{L"qor.cfg.qor-copy"});
    DeleteFileW(outcome.kept_temp_path.c_str());
}
