/*
 * Hands the command line to runKuvaro and returns its exit code.
 */
#include "shell/Startup.h"

int main(int argc, char** argv) { return kuvaro::runKuvaro(argc, argv); }
