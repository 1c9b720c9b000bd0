// zephra/ZPRender.h
// The kit's Direct3D 10.1 back end: the process's one device and DXGI factory, the render helper
// that draws into a target, render windows and textures, shaders with named constants.
// Main thread only.
#pragma once
#include "platform/d3d10/D3D10.h"
#include "zephra/ZPTypes.h"

#include <array>
#include <span>
#include <string_view>
#include <vector>

namespace zephra {

RTL_EXCEPTION(EDXContextException, rtl::Exception)

inline bool Succeeded(d3d::HRESULT AStatus) {
    return AStatus >= 0;
}
inline bool Failed(d3d::HRESULT AStatus) {
    return AStatus < 0;
}

// The four floats R, G, B, A as the device takes a colour.
std::array<float, 4> DXColor(const TZPColorF& AColor);
// The texture format that holds a pixel format; DXGI_FORMAT_UNKNOWN for pfNone.
d3d::DXGI_FORMAT DXPixelFormat(TZPPixelFormat APixelFormat);

// A device at feature level 10.1, else 10.0; the result of the last attempt.
d3d::HRESULT D3D10CreateDevice1Ex(d3d::D3D10_DRIVER_TYPE ADriverType, d3d::UINT AFlags,
                                  d3d::ID3D10Device1** ADevice);

class TDXShader;
class TDXRenderTexture;

// The shader view of a Direct3D texture (map or render texture); null for any other texture.
d3d::ID3D10ShaderResourceView1* ResourceViewOf(TZPTexture* ATexture);
// A number, unique in the process, that a Direct3D texture takes anew whenever its pixels may have
// changed (made, uploaded, cleared, rendered into): equal numbers mean equal pixels. 0 for any other
// texture, which never counts as unchanged.
uint64_t ContentSerialOf(TZPTexture* ATexture);
// The next such number.
uint64_t NewContentSerial();

// The process-wide device state behind class operations; never instantiated.
class TDXRenderContext {
public:
    TDXRenderContext() = delete;

    // Once per process: hardware, else WARP, else the null driver.
    static void CheckDevice();
    // Makes the device and factory when there is no device; a failure is silent and the next
    // request tries again.
    static void CreateSharedDevice();
    // CreateSharedDevice, then the device (null when none could be made).
    static d3d::ID3D10Device1* SharedDevice();
    static d3d::IDXGIFactory* DXGIFactory();
    // The device as it is now, without trying to make one: what binding and drawing use, so objects
    // that outlive the unit's shut-down touch nothing.
    static d3d::ID3D10Device1* CurrentDevice();
    static d3d::D3D10_DRIVER_TYPE DriverType();
    // Live render helpers.
    static int HelperCount();
    // The unit's shut-down: device, factory and the helpers' shared objects are released.
    static void ReleaseShared();

    // The largest texture side images and filters ask for.
    static constexpr int TextureSize = 8192;
};

// Draws into one render target (a window's back buffer or a render texture). The target's owner
// makes the helper after its views and frees it before releasing them.
class TDXRenderHelper : public rtl::TObject {
    RTL_CLASS(TDXRenderHelper, rtl::TObject)
public:
    static constexpr int VertexBufferSize = 128000;
    static constexpr int IndexBufferSize = 12000;

    // The first live helper makes the shared buffers, states and compose shader.
    TDXRenderHelper(d3d::ID3D10RenderTargetView* ARenderView, d3d::ID3D10DepthStencilView* ADepthStencilView,
                    int AWidth, int AHeight);
    ~TDXRenderHelper() override;

    int GetWidth() const { return FWidth; }
    int GetHeight() const { return FHeight; }
    int GetRenderCount() const { return FRenderCount; }
    // Renewed by the outermost BeginRender and EndRender and by every Clear.
    uint64_t GetContentSerial() const { return FContentSerial; }
    d3d::ID3D10RenderTargetView* GetRenderView() const { return FRenderView.Get(); }
    d3d::ID3D10DepthStencilView* GetDepthStencilView() const { return FDepthStencilView.Get(); }

    // Nested; only the outermost pair binds this target and restores what was bound before.
    // Callers pair them in a try-finally (or a scope guard).
    void BeginRender();
    void EndRender();

