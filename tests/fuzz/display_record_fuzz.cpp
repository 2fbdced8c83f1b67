// parse_display_record over arbitrary bytes: it never crashes, what it
// accepts has a size to restore, and formatting an accepted record gives
// text that parses to the same record.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "pipeline/display_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    display_record record;
    if (!parse_display_record(bytes, &record)) return 0;
    if (record.width == 0 || record.height == 0 || record.switched_width == 0 || record.switched_height == 0 ||
        record.device.size() > display_device_name_max || (!record.gamma.empty() && record.gamma.size() != gamma_ramp_size)) {
        std::abort();
    }
    display_record again;
    if (!parse_display_record(format_display_record(record), &again) || !(again == record)) std::abort();
    return 0;
}
