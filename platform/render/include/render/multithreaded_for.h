// A loop body over indices that a renderer may spread over its threads; the
// caller decides whether and how it runs in parallel.
#pragma once

namespace VUtils {

class MultiThreadedFor {
public:
    virtual ~MultiThreadedFor();
    // Runs the body for index i on the render thread threadIndex (-1 off them).
    virtual void process(int i, int threadIndex) = 0;
};

}  // namespace VUtils
