// platform/d3d10/Objects.h
// Implementation classes of the GPU layer; included by the layer's sources only. GL object names are
// plain integers here so that no GL header leaks past the sources.
#pragma once
#include "platform/d3d10/Convolution.h"
#include "platform/d3d10/D3D10.h"
#include "platform/d3d10/Testing.h"

#include <map>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace d3d::impl {

using seams::FailPoint;
using seams::ObjectKind;

// Aborts when called from another thread than the first one that used the layer.
void AssertMainThread();
// Called with +1 by the TObject and TChild constructors and with -1 by their destructors, so the
// count for each kind follows the objects alive.
void CountObject(ObjectKind Kind, int Delta);
// True when an injected failure hits this call; Result then holds the code to return.
bool InjectedFailure(FailPoint Point, HRESULT& Result);
bool DriverAvailable(D3D10_DRIVER_TYPE DriverType);
bool FeatureLevelAvailable(D3D10_FEATURE_LEVEL1 Level);
bool ConvolutionAvailable();
void RecordDeviceAttempt(D3D10_DRIVER_TYPE DriverType, D3D10_FEATURE_LEVEL1 Level, HRESULT Result);

// Identity of the device implementation, for calls that take a device as IUnknown.
constexpr GUID IID_TDevice = LayerIid(200);

// Walks the interface's BaseInterface chain at compile time until it reaches void. For example, a
// TChild<ID3D10Texture2D> answers to the texture's Uuid and to that of every base up the chain.
// The if constexpr keeps void::Uuid from ever being instantiated.
template <class I> bool InterfaceChainHas(REFIID Riid) {
    if constexpr (std::is_void_v<I>)
        return false;
    else
        return I::Uuid == Riid || InterfaceChainHas<typename I::BaseInterface>(Riid);
}

// A reference-counted object that is no device child (factory, adapter, swap chain, blob).
template <class I> class TObject : public I {
public:
    // The count starts at 1, so the creator owns the first reference without calling AddRef.
    explicit TObject(ObjectKind Kind) : FKind(Kind) { CountObject(Kind, +1); }
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;

    // A null out-pointer gives E_POINTER; an unknown IID nulls the out-pointer and gives
    // E_NOINTERFACE. Every IID in the chain gets the same I* pointer, and each successful query
    // adds a reference.
    HRESULT QueryInterface(REFIID Riid, void** ppObject) override {
        if (!ppObject)
            return E_POINTER;
        if (!InterfaceChainHas<I>(Riid)) {
            *ppObject = nullptr;
            return E_NOINTERFACE;
        }
        *ppObject = static_cast<I*>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++FRefs; }
    ULONG Release() override {
        // The new count is kept in a local because delete this frees FRefs, and the call must
        // still return 0 afterwards.
        const ULONG Refs = --FRefs;
        if (Refs == 0)
            delete this;
        return Refs;
    }

protected:
    // Protected, so objects cannot be deleted or placed on the stack from outside. Release reaches
    // the final class's destructor through the virtual chain.
    ~TObject() override { CountObject(FKind, -1); }

private:
    ULONG FRefs = 1;
    ObjectKind FKind;
};

class TDevice;
void DeviceAddRef(TDevice* Device);
void DeviceRelease(TDevice* Device);
ID3D10Device* DeviceInterface(TDevice* Device);

