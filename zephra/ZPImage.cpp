// zephra/ZPImage.cpp
// Images, the drawing contexts filters render under, and the filter model with its registry.
#include "zephra/ZPImage.h"
#include "zephra/ZPStatic.h"

#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/DeviceContexts.h"
#include "platform/gdi/Objects.h"
#include "platform/gdiplus/Bitmaps.h"
#include "platform/gdiplus/Graphics.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/NoDestroy.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/Units.h"
#include "platform/vcl/JpegImage.h"
#include "platform/vcl/PngImage.h"

#include <algorithm>
#include <vector>

namespace zephra {

namespace {

// The unit's shared objects: the filter registry, the kernel store, the stub image and the
// category list. Each is made on first use by its accessor.
struct TUnitState {
    rtl::Owned<TZPFilters> Filters;
    rtl::Owned<TZPKernels> Kernels;
    rtl::Owned<TZPImage> StubImage;
    rtl::Owned<rtl::TStringList> Categories;
};

// Never destroyed, so filters freed at exit still find it; the unit's shut-down empties it.
TUnitState& State() {
    static detail::TKitStatic<TUnitState> S;
    return *S;
}

// The context whose outermost BeginRender ran last and has not yet ended; earlier ones are chained
// through each context's FSavedContext.
TZPContext* GlobalCurrentContext = nullptr;

// Frees the shared objects; an accessor called after this makes a new, empty one.
void FinalizeUnit() {
    TUnitState& S = State();
    S.StubImage.reset();
    S.Filters.reset();
    S.Kernels.reset();
    S.Categories.reset();
}

const rtl::TUnitRegistration Registration("ZPImage", {"ZPRender"}, nullptr, FinalizeUnit);

uint8_t Premultiply(uint8_t AChannel, uint8_t AAlpha) {
    // Rounds channel × alpha / 255; for example, channel 200 at alpha 128 gives 100.39, which is
    // 100.
    return uint8_t(rtl::Round(AChannel * AAlpha / 255.0));
}

const rtl::TRttiProperty* PublishedProperty(rtl::TObject* AInstance, std::string_view AName) {
    // Only published properties are found, because the visibility mask has just the mvPublished
    // bit.
    return rtl::FindProperty(AInstance->ClassType(), AName, 1u << rtl::mvPublished);
}

bool IsImageProperty(const rtl::TRttiProperty* AProperty) {
    const rtl::TTypeInfo* Type = AProperty->PropertyType();
    // True only for class-typed properties whose class derives from TZPImage.
    return Type->Kind == rtl::tkClass && Type->ClassType() &&
           Type->ClassType()->InheritsFrom(TZPImage::StaticClassInfo());
}

TZPImage* ImageOf(rtl::TObject* AInstance, const rtl::TRttiProperty* AProperty) {
    // Null when the property holds no object or an object that is not an image.
    return dynamic_cast<TZPImage*>(AProperty->GetObject(AInstance));
}

rtl::TStringList* CategoryList() {
    // The one list that both FilterCategories and FilterNamesInCategory fill. It is sorted,
    // ignores case and drops duplicates, so each category appears once.
    TUnitState& S = State();
    if (!S.Categories) {
        S.Categories = rtl::MakeOwned<rtl::TStringList>();
        S.Categories->SetCaseSensitive(false);
        S.Categories->SetDuplicates(rtl::dupIgnore);
        S.Categories->SetSorted(true);
    }
    return S.Categories.get();
}

} // namespace

// ---- Images -----------------------------------------------------------------------------------

RTL_DESCRIBE(TZPImage, B) {
    // Public rather than published, so PublishedProperty never finds Extent.
    B.Public("Extent", &TZPImage::GetExtent, &TZPImage::SetExtent);
}

TZPImage::TZPImage() = default;

TZPImage::~TZPImage() = default;

// Every CreateWith function below returns an image even when its Init step fails; such an image
// keeps no texture and a zero extent.
rtl::Owned<TZPImage> TZPImage::CreateEmpty() {
    return rtl::MakeOwned<TZPImage>();
}

rtl::Owned<TZPImage> TZPImage::CreateWithTexture(TZPTexture* ATexture) {
    auto Image = CreateEmpty();
    Image->InitWithTexture(ATexture);
    return Image;
}

rtl::Owned<TZPImage> TZPImage::CreateWithHBitmap(win::HBITMAP ABitmap) {
    auto Image = CreateEmpty();
    Image->InitWithHBitmap(ABitmap);
    return Image;
}

namespace {

// A 32-bit DIB section of at most the texture size, read as GDI+ reads a bitmap handle (opaque:
// the fourth byte is dropped), straight into a texture; null for any other bitmap. A capture's
// pictures take this road at the start of every page flip, where going through a GDI+ bitmap
// copied each picture three times.
rtl::Owned<TDXMapTexture> OpaqueDibTexture(win::HBITMAP ABitmap) {
    gdi::BITMAP Info;
    // GetObject leaves bmBits null for a bitmap that is not a DIB section, so only 32-bit DIB
    // sections that fit in a texture pass.
    if (!ABitmap || gdi::GetObject(ABitmap, sizeof(Info), &Info) == 0 || !Info.bmBits ||
        Info.bmBitsPixel != 32 || Info.bmWidth <= 0 || Info.bmHeight <= 0 ||
        Info.bmWidth > TDXRenderContext::TextureSize || Info.bmHeight > TDXRenderContext::TextureSize)
        return nullptr;
    // Finishes pending GDI drawing into the section before its bits are read.
    gdi::GdiFlush();
    const int Width = int(Info.bmWidth);
    const int Height = int(Info.bmHeight);
    auto Texture = rtl::MakeOwned<TDXMapTexture>(ZPTextureAtrr, Width, Height, pfBGRA);
    void* Bits = nullptr;
    int Pitch = 0;
    Texture->Map(Bits, Pitch);
    {
        // Unmaps the texture even if the copy throws.
        rtl::TScopeExit Unmap([&] { Texture->Unmap(); });
        for (int Y = 0; Y < Height; ++Y) {
            const auto* In =
                static_cast<const uint32_t*>(ScanlinePtr(Info.bmBits, int(Info.bmWidthBytes), Y));
            auto* Out = static_cast<uint32_t*>(ScanlinePtr(Bits, Pitch, Y));
            for (int X = 0; X < Width; ++X)
                Out[X] = In[X] | 0xFF000000u;
        }
    }
    return Texture;
}

} // namespace

rtl::Owned<TZPImage> TZPImage::CreateWithBits(const void* ABits, TZPPixelFormat APixelFormat, int AWidth,
                                              int AHeight) {
    auto Image = CreateEmpty();
    Image->InitWithBits(ABits, APixelFormat, AWidth, AHeight);
    return Image;
}

rtl::Owned<TZPImage> TZPImage::CreateWithBitmap(vcl::TBitmap* ABitmap) {
    auto Image = CreateEmpty();
    Image->InitWithBitmap(ABitmap);
    return Image;
}

rtl::Owned<TZPImage> TZPImage::CreateWithGPBitmap(gdip::TGPBitmap* ABitmap) {
    auto Image = CreateEmpty();
    Image->InitWithGPBitmap(ABitmap);
    return Image;
}

rtl::Owned<TZPImage> TZPImage::CreateWithGraphic(vcl::TGraphic* AGraphic) {
    auto Image = CreateEmpty();
    Image->InitWithGraphic(AGraphic);
    return Image;
}

rtl::Owned<TZPImage> TZPImage::CreateWithFile(const std::string& AFileName) {
    auto Image = CreateEmpty();
    Image->InitWithFile(AFileName);
    return Image;
}

void TZPImage::SetTexture(TZPTexture* AValue) {
    // Takes ownership of AValue and frees the previous texture. Passing the texture already held
    // does nothing, so it is never freed while still in use.
    if (AValue != FTexture.get())
        FTexture.reset(AValue);
}

void TZPImage::InitWithTexture(TZPTexture* ATexture) {
    SetTexture(ATexture);
    // The extent is the texture's pixel size at the origin; a null texture gives ZeroRect.
    FExtent = ATexture ? ZPRect(0, 0, float(ATexture->GetWidth()), float(ATexture->GetHeight())) : ZeroRect;
}

void TZPImage::InitWithBits(const void* ABits, TZPPixelFormat APixelFormat, int AWidth, int AHeight) {
    // An empty conversion checks the format before a texture is made.
    ConvertScanline(ABits, nullptr, 0, APixelFormat, pfBGRA);
    // The texture is always BGRA; each row is converted from APixelFormat as it is copied in.
    auto Texture = rtl::MakeOwned<TDXMapTexture>(ZPTextureAtrr, AWidth, AHeight, pfBGRA);
    void* Bits = nullptr;
    int Pitch = 0;
    Texture->Map(Bits, Pitch);
    {
        rtl::TScopeExit Unmap([&] { Texture->Unmap(); });
        for (int Y = 0; Y < AHeight; ++Y)
            ConvertScanline(ScanlinePtr(const_cast<void*>(ABits), APixelFormat, AWidth, Y),
                            ScanlinePtr(Bits, Pitch, Y), AWidth, APixelFormat, pfBGRA);
    }
    // Ownership passes to the image through SetTexture.
    InitWithTexture(Texture.release());
}

void TZPImage::InitWithGPBitmap(gdip::TGPBitmap* ABitmap) {
    if (!ABitmap)
        return;
    const gdip::TGPRect Whole{0, 0, gdip::INT(ABitmap->GetWidth()), gdip::INT(ABitmap->GetHeight())};
    gdip::TBitmapData Data;
    // GDI+ converts to premultiplied BGRA as it locks. If locking fails, the image is left as it
    // was.
    if (ABitmap->LockBits(&Whole, gdip::ImageLockModeRead, gdip::PixelFormat32bppPARGB, &Data) != gdip::Ok)
        return;
    // Unlocks on every path, including after InitWithBits has copied the rows.
    rtl::TScopeExit Unlock([&] { ABitmap->UnlockBits(&Data); });
    const int Width = int(Data.Width);
    const int Height = int(Data.Height);
    // Rows packed without gaps go straight through. Otherwise each row is copied into a packed
    // buffer; for example, width 10 with stride 48 copies 40 of every 48 bytes.
    if (Data.Stride == Width * 4) {
        InitWithBits(Data.Scan0, pfBGRA, Width, Height);
        return;
    }
    std::vector<uint8_t> Packed(size_t(Width) * Height * 4);
    for (int Y = 0; Y < Height; ++Y)
        std::memcpy(Packed.data() + size_t(Y) * Width * 4, ScanlinePtr(Data.Scan0, Data.Stride, Y),
                    size_t(Width) * 4);
    InitWithBits(Packed.data(), pfBGRA, Width, Height);
}

void TZPImage::InitWithHBitmap(win::HBITMAP ABitmap) {
    // The direct DIB-section read comes first; only other bitmaps go through GDI+.
    if (auto Texture = OpaqueDibTexture(ABitmap)) {
        InitWithTexture(Texture.release());
        return;
    }
    // Built from the handle with no palette; on failure the image is left as it was.
    gdip::TGPBitmap Bitmap(ABitmap, nullptr);
    if (Bitmap.GetLastStatus() != gdip::Ok)
        return;
    const double Width = Bitmap.GetWidth();
    const double Height = Bitmap.GetHeight();
    const double Limit = TDXRenderContext::TextureSize;
    if (Width <= Limit && Height <= Limit) {
        InitWithGPBitmap(&Bitmap);
        return;
    }
    // One factor for both axes, from the longer side, so tall images fit as well as wide ones.
    const double Factor = 0.9 * Limit / std::max(Width, Height);
    const std::unique_ptr<gdip::TGPBitmap> Thumbnail =
        Bitmap.GetThumbnailImage(gdip::UINT(Width * Factor), gdip::UINT(Height * Factor));
    InitWithGPBitmap(Thumbnail.get());
}

void TZPImage::InitWithBitmap(vcl::TBitmap* ABitmap) {
    // The route through the handle means a 32-bit DIB section's fourth byte is dropped.
    if (ABitmap)
        InitWithHBitmap(ABitmap->GetHandle());
}

void TZPImage::InitWithBitmap32(vcl::TBitmap* ABitmap) {
    if (!ABitmap || ABitmap->GetEmpty())
        return;
    const int Width = ABitmap->GetWidth();
    const int Height = ABitmap->GetHeight();
    auto* First = static_cast<gdip::BYTE*>(ABitmap->ScanLine(0));
    // Scan line 0 is the first GDI+ row whichever way the bitmap's rows run in memory.
    const gdip::INT Stride =
        Height > 1 ? gdip::INT(static_cast<gdip::BYTE*>(ABitmap->ScanLine(1)) - First) : gdip::INT(Width * 4);
    // GDI+ reads the bitmap's own memory as straight-alpha ARGB, and InitWithGPBitmap's lock
    // premultiplies it.
    gdip::TGPBitmap Bitmap(Width, Height, Stride, gdip::PixelFormat32bppARGB, First);
    InitWithGPBitmap(&Bitmap);
}

void TZPImage::InitWithGraphic(vcl::TGraphic* AGraphic) {
    if (!AGraphic)
        return;
    // A PNG with partial transparency keeps its alpha: its three-byte colour rows and separate
    // alpha rows are merged into premultiplied four-byte pixels, with the channel order unchanged.
    if (auto* Png = dynamic_cast<vcl::TPngImage*>(AGraphic);
        Png && Png->GetTransparencyMode() == vcl::ptmPartial && !Png->GetEmpty()) {
        const int Width = Png->GetWidth();
        const int Height = Png->GetHeight();
        std::vector<uint8_t> Bits(size_t(Width) * Height * 4);
        for (int Y = 0; Y < Height; ++Y) {
            const uint8_t* Color = Png->Scanline(Y);
            const uint8_t* Alpha = Png->AlphaScanline(Y);
            uint8_t* Out = Bits.data() + size_t(Y) * Width * 4;
            for (int X = 0; X < Width; ++X, Color += 3, Out += 4) {
                // A PNG without an alpha row is taken as opaque.
                const uint8_t A = Alpha ? Alpha[X] : 255;
                Out[0] = Premultiply(Color[0], A);
                Out[1] = Premultiply(Color[1], A);
                Out[2] = Premultiply(Color[2], A);
                Out[3] = A;
            }
        }
        InitWithBits(Bits.data(), pfBGRA, Width, Height);
        return;
    }
    if (auto* Bitmap = dynamic_cast<vcl::TBitmap*>(AGraphic)) {
        InitWithBitmap(Bitmap);
        return;
    }
    auto Bitmap = rtl::MakeOwned<vcl::TBitmap>();
    // A JPEG is assigned into the bitmap; any other graphic is drawn onto a bitmap prepared at the
    // graphic's size.
    if (dynamic_cast<vcl::TJPEGImage*>(AGraphic)) {
        Bitmap->Assign(AGraphic);
    } else {
        PrepareBitmap(Bitmap.get(), AGraphic->GetWidth(), AGraphic->GetHeight());
        Bitmap->GetCanvas()->Draw(0, 0, AGraphic);
    }
    // Goes through the handle, so any alpha the bitmap carries is dropped for a 32-bit DIB
    // section.
    InitWithBitmap(Bitmap.get());
}

void TZPImage::InitWithFile(const std::string& AFileName) {
    // If GDI+ cannot load the file, the image is left as it was.
    gdip::TGPBitmap Bitmap(AFileName, 0);
    if (Bitmap.GetLastStatus() != gdip::Ok)
        return;
    InitWithGPBitmap(&Bitmap);
}

// Reads through Bitmap(), so a filter's output is rendered first. Each BGRA row is converted into
// APixelFormat, so ABits must hold Width × Height pixels in that format.
void TZPImage::ReadBits(void* ABits, TZPPixelFormat APixelFormat) {
    vcl::TBitmap* Source = Bitmap();
    if (Source->GetEmpty())
        throw EZPImageException("Nothing to read");
    const int Width = Source->GetWidth();
    for (int Y = 0; Y < Source->GetHeight(); ++Y)
        ConvertScanline(Source->ScanLine(Y), ScanlinePtr(ABits, APixelFormat, Width, Y), Width, pfBGRA,
                        APixelFormat);
}

// The bitmap is made once and refreshed on every call: from the filter's output when there is a
// filter, otherwise from the texture. With neither, it keeps its last contents.
vcl::TBitmap* TZPImage::Bitmap() {
    if (!FBitmap) {
        FBitmap = rtl::MakeOwned<vcl::TBitmap>();
        PrepareBitmap(FBitmap.get(), 0, 0);
    }
    if (FFilter) {
        // Apply renders only while a context is current, so a null context is begun around the
        // filter's GetOutputImage.
        const auto Context = rtl::MakeOwned<TZPNullContext>();
        Context->BeginRender();
        rtl::TScopeExit End([&] { Context->EndRender(); });
        TZPImage* Output = FFilter->GetOutputImage();
        if (Output && Output->GetTexture())
            FBitmap->Assign(Output->GetTexture());
    } else if (FTexture) {
        FBitmap->Assign(FTexture.get());
    }
    return FBitmap.get();
}

void TZPImage::AssignTo(rtl::TPersistent* ADest) {
    // Pictures and bitmaps receive the rendered bitmap; any other destination goes to the base
    // class.
    if (dynamic_cast<vcl::TPicture*>(ADest) || dynamic_cast<vcl::TBitmap*>(ADest))
        ADest->Assign(Bitmap());
    else
        inherited::AssignTo(ADest);
}

// ---- Drawing contexts -------------------------------------------------------------------------

RTL_DESCRIBE(TZPContext, B) {}

TZPContext::TZPContext(TDXRenderHelper* ARender) : FRender(ARender) {}

TZPContext::~TZPContext() {
    // A context freed while begun must not stay current.
    if (GlobalCurrentContext == this)
        GlobalCurrentContext = FSavedContext;
}

rtl::Owned<TZPContext> TZPContext::CreateWithDC(win::HDC ADC) {
    return rtl::MakeOwned<TZPDCContext>(ADC);
}

rtl::Owned<TZPContext> TZPContext::CreateWithRender(TDXRenderHelper* ARender) {
    return rtl::MakeOwned<TZPRenderContext>(ARender);
}

rtl::Owned<TZPContext> TZPContext::CreateWithTexture(TDXRenderTexture* ATexture) {
    return rtl::MakeOwned<TZPTextureContext>(ATexture);
}

TZPContext* TZPContext::CurrentContext() {
    // Null outside every BeginRender/EndRender pair, which makes Apply skip rendering.
    return GlobalCurrentContext;
}

void TZPContext::BeginRender() {
    // Calls nest: for Begin, Begin, End, End, DoBeginRender runs on the first call and DoEndRender
    // on the last.
    if (FRenderCount == 0)
        DoBeginRender();
    ++FRenderCount;
}

void TZPContext::EndRender() {
    // An EndRender without a matching BeginRender is ignored.
    if (FRenderCount == 0)
        return;
    // The count drops even if DoEndRender throws.
    rtl::TScopeExit Count([this] { --FRenderCount; });
    if (FRenderCount == 1)
        DoEndRender();
}

void TZPContext::DoBeginRender() {
    if (FRender)
        FRender->BeginRender();
    // The previous current context is saved, so nested contexts restore one another in reverse
    // order.
    FSavedContext = GlobalCurrentContext;
    GlobalCurrentContext = this;
}

void TZPContext::DoEndRender() {
    GlobalCurrentContext = FSavedContext;
    FSavedContext = nullptr;
    if (FRender)
        FRender->EndRender();
}

void TZPContext::DrawImage(TZPImage* AImg, const TZPRect& ADest) {
    // Does nothing when the context has no render helper, as a texture context made from a null
    // texture does.
    if (!FRender || !AImg)
        return;
    // Keeps this context current, so a filter behind the image renders while it draws.
    BeginRender();
    rtl::TScopeExit End([this] { EndRender(); });
    // An image with a filter is drawn from the filter's output image.
    TZPImage* Img = AImg->GetFilter() ? AImg->GetFilter()->GetOutputImage() : AImg;
    if (Img && Img->GetTexture())
        FRender->ComposeRect(ADest, Img->GetTexture());
}

RTL_DESCRIBE(TZPNullContext, B) {}
RTL_DESCRIBE(TZPRenderContext, B) {}
RTL_DESCRIBE(TZPTextureContext, B) {}

TZPTextureContext::TZPTextureContext(TDXRenderTexture* ATexture)
    : TZPContext(ATexture ? ATexture->GetRender() : nullptr), FTexture(ATexture) {}

RTL_DESCRIBE(TZPDCContext, B) {}

TZPDCContext::TZPDCContext(win::HDC ADC) : FGraphics(std::make_unique<gdip::TGPGraphics>(ADC)) {}

TZPDCContext::~TZPDCContext() = default;

void TZPDCContext::DrawImage(TZPImage* AImg, const TZPRect& ADest) {
    if (!AImg)
        return;
    BeginRender();
    rtl::TScopeExit End([this] { EndRender(); });
    TZPImage* Img = AImg->GetFilter() ? AImg->GetFilter()->GetOutputImage() : AImg;
    if (!Img || !Img->GetTexture())
        return;
    // Only a render texture can be read back. Any other texture is first composed into a temporary
    // render texture of the image extent's rounded size.
    auto* Source = dynamic_cast<TDXRenderTexture*>(Img->GetTexture());
    rtl::Owned<TDXRenderTexture> Composed;
    if (!Source) {
        const int Width = int(rtl::Round(Img->GetExtent().Width));
        const int Height = int(rtl::Round(Img->GetExtent().Height));
        Composed = rtl::MakeOwned<TDXRenderTexture>(ZPTextureAtrr, Width, Height, pfBGRA);
        TDXRenderHelper* Helper = Composed->GetRender();
        Helper->BeginRender();
        rtl::TScopeExit EndHelper([Helper] { Helper->EndRender(); });
        Helper->Clear();
        Helper->ComposeRect(ZPRect(0, 0, float(Width), float(Height)), Img->GetTexture());
        Source = Composed.get();
    }
    // The pixels are read into a GDI+ bitmap locked as premultiplied ARGB, which is then drawn
    // scaled into ADest.
    gdip::TGPBitmap Bitmap(Source->GetWidth(), Source->GetHeight(), gdip::PixelFormat32bppARGB);
    const gdip::TGPRect Whole{0, 0, Source->GetWidth(), Source->GetHeight()};
    gdip::TBitmapData Data;
    if (Bitmap.LockBits(&Whole, gdip::ImageLockModeWrite, gdip::PixelFormat32bppPARGB, &Data) == gdip::Ok) {
        Source->ReadPixels(Data.Scan0, Source->GetExtent(), false);
        Bitmap.UnlockBits(&Data);
    }
    FGraphics->DrawImage(&Bitmap, gdip::TGPRectF{ADest.X, ADest.Y, ADest.Width, ADest.Height});
}

// ---- Filters ----------------------------------------------------------------------------------

RTL_DESCRIBE(TZPFilters, B) {}
RTL_DESCRIBE(TZPKernels, B) {}

RTL_DESCRIBE(TZPFilter, B) {}

// The output image points back to the filter, so drawing or reading that image renders the filter.
TZPFilter::TZPFilter() : FOutputImage(rtl::MakeOwned<TZPImage>()) {
    FOutputImage->SetFilter(this);
}

TZPFilter::~TZPFilter() {
    // The output image, which may own the rendered target, is freed before any target the filter
    // still owns.
    FOutputImage.reset();
    FOwnedTarget.reset();
}

void TZPFilter::AfterConstruction() {
    inherited::AfterConstruction();
    // Defaults runs here rather than in a constructor, so the most-derived class's override is the
    // one called.
    Defaults();
}

TDXRenderTexture* TZPFilter::GetOutputTarget() const {
    // Before the first render the filter owns the target; after it, the target is the output
    // image's texture if that is a render texture.
    if (FOwnedTarget)
        return FOwnedTarget.get();
    return FOutputImage ? dynamic_cast<TDXRenderTexture*>(FOutputImage->GetTexture()) : nullptr;
}

TZPImage* TZPFilter::GetOutputImage() {
    // The output image is made again if it has been cleared.
    if (!FOutputImage) {
        FOutputImage = rtl::MakeOwned<TZPImage>();
        FOutputImage->SetFilter(this);
    }
    return FOutputImage.get();
}

TZPImage* TZPFilter::GetStubImage() {
    TUnitState& S = State();
    // One shared empty image, made on first use and given as the default input.
    if (!S.StubImage)
        S.StubImage = rtl::MakeOwned<TZPImage>();
    return S.StubImage.get();
}

TZPImage* TZPFilter::Apply(TZPProgram* AKernel, const TZPKernelOptions& AOptions,
                           std::span<const std::string_view> APropList) {
    // Renders only while a context is current and the filter has not rendered since the last
    // ValueChanged. Otherwise it returns the earlier output with the new extent.
    TZPImage* Output = TZPFilter::GetOutputImage();
    const TZPRect& Extent = AOptions.OutputExtent;
    // The negated tests also reject NaN. In that case the output's extent is not updated.
    if (!(Extent.Width > 0) || !(Extent.Height > 0))
        return Output;
    if (TZPContext::CurrentContext() && !FRendered) {
        if (Extent.Width > TDXRenderContext::TextureSize || Extent.Height > TDXRenderContext::TextureSize)
            throw EZPImageException("Invalid output extent size");
        // For example, an extent width of 99.6 gives a target 100 pixels wide.
        const int Width = int(rtl::Round(Extent.Width));
        const int Height = int(rtl::Round(Extent.Height));
        // The target has one owner at a time: the image once rendered, the filter until then.
        TDXRenderTexture* Target = GetOutputTarget();
        // A target of the wrong size is dropped. If the image holds it, SetTexture(nullptr) frees
        // it; otherwise the reset does.
        if (Target && (Target->GetWidth() != Width || Target->GetHeight() != Height)) {
            if (Output->GetTexture() == Target)
                Output->SetTexture(nullptr);
            FOwnedTarget.reset();
            Target = nullptr;
        }
        if (!Target) {
            FOwnedTarget = rtl::MakeOwned<TDXRenderTexture>(ZPTextureAtrr, Width, Height, pfBGRA);
            Target = FOwnedTarget.get();
        }
        // Filter-backed inputs render into their own targets before this target is begun, so their
        // textures exist when they are bound.
        PrepareImages(APropList);
        TDXRenderHelper* Helper = Target->GetRender();
        Helper->BeginRender();
        {
            rtl::TScopeExit End([Helper] { Helper->EndRender(); });
            Helper->Clear();
            if (AKernel) {
                AKernel->Activate();
                SetVariables(AKernel, AOptions, APropList);
            }
            // The callback sees the kernel after its variables are set, and again before they are
            // reset.
            if (AOptions.Callback)
                AOptions.Callback(AKernel, kaActivate);
            Render(AKernel, AOptions);
            if (AOptions.Callback)
                AOptions.Callback(AKernel, kaDeactivate);
            if (AKernel) {
                ResetVariables(AKernel, APropList);
                AKernel->Deactivate();
            }
        }
        if (FOwnedTarget)
            Output->SetTexture(FOwnedTarget.release());
        FRendered = true;
    }
    Output->SetExtent(Extent);
    return Output;
}

// The default draw is one quad. Without CorrectTexCoord, texture 0..1 is stretched over
// LocalExtent. With it, the whole target is drawn with coordinates chosen so the input lands on
// LocalExtent. For example, output 200 × 100 and local (50, 0, 100, 100) give (-0.5, 0, 2, 1): u =
// 0 at x = 50 and u = 1 at x = 150.
void TZPFilter::Render(TZPProgram*, const TZPKernelOptions& AOptions) {
    TDXRenderTexture* Target = GetOutputTarget();
    if (!Target)
        return;
    TDXRenderHelper* Helper = Target->GetRender();
    const TZPRect& Local = AOptions.LocalExtent;
    if (!AOptions.CorrectTexCoord) {
        Helper->TexRect(Local, ZPRect(0, 0, 1, 1));
        return;
    }
    // An input without area covers nothing of the output.
    if (Local.Width == 0 || Local.Height == 0)
        return;
    const TZPRect& Output = AOptions.OutputExtent;
    Helper->TexRect(ZPRect(0, 0, float(Target->GetWidth()), float(Target->GetHeight())),
                    ZPRect(-Local.X / Local.Width, -Local.Y / Local.Height, Output.Width / Local.Width,
                           Output.Height / Local.Height));
}

void TZPFilter::ValueChanged() {
    inherited::ValueChanged();
    // The next Apply renders again.
    FRendered = false;
}

void TZPFilter::PrepareImages(std::span<const std::string_view> APropList) {
    // Only published image properties named in the list are considered; the others are skipped.
    for (const std::string_view Name : APropList) {
        const rtl::TRttiProperty* Property = PublishedProperty(this, Name);
        if (!Property || !IsImageProperty(Property))
            continue;
        if (TZPImage* Image = ImageOf(this, Property); Image && Image->GetFilter())
            Image->GetFilter()->GetOutputImage();
    }
}

void TZPFilter::SetVariables(TZPProgram* AKernel, const TZPKernelOptions& AOptions,
                             std::span<const std::string_view> APropList) {
    // Slots count every image property in the list, set or not, so each image's texture unit is
    // its position among the images. ResetVariables counts the same way.
    int Slot = 0;
    for (const std::string_view Name : APropList) {
        if (rtl::SameText(Name, "OutputExtent")) {
            const TZPRect& E = AOptions.OutputExtent;
            // The rectangle is packed as X, Y, Width, Height into one four-float value.
            AKernel->SetValue(Name, ZPVector3D(E.X, E.Y, E.Width, E.Height), 0);
            continue;
        }
        // Only records can hold a colour or a matrix; asking other kinds (Booleans, strings) for a
        // value would raise.
        const rtl::TRttiProperty* Any = rtl::FindProperty(ClassType(), Name);
        if (Any && Any->PropertyType()->Kind == rtl::tkRecord) {
            const TZPValue Value = GetValue(Name);
            if (Value.Kind() == ivColor)
                AKernel->SetValue(Name, Value.AsColor(), 0);
            else if (Value.Kind() == ivMatrix)
                AKernel->SetValue(Name, Value.AsMatrix());
        }
        // A record property also reaches this point, but its kind is neither image nor float, so
        // nothing more is done with it.
        const rtl::TRttiProperty* Property = PublishedProperty(this, Name);
        if (!Property)
            continue;
        if (IsImageProperty(Property)) {
            if (TZPImage* Image = ImageOf(this, Property); Image && Image->GetTexture())
                Image->GetTexture()->Activate(Slot);
            ++Slot;
        } else if (Property->PropertyType()->Kind == rtl::tkFloat) {
            // Uploaded as a single-precision float.
            AKernel->SetValue(Name, float(Property->GetFloat(this)), 0);
        }
    }
}

void TZPFilter::ResetVariables(TZPProgram*, std::span<const std::string_view> APropList) {
    int Slot = 0;
    for (const std::string_view Name : APropList) {
        // OutputExtent is not a property, so it is skipped here.
        if (rtl::SameText(Name, "OutputExtent"))
            continue;
        const rtl::TRttiProperty* Property = PublishedProperty(this, Name);
        if (!Property || !IsImageProperty(Property))
            continue;
        if (TZPImage* Image = ImageOf(this, Property); Image && Image->GetTexture())
            Image->GetTexture()->Deactivate(Slot);
        ++Slot;
    }
}

void TZPFilter::SetInt(std::string_view AName, int AValue) {
    SetValue(AName, TZPValue(int32_t(AValue)));
}

rtl::Owned<TZPFilter> TZPFilter::CreateWithName(std::string_view AName) {
    TZPFilterClass Class = nullptr;
    // An unknown name, or one registered with a null class, throws.
    if (!Filters()->TryGetValue(AName, Class) || !Class)
        throw EZPImageException("Filter " + std::string(AName) + " not found");
    rtl::Owned<rtl::TObject> Instance(Class->Class->CreateInstance());
    auto* Filter = dynamic_cast<TZPFilter*>(Instance.get());
    // An instance that is not a filter is freed by Instance as the exception leaves.
    if (!Filter)
        throw EZPImageException("Filter " + std::string(AName) + " not found");
    Instance.release();
    return rtl::Owned<TZPFilter>(Filter);
}

void TZPFilter::RegisterFilter(std::string_view AName, TZPFilterClass AClass) {
    Filters()->Add(std::string(AName), const_cast<TZPFilterClassInfo*>(AClass));
}

rtl::TStrings* TZPFilter::FilterNames() {
    return Filters();
}

// Looks up the first registered name whose class is this object's class. An unregistered class
// gives an empty string.
std::string TZPFilter::GetCategoty() const {
    TZPFilters* Registry = Filters();
    for (int I = 0; I < Registry->GetCount(); ++I) {
        TZPFilterClass Class = nullptr;
        Registry->TryGetValue(Registry->Get(I), Class);
        if (Class && Class->Class == ClassType())
            return Class->GetCategoty();
    }
    return "";
}

rtl::TStrings* TZPFilter::FilterCategories() {
    // Returns the shared list; the next call here or to FilterNamesInCategory clears and refills
    // it.
    rtl::TStringList* List = CategoryList();
    List->Clear();
    TZPFilters* Registry = Filters();
    for (int I = 0; I < Registry->GetCount(); ++I) {
        TZPFilterClass Class = nullptr;
        Registry->TryGetValue(Registry->Get(I), Class);
        if (Class) {
            const std::string Category = Class->GetCategoty();
            // Classes with an empty category are left out.
            if (!Category.empty())
                List->Add(Category);
        }
    }
    return List;
}

rtl::TStrings* TZPFilter::FilterNamesInCategory(std::string_view ACategory) {
    // The shared list is sorted, ignores case and drops duplicates, so the names come back sorted.
    // The category match ignores case too.
    rtl::TStringList* List = CategoryList();
    List->Clear();
    TZPFilters* Registry = Filters();
    for (int I = 0; I < Registry->GetCount(); ++I) {
        TZPFilterClass Class = nullptr;
        const std::string Name = Registry->Get(I);
        Registry->TryGetValue(Name, Class);
        if (Class && rtl::SameText(Class->GetCategoty(), ACategory))
            List->Add(Name);
    }
    return List;
}

TZPKernels* TZPFilter::Kernels() {
    TUnitState& S = State();
    // Made on first use.
    if (!S.Kernels)
        S.Kernels = rtl::MakeOwned<TZPKernels>();
    return S.Kernels.get();
}

TZPFilters* TZPFilter::Filters() {
    TUnitState& S = State();
    // Made on first use, and also by RegisterFilter and CreateWithName.
    if (!S.Filters)
        S.Filters = rtl::MakeOwned<TZPFilters>();
    return S.Filters.get();
}

TZPKernelOptions TZPFilter::KernelOptions(const TZPRect& AOutputExtent, const TZPRect& ALocalExtent,
                                          TIFCallbackProc ACallback) {
    // This overload always sets CorrectTexCoord, so Render maps the input onto LocalExtent.
    return KernelOptions(AOutputExtent, ALocalExtent, true, ACallback);
}

TZPKernelOptions TZPFilter::KernelOptions(const TZPRect& AOutputExtent, const TZPRect& ALocalExtent,
                                          bool ACorrectTexCoord, TIFCallbackProc ACallback) {
    TZPKernelOptions Options;
    Options.OutputExtent = AOutputExtent;
    Options.LocalExtent = ALocalExtent;
    Options.Callback = ACallback;
    Options.CorrectTexCoord = ACorrectTexCoord;
    return Options;
}

} // namespace zephra
