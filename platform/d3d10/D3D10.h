// platform/d3d10/D3D10.h
// The GPU layer's interfaces: device, resources, views, states, shaders and the DXGI objects.
// All objects are reference counted; children hold their device, so a child may outlive every other
// reference to the device. Main thread only.
#pragma once
#include "platform/d3d10/Types.h"
#include "platform/d3d10/Unknown.h"

#include <string>
#include <string_view>
#include <vector>

namespace d3d {

class ID3D10Device;
class IDXGIAdapter;

class ID3D10DeviceChild : public IUnknown {
public:
    static constexpr GUID Uuid = LayerIid(2);
    using BaseInterface = IUnknown;
    virtual void GetDevice(ID3D10Device** ppDevice) = 0;
};

class ID3D10Resource : public ID3D10DeviceChild {
public:
    static constexpr GUID Uuid = LayerIid(3);
    using BaseInterface = ID3D10DeviceChild;
    virtual void GetType(D3D10_RESOURCE_DIMENSION* pResourceDimension) = 0;
};

class ID3D10Buffer : public ID3D10Resource {
public:
    static constexpr GUID Uuid = LayerIid(4);
    using BaseInterface = ID3D10Resource;
    // Dynamic buffers: WRITE_DISCARD (and WRITE_NO_OVERWRITE for vertex and index buffers); staging
    // buffers: READ, WRITE, READ_WRITE as their CPU access allows. Anything else: E_INVALIDARG.
    virtual HRESULT Map(D3D10_MAP MapType, UINT MapFlags, void** ppData) = 0;
    virtual void Unmap() = 0;
    virtual void GetDesc(D3D10_BUFFER_DESC* pDesc) = 0;
};

class ID3D10Texture2D : public ID3D10Resource {
public:
    static constexpr GUID Uuid = LayerIid(5);
    using BaseInterface = ID3D10Resource;
    // Dynamic textures: WRITE_DISCARD; staging textures: READ, WRITE, READ_WRITE as their CPU access
    // allows. RowPitch is Width × 4 rounded up to 256 bytes. A dynamic texture is uploaded at Unmap.
    virtual HRESULT Map(UINT Subresource, D3D10_MAP MapType, UINT MapFlags,
                        D3D10_MAPPED_TEXTURE2D* pMappedTex2D) = 0;
    virtual void Unmap(UINT Subresource) = 0;
    virtual void GetDesc(D3D10_TEXTURE2D_DESC* pDesc) = 0;
};

class ID3D10View : public ID3D10DeviceChild {
public:
    static constexpr GUID Uuid = LayerIid(6);
    using BaseInterface = ID3D10DeviceChild;
    virtual void GetResource(ID3D10Resource** ppResource) = 0;
};

class ID3D10RenderTargetView : public ID3D10View {
public:
    static constexpr GUID Uuid = LayerIid(7);
    using BaseInterface = ID3D10View;
    virtual void GetDesc(D3D10_RENDER_TARGET_VIEW_DESC* pDesc) = 0;
};

class ID3D10DepthStencilView : public ID3D10View {
public:
    static constexpr GUID Uuid = LayerIid(8);
    using BaseInterface = ID3D10View;
    virtual void GetDesc(D3D10_DEPTH_STENCIL_VIEW_DESC* pDesc) = 0;
};

class ID3D10ShaderResourceView : public ID3D10View {
public:
    static constexpr GUID Uuid = LayerIid(9);
    using BaseInterface = ID3D10View;
    virtual void GetDesc(D3D10_SHADER_RESOURCE_VIEW_DESC* pDesc) = 0;
};

class ID3D10ShaderResourceView1 : public ID3D10ShaderResourceView {
public:
    static constexpr GUID Uuid = LayerIid(10);
    using BaseInterface = ID3D10ShaderResourceView;
    virtual void GetDesc1(D3D10_SHADER_RESOURCE_VIEW_DESC1* pDesc) = 0;
};

class ID3D10SamplerState : public ID3D10DeviceChild {
public:
    static constexpr GUID Uuid = LayerIid(11);
    using BaseInterface = ID3D10DeviceChild;
    virtual void GetDesc(D3D10_SAMPLER_DESC* pDesc) = 0;
};

class ID3D10RasterizerState : public ID3D10DeviceChild {
public:
    static constexpr GUID Uuid = LayerIid(12);
    using BaseInterface = ID3D10DeviceChild;
    virtual void GetDesc(D3D10_RASTERIZER_DESC* pDesc) = 0;
};

class ID3D10BlendState : public ID3D10DeviceChild {
public:
    static constexpr GUID Uuid = LayerIid(13);
    using BaseInterface = ID3D10DeviceChild;
    virtual void GetDesc(D3D10_BLEND_DESC* pDesc) = 0;
};

class ID3D10DepthStencilState : public ID3D10DeviceChild {
public:
    static constexpr GUID Uuid = LayerIid(14);
    using BaseInterface = ID3D10DeviceChild;
    virtual void GetDesc(D3D10_DEPTH_STENCIL_DESC* pDesc) = 0;
};

class ID3D10VertexShader : public ID3D10DeviceChild {
public:
    static constexpr GUID Uuid = LayerIid(15);
    using BaseInterface = ID3D10DeviceChild;
};

class ID3D10PixelShader : public ID3D10DeviceChild {
public:
    static constexpr GUID Uuid = LayerIid(16);
    using BaseInterface = ID3D10DeviceChild;
};

class ID3D10InputLayout : public ID3D10DeviceChild {
public:
    static constexpr GUID Uuid = LayerIid(17);
    using BaseInterface = ID3D10DeviceChild;
};

// A block of bytes: here, a shader container made by D3D10CreateShaderBlob.
class ID3D10Blob : public IUnknown {
public:
    static constexpr GUID Uuid = LayerIid(18);
    using BaseInterface = IUnknown;
    virtual void* GetBufferPointer() = 0;
    virtual SIZE_T GetBufferSize() = 0;
};

class ID3D10Device : public IUnknown {
public:
    static constexpr GUID Uuid = LayerIid(19);
    using BaseInterface = IUnknown;

