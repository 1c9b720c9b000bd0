// platform/d3d10/Types.h
// Result codes, enumerations and descriptors of the GPU layer. Header-only; no GL types appear here.
#pragma once
#include <cstddef>
#include <cstdint>

namespace win {
// Only declared, so HWND is a distinct pointer type that needs no window-system header.
struct HWND__;
}

namespace d3d {

using HRESULT = int32_t;
using BOOL = int32_t;
using BYTE = uint8_t;
using UINT8 = uint8_t;
using UINT = uint32_t;
using INT = int32_t;
using LONG = int32_t;
using ULONG = uint32_t;
using FLOAT = float;
using SIZE_T = size_t;
using LPCSTR = const char*;
// The window system's handle type, so swap chains take its windows without a cast.
using HWND = win::HWND__*;
using HMODULE = void*;

// HRESULTs are signed 32-bit values. Codes with the top bit set, such as E_INVALIDARG, are
// negative, while S_OK and S_FALSE are not.
constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT DXGI_ERROR_INVALID_CALL = static_cast<HRESULT>(0x887A0001u);
constexpr HRESULT DXGI_ERROR_NOT_FOUND = static_cast<HRESULT>(0x887A0002u);
constexpr HRESULT DXGI_ERROR_UNSUPPORTED = static_cast<HRESULT>(0x887A0004u);

// Any non-negative code counts as success, S_FALSE included.
constexpr bool SUCCEEDED(HRESULT Hr) {
    return Hr >= 0;
}
constexpr bool FAILED(HRESULT Hr) {
    return Hr < 0;
}

// Compared field by field rather than bytewise, so padding never affects equality. Because the
// comparison is constexpr, identifiers can also be compared at compile time.
struct GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
    friend constexpr bool operator==(const GUID& A, const GUID& B) {
        if (A.Data1 != B.Data1 || A.Data2 != B.Data2 || A.Data3 != B.Data3)
            return false;
        for (int I = 0; I < 8; ++I)
            if (A.Data4[I] != B.Data4[I])
                return false;
        return true;
    }
};
using IID = GUID;
using REFIID = const IID&;

// --- limits -----------------------------------------------------------------------------------------

constexpr UINT D3D10_1_SDK_VERSION = 32;
// Largest Width or Height a 2D texture may have.
constexpr UINT D3D10_REQ_TEXTURE2D_U_OR_V_DIMENSION = 8192;
// Texture and sampler slots map onto GL texture units 0..15.
constexpr UINT D3D10_COMMONSHADER_INPUT_RESOURCE_SLOT_COUNT = 16;
constexpr UINT D3D10_COMMONSHADER_SAMPLER_SLOT_COUNT = 16;
// Vertex-stage slot n is uniform binding n, pixel-stage slot n is binding 16 + n.
constexpr UINT D3D10_COMMONSHADER_CONSTANT_BUFFER_API_SLOT_COUNT = 14;
// Pixel-stage constant buffer slot n uses uniform binding 16 + n. With 14 slots per stage, vertex
// bindings are 0 to 13, bindings 14 and 15 stay unused, and pixel slot 13 lands on binding 29.
constexpr UINT D3D10_PIXEL_SHADER_CONSTANT_BUFFER_BINDING_BASE = 16;
// 4096 registers of 16 bytes each cap a constant buffer at 65536 bytes.
constexpr UINT D3D10_REQ_CONSTANT_BUFFER_ELEMENT_COUNT = 4096; // 16-byte registers
constexpr UINT D3D10_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT = 16;
constexpr UINT D3D10_SIMULTANEOUS_RENDER_TARGET_COUNT = 8;
constexpr UINT D3D10_VIEWPORT_AND_SCISSORRECT_OBJECT_COUNT_PER_PIPELINE = 16;
// An all-ones sentinel for AlignedByteOffset, distinct from any real offset.
constexpr UINT D3D10_APPEND_ALIGNED_ELEMENT = 0xFFFFFFFFu;
// Every sample bit set.
constexpr UINT D3D10_DEFAULT_SAMPLE_MASK = 0xFFFFFFFFu;
// The largest finite float, usable as an unbounded MaxLOD.
constexpr FLOAT D3D10_FLOAT32_MAX = 3.402823466e+38f;
// Row pitches of mapped textures are rounded up to this many bytes.
constexpr UINT D3D10_MAP_ROW_PITCH_ALIGNMENT = 256;

// --- device creation ----------------------------------------------------------------------------------

