// Stands in for innoextract in tests: called as the launcher calls it,
//   innoextract-stand-in "SETUP" -d "FOLDER"
//   innoextract-stand-in -e -t -n --color=0 --progress=0 -d "FOLDER" "SETUP"
// (other arguments that start with a dash are taken and ignored), or
//   innoextract-stand-in --version
// it reads SETUP, a text file that stands for a GOG setup program, and
// writes what it describes below FOLDER (created when missing, never
// emptied), printing lines as innoextract does. SETUP is UTF-8 text:
//   QOR STAND-IN SETUP                 first line, always
//   file<TAB>PATH<TAB>CONTENT          a file (PATH relative, either separator)
//   folder<TAB>PATH                    a folder, empty unless files follow
//   readonly<TAB>PATH                  marks an extracted file read-only
//   fail<TAB>CODE                      a broken archive: stop here with CODE
//   sleep<TAB>MS                       a slow archive: wait MS milliseconds here
//   transcript<TAB>PATH<TAB>CODE       prints the file PATH (relative to SETUP's folder) as
//                                      it is, a recorded run of innoextract, and exits with
//                                      CODE; the stand-in then prints nothing of its own
//   large<TAB>PATH<TAB>MIB             a file of MIB mebibytes, each byte its offset's low byte,
//                                      written a mebibyte at a time
//   gogid<TAB>ID                       the GOG id its headers give
//   title<TAB>NAME                     the name its headers give (default "Qor")
//   language<TAB>NAME<TAB>DESCRIPTION  a language it offers (none: one, "default")
//   langfile<TAB>LANG<TAB>PATH<TAB>CONTENT  a file of one language: with --language=NAME only
//                                      that language's are written; without, all, the last
//                                      of a path winning, as innoextract does
//   ghost<TAB>PATH<TAB>SIZE            a file the headers list with SIZE bytes and the
//                                      extraction names but never writes
//   parts<TAB>N                        a multi-part setup: unpacking opens "<stem>-1.bin" ...
//                                      "<stem>-N.bin" beside the SETUP it is given (stem: SETUP's
//                                      name without ".exe") and fails as innoextract does
//                                      when one is not there
//   stallheaders<TAB>MS                a slow header: every header question waits MS milliseconds
//   headerline<TAB>TEXT                every header question first prints the line TEXT (a warning
//                                      innoextract adds, a line of a format not known here)
//   runlog<TAB>PATH                    every run about this setup appends its arguments, one line,
//                                      to the file PATH (relative to SETUP's folder); looked for in
//                                      the setup's first 4 KiB only, so a large setup is not read twice
//   --language=NAME                    (argument) unpacks that language's files only
// Asked only about the headers, as innoextract answers:
//   -s --gog-game-id "SETUP"           the gogid line's ID (nothing without one)
//   -l "SETUP"                         - "PATH" for each file
//   -s -l --list-sizes [--list-languages] [--language=NAME] "SETUP"
//                                      the languages ("NAME DESCRIPTION") and an empty line,
//                                      then "SIZE PATH" for each file of that language
//   --gog-game-id "SETUP"              Inspecting "TITLE" ..., then the id or that there is none
// Exit codes: 0 done, 1 setup missing or not a setup or wrong arguments,
// CODE for a "fail" line, 2 for a part that is not there.
#include <windows.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

// A setup that holds a transcript speaks only through it.
bool replaying = false;

std::string utf8_of(const std::wstring& text) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                      nullptr);
    std::string bytes(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), n, nullptr, nullptr);
    return bytes;
}

void print(const std::wstring& text) {
    if (replaying) return;
    const std::string bytes = utf8_of(text + L"\r\n");
    DWORD done = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr);
}

bool read_all(const std::wstring& path, std::string* out) {
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) out->append(buffer, got);
    CloseHandle(file);
    return true;
}

std::wstring wide(const std::string& utf8) {
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

// Creates every folder of path below (and including) the base.
void make_folders(const std::wstring& path) {
    for (std::size_t i = 3; i < path.size(); ++i) {
        if (path[i] == L'\\') CreateDirectoryW(path.substr(0, i).c_str(), nullptr);
    }
    CreateDirectoryW(path.c_str(), nullptr);
}

std::wstring below(const std::wstring& folder, const std::string& relative) {
    std::wstring path = folder;
    if (path.back() != L'\\') path += L'\\';
    for (wchar_t c : wide(relative)) path += c == L'/' ? L'\\' : c;
    return path;
}

// Others may read and write while a file is written, as with the C
// runtime's fopen that innoextract's streams open files with.
constexpr DWORD write_sharing = FILE_SHARE_READ | FILE_SHARE_WRITE;

bool write_file(const std::wstring& path, const std::string& content) {
    make_folders(path.substr(0, path.rfind(L'\\')));
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, write_sharing, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD done = 0;
    const BOOL ok = WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &done, nullptr);
    CloseHandle(file);
    return ok && done == content.size();
}

