#pragma once
// A listing that stops answering, as a share whose server went away after
// its first answer makes it: while one of these lives, a listing that comes
// upon an entry named `name` waits there until the object goes (20 s at
// most, so that a caller which waits for it fails rather than hangs). Wine reads
// folders from the Unix side, where nothing makes a file call hang.
#include <windows.h>

#include <string>

class stalled_listings {
public:
    explicit stalled_listings(std::wstring name);
    // Lets every waiting listing go on, and waits until none is in the call.
    ~stalled_listings();
    stalled_listings(const stalled_listings&) = delete;
    stalled_listings& operator=(const stalled_listings&) = delete;
    // Whether a listing has come upon the entry (and waited, or waits now).
    bool reached() const;
};
