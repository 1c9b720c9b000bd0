// platform/d3d10/Resources.cpp
// Textures and buffers. Dynamic and staging resources keep CPU memory that Map hands out; dynamic
// ones are uploaded at Unmap, staging ones never touch GL (copies read into them synchronously).
#include "platform/d3d10/Objects.h"

#include <epoxy/gl.h>

#include <cstring>

namespace d3d::impl {

namespace {

// Only these three four-channel 8-bit formats count as colour. The pitch and copy arithmetic below
// relies on each of their texels being four bytes.
bool IsColorFormat(DXGI_FORMAT Format) {
    return Format == DXGI_FORMAT_R8G8B8A8_UNORM || Format == DXGI_FORMAT_B8G8R8A8_UNORM ||
           Format == DXGI_FORMAT_B8G8R8X8_UNORM;
}

// Every colour texture is RGBA8 storage; BGRA formats move their bytes with GL_BGRA.
GLenum TransferFormat(DXGI_FORMAT Format) {
    // Any format other than R8G8B8A8 is sent as BGRA, which covers both BGRA-ordered colour
    // formats this layer admits.
    return Format == DXGI_FORMAT_R8G8B8A8_UNORM ? GL_RGBA : GL_BGRA;
}

// Rows of CPU-side memory are Width*4 bytes rounded up to a multiple of
// D3D10_MAP_ROW_PITCH_ALIGNMENT by adding alignment-1, dividing, then multiplying. For instance,
// with an alignment of 64, a width of 10 gives 40 bytes, which rounds up to 64.
UINT AlignedRowPitch(UINT Width) {
    const UINT Bytes = Width * 4;
    return (Bytes + D3D10_MAP_ROW_PITCH_ALIGNMENT - 1) / D3D10_MAP_ROW_PITCH_ALIGNMENT *
           D3D10_MAP_ROW_PITCH_ALIGNMENT;
}

// Map types a resource of this usage and CPU access accepts.
bool MapAllowed(D3D10_USAGE Usage, UINT CPUAccess, D3D10_MAP MapType, bool NoOverwriteAllowed) {
    // Dynamic resources accept only write-discard, plus write-no-overwrite when the caller allows
    // it. Staging resources accept read, write or read-write only when every matching CPU access
    // flag is set. Default and immutable usages fall to the default case and accept no map at all.
    switch (Usage) {
    case D3D10_USAGE_DYNAMIC:
        return MapType == D3D10_MAP_WRITE_DISCARD ||
               (NoOverwriteAllowed && MapType == D3D10_MAP_WRITE_NO_OVERWRITE);
    case D3D10_USAGE_STAGING: {
        const bool Read = CPUAccess & D3D10_CPU_ACCESS_READ;
        const bool Write = CPUAccess & D3D10_CPU_ACCESS_WRITE;
        return (MapType == D3D10_MAP_READ && Read) || (MapType == D3D10_MAP_WRITE && Write) ||
               (MapType == D3D10_MAP_READ_WRITE && Read && Write);
    }
    default:
        return false;
    }
}

// Checks run in order and the first failure returns E_INVALIDARG: size within the 2D limit, a
// single mip, array slice and sample, a known format, bind flags limited to texture binds, then
// per-usage rules on CPU access and binding.
HRESULT ValidateTexture(const D3D10_TEXTURE2D_DESC& D, const D3D10_SUBRESOURCE_DATA* Init) {
    const UINT MaxSide = D3D10_REQ_TEXTURE2D_U_OR_V_DIMENSION;
    if (D.Width < 1 || D.Width > MaxSide || D.Height < 1 || D.Height > MaxSide)
        return E_INVALIDARG;
    if (D.MipLevels != 1 || D.ArraySize != 1 || D.MiscFlags != 0)
        return E_INVALIDARG;
    if (D.SampleDesc.Count != 1 || D.SampleDesc.Quality != 0)
        return E_INVALIDARG;
    const bool Depth = D.Format == DXGI_FORMAT_D24_UNORM_S8_UINT;
    if (!Depth && !IsColorFormat(D.Format))
        return E_INVALIDARG;
    const UINT TextureBinds =
        D3D10_BIND_SHADER_RESOURCE | D3D10_BIND_RENDER_TARGET | D3D10_BIND_DEPTH_STENCIL;
    if (D.BindFlags & ~TextureBinds)
        return E_INVALIDARG;
    // A depth format is bound as depth-stencil and as nothing else.
    if (Depth != ((D.BindFlags & D3D10_BIND_DEPTH_STENCIL) != 0))
        return E_INVALIDARG;
    // A depth texture also cannot take initial data, so Init never uploads into depth-stencil
    // storage.
    if (Depth && (D.BindFlags != D3D10_BIND_DEPTH_STENCIL || Init))
        return E_INVALIDARG;
    if (D.CPUAccessFlags & ~(D3D10_CPU_ACCESS_READ | D3D10_CPU_ACCESS_WRITE))
        return E_INVALIDARG;
    // Default usage forbids CPU access. Immutable needs initial data, no CPU access and a
    // shader-resource bind only. Dynamic needs write-only CPU access and a shader-resource bind
    // only. Staging needs some CPU access and no bind. Any other usage value is rejected.
    switch (D.Usage) {
    case D3D10_USAGE_DEFAULT:
        if (D.CPUAccessFlags)
            return E_INVALIDARG;
        break;
    case D3D10_USAGE_IMMUTABLE:
        if (D.CPUAccessFlags || !Init || D.BindFlags != D3D10_BIND_SHADER_RESOURCE)
            return E_INVALIDARG;
        break;
    case D3D10_USAGE_DYNAMIC:
        if (D.CPUAccessFlags != D3D10_CPU_ACCESS_WRITE || D.BindFlags != D3D10_BIND_SHADER_RESOURCE)
            return E_INVALIDARG;
        break;
    case D3D10_USAGE_STAGING:
        if (D.BindFlags || !D.CPUAccessFlags)
            return E_INVALIDARG;
        break;
    default:
        return E_INVALIDARG;
    }
    // Initial rows must hold at least Width*4 bytes, and the pitch must be a multiple of 4 because
    // uploads pass Pitch/4 as the unpack row length in texels. For Width 10, a pitch of 40 or 44
    // passes and 42 fails.
    if (Init && (!Init->pSysMem || Init->SysMemPitch < D.Width * 4 || Init->SysMemPitch % 4))
        return E_INVALIDARG;
    return S_OK;
}

HRESULT ValidateBuffer(const D3D10_BUFFER_DESC& D, const D3D10_SUBRESOURCE_DATA* Init) {
    // 128u << 20 is 128 MiB.
    constexpr UINT MaxBytes = 128u << 20;
    if (D.ByteWidth < 1 || D.ByteWidth > MaxBytes || D.MiscFlags)
        return E_INVALIDARG;
    const UINT BufferBinds = D3D10_BIND_VERTEX_BUFFER | D3D10_BIND_INDEX_BUFFER | D3D10_BIND_CONSTANT_BUFFER;
    if (D.BindFlags & ~BufferBinds)
        return E_INVALIDARG;
    // A constant buffer must be bound as nothing else, be a multiple of 16 bytes and hold at most
    // D3D10_REQ_CONSTANT_BUFFER_ELEMENT_COUNT 16-byte elements. For example, 48 bytes passes and
    // 40 fails.
    if (D.BindFlags & D3D10_BIND_CONSTANT_BUFFER) {
        const UINT MaxConstantBytes = D3D10_REQ_CONSTANT_BUFFER_ELEMENT_COUNT * 16;
        if (D.BindFlags != D3D10_BIND_CONSTANT_BUFFER || D.ByteWidth % 16 || D.ByteWidth > MaxConstantBytes)
            return E_INVALIDARG;
    }
    if (D.CPUAccessFlags & ~(D3D10_CPU_ACCESS_READ | D3D10_CPU_ACCESS_WRITE))
        return E_INVALIDARG;
    switch (D.Usage) {
    case D3D10_USAGE_DEFAULT:
        if (D.CPUAccessFlags)
            return E_INVALIDARG;
        break;
    case D3D10_USAGE_IMMUTABLE:
        if (D.CPUAccessFlags || !Init)
            return E_INVALIDARG;
        break;
    case D3D10_USAGE_DYNAMIC:
        // Unlike a dynamic texture, a dynamic buffer may take any combination of buffer binds, but
        // it needs at least one.
        if (D.CPUAccessFlags != D3D10_CPU_ACCESS_WRITE || !D.BindFlags)
            return E_INVALIDARG;
        break;
    case D3D10_USAGE_STAGING:
        if (D.BindFlags || !D.CPUAccessFlags)
            return E_INVALIDARG;
        break;
    default:
        return E_INVALIDARG;
    }
    // The size of the initial data cannot be checked here; Init reads ByteWidth bytes from
    // pSysMem.
    if (Init && !Init->pSysMem)
        return E_INVALIDARG;
    return S_OK;
}

} // namespace

// --- textures ----------------------------------------------------------------------------------------

TTexture2D::TTexture2D(TDevice* Device, const D3D10_TEXTURE2D_DESC& Desc)
    : TChild(Device, ObjectKind::Texture2D), FDesc(Desc) {}

// Dynamic and staging textures get a zero-filled CPU copy of Height rows at the aligned pitch. It
// is filled row by row, since the caller's pitch may differ. Staging textures stop there, as does
// any texture whose device cannot be made current, and no GL texture is created for them. All
// other textures get RGBA8 or depth-stencil GL storage, then either the initial data or a clear.
HRESULT TTexture2D::Init(const D3D10_SUBRESOURCE_DATA* pInitialData) {
    FRowPitch = AlignedRowPitch(FDesc.Width);
    if (FDesc.Usage == D3D10_USAGE_DYNAMIC || FDesc.Usage == D3D10_USAGE_STAGING) {
        FMemory.assign(size_t(FRowPitch) * FDesc.Height, 0);
        if (pInitialData)
            for (UINT Y = 0; Y < FDesc.Height; ++Y)
                std::memcpy(FMemory.data() + size_t(Y) * FRowPitch,
                            static_cast<const uint8_t*>(pInitialData->pSysMem) +
                                size_t(Y) * pInitialData->SysMemPitch,
                            FDesc.Width * 4);
    }
    if (FDesc.Usage == D3D10_USAGE_STAGING || !Device()->MakeCurrent())
        return S_OK;

    // Drains errors left by earlier calls, so the check after glTextureStorage2D sees only errors
    // from creating this texture.
    while (glGetError() != GL_NO_ERROR) {
    }
    glCreateTextures(GL_TEXTURE_2D, 1, &FTexture);
    const bool Depth = FDesc.Format == DXGI_FORMAT_D24_UNORM_S8_UINT;
    glTextureStorage2D(FTexture, 1, Depth ? GL_DEPTH24_STENCIL8 : GL_RGBA8, GLsizei(FDesc.Width),
                       GLsizei(FDesc.Height));
    // A storage failure is reported as E_OUTOFMEMORY, and the new texture name is deleted.
    if (glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &FTexture);
        FTexture = 0;
        return E_OUTOFMEMORY;
    }
    if (Depth)
        return S_OK;
    // The X format carries no meaningful alpha, so the alpha swizzle makes sampling read a
    // constant 1 whatever byte is stored.
    if (FDesc.Format == DXGI_FORMAT_B8G8R8X8_UNORM)
        glTextureParameteri(FTexture, GL_TEXTURE_SWIZZLE_A, GL_ONE);
    if (pInitialData) {
        // Initial data goes to GL straight from the caller's memory at the caller's pitch, not
        // through FMemory. A dynamic texture therefore has GL contents before its first Unmap.
        Upload(pInitialData->pSysMem, pInitialData->SysMemPitch);
    } else {
        const GLfloat Transparent[4] = {0, 0, 0, 0};
        // Without initial data, every channel starts at zero. B8G8R8X8 still samples alpha as 1
        // through the swizzle set above.
        glClearTexImage(FTexture, 0, GL_RGBA, GL_FLOAT, Transparent);
    }
    return S_OK;
}

