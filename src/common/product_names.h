#pragma once
// The launcher's names as the player sees them, in one place: plain macros,
// so the resource script and the code both read them.
#define QOR_PRODUCT_NAME "Qor-Decomp Launcher"  // the main window's title, Explorer's properties
#define QOR_BOX_CAPTION "Qor Launcher"          // message boxes and the source window
