// Arbitrary bytes as a settings file: decode, parse, save, parse again. The
// second parse must give the same lines, so a save never loses or changes one.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "config/ini_document.h"
#include "common/text_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::wstring text;
    if (!decode_text_file(bytes, decode_windows_1252, &text)) return 0;
    ini_document first;
    if (!ini_parse_text(text, &first)) std::abort();
    const std::string saved = ini_serialize(first);

    std::wstring again_text;
    if (!decode_text_file(saved, decode_windows_1252, &again_text)) {
        if (!first.lines.empty()) std::abort();
        return 0;
    }
    ini_document second;
    if (!ini_parse_text(again_text, &second)) std::abort();
    if (second.lines.size() != first.lines.size()) std::abort();
    for (std::size_t i = 0; i < first.lines.size(); ++i) {
        const ini_line& a = first.lines[i];
        const ini_line& b = second.lines[i];
        if (a.text != b.text || a.section != b.section || a.is_header != b.is_header || a.is_pair != b.is_pair ||
            a.key != b.key || a.value != b.value) {
            std::abort();
        }
    }
    // Saving what was read back is stable byte for byte.
    if (ini_serialize(second) != saved) std::abort();

    // Setting values never breaks the document either.
    ini_set_value(&second, L"launcher", L"system_resolution", L"1920x1080");
    ini_set_value(&second, L"env", L"QOR_X", text.substr(0, 16));
    if (ini_find_pair(second, L"launcher", L"system_resolution") < 0) std::abort();
    return 0;
}
