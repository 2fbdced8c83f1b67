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
    if (root.kind == path_root_kind::drive) return std::wstring{dir[0], L':', L'\\'};
    // A network root needs its server name closed by a backslash; the share
    // may run to the end of the text.
    if (root.kind != path_root_kind::network || root.names_end == std::wstring_view::npos) return std::nullopt;
    // The share, a backslash and the terminator must fit the root's buffer.
    if (root.names_end + 2 > root_capacity) return std::nullopt;
    return std::wstring(dir.substr(0, root.names_end)) + L'\\';
}

std::uint64_t record_room(std::uint64_t files) { return 65536 + files * 1024; }

bool has_room(std::uint64_t available_bytes, std::uint64_t required_bytes) { return available_bytes >= required_bytes; }

std::wstring low_space_message(std::uint64_t available_bytes, std::uint64_t required_bytes, bool setup_repair) {
    const std::wstring required = std::to_wstring(required_bytes / 1048576ull + (required_bytes % 1048576ull ? 1 : 0));
    const std::wstring available = std::to_wstring(available_bytes / 1048576ull);
    const text_id id = setup_repair ? text_id::main_low_space_setup_repair : text_id::main_low_space;
    return cut_text(ui_format(id, {required, available}), message_capacity);
}
