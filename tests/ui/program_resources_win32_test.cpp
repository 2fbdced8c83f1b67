// What Windows reads from the built program before it runs a line of it:
// the manifest (through a real activation context, as the loader parses
// it), the icon group Explorer shows, the version block of Explorer's
// properties, and the DLLs it imports. The program is QOR_LAUNCHER_EXE; scripts/test.sh also points
// it at the shipped 32-bit build.
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "support/system_error_win32.h"
#include "support/temp_dir_win32.h"

namespace {

// Inspects an executable from outside, with four independent tests that share only the path taken
// from the environment. The manifest test lets the system parse it into an activation context and
// queries the result. The icon test maps the file as data and copies resources out of it, while
// the version test goes through the version API. The import test parses the PE headers by hand
// from the raw bytes. Small owning structs release the context and the module when a test ends,
// also when an ASSERT leaves it early.
constexpr wchar_t settings_2005[] = L"http://schemas.microsoft.com/SMI/2005/WindowsSettings";
constexpr wchar_t settings_2016[] = L"http://schemas.microsoft.com/SMI/2016/WindowsSettings";
// supportedOS for Windows 10 and 11.
constexpr GUID windows_10 = {0x8e0f7a12, 0xbfb3, 0x4fe8, {0xb9, 0xa5, 0x48, 0xfd, 0x50, 0xa1, 0x5a, 0x9a}};

std::wstring program() { return env_path("QOR_LAUNCHER_EXE"); }

// Owns the context built from the program's embedded manifest. When creation fails the handle
// stays INVALID_HANDLE_VALUE, which the test checks before it queries anything and the destructor
// skips.
struct activation_context {
    HANDLE handle = INVALID_HANDLE_VALUE;
    explicit activation_context(const std::wstring& exe) {
        ACTCTXW request{};
        request.cbSize = sizeof request;
        // Without this flag CreateActCtxW does not look at lpResourceName.
        request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
        request.lpSource = exe.c_str();
        request.lpResourceName = CREATEPROCESS_MANIFEST_RESOURCE_ID;
        handle = CreateActCtxW(&request);
    }
    ~activation_context() {
        if (handle != INVALID_HANDLE_VALUE) ReleaseActCtx(handle);
    }
    // Settings are looked up by namespace and name together, so a setting declared under the other
    // year's namespace counts as absent. A failed query returns a marker text, which then shows up
    // in the failed comparison.
    std::wstring setting(const wchar_t* name_space, const wchar_t* name) const {
        wchar_t value[128] = {};
        SIZE_T written = 0;
        if (!QueryActCtxSettingsW(0, handle, name_space, name, value, 128, &written)) return L"<absent>";
        return value;
    }
};

// The module as a file of resources, not as a program to run.
struct resource_file {
    HMODULE module = nullptr;
    // Mapped as data, the file runs no code and loads none of its imports, so a test process of
    // another bitness can read it too.
    explicit resource_file(const std::wstring& exe)
        : module(LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) {}
    ~resource_file() {
        if (module) FreeLibrary(module);
    }
    // Returns a copy, so the bytes stay valid after the module is freed. A missing resource gives
    // an empty vector. FindResourceW takes the name before the type, the reverse of this method.
    std::vector<BYTE> bytes(const wchar_t* type, const wchar_t* name) const {
        HRSRC found = FindResourceW(module, name, type);
        if (!found) return {};
        const auto* data = static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
        return data ? std::vector<BYTE>(data, data + SizeofResource(module, found)) : std::vector<BYTE>{};
    }
};

#pragma pack(push, 2)
// The packing matters: the fields take 4 + 4 + 4 + 2 = 14 bytes, as in the resource, but default
// alignment would pad the struct to 16 and every entry after the first would be read from the
// wrong place.
struct icon_group_entry {
    BYTE width, height, colours, reserved;
    WORD planes, bit_count;
    DWORD bytes;
    WORD id;
};
// Six bytes, followed directly by count entries: a group of eight images takes 6 + 8 * 14 = 118
// bytes.
struct icon_group_header {
    WORD reserved, type, count;
};
#pragma pack(pop)

// The DLLs a PE file imports at load time (plain and delay-loaded), in lower case.
std::vector<std::string> imported_dlls(const std::string& image) {
    // Stays empty when the image is too short for its headers. The caller must tell that from a
    // program without imports.
    std::vector<std::string> names;
    const auto at = [&](std::size_t offset, std::size_t size) { return offset + size <= image.size(); };
    IMAGE_DOS_HEADER dos{};
    if (!at(0, sizeof dos)) return names;
    std::memcpy(&dos, image.data(), sizeof dos);
    // e_lfanew is the file offset of the PE signature; the file header follows its 4 bytes, hence
    // nt + 4 below.
    const std::size_t nt = static_cast<std::size_t>(dos.e_lfanew);
    IMAGE_FILE_HEADER file{};
    if (!at(nt + 4, sizeof file)) return names;
    std::memcpy(&file, image.data() + nt + 4, sizeof file);
    const std::size_t optional = nt + 4 + sizeof file;
    WORD magic = 0;
    std::memcpy(&magic, image.data() + optional, sizeof magic);
    // The data directories sit at different offsets in PE32 and PE32+.
    const std::size_t directories = optional + (magic == IMAGE_NT_OPTIONAL_HDR64_MAGIC
                                                    ? offsetof(IMAGE_OPTIONAL_HEADER64, DataDirectory)
                                                    : offsetof(IMAGE_OPTIONAL_HEADER32, DataDirectory));
    // The section table starts where the optional header ends, and the file header states that
    // length, so it works for PE32 and PE32+ alike.
    const std::size_t sections = optional + file.SizeOfOptionalHeader;
    // Turns an address in the loaded image into an offset in the file through the section that
    // holds it. With a section at 0x1000, 0x200 raw bytes long and stored at 0x400, address 0x1010
    // gives 0x410, while 0x1200 lies past its end. An address in no section gives image.size(),
    // which callers treat as out of range.
    const auto file_offset = [&](DWORD rva) -> std::size_t {
        for (WORD i = 0; i < file.NumberOfSections; ++i) {
            IMAGE_SECTION_HEADER section{};
            if (!at(sections + i * sizeof section, sizeof section)) break;
            std::memcpy(&section, image.data() + sections + i * sizeof section, sizeof section);
            if (rva >= section.VirtualAddress && rva < section.VirtualAddress + section.SizeOfRawData) {
                return rva - section.VirtualAddress + section.PointerToRawData;
            }
        }
        return image.size();
    };
    // Lower case makes the lookup in the list of known names independent of how the linker spelled
    // them. An unreadable name stays in the result as a marker, so it fails that lookup instead of
    // vanishing.
    const auto name_at = [&](DWORD rva) {
        const std::size_t offset = file_offset(rva);
        std::string name = offset < image.size() ? std::string(image.c_str() + offset) : "<bad name>";
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        return name;
    };
    // Both tables are arrays of fixed-size records and differ only in record size and in where the
    // name's address sits: 20 bytes with the name at 12 for plain imports, 32 bytes with the name
    // at 4 for delay-loaded ones.
    const auto walk = [&](int entry, std::size_t record_size, std::size_t name_field) {
        IMAGE_DATA_DIRECTORY directory{};
        if (!at(directories + entry * sizeof directory, sizeof directory)) return;
        std::memcpy(&directory, image.data() + directories + entry * sizeof directory, sizeof directory);
        // A zero address means the program has no such table, which is normal for delay-loading.
        if (directory.VirtualAddress == 0) return;
        // Records up to the one whose name is 0.
        for (std::size_t offset = file_offset(directory.VirtualAddress); at(offset, record_size); offset += record_size) {
            DWORD name_rva = 0;
            std::memcpy(&name_rva, image.data() + offset + name_field, sizeof name_rva);
            if (name_rva == 0) break;
            names.push_back(name_at(name_rva));
        }
    };
    walk(IMAGE_DIRECTORY_ENTRY_IMPORT, sizeof(IMAGE_IMPORT_DESCRIPTOR), offsetof(IMAGE_IMPORT_DESCRIPTOR, Name));
    walk(IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT, sizeof(IMAGE_DELAYLOAD_DESCRIPTOR),
         offsetof(IMAGE_DELAYLOAD_DESCRIPTOR, DllNameRVA));
    return names;
}

}  // namespace

