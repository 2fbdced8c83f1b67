/*
 * Derives a drive or share root from a folder path and words the message for too little space, by
 * text and arithmetic alone, without asking the system.
 */
#include "ui/disk_space.h"

#include "common/text.h"

namespace {

constexpr std::size_t root_capacity = 1040;
constexpr std::size_t message_capacity = 512;

}  // namespace

std::optional<std::wstring> drive_root_of(std::wstring_view dir) {
    // "C:\games" gives "C:\", while "C:" and the drive-relative "C:games" give nothing.
    if (dir.size() > 2 && dir[1] == L':' && (dir[2] == L'\\' || dir[2] == L'/')) {
        return std::wstring{dir[0], L':', L'\\'};
    }
    if (dir.size() > 1 && dir[0] == L'\\' && dir[1] == L'\\') {
        const std::size_t server_end = dir.find(L'\\', 2);
        if (server_end == std::wstring_view::npos) return std::nullopt;
        // For "\\srv\share\dir" server_end is 5 and share_end 11, so the root is "\\srv\share\";
        // without a further backslash the share runs to the end of the path.
        std::size_t share_end = dir.find(L'\\', server_end + 1);
        if (share_end == std::wstring_view::npos) share_end = dir.size();
        // The share, a backslash and the terminator must fit the root's buffer.
        if (share_end + 2 > root_capacity) return std::nullopt;
        return std::wstring(dir.substr(0, share_end)) + L'\\';
    }
    return std::nullopt;
}

bool has_room(std::uint64_t available_bytes) { return available_bytes >= free_space_required; }

std::wstring low_space_message(std::uint64_t available_bytes) {
    std::wstring text =
        L"Not enough free disk space on the launcher drive.\n\nRequired: 700 MB\nAvailable: ";
    // The division rounds down: 734003199 bytes, one short of 700 MB, show as 699.
    text += std::to_wstring(available_bytes / 1048576ull);
    text += L" MB\n\nPlease free some space and try again.";
    return cut_text(text, message_capacity);
}