// What the command line asks.
struct request {
    std::wstring setup;
    std::wstring folder;
    std::wstring language;  // --language=NAME
    bool silent = false, list = false, sizes = false, languages = false, gog_id = false, version = false;
    bool well_formed = true;
};

request read_request(int argc, wchar_t** argv) {
    request r;
    for (int i = 1; i < argc; ++i) {
        const std::wstring argument = argv[i];
        if (argument == L"-d" && i + 1 < argc) {
            r.folder = argv[++i];
        } else if (argument == L"-s") {
            r.silent = true;
        } else if (argument == L"-l") {
            r.list = true;
        } else if (argument == L"--list-sizes") {
            r.sizes = true;
        } else if (argument == L"--list-languages") {
            r.languages = true;
        } else if (argument == L"--gog-game-id") {
            r.gog_id = true;
        } else if (argument == L"--version") {
            r.version = true;
        } else if (argument.rfind(L"--language=", 0) == 0) {
            r.language = argument.substr(11);
        } else if (argument.empty() || argument[0] != L'-') {
            if (!r.setup.empty()) r.well_formed = false;
            r.setup = argument;
        }
    }
    return r;
}

std::vector<std::vector<std::string>> setup_lines(const std::string& text) {
    std::vector<std::vector<std::string>> lines;
    for (std::string line : split(text, '\n')) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(split(line, '\t'));
    }
    return lines;
}

std::wstring slashed(const std::string& path) {
    std::wstring wide_path = wide(path);
    for (wchar_t& c : wide_path) c = c == L'\\' ? L'/' : c;
    return wide_path;
}

bool same_text_nocase(std::wstring a, std::wstring b) {
    CharLowerW(a.data());
    CharLowerW(b.data());
    return a == b;
}

// The files the headers list for a language (empty: all, the last of a path winning).
struct listed {
    std::wstring path;
    unsigned long long size;
};
std::wstring lowered(std::wstring text) {
    CharLowerW(text.data());
    return text;
}

std::vector<listed> listed_files(const std::vector<std::vector<std::string>>& lines, const std::wstring& language) {
    std::vector<listed> files;
    std::map<std::wstring, std::size_t> known;  // lowercase path: its place in files
    const auto add = [&](const std::string& path, unsigned long long size) {
        const std::wstring name = slashed(path);
        const auto [at, added] = known.emplace(lowered(name), files.size());
        if (added) {
            files.push_back({name, size});
        } else {
            files[at->second] = {name, size};
        }
    };
    for (const std::vector<std::string>& f : lines) {
        if (f[0] == "file" && f.size() == 3) add(f[1], f[2].size());
        if (f[0] == "large" && f.size() == 3) add(f[1], std::strtoull(f[2].c_str(), nullptr, 10) << 20);
        if (f[0] == "ghost" && f.size() == 3) add(f[1], std::strtoull(f[2].c_str(), nullptr, 10));
        if (f[0] == "langfile" && f.size() == 4 && (language.empty() || lowered(wide(f[1])) == lowered(language))) {
            add(f[2], f[3].size());
        }
    }
    return files;
}

std::string field_of(const std::vector<std::vector<std::string>>& lines, const char* kind, const std::string& fallback) {
    for (const std::vector<std::string>& f : lines) {
        if (f[0] == kind && f.size() == 2) return f[1];
    }
    return fallback;
}

