#include "ui/disk_space_win32.h"

#include "pipeline/tree_copy_win32.h"

#include "ui/disk_space.h"
#include "ui/product_caption.h"

namespace {

bool query_disk_free_space(const std::wstring& root, std::uint64_t* available) {
    ULARGE_INTEGER for_caller{};
    if (!GetDiskFreeSpaceExW(root.c_str(), &for_caller, nullptr, nullptr)) return false;
    *available = for_caller.QuadPart;
    return true;
}

free_space_query g_query = query_disk_free_space;

}  // namespace

void set_free_space_query(free_space_query query) { g_query = query ? query : query_disk_free_space; }

bool free_space_of(const std::wstring& launcher_dir, std::wstring* root, std::uint64_t* available) {
    const std::optional<std::wstring> found = drive_root_of(launcher_dir);
    root->assign(found ? *found : L"");
    return found && g_query(*found, available);
}

bool check_free_space(HWND owner, const std::wstring& launcher_dir, game_data_source* source) {
    if (!source_chosen(*source)) return true;
    // An installed copy needs what it holds, measured by the walk that the
    // copy's progress then goes by; a setup is unpacked whole, repair or not.
    std::uint64_t required = free_space_required;
    if (!source->installed_app.empty() && source->repair.empty()) {
        const tree_size tree = size_of_tree(source->installed_app);
        source->total_bytes = tree.bytes;
        required = tree.bytes + record_room(tree.files);
    } else if (!source->installed_app.empty()) {
        required = source->total_bytes + record_room(source->repair.size());
    }
    // Not knowing counts as too little: the box then shows 0 MB.
    std::uint64_t available = 0;
    std::wstring root;
    if (!free_space_of(launcher_dir, &root, &available)) available = 0;
    if (has_room(available, required)) return true;
    MessageBoxW(owner, low_space_message(available, required).c_str(), launcher_caption, MB_ICONERROR);
    return false;
}
