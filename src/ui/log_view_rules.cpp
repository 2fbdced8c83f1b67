/*
 * Decides, without touching the window, what drain_log_view appends and how much may then be
 * trimmed.
 */
#include "ui/log_view_rules.h"

#include "logging/pending_text.h"

std::int64_t log_trim_cut(std::uint32_t limit_bytes, std::int64_t length) {
    if (limit_bytes == 0 || length <= 0) return 0;
    // A 1000-byte limit still holds 500 characters untrimmed.
    if (static_cast<std::uint64_t>(limit_bytes) >= 2 * static_cast<std::uint64_t>(length)) return 0;
    const std::int64_t keep = log_view_keep_units(limit_bytes);
    const std::int64_t cut = length - keep;
    return cut > 0 ? cut : 0;
}

std::wstring_view log_share_to_append(std::wstring_view share, bool after_cr) {
    // Only the front moves, so the caller's text stays null-terminated.
    if (after_cr && !share.empty() && share.front() == L'\n') share.remove_prefix(1);
    return share;
}
