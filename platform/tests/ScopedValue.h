// Program-wide values (the scale, the drawing context, a handler, a program's window) set for
// one test and put back when it ends, however it ends.
#pragma once

#include <utility>

namespace plat::test {

template <typename T>
class ScopedValue {
public:
    ScopedValue(T& target, T value) : target_(target), previous_(std::move(target)) { target_ = std::move(value); }
    ~ScopedValue() { target_ = std::move(previous_); }
    ScopedValue(const ScopedValue&) = delete;
    ScopedValue& operator=(const ScopedValue&) = delete;

    // The value before the scope began.
    const T& Previous() const { return previous_; }

private:
    T& target_;
    T previous_;
};

// A program's window seam (equation::SetWindow, graph::SetWindow, figure::SetWindow) with a
// stand-in installed for one test; the window installed before comes back when it ends.
template <typename Service>
class ScopedService {
public:
    using Install = Service* (*)(Service*);
    ScopedService(Install install, Service& service) : install_(install), previous_(install(&service)) {}
    ~ScopedService() { install_(previous_); }
    ScopedService(const ScopedService&) = delete;
    ScopedService& operator=(const ScopedService&) = delete;

    // The one installed before the scope began (null: none).
    Service* Previous() const { return previous_; }

private:
    Install install_;
    Service* previous_;
};

}  // namespace plat::test
