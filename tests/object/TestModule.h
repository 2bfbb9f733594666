// Attaches the scatter object's code to a module handle carrying the
// deliverable's string table, once per test process, and lets tests see
// which rollout hooks were called.
#pragma once

#include <string>
#include <vector>

#include "ui/InterfaceHooks.h"

class HookRecorder : public Cobblane::IHookObserver {
public:
    HookRecorder() { Cobblane::SetHookObserver(this); }
    ~HookRecorder() override { Cobblane::SetHookObserver(nullptr); }
    void HookCalled(const char* hook) override { calls.emplace_back(hook); }
    int Count(const std::string& hook) const {
        int n = 0;
        for (const std::string& c : calls) n += (c == hook);
        return n;
    }
    std::vector<std::string> calls;
};
