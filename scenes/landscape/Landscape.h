#pragma once

namespace Landscape {

void Load();
void Release();
void Start(int variant);
void Stop();
void Update();
void Render();

}  // namespace Landscape