    // Creation. Invalid descriptors give E_INVALIDARG; a shader that does not compile gives E_FAIL.
    virtual HRESULT CreateBuffer(const D3D10_BUFFER_DESC* pDesc, const D3D10_SUBRESOURCE_DATA* pInitialData,
                                 ID3D10Buffer** ppBuffer) = 0;
    virtual HRESULT CreateTexture2D(const D3D10_TEXTURE2D_DESC* pDesc,
                                    const D3D10_SUBRESOURCE_DATA* pInitialData,
                                    ID3D10Texture2D** ppTexture2D) = 0;
    virtual HRESULT CreateShaderResourceView(ID3D10Resource* pResource,
                                             const D3D10_SHADER_RESOURCE_VIEW_DESC* pDesc,
                                             ID3D10ShaderResourceView** ppSRView) = 0;
    virtual HRESULT CreateRenderTargetView(ID3D10Resource* pResource,
                                           const D3D10_RENDER_TARGET_VIEW_DESC* pDesc,
                                           ID3D10RenderTargetView** ppRTView) = 0;
    virtual HRESULT CreateDepthStencilView(ID3D10Resource* pResource,
                                           const D3D10_DEPTH_STENCIL_VIEW_DESC* pDesc,
                                           ID3D10DepthStencilView** ppDepthStencilView) = 0;
    // Every input of the vertex shader must be supplied by an element of the layout.
    virtual HRESULT CreateInputLayout(const D3D10_INPUT_ELEMENT_DESC* pInputElementDescs, UINT NumElements,
                                      const void* pShaderBytecodeWithInputSignature, SIZE_T BytecodeLength,
                                      ID3D10InputLayout** ppInputLayout) = 0;
    virtual HRESULT CreateVertexShader(const void* pShaderBytecode, SIZE_T BytecodeLength,
                                       ID3D10VertexShader** ppVertexShader) = 0;
    virtual HRESULT CreatePixelShader(const void* pShaderBytecode, SIZE_T BytecodeLength,
                                      ID3D10PixelShader** ppPixelShader) = 0;
    virtual HRESULT CreateBlendState(const D3D10_BLEND_DESC* pBlendStateDesc,
                                     ID3D10BlendState** ppBlendState) = 0;
    virtual HRESULT CreateDepthStencilState(const D3D10_DEPTH_STENCIL_DESC* pDepthStencilDesc,
                                            ID3D10DepthStencilState** ppDepthStencilState) = 0;
    virtual HRESULT CreateRasterizerState(const D3D10_RASTERIZER_DESC* pRasterizerDesc,
                                          ID3D10RasterizerState** ppRasterizerState) = 0;
    virtual HRESULT CreateSamplerState(const D3D10_SAMPLER_DESC* pSamplerDesc,
                                       ID3D10SamplerState** ppSamplerState) = 0;

