/*
 * Records each assertion message in the host state, null as empty.
 */
#include "host/assertion.h"

#include "host_state.h"

void assert1(const MCHAR* message) {
    State().assertionReports.emplace_back(message ? message : L"");
}
