/*
 * Reads what game stores and launchers record about their installs and turns it into folders,
 * names and ids; it works on text already loaded and opens no file or key itself. Two small
 * recursive readers, one for Valve's KeyValues and one for JSON, each build a tree by moving a
 * cursor through a borrowed text. The public parsers then pick the members they need by key and
 * tidy folders with trim_folder. Further functions judge path forms, translate Linux paths for
 * Wine and lead from a setup's part to its .exe.
 */
#include "gamedata/source_search_parse.h"

#include <charconv>
#include <cstddef>

#include "common/text.h"
#include "common/path_rules.h"
#include "common/text_codec.h"
#include "gamedata/innoextract_outcome.h"

namespace {

// The choice is made for the whole string: one sequence that is not valid UTF-8 sends all of it
// through the Windows-1252 decoder.
std::wstring wide_of(std::string_view utf8) {
    std::wstring out;
    if (!utf8_to_utf16_strict(utf8, &out)) out = decode_windows_1252(utf8);
    return out;
}

// --- Valve's KeyValues text: "key" "value" and "key" { ... }, // comments.

struct vdf_node {
    std::wstring key;
    std::wstring value;
    std::vector<vdf_node> children;
    // True for "key" { ... }: the pairs are then in children and value stays empty.
    bool block = false;
};

// The cursor that nested read_vdf_block calls share. The text is a view, so the caller's buffer
// must outlive the reading.
struct vdf_reader {
    std::string_view text;
    std::size_t at = 0;
    int depth = 0;
};

enum class vdf_token { end, text, open, close };

// Moves the cursor past one token. *out is written for a text token alone; for a brace or the end
// it keeps its old content.
vdf_token next_vdf_token(vdf_reader* r, std::string* out) {
    for (;;) {
        while (r->at < r->text.size() && static_cast<unsigned char>(r->text[r->at]) <= ' ') ++r->at;
        // Starts over after a comment, since blanks or another comment may follow it.
        if (r->at + 1 < r->text.size() && r->text[r->at] == '/' && r->text[r->at + 1] == '/') {
            while (r->at < r->text.size() && r->text[r->at] != '\n') ++r->at;
            continue;
        }
        break;
    }
    if (r->at >= r->text.size()) return vdf_token::end;
    const char c = r->text[r->at];
    if (c == '{') {
        ++r->at;
        return vdf_token::open;
    }
    if (c == '}') {
        ++r->at;
        return vdf_token::close;
    }
    out->clear();
    if (c == '"') {
        ++r->at;
        while (r->at < r->text.size() && r->text[r->at] != '"') {
            char d = r->text[r->at++];
            // An escaped character other than n and t stands for itself, so the file's "D:\\Games"
            // becomes D:\Games and \" does not end the text.
            if (d == '\\' && r->at < r->text.size()) {
                d = r->text[r->at++];
                if (d == 'n') d = '\n';
                if (d == 't') d = '\t';
            }
            out->push_back(d);
        }
        // When the closing quote is missing, at ends up one past the size. The bounds tests
        // therefore compare with < and >= and not with equality.
        ++r->at;  // the closing quote (or the end)
        return vdf_token::text;
    }
    // A bare word runs to a blank, brace or quote; "//" inside it does not start a comment. The
    // cast keeps bytes from 0x80 up, as in UTF-8 letters, from being negative and counting as
    // blanks.
    while (r->at < r->text.size() && static_cast<unsigned char>(r->text[r->at]) > ' ' && r->text[r->at] != '{' &&
           r->text[r->at] != '}' && r->text[r->at] != '"') {
        out->push_back(r->text[r->at++]);
    }
    return vdf_token::text;
}

// The pairs up to the closing brace (or the end); a file nested deeper than
// any Steam writes is cut there rather than recursed into.
void read_vdf_block(vdf_reader* r, std::vector<vdf_node>* nodes) {
    std::string key;
    std::string value;
    for (;;) {
        // A closing brace, a stray opening one or the end finishes this block; at the top level
        // the rest of the text is then left unread.
        const vdf_token t = next_vdf_token(r, &key);
        if (t != vdf_token::text) return;
        vdf_node node;
        node.key = wide_of(key);
        // A key needs a text or a block after it; with anything else the key is dropped and the
        // block ends.
        const vdf_token v = next_vdf_token(r, &value);
        if (v == vdf_token::text) {
            node.value = wide_of(value);
        } else if (v == vdf_token::open) {
            node.block = true;
            // Bounds the recursion, and with it the stack, whatever the file holds.
            if (r->depth >= 16) return;
            ++r->depth;
            read_vdf_block(r, &node.children);
            --r->depth;
        } else {
            return;
        }
        nodes->push_back(std::move(node));
    }
}

// Has no error result: a text that is cut off midway gives the pairs read up to there, and the
// callers check for the keys they need.
std::vector<vdf_node> parse_vdf(std::string_view text) {
    vdf_reader r{text};
    std::vector<vdf_node> nodes;
    read_vdf_block(&r, &nodes);
    return nodes;
}

// Ignores case, and the first of several equal keys wins. The pointer leads into nodes, so that
// vector must stay alive and unchanged while it is used.
const vdf_node* find_child(const std::vector<vdf_node>& nodes, std::wstring_view key) {
    for (const vdf_node& node : nodes) {
        if (str_equal_nocase(node.key, key)) return &node;
    }
    return nullptr;
}

// --- JSON, as much as the two files need: objects, arrays, strings, and
// the rest kept as its raw text.

struct json_value {
    // other covers numbers, true, false and null, told apart by their text alone.
    enum class kind { other, string, array, object } type = kind::other;
    std::wstring text;  // a string's value, or the raw token (true, 12, null)
    std::wstring key;   // its name in the object that holds it
    std::vector<json_value> items;  // an array's items, or an object's members
};

// The same kind of cursor as vdf_reader, shared by the nested read_json calls.
struct json_reader {
    std::string_view text;
    std::size_t at = 0;
    int depth = 0;
};

void skip_blank(json_reader* r) {
    while (r->at < r->text.size() && static_cast<unsigned char>(r->text[r->at]) <= ' ') ++r->at;
}

bool read_hex4(json_reader* r, unsigned* unit) {
    if (r->at + 4 > r->text.size()) return false;
    unsigned value = 0;
    // from_chars stops at the first character that is not a hex digit, so the end must be checked
    // too: "12G4" would otherwise pass as 0x12.
    const auto [end, error] = std::from_chars(r->text.data() + r->at, r->text.data() + r->at + 4, value, 16);
    if (error != std::errc() || end != r->text.data() + r->at + 4) return false;
    r->at += 4;
    *unit = value;
    return true;
}

// Expects the cursor on the opening quote and leaves it after the closing one; *out is set on
// success alone.
bool read_json_string(json_reader* r, std::wstring* out) {
    ++r->at;  // the opening quote
    std::string utf8;
    std::wstring wide;
    const auto flush = [&] {
        wide += wide_of(utf8);
        utf8.clear();
    };
    while (r->at < r->text.size()) {
        const char c = r->text[r->at++];
        if (c == '"') {
            flush();
            *out = std::move(wide);
            return true;
        }
        if (c != '\\') {
            utf8.push_back(c);
            continue;
        }
        if (r->at >= r->text.size()) return false;
        const char e = r->text[r->at++];
        switch (e) {
        case 'n': utf8.push_back('\n'); break;
        case 't': utf8.push_back('\t'); break;
        case 'r': utf8.push_back('\r'); break;
        case 'b': utf8.push_back('\b'); break;
        case 'f': utf8.push_back('\f'); break;
        case 'u': {
            unsigned unit = 0;
            if (!read_hex4(r, &unit)) return false;
            flush();
            wide.push_back(static_cast<wchar_t>(unit));
            break;
        }
        default: utf8.push_back(e); break;  // \" \\ \/
        }
    }
    // The text ended before the closing quote.
    return false;
}

// Reads one value and leaves the cursor just after it. False ends the whole parse, since each
// caller passes it on, so depth need not be put back on those paths.
bool read_json(json_reader* r, json_value* value) {
    skip_blank(r);
    if (r->at >= r->text.size()) return false;
    const char c = r->text[r->at];
    if (c == '"') {
        value->type = json_value::kind::string;
        return read_json_string(r, &value->text);
    }
    if (c == '{' || c == '[') {
        // Each level of nesting is one more call of this function; the limit keeps a deeply nested
        // text from using up the stack.
        if (r->depth >= 32) return false;
        ++r->depth;
        ++r->at;
        const bool object = c == '{';
        value->type = object ? json_value::kind::object : json_value::kind::array;
        skip_blank(r);
        // An empty {} or [] is taken here, because the loop below demands an item before it looks
        // for the closing bracket.
        if (r->at < r->text.size() && r->text[r->at] == (object ? '}' : ']')) {
            ++r->at;
            --r->depth;
            return true;
        }
        for (;;) {
            json_value item;
            std::wstring key;
            if (object) {
                skip_blank(r);
                if (r->at >= r->text.size() || r->text[r->at] != '"' || !read_json_string(r, &key)) return false;
                skip_blank(r);
                if (r->at >= r->text.size() || r->text[r->at] != ':') return false;
                ++r->at;
            }
            if (!read_json(r, &item)) return false;
            item.key = std::move(key);
            value->items.push_back(std::move(item));
            skip_blank(r);
            if (r->at >= r->text.size()) return false;
            const char next = r->text[r->at++];
            if (next == ',') continue;
            if (next == (object ? '}' : ']')) break;
            return false;
        }
        --r->depth;
        return true;
    }
    // A number or a word is kept as raw text up to the next delimiter; its callers compare or
    // check that text themselves.
    const std::size_t start = r->at;
    while (r->at < r->text.size() && std::string_view(",}] \t\r\n").find(r->text[r->at]) == std::string_view::npos) {
        ++r->at;
    }
    // No character before the delimiter means no value: in "[1,]" the comma leads back here with
    // the cursor on "]".
    if (r->at == start) return false;
    value->text = wide_of(r->text.substr(start, r->at - start));
    return true;
}

bool parse_json(std::string_view text, json_value* value) {
    // A UTF-8 byte order mark is not a blank to skip_blank, so it would be read as the start of a
    // raw token.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    json_reader r{text};
    // Text after the first complete value is not looked at.
    return read_json(&r, value);
}

// Compares keys exactly, unlike find_child; of duplicate members the first counts.
const json_value* member(const json_value& object, std::wstring_view key) {
    if (object.type != json_value::kind::object) return nullptr;
    for (const json_value& value : object.items) {
        if (value.key == key) return &value;
    }
    return nullptr;
}

// A string member, or a number's digits (GOG writes ids either way).
std::wstring text_member(const json_value& object, std::wstring_view key) {
    const json_value* value = member(object, key);
    if (!value || (value->type != json_value::kind::string && value->type != json_value::kind::other)) return {};
    // Leaves out true, null, -3 and 1.5, which are raw tokens too but no ids.
    if (value->type == json_value::kind::other && !all_digits(value->text)) return {};
    return value->text;
}

}  // namespace

