/*
 * Compares the room a chosen game data source needs with what the launcher's drive has free, and
 * blocks the launch with a message box when it is too little.
 */
#include "ui/disk_space_win32.h"

#include "common/product_caption.h"
#include "gamedata/disk_space.h"
#include "gamedata/free_space_win32.h"

bool check_free_space(HWND owner, const std::wstring& launcher_dir, game_data_source* source) {
    if (!source_chosen(*source)) return true;
    const space_need required = free_space_needed(source);
    // Not knowing counts as too little: the box then shows 0 MB.
    std::uint64_t available = 0;
    std::wstring root;
    // The reset keeps anything a failed call left in available from counting.
    if (!free_space_of(launcher_dir, &root, &available)) available = 0;
    if (has_room(available, required.bytes)) return true;
    MessageBoxW(owner, low_space_message(available, required).c_str(), launcher_caption, MB_ICONERROR);
    return false;
}
