#pragma once
// The game's closing line in the log. A game that dies of an exception ends
// with the exception's NTSTATUS code as its exit code, which a player reads
// as a meaningless number; the line says in words what happened and where
// to go next. Every other exit code is the game's own and stays a number.
#include <cstdint>
#include <string>

// "Game exited (exit code N)." for a normal code, N negative for
// 0xFFFF0000 and up ("-1"); for an NTSTATUS error code (0xC0000000 up to
// 0xFFFEFFFF) the same text and number followed by what it means, and a
// pointer to "Save report".
std::wstring game_exit_line(std::uint32_t exit_code);

// What an exception is called in a crash line: "access violation" for
// 0xC0000005 and the like, "exception 0xE06D7363" for one without a name.
std::wstring exception_name(std::uint32_t code);
