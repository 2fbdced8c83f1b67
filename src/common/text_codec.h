#pragma once
// Conversions between bytes and the launcher's UTF-16 text. Files the
// launcher writes are UTF-8 without a byte-order mark; text it reads is
// UTF-8 when all of it is valid UTF-8, else the system's ANSI code page,
// which the platform supplies as an ansi_decoder.
#include <string>
#include <string_view>

using ansi_decoder = std::wstring (*)(std::string_view bytes);

// Strict UTF-8: any invalid, overlong, surrogate or truncated sequence
// fails the whole conversion (as MB_ERR_INVALID_CHARS does).
bool utf8_to_utf16_strict(std::string_view bytes, std::wstring* out);
// Unpaired surrogates become U+FFFD, as WideCharToMultiByte does.
std::string utf16_to_utf8(std::wstring_view text);
// The single-byte code page that stands in for the ANSI code page where the
// platform has none (the native build); the five unassigned bytes map to
// the same code points, as Windows maps them.
std::wstring decode_windows_1252(std::string_view bytes);

// UTF-8 when valid, else the ANSI decoder; false (nothing decoded) for no bytes.
bool decode_utf8_or_ansi(std::string_view bytes, ansi_decoder ansi, std::wstring* out);

// What a text file's first bytes announce: a UTF-16 byte-order mark
// (Notepad's "Unicode"), or nothing, which leaves UTF-8 or the ANSI code page.
enum class text_file_encoding { utf8_or_ansi, utf16_le, utf16_be };
text_file_encoding announced_encoding(std::string_view bytes);

// A text file (the settings, qor.cfg): as decode_utf8_or_ansi, except that a
// file starting with a UTF-16 byte-order mark is read as UTF-16, so that
// writing it back does not garble it. Its mark stays as U+FEFF at the start,
// as a UTF-8 mark does. A UTF-16 file that is not whole (odd length, unpaired
// surrogate) is refused rather than half read.
bool decode_text_file(std::string_view bytes, ansi_decoder ansi, std::wstring* out);
// The text as bytes in that encoding: UTF-16 in its byte order (a U+FEFF at
// the start of the text is the mark), else UTF-8.
std::string encode_text_file(std::wstring_view text, text_file_encoding encoding);

// The first line of a file's text without the U+FEFF that a byte-order mark
// left in front of it; the line itself keeps the mark, so writing the line
// back writes the mark back.
std::wstring_view behind_byte_order_mark(std::wstring_view first_line);