TTexture2D::~TTexture2D() {
    // The GL name is deleted only when the device context can be made current.
    if (FTexture && Device()->MakeCurrent())
        glDeleteTextures(1, &FTexture);
}

void TTexture2D::GetType(D3D10_RESOURCE_DIMENSION* pDimension) {
    if (pDimension)
        *pDimension = D3D10_RESOURCE_DIMENSION_TEXTURE2D;
}

void TTexture2D::GetDesc(D3D10_TEXTURE2D_DESC* pDesc) {
    if (pDesc)
        *pDesc = FDesc;
}

// Map only hands out the CPU copy and never reads GL. A staging texture therefore shows whatever
// copies last wrote into it. DO_NOT_WAIT is the only accepted flag, texture maps never allow
// write-no-overwrite, and a second Map before Unmap fails.
HRESULT TTexture2D::Map(UINT Subresource, D3D10_MAP MapType, UINT MapFlags, D3D10_MAPPED_TEXTURE2D* pMapped) {
    AssertMainThread();
    if (!pMapped || Subresource != 0 || FMapped || (MapFlags & ~UINT(D3D10_MAP_FLAG_DO_NOT_WAIT)))
        return E_INVALIDARG;
    if (!MapAllowed(FDesc.Usage, FDesc.CPUAccessFlags, MapType, false))
        return E_INVALIDARG;
    HRESULT Hr;
    // This check comes after validation, so invalid arguments still report E_INVALIDARG. When
    // InjectedFailure reports a result, Map returns it without marking the texture mapped.
    if (InjectedFailure(FailPoint::MapTexture, Hr))
        return Hr;
    FMapped = true;
    FMapType = MapType;
    pMapped->pData = FMemory.data();
    pMapped->RowPitch = FRowPitch;
    return S_OK;
}

