// The host's broadcast notifications: callbacks registered per code.
#pragma once

struct NotifyInfo {
    int intcode;
    void* callParam;
};

using NOTIFYPROC = void (*)(void* param, NotifyInfo* info);

constexpr int NOTIFY_PRE_EXPORT = 0x1B;
constexpr int NOTIFY_POST_EXPORT = 0x1C;
constexpr int NOTIFY_EXPORT_FAILED = 0x1D;
// Sent for every node the host makes or clones, once it stands in the scene;
// callParam is the new node.
constexpr int NOTIFY_NODE_CREATED = 0x45;

// TRUE when registered; registering the same (proc, param, code) twice keeps one.
int RegisterNotification(NOTIFYPROC proc, void* param, int code);
// TRUE when that registration existed.
int UnRegisterNotification(NOTIFYPROC proc, void* param, int code);
// Calls every callback registered for code, in registration order. A callback
// removed during the broadcast is not called afterwards.
void BroadcastNotification(int code, void* callParam = nullptr);
