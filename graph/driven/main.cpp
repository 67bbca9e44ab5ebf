// curvane_driven: Curvane as the cross-process and end-to-end tests run it, the same program with
// its automated user built in. Built for the tests only; never installed.
#include "graph/driven/AutomatedUser.h"

int main(int argc, char** argv) {
    return plat::RunAddIn(argc, argv, graph::AutomatedUser::DrivenProgram());
}
