#pragma once
// Everything a test can set for the whole process, put back to a fresh launch's values: the writes still
// in flight are waited for, then every registered reset of the process state runs.
#include "game/core/SaveManager.h"
#include "platform/ProcessState.h"

using namespace deepnib;

namespace dn::test {

inline void ResetProcessState() {
    SaveManager::FinishWriting();  // no write of an earlier test lands in (or reports on) a later one
    ProcessState::ResetAll();
}

}  // namespace dn::test
