#include "scenes/fluid/Fluid.h"

namespace Fluid {

void Load() {}
void Release() {}
void Start() {}
void Stop() {}
void Update() {}
void Inject() {}
void RenderLayer() {}
void RenderTunnel(float, float, float, float, float, float) {}

}  // namespace Fluid
