// orvanel_driven: Orvanel as the end-to-end tests run it, the same program with its automated
// user built in. Built for the tests only; never installed.
#include "host/driven/AutomatedHost.h"
#include "host/ui/mStartup.h"

int main(int argc, char** argv) {
    return host::Main(argc, argv, host::AutomatedHost::Start);
}