// What the headers say, nothing written.
int answer_about_headers(const request& r) {
    std::string text;
    if (!read_all(r.setup, &text) || text.rfind("QOR STAND-IN SETUP", 0) != 0) {
        print(L"Not a supported Inno Setup installer!");
        return 1;
    }
    const std::vector<std::vector<std::string>> lines = setup_lines(text);
    Sleep(static_cast<DWORD>(std::atol(field_of(lines, "stallheaders", "0").c_str())));
    if (const std::string line = field_of(lines, "headerline", ""); !line.empty()) print(wide(line));
    const std::wstring title = wide(field_of(lines, "title", "Qor"));
    const std::string id = field_of(lines, "gogid", "");
    if (!r.silent && (r.gog_id || r.languages)) print(L"Inspecting \"" + title + L"\" - setup data version 5.6.0 (unicode)");
    if (r.gog_id) {
        if (r.silent && !id.empty()) print(wide(id));
        if (!r.silent) print(id.empty() ? std::wstring(L"No GOG.com game ID found!") : L"GOG.com game ID is " + wide(id));
    }
    if (r.languages) {
        bool any = false;
        for (const std::vector<std::string>& f : lines) {
            if (f[0] != "language" || f.size() != 3) continue;
            any = true;
            print(r.silent ? wide(f[1]) + L" " + wide(f[2]) : L" - " + wide(f[1]) + L": " + wide(f[2]));
        }
        if (!any) print(r.silent ? L"default English" : L" - default: English");
        if (r.list) print(L"");
    }
    if (r.list) {
        for (const listed& file : listed_files(lines, r.language)) {
            if (r.silent) {
                print(r.sizes ? std::to_wstring(file.size) + L" " + file.path : file.path);
            } else {
                print(L" - \"" + file.path + L"\"");
            }
        }
    }
    if (!r.silent && (r.gog_id || r.languages)) print(L"Done.");
    return 0;
}

// The first part innoextract would not find beside the setup it was given, as it names it.
std::wstring part_not_there(const std::wstring& setup, const std::vector<std::vector<std::string>>& lines) {
    const long parts = std::atol(field_of(lines, "parts", "0").c_str());
    const std::size_t slash = setup.find_last_of(L"\\/");
    const std::wstring name = slash == std::wstring::npos ? setup : setup.substr(slash + 1);
    const std::wstring stem = name.substr(0, name.rfind(L'.'));
    const std::wstring folder = slash == std::wstring::npos ? L"" : setup.substr(0, slash + 1);
    for (long n = 1; n <= parts; ++n) {
        const std::wstring part = stem + L"-" + std::to_wstring(n) + L".bin";
        if (GetFileAttributesW((folder + part).c_str()) == INVALID_FILE_ATTRIBUTES) return part;
    }
    return {};
}

// With a runlog line in the setup: its arguments, as one line of that file.
void log_run(const std::wstring& setup, int argc, wchar_t** argv) {
    const HANDLE head = CreateFileW(setup.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (head == INVALID_HANDLE_VALUE) return;
    std::string text(4096, '\0');
    DWORD got = 0;
    if (!ReadFile(head, text.data(), static_cast<DWORD>(text.size()), &got, nullptr)) got = 0;
    CloseHandle(head);
    text.resize(got);
    text.resize(text.rfind('\n') == std::string::npos ? 0 : text.rfind('\n') + 1);  // whole lines only
    const std::string relative = field_of(setup_lines(text), "runlog", "");
    if (relative.empty()) return;
    std::wstring line;
    for (int i = 1; i < argc; ++i) line += (i > 1 ? L" " : L"") + std::wstring(argv[i]);
    const std::string bytes = utf8_of(line + L"\r\n");
    const HANDLE file = CreateFileW(below(setup.substr(0, setup.find_last_of(L"\\/") + 1), relative).c_str(),
                                    FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD done = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr);
    CloseHandle(file);
}

}  // namespace

// Prints a recorded transcript byte for byte.
int replay(const std::wstring& setup, const std::string& relative, int code) {
    std::string text;
    if (!read_all(below(setup.substr(0, setup.find_last_of(L"\\/") + 1), relative), &text)) {
        replaying = false;
        print(L"Could not open transcript \"" + wide(relative) + L"\"");
        return 1;
    }
    DWORD done = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()), &done, nullptr);
    return code;
}

