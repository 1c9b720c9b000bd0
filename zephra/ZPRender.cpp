// zephra/ZPRender.cpp
// The Direct3D back end: the shared device, render helpers, render windows, textures and shaders.
#include "zephra/ZPRender.h"
#include "zephra/ZPStatic.h"

#include "platform/d3d10/EmbeddedShaders.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/NoDestroy.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/Units.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace zephra {

using namespace d3d;

namespace {

struct TSharedState {
    ComPtr<ID3D10Device1> Device;
    ComPtr<IDXGIFactory> Factory;
    // DriverType stays D3D10_DRIVER_TYPE_NULL until CheckDevice finds a hardware or WARP device.
    // CreateSharedDevice then creates its device with whatever value is stored here.
    D3D10_DRIVER_TYPE DriverType = D3D10_DRIVER_TYPE_NULL;
    // CheckDevice sets Checked before probing, so the probe runs once per process even when it
    // finds nothing. ReleaseShared leaves it set, so a device created after a release reuses the
    // stored driver type without probing again.
    bool Checked = false;

    // What the render helpers share, from the first live helper to the last.
    int HelperRef = 0;
    // Set only as the last step of CreateHelperObjects. If that function throws part-way, the flag
    // stays false and the helper constructor's scope guard frees whatever was already made, so the
    // next helper starts over.
    bool HelperObjectsMade = false;
    ComPtr<ID3D10Buffer> VertexBuffer;
    ComPtr<ID3D10Buffer> IndexBuffer;
    ComPtr<ID3D10DepthStencilState> DepthOn;
    ComPtr<ID3D10DepthStencilState> DepthOff;
    ComPtr<ID3D10RasterizerState> Rasterizer;
    ComPtr<ID3D10BlendState> Blend;
    rtl::Owned<TDXShader> ComposeShader;

