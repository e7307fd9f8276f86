// Entry point of the window program: the application object is the program's
// global; everything else is the layer's.
#include "Application.h"

int main(int argc, char** argv) {
    return platform::RunApplication(argc, argv);
}