// A device child has two counts. Public references (AddRef/Release) hold the device; the device's
// own bindings hold the child through internal references that do not, so a bound child never keeps
// its device alive in a cycle. The child dies when both counts are zero.
template <class I> class TChild : public I {
public:
    // Takes the device reference that matches the initial public count of 1; Release drops it when
    // that count reaches zero.
    TChild(TDevice* Device, ObjectKind Kind) : FDevice(Device), FKind(Kind) {
        DeviceAddRef(Device);
        CountObject(Kind, +1);
    }
    TChild(const TChild&) = delete;
    TChild& operator=(const TChild&) = delete;

    HRESULT QueryInterface(REFIID Riid, void** ppObject) override {
        if (!ppObject)
            return E_POINTER;
        if (!InterfaceChainHas<I>(Riid)) {
            *ppObject = nullptr;
            return E_NOINTERFACE;
        }
        *ppObject = static_cast<I*>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override {
        // Regains the device hold when the public count climbs back from zero. For example, a
        // texture kept alive only by a view's binding (FRefs 0, FInternal 1) takes the device
        // again when CopyTo hands out a new reference.
        if (FRefs++ == 0)
            DeviceAddRef(FDevice);
        return FRefs;
    }
    ULONG Release() override {
        const ULONG Refs = --FRefs;
        if (Refs == 0) {
            // The device is copied before delete this frees FDevice. DeviceRelease runs after the
            // delete, so a child's destructor, such as ~TShader calling ForgetShader, still runs
            // while the device is held. If bindings remain, the child survives with no public
            // references and no device hold.
            TDevice* Device = FDevice;
            if (FInternal == 0)
                delete this;
            DeviceRelease(Device);
        }
        return Refs;
    }
    // A null out-pointer is ignored silently. Otherwise the caller receives its own device
    // reference and must release it.
    void GetDevice(ID3D10Device** ppDevice) override {
        if (!ppDevice)
            return;
        *ppDevice = DeviceInterface(FDevice);
        (*ppDevice)->AddRef();
    }

    void AddInternalRef() { ++FInternal; }
    void ReleaseInternal() {
        // Deletes only when both counts are zero. There is no DeviceRelease here, because the
        // device hold was already dropped when the public count reached zero.
        if (--FInternal == 0 && FRefs == 0)
            delete this;
    }
    ULONG PublicRefs() const { return FRefs; }
    TDevice* Device() const { return FDevice; }

protected:
    ~TChild() override { CountObject(FKind, -1); }

private:
    TDevice* FDevice;
    ObjectKind FKind;
    ULONG FRefs = 1;
    ULONG FInternal = 0;
};

// The device's hold on a bound child.
template <class T> class TBinding {
public:
    TBinding() = default;
    // Implicit, so a setter can assign a raw child pointer directly; null is allowed and takes no
    // reference.
    TBinding(T* P) : FPtr(P) {
        if (FPtr)
            FPtr->AddInternalRef();
    }
    TBinding(const TBinding& Other) : TBinding(Other.FPtr) {}
    // Copy-and-swap. The temporary takes the new internal reference before the old one is
    // released, when the temporary is destroyed. Rebinding a slot to the object it already holds
    // therefore never lets that object's count pass through zero.
    TBinding& operator=(const TBinding& Other) {
        TBinding(Other).Swap(*this);
        return *this;
    }
    TBinding& operator=(T* P) {
        // Assigning nullptr releases the old binding the same way; this is how a slot is cleared.
        TBinding(P).Swap(*this);
        return *this;
    }
    ~TBinding() {
        if (FPtr)
            FPtr->ReleaseInternal();
    }
    void Swap(TBinding& Other) noexcept { std::swap(FPtr, Other.FPtr); }
    T* Get() const { return FPtr; }
    T* operator->() const { return FPtr; }
    explicit operator bool() const { return FPtr != nullptr; }

    // A public reference for a Get call.
    template <class I> void CopyTo(I** ppOut) const {
        // A null target is ignored, and an empty binding writes null. Otherwise the caller
        // receives a public reference through AddRef, which may take the device back, and must
        // release it.
        if (!ppOut)
            return;
        *ppOut = FPtr;
        if (FPtr)
            FPtr->AddRef();
    }

private:
    T* FPtr = nullptr;
};

// --- resources ---------------------------------------------------------------------------------------

class TTexture2D final : public TChild<ID3D10Texture2D> {
public:
    // Construction is split from Init because only Init can return an HRESULT. A texture is usable
    // only after Init has succeeded.
    TTexture2D(TDevice* Device, const D3D10_TEXTURE2D_DESC& Desc);
    HRESULT Init(const D3D10_SUBRESOURCE_DATA* pInitialData);

    void GetType(D3D10_RESOURCE_DIMENSION* pDimension) override;
    HRESULT Map(UINT Subresource, D3D10_MAP MapType, UINT MapFlags, D3D10_MAPPED_TEXTURE2D* pMapped) override;
    void Unmap(UINT Subresource) override;
    void GetDesc(D3D10_TEXTURE2D_DESC* pDesc) override;

    const D3D10_TEXTURE2D_DESC& Desc() const { return FDesc; }
    uint32_t GlTexture() const { return FTexture; }
    // True only for textures that received CPU-side memory; others live only in the GL texture.
    bool HasMemory() const { return !FMemory.empty(); }
    uint8_t* Memory() { return FMemory.data(); }
    UINT RowPitch() const { return FRowPitch; }
    // Uploads rows of Pitch bytes into the GL texture.
    void Upload(const void* Data, UINT Pitch);
    // Reads the GL texture into rows of Pitch bytes, as BGRA or RGBA bytes.
    bool Read(void* Data, UINT Pitch, bool Bgra);
    // The same for the Width x Height texels from (X, Y).
    bool ReadRegion(UINT X, UINT Y, UINT Width, UINT Height, void* Data, UINT Pitch, bool Bgra);
    // Uploads rows of Pitch bytes into the Width x Height texels from (X, Y).
    void UploadRegion(UINT X, UINT Y, UINT Width, UINT Height, const void* Data, UINT Pitch);
    // The same from BGRA or RGBA bytes. RGBA is the storage's own order: the software driver then
    // copies without swapping channels, several times faster.
    void UploadRegion(UINT X, UINT Y, UINT Width, UINT Height, const void* Data, UINT Pitch, bool Bgra);

private:
    // Private even though TChild deletes it: the delete goes through TChild's virtual destructor,
    // so nothing outside the class can destroy a texture directly.
    ~TTexture2D() override;

    D3D10_TEXTURE2D_DESC FDesc;
    uint32_t FTexture = 0;
    std::vector<uint8_t> FMemory; // dynamic and staging textures
    UINT FRowPitch = 0;
    bool FMapped = false;
    D3D10_MAP FMapType = D3D10_MAP_READ;
};

class TBuffer final : public TChild<ID3D10Buffer> {
public:
    // Like TTexture2D, construction cannot fail; Init reports failures.
    TBuffer(TDevice* Device, const D3D10_BUFFER_DESC& Desc);
    HRESULT Init(const D3D10_SUBRESOURCE_DATA* pInitialData);

    void GetType(D3D10_RESOURCE_DIMENSION* pDimension) override;
    HRESULT Map(D3D10_MAP MapType, UINT MapFlags, void** ppData) override;
    void Unmap() override;
    void GetDesc(D3D10_BUFFER_DESC* pDesc) override;

    const D3D10_BUFFER_DESC& Desc() const { return FDesc; }
    uint32_t GlBuffer() const { return FBuffer; }
    bool HasMemory() const { return !FMemory.empty(); }
    uint8_t* Memory() { return FMemory.data(); }

private:
    ~TBuffer() override;

    D3D10_BUFFER_DESC FDesc;
    uint32_t FBuffer = 0;
    std::vector<uint8_t> FMemory; // dynamic and staging buffers
    bool FMapped = false;
    D3D10_MAP FMapType = D3D10_MAP_READ;
};

// --- views -------------------------------------------------------------------------------------------

class TRenderTargetView final : public TChild<ID3D10RenderTargetView> {
public:
    TRenderTargetView(TDevice* Device, TTexture2D* Texture, const D3D10_RENDER_TARGET_VIEW_DESC& Desc);
    void GetResource(ID3D10Resource** ppResource) override;
    void GetDesc(D3D10_RENDER_TARGET_VIEW_DESC* pDesc) override;
    // Returns the raw pointer with no reference added; it stays valid as long as the view holds
    // its binding.
    TTexture2D* Texture() const { return FTexture.Get(); }

private:
    ~TRenderTargetView() override = default;
    TBinding<TTexture2D> FTexture; // internal: a bound view must not hold the device through it
    D3D10_RENDER_TARGET_VIEW_DESC FDesc;
};

class TDepthStencilView final : public TChild<ID3D10DepthStencilView> {
public:
    TDepthStencilView(TDevice* Device, TTexture2D* Texture, const D3D10_DEPTH_STENCIL_VIEW_DESC& Desc);
    void GetResource(ID3D10Resource** ppResource) override;
    void GetDesc(D3D10_DEPTH_STENCIL_VIEW_DESC* pDesc) override;
    TTexture2D* Texture() const { return FTexture.Get(); }

private:
    ~TDepthStencilView() override = default;
    TBinding<TTexture2D> FTexture; // internal: a bound view must not hold the device through it
    D3D10_DEPTH_STENCIL_VIEW_DESC FDesc;
};

class TShaderResourceView final : public TChild<ID3D10ShaderResourceView1> {
public:
    TShaderResourceView(TDevice* Device, TTexture2D* Texture, const D3D10_SHADER_RESOURCE_VIEW_DESC1& Desc);
    void GetResource(ID3D10Resource** ppResource) override;
    void GetDesc(D3D10_SHADER_RESOURCE_VIEW_DESC* pDesc) override;
    void GetDesc1(D3D10_SHADER_RESOURCE_VIEW_DESC1* pDesc) override;
    TTexture2D* Texture() const { return FTexture.Get(); }

private:
    ~TShaderResourceView() override = default;
    TBinding<TTexture2D> FTexture; // internal: a bound view must not hold the device through it
    D3D10_SHADER_RESOURCE_VIEW_DESC1 FDesc;
};

// --- states ------------------------------------------------------------------------------------------

class TSamplerState final : public TChild<ID3D10SamplerState> {
public:
    TSamplerState(TDevice* Device, const D3D10_SAMPLER_DESC& Desc);
    // Writes through pDesc without a null check, so callers must pass a valid pointer.
    void GetDesc(D3D10_SAMPLER_DESC* pDesc) override { *pDesc = FDesc; }
    uint32_t GlSampler() const { return FSampler; }

private:
    ~TSamplerState() override;
    D3D10_SAMPLER_DESC FDesc;
    uint32_t FSampler = 0;
};

// Holds only a copy of the description and creates no GL object. The rasterizer, blend and
// depth-stencil states below differ only in the interface and description type.
template <class I, class TDesc> class TStateObject final : public TChild<I> {
public:
    TStateObject(TDevice* Device, ObjectKind Kind, const TDesc& Desc)
        : TChild<I>(Device, Kind), FDesc(Desc) {}
    void GetDesc(TDesc* pDesc) override { *pDesc = FDesc; }
    const TDesc& Desc() const { return FDesc; }

private:
    ~TStateObject() override = default;
    TDesc FDesc;
};

using TRasterizerState = TStateObject<ID3D10RasterizerState, D3D10_RASTERIZER_DESC>;
using TBlendState = TStateObject<ID3D10BlendState, D3D10_BLEND_DESC>;
using TDepthStencilState = TStateObject<ID3D10DepthStencilState, D3D10_DEPTH_STENCIL_DESC>;

// --- shaders -----------------------------------------------------------------------------------------

class TBlob final : public TObject<ID3D10Blob> {
public:
    // Takes the bytes by value and moves them, so the caller can hand over a vector without a
    // copy.
    explicit TBlob(std::vector<uint8_t> Bytes) : TObject(ObjectKind::Blob), FBytes(std::move(Bytes)) {}
    void* GetBufferPointer() override { return FBytes.data(); }
    SIZE_T GetBufferSize() override { return FBytes.size(); }

private:
    ~TBlob() override = default;
    std::vector<uint8_t> FBytes;
};

bool ParseShaderBlob(const void* pBlob, SIZE_T Size, D3D10_SHADER_BLOB_INFO& Info);
// Each TShader constructor calls it, so every shader gets its own serial even when a freed
// shader's address is reused.
uint64_t NextShaderSerial();

template <class I> class TShader final : public TChild<I> {
public:
    // GlShader is the GL object that ~TShader hands to ForgetShader for deletion.
    TShader(TDevice* Device, ObjectKind Kind, D3D10_SHADER_BLOB_INFO Info, uint32_t GlShader)
        : TChild<I>(Device, Kind), FInfo(std::move(Info)), FShader(GlShader), FSerial(NextShaderSerial()) {}
    const D3D10_SHADER_BLOB_INFO& Info() const { return FInfo; }
    uint32_t GlShader() const { return FShader; }
    // Names the shader in the program cache; unlike an address it is never reused.
    uint64_t Serial() const { return FSerial; }

private:
    ~TShader() override;
    D3D10_SHADER_BLOB_INFO FInfo;
    uint32_t FShader;
    uint64_t FSerial;
};

using TVertexShader = TShader<ID3D10VertexShader>;
using TPixelShader = TShader<ID3D10PixelShader>;

struct TVertexAttribute {
    UINT Location;
    DXGI_FORMAT Format;
    UINT Slot;
    UINT Offset;
};

class TInputLayout final : public TChild<ID3D10InputLayout> {
public:
    // The attribute list is moved in and is never changed afterwards.
    TInputLayout(TDevice* Device, std::vector<TVertexAttribute> Attributes)
        : TChild(Device, ObjectKind::InputLayout), FAttributes(std::move(Attributes)) {}
    const std::vector<TVertexAttribute>& Attributes() const { return FAttributes; }

private:
    ~TInputLayout() override = default;
    std::vector<TVertexAttribute> FAttributes;
};

// --- DXGI --------------------------------------------------------------------------------------------

class TFactory final : public TObject<IDXGIFactory> {
public:
    // A factory holds nothing of its own.
    TFactory() : TObject(ObjectKind::Factory) {}
    HRESULT GetParent(REFIID Riid, void** ppParent) override;
    HRESULT CreateSwapChain(IUnknown* pDevice, DXGI_SWAP_CHAIN_DESC* pDesc,
                            IDXGISwapChain** ppSwapChain) override;

private:
    ~TFactory() override = default;
};

class TAdapter final : public TObject<IDXGIAdapter> {
public:
    TAdapter(D3D10_DRIVER_TYPE DriverType, std::string Description);
    HRESULT GetParent(REFIID Riid, void** ppParent) override;
    HRESULT GetDesc(DXGI_ADAPTER_DESC* pDesc) override;

private:
    ~TAdapter() override = default;
    // The adapter keeps its factory alive through a counted pointer.
    ComPtr<TFactory> FFactory;
    std::string FDescription;
};

class TSwapChain final : public TObject<IDXGISwapChain> {
public:
    // The raw device pointer carries one reference taken for the swap chain's lifetime. The back
    // buffer comes from a separate CreateBackBuffer call so that failure can be reported as an
    // HRESULT.
    TSwapChain(TDevice* Device, TFactory* Factory, const DXGI_SWAP_CHAIN_DESC& Desc);
    HRESULT CreateBackBuffer();

    HRESULT GetParent(REFIID Riid, void** ppParent) override;
    HRESULT GetDevice(REFIID Riid, void** ppDevice) override;
    HRESULT Present(UINT SyncInterval, UINT Flags) override;
    HRESULT GetBuffer(UINT Buffer, REFIID Riid, void** ppSurface) override;
    HRESULT GetDesc(DXGI_SWAP_CHAIN_DESC* pDesc) override;
    HRESULT ResizeBuffers(UINT BufferCount, UINT Width, UINT Height, DXGI_FORMAT NewFormat,
                          UINT SwapChainFlags) override;

private:
    ~TSwapChain() override;
    TDevice* FDevice; // holds one reference
    ComPtr<TFactory> FFactory;
    DXGI_SWAP_CHAIN_DESC FDesc;
    ComPtr<TTexture2D> FBackBuffer;
    std::vector<uint8_t> FPresentPixels; // the back buffer as Present last read it
};

// --- GL context --------------------------------------------------------------------------------------

class TGLContext {
public:
    // HARDWARE or WARP; DXGI_ERROR_UNSUPPORTED when the machine has no such driver.
    static HRESULT Create(D3D10_DRIVER_TYPE DriverType, std::unique_ptr<TGLContext>& Context);
    ~TGLContext();
    TGLContext(const TGLContext&) = delete;
    TGLContext& operator=(const TGLContext&) = delete;

    void MakeCurrent();
    const std::string& Renderer() const { return FRenderer; }

private:
    // Private, so only Create can build one; every instance then holds a context that is
    // current-capable and whose renderer passed the driver check.
    TGLContext() = default;
    // Kept as void* because EGLDisplay and EGLContext are pointer types, and this header must not
    // include EGL.
    void* FDisplay = nullptr;
    void* FContext = nullptr;
    std::string FRenderer;
};

// Answers whether a HARDWARE driver could exist, without creating a display or context.
bool HardwareDevicePresent();

// --- device ------------------------------------------------------------------------------------------

struct TPipelineState {
    // Every slot is a TBinding, so the state holds bound children by internal references only.
    // Resetting a slot or destroying the state releases them.
    TBinding<TBuffer> VSConstantBuffers[D3D10_COMMONSHADER_CONSTANT_BUFFER_API_SLOT_COUNT];
    TBinding<TBuffer> PSConstantBuffers[D3D10_COMMONSHADER_CONSTANT_BUFFER_API_SLOT_COUNT];
    TBinding<TShaderResourceView> PSResources[D3D10_COMMONSHADER_INPUT_RESOURCE_SLOT_COUNT];
    TBinding<TSamplerState> PSSamplers[D3D10_COMMONSHADER_SAMPLER_SLOT_COUNT];
    TBinding<TVertexShader> VS;
    TBinding<TPixelShader> PS;
    TBinding<TInputLayout> Layout;
    TBinding<TBuffer> VertexBuffers[D3D10_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT];
    // Zero-initialised, like Offsets, so unset vertex slots have a defined stride and offset.
    UINT Strides[D3D10_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT] = {};
    UINT Offsets[D3D10_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT] = {};
    TBinding<TBuffer> IndexBuffer;
    DXGI_FORMAT IndexFormat = DXGI_FORMAT_UNKNOWN;
    UINT IndexOffset = 0;
    D3D10_PRIMITIVE_TOPOLOGY Topology = D3D10_PRIMITIVE_TOPOLOGY_UNDEFINED;
    TBinding<TRenderTargetView> RenderTargets[D3D10_SIMULTANEOUS_RENDER_TARGET_COUNT];
    TBinding<TDepthStencilView> DepthStencil;
    TBinding<TBlendState> Blend;
    // Defaults to a blend factor of all ones and the full default sample mask.
    FLOAT BlendFactor[4] = {1, 1, 1, 1};
    UINT SampleMask = D3D10_DEFAULT_SAMPLE_MASK;
    TBinding<TDepthStencilState> DepthStencilState;
    UINT StencilRef = 0;
    TBinding<TRasterizerState> Rasterizer;
    D3D10_VIEWPORT Viewports[D3D10_VIEWPORT_AND_SCISSORRECT_OBJECT_COUNT_PER_PIPELINE] = {};
    UINT NumViewports = 0;
    D3D10_RECT Scissors[D3D10_VIEWPORT_AND_SCISSORRECT_OBJECT_COUNT_PER_PIPELINE] = {};
    UINT NumScissors = 0;
};

class TConvolutionWorkers;
struct TConvolutionWorkersDeleter {
    void operator()(TConvolutionWorkers* AWorkers) const;
};

// One object implements all three interfaces, and FRefs is shared by them. QueryInterface hands
// out the ID3D10Device1, IDXGIDevice or ID3D10XConvolution base depending on the IID.
class TDevice final : public ID3D10Device1, public IDXGIDevice, public ID3D10XConvolution {
public:
    TDevice(D3D10_DRIVER_TYPE DriverType, D3D10_FEATURE_LEVEL1 Level, UINT Flags,
            std::unique_ptr<TGLContext> Context);
    TDevice(const TDevice&) = delete;
    TDevice& operator=(const TDevice&) = delete;

    // IUnknown, for both interfaces
    HRESULT QueryInterface(REFIID Riid, void** ppObject) override;
    ULONG AddRef() override;
    ULONG Release() override;

    // IDXGIDevice
    HRESULT GetParent(REFIID Riid, void** ppParent) override;
    HRESULT GetAdapter(IDXGIAdapter** pAdapter) override;

    // ID3D10Device
    HRESULT CreateBuffer(const D3D10_BUFFER_DESC* pDesc, const D3D10_SUBRESOURCE_DATA* pInitialData,
                         ID3D10Buffer** ppBuffer) override;
    HRESULT CreateTexture2D(const D3D10_TEXTURE2D_DESC* pDesc, const D3D10_SUBRESOURCE_DATA* pInitialData,
                            ID3D10Texture2D** ppTexture2D) override;
    HRESULT CreateShaderResourceView(ID3D10Resource* pResource, const D3D10_SHADER_RESOURCE_VIEW_DESC* pDesc,
                                     ID3D10ShaderResourceView** ppSRView) override;
    HRESULT CreateRenderTargetView(ID3D10Resource* pResource, const D3D10_RENDER_TARGET_VIEW_DESC* pDesc,
                                   ID3D10RenderTargetView** ppRTView) override;
    HRESULT CreateDepthStencilView(ID3D10Resource* pResource, const D3D10_DEPTH_STENCIL_VIEW_DESC* pDesc,
                                   ID3D10DepthStencilView** ppDepthStencilView) override;
    HRESULT CreateInputLayout(const D3D10_INPUT_ELEMENT_DESC* pInputElementDescs, UINT NumElements,
                              const void* pShaderBytecodeWithInputSignature, SIZE_T BytecodeLength,
                              ID3D10InputLayout** ppInputLayout) override;
    HRESULT CreateVertexShader(const void* pShaderBytecode, SIZE_T BytecodeLength,
                               ID3D10VertexShader** ppVertexShader) override;
    HRESULT CreatePixelShader(const void* pShaderBytecode, SIZE_T BytecodeLength,
                              ID3D10PixelShader** ppPixelShader) override;
    HRESULT CreateBlendState(const D3D10_BLEND_DESC* pDesc, ID3D10BlendState** ppBlendState) override;
    HRESULT CreateDepthStencilState(const D3D10_DEPTH_STENCIL_DESC* pDesc,
                                    ID3D10DepthStencilState** ppDepthStencilState) override;
    HRESULT CreateRasterizerState(const D3D10_RASTERIZER_DESC* pDesc,
                                  ID3D10RasterizerState** ppRasterizerState) override;
    HRESULT CreateSamplerState(const D3D10_SAMPLER_DESC* pDesc, ID3D10SamplerState** ppSamplerState) override;

    void VSSetConstantBuffers(UINT StartSlot, UINT NumBuffers, ID3D10Buffer* const* ppBuffers) override;
    void PSSetConstantBuffers(UINT StartSlot, UINT NumBuffers, ID3D10Buffer* const* ppBuffers) override;
    void PSSetShaderResources(UINT StartSlot, UINT NumViews,
                              ID3D10ShaderResourceView* const* ppViews) override;
    void PSSetSamplers(UINT StartSlot, UINT NumSamplers, ID3D10SamplerState* const* ppSamplers) override;
    void VSSetShader(ID3D10VertexShader* pVertexShader) override;
    void PSSetShader(ID3D10PixelShader* pPixelShader) override;
    void IASetInputLayout(ID3D10InputLayout* pInputLayout) override;
    void IASetVertexBuffers(UINT StartSlot, UINT NumBuffers, ID3D10Buffer* const* ppVertexBuffers,
                            const UINT* pStrides, const UINT* pOffsets) override;
    void IASetIndexBuffer(ID3D10Buffer* pIndexBuffer, DXGI_FORMAT Format, UINT Offset) override;
    void IASetPrimitiveTopology(D3D10_PRIMITIVE_TOPOLOGY Topology) override;
    void OMSetRenderTargets(UINT NumViews, ID3D10RenderTargetView* const* ppRenderTargetViews,
                            ID3D10DepthStencilView* pDepthStencilView) override;
    void OMSetBlendState(ID3D10BlendState* pBlendState, const FLOAT BlendFactor[4], UINT SampleMask) override;
    void OMSetDepthStencilState(ID3D10DepthStencilState* pDepthStencilState, UINT StencilRef) override;
    void RSSetState(ID3D10RasterizerState* pRasterizerState) override;
    void RSSetViewports(UINT NumViewports, const D3D10_VIEWPORT* pViewports) override;
    void RSSetScissorRects(UINT NumRects, const D3D10_RECT* pRects) override;

    void DrawIndexed(UINT IndexCount, UINT StartIndexLocation, INT BaseVertexLocation) override;
    void Draw(UINT VertexCount, UINT StartVertexLocation) override;
    void CopyResource(ID3D10Resource* pDstResource, ID3D10Resource* pSrcResource) override;
    void CopySubresourceRegion(ID3D10Resource* pDstResource, UINT DstSubresource, UINT DstX, UINT DstY,
                               UINT DstZ, ID3D10Resource* pSrcResource, UINT SrcSubresource,
                               const D3D10_BOX* pSrcBox) override;
    void ClearRenderTargetView(ID3D10RenderTargetView* pRenderTargetView, const FLOAT ColorRGBA[4]) override;
    void ClearDepthStencilView(ID3D10DepthStencilView* pDepthStencilView, UINT ClearFlags, FLOAT Depth,
                               UINT8 Stencil) override;
    void ClearState() override;
    void Flush() override;
    UINT GetCreationFlags() override { return FFlags; }

    void VSGetConstantBuffers(UINT StartSlot, UINT NumBuffers, ID3D10Buffer** ppBuffers) override;
    void PSGetConstantBuffers(UINT StartSlot, UINT NumBuffers, ID3D10Buffer** ppBuffers) override;
    void PSGetShaderResources(UINT StartSlot, UINT NumViews, ID3D10ShaderResourceView** ppViews) override;
    void PSGetSamplers(UINT StartSlot, UINT NumSamplers, ID3D10SamplerState** ppSamplers) override;
    void VSGetShader(ID3D10VertexShader** ppVertexShader) override;
    void PSGetShader(ID3D10PixelShader** ppPixelShader) override;
    void IAGetInputLayout(ID3D10InputLayout** ppInputLayout) override;
    void IAGetVertexBuffers(UINT StartSlot, UINT NumBuffers, ID3D10Buffer** ppVertexBuffers, UINT* pStrides,
                            UINT* pOffsets) override;
    void IAGetIndexBuffer(ID3D10Buffer** pIndexBuffer, DXGI_FORMAT* Format, UINT* Offset) override;
    void IAGetPrimitiveTopology(D3D10_PRIMITIVE_TOPOLOGY* pTopology) override;
    void OMGetRenderTargets(UINT NumViews, ID3D10RenderTargetView** ppRenderTargetViews,
                            ID3D10DepthStencilView** ppDepthStencilView) override;
    void OMGetBlendState(ID3D10BlendState** ppBlendState, FLOAT BlendFactor[4], UINT* pSampleMask) override;
    void OMGetDepthStencilState(ID3D10DepthStencilState** ppDepthStencilState, UINT* pStencilRef) override;
    void RSGetState(ID3D10RasterizerState** ppRasterizerState) override;
    void RSGetViewports(UINT* NumViewports, D3D10_VIEWPORT* pViewports) override;
    void RSGetScissorRects(UINT* NumRects, D3D10_RECT* pRects) override;

    // ID3D10Device1
    HRESULT CreateShaderResourceView1(ID3D10Resource* pResource,
                                      const D3D10_SHADER_RESOURCE_VIEW_DESC1* pDesc,
                                      ID3D10ShaderResourceView1** ppSRView) override;
    D3D10_FEATURE_LEVEL1 GetFeatureLevel() override { return FLevel; }

    // ID3D10XConvolution (Convolution.cpp), answered by QueryInterface on the software driver only
    HRESULT Convolve(ID3D10ShaderResourceView* pSource, ID3D10RenderTargetView* pTarget,
                     const D3D10X_CONVOLUTION_DESC* pDesc) override;
    bool OffersConvolution() const;

    // Layer internals
    D3D10_DRIVER_TYPE DriverType() const { return FDriverType; }
    // False when the device was created with no GL context (FContext null); then no GL call may be
    // made.
    bool HasGL() const { return FContext != nullptr; }
    std::string Renderer() const;
    // Makes the device's context current; false for the null driver (no GL calls then).
    bool MakeCurrent();
    // A texture without the injected-failure check (swap-chain back buffers).
    HRESULT NewTexture(const D3D10_TEXTURE2D_DESC& Desc, const D3D10_SUBRESOURCE_DATA* pInitialData,
                       TTexture2D** ppTexture);
    // Drops the programs linked with the shader and deletes its GL object.
    void ForgetShader(uint64_t Serial, uint32_t GlShader);
    // The number of (vertex, pixel) programs cached in FPrograms.
    size_t LinkedPrograms() const { return FPrograms.size(); }

private:
    ~TDevice();
    // Each bit marks one group of tracked state that PrepareDraw must apply again.
    enum : uint32_t {
        DirtyFramebuffer = 1u << 0,
        DirtyProgram = 1u << 1,
        DirtyVertexInput = 1u << 2,
        DirtyTextures = 1u << 3,
        DirtyConstantBuffers = 1u << 4,
        DirtyRasterizer = 1u << 5,
        DirtyBlend = 1u << 6,
        DirtyDepthStencil = 1u << 7,
        DirtyViewports = 1u << 8,
        // Sets every bit, including the unused ones, so a test on any group finds it marked.
        DirtyAll = 0xFFFFFFFFu,
    };

    void CreateGLObjects();
    void DestroyGLObjects();
    // Clears the texture from shader-resource slots.
    void UnbindFromTextureSlots(const TTexture2D* Texture);
    bool IsBoundAsOutput(const TTexture2D* Texture) const;
    // Applies the tracked state to GL; false when nothing can be drawn.
    bool PrepareDraw();
    // Looks the pair up in FPrograms by their serials.
    uint32_t ProgramFor(TVertexShader* VS, TPixelShader* PS);
    void ApplyFramebuffer();
    void ApplyVertexInput();
    void ApplyTextures();
    void ApplyConstantBuffers();
    void ApplyRasterizer();
    void ApplyBlend();
    void ApplyDepthStencil();
    void ApplyViewports();

    ULONG FRefs = 1;
    D3D10_DRIVER_TYPE FDriverType;
    D3D10_FEATURE_LEVEL1 FLevel;
    UINT FFlags;
    // Null for a device without GL; see HasGL.
    std::unique_ptr<TGLContext> FContext;
    ComPtr<TAdapter> FAdapter;
    TPipelineState FState;
    // Starts as DirtyAll, so the first PrepareDraw applies every state group.
    uint32_t FDirty = DirtyAll;
    uint32_t FProgram = 0;                                       // the program in use
    // Keyed by serials rather than addresses, so a new shader at a freed shader's address cannot
    // match an old program. For example, the key (3, 7) names the program linking VS serial 3 with
    // PS serial 7, and ForgetShader drops any entry naming a serial being forgotten.
    std::map<std::pair<uint64_t, uint64_t>, uint32_t> FPrograms; // (VS, PS) serials → program
    uint32_t FVertexArray = 0;
    uint32_t FDrawFramebuffer = 0;
    uint32_t FClearFramebuffer = 0;
    uint32_t FTransparentTexture = 0;
    uint32_t FDefaultSampler = 0;
    uint32_t FZeroBuffer = 0;
    bool FFramebufferComplete = false;
    // The convolution's threads and its copies of the two textures, kept for the next call.
    std::unique_ptr<TConvolutionWorkers, TConvolutionWorkersDeleter> FConvolutionWorkers;
    std::vector<uint8_t> FConvolutionSource;
    std::vector<uint8_t> FConvolutionTarget;
};

// The implementation behind an interface pointer when it belongs to Device; null otherwise.
template <class T, class I> T* Own(TDevice* Device, I* Object) {
    // Returns null for a null pointer, for an object of another implementation type (the
    // dynamic_cast fails), or for a child of another device. A view created by a second device is
    // therefore refused by this one.
    auto* Impl = dynamic_cast<T*>(Object);
    return Impl && Impl->Device() == Device ? Impl : nullptr;
}

template <class I> TShader<I>::~TShader() {
    // On the TChild::Release path the device is still held here, because DeviceRelease runs only
    // after the delete.
    this->Device()->ForgetShader(FSerial, FShader);
}

} // namespace d3d::impl
