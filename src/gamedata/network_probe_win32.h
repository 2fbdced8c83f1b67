#pragma once
// A look at a folder on a network share that cannot hold the caller: an SMB
// server that is gone can keep a single file call waiting for half a minute.
#include <windows.h>

#include <string>

// Whether folder answers as a folder within limit_ms. The look runs on a
// thread of its own; one that has not answered in time is left to end by
// itself, and what it holds is freed by whichever side is last.
bool network_folder_answers(const std::wstring& folder, DWORD limit_ms);
