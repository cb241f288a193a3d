/*
 * Runs one generator program's work and maps the outcome to an exit status; only exceptions
 * derived from std::exception are caught, others pass on to the caller.
 */
#include "tools/datagen/lib/GeneratorMain.h"

#include <cstdio>
#include <exception>

namespace datagen {

int GeneratorMain(int argc, char** argv, const char* name,
                  const std::function<void(const std::string& dataDir)>& generate)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <DataDir>\n", name);
        return UsageStatus;
    }
    try {
        generate(argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", name, e.what());
        return 1;
    }
    return 0;
}

}  // namespace datagen
