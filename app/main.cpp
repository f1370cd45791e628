/*
 * Passes the arguments to WinMain and returns its exit status.
 */
#include "app/startup.h"

int main(int argc, char **argv) {
    return varnik::app::WinMain(argc, argv);
}
