#include "scenes/totem/Totem.h"

namespace Totem {

void Load() {}
void Release() {}
void Start(float, bool) {}
void Stop() {}
void Update() {}
void Render() {}

}  // namespace Totem
