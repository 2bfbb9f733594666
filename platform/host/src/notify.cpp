/*
 * Keeps a shared list of callbacks, each keyed by procedure, parameter and notification code, and
 * calls the matching ones when a code is broadcast. A registration that is already listed is not
 * added again, and unregistering removes that one entry. AnnounceNodeCreated records a
 * node-created event before it broadcasts NOTIFY_NODE_CREATED with the node.
 */
#include "host/notify.h"

#include <algorithm>

#include "host/inode.h"
#include "host_state.h"
#include "win/event_log.h"

namespace {

std::vector<NotificationEntry>::iterator Find(NOTIFYPROC proc, void* param, int code) {
    auto& list = State().notifications;
    return std::find_if(list.begin(), list.end(), [&](const NotificationEntry& e) {
        return e.proc == proc && e.param == param && e.code == code;
    });
}

}  // namespace

int RegisterNotification(NOTIFYPROC proc, void* param, int code) {
    // A null procedure is refused; registering an existing entry again still returns TRUE.
    if (!proc) return FALSE;
    if (Find(proc, param, code) == State().notifications.end())
        State().notifications.push_back({proc, param, code});
    return TRUE;
}

int UnRegisterNotification(NOTIFYPROC proc, void* param, int code) {
    auto it = Find(proc, param, code);
    if (it == State().notifications.end()) return FALSE;
    State().notifications.erase(it);
    return TRUE;
}

void BroadcastNotification(int code, void* callParam) {
    // Works on a copy so callbacks may register or unregister while it runs; entries added
    // meanwhile are not called this round.
    const std::vector<NotificationEntry> snapshot = State().notifications;
    for (const NotificationEntry& e : snapshot) {
        // Skips entries that an earlier callback unregistered.
        if (e.code != code || Find(e.proc, e.param, e.code) == State().notifications.end())
            continue;
        NotifyInfo info{code, callParam};
        e.proc(e.param, &info);
    }
}

void AnnounceNodeCreated(INode* node) {
    WinStandIn::Event event;
    event.kind = WinStandIn::EventKind::NodeCreated;
    event.node = node->GetHandle();
    event.text = node->GetName();
    WinStandIn::RecordEvent(event);
    BroadcastNotification(NOTIFY_NODE_CREATED, node);
}
