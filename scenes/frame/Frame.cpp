/*
 * Draws one wire-frame look at a time, using resources that LoadPart fills and a run-time record
 * that Start sets up and Stop resets. Start passes a look to ApplyLook, which turns its gradient
 * stops into polynomial coefficients and switches the scene on. Render then asks for the camera of
 * the look's model and draws background, edges, endings and faces through one shared effect. The
 * graphics device must exist before loading, and loading must come before anything can be seen.
 */
#include "scenes/frame/Frame.h"

#include <numbers>
#include <string>

#include "core/Settings.h"
#include "core/DemoClock.h"
#include "Common/TextCodePage.h"
#include "platform/EffectPass.h"
#include "platform/Warning.h"
#include "core/Matrix.h"
#include "core/StageTimes.h"
#include "scenes/frame/FrameCamera.h"
#include "scenes/frame/FrameState.h"
#include "scenes/frame/ObjReader.h"

namespace Frame {

namespace {

FrameResources resources;
FrameState state;

constexpr float fieldOfView = static_cast<float>(55 * std::numbers::pi / 180);  // vertical, 55 degrees

// "Data/Frame/Tube.obj" is the Tube model.
std::string FrameModelName(int index)
{
    const std::string path = frameModelFiles[index];
    const size_t slash = path.rfind('/'), dot = path.rfind('.');
    // With no slash, rfind gives npos and npos + 1 wraps to 0, so the name starts at the beginning
    // of the path.
    return path.substr(slash + 1, dot - slash - 1);
}

gfx::Vector4 Row(const gfx::Matrix& m, int row)
{
    return {m.m[row][0], m.m[row][1], m.m[row][2], m.m[row][3]};
}

gfx::Texture* TextureOf(FacesTexture facesTexture)
{
    // The pointers returned are borrowed. The white texture is shared and is not among the
    // resources that Release frees.
    switch (facesTexture) {
    case FacesTexture::LineTriangles: return resources.lineTrianglesTexture.get();
    case FacesTexture::Rubber: return resources.rubberTexture.get();
    default: return whiteTexture.get();
    }
}

// Runs the one pass of `technique` around a draw call.
template <typename Draw>
void DrawPass(const char* technique, Draw draw)
{
    // Dereferenced without a test: Render returns before any draw when the effect is absent.
    gfx::Effect& effect = *resources.frameEffect;
    effect.SetTechnique(technique);
    // The pass object must live until draw() returns, and callers set the effect's parameters
    // before coming here.
    const gfx::EffectPass pass(effect);
    draw();
}

void DrawBackground(const gfx::Matrix& view)
{
    const float w = settings.screenWidth, h = settings.screenHeight;
    const float vertices[4][4] = {
        {-0.5f, -0.5f, 0.5f, 1.0f},
        {w - 0.5f, -0.5f, 0.5f, 1.0f},
        {-0.5f, h - 0.5f, 0.5f, 1.0f},
        {w - 0.5f, h - 0.5f, 0.5f, 1.0f},
    };
    gfx::Effect& effect = *resources.frameEffect;
    device->SetFVF(gfx::VertexFormat::Xyzrhw);
    // The inverse view leads from camera space back to world space, so the gradient can follow
    // where the camera looks.
    effect.SetMatrix("Bkg_ViewInv", Inverse(view));
    effect.SetVector("Bkg_RenderTargetSize", {w, h, 0.0f, 1.0f});
    effect.SetVector("Bkg_ColorA", state.backgroundA);
    effect.SetVector("Bkg_ColorB", state.backgroundB);
    effect.SetVector("Bkg_ColorC", state.backgroundC);
    // Four vertices make a strip of two triangles; the stride of 16 bytes is four floats.
    DrawPass("Bkg", [&] { device->DrawPrimitiveUP(gfx::PrimitiveType::TriangleStrip, 2, vertices, 16); });
}

void DrawEdges(const FrameModel& model, const gfx::Matrix& world, const gfx::Matrix& view,
               const gfx::Matrix& projection, const Vec3& eye)
{
    if (model.edgeIndices.empty())
        return;
    gfx::Effect& effect = *resources.frameEffect;
    device->SetFVF(gfx::VertexFormat::XyzTex4);
    effect.SetMatrix("WorldViewProj", Multiply(Multiply(world, view), projection));
    // The edge vertices are in model space, so the eye is brought there too, by undoing the world
    // transform.
    effect.SetVector("EyePos", Transform({eye.x, eye.y, eye.z, 1.0f}, Inverse(world)));
    effect.SetVector("Edge_Color", state.currentLook.edgeColor);
    effect.SetFloat("EdgeRadius", state.currentLook.edgeRadius);
    DrawPass("Edges", [&] {
        // Each edge has four vertices and six indices, so dividing the index count by 3 gives two
        // triangles per edge.
        device->DrawIndexedPrimitiveUP(gfx::PrimitiveType::TriangleList, 0,
                                       static_cast<uint32_t>(model.edgeVertices.size()),
                                       static_cast<uint32_t>(model.edgeIndices.size() / 3), model.edgeIndices.data(),
                                       model.edgeVertices.data(), sizeof(WireVertex));
    });
}

void DrawEndings(const FrameModel& model, const gfx::Matrix& world, const gfx::Matrix& view,
                 const gfx::Matrix& projection)
{
    if (model.endingIndices.empty())
        return;
    const gfx::Matrix worldView = Multiply(world, view);
    // Rows 0 and 1 of the inverse world-view matrix are the camera's right and up axes in model
    // space. Quads spread along them face the camera however the model is turned.
    const gfx::Matrix cameraAxes = Inverse(worldView);
    gfx::Effect& effect = *resources.frameEffect;
    device->SetFVF(gfx::VertexFormat::XyzTex4);
    effect.SetMatrix("WorldViewProj", Multiply(worldView, projection));
    effect.SetVector("RightVec", Row(cameraAxes, 0));
    effect.SetVector("UpVec", Row(cameraAxes, 1));
    effect.SetTexture("MainTexture", resources.endingTexture.get());
    effect.SetVector("Edge_Color", state.currentLook.edgeColor);
    effect.SetFloat("EdgeRadius", state.currentLook.edgeRadius);
    DrawPass("Endings", [&] {
        device->DrawIndexedPrimitiveUP(gfx::PrimitiveType::TriangleList, 0,
                                       static_cast<uint32_t>(model.endingVertices.size()),
                                       static_cast<uint32_t>(model.endingIndices.size() / 3),
                                       model.endingIndices.data(), model.endingVertices.data(), sizeof(WireVertex));
    });
}

void DrawFaces(const FrameModel& model, const gfx::Matrix& world, const gfx::Matrix& view,
               const gfx::Matrix& projection)
{
    if (model.faceVertices.empty())
        return;
    gfx::Effect& effect = *resources.frameEffect;
    device->SetFVF(gfx::VertexFormat::XyzTex1);
    // The endings use the same MainTexture parameter, so it has to be set again here.
    // WorldViewProj is also set in each draw, since an earlier one may have returned on an empty
    // model.
    effect.SetTexture("MainTexture", TextureOf(state.currentLook.facesTexture));
    effect.SetMatrix("WorldViewProj", Multiply(Multiply(world, view), projection));
    effect.SetVector("Faces_Color", state.currentLook.facesColor);
    DrawPass("Faces", [&] {
        device->DrawPrimitiveUP(gfx::PrimitiveType::TriangleList, static_cast<uint32_t>(model.faceVertices.size() / 3),
                                model.faceVertices.data(), sizeof(FaceVertex));
    });
}

}  // namespace

FrameResources& Resources()
{
    return resources;
}

FrameState& State()
{
    return state;
}

namespace {

void LoadModel(int index)
{
    FrameModel& model = resources.frameModels[index];
    // BuildFrameModel appends to the model, so loading a part a second time would double its
    // contents without this.
    ClearFrameModel(model);
    const ObjLoadState read = ReadObjFile(common::Utf8ToUtf16(frameModelFiles[index]));
    std::string problem = read.problem;
    // Going over the limit replaces any problem the reader reported. The model is then left empty,
    // faces included, so the warning below says it is not drawn.
    if (!BuildFrameModel(read, model))
        problem = "more than " + std::to_string(MaxFrameModelQuads) + " edges or endings";
    if (problem.empty())
        return;
    // Whatever the file still holds is drawn; the warning says whether anything is.
    const bool drawn = !model.edgeIndices.empty() || !model.faceVertices.empty();
    const std::string name = FrameModelName(index);
    platform::Warning(frameModelFiles[index], problem,
                      drawn ? "playing with the " + name + " model as read" : "playing without the " + name + " model");
}

}  // namespace

// The header spells the number of parts out; this stops the build if the number of models changes
// without it.
static_assert(LoadParts == 1 + FrameModelCount);

void Load()
{
    for (int part = 0; part < LoadParts; ++part)
        LoadPart(part);
}

void LoadPart(int part)
{
    // Parts 1 to 6 load models 0 to 5, and part 0 the effect and textures. The part must lie below
    // LoadParts, as it becomes an array index.
    if (part > 0) {
        LoadModel(part - 1);
        return;
    }
    resources.frameEffect = gfx::CreateEffectFromFile(*device, "Data/Frame.fo", "playing without the wire frames");
    resources.endingTexture = gfx::CreateTextureFromFile(*device, "Data/Ending.dds",
                                                         "the wire frames' end points draw black");
    resources.lineTrianglesTexture = gfx::CreateTextureFromFile(*device, "Data/LineTriangles.dds",
                                                                "the wire frames' patterned faces draw black");
    resources.rubberTexture = gfx::CreateTextureFromFile(*device, "Data/Rubber.dds",
                                                         "the wire frames' rubber faces draw black");
}

void Release()
{
    // The state goes first, which makes the scene inactive before its resources disappear.
    state = {};
    for (int index = FrameModelCount - 1; index >= 0; --index)
        ClearFrameModel(resources.frameModels[index]);
    resources.rubberTexture.reset();
    resources.lineTrianglesTexture.reset();
    resources.endingTexture.reset();
    resources.frameEffect.reset();
}

void ApplyLook(const FrameLook& look)
{
    // Each colour channel becomes a parabola a s^2 + b s + c through the stops at s = -1, 0 and 1.
    // Stops 0.3, 1.0 and 0.4 give a = -0.65, b = 0.05 and c = 1.0; s = -1 then returns 0.3 and s =
    // 1 returns 0.4.
    state.currentLook = look;
    const auto coefficients = [](float c0, float c1, float c2, float& a, float& b, float& c) {
        a = static_cast<float>((double(c0) - 2.0 * double(c1) + double(c2)) / 2.0);
        b = static_cast<float>((double(c2) - double(c0)) / 2.0);
        c = c1;
    };
    const gfx::Vector4* stops = look.backgroundColors;
    // Only x, y and z are fitted below; w stays 0, whatever alpha the stops have.
    state.backgroundA = state.backgroundB = state.backgroundC = {0.0f, 0.0f, 0.0f, 0.0f};
    coefficients(stops[0].x, stops[1].x, stops[2].x, state.backgroundA.x, state.backgroundB.x, state.backgroundC.x);
    coefficients(stops[0].y, stops[1].y, stops[2].y, state.backgroundA.y, state.backgroundB.y, state.backgroundC.y);
    coefficients(stops[0].z, stops[1].z, stops[2].z, state.backgroundA.z, state.backgroundB.z, state.backgroundC.z);
    state.frameActive = true;
}

void Start(int variant)
{
    // Starting the current variant again changes nothing, so callers may repeat the call.
    if (variant == state.currentVariant)
        return;
    // Switched off first, so a variant outside the table leaves the scene inactive; ApplyLook
    // switches it on again for a valid one.
    state.frameActive = false;
    if (variant >= 0 && variant < FrameLookCount)
        ApplyLook(frameLooks[variant]);
    state.currentVariant = variant;
}

void Stop()
{
    // Only the run-time record is reset. Models, textures and effect stay, so Start works again
    // without loading.
    state = {};
}

void Render()
{
    if (!state.frameActive)
        return;
    const double t = DemoSeconds();
    const float aspect = settings.screenWidth / settings.screenHeight;
    const int modelIndex = state.currentLook.model;
    // One index picks both the model and its camera path, so the two always belong together.
    const FrameCamera camera = FrameCameraAt(modelIndex, t);
    const gfx::Matrix view = LookToViewMatrix(camera.eye, camera.direction, camera.up);
    const gfx::Matrix projection = PerspectiveFov(fieldOfView, aspect);

    // Depth is cleared to the far value even when the effect is missing. Colour is not cleared,
    // because the background covers the whole screen.
    device->Clear(gfx::ClearZBuffer, 0, 1.0f, 0);
    if (!resources.frameEffect)
        return;  // an absent effect draws nothing
    const FrameModel& model = resources.frameModels[modelIndex];
    // The background comes first, as it would cover whatever was drawn before it. Each MarkStage
    // names the work just finished, so it has to stay behind its draw call.
    DrawBackground(view);
    MarkStage(StageGroup::Scene, "background");
    DrawEdges(model, camera.world, view, projection, camera.eye);
    MarkStage(StageGroup::Scene, "edges");
    DrawEndings(model, camera.world, view, projection);
    MarkStage(StageGroup::Scene, "endings");
    DrawFaces(model, camera.world, view, projection);
    MarkStage(StageGroup::Scene, "faces");
}

}  // namespace Frame
