#include "pipeline/fs_helpers_win32.h"

#include <windows.h>

#include "common/file_io_win32.h"
#include "common/long_path.h"
#include "pipeline/dir_levels.h"
#include "pipeline/tree_copy_win32.h"

namespace {

bool create_folder(const std::wstring& path) { return CreateDirectoryW(system_path(path).c_str(), nullptr) != 0; }

}  // namespace

bool make_dirs(const std::wstring& path) {
    const dir_levels levels = split_dir_levels(path);
    if (is_folder(levels.path)) return true;
    // Usually only the last level is missing: try it at once before walking
    // the levels.
    if (create_folder(levels.path)) return true;
    // Levels are created from the top down, as a walk from the root would
    // create them, but the walk starts below the deepest level that already
    // exists rather than testing every level from the root again.
    std::size_t missing = levels.ends.size();
    while (missing > 0 && !is_folder(levels.path.substr(0, levels.ends[missing - 1]))) --missing;
    for (; missing < levels.ends.size(); ++missing) {
        create_folder(levels.path.substr(0, levels.ends[missing]));  // a failure shows below
    }
    if (is_folder(levels.path)) return true;  // the last level when the path ends in a separator
    return create_folder(levels.path);
}

void ensure_parent_dir(const std::wstring& path) {
    const std::wstring parent = parent_dir_of(path);
    if (!parent.empty()) make_dirs(parent);
}

bool copy_tree(const std::wstring& source, const std::wstring& destination, HANDLE stop,
               std::function<void(std::uint64_t bytes)> on_file_done) {
    tree_copy_failure failure;  // not logged: the caller says what the copy was for
    tree_copy_policy installed_copy{.existing = existing_entries::replace,
                                          .links = folder_links::walk,
                                          .refuse_linked_source = false,
                                          .left_out = {},
                                          .stop = stop,
                                          .hash = false,
                                          .held_back = {},
                                          .on_file_done = {},
                            .before_rename = {}};
    if (on_file_done) installed_copy.on_file_done = [&](const copied_file& file) { on_file_done(file.bytes); };
    return copy_folder_tree(source, destination, installed_copy, &failure);
}