// Empty text is false, and so are digits outside ASCII: callers can turn the text into a number
// once they have checked its length.
bool all_digits(std::wstring_view text) {
    if (text.empty()) return false;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9') return false;
    }
    return true;
}

std::wstring trim_folder(std::wstring_view folder) {
    folder = str_trim_view(folder);
    while (!folder.empty() && is_path_separator(folder.back())) {
        // "D:\Games\\" is cut to "D:\Games", but "C:" without its separator would mean the current
        // folder of that drive.
        if (folder.size() == 3 && folder[1] == L':') break;  // C:\ stays a root
        if (folder.size() == 1) break;                       // so does "/"
        folder.remove_suffix(1);
    }
    return std::wstring(folder);
}

// Tries the values in order: the install path, then the folder of the exe, then the working
// folder. One that is blank after trimming gives way to the next.
std::wstring gog_key_folder(const gog_key_values& values) {
    if (values.path) {
        std::wstring folder = trim_folder(*values.path);
        if (!folder.empty()) return folder;
    }
    if (values.exe) {
        const std::wstring exe = trim_folder(*values.exe);
        const std::size_t last = exe.find_last_of(L"\\/");
        if (last != std::wstring::npos && last > 0) {
            // The separator is kept for trim_folder to judge: "C:\game.exe" gives "C:\", while
            // "D:\GOG\Qor\qor.exe" gives "D:\GOG\Qor".
            std::wstring folder = trim_folder(exe.substr(0, last + 1));
            if (!folder.empty()) return folder;
        }
    }
    if (values.working_dir) return trim_folder(*values.working_dir);
    return {};
}

