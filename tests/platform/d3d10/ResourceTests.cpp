// tests/platform/d3d10/ResourceTests.cpp
// Creation validation, Map rules, reference counting and lifetime, injected failures, tracked state.
#include "GpuTestSupport.h"

#include <cstring>
#include <functional>

using namespace d3dtest;
using d3d::seams::FailPoint;
using d3d::seams::LiveObjects;
using d3d::seams::ObjectKind;

namespace {

// Runs each resource test twice, once on a WARP device and once on a null device, so creation
// rules, Map rules, reference counts, injected failures and tracked state are checked the same way
// on both. Only the pixel checks differ: they expect copied or cleared texels from WARP and zeros
// from the null driver. The fixture resets the test seams before creating its device and again
// after each test, so fail points and counters armed by one test cannot reach the next. Tests take
// a LiveObjects count before their work and compare it afterwards, proving that accepted, refused
// and failed calls release everything they made; the fixture's own device is part of each
// baseline.
class Resources : public ::testing::TestWithParam<D3D10_DRIVER_TYPE> {
protected:
    void SetUp() override {
        ResetSeams();
        Device = CreateDevice(GetParam());
        ASSERT_TRUE(Device);
    }
    void TearDown() override { ResetSeams(); }
    ComPtr<ID3D10Device1> Device;
};

// Validation is the same whether or not GL is behind the device.
INSTANTIATE_TEST_SUITE_P(Drivers, Resources,
                         ::testing::Values(D3D10_DRIVER_TYPE_WARP, D3D10_DRIVER_TYPE_NULL),
                         [](const auto& Info) {
                             // These names become the Warp and Null suffixes of the generated test
                             // names, so a failure shows which driver it ran on.
                             return Info.param == D3D10_DRIVER_TYPE_WARP ? "Warp" : "Null";
                         });

TEST_P(Resources, TextureDescriptorsOutsideTheSupportedSetAreRefused) {
    // Each case starts from the default 16 x 8 descriptor and changes only what it names, so that
    // single change decides the expected result.
    struct Case {
        const char* What;
        std::function<void(D3D10_TEXTURE2D_DESC&)> Change;
        HRESULT Expected;
    };
    // Limits sit beside their neighbours: a width of 8192 passes while a height of 8193 fails, and
    // the mip-level, sample, array and misc-flag values tried here, other than the defaults, are
    // all refused.
    const Case Cases[] = {
        {"valid", [](auto&) {}, S_OK},
        {"largest side", [](auto& D) { D.Width = 8192; }, S_OK},
        {"width 0", [](auto& D) { D.Width = 0; }, E_INVALIDARG},
        {"height 8193", [](auto& D) { D.Height = 8193; }, E_INVALIDARG},
        {"quality 4", [](auto& D) { D.SampleDesc.Quality = 4; }, E_INVALIDARG},
        {"4 samples", [](auto& D) { D.SampleDesc.Count = 4; }, E_INVALIDARG},
        {"two mip levels", [](auto& D) { D.MipLevels = 2; }, E_INVALIDARG},
        {"full mip chain", [](auto& D) { D.MipLevels = 0; }, E_INVALIDARG},
        {"array of 2", [](auto& D) { D.ArraySize = 2; }, E_INVALIDARG},
        {"unknown format", [](auto& D) { D.Format = DXGI_FORMAT_UNKNOWN; }, E_INVALIDARG},
        {"sRGB format", [](auto& D) { D.Format = DXGI_FORMAT_R8G8B8A8_UNORM_SRGB; }, E_INVALIDARG},
        {"vertex-buffer bind", [](auto& D) { D.BindFlags |= D3D10_BIND_VERTEX_BUFFER; }, E_INVALIDARG},
        {"default with CPU access", [](auto& D) { D.CPUAccessFlags = D3D10_CPU_ACCESS_READ; }, E_INVALIDARG},
        {"dynamic render target",
         [](auto& D) { D.Usage = D3D10_USAGE_DYNAMIC, D.CPUAccessFlags = D3D10_CPU_ACCESS_WRITE; },
         E_INVALIDARG},
        {"dynamic texture",
         [](auto& D) {
             // Comma expressions set several fields in one statement. Unlike the dynamic render
             // target case, which keeps the default bind flags, this dynamic texture passes
             // because it is bound only as a shader resource and has CPU write access.
             D.Usage = D3D10_USAGE_DYNAMIC, D.CPUAccessFlags = D3D10_CPU_ACCESS_WRITE,
             D.BindFlags = D3D10_BIND_SHADER_RESOURCE;
         },
         S_OK},
        {"dynamic without CPU write",
         [](auto& D) { D.Usage = D3D10_USAGE_DYNAMIC, D.BindFlags = D3D10_BIND_SHADER_RESOURCE; },
         E_INVALIDARG},
        {"staging with bind flags",
         [](auto& D) { D.Usage = D3D10_USAGE_STAGING, D.CPUAccessFlags = D3D10_CPU_ACCESS_READ; },
         E_INVALIDARG},
        {"staging",
         [](auto& D) {
             // The previous case, with the same usage and access but the default bind flags, is
             // refused; clearing BindFlags is what makes staging acceptable.
             D.Usage = D3D10_USAGE_STAGING, D.CPUAccessFlags = D3D10_CPU_ACCESS_READ, D.BindFlags = 0;
         },
         S_OK},
        {"immutable without data",
         [](auto& D) { D.Usage = D3D10_USAGE_IMMUTABLE, D.BindFlags = D3D10_BIND_SHADER_RESOURCE; },
         E_INVALIDARG},
        {"depth as shader resource",
         [](auto& D) {
             // A depth format is refused when it is also bound for shader reads. The next case
             // refuses a colour format bound as depth, so depth format plus the depth bind alone
             // is the accepted pair.
             D.Format = DXGI_FORMAT_D24_UNORM_S8_UINT,
             D.BindFlags = D3D10_BIND_DEPTH_STENCIL | D3D10_BIND_SHADER_RESOURCE;
         },
         E_INVALIDARG},
        {"colour as depth", [](auto& D) { D.BindFlags = D3D10_BIND_DEPTH_STENCIL; }, E_INVALIDARG},
        {"depth",
         [](auto& D) { D.Format = DXGI_FORMAT_D24_UNORM_S8_UINT, D.BindFlags = D3D10_BIND_DEPTH_STENCIL; },
         S_OK},
        {"misc flags", [](auto& D) { D.MiscFlags = D3D10_RESOURCE_MISC_GENERATE_MIPS; }, E_INVALIDARG},
    };
    // Taken before the loop. Refused creations must leave nothing alive and accepted ones are
    // released at once, so the count must come back to this value.
    const size_t Baseline = LiveObjects(ObjectKind::Texture2D);
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.What);
        D3D10_TEXTURE2D_DESC Desc = TextureDesc(16, 8);
        C.Change(Desc);
        // Seeded with a non-null value so that the next check proves a refused creation writes
        // null to the out pointer rather than leaving it untouched.
        ID3D10Texture2D* Texture = reinterpret_cast<ID3D10Texture2D*>(1);
        EXPECT_EQ(Device->CreateTexture2D(&Desc, nullptr, &Texture), C.Expected);
        EXPECT_EQ(Texture != nullptr, SUCCEEDED(C.Expected));
        if (Texture)
            Texture->Release();
    }
    EXPECT_EQ(LiveObjects(ObjectKind::Texture2D), Baseline);
}