    // Clears the flag first so that the next helper constructor rebuilds the whole set. HelperRef
    // is not touched, so helpers still alive keep counting down normally.
    void ReleaseHelperObjects() {
        HelperObjectsMade = false;
        ComposeShader.reset();
        VertexBuffer.Reset();
        IndexBuffer.Reset();
        DepthOn.Reset();
        DepthOff.Reset();
        Rasterizer.Reset();
        Blend.Reset();
    }
};

// Never destroyed: objects freed after the unit's shut-down, or at exit, still find it.
TSharedState& Shared() {
    static detail::TKitStatic<TSharedState> State;
    return *State;
}

// The same flags go to the probe in CheckDevice and to the real creation in CreateSharedDevice.
// The probe therefore tests exactly the device that will be made.
constexpr UINT DeviceFlags = D3D10_CREATE_DEVICE_BGRA_SUPPORT;

// Creates the shared device eagerly when the unit starts. A creation failure does not throw here:
// CreateSharedDevice returns quietly and leaves Device null.
void InitializeUnit() {
    TDXRenderContext::SharedDevice();
}

// After this, CurrentDevice returns null and the binding helpers do nothing. A later SharedDevice
// call would create a new device.
void FinalizeUnit() {
    TDXRenderContext::ReleaseShared();
}

const rtl::TUnitRegistration Registration("ZPRender", {"ZPTypes"}, InitializeUnit, FinalizeUnit);

// Every failure raised in this file goes through this function, so callers only ever see
// EDXContextException.
[[noreturn]] void Raise(const char* AMessage) {
    throw EDXContextException(AMessage);
}

// SharedDevice may create the device on demand, so a null result here means creation failed. That
// failure is turned into an exception carrying the caller's message.
ID3D10Device1* DeviceOrRaise(const char* AMessage) {
    ID3D10Device1* Device = TDXRenderContext::SharedDevice();
    if (!Device)
        Raise(AMessage);
    return Device;
}

// The address mode is chosen by precedence: taTileRepeat wins over taClampBorder, and with neither
// the sampler clamps to the edge. The same mode goes to U, V and W. taAntialias picks linear
// filtering for min, mag and mip instead of point filtering. The border colour is all zeros, and
// the LOD range is unbounded.
D3D10_SAMPLER_DESC SamplerDesc(TZPTextureAttrs AAttrs) {
    const D3D10_TEXTURE_ADDRESS_MODE Address = AAttrs.Contains(taTileRepeat)    ? D3D10_TEXTURE_ADDRESS_WRAP
                                               : AAttrs.Contains(taClampBorder) ? D3D10_TEXTURE_ADDRESS_BORDER
                                                                                : D3D10_TEXTURE_ADDRESS_CLAMP;
    return D3D10_SAMPLER_DESC{AAttrs.Contains(taAntialias) ? D3D10_FILTER_MIN_MAG_MIP_LINEAR
                                                           : D3D10_FILTER_MIN_MAG_MIP_POINT,
                              Address,
                              Address,
                              Address,
                              0,
                              16,
                              D3D10_COMPARISON_NEVER,
                              {0, 0, 0, 0},
                              -D3D10_FLOAT32_MAX,
                              D3D10_FLOAT32_MAX};
}

// A null device and a failed creation both throw. On success, the old sampler held in ASampler is
// released and replaced.
void CreateSampler(ID3D10Device1* ADevice, TZPTextureAttrs AAttrs, ComPtr<ID3D10SamplerState>& ASampler) {
    const D3D10_SAMPLER_DESC Desc = SamplerDesc(AAttrs);
    if (!ADevice || Failed(ADevice->CreateSamplerState(&Desc, ASampler.ReleaseAndGetAddressOf())))
        Raise("Can't create sampler state");
}

// The kit keeps four bytes per pixel on the GPU; pfNone and the 3-byte formats have no texture.
bool HasTextureFormat(TZPPixelFormat AFormat) {
    // The range check runs before PixelFormatBytes is indexed, so an out-of-range enum value never
    // reads past the table. Only formats of four bytes per pixel pass.
    return AFormat >= pfNone && AFormat <= pfBGRA && PixelFormatBytes[AFormat] == 4;
}

void CreateResourceView(ID3D10Device1* ADevice, ID3D10Texture2D* ATexture, TZPPixelFormat AFormat,
                        ComPtr<ID3D10ShaderResourceView1>& AView) {
    // The view covers one mip level starting at level 0. Its format comes from DXPixelFormat, so
    // every RGB-family format is viewed as RGBA8.
    const D3D10_SHADER_RESOURCE_VIEW_DESC1 Desc{
        DXPixelFormat(AFormat), D3D10_1_SRV_DIMENSION_TEXTURE2D, {0, 1}};
    if (Failed(ADevice->CreateShaderResourceView1(ATexture, &Desc, AView.ReleaseAndGetAddressOf())))
        Raise("Can't create resource view");
}

// Creates a 24-bit depth, 8-bit stencil buffer of the given size. It takes the caller's sample
// description so it matches the colour target it is paired with; render textures pass their own
// multisampling setting.
void CreateDepth(ID3D10Device1* ADevice, int AWidth, int AHeight, DXGI_SAMPLE_DESC ASamples,
                 ComPtr<ID3D10Texture2D>& ATexture, ComPtr<ID3D10DepthStencilView>& AView) {
    const D3D10_TEXTURE2D_DESC Desc{UINT(AWidth),
                                    UINT(AHeight),
                                    1,
                                    1,
                                    DXGI_FORMAT_D24_UNORM_S8_UINT,
                                    ASamples,
                                    D3D10_USAGE_DEFAULT,
                                    D3D10_BIND_DEPTH_STENCIL,
                                    0,
                                    0};
    if (Failed(ADevice->CreateTexture2D(&Desc, nullptr, ATexture.ReleaseAndGetAddressOf())))
        Raise("Can't create depth texture");
    if (Failed(ADevice->CreateDepthStencilView(ATexture.Get(), nullptr, AView.ReleaseAndGetAddressOf())))
        Raise("Can't create depth view");
}

// Rect clipped to (0, 0, AWidth, AHeight).
vcl::TRect ClipToSource(const vcl::TRect& ARect, int AWidth, int AHeight) {
    // Example: ARect (-5, 10, 300, 50) on a 256x256 source gives (0, 10, 256, 50).
    return vcl::TRect(std::max(ARect.Left, 0), std::max(ARect.Top, 0), std::min(ARect.Right, AWidth),
                      std::min(ARect.Bottom, AHeight));
}

// Copies ARect of ASource into a packed buffer of the whole source: each row converted from AFrom
// to ATo (or moved when they are equal), with AFlip from the mirrored source row. Only the
// rectangle travels, through AStaging, a staging texture of the rectangle's size that later reads
// of the same size and format reuse.
void ReadStaging(ID3D10Device1* ADevice, ID3D10Texture2D* ASource, ComPtr<ID3D10Texture2D>& AStaging,
                 DXGI_FORMAT AStagingFormat, int AWidth, int AHeight, TZPPixelFormat AFrom,
                 TZPPixelFormat ATo, void* ABits, const vcl::TRect& ARect, bool AFlip) {
    const vcl::TRect R = ClipToSource(ARect, AWidth, AHeight);
    if (!ADevice || !ASource || R.IsEmpty())
        return;
    // Flipped, buffer row y comes from texture row Height - 1 - y: the box is mirrored too.
    const int Top = AFlip ? AHeight - R.Bottom : R.Top;
    const D3D10_BOX Box{UINT(R.Left), UINT(Top), 0, UINT(R.Right), UINT(Top + R.Height()), 1};
    // Kept is zero-initialised, so the size and format comparison below is well defined when there
    // is no staging texture yet.
    D3D10_TEXTURE2D_DESC Kept{};
    if (AStaging)
        AStaging->GetDesc(&Kept);
    // The staging texture is rebuilt whenever the rectangle's size or the format changes. If
    // creation fails, the read returns with ABits untouched and AStaging left empty.
    if (!AStaging || Kept.Width != UINT(R.Width()) || Kept.Height != UINT(R.Height()) ||
        Kept.Format != AStagingFormat) {
        const D3D10_TEXTURE2D_DESC Desc{UINT(R.Width()),
                                        UINT(R.Height()),
                                        1,
                                        1,
                                        AStagingFormat,
                                        {1, 0},
                                        D3D10_USAGE_STAGING,
                                        0,
                                        D3D10_CPU_ACCESS_READ,
                                        0};
        AStaging.Reset();
        if (Failed(ADevice->CreateTexture2D(&Desc, nullptr, AStaging.GetAddressOf())))
            return;
    }
    // Copies the box into the top-left corner of the staging texture, so staging row 0 holds
    // texture row Top.
    ADevice->CopySubresourceRegion(AStaging.Get(), 0, 0, 0, 0, ASource, 0, &Box);
    D3D10_MAPPED_TEXTURE2D Mapped{};
    // A read map waits until the copy above is available to the CPU. If mapping fails, the
    // function returns without writing to ABits.
    if (Failed(AStaging->Map(0, D3D10_MAP_READ, 0, &Mapped)))
        return;
    // Rows in ABits are packed at AWidth times OutBytes with no padding. Staging rows use the
    // driver's RowPitch, which may be larger, so each row is addressed separately.
    const int InBytes = PixelFormatBytes[AFrom];
    const int OutBytes = PixelFormatBytes[ATo];
    const int OutPitch = AWidth * OutBytes;
    auto* Out = static_cast<uint8_t*>(ABits);
    const auto* In = static_cast<const uint8_t*>(Mapped.pData);
    // Fast path: the whole source, unflipped, with staging rows that carry no padding. One call
    // then converts AWidth times AHeight pixels as a single run.
    if (R == vcl::TRect(0, 0, AWidth, AHeight) && !AFlip && int(Mapped.RowPitch) == AWidth * InBytes) {
        ConvertScanline(In, Out, AWidth * AHeight, AFrom, ATo);
    } else {
        for (int Y = R.Top; Y < R.Bottom; ++Y) {
            // When flipped, the first buffer row (Y = R.Top) reads the last copied staging row,
            // R.Height() - 1. When not flipped, staging rows are read in order.
            const int StagingRow = AFlip ? R.Bottom - 1 - Y : Y - R.Top;
            // Only columns R.Left to R.Right of each buffer row are written. Pixels outside the
            // rectangle keep their previous values.
            ConvertScanline(In + ptrdiff_t(StagingRow) * Mapped.RowPitch,
                            Out + ptrdiff_t(Y) * OutPitch + ptrdiff_t(R.Left) * OutBytes, R.Width(), AFrom,
                            ATo);
        }
    }
    AStaging->Unmap(0);
}

// Puts a sampler and a view into a texture slot of the pixel stage (null and null empty it).
void BindTexture(int AChannel, ID3D10SamplerState* ASampler, ID3D10ShaderResourceView* AView) {
    // Uses CurrentDevice, so binding never creates a device. With no device the call does nothing.
    if (ID3D10Device1* Device = TDXRenderContext::CurrentDevice()) {
        Device->PSSetSamplers(UINT(AChannel), 1, &ASampler);
        Device->PSSetShaderResources(UINT(AChannel), 1, &AView);
    }
}

// An unknown shader name gives an empty source and therefore a null blob, as does a creation call
// that leaves Blob unset. TDXShader's constructor then raises because the code pointer is null.
ComPtr<ID3D10Blob> EmbeddedBlob(D3D10_SHADER_STAGE AStage, std::string_view AName,
                                std::span<const D3D10_SAMPLER_SLOT> ASamplerSlots) {
    ComPtr<ID3D10Blob> Blob;
    const std::string_view Source = FindEmbeddedShader(AName);
    if (!Source.empty())
        D3D10CreateShaderBlob(AStage, Source, ASamplerSlots.data(), UINT(ASamplerSlots.size()),
                              Blob.GetAddressOf());
    return Blob;
}

// Null-safe accessors: a missing blob reads as a null pointer with size 0.
const void* BlobData(ID3D10Blob* ABlob) {
    return ABlob ? ABlob->GetBufferPointer() : nullptr;
}

size_t BlobSize(ID3D10Blob* ABlob) {
    return ABlob ? ABlob->GetBufferSize() : 0;
}

// Builds everything the helpers share. The vertex and index buffers are dynamic, CPU-writable and
// of fixed size. The states are a solid, cull-none rasterizer, a premultiplied-alpha blend and two
// depth states. The compose shader is made last. Failure to make the buffers or the shader throws.
void CreateHelperObjects(TSharedState& S) {
    ID3D10Device1* Device = DeviceOrRaise("Can't create vertex buffer");
    const D3D10_BUFFER_DESC VertexDesc{UINT(TDXRenderHelper::VertexBufferSize), D3D10_USAGE_DYNAMIC,
                                       D3D10_BIND_VERTEX_BUFFER, D3D10_CPU_ACCESS_WRITE, 0};
    if (Failed(Device->CreateBuffer(&VertexDesc, nullptr, S.VertexBuffer.ReleaseAndGetAddressOf())))
        Raise("Can't create vertex buffer");
    const D3D10_BUFFER_DESC IndexDesc{UINT(TDXRenderHelper::IndexBufferSize), D3D10_USAGE_DYNAMIC,
                                      D3D10_BIND_INDEX_BUFFER, D3D10_CPU_ACCESS_WRITE, 0};
    if (Failed(Device->CreateBuffer(&IndexDesc, nullptr, S.IndexBuffer.ReleaseAndGetAddressOf())))
        Raise("Can't create index buffer");

    // The states' results are not checked: a missing state leaves the device's default bound.
    const D3D10_RASTERIZER_DESC RasterizerDesc{D3D10_FILL_SOLID, D3D10_CULL_NONE, 0, 0, 0, 0, 0, 0, 1, 1};
    Device->CreateRasterizerState(&RasterizerDesc, S.Rasterizer.ReleaseAndGetAddressOf());
    D3D10_BLEND_DESC BlendDesc{};
    BlendDesc.BlendEnable[0] = 1;
    BlendDesc.SrcBlend = D3D10_BLEND_ONE;
    // ONE plus INV_SRC_ALPHA is premultiplied "over". For example, a source with alpha 0.25 gives
    // source + 0.75 times destination, and the alpha channel is blended the same way.
    BlendDesc.DestBlend = D3D10_BLEND_INV_SRC_ALPHA;
    BlendDesc.BlendOp = D3D10_BLEND_OP_ADD;
    BlendDesc.SrcBlendAlpha = D3D10_BLEND_ONE;
    BlendDesc.DestBlendAlpha = D3D10_BLEND_INV_SRC_ALPHA;
    BlendDesc.BlendOpAlpha = D3D10_BLEND_OP_ADD;
    std::fill(std::begin(BlendDesc.RenderTargetWriteMask), std::end(BlendDesc.RenderTargetWriteMask),
              UINT8(D3D10_COLOR_WRITE_ENABLE_ALL));
    Device->CreateBlendState(&BlendDesc, S.Blend.ReleaseAndGetAddressOf());
    const D3D10_DEPTH_STENCILOP_DESC Keep{D3D10_STENCIL_OP_KEEP, D3D10_STENCIL_OP_KEEP, D3D10_STENCIL_OP_KEEP,
                                          D3D10_COMPARISON_ALWAYS};
    // DepthOff disables the depth test and depth writes. The stencil test is off, its read and
    // write masks are full, and every stencil op keeps the stored value.
    D3D10_DEPTH_STENCIL_DESC DepthDesc{
        0, D3D10_DEPTH_WRITE_MASK_ZERO, D3D10_COMPARISON_NEVER, 0, 0xFF, 0xFF, Keep, Keep};
    Device->CreateDepthStencilState(&DepthDesc, S.DepthOff.ReleaseAndGetAddressOf());
    DepthDesc.DepthEnable = 1;
    // DepthOn passes a fragment whose depth is greater than or equal to the stored value. Depth
    // writes stay off because the write mask is still ZERO.
    DepthDesc.DepthFunc = D3D10_COMPARISON_GREATER_EQUAL;
    Device->CreateDepthStencilState(&DepthDesc, S.DepthOn.ReleaseAndGetAddressOf());

    // The compose shader's pixel-stage constant buffer is 16 bytes and holds one 4-byte float,
    // "Opacity", at offset 0. ComposeRect sets it before drawing.
    S.ComposeShader = TDXShader::CreateEmbedded("PassThrough.vert", "Compose.frag", DefaultVertexLayout);
    S.ComposeShader->DefineBuffer(ptPixel, 16);
    S.ComposeShader->DefineVariable(ptPixel, "Opacity", 0, 4);
    S.HelperObjectsMade = true;
}

} // namespace

