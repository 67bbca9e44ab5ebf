// Tessik, the figure add-in: everything happens in the start procedure and its window.
#include "figure/editor/mStartup.h"

int main(int argc, char** argv) { return figure::Main(argc, argv); }