TEST_P(Resources, BufferDescriptorsOutsideTheSupportedSetAreRefused) {
    struct Case {
        const char* What;
        D3D10_BUFFER_DESC Desc;
        HRESULT Expected;
    };
    // Constant buffer sizes: 48 passes, 44 fails, and 65552, which is 16 bytes over 64 KiB, fails.
    // A buffer bound as both constant and vertex buffer is also refused.
    const Case Cases[] = {
        {"constant buffer",
         {48, D3D10_USAGE_DYNAMIC, D3D10_BIND_CONSTANT_BUFFER, D3D10_CPU_ACCESS_WRITE, 0},
         S_OK},
        {"constant buffer of 44",
         {44, D3D10_USAGE_DYNAMIC, D3D10_BIND_CONSTANT_BUFFER, D3D10_CPU_ACCESS_WRITE, 0},
         E_INVALIDARG},
        {"constant buffer over 64 KiB",
         {65552, D3D10_USAGE_DYNAMIC, D3D10_BIND_CONSTANT_BUFFER, D3D10_CPU_ACCESS_WRITE, 0},
         E_INVALIDARG},
        {"constant and vertex",
         {48, D3D10_USAGE_DYNAMIC, D3D10_BIND_CONSTANT_BUFFER | D3D10_BIND_VERTEX_BUFFER,
          D3D10_CPU_ACCESS_WRITE, 0},
         E_INVALIDARG},
        {"dynamic vertex buffer",
         {128000, D3D10_USAGE_DYNAMIC, D3D10_BIND_VERTEX_BUFFER, D3D10_CPU_ACCESS_WRITE, 0},
         S_OK},
        {"dynamic without CPU write",
         {64, D3D10_USAGE_DYNAMIC, D3D10_BIND_VERTEX_BUFFER, 0, 0},
         E_INVALIDARG},
        {"default with CPU write",
         {64, D3D10_USAGE_DEFAULT, D3D10_BIND_VERTEX_BUFFER, D3D10_CPU_ACCESS_WRITE, 0},
         E_INVALIDARG},
        {"staging bound",
         {64, D3D10_USAGE_STAGING, D3D10_BIND_INDEX_BUFFER, D3D10_CPU_ACCESS_READ, 0},
         E_INVALIDARG},
        {"shader-resource buffer", {64, D3D10_USAGE_DEFAULT, D3D10_BIND_SHADER_RESOURCE, 0, 0}, E_INVALIDARG},
        {"empty", {0, D3D10_USAGE_DEFAULT, D3D10_BIND_VERTEX_BUFFER, 0, 0}, E_INVALIDARG},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.What);
        // A fresh ComPtr each iteration, so bool(Buffer) reflects only this call's output and the
        // previous buffer is already released.
        ComPtr<ID3D10Buffer> Buffer;
        EXPECT_EQ(Device->CreateBuffer(&C.Desc, nullptr, Buffer.GetAddressOf()), C.Expected);
        EXPECT_EQ(bool(Buffer), SUCCEEDED(C.Expected));
    }
}

