#include "storage/tests/SaveFailure.h"

namespace storage::testing {

void InjectSaveFailure(SaveStep Step, int Error) {
    // The error is cleared first, so that a save running meanwhile never sees the new step
    // with the old error.
    detail::failingSaveError.store(0);
    detail::failingSaveStep.store(static_cast<int>(Step));
    detail::failingSaveError.store(Error);
}

void ClearSaveFailure() {
    detail::failingSaveError.store(0);
    detail::failingSaveStep.store(-1);
}

}  // namespace storage::testing