    void Clear() { Clear(Null); }
    void Clear(const TZPColorF& AColor) { Clear(AColor, 1.0f, 0); }
    void Clear(const TZPColorF& AColor, float ADepth, int AStencil);
    void SetViewport(const TZPRect& AViewport);
    // The kit has one blend state (source over, premultiplied) and one rasterizer state (no
    // culling): every mode binds that one.
    void SetBlendMode(TZPBlendMode ABlendMode);
    void SetCullMode(TZPCullMode AMode);
    void SetDepthTest(TZPDepthTest ADepthTest);
    void SetWritesToDepth(bool AWritesToDepth);
    // Through the shared dynamic buffers; the caller has activated a shader and its textures.
    // More than VertexBufferSize bytes of vertices or IndexBufferSize / 2 indices raise "Can't
    // upload device buffers" before anything is copied.
    void FillTriangles(const void* AVertices, const void* AIndices, int AVertexCount, int AIndexCount,
                       int AStride);
    // FillTriangles in steps: the buffers filled once, then ranges of the indices drawn, each with
    // whatever the caller bound for it. A range outside what was uploaded draws nothing.
    void UploadTriangles(const void* AVertices, const void* AIndices, int AVertexCount, int AIndexCount,
                         int AStride);
    void DrawTriangles(int AFirstIndex, int AIndexCount);
    // Pixel coordinates to normalised device coordinates; the vertex shaders turn Y over.
    TZPPoint Transform(const TZPPoint& P) const { return Transform(P.X, P.Y); }
    TZPPoint Transform(float X, float Y) const;
    void TexRect(const TZPRect& R, const TZPRect& ATexCoord);
    // ATexture over R with the compose shader at opacity 1.
    void ComposeRect(const TZPRect& R, TZPTexture* ATexture);
    // The shared compose shader; null while no helper lives.
    static TZPProgram* ComposeShader();

private:
    d3d::ComPtr<d3d::ID3D10RenderTargetView> FRenderView;
    d3d::ComPtr<d3d::ID3D10DepthStencilView> FDepthStencilView;
    d3d::ComPtr<d3d::ID3D10RenderTargetView> FSavedRenderTargetView;
    d3d::ComPtr<d3d::ID3D10DepthStencilView> FSavedDepthStencilView;
    d3d::D3D10_VIEWPORT FSavedViewport{};
    int FWidth = 0;
    int FHeight = 0;
    int FRenderCount = 0;
    int FUploadedIndices = 0;
    uint64_t FContentSerial = NewContentSerial();
};

// Renders into a window through a swap chain. The window handle is not owned.
class TDXRenderWindow : public TZPRenderWindow {
    RTL_CLASS(TDXRenderWindow, TZPRenderWindow)
public:
    TDXRenderWindow(d3d::HWND AWnd, TZPRenderWindowAttrs AAttrs, int AWidth, int AHeight);
    ~TDXRenderWindow() override;

    void CreateResource() override;
    void DestroyResource() override;
    void Present() override;
    // The back buffer into ABits, packed BGRA rows of the whole window size; only ARect (clipped
    // to the window) is written, with AFlip from row Height - 1 - y.
    void ReadPixels(void* ABits, const vcl::TRect& ARect, bool AFlip);

    TDXRenderHelper* GetRender() const { return FRender.get(); }
    d3d::IDXGISwapChain* GetSwapChain() const { return FSwapChain.Get(); }
    d3d::HWND GetWnd() const { return FWnd; }

private:
    d3d::ComPtr<d3d::IDXGISwapChain> FSwapChain;
    d3d::ComPtr<d3d::ID3D10RenderTargetView> FRenderTargetView;
    d3d::ComPtr<d3d::ID3D10Texture2D> FDepthStencil;
    d3d::ComPtr<d3d::ID3D10DepthStencilView> FDepthStencilView;
    d3d::ComPtr<d3d::ID3D10Texture2D> FStaging; // read-backs of one size reuse it
    d3d::HWND FWnd = nullptr;
    rtl::Owned<TDXRenderHelper> FRender;
};

// Makes ABitmap a fresh, transparent, premultiplied 32-bit bitmap of the size: what textures are
// read back into.
void PrepareBitmap(vcl::TBitmap* ABitmap, int AWidth, int AHeight);

// A texture the CPU fills: image uploads, captured backgrounds.
class TDXMapTexture : public TZPMapTexture {
    RTL_CLASS(TDXMapTexture, TZPMapTexture)
public:
    TDXMapTexture(TZPTextureAttrs AAttrs, int AWidth, int AHeight, TZPPixelFormat APixelFormat);
    ~TDXMapTexture() override;