TEST_P(Resources, MapAcceptsDiscardOnDynamicAndReadOnStagingOnly) {
    struct Case {
        D3D10_USAGE Usage;
        UINT CPUAccess;
        D3D10_MAP MapType;
        HRESULT Expected;
    };
    // Among these cases, dynamic resources accept only WRITE_DISCARD; staging accepts READ, or
    // READ_WRITE when both access flags are set; and default usage accepts no map type.
    const Case Cases[] = {
        {D3D10_USAGE_DYNAMIC, D3D10_CPU_ACCESS_WRITE, D3D10_MAP_WRITE_DISCARD, S_OK},
        {D3D10_USAGE_DYNAMIC, D3D10_CPU_ACCESS_WRITE, D3D10_MAP_READ, E_INVALIDARG},
        {D3D10_USAGE_DYNAMIC, D3D10_CPU_ACCESS_WRITE, D3D10_MAP_WRITE, E_INVALIDARG},
        {D3D10_USAGE_STAGING, D3D10_CPU_ACCESS_READ, D3D10_MAP_READ, S_OK},
        {D3D10_USAGE_STAGING, D3D10_CPU_ACCESS_READ, D3D10_MAP_WRITE_DISCARD, E_INVALIDARG},
        {D3D10_USAGE_STAGING, D3D10_CPU_ACCESS_READ, D3D10_MAP_WRITE, E_INVALIDARG},
        {D3D10_USAGE_STAGING, D3D10_CPU_ACCESS_READ | D3D10_CPU_ACCESS_WRITE, D3D10_MAP_READ_WRITE, S_OK},
        {D3D10_USAGE_DEFAULT, 0, D3D10_MAP_WRITE_DISCARD, E_INVALIDARG},
        {D3D10_USAGE_DEFAULT, 0, D3D10_MAP_READ, E_INVALIDARG},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(testing::Message() << "usage " << C.Usage << " map " << C.MapType);
        // Staging resources must carry no bind flags, so only the other usages are bound here; the
        // same split sets the buffer bind below.
        const UINT Bind = C.Usage == D3D10_USAGE_STAGING ? 0u : UINT(D3D10_BIND_SHADER_RESOURCE);
        const D3D10_TEXTURE2D_DESC Desc =
            TextureDesc(5, 3, DXGI_FORMAT_B8G8R8A8_UNORM, C.Usage, Bind, C.CPUAccess);
        ComPtr<ID3D10Texture2D> Texture;
        ASSERT_EQ(Device->CreateTexture2D(&Desc, nullptr, Texture.GetAddressOf()), S_OK);
        D3D10_MAPPED_TEXTURE2D Mapped{};
        EXPECT_EQ(Texture->Map(0, C.MapType, 0, &Mapped), C.Expected);
        if (SUCCEEDED(C.Expected)) {
            EXPECT_NE(Mapped.pData, nullptr);
            // A row of 5 texels at 4 bytes each is 20 bytes, yet the pitch must be 256. Readers of
            // mapped memory must therefore step by RowPitch, not by width times 4.
            EXPECT_EQ(Mapped.RowPitch, 256u);
            // Mapped twice, or another subresource: refused.
            D3D10_MAPPED_TEXTURE2D Again{};
            // Tried before Unmap, so the first mapping is still live when the second Map must
            // fail.
            EXPECT_EQ(Texture->Map(0, C.MapType, 0, &Again), E_INVALIDARG);
            Texture->Unmap(0);
            // After Unmap, subresource 1 is still refused; the default descriptor has one mip
            // level and one array slice, and the earlier test refuses more of either.
            EXPECT_EQ(Texture->Map(1, C.MapType, 0, &Again), E_INVALIDARG);
        }

        const UINT BufferBind = C.Usage == D3D10_USAGE_STAGING ? 0u : UINT(D3D10_BIND_VERTEX_BUFFER);
        // A 64-byte buffer with the same usage and CPU access must give the same Map result as the
        // texture, so the rules are checked for both resource kinds.
        const D3D10_BUFFER_DESC BufferDesc{64, C.Usage, BufferBind, C.CPUAccess, 0};
        ComPtr<ID3D10Buffer> Buffer;
        ASSERT_EQ(Device->CreateBuffer(&BufferDesc, nullptr, Buffer.GetAddressOf()), S_OK);
        void* Data = nullptr;
        EXPECT_EQ(Buffer->Map(C.MapType, 0, &Data), C.Expected);
        if (SUCCEEDED(C.Expected))
            Buffer->Unmap();
    }
}