TEST(ProgramResources, ManifestAsksForVisualStylesPerMonitorDpiLongPathsAndNoElevation) {
    ASSERT_FALSE(program().empty()) << "QOR_LAUNCHER_EXE is not set";
    const activation_context context(program());
    ASSERT_NE(context.handle, INVALID_HANDLE_VALUE) << "no manifest the system accepts, error " << GetLastError();

    EXPECT_EQ(context.setting(settings_2016, L"dpiAwareness"), L"PerMonitorV2, PerMonitor");
    EXPECT_EQ(context.setting(settings_2005, L"dpiAware"), L"true/pm");
    EXPECT_EQ(context.setting(settings_2016, L"longPathAware"), L"true");

    ACTIVATION_CONTEXT_RUN_LEVEL_INFORMATION run_level{};
    ASSERT_TRUE(QueryActCtxW(0, context.handle, nullptr, RunlevelInformationInActivationContext, &run_level,
                             sizeof run_level, nullptr));
    EXPECT_EQ(run_level.RunLevel, ACTCTX_RUN_LEVEL_AS_INVOKER);
    EXPECT_EQ(run_level.UiAccess, 0u);

    // The element's size differs between SDKs: the GUID is looked for as bytes.
    BYTE compatibility[512] = {};
    ASSERT_TRUE(QueryActCtxW(0, context.handle, nullptr, CompatibilityInformationInActivationContext, compatibility,
                             sizeof compatibility, nullptr));
    // Exactly one element: a further supportedOS entry in the manifest fails here.
    EXPECT_EQ(reinterpret_cast<const ACTIVATION_CONTEXT_COMPATIBILITY_INFORMATION*>(compatibility)->ElementCount, 1u);
    const BYTE* guid = reinterpret_cast<const BYTE*>(&windows_10);
    EXPECT_NE(std::search(compatibility, compatibility + sizeof compatibility, guid, guid + sizeof windows_10),
              compatibility + sizeof compatibility);

    // Within the program's context comctl32 comes from the side-by-side store,
    // in version 6 (Wine's copy reports 5.81 through DllGetVersion, so the
    // store's folder name tells).
    ULONG_PTR cookie = 0;
    // Activation applies to the calling thread, so the load has to happen between this call and
    // the deactivation.
    ASSERT_TRUE(ActivateActCtx(context.handle, &cookie));
    HMODULE comctl = LoadLibraryW(L"comctl32.dll");
    // Deactivated before the module is checked, so a failed ASSERT cannot leave the context active
    // for later tests on this thread.
    DeactivateActCtx(0, cookie);
    ASSERT_TRUE(comctl);
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(comctl, path, MAX_PATH);
    FreeLibrary(comctl);
    CharLowerW(path);
    EXPECT_NE(std::wstring(path).find(L"microsoft.windows.common-controls_6595b64144ccf1df_6."), std::wstring::npos)
        << testing::PrintToString(std::wstring(path));
}

