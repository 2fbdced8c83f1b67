/*
 * Chooses a video mode from the desktop size and writes it, with the fullscreen setting, into the
 * text of a settings file. The byte version decodes the file, has the text version replace or
 * append the two lines, and encodes the result in the encoding the original bytes announced.
 */
#include "pipeline/game_cfg_text.h"

#include "common/text.h"
#include "common/text_codec.h"

// A desktop that was not read or has a zero side returns the defaults, which also keeps the
// division below from a zero height. A negative side still records the desktop size but keeps the
// default video mode.
video_mode_choice choose_video_mode_for(bool desktop_read, std::int32_t w, std::int32_t h) {
    video_mode_choice c;
    if (!desktop_read || w == 0 || h == 0) return c;
    c.desktop_width = w;
    c.desktop_height = h;
    if (w < 0 || h < 0) return c;
    const double r = static_cast<double>(w) / static_cast<double>(h);
    if (r > 1.3 && r < 1.36) {
        // 4:3 desktops smaller than the game's default run at their own size.
        if (w <= 1023 && h <= 767) {
            c.video_width = w;
            c.video_height = h;
        }
    } else if (r > 0.98 && r < 1.02) {
        // The width sets both sides, so 700x710 gives 700x700 and 1200x1200 gives 768x768.
        const std::int32_t m = w < 768 ? w : 768;
        c.video_width = m;
        c.video_height = m;
    } else {
        // Other shapes keep the desktop's ratio within 1024x768: 1366x768 gives 1024x575, the
        // fraction cut off. 1280x1024 would need a height of 819, so it gets 768, as does a height
        // below 1, which would be cut to 0.
        c.video_width = w < 1024 ? w : 1024;
        const double height = static_cast<double>(c.video_width) / r;
        // Compare before converting: a very flat desktop gives a huge height.
        c.video_height = (height < 1.0 || height > 768.0) ? 768 : static_cast<std::int32_t>(height);
    }
    return c;
}

std::wstring video_mode_log_line(const video_mode_choice& c, std::int32_t bits) {
    return cut_text(L"Selected VideoMode: " + std::to_wstring(c.video_width) + L"x" + std::to_wstring(c.video_height) +
                        L"x" + std::to_wstring(bits) + L" (desktop=" + std::to_wstring(c.desktop_width) + L"x" +
                        std::to_wstring(c.desktop_height) + L")",
                    256);
}

std::wstring patch_game_cfg_text(std::wstring_view text, std::int32_t video_width, std::int32_t video_height,
                                 std::int32_t bits, std::int32_t fullscreen) {
    const std::wstring video_line = L"VideoMode = " + std::to_wstring(video_width) + L" " +
                                    std::to_wstring(video_height) + L" " + std::to_wstring(bits);
    const std::wstring fullscreen_line = L"Fullscreen = " + std::to_wstring(fullscreen != 0 ? 1 : 0);
    std::wstring out;
    out.reserve(text.size() + 1024);
    bool video_seen = false;
    bool fullscreen_seen = false;
    std::size_t position = 0;
    std::wstring_view line;
    for (bool first = true; next_line(text, &position, &line); first = false) {
        while (!line.empty() && line.back() == L'\r') line.remove_suffix(1);
        // A byte-order mark stays in front of the first line, whatever that line becomes.
        const std::wstring_view body = first ? behind_byte_order_mark(line) : line;
        // The part that body left out: the byte-order mark, or nothing.
        const std::wstring_view mark = line.substr(0, line.size() - body.size());
        const std::wstring_view trimmed = str_trim_view(body);
        // Only the start of the trimmed line is compared, in any letter case. The whole line is
        // replaced, indentation included, and a repeated setting gets the new value each time.
        if (str_starts_with_nocase(trimmed, L"videomode")) {
            out += mark;
            out += video_line;
            video_seen = true;
        } else if (str_starts_with_nocase(trimmed, L"fullscreen")) {
            out += mark;
            out += fullscreen_line;
            fullscreen_seen = true;
        } else {
            out += line;
        }
        out += L"\r\n";
    }
    // Every line copied above ended with CR LF, so an appended setting starts on a line of its
    // own.
    if (!video_seen) out += video_line + L"\r\n";
    if (!fullscreen_seen) out += fullscreen_line + L"\r\n";
    return out;
}

bool patch_game_cfg_bytes(std::string_view bytes, ansi_decoder ansi, std::int32_t video_width,
                          std::int32_t video_height, std::int32_t bits, std::int32_t fullscreen, std::string* out) {
    std::wstring text;
    // An empty file skips decoding and becomes just the two settings. When decoding fails, *out is
    // left as it was.
    if (!bytes.empty() && !decode_text_file(bytes, ansi, &text)) return false;
    const std::wstring patched = patch_game_cfg_text(text, video_width, video_height, bits, fullscreen);
    *out = encode_text_file(patched, announced_encoding(bytes));
    return true;
}