TEST_P(Resources, StagingReadsWhatWasCopiedOrZerosWithoutGL) {
    // A render target cleared to a colour and copied into staging memory: the copy is complete when
    // CopyResource returns. The null driver copies nothing, so staging memory stays zero.
    TTarget Target = MakeTarget(Device.Get(), 3, 2, DXGI_FORMAT_B8G8R8A8_UNORM);
    const FLOAT Color[4] = {1.0f, 0.5f, 0.0f, 1.0f};
    Device->ClearRenderTargetView(Target.View.Get(), Color);
    const auto Pixels = ReadBack(Device.Get(), Target.Texture.Get());
    // Clear colour (1, 0.5, 0, 1) in B8G8R8A8 memory gives bytes blue 0, green 0.5 × 255 rounded
    // to 128, red 255 and alpha 255, in that order. Under the null driver all four bytes stay
    // zero.
    const TRgba Expected = GetParam() == D3D10_DRIVER_TYPE_NULL ? TRgba{0, 0, 0, 0} : TRgba{0, 128, 255, 255};
    for (UINT Y = 0; Y < 2; ++Y)
        for (UINT X = 0; X < 3; ++X)
            ExpectPixel(Pixels, 3, X, Y, Expected);
}

TEST_P(Resources, RegionCopiesMoveOnlyTheBoxAndRefuseBoxesThatDoNotFit) {
    // A 4 x 4 source whose texel (x, y) is (x * 10, y * 10, 50, 255).
    std::vector<uint8_t> Bytes;
    // Rows are pushed top to bottom, 16 bytes each with no padding, in the tightly packed form
    // MakeTexture receives.
    for (int Y = 0; Y < 4; ++Y)
        for (int X = 0; X < 4; ++X)
            for (int C : {X * 10, Y * 10, 50, 255})
                Bytes.push_back(uint8_t(C));
    ComPtr<ID3D10Texture2D> Source = MakeTexture(Device.Get(), 4, 4, Bytes);
    // Only a driver with GL behind it moves texels; under the null driver every destination pixel
    // must stay zero even for boxes that fit.
    const bool Copies = GetParam() != D3D10_DRIVER_TYPE_NULL;
    struct {
        const char* What;
        D3D10_USAGE Usage; // of the 3 x 3 destination
        D3D10_BOX Box;
        UINT DstX, DstY;
        // Fits is false where the box leaves the 4 x 4 source (right 5), overruns the 3 x 3
        // destination (2 + 2 > 3) or has zero width (left equals right at 2). Such copies must
        // leave the destination all zeros.
        bool Fits;
    } const Cases[] = {
        {"texture to texture", D3D10_USAGE_DEFAULT, {1, 1, 0, 3, 3, 1}, 1, 0, true},
        {"texture to staging", D3D10_USAGE_STAGING, {2, 0, 0, 4, 3, 1}, 0, 0, true},
        {"box past the source", D3D10_USAGE_DEFAULT, {3, 3, 0, 5, 4, 1}, 0, 0, false},
        {"box past the destination", D3D10_USAGE_STAGING, {0, 0, 0, 2, 2, 1}, 2, 2, false},
        {"empty box", D3D10_USAGE_DEFAULT, {2, 2, 0, 2, 3, 1}, 0, 0, false},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.What);
        const bool Staging = C.Usage == D3D10_USAGE_STAGING;
        const D3D10_TEXTURE2D_DESC Desc = TextureDesc(3, 3, DXGI_FORMAT_R8G8B8A8_UNORM, C.Usage,
                                                      Staging ? 0u : UINT(D3D10_BIND_SHADER_RESOURCE),
                                                      Staging ? UINT(D3D10_CPU_ACCESS_READ) : 0u);
        ComPtr<ID3D10Texture2D> Target;
        ASSERT_EQ(Device->CreateTexture2D(&Desc, nullptr, Target.GetAddressOf()), S_OK);
        // CopySubresourceRegion returns nothing, so a refused box can only be seen as a
        // destination that stays zero.
        Device->CopySubresourceRegion(Target.Get(), 0, C.DstX, C.DstY, 0, Source.Get(), 0, &C.Box);
        std::vector<uint8_t> Back(3 * 3 * 4, 0);
        // Staging textures carry no bind flags, so they are read through Map row by row. Each
        // 3-texel row is 12 bytes, but mapped rows lie RowPitch apart.
        if (Staging) {
            D3D10_MAPPED_TEXTURE2D Mapped{};
            ASSERT_EQ(Target->Map(0, D3D10_MAP_READ, 0, &Mapped), S_OK);
            for (UINT Y = 0; Y < 3; ++Y)
                std::memcpy(Back.data() + Y * 12,
                            static_cast<const uint8_t*>(Mapped.pData) + Y * Mapped.RowPitch, 12);
            Target->Unmap(0);
        } else {
            Back = ReadBack(Device.Get(), Target.Get());
        }
        for (UINT Y = 0; Y < 3; ++Y)
            for (UINT X = 0; X < 3; ++X) {
                // Example from the first case: box (1,1)-(3,3) placed at (1,0) covers destination
                // x 1..2 and y 0..1. Pixel (2, 1) reads source (1 + 2 - 1, 1 + 1 - 0) = (2, 2),
                // which is (20, 20, 50, 255). The X >= DstX and Y >= DstY tests come first because
                // the unsigned subtractions would wrap otherwise.
                const bool Inside = C.Fits && Copies && X >= C.DstX && Y >= C.DstY &&
                                    X - C.DstX < C.Box.right - C.Box.left &&
                                    Y - C.DstY < C.Box.bottom - C.Box.top;
                // Computed for every pixel, including those outside the box where unsigned
                // arithmetic may wrap; the values are used only when Inside holds.
                const UINT SX = C.Box.left + X - C.DstX, SY = C.Box.top + Y - C.DstY;
                const TRgba Expected =
                    Inside ? TRgba{uint8_t(SX * 10), uint8_t(SY * 10), 50, 255} : TRgba{0, 0, 0, 0};
                ExpectPixel(Back, 3, X, Y, Expected, 0);
            }
    }
}

