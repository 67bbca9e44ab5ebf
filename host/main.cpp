// Orvanel, the host: everything happens in the start procedure and the windows it opens.
#include "host/ui/mStartup.h"

int main(int argc, char** argv) { return host::Main(argc, argv); }
