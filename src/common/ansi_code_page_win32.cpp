/*
 * Asks a replaceable query for the code page at each call, then converts in two passes, one to
 * measure and one to fill.
 */
#include "common/ansi_code_page_win32.h"

#include <windows.h>

#include <atomic>
#include <climits>

#include "common/text_codec.h"

namespace {

unsigned system_code_page() { return GetACP(); }

// Atomic, so a swap during a decode on another thread is no data race; the setter keeps it from
// ever being null.
std::atomic<code_page_query> current_query{system_code_page};

}  // namespace

void set_code_page_query(code_page_query query) { current_query = query ? query : system_code_page; }

std::wstring decode_ansi_code_page(std::string_view bytes) {
    if (bytes.empty() || bytes.size() > INT_MAX) return {};
    const unsigned code_page = current_query.load()();
    if (code_page == CP_UTF8) return decode_windows_1252(bytes);
    const int size = static_cast<int>(bytes.size());
    // The explicit size keeps a terminator out of the count.
    const int count = MultiByteToWideChar(code_page, 0, bytes.data(), size, nullptr, 0);
    if (count <= 0) return {};
    std::wstring text(static_cast<std::size_t>(count), L'\0');
    const int done = MultiByteToWideChar(code_page, 0, bytes.data(), size, text.data(), count);
    text.resize(done > 0 ? static_cast<std::size_t>(done) : 0);
    return text;
}