    // Binding. Null entries unbind; an empty texture slot reads (0, 0, 0, 0), an empty sampler slot
    // samples linearly with clamped addressing.
    virtual void VSSetConstantBuffers(UINT StartSlot, UINT NumBuffers,
                                      ID3D10Buffer* const* ppConstantBuffers) = 0;
    virtual void PSSetConstantBuffers(UINT StartSlot, UINT NumBuffers,
                                      ID3D10Buffer* const* ppConstantBuffers) = 0;
    virtual void PSSetShaderResources(UINT StartSlot, UINT NumViews,
                                      ID3D10ShaderResourceView* const* ppShaderResourceViews) = 0;
    virtual void PSSetSamplers(UINT StartSlot, UINT NumSamplers, ID3D10SamplerState* const* ppSamplers) = 0;
    virtual void VSSetShader(ID3D10VertexShader* pVertexShader) = 0;
    virtual void PSSetShader(ID3D10PixelShader* pPixelShader) = 0;
    virtual void IASetInputLayout(ID3D10InputLayout* pInputLayout) = 0;
    virtual void IASetVertexBuffers(UINT StartSlot, UINT NumBuffers, ID3D10Buffer* const* ppVertexBuffers,
                                    const UINT* pStrides, const UINT* pOffsets) = 0;
    virtual void IASetIndexBuffer(ID3D10Buffer* pIndexBuffer, DXGI_FORMAT Format, UINT Offset) = 0;
    virtual void IASetPrimitiveTopology(D3D10_PRIMITIVE_TOPOLOGY Topology) = 0;
    // Binding a render target removes its texture from every texture slot.
    virtual void OMSetRenderTargets(UINT NumViews, ID3D10RenderTargetView* const* ppRenderTargetViews,
                                    ID3D10DepthStencilView* pDepthStencilView) = 0;
    virtual void OMSetBlendState(ID3D10BlendState* pBlendState, const FLOAT BlendFactor[4],
                                 UINT SampleMask) = 0;
    virtual void OMSetDepthStencilState(ID3D10DepthStencilState* pDepthStencilState, UINT StencilRef) = 0;
    virtual void RSSetState(ID3D10RasterizerState* pRasterizerState) = 0;
    virtual void RSSetViewports(UINT NumViewports, const D3D10_VIEWPORT* pViewports) = 0;
    virtual void RSSetScissorRects(UINT NumRects, const D3D10_RECT* pRects) = 0;

    // Work. The null driver validates and records but draws, clears and copies nothing.
    virtual void DrawIndexed(UINT IndexCount, UINT StartIndexLocation, INT BaseVertexLocation) = 0;
    virtual void Draw(UINT VertexCount, UINT StartVertexLocation) = 0;
    // Into a staging resource the copy is complete when the call returns.
    virtual void CopyResource(ID3D10Resource* pDstResource, ID3D10Resource* pSrcResource) = 0;
    // The box of a 2D texture (all of it when pSrcBox is null) to (DstX, DstY) of another of the same
    // format; a box that does not lie inside the source, or does not fit the destination there,
    // copies nothing. Only subresource 0 exists.
    virtual void CopySubresourceRegion(ID3D10Resource* pDstResource, UINT DstSubresource, UINT DstX,
                                       UINT DstY, UINT DstZ, ID3D10Resource* pSrcResource,
                                       UINT SrcSubresource, const D3D10_BOX* pSrcBox) = 0;
    // Clears ignore write masks, scissor and viewport.
    virtual void ClearRenderTargetView(ID3D10RenderTargetView* pRenderTargetView,
                                       const FLOAT ColorRGBA[4]) = 0;
    virtual void ClearDepthStencilView(ID3D10DepthStencilView* pDepthStencilView, UINT ClearFlags,
                                       FLOAT Depth, UINT8 Stencil) = 0;
    virtual void ClearState() = 0;
    virtual void Flush() = 0;
    virtual UINT GetCreationFlags() = 0;

