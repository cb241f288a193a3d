#pragma once

namespace Totem {

void Load();
void Release();
void Start(float speedFactor, bool bannerFlag);
void Stop();
void Update();
void Render();

}  // namespace Totem
