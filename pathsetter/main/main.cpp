// pathsetter <mode 1-4> <directory> [variable]
#include "pathsetter/PathSetter.h"

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    // Skips argv[0], the program's own name, so the mode becomes element 0.
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return runPathSetterArguments(arguments);
}
