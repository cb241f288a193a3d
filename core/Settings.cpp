/*
 * Defines the shared settings and shell objects; at exit the device is destroyed after font and
 * texture.
 */
#include "core/Settings.h"

#include "platform/Graphics.h"

Settings settings;
std::unique_ptr<gfx::Device> device;
std::unique_ptr<gfx::Font> creditsFont;
std::unique_ptr<gfx::Texture> whiteTexture;