    void CreateResource() override;
    void DestroyResource() override;
    void Activate(int AChannel) override;
    void Deactivate(int AChannel) override;
    // For writing, with discard: ABits is the first row, APitch the bytes from one row to the next
    // (at least the packed row size). "Can't map texture" on failure.
    void Map(void*& ABits, int& APitch) override;
    void Unmap() override;

    d3d::ID3D10Texture2D* GetTexture() const { return FTexture.Get(); }
    d3d::ID3D10ShaderResourceView1* GetResourceView() const { return FResourceView.Get(); }
    d3d::ID3D10SamplerState* GetSamplerState() const { return FSamplerState.Get(); }
    // Renewed by CreateResource and Unmap.
    uint64_t GetContentSerial() const { return FContentSerial; }

protected:
    // Pictures and bitmaps get the texture as a premultiplied 32-bit bitmap.
    void AssignTo(rtl::TPersistent* ADest) override;
    void AssignToBitmap(vcl::TBitmap* ABitmap);

private:
    d3d::ComPtr<d3d::ID3D10Texture2D> FTexture;
    d3d::ComPtr<d3d::ID3D10ShaderResourceView1> FResourceView;
    d3d::ComPtr<d3d::ID3D10SamplerState> FSamplerState;
    uint64_t FContentSerial = 0;
};

// A texture that is rendered into (through its helper) and read back.
class TDXRenderTexture : public TZPRenderTexture {
    RTL_CLASS(TDXRenderTexture, TZPRenderTexture)
    friend class TDXMapTexture;

public:
    TDXRenderTexture(TZPTextureAttrs AAttrs, int AWidth, int AHeight, TZPPixelFormat APixelFormat);
    ~TDXRenderTexture() override;

    void CreateResource() override;
    void DestroyResource() override;
    // "Can't activate texture" when the texture has no sampler or view.
    void Activate(int AChannel) override;
    void Deactivate(int AChannel) override;
    // ARect (clipped to the texture) into ABits, packed rows of the whole texture in its own format;
    // with AFlip buffer row y takes texture row Height - 1 - y. Nothing is written when the copy
    // cannot be made.
    void ReadPixels(void* ABits, const vcl::TRect& ARect, bool AFlip) override;

    TDXRenderHelper* GetRender() const { return FRender.get(); }
    d3d::ID3D10Texture2D* GetBaseTexture() const { return FTexture.Get(); }
    d3d::ID3D10ShaderResourceView1* GetResourceView() const { return FResourceView.Get(); }
    d3d::ID3D10RenderTargetView* GetRenderView() const { return FRenderView.Get(); }
    d3d::ID3D10SamplerState* GetSamplerState() const { return FSamplerState.Get(); }
    d3d::ID3D10Texture2D* GetDepthStencil() const { return FDepthStencil.Get(); }
    d3d::ID3D10DepthStencilView* GetDepthStencilView() const { return FDepthStencilView.Get(); }

protected:
    void AssignTo(rtl::TPersistent* ADest) override;
    // The bitmap's rows match the texture's rows (row 0 at ScanLine(0)).
    void AssignToBitmap(vcl::TBitmap* ABitmap);

private:
    d3d::ComPtr<d3d::ID3D10Texture2D> FTexture;
    d3d::ComPtr<d3d::ID3D10ShaderResourceView1> FResourceView;
    d3d::ComPtr<d3d::ID3D10RenderTargetView> FRenderView;
    d3d::ComPtr<d3d::ID3D10SamplerState> FSamplerState;
    d3d::ComPtr<d3d::ID3D10Texture2D> FDepthStencil;
    d3d::ComPtr<d3d::ID3D10DepthStencilView> FDepthStencilView;
    d3d::ComPtr<d3d::ID3D10Texture2D> FStaging; // read-backs of one size reuse it
    rtl::Owned<TDXRenderHelper> FRender;
};

// One constant of a constant buffer, with the shadow copy that every upload sends.
class TDXShaderVariable : public rtl::TObject {
    RTL_CLASS(TDXShaderVariable, rtl::TObject)
public:
    TDXShaderVariable(int AOffset, int ALength);

