// An ordered list of pointers for the scene's big lists (a parent's children,
// a layer's nodes, a target's dependents), where tens of thousands of entries
// come and go. Appending and removing take constant time, amortised: a
// removed entry leaves a hole, the holes are closed in one pass once they
// outnumber the entries or the list is read by position, and a removal at
// either end leaves none. Order is kept; an item may stand more than once.
#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

template <class T>
class HoleList {
public:
    void Append(T* item) {
        where_[item].push_back(items_.size());
        items_.push_back(item);
        ++count_;
    }

    // Removes the first occurrence of item; false when it is not there.
    bool Remove(T* item) {
        auto found = where_.find(item);
        if (found == where_.end()) return false;
        std::vector<size_t>& places = found->second;
        const size_t at = places.front();
        places.erase(places.begin());
        if (places.empty()) where_.erase(found);
        items_[at] = nullptr;
        --count_;
        ++holes_;
        // Holes at either end are not kept.
        while (head_ < items_.size() && !items_[head_]) {
            ++head_;
            --holes_;
        }
        while (items_.size() > head_ && !items_.back()) {
            items_.pop_back();
            --holes_;
        }
        if (count_ == 0) {
            items_.clear();
            head_ = 0;
        }
        // As many holes inside as entries: close them now, so that the list
        // never holds more than twice its entries.
        if (holes_ > count_) Compact();
        return true;
    }

    bool Contains(T* item) const { return where_.count(item) != 0; }
    size_t Size() const { return count_; }
    bool Empty() const { return count_ == 0; }

    // The entries in order, without holes.
    const std::vector<T*>& Items() const {
        if (head_ > 0 || holes_ > 0) Compact();
        return items_;
    }
    // Entry i of the entries in order.
    T* At(size_t i) const {
        if (holes_ > 0) Compact();
        return items_[head_ + i];
    }

private:
    // Moves the entries to the front in order and renumbers their places.
    void Compact() const {
        size_t to = 0;
        for (size_t from = head_; from < items_.size(); ++from)
            if (items_[from]) items_[to++] = items_[from];
        items_.resize(to);
        where_.clear();
        for (size_t i = 0; i < items_.size(); ++i) where_[items_[i]].push_back(i);
        head_ = holes_ = 0;
    }

    // Compacting on a read changes only how the entries are stored.
    mutable std::vector<T*> items_;
    // Where each item stands in items_, first place first.
    mutable std::unordered_map<T*, std::vector<size_t>> where_;
    // items_ before head_ are holes; holes_ counts the holes after it.
    mutable size_t head_ = 0;
    mutable size_t holes_ = 0;
    size_t count_ = 0;
};
