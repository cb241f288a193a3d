#include "scenes/frame/Frame.h"

#include <string>

#include "core/Settings.h"
#include "core/DemoClock.h"
#include "Common/TextCodePage.h"
#include "platform/EffectPass.h"
#include "platform/Warning.h"
#include "core/Matrix.h"
#include "scenes/frame/FrameCamera.h"
#include "scenes/frame/ObjReader.h"

namespace Frame {

std::unique_ptr<gfx::Effect> frameEffect;
std::unique_ptr<gfx::Texture> endingTexture;
std::unique_ptr<gfx::Texture> lineTrianglesTexture;
std::unique_ptr<gfx::Texture> rubberTexture;
FrameModel frameModels[FrameModelCount];
float fieldOfView = 0.0f;
FrameLook currentLook{};
gfx::Vector4 backgroundA{}, backgroundB{}, backgroundC{};
bool frameActive = false;
int currentVariant = NoVariant;

const char* const frameModelFiles[FrameModelCount] = {
    "Data/Frame/Tube.obj",   "Data/Frame/CeilLines.obj", "Data/Frame/Tower.obj",
    "Data/Frame/Needles.obj", "Data/Frame/Flower.obj",   "Data/Frame/Framework.obj",
};

namespace {

// "Data/Frame/Tube.obj" is the Tube model.
std::string FrameModelName(int index)
{
    const std::string path = frameModelFiles[index];
    const size_t slash = path.rfind('/'), dot = path.rfind('.');
    return path.substr(slash + 1, dot - slash - 1);
}

gfx::Vector4 Row(const gfx::Matrix& m, int row)
{
    return {m.m[row][0], m.m[row][1], m.m[row][2], m.m[row][3]};
}

gfx::Texture* FacesTexture()
{
    switch (currentLook.facesTexture) {
    case 1: return lineTrianglesTexture.get();
    case 2: return rubberTexture.get();
    default: return whiteTexture.get();
    }
}

// Runs the one pass of `technique` around a draw call.
template <typename Draw>
void DrawPass(const char* technique, Draw draw)
{
    frameEffect->SetTechnique(technique);
    const gfx::EffectPass pass(*frameEffect);
    draw();
}

void DrawBackground(const gfx::Matrix& view)
{
    const float w = settings.screenWidth, h = settings.screenHeight;
    const float vertices[4][4] = {
        {-0.5f, -0.5f, 0.5f, 1.0f}, {w - 0.5f, -0.5f, 0.5f, 1.0f},
        {-0.5f, h - 0.5f, 0.5f, 1.0f}, {w - 0.5f, h - 0.5f, 0.5f, 1.0f},
    };
    device->SetFVF(gfx::VertexFormat::Xyzrhw);
    frameEffect->SetMatrix("Bkg_ViewInv", Inverse(view));
    frameEffect->SetVector("Bkg_RenderTargetSize", {w, h, 0.0f, 1.0f});
    frameEffect->SetVector("Bkg_ColorA", backgroundA);
    frameEffect->SetVector("Bkg_ColorB", backgroundB);
    frameEffect->SetVector("Bkg_ColorC", backgroundC);
    DrawPass("Bkg", [&] { device->DrawPrimitiveUP(gfx::PrimitiveType::TriangleStrip, 2, vertices, 16); });
}

void DrawEdges(const FrameModel& model, const gfx::Matrix& world, const gfx::Matrix& view,
               const gfx::Matrix& projection, const Vec3& eye)
{
    if (model.edgeIndices.empty())
        return;
    device->SetFVF(gfx::VertexFormat::XyzTex4);
    frameEffect->SetMatrix("WorldViewProj", Multiply(Multiply(world, view), projection));
    frameEffect->SetVector("EyePos", Transform({eye.x, eye.y, eye.z, 1.0f}, Inverse(world)));
    frameEffect->SetVector("Edge_Color", currentLook.edgeColor);
    frameEffect->SetFloat("EdgeRadius", currentLook.edgeRadius);
    DrawPass("Edges", [&] {
        device->DrawIndexedPrimitiveUP(gfx::PrimitiveType::TriangleList, 0,
                                       static_cast<uint32_t>(model.edgeVertices.size()),
                                       static_cast<uint32_t>(model.edgeIndices.size() / 3),
                                       model.edgeIndices.data(), model.edgeVertices.data(), sizeof(WireVertex));
    });
}

void DrawEndings(const FrameModel& model, const gfx::Matrix& world, const gfx::Matrix& view,
                 const gfx::Matrix& projection)
{
    if (model.endingIndices.empty())
        return;
    const gfx::Matrix worldView = Multiply(world, view);
    const gfx::Matrix cameraAxes = Inverse(worldView);
    device->SetFVF(gfx::VertexFormat::XyzTex4);
    frameEffect->SetMatrix("WorldViewProj", Multiply(worldView, projection));
    frameEffect->SetVector("RightVec", Row(cameraAxes, 0));
    frameEffect->SetVector("UpVec", Row(cameraAxes, 1));
    frameEffect->SetTexture("MainTexture", endingTexture.get());
    frameEffect->SetVector("Edge_Color", currentLook.edgeColor);
    frameEffect->SetFloat("EdgeRadius", currentLook.edgeRadius);
    DrawPass("Endings", [&] {
        device->DrawIndexedPrimitiveUP(gfx::PrimitiveType::TriangleList, 0,
                                       static_cast<uint32_t>(model.endingVertices.size()),
                                       static_cast<uint32_t>(model.endingIndices.size() / 3),
                                       model.endingIndices.data(), model.endingVertices.data(),
                                       sizeof(WireVertex));
    });
}

void DrawFaces(const FrameModel& model, const gfx::Matrix& world, const gfx::Matrix& view,
               const gfx::Matrix& projection)
{
    if (model.faceVertices.empty())
        return;
    device->SetFVF(gfx::VertexFormat::XyzTex1);
    frameEffect->SetTexture("MainTexture", FacesTexture());
    frameEffect->SetMatrix("WorldViewProj", Multiply(Multiply(world, view), projection));
    frameEffect->SetVector("Faces_Color", currentLook.facesColor);
    DrawPass("Faces", [&] {
        device->DrawPrimitiveUP(gfx::PrimitiveType::TriangleList,
                                static_cast<uint32_t>(model.faceVertices.size() / 3), model.faceVertices.data(),
                                sizeof(FaceVertex));
    });
}

}  // namespace

void Load()
{
    fieldOfView = 0.959931076f;
    frameEffect = gfx::CreateEffectFromFile(*device, "Data/Frame.fo", "playing without the wire frames");
    endingTexture = gfx::CreateTextureFromFile(*device, "Data/Ending.dds", "the wire frames' end points draw black");
    lineTrianglesTexture =
        gfx::CreateTextureFromFile(*device, "Data/LineTriangles.dds", "the wire frames' patterned faces draw black");
    rubberTexture = gfx::CreateTextureFromFile(*device, "Data/Rubber.dds", "the wire frames' rubber faces draw black");
    for (int index = 0; index < FrameModelCount; ++index) {
        FrameModel& model = frameModels[index];
        ClearFrameModel(model);
        const ObjLoadState state = ReadObjFile(common::Utf8ToUtf16(frameModelFiles[index]));
        std::string problem = state.problem;
        if (!BuildFrameModel(state, model))
            problem = "more than " + std::to_string(MaxFrameModelQuads) + " edges or endings";
        if (problem.empty())
            continue;
        // Whatever the file still holds is drawn; the warning says whether anything is.
        const bool drawn = !model.edgeIndices.empty() || !model.faceVertices.empty();
        const std::string name = FrameModelName(index);
        platform::Warning(frameModelFiles[index], problem,
                          drawn ? "playing with the " + name + " model as read" : "playing without the " + name + " model");
    }
}

void Release()
{
    frameActive = false;
    for (int index = FrameModelCount - 1; index >= 0; --index)
        ClearFrameModel(frameModels[index]);
    rubberTexture.reset();
    lineTrianglesTexture.reset();
    endingTexture.reset();
    frameEffect.reset();
}

void ApplyLook(const FrameLook& look)
{
    currentLook = look;
    const auto coefficients = [](float c0, float c1, float c2, float& a, float& b, float& c) {
        a = static_cast<float>((double(c0) - 2.0 * double(c1) + double(c2)) / 2.0);
        b = static_cast<float>((double(c2) - double(c0)) / 2.0);
        c = c1;
    };
    const gfx::Vector4* stops = look.backgroundColors;
    backgroundA = backgroundB = backgroundC = {0.0f, 0.0f, 0.0f, 0.0f};
    coefficients(stops[0].x, stops[1].x, stops[2].x, backgroundA.x, backgroundB.x, backgroundC.x);
    coefficients(stops[0].y, stops[1].y, stops[2].y, backgroundA.y, backgroundB.y, backgroundC.y);
    coefficients(stops[0].z, stops[1].z, stops[2].z, backgroundA.z, backgroundB.z, backgroundC.z);
    frameActive = true;
}

void Start(int variant)
{
    if (variant == currentVariant)
        return;
    frameActive = false;
    if (variant >= 0 && variant < FrameLookCount)
        ApplyLook(frameLooks[variant]);
    currentVariant = variant;
}

void Stop()
{
    currentVariant = NoVariant;
    frameActive = false;
}

void Render()
{
    if (!frameActive)
        return;
    const double t = DemoSeconds();
    const float aspect = settings.screenWidth / settings.screenHeight;
    const int modelIndex = currentLook.model;
    const FrameCamera camera = FrameCameraAt(modelIndex, t);
    const gfx::Matrix view = LookToViewMatrix(camera.eye, camera.direction, camera.up);
    const gfx::Matrix projection = PerspectiveFov(fieldOfView, aspect);

    device->Clear(gfx::ClearZBuffer, 0, 1.0f, 0);
    if (!frameEffect)
        return;  // an absent effect draws nothing
    const FrameModel& model = frameModels[modelIndex];
    DrawBackground(view);
    DrawEdges(model, camera.world, view, projection, camera.eye);
    DrawEndings(model, camera.world, view, projection);
    DrawFaces(model, camera.world, view, projection);
}

}  // namespace Frame