    int GetOffset() const { return FOffset; }
    int GetLength() const { return FLength; }
    // Length bytes, zero until written.
    const std::vector<uint8_t>& GetData() const { return FData; }
    std::vector<uint8_t>& GetData() { return FData; }

private:
    int FOffset;
    int FLength;
    std::vector<uint8_t> FData;
};

// Name to variable, owning.
class TDXShaderVariables : public TZPTypedDictionary<TZPObjectDictionary, TDXShaderVariable> {
    RTL_CLASS(TDXShaderVariables, TZPObjectDictionary)
public:
    TDXShaderVariables() : TZPTypedDictionary(true) {}
};

// A dynamic constant buffer of one shader stage, bound to slot 0 of that stage.
class TDXConstantBuffer : public rtl::TObject {
    RTL_CLASS(TDXConstantBuffer, rtl::TObject)
public:
    // ASize rounded up to a multiple of 16; "Can't create shader buffer" on failure.
    TDXConstantBuffer(TZPProgramType AType, int ASize);
    ~TDXConstantBuffer() override;

    int GetSize() const { return FSize; }
    TZPProgramType GetType() const { return FType; }
    d3d::ID3D10Buffer* GetBuffer() const { return FBuffer.Get(); }
    TDXShaderVariables* GetVariables() const { return FVariables.get(); }

    void DefineVariable(std::string_view AName, int AOffset, int ALength);
    // ALength bytes into the variable's shadow at AOffset (bytes outside the shadow are dropped),
    // then UploadBuffer. A name that is not defined does nothing.
    void SetVariable(std::string_view AName, const void* AData, int AOffset, int ALength);
    // Sends every shadow and binds the buffer, the latter even when the buffer cannot be mapped.
    void UploadBuffer();
    bool VariableExists(std::string_view AName) const;

private:
    int FSize;
    TZPProgramType FType;
    d3d::ComPtr<d3d::ID3D10Buffer> FBuffer;
    rtl::Owned<TDXShaderVariables> FVariables;
};

// A vertex and pixel shader pair with its input layout and up to one constant buffer per stage.
// Setters write the vertex stage's buffer, then the pixel stage's, each only when it defines the
// name; every write uploads and binds that buffer.
class TDXShader : public TZPProgram {
    RTL_CLASS(TDXShader, TZPProgram)
public:
    // Shader containers made by d3d::D3D10CreateShaderBlob.
    TDXShader(const void* AVSCode, const void* APSCode, size_t AVSSize, size_t APSSize,
              std::span<const d3d::D3D10_INPUT_ELEMENT_DESC> ALayout);
    ~TDXShader() override;

    // From GLSL files embedded with add_glsl_shaders(), named like "PassThrough.vert";
    // ASamplerSlots as d3d::D3D10CreateShaderBlob takes them for the pixel shader.
    static rtl::Owned<TDXShader> CreateEmbedded(std::string_view AVertexShader, std::string_view APixelShader,
                                                std::span<const d3d::D3D10_INPUT_ELEMENT_DESC> ALayout,
                                                std::span<const d3d::D3D10_SAMPLER_SLOT> ASamplerSlots = {});

    void DefineBuffer(TZPProgramType AType, int ASize);
    // Ignored while the stage has no buffer.
    void DefineVariable(TZPProgramType AType, std::string_view AName, int AOffset, int ALength);
    TDXConstantBuffer* GetBuffer(TZPProgramType AType) const { return FBuffers[AType].get(); }

    d3d::ID3D10VertexShader* GetVertexShader() const { return FVertexShader.Get(); }
    d3d::ID3D10PixelShader* GetPixelShader() const { return FPixelShader.Get(); }
    d3d::ID3D10InputLayout* GetInputLayout() const { return FInputLayout.Get(); }

    // Binds the shaders and the layout, not the buffers.
    void Activate() override;
    void Deactivate() override;
    void SetInt(std::string_view AName, uint32_t AValue, int AIndex = 0) override;
    void SetValue(std::string_view AName, float AValue, int AIndex = 0) override;
    void SetValue(std::string_view AName, const TZPVector3D& AValue, int AIndex = 0) override;
    void SetValue(std::string_view AName, const TZPColorF& AValue, int AIndex = 0) override;
    // Column registers: m11, m21, m31 at 0, 4, 8; m12, m22, m32 at 16..24; m13, m23, m33 at 32..40.
    void SetValue(std::string_view AName, const TZPMatrix& AValue) override;
    using TZPProgram::SetValue; // the 4x4 matrix stays abstract

private:
    void SetData(std::string_view AName, const void* AData, int AOffset, int ALength);

    d3d::ComPtr<d3d::ID3D10VertexShader> FVertexShader;
    d3d::ComPtr<d3d::ID3D10PixelShader> FPixelShader;
    d3d::ComPtr<d3d::ID3D10InputLayout> FInputLayout;
    std::array<rtl::Owned<TDXConstantBuffer>, 2> FBuffers;
};

} // namespace zephra