// The bitmap ends up as a 32-bit premultiplied DIB of AWidth by AHeight. It is emptied first, so
// the old pixels are dropped before its format settings change.
void PrepareBitmap(vcl::TBitmap* ABitmap, int AWidth, int AHeight) {
    ABitmap->SetSize(0, 0);
    ABitmap->SetPixelFormat(vcl::pf32bit);
    ABitmap->SetHandleType(vcl::bmDIB);
    ABitmap->SetAlphaFormat(vcl::afPremultiplied);
    ABitmap->SetSize(AWidth, AHeight);
}

// ---- Device -----------------------------------------------------------------------------------

std::array<float, 4> DXColor(const TZPColorF& AColor) {
    // The channels are copied in R, G, B, A order, which is the order ClearRenderTargetView
    // expects.
    return {AColor.R, AColor.G, AColor.B, AColor.A};
}

// pfRGB, pfRGBX and pfRGBA all map to RGBA8. pfBGR and pfBGRX map to BGRX, where alpha is ignored,
// and pfBGRA maps to BGRA8. Any other value gives UNKNOWN; texture creation rejects those formats
// earlier through HasTextureFormat.
DXGI_FORMAT DXPixelFormat(TZPPixelFormat APixelFormat) {
    switch (APixelFormat) {
    case pfRGB:
    case pfRGBX:
    case pfRGBA:
        return DXGI_FORMAT_R8G8B8A8_UNORM;
    case pfBGR:
    case pfBGRX:
        return DXGI_FORMAT_B8G8R8X8_UNORM;
    case pfBGRA:
        return DXGI_FORMAT_B8G8R8A8_UNORM;
    default:
        return DXGI_FORMAT_UNKNOWN;
    }
}

// Asks for feature level 10.1 first and falls back to 10.0 if that fails. The fallback's result is
// returned as it is.
HRESULT D3D10CreateDevice1Ex(D3D10_DRIVER_TYPE ADriverType, UINT AFlags, ID3D10Device1** ADevice) {
    HRESULT Result = D3D10CreateDevice1(nullptr, ADriverType, nullptr, AFlags, D3D10_FEATURE_LEVEL_10_1,
                                        D3D10_1_SDK_VERSION, ADevice);
    if (Failed(Result))
        Result = D3D10CreateDevice1(nullptr, ADriverType, nullptr, AFlags, D3D10_FEATURE_LEVEL_10_0,
                                    D3D10_1_SDK_VERSION, ADevice);
    return Result;
}

// Probes for a hardware device first, then WARP, creating a throwaway device that is dropped at
// once. The first success wins. If both fail, DriverType stays NULL and Checked stays true, so the
// probe is not repeated.
void TDXRenderContext::CheckDevice() {
    TSharedState& S = Shared();
    if (S.Checked)
        return;
    S.Checked = true;
    S.DriverType = D3D10_DRIVER_TYPE_NULL;
    for (const D3D10_DRIVER_TYPE Driver : {D3D10_DRIVER_TYPE_HARDWARE, D3D10_DRIVER_TYPE_WARP}) {
        ComPtr<ID3D10Device1> Probe;
        if (Succeeded(D3D10CreateDevice1Ex(Driver, DeviceFlags, Probe.GetAddressOf()))) {
            S.DriverType = Driver;
            return;
        }
    }
}

// Returns at once when a device already exists. If creation fails, Device and Factory stay null
// and the function returns quietly; callers that need a device check for null and raise. The
// factory is taken from the device's own adapter, and CreateDXGIFactory is only the fallback.
void TDXRenderContext::CreateSharedDevice() {
    TSharedState& S = Shared();
    if (S.Device)
        return;
    CheckDevice();
    ComPtr<ID3D10Device1> Device;
    if (Failed(D3D10CreateDevice1Ex(S.DriverType, DeviceFlags, Device.GetAddressOf())) || !Device)
        return;
    ComPtr<IDXGIDevice> DxgiDevice;
    ComPtr<IDXGIAdapter> Adapter;
    ComPtr<IDXGIFactory> Factory;
    if (Succeeded(Device.As(&DxgiDevice)) &&
        Succeeded(
            DxgiDevice->GetParent(IID_IDXGIAdapter, reinterpret_cast<void**>(Adapter.GetAddressOf()))) &&
        Adapter)
        Adapter->GetParent(IID_IDXGIFactory, reinterpret_cast<void**>(Factory.GetAddressOf()));
    if (!Factory)
        CreateDXGIFactory(IID_IDXGIFactory, reinterpret_cast<void**>(Factory.ReleaseAndGetAddressOf()));
    // The device and factory are stored together only after both steps are done, so a failed
    // device creation leaves neither of them set.
    S.Device = std::move(Device);
    S.Factory = std::move(Factory);
}

