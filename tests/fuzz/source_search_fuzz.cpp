// The readers of what stores write (Steam's lists, GOG's and Heroic's JSON,
// innoextract's output): whatever the bytes, no crash, no deep recursion,
// and what they give is usable: a library folder never ends in a separator,
// a manifest's folder never leaves the library, a GOG id is only digits; and
// a path the search would look at is a plain drive or network path, never a
// device or namespace form, of at most 1039 units.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "gamedata/source_search_parse.h"

namespace {

bool digits_only(const std::wstring& text) {
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9') return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const std::wstring& folder : parse_library_folders(bytes)) {
        if (folder.empty() || (folder.size() > 3 && (folder.back() == L'\\' || folder.back() == L'/'))) std::abort();
    }
    steam_app app;
    if (parse_app_manifest(bytes, &app) &&
        (app.install_dir.empty() || app.install_dir == L".." || app.install_dir.find_first_of(L"\\/:") != std::wstring::npos)) {
        std::abort();
    }
    gog_info info;
    if (parse_goggame_info(bytes, &info) && (info.game_id.empty() || !digits_only(info.game_id) || !digits_only(info.root_game_id))) {
        std::abort();
    }
    for (const heroic_install& install : parse_heroic_installed(bytes)) {
        if (install.install_path.empty()) std::abort();
    }
    if (!digits_only(gog_id_from_output(bytes))) std::abort();
    std::wstring path;
    for (unsigned char c : bytes) path.push_back(c == 0xFF ? L'\\' : static_cast<wchar_t>(c));
    std::wstring probed;
    const searched_path_form form = searched_path_form_of(path, &probed);
    if (form != searched_path_form::refused) {
        const bool separator0 = !probed.empty() && (probed[0] == L'\\' || probed[0] == L'/');
        const bool drive = probed.size() >= 3 && probed[1] == L':' && (probed[2] == L'\\' || probed[2] == L'/');
        const std::wstring_view server = std::wstring_view(probed).substr(2, probed.find_first_of(L"\\/", 2) - 2);
        const bool network = probed.size() >= 5 && separator0 && (probed[1] == L'\\' || probed[1] == L'/') &&
                             !server.empty() && server != L"." && server != L"?";
        if (probed.size() > 1039 || (form == searched_path_form::drive) != drive ||
            (form == searched_path_form::network) != network) {
            std::abort();
        }
    }
    return 0;
}
