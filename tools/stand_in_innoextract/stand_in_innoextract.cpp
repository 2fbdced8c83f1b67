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
//   sleep<TAB>MS                       a slow archive: wait MS milliseconds here (reading the
//                                      headers too, as -l and -s --gog-game-id do)
//   transcript<TAB>PATH<TAB>CODE       prints the file PATH (relative to SETUP's folder) as
//                                      it is, a recorded run of innoextract, and exits with
//                                      CODE; the stand-in then prints nothing of its own
//   large<TAB>PATH<TAB>MIB             a file of MIB mebibytes, each byte its offset's low byte,
//                                      written a mebibyte at a time
//   gogid<TAB>ID                       the GOG id its headers give
// Asked only about the headers, as the source search asks:
//   innoextract-stand-in -s --gog-game-id "SETUP"   prints the gogid line's ID (nothing without one)
//   innoextract-stand-in -l "SETUP"                 prints  - "PATH" for each file and large line
// Exit codes: 0 done, 1 setup missing or not a setup or wrong arguments,
// CODE for a "fail" line.
#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A setup that holds a transcript speaks only through it.
bool replaying = false;

void print(const std::wstring& text) {
    if (replaying) return;
    const std::wstring line = text + L"\r\n";
    const int n = WideCharToMultiByte(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), nullptr, 0, nullptr,
                                      nullptr);
    std::string bytes(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), bytes.data(), n, nullptr, nullptr);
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

bool write_file(const std::wstring& path, const std::string& content) {
    make_folders(path.substr(0, path.rfind(L'\\')));
    const HANDLE file =
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD done = 0;
    const BOOL ok = WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &done, nullptr);
    CloseHandle(file);
    return ok && done == content.size();
}

// -s --gog-game-id SETUP and -l SETUP: what the headers say, nothing written.
// -1 when the arguments ask for something else.
int answer_about_headers(int argc, wchar_t** argv) {
    const bool gog_id = argc == 4 && std::wstring(argv[1]) == L"-s" && std::wstring(argv[2]) == L"--gog-game-id";
    const bool list = argc == 3 && std::wstring(argv[1]) == L"-l";
    if (!gog_id && !list) return -1;
    std::string text;
    if (!read_all(argv[argc - 1], &text) || text.rfind("QOR STAND-IN SETUP", 0) != 0) {
        print(L"Not a supported Inno Setup installer!");
        return 1;
    }
    for (std::string line : split(text, '\n')) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::vector<std::string> fields = split(line, '\t');
        if (fields[0] == "sleep" && fields.size() == 2) Sleep(static_cast<DWORD>(std::atol(fields[1].c_str())));
        if (gog_id && fields[0] == "gogid" && fields.size() == 2) print(wide(fields[1]));
        if (list && (fields[0] == "file" || fields[0] == "large") && fields.size() == 3) {
            std::wstring path = wide(fields[1]);
            for (wchar_t& c : path) c = c == L'\\' ? L'/' : c;
            print(L" - \"" + path + L"\"");
        }
    }
    return 0;
}

}  // namespace

// The setup and the folder, from either argument order.
bool read_arguments(int argc, wchar_t** argv, std::wstring* setup, std::wstring* folder) {
    for (int i = 1; i < argc; ++i) {
        const std::wstring argument = argv[i];
        if (argument == L"-d" && i + 1 < argc) {
            *folder = argv[++i];
        } else if (argument.empty() || argument[0] != L'-') {
            if (!setup->empty()) return false;
            *setup = argument;
        }
    }
    return !setup->empty() && !folder->empty();
}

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
    if (argc == 2 && std::wstring(argv[1]) == L"--version") {
        print(L"innoextract 1.9-stand-in");
        return 0;
    }
    if (const int answered = answer_about_headers(argc, argv); answered >= 0) return answered;
    std::wstring setup;
    std::wstring folder;
    if (!read_arguments(argc, argv, &setup, &folder)) {
        print(L"innoextract stand-in: expected \"SETUP\" -d \"FOLDER\", got " + std::to_wstring(argc - 1) +
              L" arguments:");
        for (int i = 1; i < argc; ++i) print(L"<" + std::wstring(argv[i]) + L">");
        return 1;
    }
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
    print(L"Extracting \"Qor\" - setup data version 5.6.0 (unicode)");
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
        } else if (fields[0] == "large" && fields.size() == 3) {
            print(L" - \"" + wide(fields[1]) + L"\"");
            std::string mebibyte(1 << 20, '\0');
            for (std::size_t b = 0; b < mebibyte.size(); ++b) mebibyte[b] = static_cast<char>(b);
            const std::wstring path = below(folder, fields[1]);
            make_folders(path.substr(0, path.rfind(L'\\')));
            const HANDLE file =
                CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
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
        } else if (fields[0] == "gogid") {
            // read only by the header questions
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
