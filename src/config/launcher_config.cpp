/*
 * Fills the launcher's settings from the [launcher] section and works out the two architecture
 * names. Reading starts from the built-in defaults and overwrites a field only when its key is
 * present and passes that field's rule. The architecture is set apart from the file, by turning a
 * machine value into a processor value and that into names, and a read of the settings leaves it
 * alone.
 */
#include "config/launcher_config.h"

#include "common/text.h"

namespace {

// The value of a [launcher] key (the last one wins), if there is one.
std::optional<std::wstring> launcher_value(const ini_document& document, std::wstring_view key) {
    const int index = ini_find_pair(document, L"launcher", key);
    if (index < 0) return std::nullopt;
    return document.lines[static_cast<std::size_t>(index)].value;
}

}  // namespace

void read_launcher_config(const ini_document& document, launcher_config* config) {
    // The reset below would clear both names, so they are carried across it; settings can thus be
    // read before or after set_architecture.
    const std::wstring device_arch = config->device_arch;
    const std::wstring run_arch = config->run_arch;
    *config = launcher_config{};
    config->device_arch = device_arch;
    config->run_arch = run_arch;

    auto read_bool = [&](std::wstring_view key, bool* field) {
        if (auto v = launcher_value(document, key)) parse_bool(*v, field);
    };
    auto read_positive = [&](std::wstring_view key, std::int32_t* field) {
        std::int32_t n = 0;
        // Zero, negative and unreadable numbers leave the field alone: "bits=0" keeps 16.
        if (auto v = launcher_value(document, key); v && parse_long(*v, &n) && n > 0) *field = n;
    };
    auto read_text = [&](std::wstring_view key, std::wstring* field, std::size_t capacity) {
        if (auto v = launcher_value(document, key)) *field = cut_text(*v, capacity);
    };

    read_bool(L"hide_when_ready", &config->hide_when_ready);
    read_positive(L"ring_buffer_bytes", &config->ring_buffer_bytes);
    // A setting of 100000000 becomes 67108864, and the flag records that it was lowered.
    if (config->ring_buffer_bytes > ring_buffer_bytes_cap) {
        config->ring_buffer_bytes = ring_buffer_bytes_cap;
        config->ring_buffer_capped = true;
    }
    read_bool(L"convert_dialog", &config->convert_dialog);
    read_text(L"convert_marker", &config->convert_marker, path_capacity);
    read_text(L"dialog_dir", &config->dialog_dir, path_capacity);
    read_text(L"assets_dir", &config->assets_dir, path_capacity);
    read_text(L"template_cfg", &config->template_cfg, path_capacity);
    read_text(L"log_file", &config->log_file, path_capacity);
    if (auto v = launcher_value(document, L"fullscreen")) {
        std::int32_t n = 0;
        // Any number but zero counts as on, so "2" and "-1" both give 1, while text that is no
        // number keeps the default.
        if (parse_long(*v, &n)) config->fullscreen = n != 0 ? 1 : 0;
    }
    read_positive(L"bits", &config->bits);
    read_text(L"system_resolution", &config->system_resolution, resolution_capacity);
    read_text(L"language", &config->language, language_capacity);
    read_text(L"data_language", &config->data_language, language_capacity);
}

void set_architecture(std::uint16_t native_processor_architecture, launcher_config* config) {
    switch (native_processor_architecture) {
        case processor_architecture_amd64: config->device_arch = L"x86_64"; break;
        case processor_architecture_arm64: config->device_arch = L"aarch64"; break;
        default: config->device_arch = L"x86"; break;
    }
    // The game is built for 32-bit x86 and 32-bit Arm; 64-bit machines run those builds.
    config->run_arch = config->device_arch;
    // Only the 64-bit names are mapped: "x86_64" runs "i386" and "aarch64" runs "armhf", while
    // "x86" stays the same in both fields.
    if (str_equal_nocase(config->run_arch, L"x86_64")) {
        config->run_arch = L"i386";
    } else if (str_equal_nocase(config->run_arch, L"aarch64")) {
        config->run_arch = L"armhf";
    }
}

// The result is meant for set_architecture: 0xAA64 gives 12 and from there "aarch64". 0x014C has
// no case of its own and reaches "x86" through the default of both switches.
std::uint16_t processor_architecture_of_machine(std::uint16_t image_file_machine) {
    switch (image_file_machine) {
        case image_file_machine_amd64: return processor_architecture_amd64;
        case image_file_machine_arm64: return processor_architecture_arm64;
        default: return 0;  // PROCESSOR_ARCHITECTURE_INTEL
    }
}