TEST_P(Resources, ChildrenKeepTheDeviceAliveAndBindingsDoNot) {
    // Includes the fixture's device, so the test must end at exactly this count once its own
    // device and children are gone.
    const size_t Baseline = LiveObjects();
    ComPtr<ID3D10Device1> Own = CreateDevice(GetParam());
    TTarget Target = MakeTarget(Own.Get(), 2, 2);
    auto Shader = PixelShader(Own.Get(), SampleT0Shader);
    ID3D10RenderTargetView* Views[] = {Target.View.Get()};
    Own->OMSetRenderTargets(1, Views, nullptr);
    Own->PSSetShader(Shader.Get());
    // The binding is now the shader's only hold; PSGetShader later proves the bound shader is
    // still reachable.
    Shader.Reset();

    // The view is only bound now; Get hands out a new reference to it.
    Own.Reset();
    EXPECT_EQ(LiveObjects(ObjectKind::Device), 2u); // the fixture's and ours, held by its children
    ComPtr<ID3D10Device> Parent;
    // The view still keeps its device alive after Own was reset; GetDevice returns an added
    // reference, giving a usable interface to that device again.
    Target.View->GetDevice(Parent.GetAddressOf());
    ASSERT_TRUE(Parent);
    ComPtr<ID3D10PixelShader> BoundShader;
    Parent->PSGetShader(BoundShader.GetAddressOf());
    EXPECT_TRUE(BoundShader);
    ID3D10RenderTargetView* Bound = nullptr;
    Parent->OMGetRenderTargets(1, &Bound, nullptr);
    EXPECT_EQ(Bound, Target.View.Get());
    EXPECT_EQ(Bound->AddRef(), 3u); // ours, OMGetRenderTargets', and this one
    // These two Releases undo the AddRef above and the reference OMGetRenderTargets added, leaving
    // only Target's.
    Bound->Release();
    Bound->Release();

    // Releasing every public reference frees everything, bound or not.
    BoundShader.Reset();
    Parent.Reset();
    // Assigning an empty TTarget drops its texture and view references. Because bindings do not
    // count as public references, the view, texture, shader and second device must all be freed
    // here.
    Target = {};
    EXPECT_EQ(LiveObjects(), Baseline);
    EXPECT_EQ(LiveObjects(ObjectKind::Device), 1u); // the fixture's
}

TEST_P(Resources, QueryInterfaceWalksTheInterfaceChains) {
    ComPtr<ID3D10Texture2D> Texture;
    const D3D10_TEXTURE2D_DESC Desc = TextureDesc(2, 2);
    ASSERT_EQ(Device->CreateTexture2D(&Desc, nullptr, Texture.GetAddressOf()), S_OK);
    ComPtr<ID3D10Resource> Resource;
    EXPECT_EQ(Texture.As(&Resource), S_OK);
    ComPtr<ID3D10Buffer> NotABuffer;
    // A failed As must both return E_NOINTERFACE and leave the ComPtr null.
    EXPECT_EQ(Texture.As(&NotABuffer), E_NOINTERFACE);
    EXPECT_FALSE(NotABuffer);

    // Device → DXGI device → adapter → factory, as the kit finds its factory.
    ComPtr<IDXGIDevice> DxgiDevice;
    ASSERT_EQ(Device.As(&DxgiDevice), S_OK);
    ComPtr<IDXGIAdapter> Adapter;
    // GetParent takes an IID and a void** out pointer, hence the cast. Each step adds a reference
    // that its ComPtr owns.
    ASSERT_EQ(DxgiDevice->GetParent(IID_IDXGIAdapter, reinterpret_cast<void**>(Adapter.GetAddressOf())),
              S_OK);
    ComPtr<IDXGIFactory> Factory;
    ASSERT_EQ(Adapter->GetParent(IID_IDXGIFactory, reinterpret_cast<void**>(Factory.GetAddressOf())), S_OK);
    // Both interfaces of the device are one object.
    ComPtr<IUnknown> A, B;
    // Under the COM identity rule, querying IUnknown from any interface of an object yields the
    // same pointer, so equal pointers mean one object.
    Device.As(&A);
    DxgiDevice.As(&B);
    EXPECT_EQ(A.Get(), B.Get());
}

