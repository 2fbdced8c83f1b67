#include "pipeline/fs_helpers_win32.h"

#include <windows.h>

#include <string_view>
#include <vector>

#include "common/unique_handle.h"
#include "config/launcher_paths.h"
#include "common/text.h"
#include "pipeline/dir_levels.h"

namespace {

bool is_folder(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Which folder a path names on disk, whatever link led there.
struct folder_identity {
    bool known = false;
    DWORD volume = 0;
    DWORD index_high = 0;
    DWORD index_low = 0;
    bool same_as(const folder_identity& other) const {
        return known && other.known && volume == other.volume && index_high == other.index_high &&
               index_low == other.index_low;
    }
};

folder_identity identity_of(const std::wstring& path) {
    folder_identity id;
    unique_hfile folder(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    if (folder && GetFileInformationByHandle(folder.get(), &info)) {
        id.known = true;
        id.volume = info.dwVolumeSerialNumber;
        id.index_high = info.nFileIndexHigh;
        id.index_low = info.nFileIndexLow;
    }
    return id;
}

// One folder being copied. The walk keeps these in a vector rather than on
// the call stack: 1039-unit paths allow about 500 levels.
struct copy_level {
    std::wstring source;
    std::wstring destination;
    HANDLE find = INVALID_HANDLE_VALUE;
    WIN32_FIND_DATAW entry{};
    bool entry_unread = true;  // entry holds what FindFirstFileW returned
    folder_identity identity;
};

bool open_level(const std::wstring& source, const std::wstring& destination, const folder_identity& identity,
                copy_level* level) {
    std::wstring pattern;
    path_join(&pattern, source, L"*");
    level->find = FindFirstFileW(pattern.c_str(), &level->entry);
    if (level->find == INVALID_HANDLE_VALUE) return false;
    level->source = source;
    level->destination = destination;
    level->identity = identity;
    if (!destination.empty()) make_dirs(destination);
    return true;
}

bool leads_back(const std::vector<copy_level>& levels, const folder_identity& target, const folder_identity& root_copy) {
    if (target.same_as(root_copy)) return true;
    for (const copy_level& level : levels) {
        if (target.same_as(level.identity)) return true;
    }
    return false;
}

}  // namespace

bool make_dirs(const std::wstring& path) {
    const dir_levels levels = split_dir_levels(path);
    if (is_folder(levels.path)) return true;
    // Usually only the last level is missing (copy_tree makes every folder of
    // a tree this way): try it at once before walking the levels.
    if (CreateDirectoryW(levels.path.c_str(), nullptr)) return true;
    // Levels are created from the top down, as a walk from the root would
    // create them, but the walk starts below the deepest level that already
    // exists rather than testing every level from the root again.
    std::size_t missing = levels.ends.size();
    while (missing > 0 && !is_folder(levels.path.substr(0, levels.ends[missing - 1]))) --missing;
    for (; missing < levels.ends.size(); ++missing) {
        CreateDirectoryW(levels.path.substr(0, levels.ends[missing]).c_str(), nullptr);  // a failure shows below
    }
    if (is_folder(levels.path)) return true;  // the last level when the path ends in a separator
    return CreateDirectoryW(levels.path.c_str(), nullptr) != 0;
}

void ensure_parent_dir(const std::wstring& path) {
    const std::wstring parent = parent_dir_of(path);
    if (!parent.empty()) make_dirs(parent);
}

bool copy_tree(const std::wstring& source, const std::wstring& destination) {
    std::vector<copy_level> levels;
    struct close_finds {
        std::vector<copy_level>* levels;
        ~close_finds() {
            for (copy_level& level : *levels) FindClose(level.find);
        }
    } closer{&levels};

    levels.emplace_back();
    const std::wstring root = cut_text(source, path_capacity);
    if (!open_level(root, cut_text(destination, path_capacity), identity_of(root), &levels.back())) {
        levels.pop_back();
        return false;
    }
    const folder_identity root_copy = destination.empty() ? folder_identity{} : identity_of(levels.back().destination);

    std::wstring from;
    std::wstring to;
    while (!levels.empty()) {
        copy_level& level = levels.back();
        if (!level.entry_unread && !FindNextFileW(level.find, &level.entry)) {
            FindClose(level.find);
            levels.pop_back();
            continue;
        }
        level.entry_unread = false;
        const std::wstring_view name = level.entry.cFileName;
        if (name == L"." || name == L"..") continue;
        path_join(&from, level.source, name);
        path_join(&to, level.destination, name);
        if (level.entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            const folder_identity identity = identity_of(from);
            if (leads_back(levels, identity, root_copy)) continue;
            copy_level inner;
            if (!open_level(from, to, identity, &inner)) return false;
            levels.push_back(std::move(inner));  // level is not used after this
        } else {
            ensure_parent_dir(to);
            if (!CopyFileW(from.c_str(), to.c_str(), FALSE)) return false;
        }
    }
    return true;
}