    // The bound state as the device tracks it; every returned object carries a new reference.
    virtual void VSGetConstantBuffers(UINT StartSlot, UINT NumBuffers, ID3D10Buffer** ppConstantBuffers) = 0;
    virtual void PSGetConstantBuffers(UINT StartSlot, UINT NumBuffers, ID3D10Buffer** ppConstantBuffers) = 0;
    virtual void PSGetShaderResources(UINT StartSlot, UINT NumViews,
                                      ID3D10ShaderResourceView** ppShaderResourceViews) = 0;
    virtual void PSGetSamplers(UINT StartSlot, UINT NumSamplers, ID3D10SamplerState** ppSamplers) = 0;
    virtual void VSGetShader(ID3D10VertexShader** ppVertexShader) = 0;
    virtual void PSGetShader(ID3D10PixelShader** ppPixelShader) = 0;
    virtual void IAGetInputLayout(ID3D10InputLayout** ppInputLayout) = 0;
    virtual void IAGetVertexBuffers(UINT StartSlot, UINT NumBuffers, ID3D10Buffer** ppVertexBuffers,
                                    UINT* pStrides, UINT* pOffsets) = 0;
    virtual void IAGetIndexBuffer(ID3D10Buffer** pIndexBuffer, DXGI_FORMAT* Format, UINT* Offset) = 0;
    virtual void IAGetPrimitiveTopology(D3D10_PRIMITIVE_TOPOLOGY* pTopology) = 0;
    virtual void OMGetRenderTargets(UINT NumViews, ID3D10RenderTargetView** ppRenderTargetViews,
                                    ID3D10DepthStencilView** ppDepthStencilView) = 0;
    virtual void OMGetBlendState(ID3D10BlendState** ppBlendState, FLOAT BlendFactor[4],
                                 UINT* pSampleMask) = 0;
    virtual void OMGetDepthStencilState(ID3D10DepthStencilState** ppDepthStencilState, UINT* pStencilRef) = 0;
    virtual void RSGetState(ID3D10RasterizerState** ppRasterizerState) = 0;
    // With pViewports null, *NumViewports receives the number bound.
    virtual void RSGetViewports(UINT* NumViewports, D3D10_VIEWPORT* pViewports) = 0;
    virtual void RSGetScissorRects(UINT* NumRects, D3D10_RECT* pRects) = 0;
};

class ID3D10Device1 : public ID3D10Device {
public:
    static constexpr GUID Uuid = LayerIid(20);
    using BaseInterface = ID3D10Device;
    virtual HRESULT CreateShaderResourceView1(ID3D10Resource* pResource,
                                              const D3D10_SHADER_RESOURCE_VIEW_DESC1* pDesc,
                                              ID3D10ShaderResourceView1** ppSRView) = 0;
    virtual D3D10_FEATURE_LEVEL1 GetFeatureLevel() = 0;
};

// --- DXGI --------------------------------------------------------------------------------------------

class IDXGIObject : public IUnknown {
public:
    static constexpr GUID Uuid = LayerIid(21);
    using BaseInterface = IUnknown;
    virtual HRESULT GetParent(REFIID Riid, void** ppParent) = 0;
};

class IDXGIAdapter : public IDXGIObject {
public:
    static constexpr GUID Uuid = LayerIid(22);
    using BaseInterface = IDXGIObject;
    virtual HRESULT GetDesc(DXGI_ADAPTER_DESC* pDesc) = 0;
};

class IDXGIDevice : public IDXGIObject {
public:
    static constexpr GUID Uuid = LayerIid(23);
    using BaseInterface = IDXGIObject;
    virtual HRESULT GetAdapter(IDXGIAdapter** pAdapter) = 0;
};

class IDXGIDeviceSubObject : public IDXGIObject {
public:
    static constexpr GUID Uuid = LayerIid(24);
    using BaseInterface = IDXGIObject;
    virtual HRESULT GetDevice(REFIID Riid, void** ppDevice) = 0;
};

class IDXGISwapChain : public IDXGIDeviceSubObject {
public:
    static constexpr GUID Uuid = LayerIid(25);
    using BaseInterface = IDXGIDeviceSubObject;
    // Copies the back buffer into the window's client area (through the registered surface
    // provider) and keeps the back buffer's contents.
    virtual HRESULT Present(UINT SyncInterval, UINT Flags) = 0;
    // Buffer 0 only.
    virtual HRESULT GetBuffer(UINT Buffer, REFIID Riid, void** ppSurface) = 0;
    virtual HRESULT GetDesc(DXGI_SWAP_CHAIN_DESC* pDesc) = 0;
    // Fails with DXGI_ERROR_INVALID_CALL while the back buffer is referenced outside the swap chain.
    virtual HRESULT ResizeBuffers(UINT BufferCount, UINT Width, UINT Height, DXGI_FORMAT NewFormat,
                                  UINT SwapChainFlags) = 0;
};

class IDXGIFactory : public IDXGIObject {
public:
    static constexpr GUID Uuid = LayerIid(26);
    using BaseInterface = IDXGIObject;
    // DXGI_ERROR_INVALID_CALL for a null or unknown window, or a descriptor the layer cannot serve.
    virtual HRESULT CreateSwapChain(IUnknown* pDevice, DXGI_SWAP_CHAIN_DESC* pDesc,
                                    IDXGISwapChain** ppSwapChain) = 0;
};

inline constexpr const IID& IID_IUnknown = IUnknown::Uuid;
inline constexpr const IID& IID_ID3D10Resource = ID3D10Resource::Uuid;
inline constexpr const IID& IID_ID3D10Buffer = ID3D10Buffer::Uuid;
inline constexpr const IID& IID_ID3D10Texture2D = ID3D10Texture2D::Uuid;
inline constexpr const IID& IID_ID3D10Device = ID3D10Device::Uuid;
inline constexpr const IID& IID_ID3D10Device1 = ID3D10Device1::Uuid;
inline constexpr const IID& IID_IDXGIObject = IDXGIObject::Uuid;
inline constexpr const IID& IID_IDXGIAdapter = IDXGIAdapter::Uuid;
inline constexpr const IID& IID_IDXGIDevice = IDXGIDevice::Uuid;
inline constexpr const IID& IID_IDXGISwapChain = IDXGISwapChain::Uuid;
inline constexpr const IID& IID_IDXGIFactory = IDXGIFactory::Uuid;

// --- entry points ------------------------------------------------------------------------------------

// HARDWARE: a GPU's EGL device; WARP: Mesa's software rasteriser; NULL: no GL at all. Both feature
// levels run on an OpenGL 4.5 core context. pAdapter and Software must be null; SDKVersion must be
// D3D10_1_SDK_VERSION.
HRESULT D3D10CreateDevice1(IDXGIAdapter* pAdapter, D3D10_DRIVER_TYPE DriverType, HMODULE Software, UINT Flags,
                           D3D10_FEATURE_LEVEL1 HardwareLevel, UINT SDKVersion, ID3D10Device1** ppDevice);

HRESULT CreateDXGIFactory(REFIID Riid, void** ppFactory);

// Builds the layer's shader container from GLSL 4.50 source. The source declares what the layer
// binds, with explicit layout qualifiers:
//   vertex inputs     layout(location = L) in ...;      L from the input layout's semantic
//   constant buffers  layout(std140, binding = B) uniform Name { ... };
//                     B = slot for the vertex stage, 16 + slot for the pixel stage
//   textures          layout(binding = T) uniform sampler2D Name;   T = texture slot (pixel stage)
// SamplerSlots says which sampler slot a texture slot samples with (default: the same number).
// Malformed declarations give E_INVALIDARG; the GLSL is compiled when a device creates the shader.
HRESULT D3D10CreateShaderBlob(D3D10_SHADER_STAGE Stage, std::string_view Glsl,
                              const D3D10_SAMPLER_SLOT* pSamplerSlots, UINT NumSamplerSlots,
                              ID3D10Blob** ppBlob);

// What a shader container declares.
struct D3D10_SHADER_BLOB_INFO {
    struct Input {
        UINT Location;
        bool Integer; // an int/uint input, fed from an integer format
    };
    struct ConstantBuffer {
        std::string Name;
        UINT Slot;
    };
    struct Texture {
        std::string Name;
        UINT TextureSlot;
        UINT SamplerSlot;
    };
    D3D10_SHADER_STAGE Stage{};
    std::string Source;
    std::vector<Input> Inputs;
    std::vector<ConstantBuffer> ConstantBuffers;
    std::vector<Texture> Textures;
};

HRESULT D3D10ReflectShaderBlob(const void* pBlob, SIZE_T Size, D3D10_SHADER_BLOB_INFO* pInfo);

} // namespace d3d
