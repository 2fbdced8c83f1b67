#pragma once
// Owning wrappers for kernel handles. Windows uses two "empty" values:
// most handles are null when absent, file handles from CreateFileW are
// INVALID_HANDLE_VALUE. Mixing them up closes a bogus handle, so each
// convention gets its own type.
#include <windows.h>

#include <utility>

template <HANDLE (*empty_value)()>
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
        if (valid()) CloseHandle(handle_);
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
using unique_handle = basic_unique_handle<null_handle_value>;
// Files from CreateFileW and find handles' cousins: INVALID_HANDLE_VALUE means none.
using unique_hfile = basic_unique_handle<invalid_handle_value>;
