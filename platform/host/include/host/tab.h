// The host's plain growable table.
#pragma once

#include <vector>

template <class T>
class Tab {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    void ZeroCount() { items_.clear(); }
    void SetCount(int n) { items_.resize(n < 0 ? 0 : static_cast<size_t>(n)); }
    // Appends count items (none when count is not positive); returns the
    // index of the first.
    int Append(int count, const T* items) {
        const int at = Count();
        if (count > 0) items_.insert(items_.end(), items, items + count);
        return at;
    }
    int AppendNode(const T& item) {
        items_.push_back(item);
        return Count() - 1;
    }
    T& operator[](int i) { return items_[static_cast<size_t>(i)]; }
    const T& operator[](int i) const { return items_[static_cast<size_t>(i)]; }
    T* Addr(int i) { return &items_[static_cast<size_t>(i)]; }

private:
    std::vector<T> items_;
};