enum D3D10_DRIVER_TYPE : int {
    // Value 4 is unused. Of these types, the test seams can report only HARDWARE, WARP and NULL as
    // available.
    D3D10_DRIVER_TYPE_HARDWARE = 0,
    D3D10_DRIVER_TYPE_REFERENCE = 1,
    D3D10_DRIVER_TYPE_NULL = 2,
    D3D10_DRIVER_TYPE_SOFTWARE = 3,
    D3D10_DRIVER_TYPE_WARP = 5,
};

// The two levels are ordered, so 10_1 compares greater than 10_0.
enum D3D10_FEATURE_LEVEL1 : int {
    D3D10_FEATURE_LEVEL_10_0 = 0xA000,
    D3D10_FEATURE_LEVEL_10_1 = 0xA100,
};

// Single bits that callers OR together.
enum D3D10_CREATE_DEVICE_FLAG : UINT {
    D3D10_CREATE_DEVICE_SINGLETHREADED = 0x1,
    D3D10_CREATE_DEVICE_DEBUG = 0x2,
    D3D10_CREATE_DEVICE_SWITCH_TO_REF = 0x4,
    D3D10_CREATE_DEVICE_PREVENT_INTERNAL_THREADING_OPTIMIZATIONS = 0x8,
    D3D10_CREATE_DEVICE_ALLOW_NULL_FROM_MAP = 0x10,
    D3D10_CREATE_DEVICE_BGRA_SUPPORT = 0x20,
};

// --- formats and resources ----------------------------------------------------------------------------

enum DXGI_FORMAT : int {
    // Numbered consecutively from 0, so the input-layout range R32_FLOAT .. R32G32B32A32_FLOAT
    // spans values 4 down to 1 with no other format between them.
    DXGI_FORMAT_UNKNOWN = 0,
    DXGI_FORMAT_R32G32B32A32_FLOAT,
    DXGI_FORMAT_R32G32B32_FLOAT,
    DXGI_FORMAT_R32G32_FLOAT,
    DXGI_FORMAT_R32_FLOAT,
    DXGI_FORMAT_R32_UINT,
    DXGI_FORMAT_R16_UINT,
    DXGI_FORMAT_R8G8B8A8_UNORM,
    DXGI_FORMAT_R8G8B8A8_UNORM_SRGB,
    DXGI_FORMAT_B8G8R8A8_UNORM,
    DXGI_FORMAT_B8G8R8X8_UNORM,
    DXGI_FORMAT_D24_UNORM_S8_UINT,
};

struct DXGI_SAMPLE_DESC {
    UINT Count;
    UINT Quality;
};

enum D3D10_USAGE : int {
    D3D10_USAGE_DEFAULT = 0,
    D3D10_USAGE_IMMUTABLE = 1,
    D3D10_USAGE_DYNAMIC = 2,
    D3D10_USAGE_STAGING = 3,
};

// Bit flags, combined with OR in BindFlags.
enum D3D10_BIND_FLAG : UINT {
    D3D10_BIND_VERTEX_BUFFER = 0x1,
    D3D10_BIND_INDEX_BUFFER = 0x2,
    D3D10_BIND_CONSTANT_BUFFER = 0x4,
    D3D10_BIND_SHADER_RESOURCE = 0x8,
    D3D10_BIND_STREAM_OUTPUT = 0x10,
    D3D10_BIND_RENDER_TARGET = 0x20,
    D3D10_BIND_DEPTH_STENCIL = 0x40,
};

// Kept in bits 16 and 17, clear of the bind and misc flags.
enum D3D10_CPU_ACCESS_FLAG : UINT {
    D3D10_CPU_ACCESS_WRITE = 0x10000,
    D3D10_CPU_ACCESS_READ = 0x20000,
};

enum D3D10_RESOURCE_MISC_FLAG : UINT {
    D3D10_RESOURCE_MISC_GENERATE_MIPS = 0x1,
    D3D10_RESOURCE_MISC_SHARED = 0x2,
    D3D10_RESOURCE_MISC_TEXTURECUBE = 0x4,
};

enum D3D10_RESOURCE_DIMENSION : int {
    D3D10_RESOURCE_DIMENSION_UNKNOWN = 0,
    D3D10_RESOURCE_DIMENSION_BUFFER = 1,
    D3D10_RESOURCE_DIMENSION_TEXTURE1D = 2,
    D3D10_RESOURCE_DIMENSION_TEXTURE2D = 3,
    D3D10_RESOURCE_DIMENSION_TEXTURE3D = 4,
};

