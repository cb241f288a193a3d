#include "app/Configure.h"

bool Configure(const std::vector<std::u16string>&) { return false; }
bool ParseCommandLine(Settings&, const std::vector<std::u16string>&) { return false; }
bool RunConfigDialog() { return false; }
