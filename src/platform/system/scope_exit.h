#pragma once
#include <exception>
#include <utility>

namespace sys {

// Runs a clean-up when the scope ends, however it ends: what must be closed or put back on every
// way out is written once. While an exception is on its way out, one thrown by the clean-up is
// dropped so that the first failure is the one reported; on a normal exit it propagates.
template <typename Fn> class ScopeExit
{
  public:
    explicit ScopeExit(Fn fn) : fn(std::move(fn)) {}
    ~ScopeExit() noexcept(false)
    {
        if (std::uncaught_exceptions() == exceptionsAtStart) {
            fn();
            return;
        }
        try {
            fn();
        } catch (...) {
        }
    }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

  private:
    Fn fn;
    int exceptionsAtStart = std::uncaught_exceptions();
};

} // namespace sys
