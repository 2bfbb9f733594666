// The host's assertion handler: plug-ins report a broken expectation through
// it and carry on. The host records each report (HostApp::AssertionReports).
#pragma once

#include "host/types.h"

void assert1(const MCHAR* message);