// Creates the device on demand and returns null when creation failed.
ID3D10Device1* TDXRenderContext::SharedDevice() {
    CreateSharedDevice();
    return Shared().Device.Get();
}

// Also creates the device on demand, so the factory and the device are made together.
IDXGIFactory* TDXRenderContext::DXGIFactory() {
    CreateSharedDevice();
    return Shared().Factory.Get();
}

// Only the two Direct3D texture classes carry a view. Any other TZPTexture, or null, gives null.
ID3D10ShaderResourceView1* ResourceViewOf(TZPTexture* ATexture) {
    if (auto* Map = dynamic_cast<TDXMapTexture*>(ATexture))
        return Map->GetResourceView();
    if (auto* Render = dynamic_cast<TDXRenderTexture*>(ATexture))
        return Render->GetResourceView();
    return nullptr;
}

// A render texture reports its helper's serial, which changes on every BeginRender, EndRender and
// Clear. A map texture's serial changes on creation and on Unmap. Zero means there is no content
// to report.
uint64_t ContentSerialOf(TZPTexture* ATexture) {
    if (auto* Map = dynamic_cast<TDXMapTexture*>(ATexture))
        return Map->GetContentSerial();
    if (auto* Render = dynamic_cast<TDXRenderTexture*>(ATexture))
        return Render->GetRender() ? Render->GetRender()->GetContentSerial() : 0;
    return 0;
}

uint64_t NewContentSerial() {
    // The counter starts at 0 and is incremented before use, so the first serial is 1 and 0 never
    // names real content.
    static uint64_t Last = 0;
    return ++Last;
}

// Unlike SharedDevice, this never creates a device. It returns null after ReleaseShared or after a
// failed creation.
ID3D10Device1* TDXRenderContext::CurrentDevice() {
    return Shared().Device.Get();
}

D3D10_DRIVER_TYPE TDXRenderContext::DriverType() {
    return Shared().DriverType;
}

// Counts the live TDXRenderHelper objects.
int TDXRenderContext::HelperCount() {
    return Shared().HelperRef;
}

// Releases the helper objects first, then the factory and the device. Checked, DriverType and
// HelperRef are kept.
void TDXRenderContext::ReleaseShared() {
    TSharedState& S = Shared();
    S.ReleaseHelperObjects();
    S.Factory.Reset();
    S.Device.Reset();
}

// ---- Render helper ----------------------------------------------------------------------------

RTL_DESCRIBE(TDXRenderHelper, B) {
    B.Public("Width", &TDXRenderHelper::GetWidth).Public("Height", &TDXRenderHelper::GetHeight);
}

// The first helper builds the shared objects. If CreateHelperObjects throws, the scope guard
// releases the partial set. HelperRef is raised only after success, so a failed constructor leaves
// the count unchanged.
TDXRenderHelper::TDXRenderHelper(ID3D10RenderTargetView* ARenderView,
                                 ID3D10DepthStencilView* ADepthStencilView, int AWidth, int AHeight)
    : FRenderView(ARenderView), FDepthStencilView(ADepthStencilView), FWidth(AWidth), FHeight(AHeight) {
    TSharedState& S = Shared();
    if (!S.HelperObjectsMade) {
        rtl::TScopeExit Undo([&S] { S.ReleaseHelperObjects(); });
        CreateHelperObjects(S);
        Undo.Release();
    }
    ++S.HelperRef;
}

// When the last helper is destroyed, the shared objects are freed, and the next helper rebuilds
// them.
TDXRenderHelper::~TDXRenderHelper() {
    TSharedState& S = Shared();
    if (--S.HelperRef == 0)
        S.ReleaseHelperObjects();
}

// Only the outermost BeginRender does any work; nested calls just raise FRenderCount. It saves the
// bound target, depth view and first viewport, then binds this helper's target with a full-size
// viewport. It also resets the blend, cull and depth states, and takes a new content serial to
// mark the target as changing.
void TDXRenderHelper::BeginRender() {
    if (FRenderCount == 0) {
        FContentSerial = NewContentSerial();
        ID3D10Device1* Device = TDXRenderContext::CurrentDevice();
        if (!Device || !FRenderView)
            Raise("Invalid calling conditions");
        TSharedState& S = Shared();
        // The saved views are held by the ComPtrs until EndRender rebinds them and then resets
        // them.
        Device->OMGetRenderTargets(1, FSavedRenderTargetView.ReleaseAndGetAddressOf(),
                                   FSavedDepthStencilView.ReleaseAndGetAddressOf());
        ID3D10RenderTargetView* Views[] = {FRenderView.Get()};
        Device->OMSetRenderTargets(1, Views, FDepthStencilView.Get());
        Device->RSSetState(S.Rasterizer.Get());
        UINT Count = 1;
        // Zeroed first, so EndRender can tell when no viewport was bound: a saved width or height
        // of 0 means the old viewport is not restored.
        FSavedViewport = {};
        Device->RSGetViewports(&Count, &FSavedViewport);
        // Negative sizes are clamped to 0 before the unsigned cast, which keeps them from wrapping
        // to huge values.
        const D3D10_VIEWPORT Viewport{0, 0, UINT(std::max(FWidth, 0)), UINT(std::max(FHeight, 0)), 0, 1};
        Device->RSSetViewports(1, &Viewport);
        Device->OMSetDepthStencilState(S.DepthOff.Get(), 0);
        SetBlendMode(bmNormal);
        SetCullMode(cmNone);
        SetDepthTest(dtDisabled);
    }
    ++FRenderCount;
}

void TDXRenderHelper::EndRender() {
    // Only the call that matches the outermost BeginRender restores the saved state. Extra
    // EndRender calls at count 0 change nothing.
    if (FRenderCount == 1) {
        FContentSerial = NewContentSerial();
        ID3D10Device1* Device = TDXRenderContext::CurrentDevice();
        if (!Device)
            Raise("Invalid calling conditions");
        if (FSavedViewport.Width != 0 && FSavedViewport.Height != 0)
            Device->RSSetViewports(1, &FSavedViewport);
        ID3D10RenderTargetView* Views[] = {FSavedRenderTargetView.Get()};
        Device->OMSetRenderTargets(1, Views, FSavedDepthStencilView.Get());
        FSavedRenderTargetView.Reset();
        FSavedDepthStencilView.Reset();
    }
    if (FRenderCount > 0)
        --FRenderCount;
}

// The serial changes even when there is no device. Depth and stencil are cleared only when a depth
// view exists. The stencil value keeps its low 8 bits, so 0x1FF clears to 0xFF.
void TDXRenderHelper::Clear(const TZPColorF& AColor, float ADepth, int AStencil) {
    FContentSerial = NewContentSerial();
    ID3D10Device1* Device = TDXRenderContext::CurrentDevice();
    if (!Device)
        return;
    if (FDepthStencilView)
        Device->ClearDepthStencilView(FDepthStencilView.Get(), D3D10_CLEAR_DEPTH | D3D10_CLEAR_STENCIL,
                                      ADepth, UINT8(AStencil & 0xFF));
    if (FRenderView)
        Device->ClearRenderTargetView(FRenderView.Get(), DXColor(AColor).data());
}