struct D3D10_TEXTURE2D_DESC {
    UINT Width;
    UINT Height;
    UINT MipLevels; // 1 only: every texture has one level
    UINT ArraySize; // 1 only
    DXGI_FORMAT Format;
    DXGI_SAMPLE_DESC SampleDesc; // {1, 0} only
    D3D10_USAGE Usage;
    UINT BindFlags;
    UINT CPUAccessFlags;
    UINT MiscFlags;
};

struct D3D10_BUFFER_DESC {
    UINT ByteWidth;
    D3D10_USAGE Usage;
    UINT BindFlags;
    UINT CPUAccessFlags;
    UINT MiscFlags;
};

// SysMemPitch is the byte distance between rows of pSysMem.
struct D3D10_SUBRESOURCE_DATA {
    const void* pSysMem;
    UINT SysMemPitch;
    UINT SysMemSlicePitch;
};

// Values 1 to 5 with no 0.
enum D3D10_MAP : int {
    D3D10_MAP_READ = 1,
    D3D10_MAP_WRITE = 2,
    D3D10_MAP_READ_WRITE = 3,
    D3D10_MAP_WRITE_DISCARD = 4,
    D3D10_MAP_WRITE_NO_OVERWRITE = 5,
};

enum D3D10_MAP_FLAG : UINT {
    D3D10_MAP_FLAG_DO_NOT_WAIT = 0x100000,
};

// RowPitch is rounded up to D3D10_MAP_ROW_PITCH_ALIGNMENT. For example, a 100-pixel row of 4-byte
// texels is 400 bytes and maps with a pitch of 512.
struct D3D10_MAPPED_TEXTURE2D {
    void* pData;
    UINT RowPitch;
};

// --- views -------------------------------------------------------------------------------------------

enum D3D10_RTV_DIMENSION : int {
    D3D10_RTV_DIMENSION_UNKNOWN = 0,
    // Each view kind numbers its 2D dimension differently: render-target and shader-resource views
    // use 4, depth-stencil views use 3.
    D3D10_RTV_DIMENSION_TEXTURE2D = 4,
};

struct D3D10_TEX2D_RTV {
    UINT MipSlice;
};

struct D3D10_RENDER_TARGET_VIEW_DESC {
    DXGI_FORMAT Format;
    D3D10_RTV_DIMENSION ViewDimension;
    D3D10_TEX2D_RTV Texture2D;
};

enum D3D10_DSV_DIMENSION : int {
    D3D10_DSV_DIMENSION_UNKNOWN = 0,
    D3D10_DSV_DIMENSION_TEXTURE2D = 3,
};

struct D3D10_TEX2D_DSV {
    UINT MipSlice;
};

struct D3D10_DEPTH_STENCIL_VIEW_DESC {
    DXGI_FORMAT Format;
    D3D10_DSV_DIMENSION ViewDimension;
    D3D10_TEX2D_DSV Texture2D;
};

enum D3D10_SRV_DIMENSION : int {
    D3D10_SRV_DIMENSION_UNKNOWN = 0,
    D3D10_SRV_DIMENSION_TEXTURE2D = 4,
};

enum D3D10_SRV_DIMENSION1 : int {
    D3D10_1_SRV_DIMENSION_UNKNOWN = 0,
    D3D10_1_SRV_DIMENSION_TEXTURE2D = 4,
};

struct D3D10_TEX2D_SRV {
    UINT MostDetailedMip; // 0
    // UINT(-1) means every level. With a single level per texture, it selects the same level as 1.
    UINT MipLevels;       // 1 or UINT(-1)
};

struct D3D10_SHADER_RESOURCE_VIEW_DESC {
    DXGI_FORMAT Format;
    D3D10_SRV_DIMENSION ViewDimension;
    D3D10_TEX2D_SRV Texture2D;
};

struct D3D10_SHADER_RESOURCE_VIEW_DESC1 {
    DXGI_FORMAT Format;
    D3D10_SRV_DIMENSION1 ViewDimension;
    D3D10_TEX2D_SRV Texture2D;
};

// --- states ------------------------------------------------------------------------------------------

