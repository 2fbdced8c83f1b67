// Arbitrary qor.cfg bytes through the patch: the result is in the file's own
// encoding, has the chosen mode and window lines, keeps every other line in
// its place and order, and patching it again changes nothing. Half the
// inputs are raw bytes; the other half are put together from pieces that a
// qor.cfg holds (the two keys in any case, byte-order marks, line ends), which
// the fuzzer would take long to find by itself.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "common/text.h"
#include "common/text_codec.h"
#include "pipeline/game_cfg_text.h"

namespace {

// The text's lines without their line ends (LF, with any CRs before it).
std::vector<std::wstring> lines_of(const std::wstring& text) {
    std::vector<std::wstring> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos) end = text.size();
        std::wstring line = text.substr(start, end - start);
        while (!line.empty() && line.back() == L'\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

bool is_owned(const std::wstring& line, bool first) {
    std::wstring_view body = first ? behind_byte_order_mark(line) : std::wstring_view(line);
    body = str_trim_view(body);
    return str_starts_with_nocase(body, L"videomode") || str_starts_with_nocase(body, L"fullscreen");
}

constexpr std::string_view pieces[] = {
    "VideoMode = 640 480 16", "videomode", "FULLSCREEN = 1", "fullscreen", "Fullscreen", " ", "\t", "\r\n", "\n",
    "\r", "; comment", "a", "[section]", "\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF", std::string_view("\0", 1),
    "\xE9", "\xC3\xA9", "\x80"};

std::string from_pieces(const std::uint8_t* data, std::size_t size) {
    std::string bytes;
    for (std::size_t i = 0; i < size; ++i) bytes += pieces[data[i] % (sizeof pieces / sizeof pieces[0])];
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::int32_t numbers[4] = {1024, 768, 32, 1};
    if (size >= sizeof numbers) {
        std::memcpy(numbers, data, sizeof numbers);
        data += sizeof numbers;
        size -= sizeof numbers;
    }
    if (size == 0) return 0;
    const bool raw = data[0] & 1;
    const std::string bytes = raw ? std::string(reinterpret_cast<const char*>(data + 1), size - 1) : from_pieces(data + 1, size - 1);
    std::string patched;
    if (!patch_game_cfg_bytes(bytes, decode_windows_1252, numbers[0], numbers[1], numbers[2], numbers[3], &patched)) {
        std::wstring ignored;
        if (bytes.empty() || decode_text_file(bytes, decode_windows_1252, &ignored)) std::abort();
        return 0;
    }
    const text_file_encoding encoding = announced_encoding(bytes);
    if (announced_encoding(patched) != encoding) std::abort();

    std::wstring before;
    if (!bytes.empty() && !decode_text_file(bytes, decode_windows_1252, &before)) std::abort();
    std::wstring after;
    if (!decode_text_file(patched, decode_windows_1252, &after)) std::abort();

    // A byte-order mark stays in front, whatever the first line becomes.
    const bool marked = !before.empty() && before[0] == L'\uFEFF';
    if (marked != (after[0] == L'\uFEFF')) std::abort();

    // Every line ends in CR LF.
    if (after.size() < 2 || after.compare(after.size() - 2, 2, L"\r\n") != 0) std::abort();
    for (std::size_t i = after.find(L'\n'); i != std::wstring::npos; i = after.find(L'\n', i + 1)) {
        if (i == 0 || after[i - 1] != L'\r') std::abort();
    }

    const std::wstring video = L"VideoMode = " + std::to_wstring(numbers[0]) + L" " + std::to_wstring(numbers[1]) +
                               L" " + std::to_wstring(numbers[2]);
    const std::wstring window = L"Fullscreen = " + std::wstring(numbers[3] != 0 ? L"1" : L"0");
    const std::vector<std::wstring> old_lines = lines_of(before);
    const std::vector<std::wstring> new_lines = lines_of(after);
    if (new_lines.size() < old_lines.size()) std::abort();
    bool video_seen = false;
    bool window_seen = false;
    for (std::size_t i = 0; i < new_lines.size(); ++i) {
        const std::wstring_view line = i == 0 ? behind_byte_order_mark(new_lines[i]) : std::wstring_view(new_lines[i]);
        if (i < old_lines.size() && !is_owned(old_lines[i], i == 0)) {
            if (new_lines[i] != old_lines[i]) std::abort();  // kept as it was, in its place
            continue;
        }
        if (line == video) {
            video_seen = true;
        } else if (line == window) {
            window_seen = true;
        } else {
            std::abort();  // an owned line that did not become one of the two
        }
    }
    if (!video_seen || !window_seen) std::abort();
    // Appended lines: at most the two, video mode first.
    if (new_lines.size() > old_lines.size() + 2) std::abort();
    if (new_lines.size() == old_lines.size() + 2 && (new_lines[old_lines.size()] != video)) std::abort();

    std::string twice;
    if (!patch_game_cfg_bytes(patched, decode_windows_1252, numbers[0], numbers[1], numbers[2], numbers[3], &twice) ||
        twice != patched) {
        std::abort();
    }
    return 0;
}