int wmain(int argc, wchar_t** argv) {
    const request r = read_request(argc, argv);
    log_run(r.setup, argc, argv);
    if (r.version) {
        print(L"innoextract 1.9-stand-in");
        return 0;
    }
    if (r.well_formed && !r.setup.empty() && r.folder.empty() && (r.list || r.languages || r.gog_id)) {
        return answer_about_headers(r);
    }
    if (!r.well_formed || r.setup.empty() || r.folder.empty()) {
        print(L"innoextract stand-in: expected \"SETUP\" -d \"FOLDER\", got " + std::to_wstring(argc - 1) +
              L" arguments:");
        for (int i = 1; i < argc; ++i) print(L"<" + std::wstring(argv[i]) + L">");
        return 1;
    }
    const std::wstring& setup = r.setup;
    const std::wstring& folder = r.folder;
    std::string text;
    const bool read = read_all(setup, &text);
    replaying = text.find("\ntranscript\t") != std::string::npos;
    print(L"Opening \"" + setup + L"\"");
    if (!read) {
        print(L"Could not open \"" + setup + L"\"");
        return 1;
    }
    std::vector<std::string> lines = split(text, '\n');
    for (std::string& line : lines) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
    }
    if (lines.empty() || lines[0] != "QOR STAND-IN SETUP") {
        print(L"Not a supported Inno Setup installer!");
        return 1;
    }
    const std::vector<std::vector<std::string>> fields_of_lines = setup_lines(text);
    print(L"Extracting \"" + wide(field_of(fields_of_lines, "title", "Qor")) + L"\" - setup data version 5.6.0 (unicode)");
    if (const std::wstring part = part_not_there(setup, fields_of_lines); !part.empty()) {
        print(L"Stream error while extracting files!");
        print(L" \u2514\u2500 error reason: could not open slice 0: \"" + part + L"\": iostream error");
        print(L"Done with 1 error.");
        return 2;
    }
    make_folders(folder);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        const std::vector<std::string> fields = split(lines[i], '\t');
        if (fields[0] == "file" && fields.size() == 3) {
            print(L" - \"" + wide(fields[1]) + L"\"");
            if (!write_file(below(folder, fields[1]), fields[2])) {
                print(L"Error writing \"" + wide(fields[1]) + L"\"");
                return 1;
            }
        } else if (fields[0] == "langfile" && fields.size() == 4) {
            if (!r.language.empty() && !same_text_nocase(wide(fields[1]), r.language)) continue;
            print(L" - \"" + wide(fields[2]) + L"\" [" + wide(fields[1]) + L"]");
            if (!write_file(below(folder, fields[2]), fields[3])) {
                print(L"Error writing \"" + wide(fields[2]) + L"\"");
                return 1;
            }
        } else if (fields[0] == "ghost" && fields.size() == 3) {
            print(L" - \"" + wide(fields[1]) + L"\"");
        } else if (fields[0] == "large" && fields.size() == 3) {
            print(L" - \"" + wide(fields[1]) + L"\"");
            std::string mebibyte(1 << 20, '\0');
            for (std::size_t b = 0; b < mebibyte.size(); ++b) mebibyte[b] = static_cast<char>(b);
            const std::wstring path = below(folder, fields[1]);
            make_folders(path.substr(0, path.rfind(L'\\')));
            const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, write_sharing, nullptr, CREATE_ALWAYS,
                                            FILE_ATTRIBUTE_NORMAL, nullptr);
            bool ok = file != INVALID_HANDLE_VALUE;
            for (long m = std::atol(fields[2].c_str()); ok && m > 0; --m) {
                DWORD done = 0;
                ok = WriteFile(file, mebibyte.data(), static_cast<DWORD>(mebibyte.size()), &done, nullptr) &&
                     done == mebibyte.size();
            }
            if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
            if (!ok) {
                print(L"Error writing \"" + wide(fields[1]) + L"\"");
                return 1;
            }
        } else if (fields[0] == "folder" && fields.size() == 2) {
            make_folders(below(folder, fields[1]));
        } else if (fields[0] == "readonly" && fields.size() == 2) {
            SetFileAttributesW(below(folder, fields[1]).c_str(), FILE_ATTRIBUTE_READONLY);
        } else if (fields[0] == "sleep" && fields.size() == 2) {
            Sleep(static_cast<DWORD>(std::atol(fields[1].c_str())));
        } else if (fields[0] == "gogid" || fields[0] == "title" || fields[0] == "language" || fields[0] == "parts" ||
                   fields[0] == "stallheaders" || fields[0] == "runlog" || fields[0] == "headerline") {
            // read only by the header questions and the part check
        } else if (fields[0] == "transcript" && fields.size() == 3) {
            return replay(setup, fields[1], std::atoi(fields[2].c_str()));
        } else if (fields[0] == "fail" && fields.size() == 2) {
            print(L"Stream error while extracting files!");
            return std::atoi(fields[1].c_str());
        } else {
            print(L"Unexpected setup data at line " + std::to_wstring(i + 1));
            return 1;
        }
    }
    print(L"Done.");
    return 0;
}
