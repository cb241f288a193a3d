/*
 * Entry points of the disc scene; Load precedes Start, Release ends both.
 */
#pragma once

namespace Circle {

void Load();
void Release();
void Start();
void Stop();
void Update();
void Render();

}  // namespace Circle
