// A closed range of time over which a value is valid.
#pragma once

#include <algorithm>

#include "host/types.h"

class Interval {
public:
    // The default interval is empty.
    Interval() = default;
    Interval(TimeValue start, TimeValue end) : start_(start), end_(end) {}

    TimeValue Start() const { return start_; }
    TimeValue End() const { return end_; }
    void Set(TimeValue start, TimeValue end) {
        start_ = start;
        end_ = end;
    }
    void SetInfinite() { Set(TIME_NegInfinity, TIME_PosInfinity); }
    void SetEmpty() { Set(TIME_NegInfinity, TIME_NegInfinity); }
    bool Empty() const { return start_ == TIME_NegInfinity && end_ == TIME_NegInfinity; }
    // An empty interval would otherwise contain TIME_NegInfinity itself, since its start and end
    // both sit there; the Empty check rules that out.
    bool InInterval(TimeValue t) const { return !Empty() && start_ <= t && t <= end_; }

    // Intersection; an interval that does not overlap becomes empty.
    Interval& operator&=(const Interval& o) {
        // Example: [0,100] &= [50,200] gives s=50 and e=100, so the result is [50,100]. [0,10] &=
        // [20,30] gives s=20, which is past e=10, so the result is empty.
        const TimeValue s = std::max(start_, o.start_);
        const TimeValue e = std::min(end_, o.end_);
        if (Empty() || o.Empty() || s > e)
            SetEmpty();
        else
            Set(s, e);
        return *this;
    }
    // Compares the raw ends only, so every empty interval equals NEVER.
    bool operator==(const Interval& o) const { return start_ == o.start_ && end_ == o.end_; }
    bool operator!=(const Interval& o) const { return !(*this == o); }

private:
    TimeValue start_ = TIME_NegInfinity;
    TimeValue end_ = TIME_NegInfinity;
};

// Both ends at TIME_NegInfinity is exactly how Empty() recognises an empty interval.
inline const Interval FOREVER(TIME_NegInfinity, TIME_PosInfinity);
inline const Interval NEVER(TIME_NegInfinity, TIME_NegInfinity);