// Bit 0: linear mip filter, bit 2: linear magnification, bit 4: linear minification.
enum D3D10_FILTER : int {
    // Each value is the OR of its bits: MIN_MAG_MIP_LINEAR 0x15 = 0x10 | 0x04 | 0x01. ANISOTROPIC
    // 0x55 also sets bit 6, which is why the filter check lists the codes by name.
    D3D10_FILTER_MIN_MAG_MIP_POINT = 0x00,
    D3D10_FILTER_MIN_MAG_POINT_MIP_LINEAR = 0x01,
    D3D10_FILTER_MIN_POINT_MAG_LINEAR_MIP_POINT = 0x04,
    D3D10_FILTER_MIN_POINT_MAG_MIP_LINEAR = 0x05,
    D3D10_FILTER_MIN_LINEAR_MAG_MIP_POINT = 0x10,
    D3D10_FILTER_MIN_LINEAR_MAG_POINT_MIP_LINEAR = 0x11,
    D3D10_FILTER_MIN_MAG_LINEAR_MIP_POINT = 0x14,
    D3D10_FILTER_MIN_MAG_MIP_LINEAR = 0x15,
    D3D10_FILTER_ANISOTROPIC = 0x55,
};

enum D3D10_TEXTURE_ADDRESS_MODE : int {
    D3D10_TEXTURE_ADDRESS_WRAP = 1,
    D3D10_TEXTURE_ADDRESS_MIRROR = 2,
    D3D10_TEXTURE_ADDRESS_CLAMP = 3,
    D3D10_TEXTURE_ADDRESS_BORDER = 4,
    D3D10_TEXTURE_ADDRESS_MIRROR_ONCE = 5,
};

// Values 1 to 8 with no gaps, so validation is a single range test.
enum D3D10_COMPARISON_FUNC : int {
    D3D10_COMPARISON_NEVER = 1,
    D3D10_COMPARISON_LESS = 2,
    D3D10_COMPARISON_EQUAL = 3,
    D3D10_COMPARISON_LESS_EQUAL = 4,
    D3D10_COMPARISON_GREATER = 5,
    D3D10_COMPARISON_NOT_EQUAL = 6,
    D3D10_COMPARISON_GREATER_EQUAL = 7,
    D3D10_COMPARISON_ALWAYS = 8,
};

// BorderColor's four floats go unchanged to GL_TEXTURE_BORDER_COLOR, and ComparisonFunc is
// range-checked on creation.
struct D3D10_SAMPLER_DESC {
    D3D10_FILTER Filter;
    D3D10_TEXTURE_ADDRESS_MODE AddressU;
    D3D10_TEXTURE_ADDRESS_MODE AddressV;
    D3D10_TEXTURE_ADDRESS_MODE AddressW;
    FLOAT MipLODBias;
    UINT MaxAnisotropy; // 1..16, validated; anisotropic filtering is never switched on
    D3D10_COMPARISON_FUNC ComparisonFunc;
    FLOAT BorderColor[4];
    FLOAT MinLOD;
    FLOAT MaxLOD;
};

// Only 2 and 3 exist, and validation accepts nothing else.
enum D3D10_FILL_MODE : int {
    D3D10_FILL_WIREFRAME = 2,
    D3D10_FILL_SOLID = 3,
};

enum D3D10_CULL_MODE : int {
    D3D10_CULL_NONE = 1,
    D3D10_CULL_FRONT = 2,
    D3D10_CULL_BACK = 3,
};

struct D3D10_RASTERIZER_DESC {
    D3D10_FILL_MODE FillMode;
    D3D10_CULL_MODE CullMode;
    BOOL FrontCounterClockwise;
    INT DepthBias;
    FLOAT DepthBiasClamp;
    FLOAT SlopeScaledDepthBias;
    BOOL DepthClipEnable;
    BOOL ScissorEnable;
    BOOL MultisampleEnable;
    BOOL AntialiasedLineEnable;
};

// Values 12 and 13 are gaps, so a range test alone would wrongly accept them.
enum D3D10_BLEND : int {
    D3D10_BLEND_ZERO = 1,
    D3D10_BLEND_ONE = 2,
    D3D10_BLEND_SRC_COLOR = 3,
    D3D10_BLEND_INV_SRC_COLOR = 4,
    D3D10_BLEND_SRC_ALPHA = 5,
    D3D10_BLEND_INV_SRC_ALPHA = 6,
    D3D10_BLEND_DEST_ALPHA = 7,
    D3D10_BLEND_INV_DEST_ALPHA = 8,
    D3D10_BLEND_DEST_COLOR = 9,
    D3D10_BLEND_INV_DEST_COLOR = 10,
    D3D10_BLEND_SRC_ALPHA_SAT = 11,
    D3D10_BLEND_BLEND_FACTOR = 14,
    D3D10_BLEND_INV_BLEND_FACTOR = 15,
};

