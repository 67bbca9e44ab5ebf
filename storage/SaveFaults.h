// Where saving can be made to fail on purpose. CI runs as root, for whom folder permissions
// stop nothing, so the tests (storage/tests/SaveFailure.h) make a chosen step of every following
// save fail as if the system had returned an error number. Programs never set it.
#pragma once

#include <atomic>

namespace storage::detail {

enum class SaveStep {
    MakeTemp,  // creating the temporary file beside the target
    Write,     // writing the bytes (fails after half of them are written)
    Sync,      // fsync of the temporary file
    Rename,    // renaming the temporary file over the target
};

// The step that fails (-1: none) and the error number it fails with (0: none).
extern std::atomic<int> failingSaveStep;
extern std::atomic<int> failingSaveError;

}  // namespace storage::detail