TEST(ProgramResources, IconGroupHoldsEverySizeFrom16To256) {
    const resource_file file(program());
    ASSERT_TRUE(system_made(file.module, "LoadLibraryExW")) << testing::PrintToString(program());
    std::vector<BYTE> group = file.bytes(RT_GROUP_ICON, MAKEINTRESOURCEW(1));
    ASSERT_GE(group.size(), sizeof(icon_group_header));
    icon_group_header header{};
    std::memcpy(&header, group.data(), sizeof header);
    EXPECT_EQ(header.type, 1);
    // An exact match, so every entry read in the loop lies inside the group and nothing trails the
    // last one.
    ASSERT_EQ(group.size(), sizeof header + header.count * sizeof(icon_group_entry));
    // A set, so several colour depths of one size count once; the comparison below still fails on
    // an extra size as well as on a missing one.
    std::set<int> sizes;
    for (WORD i = 0; i < header.count; ++i) {
        icon_group_entry entry{};
        std::memcpy(&entry, group.data() + sizeof header + i * sizeof entry, sizeof entry);
        sizes.insert(entry.width == 0 ? 256 : entry.width);  // 0 stands for 256
        // A missing image reads as 0 bytes and fails here too.
        EXPECT_EQ(file.bytes(RT_ICON, MAKEINTRESOURCEW(entry.id)).size(), entry.bytes) << "image " << entry.id;
    }
    EXPECT_EQ(sizes, (std::set<int>{16, 20, 24, 32, 40, 48, 64, 256}));

    // The system picks an image per size and can draw it.
    for (int size : {16, 32, 48, 256}) {
        const int id = LookupIconIdFromDirectoryEx(group.data(), TRUE, size, size, LR_DEFAULTCOLOR);
        ASSERT_NE(id, 0) << size;
        std::vector<BYTE> image = file.bytes(RT_ICON, MAKEINTRESOURCEW(id));
        HICON icon = CreateIconFromResourceEx(image.data(), static_cast<DWORD>(image.size()), TRUE, 0x00030000, size,
                                              size, LR_DEFAULTCOLOR);
        ASSERT_TRUE(icon) << size;
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(icon, &info));
        BITMAP bitmap{};
        // A monochrome icon has no colour bitmap. Its mask holds two images one above the other,
        // so only the width is compared.
        GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
        EXPECT_EQ(bitmap.bmWidth, size);
        // GetIconInfo creates both bitmaps for the caller, and DestroyIcon does not free them.
        if (info.hbmColor) DeleteObject(info.hbmColor);
        if (info.hbmMask) DeleteObject(info.hbmMask);
        DestroyIcon(icon);
    }
}