// Unmapping an unmapped texture or a nonzero subresource is ignored. A dynamic texture re-uploads
// its whole CPU copy on every Unmap, whatever was written. A staging texture only clears the
// mapped flag.
void TTexture2D::Unmap(UINT Subresource) {
    AssertMainThread();
    if (!FMapped || Subresource != 0)
        return;
    FMapped = false;
    if (FDesc.Usage == D3D10_USAGE_DYNAMIC && FTexture && Device()->MakeCurrent())
        Upload(FMemory.data(), FRowPitch);
}

void TTexture2D::Upload(const void* Data, UINT Pitch) {
    UploadRegion(0, 0, FDesc.Width, FDesc.Height, Data, Pitch);
}

void TTexture2D::UploadRegion(UINT X, UINT Y, UINT Width, UINT Height, const void* Data, UINT Pitch) {
    UploadRegion(X, Y, Width, Height, Data, Pitch, TransferFormat(FDesc.Format) == GL_BGRA);
}

// The unpack row length is set for this call and reset to 0 afterwards, so later uploads that do
// not set it read tightly packed rows. Bgra selects the client byte order only; the GL storage
// stays RGBA8.
void TTexture2D::UploadRegion(UINT X, UINT Y, UINT Width, UINT Height, const void* Data, UINT Pitch,
                              bool Bgra) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, GLint(Pitch / 4));
    glTextureSubImage2D(FTexture, 0, GLint(X), GLint(Y), GLsizei(Width), GLsizei(Height),
                        Bgra ? GL_BGRA : GL_RGBA, GL_UNSIGNED_BYTE, Data);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

