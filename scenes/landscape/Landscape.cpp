#include "scenes/landscape/Landscape.h"

namespace Landscape {

void Load() {}
void Release() {}
void Start(int) {}
void Stop() {}
void Update() {}
void Render() {}

}  // namespace Landscape
