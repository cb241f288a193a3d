#pragma once
// One draw through an effect's pass 0: Begin and BeginPass on entry, EndPass and End on every way
// out, so a draw that throws still leaves the device's render states as they were.
#include "platform/Graphics.h"

namespace gfx {

class EffectPass {
public:
    explicit EffectPass(Effect& effect) : effect_(effect)
    {
        uint32_t passes = 0;
        effect_.Begin(&passes, 0);
        effect_.BeginPass(0);
    }
    ~EffectPass()
    {
        effect_.EndPass();
        effect_.End();
    }
    EffectPass(const EffectPass&) = delete;
    EffectPass& operator=(const EffectPass&) = delete;

private:
    Effect& effect_;
};

}  // namespace gfx
