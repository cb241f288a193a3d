/*
 * Checks that an EffectPass object opens pass 0 when constructed and closes it when destroyed,
 * also when an exception leaves the scope. CallLog stands in for the effect and records the calls
 * in order; the tests add "draw" to the same list, so one comparison proves the whole sequence.
 */
#include "platform/EffectPass.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Records the pass calls; everything else is a no-op.
class CallLog : public gfx::Effect {
public:
    std::vector<std::string> calls;
    bool SetTechnique(const char*) override { return true; }
    void Begin(uint32_t* passes, uint32_t) override
    {
        // The count is an optional output, so a caller may pass null.
        if (passes)
            *passes = 1;
        calls.push_back("Begin");
    }
    void BeginPass(uint32_t pass) override { calls.push_back("BeginPass " + std::to_string(pass)); }
    void CommitChanges() override {}
    void EndPass() override { calls.push_back("EndPass"); }
    void End() override { calls.push_back("End"); }
    void SetVector(const char*, const gfx::Vector4&) override {}
    void SetMatrix(const char*, const gfx::Matrix&) override {}
    void SetFloat(const char*, float) override {}
    void SetTexture(const char*, gfx::Texture*) override {}
};

const std::vector<std::string> WholePass = {"Begin", "BeginPass 0", "draw", "EndPass", "End"};

}  // namespace

TEST(EffectPass, WrapsTheDrawInPassZero)
{
    CallLog effect;
    {
        // The inner scope ends the pass before the calls are compared; without it "EndPass" and
        // "End" would still be missing.
        const gfx::EffectPass pass(effect);
        effect.calls.push_back("draw");
    }
    EXPECT_EQ(effect.calls, WholePass);
}

TEST(EffectPass, EndsThePassWhenTheDrawThrows)
{
    CallLog effect;
    EXPECT_THROW(
        {
            const gfx::EffectPass pass(effect);
            effect.calls.push_back("draw");
            throw std::runtime_error("draw failed");
        },
        std::runtime_error);
    EXPECT_EQ(effect.calls, WholePass);
}
