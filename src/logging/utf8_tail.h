#pragma once
// A child's output arrives in the pieces its writes and the pipe make, and a
// piece can end inside a multi-byte UTF-8 character. The reader keeps such
// an unfinished character back for the next piece instead of decoding the
// whole piece in the ANSI code page because of it.
#include <cstddef>
#include <string_view>

// Length (1 to 3) of an unfinished but so far valid UTF-8 sequence at the
// very end of bytes; 0 when bytes ends on a character boundary or in bytes
// that could never become valid UTF-8.
std::size_t utf8_unfinished_tail(std::string_view bytes);
