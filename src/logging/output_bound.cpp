#include "logging/output_bound.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

bool is_continuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// Lone LF becomes CR LF; CR LF, and a CR alone, stay as they are.
std::string with_crlf(std::string_view utf8, bool* after_cr) {
    std::string out;
    out.reserve(utf8.size() + utf8.size() / 16);
    for (const char c : utf8) {
        if (c == '\n' && !*after_cr) out += '\r';
        out += c;
        *after_cr = c == '\r';
    }
    return out;
}

// Notes where the head could be cut, for the bytes at offsets below head_limit
// and the first one at it.
void note_head_cuts(output_bound* b, std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const std::uint64_t offset = b->total + i;
        if (offset > b->head_limit) break;
        if (!is_continuation(bytes[i])) b->char_cut = offset;
        if (offset < b->head_limit && bytes[i] == '\n') b->line_cut = offset + 1;
    }
}

// The ring holds one byte more than the kept end: the byte before it, which
// tells whether the kept end starts a line.
std::size_t ring_size(const output_bound& b) { return static_cast<std::size_t>(b.tail_limit) + 1; }

// The bytes past head_limit, into the ring; only its last ring_size matter.
void keep_in_ring(output_bound* b, std::string_view bytes) {
    const std::uint64_t first = b->total > b->head_limit ? 0 : b->head_limit - b->total;
    if (first >= bytes.size()) return;
    bytes.remove_prefix(static_cast<std::size_t>(first));
    std::uint64_t offset = b->total + first - b->head_limit;
    const std::size_t size = ring_size(*b);
    if (bytes.size() > size) {
        offset += bytes.size() - size;
        bytes.remove_prefix(bytes.size() - size);
    }
    while (!bytes.empty()) {
        const std::size_t at = static_cast<std::size_t>(offset % size);
        const std::size_t n = std::min(bytes.size(), size - at);
        std::memcpy(b->ring.get() + at, bytes.data(), n);
        bytes.remove_prefix(n);
        offset += n;
    }
}

}  // namespace

bool output_bound_take(output_bound* b, std::string_view utf8, std::string* to_file) {
    if (utf8.empty()) return true;
    bool after_cr = b->after_cr;
    const std::string bytes = with_crlf(utf8, &after_cr);
    if (!b->ring && b->total + bytes.size() > b->head_limit) {
        b->ring.reset(new (std::nothrow) char[ring_size(*b)]);
        if (!b->ring) return false;
    }
    note_head_cuts(b, bytes);
    keep_in_ring(b, bytes);
    const std::uint64_t file_limit = b->head_limit + b->tail_limit;
    if (b->total < file_limit) {
        const std::uint64_t room = file_limit - b->total;
        to_file->append(bytes, 0, static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), room)));
    }
    b->total += bytes.size();
    b->after_cr = after_cr;
    b->at_line_start = bytes.back() == '\n';
    return true;
}

output_ending output_bound_finish(const output_bound& b, std::string_view final_line) {
    output_ending e;
    if (!b.at_line_start) e.last = b.after_cr ? "\n" : "\r\n";
    e.last.append(final_line);
    e.last += "\r\n";
    if (b.total <= b.head_limit + b.tail_limit) return e;

    e.cut = true;
    const bool head_at_line = b.line_cut != 0 && b.head_limit - b.line_cut <= b.line_reach;
    e.keep_head = head_at_line ? b.line_cut : b.char_cut;

    // The ring is full: its oldest byte, where the next one would go, is the
    // one just before the last tail_limit bytes.
    const std::size_t size = ring_size(b);
    const std::size_t oldest = static_cast<std::size_t>((b.total - b.head_limit) % size);
    const auto at = [&](std::size_t i) { return b.ring[(oldest + i) % size]; };
    const std::size_t reach = static_cast<std::size_t>(std::min<std::uint64_t>(b.line_reach, size - 1));
    std::size_t start = 0;
    while (start < reach && at(start) != '\n') ++start;
    if (start < reach) {
        ++start;  // just past a line end
    } else {
        start = 1;
        while (start < size && is_continuation(at(start))) ++start;
    }
    const std::size_t kept = size - start;
    const std::size_t from = (oldest + start) % size;
    const std::size_t first = std::min(kept, size - from);
    e.tail[0] = std::string_view(b.ring.get() + from, first);
    e.tail[1] = std::string_view(b.ring.get(), kept - first);

    if (!head_at_line) e.marker = "\r\n";
    e.marker += format_left_out_line(b.total - e.keep_head - kept);
    e.marker += "\r\n";
    return e;
}

std::string format_left_out_line(std::uint64_t bytes) {
    return "[... " + std::to_string(bytes) + " bytes of game output left out ...]";
}