std::vector<std::wstring> parse_library_folders(std::string_view vdf) {
    std::vector<std::wstring> folders;
    const std::vector<vdf_node> top = parse_vdf(vdf);
    const vdf_node* root = find_child(top, L"libraryfolders");
    if (!root || !root->block) return folders;
    for (const vdf_node& entry : root->children) {
        if (!all_digits(entry.key)) continue;  // TimeNextStatsReport, ContentStatsID
        std::wstring folder;
        // Two layouts are read: "1" "D:\\Games", where the value is the folder itself, and "1" {
        // "path" "D:\\Games" ... }.
        if (!entry.block) {
            folder = entry.value;
        } else if (const vdf_node* path = find_child(entry.children, L"path"); path && !path->block) {
            folder = path->value;
        }
        folder = trim_folder(folder);
        if (!folder.empty()) folders.push_back(std::move(folder));
    }
    return folders;
}

bool parse_app_manifest(std::string_view acf, steam_app* app) {
    const std::vector<vdf_node> top = parse_vdf(acf);
    const vdf_node* state = find_child(top, L"AppState");
    if (!state || !state->block) return false;
    // A key that is absent, or that holds a block instead of text, counts as empty.
    const auto value = [&](std::wstring_view key) {
        const vdf_node* node = find_child(state->children, key);
        return node && !node->block ? node->value : std::wstring();
    };
    steam_app found;
    found.app_id = value(L"appid");
    found.name = value(L"name");
    found.install_dir = trim_folder(value(L"installdir"));
    // One folder name: a manifest must not lead the search out of the library.
    const std::wstring& dir = found.install_dir;
    // Refuses "..", "sub\game" and "C:" alike; on false *app stays untouched.
    if (dir.empty() || dir == L"." || dir == L".." || dir.find_first_of(L"\\/:") != std::wstring::npos) return false;
    const std::wstring size = value(L"SizeOnDisk");
    // At most 19 digits fit in 64 bits, so stoull cannot throw, and digits survive the narrowing
    // to char. Any other size leaves the field at its default.
    if (all_digits(size) && size.size() < 20) found.size_on_disk = std::stoull(std::string(size.begin(), size.end()));
    *app = std::move(found);
    return true;
}

