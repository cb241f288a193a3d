#include "scenes/frame/Frame.h"

namespace Frame {

void Load() {}
void Release() {}
void Start(int) {}
void Stop() {}
void Render() {}

}  // namespace Frame
