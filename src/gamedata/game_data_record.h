#pragma once
// The record of the game data: which files a complete provisioning put into
// the assets folder, with their sizes and SHA-256 digests, and where they
// came from. It is a text file in the form `sha256sum -c` reads (lines that
// start with '#' are comments to it), so a player can check the data with
// common tools:
//
//   # Qor game data record 1
//   # source setup C:\Downloads\setup_qor.exe
//   # language german            (only when the setup offers several)
//   # size 1048576 gamefiles/x.bin
//   <64 lowercase hex digits>  gamefiles/x.bin
//   # end 1
//
// The last line counts the files, so a record cut short is told from a
// complete one. gamedata.bin comes last: it is the file put in place last.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::wstring_view record_file_name = L"gamedata.sha256";

using sha256_digest = std::array<std::uint8_t, 32>;

struct record_file {
    std::wstring path;  // relative to the assets folder, '/' between the levels
    std::uint64_t size = 0;
    sha256_digest digest{};
};

enum class record_source_kind { setup, installed };

struct game_data_record {
    record_source_kind kind = record_source_kind::setup;
    std::wstring source;  // the setup program, or the installed game's folder
    std::vector<record_file> files;
    std::wstring language;  // the setup's language unpacked; empty: the setup had one
};

// The record as UTF-8 text, LF line ends.
std::string format_record(const game_data_record& record);

// False for anything that is not a whole, unedited record: not UTF-8, a line
// it does not know, a size line without its hash line, a count that does not
// match, a path that leaves the assets folder (record_path_safe), the same
// path twice. *record is filled only on success.
bool parse_record(std::string_view bytes, game_data_record* record);

// Whether a recorded path stays inside the assets folder: not empty, no
// leading or doubled separator, no "." or ".." level, no drive (a colon
// anywhere), no backslash, no control character; and a name Windows would
// open as another file or a device: no level ending in a dot or a space, no
// device name (CON, PRN, AUX, NUL, CONIN$, CONOUT$, COM0-9, LPT0-9 and
// COM/LPT with a superscript 1-3; any case, with or without an extension).
bool record_path_safe(std::wstring_view path);

// Lowercase hexadecimal, as sha256sum prints it.
std::string digest_hex(const sha256_digest& digest);