// Returns false without touching Data for depth textures, for textures with no GL storage, or when
// the context cannot be made current.
bool TTexture2D::Read(void* Data, UINT Pitch, bool Bgra) {
    return ReadRegion(0, 0, FDesc.Width, FDesc.Height, Data, Pitch, Bgra);
}

bool TTexture2D::ReadRegion(UINT X, UINT Y, UINT Width, UINT Height, void* Data, UINT Pitch, bool Bgra) {
    if (!FTexture || FDesc.Format == DXGI_FORMAT_D24_UNORM_S8_UINT || !Device()->MakeCurrent())
        return false;
    // The size passed to glGetTextureSubImage is Pitch*Height, the span of Height rows at that
    // pitch. The row length is reset to 0 afterwards, as in UploadRegion.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, GLint(Pitch / 4));
    glGetTextureSubImage(FTexture, 0, GLint(X), GLint(Y), 0, GLsizei(Width), GLsizei(Height), 1,
                         Bgra ? GL_BGRA : GL_RGBA, GL_UNSIGNED_BYTE, GLsizei(Pitch * Height), Data);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    return true;
}

// --- buffers -----------------------------------------------------------------------------------------

TBuffer::TBuffer(TDevice* Device, const D3D10_BUFFER_DESC& Desc)
    : TChild(Device, ObjectKind::Buffer), FDesc(Desc) {}