// X and Y are truncated while width and height are rounded, with negatives clamped to 0. For
// example, (10.7, 0, 99.6, -3) gives x 10, width 100 and height 0.
void TDXRenderHelper::SetViewport(const TZPRect& AViewport) {
    ID3D10Device1* Device = TDXRenderContext::CurrentDevice();
    if (!Device)
        return;
    const D3D10_VIEWPORT Viewport{INT(AViewport.X),
                                  INT(AViewport.Y),
                                  UINT(std::max<int64_t>(rtl::Round(AViewport.Width), 0)),
                                  UINT(std::max<int64_t>(rtl::Round(AViewport.Height), 0)),
                                  0,
                                  1};
    Device->RSSetViewports(1, &Viewport);
}

// For every mode, the shared premultiplied blend state is bound with a blend factor of 1 and a
// full sample mask.
void TDXRenderHelper::SetBlendMode(TZPBlendMode) {
    if (ID3D10Device1* Device = TDXRenderContext::CurrentDevice()) {
        const FLOAT Factor[4] = {1, 1, 1, 1};
        Device->OMSetBlendState(Shared().Blend.Get(), Factor, 0xFFFFFFFF);
    }
}

// For every mode, the single cull-none rasterizer state is bound.
void TDXRenderHelper::SetCullMode(TZPCullMode) {
    if (ID3D10Device1* Device = TDXRenderContext::CurrentDevice())
        Device->RSSetState(Shared().Rasterizer.Get());
}

// Only dtEnabled selects DepthOn; any other value disables the test. The stencil reference is 0.
void TDXRenderHelper::SetDepthTest(TZPDepthTest ADepthTest) {
    if (ID3D10Device1* Device = TDXRenderContext::CurrentDevice())
        Device->OMSetDepthStencilState(
            ADepthTest == dtEnabled ? Shared().DepthOn.Get() : Shared().DepthOff.Get(), 0);
}

void TDXRenderHelper::SetWritesToDepth(bool) {}

// Draws every uploaded index starting at 0. Bad input throws from UploadTriangles before anything
// is drawn.
void TDXRenderHelper::FillTriangles(const void* AVertices, const void* AIndices, int AVertexCount,
                                    int AIndexCount, int AStride) {
    UploadTriangles(AVertices, AIndices, AVertexCount, AIndexCount, AStride);
    DrawTriangles(0, AIndexCount);
}

