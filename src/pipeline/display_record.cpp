/*
 * Turns a display record into key=value lines and back. The formatter writes the keys in a fixed
 * order, while the parser takes them in any order behind the header line. Each value passes
 * through set_value, which checks it and stores it in a local record, and the caller's record is
 * assigned only after every check has passed.
 */
#include "pipeline/display_record.h"

#include <array>
#include <charconv>

#include "common/text.h"
#include "common/text_codec.h"

namespace {

constexpr std::string_view header = "qor display restore 2";

// The order must match the names in keys: the parser uses the position of a name found there as
// the index into seen and as the case in set_value.
enum key_index : std::size_t {
    key_device,
    key_width,
    key_height,
    key_bits,
    key_frequency,
    key_flags,
    key_switched_width,
    key_switched_height,
    key_switched_bits,
    key_switched_frequency,
    key_count
};
constexpr std::array<std::string_view, key_count> keys = {
    "device", "width", "height", "bits", "frequency", "flags",
    "switched_width", "switched_height", "switched_bits", "switched_frequency"};

// Plain decimal digits only: no sign, no blank, no leading "+", within 32 bits.
bool parse_uint32(std::string_view text, std::uint32_t* out) {
    // Ten digits are enough for 4294967295 and cannot overflow the 64-bit value below, so the
    // result of from_chars needs no check. Leading zeros pass: "0060" reads as 60.
    if (text.empty() || text.size() > 10) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    std::uint64_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    // Catches ten-digit numbers past 32 bits, such as 4294967296, which the cast would turn into
    // 0.
    if (value > 0xFFFFFFFFu) return false;
    *out = static_cast<std::uint32_t>(value);
    return true;
}

// The length counts units of the decoded name, not bytes of its UTF-8 form. An empty name passes.
bool device_name_fits(std::wstring_view name) {
    if (name.size() > display_device_name_max) return false;
    for (wchar_t c : name) {
        if (c < 0x20 || c == 0x7F) return false;
    }
    return true;
}

bool set_value(std::size_t key, std::string_view value, display_record* record) {
    switch (key) {
        case key_device: {
            std::wstring name;
            if (!utf8_to_utf16_strict(value, &name) || !device_name_fits(name)) return false;
            record->device = std::move(name);
            return true;
        }
        case key_width: return parse_uint32(value, &record->width);
        case key_height: return parse_uint32(value, &record->height);
        case key_bits: return parse_uint32(value, &record->bits);
        case key_frequency: return parse_uint32(value, &record->frequency);
        case key_flags: return parse_uint32(value, &record->flags);
        case key_switched_width: return parse_uint32(value, &record->switched_width);
        case key_switched_height: return parse_uint32(value, &record->switched_height);
        case key_switched_bits: return parse_uint32(value, &record->switched_bits);
        case key_switched_frequency: return parse_uint32(value, &record->switched_frequency);
        default: return false;
    }
}

}  // namespace

std::string format_display_record(const display_record& record) {
    std::string text(header);
    text += "\ndevice=" + utf16_to_utf8(record.device);
    text += "\nwidth=" + std::to_string(record.width);
    text += "\nheight=" + std::to_string(record.height);
    text += "\nbits=" + std::to_string(record.bits);
    text += "\nfrequency=" + std::to_string(record.frequency);
    text += "\nflags=" + std::to_string(record.flags);
    text += "\nswitched_width=" + std::to_string(record.switched_width);
    text += "\nswitched_height=" + std::to_string(record.switched_height);
    text += "\nswitched_bits=" + std::to_string(record.switched_bits);
    text += "\nswitched_frequency=" + std::to_string(record.switched_frequency);
    text += "\n";
    return text;
}

bool parse_display_record(std::string_view bytes, display_record* record) {
    // Without this a file cut inside its last number, 6 left of 60, would still read as a whole
    // record.
    if (bytes.empty() || bytes.back() != '\n') return false;
    display_record read;
    std::array<bool, key_count> seen{};
    bool first = true;
    std::size_t position = 0;
    std::string_view line;
    while (next_line(bytes, &position, &line)) {
        // Lets a record with CR LF line ends pass; a CR left on the line would fail the header
        // comparison and the digit check.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (first) {
            if (line != header) return false;
            first = false;
            continue;
        }
        // The first equals sign splits the line, so a value may contain more of them. An empty
        // line has none and fails the whole record.
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) return false;
        const std::string_view name = line.substr(0, equals);
        std::size_t key = 0;
        while (key < key_count && keys[key] != name) ++key;
        // The test for an unknown name must come first, because key_count is past the end of seen.
        if (key == key_count || seen[key] || !set_value(key, line.substr(equals + 1), &read)) return false;
        seen[key] = true;
    }
    for (bool s : seen) {
        if (!s) return false;
    }
    // Depth and rate are not tested here, since 0 is a valid value for them.
    if (read.width == 0 || read.height == 0 || read.switched_width == 0 || read.switched_height == 0) return false;
    *record = std::move(read);
    return true;
}
