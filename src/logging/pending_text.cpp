#include "logging/pending_text.h"

#include <algorithm>
#include <cwchar>

std::uint32_t grown_pending_capacity(std::uint32_t capacity, std::uint64_t need) {
    std::uint64_t grown = capacity == 0 ? 4096 : std::uint64_t{capacity} * 2;
    while (grown < need) grown *= 2;
    return grown > UINT32_MAX ? 0 : static_cast<std::uint32_t>(grown);
}

std::uint32_t pending_bound_for(std::uint32_t ring_buffer_bytes) {
    if (ring_buffer_bytes == 0) return untrimmed_pending_bound;
    return ring_buffer_bytes > 8191 ? ring_buffer_bytes / 2 : 4096;
}

namespace {

// Drops the first count units of the pending text.
void drop_front(pending_text* pending, std::uint32_t count) {
    const std::uint32_t rest = pending->length - count;
    std::wmemmove(pending->text, pending->text + count, rest + 1);  // with the terminator
    pending->length = rest;
}

// How much of the pending text must go so that text fits under bound; when
// that cuts a line, the rest of that line goes too, so that the view does
// not show a line without its beginning.
std::uint32_t units_to_drop(const pending_text& pending, std::size_t incoming, std::uint32_t bound) {
    const std::uint64_t total = std::uint64_t{pending.length} + incoming;
    if (total <= bound) return 0;
    const std::uint64_t excess = total - bound;
    if (excess >= pending.length) return pending.length;
    std::uint32_t drop = static_cast<std::uint32_t>(excess);
    if (pending.text[drop - 1] != L'\n') {
        const wchar_t* end = pending.text + pending.length;
        const wchar_t* line_end = std::find<const wchar_t*>(pending.text + drop, end, L'\n');
        if (line_end != end) drop = static_cast<std::uint32_t>(line_end - pending.text) + 1;
    }
    return drop;
}

}  // namespace

bool pending_append(pending_text* pending, std::wstring_view text, std::uint32_t bound,
                    pending_reallocator reallocate) {
    if (text.empty()) return true;
    if (bound == 0) bound = 1;
    const bool entry_over_bound = text.size() > bound;
    if (entry_over_bound) {
        // The entry alone is over the bound: only its newest part can stay.
        std::wstring_view tail = text.substr(text.size() - bound);
        const std::size_t line_end = tail.find(L'\n');
        if (text[text.size() - bound - 1] != L'\n' && line_end != std::wstring_view::npos && line_end + 1 < tail.size()) {
            tail.remove_prefix(line_end + 1);
        }
        text = tail;
    }
    // Whatever is pending is older than the part of the entry that was cut away.
    const std::uint32_t drop = entry_over_bound ? pending->length : units_to_drop(*pending, text.size(), bound);
    const std::uint64_t need = std::uint64_t{pending->length} - drop + text.size() + 1;
    if (need > pending->capacity) {
        const std::uint32_t capacity = grown_pending_capacity(pending->capacity, need);
        if (capacity == 0) return false;
        void* grown = reallocate(pending->text, std::size_t{capacity} * sizeof(wchar_t));
        if (!grown) return false;
        pending->text = static_cast<wchar_t*>(grown);
        if (pending->capacity == 0) pending->text[0] = L'\0';
        pending->capacity = capacity;
    }
    if (drop > 0) drop_front(pending, drop);
    std::wmemcpy(pending->text + pending->length, text.data(), text.size());
    pending->length += static_cast<std::uint32_t>(text.size());
    pending->text[pending->length] = L'\0';
    return true;
}

std::size_t pending_take_front(pending_text* pending, wchar_t* out, std::size_t max) {
    const std::size_t n = pending->text ? std::min<std::size_t>(pending->length, max) : 0;
    if (n > 0) {
        std::wmemcpy(out, pending->text, n);
        drop_front(pending, static_cast<std::uint32_t>(n));
    }
    out[n] = L'\0';
    return n;
}

void pending_free(pending_text* pending) {
    std::free(pending->text);
    *pending = pending_text{};
}
