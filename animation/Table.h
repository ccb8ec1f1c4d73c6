#pragma once

#include <array>
#include <cassert>

namespace veltany {

// The swarm's tables are numbered 1 … 100; this is the one place that maps them to storage.
template <typename T>
class Table {
public:
    static constexpr int First = 1;
    static constexpr int Last = 100;

    T& operator[](int i) {
        assert(i >= First && i <= Last);
        return items_[static_cast<std::size_t>(i - First)];
    }
    const T& operator[](int i) const {
        assert(i >= First && i <= Last);
        return items_[static_cast<std::size_t>(i - First)];
    }

private:
    std::array<T, Last - First + 1> items_{};
};

}  // namespace veltany
