#pragma once

namespace Fluid {

void Load();
void Release();
void Start();
void Stop();
void Update();
void Inject();
void RenderLayer();
void RenderTunnel(float amplitudeX, float amplitudeY, float scrollSpeed, float swing, float frequencyX,
                  float frequencyY);

}  // namespace Fluid
