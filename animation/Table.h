#pragma once

#include <array>
#include <cassert>

namespace veltany {

// The swarm's points are numbered 1 … 100, in every one of its tables.
inline constexpr int FirstPoint = 1;
inline constexpr int LastPoint = 100;

// A table of the swarm, indexed by point number: the one place that maps them to storage.
template <typename T>
class Table {
public:
    static constexpr int First = FirstPoint;
    static constexpr int Last = LastPoint;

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
