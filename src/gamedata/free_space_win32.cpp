#include "gamedata/free_space_win32.h"

#include <windows.h>

#include "gamedata/disk_space.h"
#include "gamedata/tree_copy_win32.h"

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

space_need free_space_needed(game_data_source* source) {
    if (!source_chosen(*source)) return {0, space_reason::files, 0};
    // An installed copy needs what it holds, measured by the walk that the
    // copy's progress then goes by; a setup is unpacked whole, repair or not.
    if (!source->installed_app.empty() && source->repair.empty()) {
        const tree_size tree = size_of_tree(source->installed_app);
        source->total_bytes = tree.bytes;
        return {tree.bytes + record_room(tree.files), space_reason::files, 0};
    }
    if (!source->installed_app.empty()) {
        return {source->total_bytes + record_room(source->repair.size()), space_reason::files, 0};
    }
    // A repair from a setup unpacks the whole setup to take the damaged
    // files from it: as much as the record lists.
    if (!source->repair.empty() && source->setup_bytes) {
        return {source->setup_bytes + record_room(source->repair.size()), space_reason::setup_repair, 0};
    }
    if (source->repair.empty() && source->headers && source->headers->listed) {
        // Unpacked into the scratch folder, then renamed into place; where
        // the merge must copy instead, both are there at once.
        const setup_listing& listing = source->headers->listing;
        const std::uint64_t once = listing.total_bytes + record_room(listing.files.size());
        if (source->merge_copies) return {once + listing.total_bytes, space_reason::setup_listing_copied, listing.total_bytes};
        return {once, space_reason::setup_listing, listing.total_bytes};
    }
    return {free_space_required, source->repair.empty() ? space_reason::fixed : space_reason::setup_repair, 0};
}
