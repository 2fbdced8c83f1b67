// build_env_specs over arbitrary documents: every listed record is typed and
// visible, a choice holds one of its words, the sort is a strict order, and writing the values back works.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "config/env_schema.h"
#include "common/text_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::wstring text = L"[ui.env]\n";
    std::wstring decoded;
    if (decode_utf8_or_ansi(bytes, decode_windows_1252, &decoded)) text += decoded;
    ini_document doc;
    if (!ini_parse_text(text, &doc)) std::abort();
    env_spec_list list;
    if (!build_env_specs(doc, &list)) std::abort();
    sort_env_specs(&list);
    for (std::size_t i = 0; i < list.specs.size(); ++i) {
        const env_spec& s = list.specs[i];
        if (!s.visible || s.maxlen < 0 || s.type < env_bool || s.type > env_choice) std::abort();
        if (i > 0 && env_spec_compare(list.specs[i - 1], s) > 0) std::abort();
        if (env_spec_compare(s, s) != 0) std::abort();
        // A choice always shows one of its words.
        if (s.type == env_choice && std::find(s.choices.begin(), s.choices.end(), s.value) == s.choices.end()) {
            std::abort();
        }
    }
    const std::vector<bool> results = store_env_values(list, &doc);
    if (results.size() != list.specs.size()) std::abort();
    for (const env_spec& s : list.specs) {
        if (ini_find_pair(doc, L"env", s.name) < 0) std::abort();
    }
    env_spec_list_free(&list);
    return 0;
}
