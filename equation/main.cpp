// Sumbrel, the equation add-in: everything happens in the start procedure and its window.
#include "equation/ui/mStartup.h"

int main(int argc, char** argv) { return equation::Main(argc, argv); }
