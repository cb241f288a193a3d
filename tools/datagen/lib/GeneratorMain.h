#pragma once
// The shell every generator program shares: `Name <DataDir>` runs `generate` on the data folder;
// a wrong command line prints the usage and ends with UsageStatus, a failure prints what went
// wrong after the program's name and ends with 1.
#include <functional>
#include <string>

namespace datagen {

constexpr int UsageStatus = 2;

int GeneratorMain(int argc, char** argv, const char* name,
                  const std::function<void(const std::string& dataDir)>& generate);

}  // namespace datagen