enum D3D10_BLEND_OP : int {
    D3D10_BLEND_OP_ADD = 1,
    D3D10_BLEND_OP_SUBTRACT = 2,
    D3D10_BLEND_OP_REV_SUBTRACT = 3,
    D3D10_BLEND_OP_MIN = 4,
    D3D10_BLEND_OP_MAX = 5,
};

// ALL is the OR of the four channel bits: 1 | 2 | 4 | 8 = 15, the largest mask validation accepts.
enum D3D10_COLOR_WRITE_ENABLE : UINT8 {
    D3D10_COLOR_WRITE_ENABLE_RED = 1,
    D3D10_COLOR_WRITE_ENABLE_GREEN = 2,
    D3D10_COLOR_WRITE_ENABLE_BLUE = 4,
    D3D10_COLOR_WRITE_ENABLE_ALPHA = 8,
    D3D10_COLOR_WRITE_ENABLE_ALL = 15,
};

// One set of factors and operations applies to every target, while BlendEnable and
// RenderTargetWriteMask are per render target, eight each.
struct D3D10_BLEND_DESC {
    BOOL AlphaToCoverageEnable;
    BOOL BlendEnable[8];
    D3D10_BLEND SrcBlend;
    D3D10_BLEND DestBlend;
    D3D10_BLEND_OP BlendOp;
    D3D10_BLEND SrcBlendAlpha;
    D3D10_BLEND DestBlendAlpha;
    D3D10_BLEND_OP BlendOpAlpha;
    UINT8 RenderTargetWriteMask[8];
};

// Only these two values pass validation.
enum D3D10_DEPTH_WRITE_MASK : int {
    D3D10_DEPTH_WRITE_MASK_ZERO = 0,
    D3D10_DEPTH_WRITE_MASK_ALL = 1,
};

// Values 1 to 8 with no gaps, checked as one range for every face operation.
enum D3D10_STENCIL_OP : int {
    D3D10_STENCIL_OP_KEEP = 1,
    D3D10_STENCIL_OP_ZERO = 2,
    D3D10_STENCIL_OP_REPLACE = 3,
    D3D10_STENCIL_OP_INCR_SAT = 4,
    D3D10_STENCIL_OP_DECR_SAT = 5,
    D3D10_STENCIL_OP_INVERT = 6,
    D3D10_STENCIL_OP_INCR = 7,
    D3D10_STENCIL_OP_DECR = 8,
};

struct D3D10_DEPTH_STENCILOP_DESC {
    D3D10_STENCIL_OP StencilFailOp;
    D3D10_STENCIL_OP StencilDepthFailOp;
    D3D10_STENCIL_OP StencilPassOp;
    D3D10_COMPARISON_FUNC StencilFunc;
};

// FrontFace and BackFace are validated separately, each with its own operations and comparison.
struct D3D10_DEPTH_STENCIL_DESC {
    BOOL DepthEnable;
    D3D10_DEPTH_WRITE_MASK DepthWriteMask;
    D3D10_COMPARISON_FUNC DepthFunc;
    BOOL StencilEnable;
    UINT8 StencilReadMask;
    UINT8 StencilWriteMask;
    D3D10_DEPTH_STENCILOP_DESC FrontFace;
    D3D10_DEPTH_STENCILOP_DESC BackFace;
};

// Bits OR-ed together to clear depth, stencil or both.
enum D3D10_CLEAR_FLAG : UINT {
    D3D10_CLEAR_DEPTH = 0x1,
    D3D10_CLEAR_STENCIL = 0x2,
};

// --- rasteriser and input assembler -------------------------------------------------------------------

struct D3D10_VIEWPORT {
    INT TopLeftX;
    INT TopLeftY;
    UINT Width;
    UINT Height;
    FLOAT MinDepth;
    FLOAT MaxDepth;
};

struct D3D10_RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

// Right, bottom and back are exclusive.
struct D3D10_BOX {
    // With exclusive ends, width is right - left: left 2 and right 5 cover texels 2, 3 and 4.
    UINT left;
    UINT top;
    UINT front;
    UINT right;
    UINT bottom;
    UINT back;
};

