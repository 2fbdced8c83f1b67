#pragma once
// What the command line may ask of the launcher. An argument asks for an
// action and never sets a value: every setting comes from the settings file.
// Shortcuts pass more than the launcher knows (Steam appends its own
// arguments, and may pass "%command%" as it stands), so anything else is
// ignored, and counted once in the log (not named: a shortcut may carry a
// password or a token, and the log reaches the bug report).
#include <string>
#include <string_view>
#include <vector>

struct launch_options {
    bool launch = false;  // --launch, /launch: press Launch once the window is up
    bool help = false;    // --help, /help, -h, /?: list the options, start nothing
    std::vector<std::wstring> unknown;  // in the order given
};

// arguments: the command line's arguments, the program's own name left out.
// Options are matched without regard to A to Z case.
launch_options parse_launch_options(const std::vector<std::wstring>& arguments);

// The one log line that says how many arguments were ignored.
std::wstring ignored_arguments_line(const std::vector<std::wstring>& unknown);

// The --help message box shows the window language's help.text.
