// NavigationHistory: the viewer's Back and Forward, as a browser keeps them.
#include "view/navigation_history.h"

namespace tavik {

void NavigationHistory::jumped(int from) {
    if (behind_.empty() || behind_.back() != from) behind_.push_back(from);
    if (behind_.size() > limit_) behind_.erase(behind_.begin());
    ahead_.clear();
}

std::optional<int> NavigationHistory::back(int current) {
    if (behind_.empty()) return std::nullopt;
    const int to = behind_.back();
    behind_.pop_back();
    ahead_.push_back(current);
    return to;
}

std::optional<int> NavigationHistory::forward(int current) {
    if (ahead_.empty()) return std::nullopt;
    const int to = ahead_.back();
    ahead_.pop_back();
    behind_.push_back(current);
    return to;
}

void NavigationHistory::clear() {
    behind_.clear();
    ahead_.clear();
}

}  // namespace tavik