enum D3D10_PRIMITIVE_TOPOLOGY : int {
    D3D10_PRIMITIVE_TOPOLOGY_UNDEFINED = 0,
    D3D10_PRIMITIVE_TOPOLOGY_POINTLIST = 1,
    D3D10_PRIMITIVE_TOPOLOGY_LINELIST = 2,
    D3D10_PRIMITIVE_TOPOLOGY_LINESTRIP = 3,
    D3D10_PRIMITIVE_TOPOLOGY_TRIANGLELIST = 4,
    D3D10_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP = 5,
};

enum D3D10_INPUT_CLASSIFICATION : int {
    D3D10_INPUT_PER_VERTEX_DATA = 0,
    D3D10_INPUT_PER_INSTANCE_DATA = 1,
};

// SemanticName picks the vertex-shader input location: POSITION 0, TEXCOORD 1, TEXUNIT 2, OPACITY 3
// (SemanticIndex 0 only). Formats: R32_FLOAT .. R32G32B32A32_FLOAT, R8G8B8A8_UNORM, and R32_UINT
// for integer (uint) inputs.
struct D3D10_INPUT_ELEMENT_DESC {
    LPCSTR SemanticName;
    UINT SemanticIndex;
    DXGI_FORMAT Format;
    UINT InputSlot;
    UINT AlignedByteOffset;
    // Only per-vertex data is accepted, so InstanceDataStepRate has no role here.
    D3D10_INPUT_CLASSIFICATION InputSlotClass; // per-vertex only
    UINT InstanceDataStepRate;
};

// --- shaders -----------------------------------------------------------------------------------------

enum D3D10_SHADER_STAGE : int {
    D3D10_SHADER_STAGE_VERTEX = 1,
    D3D10_SHADER_STAGE_PIXEL = 2,
};

// Which sampler slot a texture slot of a pixel shader samples with; unlisted slots use the sampler
// slot of their own number.
struct D3D10_SAMPLER_SLOT {
    // A slot left unlisted samples with the sampler slot of its own number, so texture 3 uses
    // sampler 3.
    UINT TextureSlot;
    UINT SamplerSlot;
};

// --- DXGI --------------------------------------------------------------------------------------------

struct DXGI_RATIONAL {
    UINT Numerator;
    UINT Denominator;
};

enum DXGI_MODE_SCANLINE_ORDER : int {
    DXGI_MODE_SCANLINE_ORDER_UNSPECIFIED = 0,
    DXGI_MODE_SCANLINE_ORDER_PROGRESSIVE = 1,
};

enum DXGI_MODE_SCALING : int {
    DXGI_MODE_SCALING_UNSPECIFIED = 0,
    DXGI_MODE_SCALING_CENTERED = 1,
    DXGI_MODE_SCALING_STRETCHED = 2,
};

struct DXGI_MODE_DESC {
    UINT Width;
    UINT Height;
    DXGI_RATIONAL RefreshRate;
    DXGI_FORMAT Format;
    DXGI_MODE_SCANLINE_ORDER ScanlineOrdering;
    DXGI_MODE_SCALING Scaling;
};

enum DXGI_USAGE_FLAG : UINT {
    DXGI_USAGE_SHADER_INPUT = 0x10,
    DXGI_USAGE_RENDER_TARGET_OUTPUT = 0x20,
    DXGI_USAGE_BACK_BUFFER = 0x40,
};
using DXGI_USAGE = UINT;

enum DXGI_SWAP_EFFECT : int {
    DXGI_SWAP_EFFECT_DISCARD = 0,
    DXGI_SWAP_EFFECT_SEQUENTIAL = 1,
};

// BufferDesc sizes of 0 take the window's client size. OutputWindow is checked against the
// registered surface provider when one exists.
struct DXGI_SWAP_CHAIN_DESC {
    DXGI_MODE_DESC BufferDesc; // Width/Height 0: the window's client size
    DXGI_SAMPLE_DESC SampleDesc;
    DXGI_USAGE BufferUsage;
    UINT BufferCount;
    HWND OutputWindow;
    BOOL Windowed;
    DXGI_SWAP_EFFECT SwapEffect;
    UINT Flags;
};

enum DXGI_PRESENT_FLAG : UINT {
    DXGI_PRESENT_TEST = 0x1,
};

struct DXGI_ADAPTER_DESC {
    // A fixed 128-byte char array holding the GL renderer string or "Null device".
    char Description[128]; // the GL renderer string, or "Null device"
    UINT VendorId;
    UINT DeviceId;
};

} // namespace d3d
