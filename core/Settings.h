#pragma once
#include <cstdint>
#include <memory>

namespace gfx {
class Device;
class Font;
class Texture;
}  // namespace gfx

// The presentation block keeps the Direct3D member names; the values are Direct3D's constants.
struct PresentParameters {
    uint32_t BackBufferWidth = 0;
    uint32_t BackBufferHeight = 0;
    uint32_t BackBufferFormat = 21;  // A8R8G8B8
    uint32_t BackBufferCount = 0;
    uint32_t MultiSampleType = 0;
    uint32_t MultiSampleQuality = 0;
    uint32_t SwapEffect = 1;  // DISCARD
    int32_t Windowed = 0;     // 0 = full screen
    int32_t EnableAutoDepthStencil = 1;
    uint32_t AutoDepthStencilFormat = 75;  // D24S8
    uint32_t Flags = 2;                    // DISCARD_DEPTHSTENCIL
    uint32_t FullScreen_RefreshRateInHz = 0;
    uint32_t PresentationInterval = 0;  // DEFAULT
};

constexpr uint32_t PresentIntervalDefault = 0;
constexpr uint32_t PresentIntervalOne = 1;
constexpr uint32_t PresentIntervalImmediate = 0x80000000u;

// Settings::displayMask bits: which parts of the display mode have been given so far.
constexpr uint32_t DisplayWidthGiven = 1;
constexpr uint32_t DisplayHeightGiven = 2;
constexpr uint32_t DisplayRefreshRateGiven = 4;
constexpr uint32_t DisplaySettled = DisplayWidthGiven | DisplayHeightGiven | DisplayRefreshRateGiven;

struct Settings {
    PresentParameters presentParameters;
    bool logConsole = false;
    bool musicEnabled = true;
    bool performanceMonitor = false;
    float musicVolume = 1.0f;
    float screenWidth = 0.0f;
    float screenHeight = 0.0f;
    uint32_t displayMask = 0;  // 1 width, 2 height, 4 refresh rate given; 7 = settled
};

extern Settings settings;

// Shell objects, created while the window is created and released last.
extern std::unique_ptr<gfx::Device> device;
extern std::unique_ptr<gfx::Font> creditsFont;
extern std::unique_ptr<gfx::Texture> whiteTexture;
