// Zephon: the application's executable.

#include "mac/shell/application_main.h"

int main(int argc, char** argv) { return LApplicationMain(argc, argv); }
