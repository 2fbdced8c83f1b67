#pragma once
// The system's ANSI code page: the launcher's second choice after UTF-8 for
// the text it reads.
#include <string>
#include <string_view>

// The code page query, behind a seam: a test machine cannot be switched to
// Windows' "Beta: Use Unicode UTF-8" option. Null restores GetACP.
using code_page_query = unsigned (*)();
void set_code_page_query(code_page_query query);

// Decodes in the ANSI code page. Where that code page is UTF-8, the bytes
// (which are not valid UTF-8, or they would not come here) are read as
// Windows-1252, so an accented letter survives instead of becoming U+FFFD.
std::wstring decode_ansi_code_page(std::string_view bytes);