TEST(ProgramResources, VersionBlockNamesTheProgramAndCarriesTheProjectVersion) {
    const std::wstring exe = program();
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(exe.c_str(), &ignored);
    ASSERT_GT(size, 0u) << "no version block";
    std::vector<BYTE> block(size);
    ASSERT_TRUE(GetFileVersionInfoW(exe.c_str(), 0, size, block.data()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // The pointer leads into block, which must outlive every use of it; the same holds for the
    // strings below.
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
    unsigned major = 0, minor = 0, patch = 0;
    ASSERT_EQ(std::sscanf(QOR_PROJECT_VERSION, "%u.%u.%u", &major, &minor, &patch), 3);
    // Each DWORD packs two 16-bit parts with the more significant one high. Version 1.2.3 gives
    // 0x00010002 here and 0x00030000 below, the fourth part being 0.
    EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(minor, major));
    EXPECT_EQ(fixed->dwFileVersionLS, MAKELONG(0, patch));
    EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
    EXPECT_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);

    const std::string_view project_version = QOR_PROJECT_VERSION;
    const std::wstring version(project_version.begin(), project_version.end());
    const struct {
        const wchar_t* name;
        std::wstring value;
    } strings[] = {{L"ProductName", L"Qor-Decomp Launcher"},
                   {L"FileDescription", L"Qor-Decomp Launcher"},
                   {L"OriginalFilename", L"launch-qor-decomp.exe"},
                   {L"InternalName", L"launch-qor-decomp"},
                   {L"FileVersion", version},
                   {L"ProductVersion", version}};
    for (const auto& s : strings) {
        // The table's key is language and code page in hex: 0409 is US English, 04B0 is 1200,
        // Unicode. A block compiled under another pair is not found.
        const std::wstring path = std::wstring(L"\\StringFileInfo\\040904B0\\") + s.name;
        wchar_t* value = nullptr;
        ASSERT_TRUE(VerQueryValueW(block.data(), path.c_str(), reinterpret_cast<void**>(&value), &length))
            << testing::PrintToString(std::wstring(s.name));
        EXPECT_EQ(std::wstring(value), s.value);
    }
}

TEST(ProgramResources, ImportsOnlyKnownDllsAndTheSideBySideCommonControls) {
    // Windows 10 and 11 map these from System32 whatever lies beside the
    // program (Session Manager\KnownDLLs; the same names for 32-bit
    // programs). Anything else a program imports is looked for in its own
    // folder first, before wWinMain could say otherwise.
    const std::set<std::string> known = {
        "advapi32.dll", "clbcatq.dll", "combase.dll", "comdlg32.dll", "coml2.dll",  "difxapi.dll", "gdi32.dll",
        "gdiplus.dll",  "imagehlp.dll", "imm32.dll",  "kernel32.dll", "msctf.dll", "msvcrt.dll",  "normaliz.dll",
        "nsi.dll",      "ole32.dll",   "oleaut32.dll", "psapi.dll",  "rpcrt4.dll", "sechost.dll", "setupapi.dll",
        "shcore.dll",   "shell32.dll", "shlwapi.dll", "user32.dll",  "wldap32.dll", "ws2_32.dll",
        // Bound to version 6 in WinSxS by the manifest.
        "comctl32.dll"};
    const std::string image = read_bytes(program());
    const std::vector<std::string> imports = imported_dlls(image);
    // Guards the loop below, which would pass without checking anything if the list came back
    // empty.
    ASSERT_NE(std::find(imports.begin(), imports.end(), "kernel32.dll"), imports.end())
        << "the import table was not read: " << testing::PrintToString(imports);
    // Covers delay-loaded DLLs as well. A new dependency fails until its name, in lower case, is
    // in the set above.
    for (const std::string& name : imports) EXPECT_TRUE(known.count(name)) << name << " may be planted beside the program";
}