// As with textures, dynamic and staging buffers keep a zeroed CPU copy filled from the initial
// data, and staging buffers stop there. GL data comes from the caller's data, else the CPU copy,
// else a temporary zero vector, so every buffer starts defined. Dynamic buffers use the
// GL_DYNAMIC_DRAW hint and all others GL_STATIC_DRAW.
HRESULT TBuffer::Init(const D3D10_SUBRESOURCE_DATA* pInitialData) {
    if (FDesc.Usage == D3D10_USAGE_DYNAMIC || FDesc.Usage == D3D10_USAGE_STAGING) {
        FMemory.assign(FDesc.ByteWidth, 0);
        if (pInitialData)
            std::memcpy(FMemory.data(), pInitialData->pSysMem, FDesc.ByteWidth);
    }
    if (FDesc.Usage == D3D10_USAGE_STAGING || !Device()->MakeCurrent())
        return S_OK;
    // Clears stale errors so the check after glNamedBufferData covers only this allocation.
    while (glGetError() != GL_NO_ERROR) {
    }
    glCreateBuffers(1, &FBuffer);
    std::vector<uint8_t> Zeros;
    const void* Data = pInitialData ? pInitialData->pSysMem : nullptr;
    // With no initial data, a dynamic buffer's FMemory is already all zeros, so it serves as the
    // zero fill without a second allocation.
    if (!Data && !FMemory.empty())
        Data = FMemory.data();
    if (!Data) {
        Zeros.assign(FDesc.ByteWidth, 0);
        Data = Zeros.data();
    }
    glNamedBufferData(FBuffer, FDesc.ByteWidth, Data,
                      FDesc.Usage == D3D10_USAGE_DYNAMIC ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    if (glGetError() != GL_NO_ERROR) {
        glDeleteBuffers(1, &FBuffer);
        FBuffer = 0;
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

TBuffer::~TBuffer() {
    if (FBuffer && Device()->MakeCurrent())
        glDeleteBuffers(1, &FBuffer);
}

void TBuffer::GetType(D3D10_RESOURCE_DIMENSION* pDimension) {
    if (pDimension)
        *pDimension = D3D10_RESOURCE_DIMENSION_BUFFER;
}

void TBuffer::GetDesc(D3D10_BUFFER_DESC* pDesc) {
    if (pDesc)
        *pDesc = FDesc;
}

// Write-no-overwrite is allowed for dynamic buffers that are not constant buffers; a dynamic
// constant buffer takes write-discard only. The pointer handed out is the CPU copy, which reaches
// GL only at Unmap.
HRESULT TBuffer::Map(D3D10_MAP MapType, UINT MapFlags, void** ppData) {
    AssertMainThread();
    if (!ppData || FMapped || (MapFlags & ~UINT(D3D10_MAP_FLAG_DO_NOT_WAIT)))
        return E_INVALIDARG;
    const bool NoOverwrite = !(FDesc.BindFlags & D3D10_BIND_CONSTANT_BUFFER);
    if (!MapAllowed(FDesc.Usage, FDesc.CPUAccessFlags, MapType, NoOverwrite))
        return E_INVALIDARG;
    HRESULT Hr;
    // On a reported failure, the caller's pointer is set to null and the buffer stays unmapped.
    if (InjectedFailure(FailPoint::MapBuffer, Hr)) {
        *ppData = nullptr;
        return Hr;
    }
    FMapped = true;
    FMapType = MapType;
    *ppData = FMemory.data();
    return S_OK;
}

// A dynamic buffer re-sends all ByteWidth bytes on every Unmap. A discard map reallocates the
// storage with glNamedBufferData. A no-overwrite map writes into the existing storage with
// glNamedBufferSubData.
void TBuffer::Unmap() {
    AssertMainThread();
    if (!FMapped)
        return;
    FMapped = false;
    if (FDesc.Usage != D3D10_USAGE_DYNAMIC || !FBuffer || !Device()->MakeCurrent())
        return;
    // Discard orphans the old storage, so a draw still reading it never stalls the upload.
    if (FMapType == D3D10_MAP_WRITE_DISCARD)
        glNamedBufferData(FBuffer, FDesc.ByteWidth, FMemory.data(), GL_DYNAMIC_DRAW);
    else
        glNamedBufferSubData(FBuffer, 0, FDesc.ByteWidth, FMemory.data());
}

// --- creation ----------------------------------------------------------------------------------------

HRESULT TDevice::NewTexture(const D3D10_TEXTURE2D_DESC& Desc, const D3D10_SUBRESOURCE_DATA* pInitialData,
                            TTexture2D** ppTexture) {
    // On an Init failure, the new texture is released and *ppTexture is left untouched.
    auto* Texture = new TTexture2D(this, Desc);
    const HRESULT Hr = Texture->Init(pInitialData);
    if (FAILED(Hr)) {
        Texture->Release();
        return Hr;
    }
    *ppTexture = Texture;
    return S_OK;
}

HRESULT TDevice::CreateTexture2D(const D3D10_TEXTURE2D_DESC* pDesc,
                                 const D3D10_SUBRESOURCE_DATA* pInitialData, ID3D10Texture2D** ppTexture2D) {
    AssertMainThread();
    if (!ppTexture2D || !pDesc)
        return E_INVALIDARG;
    *ppTexture2D = nullptr;
    // Validation runs before InjectedFailure, so a bad description never reaches it. On any
    // failure *ppTexture2D stays null, including after a failed Init, because Texture is set only
    // on success.
    HRESULT Hr = ValidateTexture(*pDesc, pInitialData);
    if (FAILED(Hr) || InjectedFailure(FailPoint::Texture2D, Hr))
        return Hr;
    TTexture2D* Texture = nullptr;
    Hr = NewTexture(*pDesc, pInitialData, &Texture);
    *ppTexture2D = Texture;
    return Hr;
}

HRESULT TDevice::CreateBuffer(const D3D10_BUFFER_DESC* pDesc, const D3D10_SUBRESOURCE_DATA* pInitialData,
                              ID3D10Buffer** ppBuffer) {
    AssertMainThread();
    if (!ppBuffer || !pDesc)
        return E_INVALIDARG;
    *ppBuffer = nullptr;
    HRESULT Hr = ValidateBuffer(*pDesc, pInitialData);
    if (FAILED(Hr) || InjectedFailure(FailPoint::Buffer, Hr))
        return Hr;
    auto* Buffer = new TBuffer(this, *pDesc);
    Hr = Buffer->Init(pInitialData);
    if (FAILED(Hr)) {
        Buffer->Release();
        return Hr;
    }
    *ppBuffer = Buffer;
    return S_OK;
}

// --- copies ------------------------------------------------------------------------------------------

void TDevice::CopyResource(ID3D10Resource* pDstResource, ID3D10Resource* pSrcResource) {
    AssertMainThread();
    // The call silently does nothing for null or identical resources or when the context cannot be
    // made current. It also does nothing for mismatched kinds, devices, sizes or formats, and for
    // immutable destinations.
    if (!pDstResource || !pSrcResource || pDstResource == pSrcResource || !MakeCurrent())
        return;
    if (auto* Dst = dynamic_cast<TTexture2D*>(pDstResource)) {
        auto* Src = dynamic_cast<TTexture2D*>(pSrcResource);
        if (!Src || Dst->Device() != this || Src->Device() != this)
            return;
        const auto &D = Dst->Desc(), &S = Src->Desc();
        if (D.Width != S.Width || D.Height != S.Height || D.Format != S.Format ||
            D.Usage == D3D10_USAGE_IMMUTABLE)
            return;
        // The byte order follows the shared format, so GL converts between its RGBA8 storage and
        // the layout of the CPU copy.
        const bool Bgra = D.Format != DXGI_FORMAT_R8G8B8A8_UNORM;
        // The path depends on which side has GL storage. GL to GL uses glCopyImageSubData, GL to
        // CPU reads into the destination's CPU copy, and CPU to GL uploads from the source's copy.
        // CPU to CPU copies whole padded rows, which works because equal widths give equal row
        // pitches. This is how a staging destination receives data for its next Map.
        if (Src->GlTexture() && Dst->GlTexture())
            glCopyImageSubData(Src->GlTexture(), GL_TEXTURE_2D, 0, 0, 0, 0, Dst->GlTexture(), GL_TEXTURE_2D,
                               0, 0, 0, 0, GLsizei(S.Width), GLsizei(S.Height), 1);
        else if (Src->GlTexture())
            Src->Read(Dst->Memory(), Dst->RowPitch(), Bgra);
        else if (Dst->GlTexture())
            Dst->Upload(Src->Memory(), Src->RowPitch());
        else
            std::memcpy(Dst->Memory(), Src->Memory(), size_t(Dst->RowPitch()) * D.Height);
        return;
    }
    if (auto* Dst = dynamic_cast<TBuffer*>(pDstResource)) {
        auto* Src = dynamic_cast<TBuffer*>(pSrcResource);
        if (!Src || Dst->Device() != this || Src->Device() != this)
            return;
        const UINT Size = Dst->Desc().ByteWidth;
        if (Size != Src->Desc().ByteWidth || Dst->Desc().Usage == D3D10_USAGE_IMMUTABLE)
            return;
        // Buffers follow the same four cases. They have no row padding, so each case is a straight
        // copy of ByteWidth bytes.
        if (Src->GlBuffer() && Dst->GlBuffer())
            glCopyNamedBufferSubData(Src->GlBuffer(), Dst->GlBuffer(), 0, 0, Size);
        else if (Src->GlBuffer())
            glGetNamedBufferSubData(Src->GlBuffer(), 0, Size, Dst->Memory());
        else if (Dst->GlBuffer())
            glNamedBufferSubData(Dst->GlBuffer(), 0, Size, Src->Memory());
        else
            std::memcpy(Dst->Memory(), Src->Memory(), Size);
    }
}

// Copies a rectangle between two distinct textures; a null box means the whole source. Any failed
// check returns silently.
void TDevice::CopySubresourceRegion(ID3D10Resource* pDstResource, UINT DstSubresource, UINT DstX, UINT DstY,
                                    UINT DstZ, ID3D10Resource* pSrcResource, UINT SrcSubresource,
                                    const D3D10_BOX* pSrcBox) {
    AssertMainThread();
    auto* Dst = dynamic_cast<TTexture2D*>(pDstResource);
    auto* Src = dynamic_cast<TTexture2D*>(pSrcResource);
    if (!Dst || !Src || Dst == Src || DstSubresource != 0 || SrcSubresource != 0 || DstZ != 0 ||
        Dst->Device() != this || Src->Device() != this || !MakeCurrent())
        return;
    const auto &D = Dst->Desc(), &S = Src->Desc();
    // The box is half-open, so its width is right minus left. For example, box {2,3,0,10,7,1}
    // copies an 8 by 4 region starting at source texel (2,3).
    const D3D10_BOX Box = pSrcBox ? *pSrcBox : D3D10_BOX{0, 0, 0, S.Width, S.Height, 1};
    // 64-bit sums: a box near the UINT limit must not wrap round into range.
    if (D.Format != S.Format || D.Usage == D3D10_USAGE_IMMUTABLE || Box.left >= Box.right ||
        Box.top >= Box.bottom || Box.front != 0 || Box.back != 1 || Box.right > S.Width ||
        Box.bottom > S.Height || uint64_t(DstX) + (Box.right - Box.left) > D.Width ||
        uint64_t(DstY) + (Box.bottom - Box.top) > D.Height)
        return;
    const UINT W = Box.right - Box.left, H = Box.bottom - Box.top;
    const bool Bgra = D.Format != DXGI_FORMAT_R8G8B8A8_UNORM;
    if (Src->GlTexture() && Dst->GlTexture()) {
        glCopyImageSubData(Src->GlTexture(), GL_TEXTURE_2D, 0, GLint(Box.left), GLint(Box.top), 0,
                           Dst->GlTexture(), GL_TEXTURE_2D, 0, GLint(DstX), GLint(DstY), 0, GLsizei(W),
                           GLsizei(H), 1);
    } else if (Src->GlTexture()) {
        // The destination pointer is offset to row DstY and byte DstX*4 of the destination's CPU
        // copy, and the destination pitch becomes the pack row length. Only the W by H window is
        // written.
        Src->ReadRegion(Box.left, Box.top, W, H,
                        Dst->Memory() + size_t(DstY) * Dst->RowPitch() + size_t(DstX) * 4, Dst->RowPitch(),
                        Bgra);
    } else if (Dst->GlTexture()) {
        // The source pointer is offset the same way within the source's CPU copy, and its pitch
        // becomes the unpack row length.
        Dst->UploadRegion(DstX, DstY, W, H,
                          Src->Memory() + size_t(Box.top) * Src->RowPitch() + size_t(Box.left) * 4,
                          Src->RowPitch());
    } else {
        // Copies W*4 bytes per row, for example 32 bytes when W is 8, stepping each side by its
        // own row pitch.
        for (UINT Y = 0; Y < H; ++Y)
            std::memcpy(Dst->Memory() + size_t(DstY + Y) * Dst->RowPitch() + size_t(DstX) * 4,
                        Src->Memory() + size_t(Box.top + Y) * Src->RowPitch() + size_t(Box.left) * 4,
                        size_t(W) * 4);
    }
}

} // namespace d3d::impl
