/*
 * Works out which root to ask for free space, compares byte counts and words the message for a
 * shortage. The root and the comparison are plain arithmetic and text; the disk itself is queried
 * elsewhere. The message picks its text by the reason in the space_need.
 */
#include "gamedata/disk_space.h"

#include "common/path_root.h"
#include "common/text.h"
#include "lang/ui_text.h"

namespace {

constexpr std::size_t root_capacity = 1040;
constexpr std::size_t message_capacity = 512;

}  // namespace

std::optional<std::wstring> drive_root_of(std::wstring_view dir) {
    const path_root root = find_path_root(dir, root_separators::backslash_only);
    // Only the letter comes from dir; the colon and backslash are written here.
    if (root.kind == path_root_kind::drive) return std::wstring{dir[0], L':', L'\\'};
    // A network root needs its server name closed by a backslash; the share
    // may run to the end of the text.
    if (root.kind != path_root_kind::network || root.names_end == std::wstring_view::npos) return std::nullopt;
    // The share, a backslash and the terminator must fit the root's buffer.
    if (root.names_end + 2 > root_capacity) return std::nullopt;
    // For \\server\share\qor, names_end is 14 and the result is \\server\share\, 15 characters.
    return std::wstring(dir.substr(0, root.names_end)) + L'\\';
}

// Ten files give 65536 + 10240 = 75776 bytes; with no files the margin remains.
std::uint64_t record_room(std::uint64_t files) { return 65536 + files * 1024; }

// Exactly the required amount is enough.
bool has_room(std::uint64_t available_bytes, std::uint64_t required_bytes) { return available_bytes >= required_bytes; }

std::wstring low_space_message(std::uint64_t available_bytes, const space_need& need) {
    // Rounding the need up and the free space down keeps a shortage visible: one byte short of 700
    // MiB reads 700 against 699, never two equal figures.
    const auto mebibytes_up = [](std::uint64_t bytes) {
        return std::to_wstring(bytes / 1048576ull + (bytes % 1048576ull ? 1 : 0));
    };
    const std::wstring required = mebibytes_up(need.bytes);
    const std::wstring available = std::to_wstring(available_bytes / 1048576ull);
    switch (need.reason) {
        case space_reason::setup_repair:
            return cut_text(ui_format(text_id::main_low_space_setup_repair, {required, available}), message_capacity);
        case space_reason::setup_listing:
        case space_reason::setup_listing_copied: {
            const text_id id = need.reason == space_reason::setup_listing ? text_id::main_low_space_setup
                                                                          : text_id::main_low_space_setup_copied;
            return cut_text(ui_format(id, {required, available, mebibytes_up(need.listed_bytes)}), message_capacity);
        }
        // These reasons have no text of their own and take the general one below.
        case space_reason::fixed:
        case space_reason::files:
            break;
    }
    return cut_text(ui_format(text_id::main_low_space, {required, available}), message_capacity);
}
