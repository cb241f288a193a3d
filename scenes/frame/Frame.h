#pragma once

namespace Frame {

void Load();
void Release();
void Start(int variant);
void Stop();
void Render();

}  // namespace Frame
