#pragma once
// The [launcher] settings over their built-in defaults, and the processor
// architecture that picks the builds of the tools and of the game.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "config/ini_document.h"

inline constexpr std::size_t resolution_capacity = 32;
inline constexpr std::size_t language_capacity = 32;
// What the log view may keep at most: a typo must not let the text waiting
// for the view grow towards 2 GiB in a 32-bit process.
inline constexpr std::int32_t ring_buffer_bytes_cap = 64 * 1024 * 1024;

struct launcher_config {
    bool hide_when_ready = false;
    std::int32_t ring_buffer_bytes = 1048576;
    bool ring_buffer_capped = false;  // the setting asked for more than ring_buffer_bytes_cap
    bool convert_dialog = true;
    std::wstring convert_marker = L"gamefiles\\app\\converted_dialog.txt";
    std::wstring dialog_dir = L"gamefiles\\app\\Dialog";
    std::wstring assets_dir = L"gamefiles\\app";
    std::wstring template_cfg = L"qor.cfg";
    std::wstring log_file = L"log.txt";
    std::int32_t fullscreen = 1;  // always 0 or 1
    std::int32_t bits = 16;
    std::wstring system_resolution = L"native";
    // "auto": the user's Windows display language; else a tag such as "de" or "pt-BR".
    std::wstring language = L"auto";
    // The language of the game data a setup with several gives: the setup's
    // own name ("german"); empty: the window's language, else the setup's first.
    std::wstring data_language;
    std::wstring device_arch;  // "x86", "x86_64" or "aarch64"
    std::wstring run_arch;     // "x86", "i386" or "armhf"
};

// Every default first, then each recognised key; a value that fails its rule keeps the default.
void read_launcher_config(const ini_document& document, launcher_config* config);

// wProcessorArchitecture values of SYSTEM_INFO that the launcher tells apart.
inline constexpr std::uint16_t processor_architecture_amd64 = 9;
inline constexpr std::uint16_t processor_architecture_arm64 = 12;
// Sets device_arch from the native processor and run_arch through the alias table.
void set_architecture(std::uint16_t native_processor_architecture, launcher_config* config);

// IMAGE_FILE_MACHINE_* values, as IsWow64Process2 names the native machine.
inline constexpr std::uint16_t image_file_machine_i386 = 0x014C;
inline constexpr std::uint16_t image_file_machine_amd64 = 0x8664;
inline constexpr std::uint16_t image_file_machine_arm64 = 0xAA64;
// The processor architecture of a native machine; anything else counts as x86.
std::uint16_t processor_architecture_of_machine(std::uint16_t image_file_machine);
