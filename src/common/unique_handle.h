#pragma once
// Owning wrappers for kernel handles, one type per closing function and
// empty value. Windows uses two "empty" values: most handles are null when
// absent, while CreateFileW and FindFirstFileW return INVALID_HANDLE_VALUE;
// and a find handle is closed with FindClose, never CloseHandle. Mixing
// either up closes a bogus handle or leaks a real one, so each pairing gets
// its own type and the compiler keeps them apart.
#include <windows.h>

#include <utility>

template <BOOL(WINAPI* close_function)(HANDLE), HANDLE (*empty_value)()>
class basic_unique_handle {
public:
    basic_unique_handle() = default;
    explicit basic_unique_handle(HANDLE h) : handle_(h) {}
    basic_unique_handle(const basic_unique_handle&) = delete;
    basic_unique_handle& operator=(const basic_unique_handle&) = delete;
    basic_unique_handle(basic_unique_handle&& other) noexcept : handle_(other.release()) {}
    basic_unique_handle& operator=(basic_unique_handle&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    ~basic_unique_handle() { close(); }

    HANDLE get() const { return handle_; }
    bool valid() const { return handle_ != empty_value() && handle_ != nullptr; }
    explicit operator bool() const { return valid(); }

    // Gives up ownership without closing.
    HANDLE release() { return std::exchange(handle_, empty_value()); }
    void reset(HANDLE h = empty_value()) {
        close();
        handle_ = h;
    }
    void close() {
        if (valid()) close_function(handle_);
        handle_ = empty_value();
    }
    // For APIs that fill a HANDLE*.
    HANDLE* put() {
        close();
        return &handle_;
    }

private:
    HANDLE handle_ = empty_value();
};

inline HANDLE null_handle_value() { return nullptr; }
inline HANDLE invalid_handle_value() { return INVALID_HANDLE_VALUE; }

// Processes, threads, pipes (from CreatePipe), events: null means none.
using unique_handle = basic_unique_handle<CloseHandle, null_handle_value>;
// Files and folders from CreateFileW: INVALID_HANDLE_VALUE means none.
using unique_hfile = basic_unique_handle<CloseHandle, invalid_handle_value>;
// Listings from FindFirstFileW: INVALID_HANDLE_VALUE means none, FindClose ends them.
using unique_hfind = basic_unique_handle<FindClose, invalid_handle_value>;
