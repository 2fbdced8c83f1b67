#include "app/launch_options.h"

#include "common/text.h"

namespace {

bool is_one_of(std::wstring_view argument, std::initializer_list<std::wstring_view> names) {
    for (std::wstring_view name : names) {
        if (str_equal_nocase(argument, name)) return true;
    }
    return false;
}

// A log line's buffer holds 4096 units with its terminator.
constexpr std::size_t log_line_capacity = 4096;

}  // namespace

const wchar_t launch_options_help[] =
    L"launch-qor-decomp.exe [--launch] [--help]\n"
    L"\n"
    L"--launch (also /launch)\n"
    L"    Open the window and press Launch. When the game has ended, the launcher closes and returns the "
    L"game's exit code. When the launch fails before the game starts, the window stays open with the reason "
    L"in the log, and the launcher returns 1 once it is closed.\n"
    L"\n"
    L"--help (also /? and -h)\n"
    L"    Show this list and start nothing.\n"
    L"\n"
    L"Other arguments are ignored and named in the log. Every setting comes from launch-qor-decomp.ini.";

launch_options parse_launch_options(const std::vector<std::wstring>& arguments) {
    launch_options options;
    for (const std::wstring& argument : arguments) {
        if (is_one_of(argument, {L"--launch", L"/launch"})) {
            options.launch = true;
        } else if (is_one_of(argument, {L"--help", L"/help", L"-h", L"/?"})) {
            options.help = true;
        } else {
            options.unknown.push_back(argument);
        }
    }
    return options;
}

std::wstring ignored_arguments_line(const std::vector<std::wstring>& unknown) {
    std::wstring line = L"Ignored command-line arguments the launcher does not know:";
    for (const std::wstring& argument : unknown) line += L" \"" + argument + L"\"";
    return cut_text(line, log_line_capacity);
}
