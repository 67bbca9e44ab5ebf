// Makes saves fail on purpose, for tests of what a failed save leaves behind.
#pragma once

#include "storage/SaveFaults.h"

namespace storage::testing {

using SaveStep = detail::SaveStep;

// Every save from now on fails at Step with Error; an Error of 0 ends the injection.
void InjectSaveFailure(SaveStep Step, int Error);
void ClearSaveFailure();

}  // namespace storage::testing
