// tessik_driven: Tessik as the cross-process and end-to-end tests run it, the same program with its
// automated user built in. Built for the tests only; never installed.
#include "figure/driven/AutomatedUser.h"

int main(int argc, char** argv) {
    return plat::RunAddIn(argc, argv, figure::AutomatedUser::DrivenProgram());
}
