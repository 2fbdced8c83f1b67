// The log view's pending text under an arbitrary run of appends (some whose
// buffer cannot grow) and takes, against the text as a plain string: what is
// pending is always the newest part of everything appended and not taken,
// within the bound, and a take hands out its front without splitting a CR LF
// or a surrogate pair.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "logging/pending_text.h"

namespace {

bool fail_growth = false;
void* maybe_grow(void* block, std::size_t bytes) { return fail_growth ? nullptr : std::realloc(block, bytes); }

constexpr wchar_t units[] = {L'a', L'\r', L'\n', 0xD800, 0xDC00, L'b', L'\n', L'c'};
constexpr std::uint32_t bounds[] = {0, 1, 2, 3, 7, 64, 4095, 4096, 9000};

struct reader {
    const std::uint8_t* data;
    std::size_t size;
    std::uint8_t next() {
        if (size == 0) return 0;
        --size;
        return *data++;
    }
};

void check_buffer(const pending_text& pending) {
    if (pending.capacity == 0) {
        if (pending.length != 0) std::abort();
        return;
    }
    if (std::uint64_t{pending.start} + pending.length >= pending.capacity) std::abort();
    if (pending.buffer[pending.start + pending.length] != L'\0') std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    reader in{data, size};
    pending_text pending;
    std::wstring model;  // what is pending, as far as the rules fix it
    std::vector<wchar_t> out;
    while (in.size > 0) {
        const std::uint8_t op = in.next();
        if (op & 1) {
            const std::uint32_t bound = bounds[(op >> 1) % (sizeof bounds / sizeof bounds[0])];
            fail_growth = (op & 0x80) != 0;
            std::wstring text;
            // Now and then an entry long enough to pass the bounds and grow the buffer.
            const std::size_t count = in.next() * ((op & 0x60) == 0x60 ? 41u : 1u);
            const std::uint8_t pattern = in.next();
            for (std::size_t i = 0; i < count; ++i) text += units[(pattern + i * (1 + (pattern >> 3))) % 8];
            const pending_text before = pending;
            const std::wstring before_model = model;
            if (!pending_append(&pending, text, bound, maybe_grow)) {
                if (!fail_growth) std::abort();
                if (pending.buffer != before.buffer || pending.start != before.start ||
                    pending.length != before.length || pending.capacity != before.capacity ||
                    pending_view(pending) != before_model) {
                    std::abort();  // a failed append changes nothing
                }
                continue;
            }
            const std::wstring all = before_model + text;
            const std::wstring_view now = pending_view(pending);
            const std::size_t limit = bound == 0 ? 1 : bound;
            // An empty entry changes nothing, not even under a new bound.
            if (text.empty() ? now != before_model : now.size() > limit) std::abort();
            if (all.size() <= limit && now != all) std::abort();
            if (now.size() > all.size() || all.compare(all.size() - now.size(), now.size(), now) != 0) std::abort();
            if (!text.empty() && now.empty()) std::abort();
            // What is kept of the older text starts at a line start, unless
            // the rest of that text has no line end to move to.
            const std::size_t cut = all.size() - now.size();
            if (cut > 0 && cut < before_model.size() && before_model[cut - 1] != L'\n' &&
                before_model.find(L'\n', cut) != std::wstring::npos) {
                std::abort();
            }
            model.assign(now);
        } else {
            const std::size_t max = in.next() % 64;
            out.assign(max + 1, L'#');
            const std::size_t n = pending_take_front(&pending, out.data(), max);
            if (n > max || out[n] != L'\0' || model.compare(0, n, out.data(), n) != 0) std::abort();
            const std::size_t whole = std::min(model.size(), max);
            if (n != whole) {
                // Only one less, and only to keep two units together.
                if (n + 1 != whole || n == 0 || whole == model.size()) std::abort();
                const wchar_t a = model[n], b = model[n + 1];
                const bool together = (a == L'\r' && b == L'\n') || (a >= 0xD800 && a <= 0xDBFF && b >= 0xDC00 && b <= 0xDFFF);
                if (!together) std::abort();
            }
            model.erase(0, n);
            if (pending_view(pending) != model) std::abort();
        }
        check_buffer(pending);
    }
    pending_free(&pending);
    return 0;
}
