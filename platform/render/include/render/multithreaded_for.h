// A loop body over indices that a renderer may spread over its threads; the
// caller decides whether and how it runs in parallel.
#pragma once

namespace VUtils {

class VRayCore;

class MultiThreadedFor {
public:
    virtual ~MultiThreadedFor();
    // Runs the body for index i on the render thread threadIndex (-1 off them).
    virtual void process(int i, int threadIndex) = 0;
    // Runs the body for every index from 0 to count - 1, spread over the
    // core's render threads, each call on a thread that is the render thread
    // it passes; returns when every index is done. The order of the calls
    // is not fixed.
    void run(int count, VRayCore& core);
};

}  // namespace VUtils