bool parse_goggame_info(std::string_view json, gog_info* info) {
    json_value root;
    if (!parse_json(json, &root) || root.type != json_value::kind::object) return false;
    gog_info found;
    found.game_id = text_member(root, L"gameId");
    found.root_game_id = text_member(root, L"rootGameId");
    found.name = text_member(root, L"name");
    // Without a numeric id of its own the file is refused, while a root id that is not a number is
    // merely treated as absent.
    if (!all_digits(found.game_id)) return false;
    if (!found.root_game_id.empty() && !all_digits(found.root_game_id)) found.root_game_id.clear();
    *info = std::move(found);
    return true;
}

std::wstring game_id_of_infos(const std::vector<gog_info>& infos) {
    std::wstring game;
    // The first id offered is taken, and each later one must equal it.
    const auto agree = [&](const std::wstring& id) {
        if (game.empty()) game = id;
        return game == id;
    };
    // The game's own info decides; the DLCs must then name it as their root.
    for (const gog_info& info : infos) {
        // No root, or itself as the root, marks a game and not a DLC. Two different games in one
        // folder give an empty result.
        if (info.root_game_id.empty() || info.root_game_id == info.game_id) {
            if (!agree(info.game_id)) return {};
        }
    }
    for (const gog_info& info : infos) {
        // Game 10 with DLC 11 of root 10 gives 10, and so does the DLC alone; a DLC of root 20
        // beside game 10 gives nothing.
        if (!info.root_game_id.empty() && info.root_game_id != info.game_id && !agree(info.root_game_id)) return {};
    }
    return game;
}

std::vector<heroic_install> parse_heroic_installed(std::string_view json) {
    std::vector<heroic_install> installs;
    json_value root;
    if (!parse_json(json, &root)) return installs;
    // {"installed": [...]} now; a bare array in early versions.
    const json_value* list = &root;
    // An object without this member leaves list null, and the test below then returns no installs.
    if (root.type == json_value::kind::object) list = member(root, L"installed");
    if (!list || list->type != json_value::kind::array) return installs;
    for (const json_value& item : list->items) {
        if (item.type != json_value::kind::object) continue;
        heroic_install install;
        install.app_name = text_member(item, L"appName");
        install.title = text_member(item, L"title");
        const json_value* path = member(item, L"install_path");
        // Must be a JSON string: text_member would also let a bare number through as a path.
        if (path && path->type == json_value::kind::string) install.install_path = trim_folder(path->text);
        const json_value* dlc = member(item, L"is_dlc");
        // Matches the bare word true; the string "true" has another kind and does not count.
        install.is_dlc = dlc && dlc->type == json_value::kind::other && dlc->text == L"true";
        if (install.install_path.empty()) continue;
        installs.push_back(std::move(install));
    }
    return installs;
}

// Wine shows the Linux root as drive Z:, so "/home/a/Games" becomes "Z:\home\a\Games". A path that
// does not start at the root gives an empty string.
std::wstring wine_path_of_linux(std::wstring_view linux_path) {
    if (linux_path.empty() || linux_path[0] != L'/') return {};
    return trim_folder(L"Z:" + with_backslashes(linux_path));
}

