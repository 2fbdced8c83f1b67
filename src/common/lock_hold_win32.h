#pragma once
// The one way the launcher holds a lock: an SRW lock taken for a scope,
// released on every way out of it. Exclusive unless shared is asked for.
#include <windows.h>

class lock_hold {
public:
    enum mode { exclusive, shared };
    explicit lock_hold(SRWLOCK* lock, mode how = exclusive) : lock_(lock), how_(how) {
        if (how_ == shared) {
            AcquireSRWLockShared(lock_);
        } else {
            AcquireSRWLockExclusive(lock_);
        }
    }
    ~lock_hold() {
        if (how_ == shared) {
            ReleaseSRWLockShared(lock_);
        } else {
            ReleaseSRWLockExclusive(lock_);
        }
    }
    lock_hold(const lock_hold&) = delete;
    lock_hold& operator=(const lock_hold&) = delete;

private:
    SRWLOCK* lock_;
    mode how_;
};
