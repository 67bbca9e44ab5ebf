// Program-wide values (the scale, the drawing context, a handler) set for one test and put back
// when it ends, however it ends.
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

}  // namespace plat::test