// Sizes are checked before any buffer is mapped, using 64-bit products so large counts cannot
// wrap. For example, 4 vertices at stride 16 need 64 bytes, and 6 indices need 12 bytes. Each
// upload discards the old contents of the shared buffers, so it replaces whatever any helper
// uploaded before.
void TDXRenderHelper::UploadTriangles(const void* AVertices, const void* AIndices, int AVertexCount,
                                      int AIndexCount, int AStride) {
    TSharedState& S = Shared();
    ID3D10Device1* Device = TDXRenderContext::CurrentDevice();
    const int64_t VertexBytes = int64_t(AVertexCount) * AStride;
    const int64_t IndexBytes = int64_t(AIndexCount) * 2;
    if (!Device || !S.VertexBuffer || !S.IndexBuffer || AVertexCount < 0 || AIndexCount < 0 || AStride < 0 ||
        VertexBytes > VertexBufferSize || IndexBytes > IndexBufferSize)
        Raise("Can't upload device buffers");
    void* Data = nullptr;
    if (Failed(S.VertexBuffer->Map(D3D10_MAP_WRITE_DISCARD, 0, &Data)))
        Raise("Can't upload device buffers");
    if (VertexBytes > 0)
        std::memcpy(Data, AVertices, size_t(VertexBytes));
    S.VertexBuffer->Unmap();
    if (Failed(S.IndexBuffer->Map(D3D10_MAP_WRITE_DISCARD, 0, &Data)))
        Raise("Can't upload device buffers");
    if (IndexBytes > 0)
        std::memcpy(Data, AIndices, size_t(IndexBytes));
    S.IndexBuffer->Unmap();

    ID3D10Buffer* Buffers[] = {S.VertexBuffer.Get()};
    const UINT Stride = UINT(AStride);
    const UINT Offset = 0;
    Device->IASetVertexBuffers(0, 1, Buffers, &Stride, &Offset);
    // Indices are 16-bit, which is why IndexBytes counts two bytes per index.
    Device->IASetIndexBuffer(S.IndexBuffer.Get(), DXGI_FORMAT_R16_UINT, 0);
    Device->IASetPrimitiveTopology(D3D10_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    // Limits later DrawTriangles calls on this helper to the indices just uploaded.
    FUploadedIndices = AIndexCount;
}

void TDXRenderHelper::DrawTriangles(int AFirstIndex, int AIndexCount) {
    ID3D10Device1* Device = TDXRenderContext::CurrentDevice();
    // A range outside the last upload is skipped silently. With 6 indices uploaded, (3, 3) draws
    // and (4, 3) does nothing. Comparing against FUploadedIndices minus AFirstIndex avoids
    // overflow in the sum.
    if (!Device || AFirstIndex < 0 || AIndexCount <= 0 || AIndexCount > FUploadedIndices - AFirstIndex)
        return;
    Device->DrawIndexed(UINT(AIndexCount), UINT(AFirstIndex), 0);
}

// Maps pixels to clip space: x = 0 becomes -1 and x = FWidth becomes +1. With FWidth 200, X = 50
// gives -0.5. Y is mapped the same way as X, with no sign change.
TZPPoint TDXRenderHelper::Transform(float X, float Y) const {
    return {float(2.0 * X / FWidth - 1.0), float(2.0 * Y / FHeight - 1.0)};
}

void TDXRenderHelper::TexRect(const TZPRect& R, const TZPRect& ATexCoord) {
    const TZPVertex Vertices[4] = {
        {Transform(R.X, R.Y), {ATexCoord.X, ATexCoord.Y}},
        {Transform(R.X + R.Width, R.Y), {ATexCoord.X + ATexCoord.Width, ATexCoord.Y}},
        {Transform(R.X + R.Width, R.Y + R.Height),
         {ATexCoord.X + ATexCoord.Width, ATexCoord.Y + ATexCoord.Height}},
        {Transform(R.X, R.Y + R.Height), {ATexCoord.X, ATexCoord.Y + ATexCoord.Height}},
    };
    // Two triangles, (0, 2, 3) and (0, 1, 2), cover the corners top-left, top-right, bottom-right
    // and bottom-left. Culling is off, so their winding order does not matter.
    const uint16_t Indices[6] = {0, 2, 3, 0, 1, 2};
    FillTriangles(Vertices, Indices, 4, 6, sizeof(TZPVertex));
}

// Draws the whole texture into R through the shared compose shader at opacity 1, using texture
// slot 0, then unbinds the texture and the shader. Does nothing when there is no compose shader or
// no texture.
void TDXRenderHelper::ComposeRect(const TZPRect& R, TZPTexture* ATexture) {
    TZPProgram* Shader = ComposeShader();
    if (!Shader || !ATexture)
        return;
    Shader->Activate();
    Shader->SetValue("Opacity", 1.0f);
    ATexture->Activate(0);
    TexRect(R, ZPRect(0, 0, 1, 1));
    ATexture->Deactivate(0);
    Shader->Deactivate();
}

TZPProgram* TDXRenderHelper::ComposeShader() {
    return Shared().ComposeShader.get();
}

// ---- Render window ----------------------------------------------------------------------------

RTL_DESCRIBE(TDXRenderWindow, B) {}

TDXRenderWindow::TDXRenderWindow(HWND AWnd, TZPRenderWindowAttrs AAttrs, int AWidth, int AHeight)
    : TZPRenderWindow(AAttrs, AWidth, AHeight), FWnd(AWnd) {
    CreateResourceGuarded();
}

TDXRenderWindow::~TDXRenderWindow() {
    DestroyResource();
}

// A window of zero width or height gets no swap chain, target or helper, so Present and ReadPixels
// do nothing for it. Otherwise it gets a single windowed RGBA8 back buffer with the discard swap
// effect and no multisampling.
void TDXRenderWindow::CreateResource() {
    if (GetWidth() == 0 || GetHeight() == 0)
        return;
    ID3D10Device1* Device = TDXRenderContext::SharedDevice();
    IDXGIFactory* Factory = TDXRenderContext::DXGIFactory();
    DXGI_SWAP_CHAIN_DESC Desc{};
    Desc.BufferDesc = {UINT(GetWidth()),
                       UINT(GetHeight()),
                       {0, 0},
                       DXGI_FORMAT_R8G8B8A8_UNORM,
                       DXGI_MODE_SCANLINE_ORDER_UNSPECIFIED,
                       DXGI_MODE_SCALING_UNSPECIFIED};
    Desc.SampleDesc = {1, 0};
    Desc.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
    Desc.BufferCount = 1;
    Desc.OutputWindow = FWnd;
    Desc.Windowed = 1;
    Desc.SwapEffect = DXGI_SWAP_EFFECT_DISCARD;
    Desc.Flags = 0;
    if (!Device || !Factory ||
        Failed(Factory->CreateSwapChain(Device, &Desc, FSwapChain.ReleaseAndGetAddressOf())))
        Raise("Can't create swapchain");
    ComPtr<ID3D10Texture2D> BackBuffer;
    if (Failed(FSwapChain->GetBuffer(0, IID_ID3D10Texture2D,
                                     reinterpret_cast<void**>(BackBuffer.GetAddressOf()))) ||
        Failed(Device->CreateRenderTargetView(BackBuffer.Get(), nullptr,
                                              FRenderTargetView.ReleaseAndGetAddressOf())))
        Raise("Can't create render target");
    // A depth buffer is made only with waDepthStencil. Without it, FDepthStencilView stays null
    // and the helper binds no depth view.
    if (GetAttrs().Contains(waDepthStencil))
        CreateDepth(Device, GetWidth(), GetHeight(), {1, 0}, FDepthStencil, FDepthStencilView);
    // The helper is made last, once the views it binds exist.
    FRender.reset(rtl::Create<TDXRenderHelper>(FRenderTargetView.Get(), FDepthStencilView.Get(), GetWidth(),
                                               GetHeight()));
}

// The helper is released first, which lowers HelperRef and drops its view references before the
// swap chain and views go.
void TDXRenderWindow::DestroyResource() {
    FRender.reset();
    FStaging.Reset();
    FSwapChain.Reset();
    FRenderTargetView.Reset();
    FDepthStencil.Reset();
    FDepthStencilView.Reset();
}

void TDXRenderWindow::Present() {
    if (FSwapChain)
        FSwapChain->Present(0, 0);
}

void TDXRenderWindow::ReadPixels(void* ABits, const vcl::TRect& ARect, bool AFlip) {
    ComPtr<ID3D10Texture2D> BackBuffer;
    if (!FSwapChain || Failed(FSwapChain->GetBuffer(0, IID_ID3D10Texture2D,
                                                    reinterpret_cast<void**>(BackBuffer.GetAddressOf()))))
        return;
    // The back buffer is RGBA8, so rows are converted from pfRGBA to pfBGRA. FStaging is kept and
    // reused by later reads of the same size.
    ReadStaging(TDXRenderContext::CurrentDevice(), BackBuffer.Get(), FStaging, DXGI_FORMAT_R8G8B8A8_UNORM,
                GetWidth(), GetHeight(), pfRGBA, pfBGRA, ABits, ARect, AFlip);
}

// ---- Map texture ------------------------------------------------------------------------------

RTL_DESCRIBE(TDXMapTexture, B) {}

TDXMapTexture::TDXMapTexture(TZPTextureAttrs AAttrs, int AWidth, int AHeight, TZPPixelFormat APixelFormat)
    : TZPMapTexture(AAttrs, AWidth, AHeight, APixelFormat) {
    CreateResourceGuarded();
}

TDXMapTexture::~TDXMapTexture() {
    DestroyResource();
}

// Makes a dynamic, CPU-writable texture that the shader stage can read. It raises on a null
// device, a format that is not four bytes per pixel, a non-positive size or a failed creation,
// then adds a sampler, a view and a new serial.
void TDXMapTexture::CreateResource() {
    ID3D10Device1* Device = TDXRenderContext::SharedDevice();
    const D3D10_TEXTURE2D_DESC Desc{UINT(GetWidth()),
                                    UINT(GetHeight()),
                                    1,
                                    1,
                                    DXPixelFormat(GetPixelFormat()),
                                    {1, 0},
                                    D3D10_USAGE_DYNAMIC,
                                    D3D10_BIND_SHADER_RESOURCE,
                                    D3D10_CPU_ACCESS_WRITE,
                                    0};
    if (!Device || !HasTextureFormat(GetPixelFormat()) || GetWidth() <= 0 || GetHeight() <= 0 ||
        Failed(Device->CreateTexture2D(&Desc, nullptr, FTexture.ReleaseAndGetAddressOf())))
        Raise("Can't create texture");
    CreateSampler(Device, GetAttrs(), FSamplerState);
    CreateResourceView(Device, FTexture.Get(), GetPixelFormat(), FResourceView);
    FContentSerial = NewContentSerial();
}

void TDXMapTexture::DestroyResource() {
    FResourceView.Reset();
    FSamplerState.Reset();
    FTexture.Reset();
}

void TDXMapTexture::Activate(int AChannel) {
    BindTexture(AChannel, FSamplerState.Get(), FResourceView.Get());
}

void TDXMapTexture::Deactivate(int AChannel) {
    BindTexture(AChannel, nullptr, nullptr);
}

// Mapping with WRITE_DISCARD drops the earlier contents, so the caller must write every row it
// needs. APitch is the driver's row pitch, which can exceed width times 4. Unmap must follow.
void TDXMapTexture::Map(void*& ABits, int& APitch) {
    D3D10_MAPPED_TEXTURE2D Mapped{};
    if (!FTexture || Failed(FTexture->Map(0, D3D10_MAP_WRITE_DISCARD, 0, &Mapped)))
        Raise("Can't map texture");
    ABits = Mapped.pData;
    APitch = int(Mapped.RowPitch);
}

void TDXMapTexture::Unmap() {
    if (FTexture)
        FTexture->Unmap(0);
    // The serial is raised even without a texture, marking the contents as changed.
    FContentSerial = NewContentSerial();
}

void TDXMapTexture::AssignTo(rtl::TPersistent* ADest) {
    // A picture gets its bitmap filled, a bitmap is filled directly, and any other destination
    // goes to the base class.
    if (auto* Picture = dynamic_cast<vcl::TPicture*>(ADest))
        AssignToBitmap(Picture->GetBitmap());
    else if (auto* Bitmap = dynamic_cast<vcl::TBitmap*>(ADest))
        AssignToBitmap(Bitmap);
    else
        inherited::AssignTo(ADest);
}

// The dynamic texture cannot be read by the CPU, so it is drawn into a temporary BGRA render
// texture, and that texture is read back. The scope guard runs EndRender even if Clear or
// ComposeRect throws. Target is freed when the function returns.
void TDXMapTexture::AssignToBitmap(vcl::TBitmap* ABitmap) {
    const rtl::Owned<TDXRenderTexture> Target = rtl::MakeOwned<TDXRenderTexture>(
        TZPTextureAttrs{taAntialias, taClampBorder}, GetWidth(), GetHeight(), pfBGRA);
    TDXRenderHelper* Render = Target->GetRender();
    Render->BeginRender();
    {
        rtl::TScopeExit End([Render] { Render->EndRender(); });
        // Cleared first because ComposeRect blends onto whatever is already in the target.
        Render->Clear();
        Render->ComposeRect(ZPRect(0, 0, float(GetWidth()), float(GetHeight())), this);
    }
    Target->AssignToBitmap(ABitmap);
}

// ---- Render texture ---------------------------------------------------------------------------

RTL_DESCRIBE(TDXRenderTexture, B) {}

TDXRenderTexture::TDXRenderTexture(TZPTextureAttrs AAttrs, int AWidth, int AHeight,
                                   TZPPixelFormat APixelFormat)
    : TZPRenderTexture(AAttrs, AWidth, AHeight, APixelFormat) {
    CreateResourceGuarded();
}

TDXRenderTexture::~TDXRenderTexture() {
    DestroyResource();
}

// A null device is caught by CreateSampler, which raises before the texture is made. The texture
// is both a render target and a shader input, and the depth buffer uses the same sample
// description.
void TDXRenderTexture::CreateResource() {
    ID3D10Device1* Device = TDXRenderContext::SharedDevice();
    CreateSampler(Device, GetAttrs(), FSamplerState);
    // Quality 4 at one sample is what multisampling asks for; the device refuses it.
    const DXGI_SAMPLE_DESC Samples{1, GetAttrs().Contains(taMultisampling) ? 4u : 0u};
    const D3D10_TEXTURE2D_DESC Desc{UINT(GetWidth()),
                                    UINT(GetHeight()),
                                    1,
                                    1,
                                    DXPixelFormat(GetPixelFormat()),
                                    Samples,
                                    D3D10_USAGE_DEFAULT,
                                    D3D10_BIND_SHADER_RESOURCE | D3D10_BIND_RENDER_TARGET,
                                    0,
                                    0};
    if (!HasTextureFormat(GetPixelFormat()) || GetWidth() <= 0 || GetHeight() <= 0 ||
        Failed(Device->CreateTexture2D(&Desc, nullptr, FTexture.ReleaseAndGetAddressOf())))
        Raise("Can't create texture");
    CreateResourceView(Device, FTexture.Get(), GetPixelFormat(), FResourceView);
    if (Failed(Device->CreateRenderTargetView(FTexture.Get(), nullptr, FRenderView.ReleaseAndGetAddressOf())))
        Raise("Can't create render view");
    if (GetAttrs().Contains(taDepthStencil))
        CreateDepth(Device, GetWidth(), GetHeight(), Samples, FDepthStencil, FDepthStencilView);
    FRender.reset(
        rtl::Create<TDXRenderHelper>(FRenderView.Get(), FDepthStencilView.Get(), GetWidth(), GetHeight()));
}

// The helper goes first, lowering HelperRef and dropping its references to the views. Then come
// staging, depth, the views, the texture and the sampler.
void TDXRenderTexture::DestroyResource() {
    FRender.reset();
    FStaging.Reset();
    FDepthStencilView.Reset();
    FDepthStencil.Reset();
    FRenderView.Reset();
    FResourceView.Reset();
    FTexture.Reset();
    FSamplerState.Reset();
}

// Unlike the map texture, activating without a sampler or a view throws.
void TDXRenderTexture::Activate(int AChannel) {
    if (!FSamplerState || !FResourceView)
        Raise("Can't activate texture");
    BindTexture(AChannel, FSamplerState.Get(), FResourceView.Get());
}

void TDXRenderTexture::Deactivate(int AChannel) {
    BindTexture(AChannel, nullptr, nullptr);
}

// Reads in the texture's own format with no conversion, through a staging copy of the clipped
// rectangle.
void TDXRenderTexture::ReadPixels(void* ABits, const vcl::TRect& ARect, bool AFlip) {
    if (!HasTextureFormat(GetPixelFormat()))
        return;
    ReadStaging(TDXRenderContext::CurrentDevice(), FTexture.Get(), FStaging, DXPixelFormat(GetPixelFormat()),
                GetWidth(), GetHeight(), GetPixelFormat(), GetPixelFormat(), ABits, ARect, AFlip);
}

void TDXRenderTexture::AssignTo(rtl::TPersistent* ADest) {
    if (auto* Picture = dynamic_cast<vcl::TPicture*>(ADest))
        AssignToBitmap(Picture->GetBitmap());
    else if (auto* Bitmap = dynamic_cast<vcl::TBitmap*>(ADest))
        AssignToBitmap(Bitmap);
    else
        inherited::AssignTo(ADest);
}

void TDXRenderTexture::AssignToBitmap(vcl::TBitmap* ABitmap) {
    // The bitmap becomes 32-bit premultiplied BGRA at the texture's size. If it is empty, for
    // example at zero size, nothing is read.
    PrepareBitmap(ABitmap, GetWidth(), GetHeight());
    if (ABitmap->GetEmpty())
        return;
    // The platform's bitmaps are top-down: texture row 0 goes to ScanLine(0), no flip.
    if (GetPixelFormat() == pfBGRA) {
        // ReadStaging writes packed rows starting at ScanLine(0), so this path depends on the
        // bitmap's rows being contiguous in memory.
        ReadPixels(ABitmap->ScanLine(0), GetExtent(), false);
        return;
    }
    // Other formats are read into a packed buffer at their own row size, then each row is
    // converted to BGRA into the matching scanline.
    std::vector<uint8_t> Bytes(size_t(ScanlineBytes(GetPixelFormat(), GetWidth())) * GetHeight());
    ReadPixels(Bytes.data(), GetExtent(), false);
    for (int Y = 0; Y < GetHeight(); ++Y)
        ConvertScanline(ScanlinePtr(Bytes.data(), GetPixelFormat(), GetWidth(), Y), ABitmap->ScanLine(Y),
                        GetWidth(), GetPixelFormat(), pfBGRA);
}

// ---- Shaders and constant buffers -------------------------------------------------------------

RTL_DESCRIBE(TDXShaderVariable, B) {}

// A negative length is clamped to 0. The shadow bytes start at zero.
TDXShaderVariable::TDXShaderVariable(int AOffset, int ALength)
    : FOffset(AOffset), FLength(std::max(ALength, 0)), FData(size_t(FLength), 0) {}

RTL_DESCRIBE(TDXShaderVariables, B) {}

RTL_DESCRIBE(TDXConstantBuffer, B) {}

// The size is rounded up to a multiple of 16 bytes, so 4 becomes 16 and 20 becomes 32. A negative
// size counts as 0.
TDXConstantBuffer::TDXConstantBuffer(TZPProgramType AType, int ASize)
    : FSize((std::max(ASize, 0) + 15) / 16 * 16), FType(AType),
      FVariables(rtl::MakeOwned<TDXShaderVariables>()) {
    ID3D10Device1* Device = TDXRenderContext::SharedDevice();
    const D3D10_BUFFER_DESC Desc{UINT(FSize), D3D10_USAGE_DYNAMIC, D3D10_BIND_CONSTANT_BUFFER,
                                 D3D10_CPU_ACCESS_WRITE, 0};
    if (!Device || Failed(Device->CreateBuffer(&Desc, nullptr, FBuffer.GetAddressOf())))
        Raise("Can't create shader buffer");
}

TDXConstantBuffer::~TDXConstantBuffer() = default;

// Redefining a name replaces the old variable and drops its shadow data.
void TDXConstantBuffer::DefineVariable(std::string_view AName, int AOffset, int ALength) {
    FVariables->Remove(AName);
    FVariables->Add(std::string(AName), rtl::Create<TDXShaderVariable>(AOffset, ALength));
}

// Unknown names are ignored. For a variable of length 4, AOffset 2 with ALength 4 copies AData
// bytes 0 and 1 into shadow bytes 2 and 3. AOffset -2 with ALength 4 copies AData bytes 2 and 3
// into shadow bytes 0 and 1. Every call re-uploads the whole buffer.
void TDXConstantBuffer::SetVariable(std::string_view AName, const void* AData, int AOffset, int ALength) {
    TDXShaderVariable* Variable = nullptr;
    if (!FVariables->TryGetValue(AName, Variable))
        return;
    // Only the part that falls inside the shadow is kept.
    const int64_t Begin = std::max<int64_t>(AOffset, 0);
    const int64_t End = std::min<int64_t>(int64_t(AOffset) + std::max(ALength, 0), Variable->GetLength());
    if (Begin < End)
        std::memcpy(Variable->GetData().data() + Begin,
                    static_cast<const uint8_t*>(AData) + (Begin - AOffset), size_t(End - Begin));
    UploadBuffer();
}

// Rebuilds the whole buffer from zeros on every call. Each variable's shadow is written at its
// offset, clipped to the buffer, and later variables overwrite earlier ones where they overlap.
// The buffer is then bound to slot 0 of the vertex or pixel stage, even when mapping failed.
void TDXConstantBuffer::UploadBuffer() {
    ID3D10Device1* Device = TDXRenderContext::CurrentDevice();
    if (!Device || !FBuffer)
        return;
    void* Data = nullptr;
    if (Succeeded(FBuffer->Map(D3D10_MAP_WRITE_DISCARD, 0, &Data))) {
        auto* Bytes = static_cast<uint8_t*>(Data);
        std::memset(Bytes, 0, size_t(FSize));
        for (int I = 0; I < FVariables->GetCount(); ++I) {
            const auto* Variable = static_cast<const TDXShaderVariable*>(FVariables->GetObject(I));
            // Clipping example: offset 12 and length 8 in a 16-byte buffer write only bytes 12 to
            // 15.
            const int64_t Begin = std::max(Variable->GetOffset(), 0);
            const int64_t End =
                std::min<int64_t>(int64_t(Variable->GetOffset()) + Variable->GetLength(), FSize);
            if (Begin < End)
                std::memcpy(Bytes + Begin, Variable->GetData().data() + (Begin - Variable->GetOffset()),
                            size_t(End - Begin));
        }
        FBuffer->Unmap();
    }
    ID3D10Buffer* Buffers[] = {FBuffer.Get()};
    if (FType == ptVertex)
        Device->VSSetConstantBuffers(0, 1, Buffers);
    else
        Device->PSSetConstantBuffers(0, 1, Buffers);
}

bool TDXConstantBuffer::VariableExists(std::string_view AName) const {
    return FVariables->ContainsKey(AName);
}

RTL_DESCRIBE(TDXShader, B) {}

// The vertex shader, input layout and pixel shader must all be created, or the constructor throws.
// The input layout is checked against the vertex code.
TDXShader::TDXShader(const void* AVSCode, const void* APSCode, size_t AVSSize, size_t APSSize,
                     std::span<const D3D10_INPUT_ELEMENT_DESC> ALayout) {
    ID3D10Device1* Device = TDXRenderContext::SharedDevice();
    if (!Device || !AVSCode ||
        Failed(Device->CreateVertexShader(AVSCode, AVSSize, FVertexShader.GetAddressOf())))
        Raise("Can't create vertex shader");
    if (Failed(Device->CreateInputLayout(ALayout.data(), UINT(ALayout.size()), AVSCode, AVSSize,
                                         FInputLayout.GetAddressOf())))
        Raise("Can't create input layout");
    if (!APSCode || Failed(Device->CreatePixelShader(APSCode, APSSize, FPixelShader.GetAddressOf())))
        Raise("Can't create pixel shader");
}

TDXShader::~TDXShader() = default;

rtl::Owned<TDXShader> TDXShader::CreateEmbedded(std::string_view AVertexShader, std::string_view APixelShader,
                                                std::span<const D3D10_INPUT_ELEMENT_DESC> ALayout,
                                                std::span<const D3D10_SAMPLER_SLOT> ASamplerSlots) {
    // The vertex stage gets no sampler slots; only the pixel stage receives ASamplerSlots.
    const ComPtr<ID3D10Blob> VS = EmbeddedBlob(D3D10_SHADER_STAGE_VERTEX, AVertexShader, {});
    const ComPtr<ID3D10Blob> PS = EmbeddedBlob(D3D10_SHADER_STAGE_PIXEL, APixelShader, ASamplerSlots);
    return rtl::MakeOwned<TDXShader>(BlobData(VS.Get()), BlobData(PS.Get()), BlobSize(VS.Get()),
                                     BlobSize(PS.Get()), ALayout);
}

// Each program type has one buffer. Redefining it replaces the old buffer along with all its
// variables.
void TDXShader::DefineBuffer(TZPProgramType AType, int ASize) {
    FBuffers[AType] = rtl::MakeOwned<TDXConstantBuffer>(AType, ASize);
}

// Ignored when no buffer has been defined for that program type.
void TDXShader::DefineVariable(TZPProgramType AType, std::string_view AName, int AOffset, int ALength) {
    if (FBuffers[AType])
        FBuffers[AType]->DefineVariable(AName, AOffset, ALength);
}

// Binds the vertex shader, the pixel shader and the input layout. Constant buffers are bound
// separately, each time a variable is set.
void TDXShader::Activate() {
    if (ID3D10Device1* Device = TDXRenderContext::CurrentDevice()) {
        Device->VSSetShader(FVertexShader.Get());
        Device->PSSetShader(FPixelShader.Get());
        Device->IASetInputLayout(FInputLayout.Get());
    }
}

void TDXShader::Deactivate() {
    if (ID3D10Device1* Device = TDXRenderContext::CurrentDevice()) {
        Device->PSSetShader(nullptr);
        Device->VSSetShader(nullptr);
        Device->IASetInputLayout(nullptr);
    }
}

void TDXShader::SetData(std::string_view AName, const void* AData, int AOffset, int ALength) {
    // Writes to every defined buffer that knows the name, so a name present in both stages is set
    // in both.
    for (const auto& Buffer : FBuffers)
        if (Buffer && Buffer->VariableExists(AName))
            Buffer->SetVariable(AName, AData, AOffset, ALength);
}

void TDXShader::SetInt(std::string_view AName, uint32_t AValue, int AIndex) {
    // AIndex selects a 16-byte register: index 2 writes 4 bytes at offset 32.
    SetData(AName, &AValue, AIndex * 16, 4);
}

void TDXShader::SetValue(std::string_view AName, float AValue, int AIndex) {
    SetData(AName, &AValue, AIndex * 16, 4);
}

void TDXShader::SetValue(std::string_view AName, const TZPVector3D& AValue, int AIndex) {
    const float Data[4] = {AValue.X, AValue.Y, AValue.Z, AValue.W};
    // Writes all four components as 16 bytes into register AIndex.
    SetData(AName, Data, AIndex * 16, 16);
}

void TDXShader::SetValue(std::string_view AName, const TZPColorF& AValue, int AIndex) {
    const float Data[4] = {AValue.R, AValue.G, AValue.B, AValue.A};
    SetData(AName, Data, AIndex * 16, 16);
}

// Writes a 3x3 matrix column by column: column c starts at byte 16 times c, with rows 4 bytes
// apart. For example, (row 1, column 2) lands at offset 36. The fourth float of each 16-byte group
// is not written.
void TDXShader::SetValue(std::string_view AName, const TZPMatrix& AValue) {
    for (int Column = 0; Column < 3; ++Column)
        for (int Row = 0; Row < 3; ++Row) {
            const float Value = AValue.M(Row, Column);
            SetData(AName, &Value, Column * 16 + Row * 4, 4);
        }
}

} // namespace zephra
