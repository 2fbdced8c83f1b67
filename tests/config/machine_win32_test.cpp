// Which builds of the tools and the game a host gets, through the machine seam.
#include <gtest/gtest.h>

#include "config/startup_win32.h"

namespace {

struct host {
    bool has_wow64_process2;
    USHORT native_machine;          // what IsWow64Process2 says
    WORD emulated_architecture;     // what GetNativeSystemInfo says to a 32-bit x86 program
};
host g_host;

BOOL WINAPI fake_is_wow64_process2(HANDLE, USHORT* process_machine, USHORT* native_machine) {
    *process_machine = IMAGE_FILE_MACHINE_I386;
    *native_machine = g_host.native_machine;
    return TRUE;
}
void WINAPI fake_native_system_info(SYSTEM_INFO* info) {
    *info = SYSTEM_INFO{};
    info->wProcessorArchitecture = g_host.emulated_architecture;
}

}  // namespace

TEST(Machine, TheNativeMachineChoosesTheBuilds) {
    const struct {
        const char* name;
        host h;
        const wchar_t* device;
        const wchar_t* run;
    } rows[] = {
        {"x86 host", {true, IMAGE_FILE_MACHINE_I386, PROCESSOR_ARCHITECTURE_INTEL}, L"x86", L"x86"},
        {"AMD64 host", {true, IMAGE_FILE_MACHINE_AMD64, PROCESSOR_ARCHITECTURE_AMD64}, L"x86_64", L"i386"},
        {"ARM64 host, x86 emulation only", {true, IMAGE_FILE_MACHINE_ARM64, PROCESSOR_ARCHITECTURE_INTEL}, L"aarch64",
         L"armhf"},
        {"ARM64 host, x64 emulation", {true, IMAGE_FILE_MACHINE_ARM64, PROCESSOR_ARCHITECTURE_AMD64}, L"aarch64",
         L"armhf"},
        {"no IsWow64Process2, AMD64", {false, 0, PROCESSOR_ARCHITECTURE_AMD64}, L"x86_64", L"i386"},
        {"no IsWow64Process2, x86", {false, 0, PROCESSOR_ARCHITECTURE_INTEL}, L"x86", L"x86"},
    };
    for (const auto& r : rows) {
        g_host = r.h;
        const machine_api api{r.h.has_wow64_process2 ? fake_is_wow64_process2 : nullptr, fake_native_system_info};
        set_machine_api(&api);
        launcher_config config;
        detect_architecture(&config);
        EXPECT_EQ(config.device_arch, r.device) << r.name;
        EXPECT_EQ(config.run_arch, r.run) << r.name;
    }
    set_machine_api(nullptr);
    launcher_config config;
    detect_architecture(&config);
    // The real machine: Wine64 (the x86_64 build, or the i686 one under
    // WOW64) is a 64-bit x86 Windows; the 32-bit prefix of the i686 run is a
    // 32-bit Windows, with no WOW64 at all.
    BOOL wow64 = FALSE;
    ASSERT_TRUE(IsWow64Process(GetCurrentProcess(), &wow64));
    const bool x64_host = sizeof(void*) == 8 || wow64;
    EXPECT_EQ(config.device_arch, x64_host ? L"x86_64" : L"x86");
    EXPECT_EQ(config.run_arch, x64_host ? L"i386" : L"x86");
}
