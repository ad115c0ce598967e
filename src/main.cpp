#include "app/forms/startup_window.h"

int main(int argc, char* argv[])
{
    return runProgram(argc, argv);
}
