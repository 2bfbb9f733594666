// Process-wide state of the host stand-in, shared by its source files.
#pragma once

#include <string>
#include <vector>

#include "host/host_app.h"
#include "host/notify.h"

struct NotificationEntry {
    NOTIFYPROC proc;
    void* param;
    int code;
};

struct HostState {
    std::vector<NotificationEntry> notifications;
    std::vector<HINSTANCE> localeModules;
    int failingAllocations = 0;
    bool failLayerCreation = false;
    bool failLayerProperties = false;
    bool failXRefRequests = false;
    bool failNodeCloning = false;
    std::vector<std::wstring> assertionReports;
};

class INode;

// Records the new node in the event log and tells the notification
// callbacks about it.
void AnnounceNodeCreated(INode* node);

// Never destroyed: plug-in objects may still be in the scene at exit, after
// their modules are gone.
HostState& State();
