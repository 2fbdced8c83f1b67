#pragma once
// The game's qor.cfg as text: the video mode chosen from the desktop, and
// the rewrite of its VideoMode and Fullscreen lines.
#include <cstdint>
#include <string>
#include <string_view>

#include "common/text_codec.h"

struct video_mode_choice {
    std::int32_t video_width = 1024;
    std::int32_t video_height = 768;
    std::int32_t desktop_width = 0;  // as logged
    std::int32_t desktop_height = 0;
};

// desktop_read: whether the current display mode could be read at all.
video_mode_choice choose_video_mode_for(bool desktop_read, std::int32_t width, std::int32_t height);
// "Selected VideoMode: WxHxB (desktop=WxH)"
std::wstring video_mode_log_line(const video_mode_choice& choice, std::int32_t bits);

// Every line whose trimmed text starts with "videomode" / "fullscreen" (ASCII
// case ignored) is replaced in place; missing ones are appended, video mode
// first. Every line ends in CR LF; all other lines stay as they were. A
// byte-order mark's U+FEFF at the start stays there and is looked behind.
std::wstring patch_game_cfg_text(std::wstring_view text, std::int32_t video_width, std::int32_t video_height,
                                 std::int32_t bits, std::int32_t fullscreen);
// The file's bytes patched and written back in the encoding they came in:
// UTF-16 (Notepad's "Unicode") keeps its mark and byte order; UTF-8 and the
// ANSI code page come back as UTF-8. No bytes are an empty configuration;
// false when the bytes cannot be decoded.
bool patch_game_cfg_bytes(std::string_view bytes, ansi_decoder ansi, std::int32_t video_width,
                          std::int32_t video_height, std::int32_t bits, std::int32_t fullscreen, std::string* out);