// Sorts a path by its form alone, without touching the disk. *probed gets the plain path for a
// drive or network form and is left alone when the path is refused.
searched_path_form searched_path_form_of(std::wstring_view path, std::wstring* probed) {
    const auto letter = [](wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); };
    std::wstring plain(path);
    // The extended forms of a drive or network path stand for the plain ones.
    if (plain.size() >= 4 && is_path_separator(plain[0]) && is_path_separator(plain[1]) && plain[2] == L'?' &&
        is_path_separator(plain[3])) {
        const std::wstring_view rest = std::wstring_view(plain).substr(4);
        // "\\?\C:\Games" becomes "C:\Games", and "\\?\UNC\nas\games" becomes "\\nas\games"; both
        // then pass the same checks as a path written plainly.
        if (rest.size() >= 3 && letter(rest[0]) && rest[1] == L':' && is_path_separator(rest[2])) {
            plain = std::wstring(rest);
        } else if (rest.size() > 4 && str_starts_with_nocase(rest, L"UNC") && is_path_separator(rest[3])) {
            plain = L"\\\\" + std::wstring(rest.substr(4));
        } else {
            return searched_path_form::refused;  // GLOBALROOT, Volume{...} and the like
        }
    }
    // Measured after the extended prefix is gone, so the prefix does not count towards the limit.
    if (plain.empty() || plain.size() > 1039) return searched_path_form::refused;
    if (plain.size() >= 3 && letter(plain[0]) && plain[1] == L':' && is_path_separator(plain[2])) {
        *probed = plain;
        return searched_path_form::drive;
    }
    // The shortest network path is five characters, as in "\\a\b". A relative path, and "C:game"
    // without a separator, end here.
    if (plain.size() < 5 || !is_path_separator(plain[0]) || !is_path_separator(plain[1])) {
        return searched_path_form::refused;
    }
    // \\server\share: both names there, neither a device's "." nor a namespace's "?".
    const std::size_t server_end = plain.find_first_of(L"\\/", 2);
    // No separator after the server means no share was named; one at index 2 means the server's
    // name is empty.
    if (server_end == std::wstring::npos || server_end == 2) return searched_path_form::refused;
    const std::wstring_view server = std::wstring_view(plain).substr(2, server_end - 2);
    if (server == L"." || server == L"?" || server.find_first_of(L"?*:") != std::wstring_view::npos) {
        return searched_path_form::refused;
    }
    const std::size_t share_end = plain.find_first_of(L"\\/", server_end + 1);
    // For "\\nas\games\qor" server_end is 5 and share_end is 11, which leaves 5 characters for
    // "games".
    const std::size_t share_length = (share_end == std::wstring::npos ? plain.size() : share_end) - server_end - 1;
    if (share_length == 0) return searched_path_form::refused;
    *probed = plain;
    return searched_path_form::network;
}

std::wstring wine_home_folder(std::wstring_view wine_home_dir, std::wstring_view home) {
    constexpr std::wstring_view nt_prefix = L"\\??\\";
    if (wine_home_dir.substr(0, nt_prefix.size()) == nt_prefix) wine_home_dir.remove_prefix(nt_prefix.size());
    const bool drive_path = wine_home_dir.size() >= 3 && wine_home_dir[1] == L':' && wine_home_dir[2] == L'\\' &&
                            ((wine_home_dir[0] >= L'A' && wine_home_dir[0] <= L'Z') ||
                             (wine_home_dir[0] >= L'a' && wine_home_dir[0] <= L'z'));
    // The Windows form is preferred; anything else, an empty value included, falls back to the
    // Linux home folder seen through Z:.
    if (drive_path) return trim_folder(wine_home_dir);
    return wine_path_of_linux(home);
}

std::wstring gog_id_from_output(std::string_view output) {
    // The id is the last line that is one number (innoextract may warn first).
    std::wstring id;
    std::size_t position = 0;
    std::string_view raw;
    while (next_line(output, &position, &raw)) {
        const std::wstring line(str_trim_view(wide_of(raw)));
        // A later number replaces an earlier one; the length limit keeps the id within 64 bits.
        if (all_digits(line) && line.size() < 20) id = line;
    }
    return id;
}

// Gives the path of the .exe beside a part, or nothing when the name is no part or its stem does
// not start with "setup_". The part's number is read but not needed, as all parts of a setup lead
// to the same .exe: stem "setup_qor" with copy " (1)" gives "setup_qor (1).exe".
std::wstring setup_of_part(std::wstring_view path) {
    std::wstring_view stem;
    std::wstring_view copy;
    std::uint32_t number = 0;
    if (!split_setup_part(file_part(path), &stem, &number, &copy) || !str_starts_with_nocase(stem, L"setup_")) {
        return {};
    }
    // A part saved as a second download belongs to the setup renamed the same way.
    return folder_part(path) + std::wstring(stem) + std::wstring(copy) + L".exe";
}