TEST_P(Resources, GetAnswersFromTrackedState) {
    TTarget Target = MakeTarget(Device.Get(), 8, 4);
    ID3D10RenderTargetView* Views[] = {Target.View.Get()};
    Device->OMSetRenderTargets(1, Views, nullptr);
    const D3D10_VIEWPORT Viewports[2] = {{1, 2, 3, 4, 0, 1}, {0, 0, 8, 4, 0.25f, 0.75f}};
    Device->RSSetViewports(2, Viewports);
    UINT Count = 0;
    // A null array asks only for the count, so a caller can size its array before the second call.
    Device->RSGetViewports(&Count, nullptr);
    EXPECT_EQ(Count, 2u);
    D3D10_VIEWPORT Got[2] = {};
    Device->RSGetViewports(&Count, Got);
    // memcmp compares both viewports field by field, bit for bit, including the 0.25 to 0.75 depth
    // range.
    EXPECT_EQ(std::memcmp(Got, Viewports, sizeof Got), 0);

    const FLOAT Factor[4] = {0.5f, 0.25f, 1, 0};
    // A null blend state still stores the factor and sample mask; the Get returns both along with
    // a null state.
    Device->OMSetBlendState(nullptr, Factor, 0x0F);
    FLOAT GotFactor[4];
    UINT Mask = 0;
    ComPtr<ID3D10BlendState> Blend;
    Device->OMGetBlendState(Blend.GetAddressOf(), GotFactor, &Mask);
    EXPECT_FALSE(Blend);
    EXPECT_EQ(std::memcmp(GotFactor, Factor, sizeof Factor), 0);
    EXPECT_EQ(Mask, 0x0Fu);

    Device->IASetPrimitiveTopology(D3D10_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    D3D10_PRIMITIVE_TOPOLOGY Topology{};
    Device->IAGetPrimitiveTopology(&Topology);
    EXPECT_EQ(Topology, D3D10_PRIMITIVE_TOPOLOGY_TRIANGLELIST);

    // ClearState must unbind the targets and empty the viewport list. Bound is seeded with the
    // view, so a Get that wrote nothing would be caught.
    Device->ClearState();
    ID3D10RenderTargetView* Bound = Target.View.Get();
    Device->OMGetRenderTargets(1, &Bound, nullptr);
    EXPECT_EQ(Bound, nullptr);
    Device->RSGetViewports(&Count, nullptr);
    EXPECT_EQ(Count, 0u);
}

TEST_P(Resources, InjectedFailuresHitTheNthCallAndLeakNothing) {
    auto VSBlob =
        ShaderBlob(D3D10_SHADER_STAGE_VERTEX,
                   "#version 450 core\nlayout(location = 0) in vec4 P;\nvoid main() { gl_Position = P; }\n");
    auto PSBlob = ShaderBlob(D3D10_SHADER_STAGE_PIXEL, SampleT0Shader);
    // Sixteen bytes of value 7 fill a 2 x 2 texture of four-byte texels.
    auto Colour = MakeTexture(Device.Get(), 2, 2, std::vector<uint8_t>(16, 7));
    TTarget Target = MakeTarget(Device.Get(), 2, 2);
    ComPtr<ID3D10Texture2D> Depth;
    const D3D10_TEXTURE2D_DESC DepthDesc =
        TextureDesc(2, 2, DXGI_FORMAT_D24_UNORM_S8_UINT, D3D10_USAGE_DEFAULT, D3D10_BIND_DEPTH_STENCIL);
    ASSERT_EQ(Device->CreateTexture2D(&DepthDesc, nullptr, Depth.GetAddressOf()), S_OK);
    const D3D10_TEXTURE2D_DESC DynamicDesc =
        TextureDesc(2, 2, DXGI_FORMAT_R8G8B8A8_UNORM, D3D10_USAGE_DYNAMIC, D3D10_BIND_SHADER_RESOURCE,
                    D3D10_CPU_ACCESS_WRITE);
    ComPtr<ID3D10Texture2D> Dynamic;
    ASSERT_EQ(Device->CreateTexture2D(&DynamicDesc, nullptr, Dynamic.GetAddressOf()), S_OK);
    const D3D10_BUFFER_DESC BufferDesc{64, D3D10_USAGE_DYNAMIC, D3D10_BIND_VERTEX_BUFFER,
                                       D3D10_CPU_ACCESS_WRITE, 0};
    ComPtr<ID3D10Buffer> MapBuffer;
    ASSERT_EQ(Device->CreateBuffer(&BufferDesc, nullptr, MapBuffer.GetAddressOf()), S_OK);

    // Each call makes (and releases) one object of its kind, or maps and unmaps.
    struct Case {
        FailPoint Point;
        std::function<HRESULT()> Call;
    };
    // A raw pointer keeps the lambdas short; Device outlives the Cases array and every call made
    // through it.
    ID3D10Device1* D = Device.Get();
    const Case Cases[] = {
        {FailPoint::Texture2D,
         [&] {
             // Each lambda keeps its result in a local ComPtr, so an object made by a successful
             // call is released on return and the live count can go back to baseline.
             ComPtr<ID3D10Texture2D> T;
             const D3D10_TEXTURE2D_DESC Desc = TextureDesc(4, 4);
             return D->CreateTexture2D(&Desc, nullptr, T.GetAddressOf());
         }},
        {FailPoint::Buffer,
         [&] {
             ComPtr<ID3D10Buffer> B;
             return D->CreateBuffer(&BufferDesc, nullptr, B.GetAddressOf());
         }},
        {FailPoint::RenderTargetView,
         [&] {
             ComPtr<ID3D10RenderTargetView> V;
             return D->CreateRenderTargetView(Target.Texture.Get(), nullptr, V.GetAddressOf());
         }},
        {FailPoint::DepthStencilView,
         [&] {
             ComPtr<ID3D10DepthStencilView> V;
             return D->CreateDepthStencilView(Depth.Get(), nullptr, V.GetAddressOf());
         }},
        {FailPoint::ShaderResourceView,
         [&] {
             ComPtr<ID3D10ShaderResourceView1> V;
             return D->CreateShaderResourceView1(Colour.Get(), nullptr, V.GetAddressOf());
         }},
        {FailPoint::SamplerState,
         [&] {
             const D3D10_SAMPLER_DESC Desc{D3D10_FILTER_MIN_MAG_MIP_LINEAR,
                                           D3D10_TEXTURE_ADDRESS_BORDER,
                                           D3D10_TEXTURE_ADDRESS_BORDER,
                                           D3D10_TEXTURE_ADDRESS_BORDER,
                                           0,
                                           16,
                                           D3D10_COMPARISON_NEVER,
                                           {0, 0, 0, 0},
                                           -D3D10_FLOAT32_MAX,
                                           D3D10_FLOAT32_MAX};
             ComPtr<ID3D10SamplerState> S;
             return D->CreateSamplerState(&Desc, S.GetAddressOf());
         }},
        {FailPoint::RasterizerState,
         [&] {
             const D3D10_RASTERIZER_DESC Desc{D3D10_FILL_SOLID, D3D10_CULL_NONE, 0, 0, 0, 0, 0, 0, 1, 1};
             ComPtr<ID3D10RasterizerState> S;
             return D->CreateRasterizerState(&Desc, S.GetAddressOf());
         }},
        {FailPoint::BlendState,
         [&] {
             const D3D10_BLEND_DESC Desc{0,
                                         {1},
                                         D3D10_BLEND_ONE,
                                         D3D10_BLEND_INV_SRC_ALPHA,
                                         D3D10_BLEND_OP_ADD,
                                         D3D10_BLEND_ONE,
                                         D3D10_BLEND_INV_SRC_ALPHA,
                                         D3D10_BLEND_OP_ADD,
                                         {15}};
             ComPtr<ID3D10BlendState> S;
             return D->CreateBlendState(&Desc, S.GetAddressOf());
         }},
        {FailPoint::DepthStencilState,
         [&] {
             const D3D10_DEPTH_STENCILOP_DESC Keep{D3D10_STENCIL_OP_KEEP, D3D10_STENCIL_OP_KEEP,
                                                   D3D10_STENCIL_OP_KEEP, D3D10_COMPARISON_ALWAYS};
             const D3D10_DEPTH_STENCIL_DESC Desc{
                 0, D3D10_DEPTH_WRITE_MASK_ZERO, D3D10_COMPARISON_NEVER, 0, 0xFF, 0xFF, Keep, Keep};
             ComPtr<ID3D10DepthStencilState> S;
             return D->CreateDepthStencilState(&Desc, S.GetAddressOf());
         }},
        {FailPoint::VertexShader,
         [&] {
             ComPtr<ID3D10VertexShader> S;
             return D->CreateVertexShader(VSBlob->GetBufferPointer(), VSBlob->GetBufferSize(),
                                          S.GetAddressOf());
         }},
        {FailPoint::PixelShader,
         [&] {
             ComPtr<ID3D10PixelShader> S;
             return D->CreatePixelShader(PSBlob->GetBufferPointer(), PSBlob->GetBufferSize(),
                                         S.GetAddressOf());
         }},
        {FailPoint::InputLayout,
         [&] {
             const D3D10_INPUT_ELEMENT_DESC Element{
                 "POSITION", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 0, D3D10_INPUT_PER_VERTEX_DATA, 0};
             ComPtr<ID3D10InputLayout> L;
             return D->CreateInputLayout(&Element, 1, VSBlob->GetBufferPointer(), VSBlob->GetBufferSize(),
                                         L.GetAddressOf());
         }},
        {FailPoint::Factory,
         [&] {
             ComPtr<IDXGIFactory> F;
             // Factory creation has its own fail point, so it is checked like the device's create
             // calls.
             return CreateDXGIFactory(IID_IDXGIFactory, reinterpret_cast<void**>(F.GetAddressOf()));
         }},
        {FailPoint::MapTexture,
         [&] {
             D3D10_MAPPED_TEXTURE2D Mapped{};
             // Only a successful Map is undone. Leaving the texture unmapped afterwards lets the
             // next call map it again.
             const HRESULT Hr = Dynamic->Map(0, D3D10_MAP_WRITE_DISCARD, 0, &Mapped);
             if (SUCCEEDED(Hr))
                 Dynamic->Unmap(0);
             return Hr;
         }},
        {FailPoint::MapBuffer,
         [&] {
             void* Data = nullptr;
             const HRESULT Hr = MapBuffer->Map(D3D10_MAP_WRITE_DISCARD, 0, &Data);
             if (SUCCEEDED(Hr))
                 MapBuffer->Unmap();
             return Hr;
         }},
    };
    const size_t Baseline = LiveObjects();
    for (const Case& C : Cases) {
        SCOPED_TRACE(testing::Message() << "fail point " << int(C.Point));
        // Arms the second call: calls 1 and 3 must succeed and call 2 must return E_OUTOFMEMORY.
        // This shows the failure lands on the Nth call after arming and fires only once.
        d3d::seams::FailNth(C.Point, 2, E_OUTOFMEMORY);
        EXPECT_EQ(C.Call(), S_OK);
        EXPECT_EQ(C.Call(), E_OUTOFMEMORY);
        EXPECT_EQ(C.Call(), S_OK);
        // A failed creation or map must release whatever it made before failing, so after all
        // three calls the count is back to baseline.
        EXPECT_EQ(LiveObjects(), Baseline);
    }
}

TEST_P(Resources, ViewsRequireTheirBindFlagAndFormat) {
    const D3D10_TEXTURE2D_DESC ShaderOnly =
        TextureDesc(2, 2, DXGI_FORMAT_R8G8B8A8_UNORM, D3D10_USAGE_DEFAULT, D3D10_BIND_SHADER_RESOURCE);
    ComPtr<ID3D10Texture2D> Texture;
    ASSERT_EQ(Device->CreateTexture2D(&ShaderOnly, nullptr, Texture.GetAddressOf()), S_OK);
    ComPtr<ID3D10RenderTargetView> RenderView;
    // The texture lacks the render-target bind flag, so a render target view is refused.
    EXPECT_EQ(Device->CreateRenderTargetView(Texture.Get(), nullptr, RenderView.GetAddressOf()),
              E_INVALIDARG);
    ComPtr<ID3D10ShaderResourceView> View;
    // B8G8R8A8 differs from the texture's R8G8B8A8, so this view is refused. The next view, in the
    // texture's own format with mip 0 and one level, is accepted.
    const D3D10_SHADER_RESOURCE_VIEW_DESC OtherFormat{
        DXGI_FORMAT_B8G8R8A8_UNORM, D3D10_SRV_DIMENSION_TEXTURE2D, {0, 1}};
    EXPECT_EQ(Device->CreateShaderResourceView(Texture.Get(), &OtherFormat, View.GetAddressOf()),
              E_INVALIDARG);
    const D3D10_SHADER_RESOURCE_VIEW_DESC Same{
        DXGI_FORMAT_R8G8B8A8_UNORM, D3D10_SRV_DIMENSION_TEXTURE2D, {0, 1}};
    EXPECT_EQ(Device->CreateShaderResourceView(Texture.Get(), &Same, View.GetAddressOf()), S_OK);
    ComPtr<ID3D10Resource> Resource;
    // GetResource must return the texture itself. The texture pointer is cast to ID3D10Resource
    // before both sides become void*, so the comparison is of the same interface address.
    View->GetResource(Resource.GetAddressOf());
    EXPECT_EQ(static_cast<void*>(Resource.Get()),
              static_cast<void*>(static_cast<ID3D10Resource*>(Texture.Get())));
}

} // namespace
