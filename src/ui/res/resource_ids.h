#pragma once
// Resource ids shared by the resource script and the code that loads them.

// The program's icon: the first icon group, which Explorer shows.
#define IDI_LAUNCHER 1
