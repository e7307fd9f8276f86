// Entry point of the window program: the application object is the program's
// global; everything else is the framework's and the window layer's.
#include "platform/framework/Application.h"

int main(int argc, char** argv) {
    return platform::RunApplication(argc, argv);
}
