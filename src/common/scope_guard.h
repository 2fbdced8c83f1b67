#pragma once
// Runs a clean-up on every early return; dismiss() once the work has
// succeeded and the clean-up must not happen, run_now() where it must happen
// before the scope ends (and then only that once).
#include <utility>

template <typename F>
class scope_guard {
public:
    explicit scope_guard(F f) : f_(std::move(f)) {}
    scope_guard(const scope_guard&) = delete;
    scope_guard& operator=(const scope_guard&) = delete;
    ~scope_guard() {
        if (active_) f_();
    }
    void dismiss() { active_ = false; }
    void run_now() {
        if (active_) f_();
        active_ = false;
    }

private:
    F f_;
    bool active_ = true;
};

template <typename F>
scope_guard<F> make_scope_guard(F f) {
    return scope_guard<F>(std::move(f));
}
