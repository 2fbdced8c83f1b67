// parse_record over arbitrary bytes: it never crashes, whatever it accepts
// keeps its paths inside the assets folder, and formatting an accepted
// record gives text that parses to the same record.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "gamedata/game_data_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    game_data_record record;
    if (!parse_record(bytes, &record)) return 0;
    for (const record_file& file : record.files) {
        if (!record_path_safe(file.path)) std::abort();
    }
    const std::string text = format_record(record);
    game_data_record again;
    if (!parse_record(text, &again) || format_record(again) != text) std::abort();
    return 0;
}
