// Curvane, the graph add-in: everything happens in the start procedure and its window.
#include "graph/ui/mStartup.h"

int main(int argc, char** argv) { return graph::Main(argc, argv); }
