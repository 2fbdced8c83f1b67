#include "logging/pending_text.h"

#include <algorithm>
#include <cwchar>

std::uint32_t grown_pending_capacity(std::uint32_t capacity, std::uint64_t need) {
    std::uint64_t grown = capacity == 0 ? 4096 : std::uint64_t{capacity} * 2;
    while (grown < need) grown *= 2;
    return grown > UINT32_MAX ? 0 : static_cast<std::uint32_t>(grown);
}

namespace {

void drop_front(pending_text* pending, std::uint32_t count) {
    pending->start += count;
    pending->length -= count;
    if (pending->length == 0) {
        pending->start = 0;
        pending->buffer[0] = L'\0';
    }
}

void compact(pending_text* pending) {
    std::wmemmove(pending->buffer, pending->buffer + pending->start, pending->length + 1);  // with the terminator
    pending->start = 0;
}

// How much of the pending text must go so that incoming more units fit under
// bound; when that cuts a line, the rest of that line goes too, so that the
// view does not show a line without its beginning.
std::uint32_t units_to_drop(const pending_text& pending, std::size_t incoming, std::uint32_t bound) {
    const std::uint64_t total = std::uint64_t{pending.length} + incoming;
    if (total <= bound) return 0;
    const std::uint64_t excess = total - bound;
    if (excess >= pending.length) return pending.length;
    const std::wstring_view text = pending_view(pending);
    std::size_t drop = static_cast<std::size_t>(excess);
    if (text[drop - 1] != L'\n') {
        const std::size_t line_end = text.find(L'\n', drop);
        if (line_end != std::wstring_view::npos) drop = line_end + 1;
    }
    return static_cast<std::uint32_t>(drop);
}

// The two units of a CR LF line end, or of a surrogate pair.
bool units_belong_together(wchar_t first, wchar_t second) {
    const bool line_end = first == L'\r' && second == L'\n';
    const bool pair = first >= 0xD800 && first <= 0xDBFF && second >= 0xDC00 && second <= 0xDFFF;
    return line_end || pair;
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
    const std::uint64_t end_after = std::uint64_t{pending->start} + drop + need;
    if (end_after > pending->capacity) {
        const std::uint32_t kept_start = pending->start + drop;
        if (need <= pending->capacity && kept_start >= pending->length - drop) {
            // Moving the text costs no more than the space it wins back.
            drop_front(pending, drop);
            compact(pending);
        } else {
            const std::uint32_t capacity = grown_pending_capacity(pending->capacity, need);
            if (capacity == 0) return false;
            void* grown = reallocate(pending->buffer, std::size_t{capacity} * sizeof(wchar_t));
            if (!grown) return false;
            pending->buffer = static_cast<wchar_t*>(grown);
            if (pending->capacity == 0) pending->buffer[0] = L'\0';
            pending->capacity = capacity;
            drop_front(pending, drop);
            compact(pending);
        }
    } else {
        drop_front(pending, drop);
    }
    wchar_t* end = pending->buffer + pending->start + pending->length;
    std::wmemcpy(end, text.data(), text.size());
    end[text.size()] = L'\0';
    pending->length += static_cast<std::uint32_t>(text.size());
    return true;
}

std::size_t pending_share_length(std::wstring_view text, std::size_t max) {
    std::size_t n = std::min(text.size(), max);
    if (n > 1 && n < text.size() && units_belong_together(text[n - 1], text[n])) --n;
    return n;
}

std::size_t pending_take_front(pending_text* pending, wchar_t* out, std::size_t max) {
    const std::size_t n = pending_share_length(pending_view(*pending), max);
    if (n > 0) {
        std::wmemcpy(out, pending->buffer + pending->start, n);
        drop_front(pending, static_cast<std::uint32_t>(n));
    }
    out[n] = L'\0';
    return n;
}

void pending_free(pending_text* pending) {
    std::free(pending->buffer);
    *pending = pending_text{};
}
