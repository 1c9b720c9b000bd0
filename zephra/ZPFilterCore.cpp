// zephra/ZPFilterCore.cpp
// The geometry filters, the two-pass Gaussian blur and what the shader filters share.
#include "zephra/ZPFilterCore.h"

#include "platform/d3d10/Convolution.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/Units.h"

#include <algorithm>
#include <cmath>

namespace zephra {

namespace {

void InitializeUnit() {
    // The six public filter classes go into the class registry; only these six also get a filter
    // name below.
    rtl::RegisterClasses({TZPCropFilter::StaticClassInfo(), TZPAffineTransformFilter::StaticClassInfo(),
                          TZPAffineClampFilter::StaticClassInfo(), TZPRotationFilter::StaticClassInfo(),
                          TZPGaussianBlurFilter::StaticClassInfo(),
                          TZPGaussianBlurClampFilter::StaticClassInfo()});
    TZPFilter::RegisterFilter<TZPCropFilter>("Crop");
    TZPFilter::RegisterFilter<TZPAffineTransformFilter>("AffineTransform");
    TZPFilter::RegisterFilter<TZPAffineClampFilter>("AffineClamp");
    TZPFilter::RegisterFilter<TZPRotationFilter>("Rotation");
    TZPFilter::RegisterFilter<TZPGaussianBlurFilter>("GaussianBlur");
    TZPFilter::RegisterFilter<TZPGaussianBlurClampFilter>("GaussianBlurClamp");
}

void FinalizeUnit() {
    rtl::UnRegisterClasses({TZPCropFilter::StaticClassInfo(), TZPAffineTransformFilter::StaticClassInfo(),
                            TZPAffineClampFilter::StaticClassInfo(), TZPRotationFilter::StaticClassInfo(),
                            TZPGaussianBlurFilter::StaticClassInfo(),
                            TZPGaussianBlurClampFilter::StaticClassInfo()});
}

// ZPFilterCore depends only on ZPImage. The colour-effect and composite units list ZPFilterCore as
// their dependency.
const rtl::TUnitRegistration Registration("ZPFilterCore", {"ZPImage"}, InitializeUnit, FinalizeUnit);

// The Gaussian passes' pixel-stage buffer: KernelSize, Quality, then one register per weight.
constexpr int GaussianBufferSize = 1604;
// KernelSize at byte 0 and Quality at byte 4 share the first register, so the weights start at the
// second one.
constexpr int WeightsOffset = 16;

// Raised like Apply's own check, but before the growth is rounded (3r may be infinite).
bool CheckGrownSize(double ASize) {
    // The size is a double, so 6 times a huge radius becomes infinity and fails this test instead
    // of wrapping.
    if (ASize <= TDXRenderContext::TextureSize)
        return true;
    // With a render context current, the error surfaces as an exception. Without one, the caller
    // gets false and falls back to the base output.
    if (TZPContext::CurrentContext())
        throw EZPImageException("Invalid output extent size");
    return false;
}

} // namespace

// Programs reach the unit by name only (filters by registered name, views from forms).
RTL_KEEP_UNIT;

// ---- Shared -----------------------------------------------------------------------------------

float ClampInput(float AValue, float AMin, float AMax) {
    // NaN is tested first because every comparison with NaN is false, so NaN would otherwise pass
    // both bounds unchanged.
    if (std::isnan(AValue) || AMin > AValue)
        return AMin;
    return AValue > AMax ? AMax : AValue;
}

bool SameSingle(float A, float B) {
    // The tolerance is relative for large values and never below 0.0001. For example, 1000 and
    // 1000.05 compare equal (tolerance 0.1), and 0.00005 equals 0, so tiny radii count as zero.
    const float Epsilon = std::max(0.0001f * std::min(std::fabs(A), std::fabs(B)), 0.0001f);
    return std::fabs(A - B) <= Epsilon;
}

rtl::Owned<TDXShader> MakePixelKernel(std::string_view APixelShader, int ABufferSize,
                                      std::initializer_list<TZPShaderVariableDef> AVariables) {
    auto Shader = TDXShader::CreateEmbedded("PassThrough.vert", APixelShader, ZPVertexLayout);
    // With a buffer size of zero or less, no pixel buffer is defined and AVariables is ignored
    // entirely.
    if (ABufferSize > 0) {
        Shader->DefineBuffer(ptPixel, ABufferSize);
        for (const TZPShaderVariableDef& V : AVariables)
            Shader->DefineVariable(ptPixel, V.Name, V.Offset, V.Length);
    }
    return Shader;
}

TZPKernelOptions InPlaceOptions(const TZPRect& AExtent) {
    // For example, an extent of (10, 20, 300, 200) gives a local rect of (0, 0, 300, 200), so the
    // input maps one-to-one onto the output.
    return TZPFilter::KernelOptions(AExtent, ZPRect(0, 0, AExtent.Width, AExtent.Height));
}

TZPRect ExtentOf(TZPImage* AImage) {
    // A null image has an empty extent, so the filters built on it get zero width and height.
    if (!AImage)
        return {};
    // A filter's output carries the extent of its filter's last request: ask again, so a chain
    // built from outputs sees its inputs' current extents (this renders them when a context is
    // current, as the chain's Apply would a moment later).
    if (TZPFilter* Filter = AImage->GetFilter())
        if (TZPImage* Output = Filter->GetOutputImage())
            return Output->GetExtent();
    // For an image with no filter, or one whose filter yields no output, the stored extent is
    // returned unchanged.
    return AImage->GetExtent();
}

// ---- Crop -------------------------------------------------------------------------------------

RTL_DESCRIBE(TZPCropFilter, B) {
    B.Published("InputRect", &TZPCropFilter::GetInputRect, &TZPCropFilter::SetInputRect)
        .Published("InputImage", &TZPCropFilter::GetInputImage, &TZPCropFilter::SetInputImage);
}

TZPCropFilter::TZPCropFilter() {
    // Crop only copies pixels; all the cropping comes from the extents passed to Apply.
    FKernel = CachedKernel(ClassName(), [] { return MakePixelKernel("Copy.frag"); });
}

void TZPCropFilter::Defaults() {
    FInputRect = ZPRect(0, 0, 100, 100);
    FInputImage = GetStubImage();
}

void TZPCropFilter::SetInputRect(const TZPRect& AValue) {
    // Unchanged values return early, so ValueChanged fires only on a real change.
    if (SameValue(FInputRect, AValue))
        return;
    FInputRect = AValue;
    ValueChanged();
}

void TZPCropFilter::SetInputImage(TZPImage* AValue) {
    if (FInputImage == AValue)
        return;
    FInputImage = AValue;
    ValueChanged();
}

TZPImage* TZPCropFilter::GetOutputImage() {
    const TZPRect Input = ExtentOf(FInputImage);
    // The output extent is the crop rect, and the input is placed relative to it. For example,
    // with input (0, 0, 200, 100) and rect (50, 20, 100, 100), the local extent is (-50, -20, 200,
    // 100), so output pixel (0, 0) shows input pixel (50, 20).
    return Apply(FKernel, KernelOptions(FInputRect, OffsetRect(Input, -FInputRect.X, -FInputRect.Y)),
                 {"InputImage"});
}

// ---- Affine transform -------------------------------------------------------------------------

RTL_DESCRIBE(TZPAffineTransformFilter, B) {
    B.Published("InputImage", &TZPAffineTransformFilter::GetInputImage,
                &TZPAffineTransformFilter::SetInputImage)
        .Published("InputTransform", &TZPAffineTransformFilter::GetInputTransform,
                   &TZPAffineTransformFilter::SetInputTransform);
}

void TZPAffineTransformFilter::AfterConstruction() {
    FKernel = CachedKernel(ClassName(), [] {
        auto Shader = TDXShader::CreateEmbedded("Affine.vert", "Copy.frag", ZPVertexLayout);
        // The buffer is a vertex-stage buffer, not a pixel-stage one: the Affine matrix moves the
        // quad's corners, while Copy.frag just samples.
        Shader->DefineBuffer(ptVertex, 60);
        Shader->DefineVariable(ptVertex, "InputAngle", 0, 4);
        Shader->DefineVariable(ptVertex, "Affine", 16, 44);
        return Shader;
    });
    inherited::AfterConstruction();
}

void TZPAffineTransformFilter::Defaults() {
    FInputImage = GetStubImage();
    FInputTransform = IdentityMatrix;
}

TZPMatrix TZPAffineTransformFilter::OutputMatrix() const {
    const TZPRect Input = ExtentOf(FInputImage);
    // FInputTransform is conjugated by the input's pixel size. A transform written in pixels then
    // acts on coordinates normalised to the input's extent. The width is checked to be above zero
    // before this is used.
    return Multiply(Multiply(CreateScaleMatrix(Input.Width, Input.Height), FInputTransform),
                    CreateScaleMatrix(1 / Input.Width, 1 / Input.Height));
}

TZPMatrix TZPAffineTransformFilter::KernelMatrix() const {
    const float Width = FOutputExtent.Width;
    const float Height = FOutputExtent.Height;
    // The shader's clip space spans 2 units across the output. Multiplying by 2/Width converts the
    // left and top growth from pixels to clip units, with Y negated. For example, 50 px of growth
    // on a 400 px-wide output gives 0.25.
    const TZPMatrix Centre =
        CreateTranslateMatrix(2 * FInflateLeftTop.X / Width, -2 * FInflateLeftTop.Y / Height);
    return Multiply(Multiply(Multiply(Centre, CreateScaleMatrix(Width, Height)), FInputTransform),
                    CreateScaleMatrix(1 / Width, 1 / Height));
}

void TZPAffineTransformFilter::Callback(TZPProgram* AKernel, TZPKernelAction AAction) {
    // Only activation sets the matrix. It is computed from FOutputExtent and FInflateLeftTop,
    // which GetOutputImage fills in before calling Apply.
    if (AAction == kaActivate)
        AKernel->SetValue("Affine", KernelMatrix());
}

TZPImage* TZPAffineTransformFilter::GetOutputImage() {
    const TZPRect Input = ExtentOf(FInputImage);
    // The negated tests also catch NaN and negative sizes, not just zero. Such input renders with
    // empty extents instead of dividing by zero in OutputMatrix.
    if (!(Input.Width > 0) || !(Input.Height > 0))
        return Apply(FKernel, KernelOptions({}, {}, false), {"InputImage"});
    // The corners in the vertex shader's orientation (Y up), so that a translation moves the
    // extent the way the shader moves the picture.
    const TZPMatrix FlipY = CreateScaleMatrix(1, -1);
    // FlipY on both sides conjugates the matrix into Y-up orientation without otherwise changing
    // it.
    const TZPMatrix M = Multiply(Multiply(FlipY, OutputMatrix()), FlipY);
    const TZPPoint Corners[] = {Transform(TZPPoint{-1, -1}, M), Transform(TZPPoint{1, -1}, M),
                                Transform(TZPPoint{1, 1}, M), Transform(TZPPoint{-1, 1}, M)};
    // The bounding box of the four transformed clip-space corners becomes the new extent, still in
    // clip units.
    const TZPRect NewExtent = AxisAligned(Corners);
    // The growth on each side is how far the box passes the -1..1 square, times half the size in
    // pixels. For example, with NewExtent.X = -1.5 and a width of 200, the left side grows by (1.5
    // - 1) × 100 = 50 px.
    FInflateLeftTop = {(-NewExtent.X - 1) * Input.Width / 2, (-NewExtent.Y - 1) * Input.Height / 2};
    FInflateRightBottom = {(NewExtent.X + NewExtent.Width - 1) * Input.Width / 2,
                           (NewExtent.Y + NewExtent.Height - 1) * Input.Height / 2};
    FOutputExtent = InflateRect(Input, FInflateLeftTop.X, FInflateLeftTop.Y, FInflateRightBottom.X,
                                FInflateRightBottom.Y);
    // These fields must be set before Apply, because Apply calls Callback, and Callback reads them
    // through KernelMatrix.
    return Apply(FKernel,
                 KernelOptions(FOutputExtent, ZPRect(0, 0, Input.Width, Input.Height), false,
                               TIFCallbackProc::Make<&TZPAffineTransformFilter::Callback>(this)),
                 {"InputImage"});
}

// ---- Affine clamp -----------------------------------------------------------------------------

RTL_DESCRIBE(TZPAffineClampFilter, B) {
    B.Published("InputRect", &TZPAffineClampFilter::GetInputRect, &TZPAffineClampFilter::SetInputRect);
}

void TZPAffineClampFilter::Defaults() {
    inherited::Defaults();
    FInputRect = ZPRect(0, 0, 100, 100);
}

TZPImage* TZPAffineClampFilter::GetOutputImage() {
    const TZPRect Input = ExtentOf(FInputImage);
    // KernelMatrix scales by FInputRect's size. With both growths at zero, its centring
    // translation is zero.
    FOutputExtent = FInputRect;
    FInflateLeftTop = {};
    FInflateRightBottom = {};
    // Unlike the base class, rendering covers the input's own extent, so the output never grows.
    return Apply(FKernel,
                 KernelOptions(Input, ZPRect(0, 0, Input.Width, Input.Height), false,
                               TIFCallbackProc::Make<&TZPAffineTransformFilter::Callback>(this)),
                 {"InputImage"});
}

// ---- Rotation ---------------------------------------------------------------------------------

RTL_DESCRIBE(TZPRotationFilter, B) {
    B.Published("InputAngle", &TZPRotationFilter::GetInputAngle, &TZPRotationFilter::SetInputAngle)
        .Published("InputAngle_Min", &TZPRotationFilter::FInputAngleMin)
        .Published("InputAngle_Max", &TZPRotationFilter::FInputAngleMax)
        .Published("InputImage", &TZPRotationFilter::GetInputImage, &TZPRotationFilter::SetInputImage);
}

// The rotation filter owns an affine filter and delegates all rendering to it.
TZPRotationFilter::TZPRotationFilter() : FAffineFilter(rtl::MakeOwned<TZPAffineTransformFilter>()) {}

TZPRotationFilter::~TZPRotationFilter() {
    // The inner filter is released here, before the base-class destructor runs.
    FAffineFilter.reset();
}

void TZPRotationFilter::Defaults() {
    FInputAngle = 0;
    FInputImage = GetStubImage();
}

void TZPRotationFilter::ValueChanged() {
    inherited::ValueChanged();
    // FAffineFilter is null once the destructor has reset it. The check keeps a later ValueChanged
    // from dereferencing it.
    if (FAffineFilter)
        ValueChangedOf(FAffineFilter.get());
}

TZPImage* TZPRotationFilter::GetOutputImage() {
    // The inner filter is reconfigured on every call, so the angle and image in effect are always
    // the current ones.
    FAffineFilter->SetInputImage(FInputImage);
    FAffineFilter->SetInputTransform(CreateRotationMatrix(FInputAngle));
    return FAffineFilter->GetOutputImage();
}

// ---- Gaussian passes --------------------------------------------------------------------------

RTL_DESCRIBE(TZPCustomGaussionFilter, B) {
    B.Published("InputImage", &TZPCustomGaussionFilter::GetInputImage,
                &TZPCustomGaussionFilter::SetInputImage)
        .Published("InputRadius", &TZPCustomGaussionFilter::GetInputRadius,
                   &TZPCustomGaussionFilter::SetInputRadius);
}

void TZPCustomGaussionFilter::Defaults() {
    FInputImage = GetStubImage();
}

int TZPCustomGaussionFilter::QualityFor(float ARadius) {
    // Below 20 the quality is 1, from 20 up to below 50 it is 2, and 50 or more gives 3. For
    // example, a radius of 35 gives 2.
    return ARadius < 20 ? 1 : ARadius < 50 ? 2 : 3;
}

int TZPCustomGaussionFilter::Offset() const {
    if (FClamp || !(FInputRadius > 0) || SameSingle(FInputRadius, 0))
        return 0;
    // The output grows by ceil(3r) on each side of the axis. For example, r = 5 gives 15 and r =
    // 2.1 gives 7.
    return int(rtl::Ceil(3.0 * FInputRadius));
}

TZPImage* TZPCustomGaussionFilter::GetOutputImage() {
    const TZPRect Input = ExtentOf(FInputImage);
    // This must match Offset's test, so the size check runs exactly when the extent will grow.
    const bool Grows = !FClamp && FInputRadius > 0 && !SameSingle(FInputRadius, 0);
    const double Side = FVertical ? Input.Height : Input.Width;
    // Growth is 3r on both sides, 6r in all. For example, a width of 1000 with r = 5 checks 1030.
    if (Grows && !CheckGrownSize(Side + 6.0 * FInputRadius))
        return TZPFilter::GetOutputImage();
    const float Off = float(Offset());
    // Horizontally, an input of (0, 0, 100, 80) with Off 15 grows 15 px left and right, and Local
    // (15, 0, 100, 80) places the input inside it.
    const TZPRect Output = FVertical ? InflateRect(Input, 0, Off) : InflateRect(Input, Off, 0);
    const TZPRect Local =
        FVertical ? ZPRect(0, Off, Input.Width, Input.Height) : ZPRect(Off, 0, Input.Width, Input.Height);
    const TZPKernelOptions Options =
        KernelOptions(Output, Local, TIFCallbackProc::Make<&TZPCustomGaussionFilter::Callback>(this));
    static constexpr std::string_view Inputs[] = {"InputImage"};
    // Without a context there is nothing to compare against. An output already rendered needs no
    // reuse check either.
    if (!TZPContext::CurrentContext() || GetRendered())
        return Apply(FKernel, Options, Inputs);

    // A chain wired anew (a layer's shadow given another colour or offset) marks this pass for
    // rendering although its input kept its pixels: the blur it holds is still the right one.
    PrepareImages(Inputs);
    TLastRun Run;
    Run.Input = FInputImage ? FInputImage->GetTexture() : nullptr;
    Run.InputSerial = ContentSerialOf(Run.Input);
    Run.Radius = FInputRadius;
    Run.Output = Output;
    Run.Local = Local;
    // On a match, the previous render is kept and only the extent is restamped.
    if (SameAsLastRun(Run)) {
        TZPImage* Image = TZPFilter::GetOutputImage();
        Image->SetExtent(Output);
        return Image;
    }
    // The record is cleared before rendering, so a failed or skipped render leaves nothing stale
    // to match later.
    FLastRun = {};
    TZPImage* Image = Apply(FKernel, Options, Inputs);
    Run.OutputSerial = ContentSerialOf(GetOutputTarget());
    // A serial of 0 is treated as unknown, and such a run is never recorded.
    if (GetRendered() && Run.InputSerial != 0 && Run.OutputSerial != 0)
        FLastRun = Run;
    return Image;
}

bool TZPCustomGaussionFilter::SameAsLastRun(const TLastRun& ARun) const {
    // A cleared record (InputSerial 0) never matches. Comparing the output target's serial forces
    // a re-render when the target was redrawn or replaced since.
    return FLastRun.InputSerial != 0 && ARun.Input == FLastRun.Input &&
           ARun.InputSerial == FLastRun.InputSerial && SameSingle(ARun.Radius, FLastRun.Radius) &&
           ARun.Output == FLastRun.Output && ARun.Local == FLastRun.Local &&
           ContentSerialOf(GetOutputTarget()) == FLastRun.OutputSerial;
}

void TZPCustomGaussionFilter::Callback(TZPProgram* AKernel, TZPKernelAction AAction) {
    if (AAction != kaActivate)
        return;
    // A zero radius becomes a one-tap identity kernel: a single weight of 1.
    if (SameSingle(FInputRadius, 0)) {
        AKernel->SetInt("KernelSize", 0);
        AKernel->SetValue("Quality", 1.0f);
        AKernel->SetValue("Weights", 1.0f, 0);
        return;
    }
    const int Quality = QualityFor(FInputRadius);
    TKernel Kernel;
    // The taps sit Quality texels apart, so the kernel is built for radius/Quality. For example, r
    // = 30 (quality 2) builds a kernel for 15.
    MakeGaussianKernel(Kernel, FInputRadius / float(Quality));
    // Kernel.Size is the last index, so the count is Size + 1, matching the loop below that writes
    // indices 0 to Size.
    AKernel->SetInt("KernelSize", uint32_t(Kernel.Size) + 1);
    AKernel->SetValue("Quality", float(Quality));
    for (int I = 0; I <= Kernel.Size; ++I)
        AKernel->SetValue("Weights", Kernel.Weights(I), I);
}

// Mirrors the pixel shader: at most 100 taps, each Quality texels apart, averaging its neighbours
// at Quality 2 (1/4, 1/2, 1/4) and 3 (thirds).
std::vector<float> TZPCustomGaussionFilter::TexelWeights(float ARadius) {
    if (!(ARadius > 0) || SameSingle(ARadius, 0))
        return {1.0f};
    const int Quality = QualityFor(ARadius);
    TKernel Kernel;
    MakeGaussianKernel(Kernel, ARadius / float(Quality));
    // The clamp to 100 matches the pixel buffer's room for 100 weights.
    const int Taps = std::clamp(int(Kernel.Size) + 1, 1, 100);
    const std::vector<double> Spread = Quality == 1   ? std::vector<double>{1.0}
                                       : Quality == 2 ? std::vector<double>{0.25, 0.5, 0.25}
                                                      : std::vector<double>{1.0 / 3, 1.0 / 3, 1.0 / 3};
    const int Half = int(Spread.size()) / 2;
    const int Reach = (Taps - 1) * Quality + Half;
    std::vector<double> Weights(size_t(Reach) + 1);
    // This folds the symmetric kernel onto one side. For example, at Quality 2 with taps w0 and
    // w1: W[0] = 0.5·w0, W[1] = 0.25·w0 + 0.25·w1, W[2] = 0.5·w1 and W[3] = 0.25·w1, with Reach =
    // 3.
    for (int I = -(Taps - 1); I < Taps; ++I)
        for (int J = -Half; J <= Half; ++J)
            if (const int At = I * Quality + J; At >= 0)
                Weights[size_t(At)] += double(Kernel.Weights(std::abs(I))) * Spread[size_t(J + Half)];
    return std::vector<float>(Weights.begin(), Weights.end());
}

void TZPCustomGaussionFilter::Render(TZPProgram* AKernel, const TZPKernelOptions& AOptions) {
    // The device convolution is tried first; the shader pass renders only when it declines or
    // fails.
    if (!ConvolveOnDevice(AOptions))
        inherited::Render(AKernel, AOptions);
}

bool TZPCustomGaussionFilter::ConvolveOnDevice(const TZPKernelOptions& AOptions) {
    TDXRenderTexture* Target = GetOutputTarget();
    TZPTexture* Texture = FInputImage ? FInputImage->GetTexture() : nullptr;
    d3d::ID3D10ShaderResourceView* Source = ResourceViewOf(Texture);
    d3d::ID3D10Device1* Device = TDXRenderContext::CurrentDevice();
    // If any piece is missing, the method returns false, so Render uses the shader instead.
    if (!Target || !Source || !Device)
        return false;
    // The shader maps output texels onto the input's texture through the extents; the CPU takes
    // texel for texel, which is the same only while the input's texture has the input's size and
    // lies a whole number of texels into the output.
    const TZPRect& Local = AOptions.LocalExtent;
    // For example, Local (15, 0, 100, 80) over a 100 × 80 texture passes, but X = 15.5 or a 99 px
    // texture falls back.
    if (Local.Width != float(Texture->GetWidth()) || Local.Height != float(Texture->GetHeight()) ||
        Local.X != std::floor(Local.X) || Local.Y != std::floor(Local.Y))
        return false;
    d3d::ComPtr<d3d::ID3D10XConvolution> Convolution;
    // A device that does not offer the convolution interface falls back to the shader.
    if (Failed(Device->QueryInterface(Convolution.GetAddressOf())))
        return false;
    const std::vector<float> Weights = TexelWeights(FInputRadius);
    const d3d::D3D10X_CONVOLUTION_DESC Desc{
        FVertical ? d3d::D3D10X_CONVOLUTION_AXIS_Y : d3d::D3D10X_CONVOLUTION_AXIS_X, int(Local.X),
        int(Local.Y), d3d::UINT(Weights.size()), Weights.data()};
    return Succeeded(Convolution->Convolve(Source, Target->GetRenderView(), &Desc));
}

RTL_DESCRIBE(TZPGaussianHFilter, B) {}

TZPGaussianHFilter::TZPGaussianHFilter() {
    FKernel = CachedKernel(ClassName(), [] {
        return MakePixelKernel("GaussianH.frag", GaussianBufferSize,
                               {{"KernelSize", 0, 4}, {"Quality", 4, 4}, {"Weights", WeightsOffset, 1588}});
    });
}

RTL_DESCRIBE(TZPGaussianVFilter, B) {}

TZPGaussianVFilter::TZPGaussianVFilter() {
    // FVertical selects the height in GetOutputImage and the Y axis in Offset's growth and in
    // ConvolveOnDevice.
    FVertical = true;
    FKernel = CachedKernel(ClassName(), [] {
        return MakePixelKernel("GaussianV.frag", GaussianBufferSize,
                               {{"KernelSize", 0, 4}, {"Quality", 4, 4}, {"Weights", WeightsOffset, 1588}});
    });
}

// ---- Gaussian blur ----------------------------------------------------------------------------

RTL_DESCRIBE(TZPGaussianBlurFilter, B) {
    B.Published("InputImage", &TZPGaussianBlurFilter::GetInputImage, &TZPGaussianBlurFilter::SetInputImage)
        .Published("InputRadius", &TZPGaussianBlurFilter::GetInputRadius,
                   &TZPGaussianBlurFilter::SetInputRadius)
        .Published("InputRadius_Min", &TZPGaussianBlurFilter::FInputRadiusMin)
        .Published("InputRadius_Max", &TZPGaussianBlurFilter::FInputRadiusMax);
}

TZPGaussianBlurFilter::TZPGaussianBlurFilter()
    : FBlurV(rtl::MakeOwned<TZPGaussianVFilter>()), FBlurH(rtl::MakeOwned<TZPGaussianHFilter>()) {}

TZPGaussianBlurFilter::~TZPGaussianBlurFilter() {
    FBlurH.reset();
    FBlurV.reset();
}

void TZPGaussianBlurFilter::Defaults() {
    FInputImage = GetStubImage();
    FInputRadius = 5;
}

void TZPGaussianBlurFilter::SetInputImage(TZPImage* AValue) {
    if (FInputImage == AValue)
        return;
    FInputImage = AValue;
    ValueChanged();
}

void TZPGaussianBlurFilter::SetInputRadius(float AValue) {
    // A negative radius would shrink the output; NaN has no size at all.
    const float Value = std::isnan(AValue) || AValue < 0 ? 0.0f : AValue;
    // Values within SameSingle's tolerance count as unchanged, so no ValueChanged is raised.
    if (SameSingle(FInputRadius, Value))
        return;
    FInputRadius = Value;
    ValueChanged();
}

void TZPGaussianBlurFilter::ValueChanged() {
    inherited::ValueChanged();
    // The forward reaches both owned passes, so their cached results are refreshed along with this
    // filter's.
    if (FBlurH)
        ValueChangedOf(FBlurH.get());
    if (FBlurV)
        ValueChangedOf(FBlurV.get());
}

void TZPGaussianBlurFilter::SetClamp(bool AValue) {
    // Clamping lives only in the two passes; this filter keeps no flag of its own.
    FBlurH->SetClamp(AValue);
    FBlurV->SetClamp(AValue);
}

TZPImage* TZPGaussianBlurFilter::GetOutputImage() {
    FBlurH->SetInputImage(FInputImage);
    FBlurH->SetInputRadius(FInputRadius);
    // The vertical pass reads the horizontal pass's output, and ExtentOf asks for it again, so the
    // grown extent carries through. For example, 100 × 80 at r = 5 becomes 130 × 80, then 130 ×
    // 110.
    FBlurV->SetInputImage(FBlurH->GetOutputImage());
    FBlurV->SetInputRadius(FInputRadius);
    return FBlurV->GetOutputImage();
}

RTL_DESCRIBE(TZPGaussianBlurClampFilter, B) {}

TZPGaussianBlurClampFilter::TZPGaussianBlurClampFilter() {
    // With clamping on, Offset returns 0 and Grows is false, so the blur keeps the input's extent.
    SetClamp(true);
}

} // namespace zephra
