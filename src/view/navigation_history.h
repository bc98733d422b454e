// NavigationHistory: the viewer's Back and Forward, as a browser keeps them.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

namespace tavik {

/// Addresses visited before and after the current one. A jump remembers where
/// it came from and forgets what lay ahead; Back and Forward trade the current
/// address with the nearest one on the other side. Holds at most `limit`
/// addresses behind (the oldest go first).
class NavigationHistory {
public:
    explicit NavigationHistory(std::size_t limit = 1000) : limit_(limit) {}

    /// A jump from `from` elsewhere: `from` is remembered for Back, Forward is emptied.
    void jumped(int from);
    /// The address Back goes to from `current` (which Forward then returns to), or nothing.
    std::optional<int> back(int current);
    /// The address Forward goes to from `current` (which Back then returns to), or nothing.
    std::optional<int> forward(int current);

    bool canGoBack() const { return !behind_.empty(); }
    bool canGoForward() const { return !ahead_.empty(); }
    void clear();

private:
    std::size_t limit_;
    std::vector<int> behind_;  // nearest last
    std::vector<int> ahead_;   // nearest last
};

}  // namespace tavik
