// zephra/ZPImage.h
// Images (an extent and a premultiplied BGRA texture), the drawing contexts under which filters
// render, and the filter model: kernels, lazy rendering of filter chains, the kernel cache and the
// filter registry. Main thread only.
#pragma once
#include "zephra/ZPRender.h"

#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace gdip {
class TGPBitmap;
class TGPGraphics;
} // namespace gdip

namespace zephra {

RTL_EXCEPTION(EZPImageException, rtl::Exception)

// The attributes of every texture images and filters make.
inline constexpr TZPTextureAttrs ZPTextureAtrr{taAntialias, taClampBorder};

class TZPFilter;

class TZPImage : public rtl::TPersistent {
    RTL_CLASS(TZPImage, rtl::TPersistent)
public:
    // Empty: no texture, zero extent.
    TZPImage();
    ~TZPImage() override;

    static rtl::Owned<TZPImage> CreateEmpty();
    static rtl::Owned<TZPImage> CreateWithTexture(TZPTexture* ATexture);
    static rtl::Owned<TZPImage> CreateWithHBitmap(win::HBITMAP ABitmap);
    static rtl::Owned<TZPImage> CreateWithBits(const void* ABits, TZPPixelFormat APixelFormat, int AWidth,
                                               int AHeight);
    static rtl::Owned<TZPImage> CreateWithBitmap(vcl::TBitmap* ABitmap);
    static rtl::Owned<TZPImage> CreateWithGPBitmap(gdip::TGPBitmap* ABitmap);
    static rtl::Owned<TZPImage> CreateWithGraphic(vcl::TGraphic* AGraphic);
    static rtl::Owned<TZPImage> CreateWithFile(const std::string& AFileName);

    // Takes ATexture (owned from now on; the image's own texture is kept, any other freed) and its
    // size as the extent.
    void InitWithTexture(TZPTexture* ATexture);
    // Packed rows of APixelFormat into a new premultiplied BGRA texture.
    void InitWithBits(const void* ABits, TZPPixelFormat APixelFormat, int AWidth, int AHeight);
    // Through a premultiplied lock of the whole bitmap; a failed lock changes nothing.
    void InitWithGPBitmap(gdip::TGPBitmap* ABitmap);
    // The bitmap's colours, opaque; reduced to fit TDXRenderContext::TextureSize.
    void InitWithHBitmap(win::HBITMAP ABitmap);
    void InitWithBitmap(vcl::TBitmap* ABitmap);
    // The 32-bit bitmap's own pixels taken as straight ARGB.
    void InitWithBitmap32(vcl::TBitmap* ABitmap);
    // PNG with partial transparency premultiplied directly, JPEG through its bitmap, bitmaps as
    // InitWithBitmap, anything else drawn onto a transparent premultiplied bitmap first.
    void InitWithGraphic(vcl::TGraphic* AGraphic);
    // A file that cannot be read leaves the image as it was.
    void InitWithFile(const std::string& AFileName);

    // Packed rows of APixelFormat from Bitmap(); "Nothing to read" when that is empty.
    void ReadBits(void* ABits, TZPPixelFormat APixelFormat);
    // The image as a premultiplied 32-bit bitmap owned by the image, refreshed on every call; a
    // filter's output renders its filter first, inside a temporary null context.
    vcl::TBitmap* Bitmap();

    TZPFilter* GetFilter() const { return FFilter; }
    void SetFilter(TZPFilter* AValue) { FFilter = AValue; }
    const TZPRect& GetExtent() const { return FExtent; }
    void SetExtent(const TZPRect& AValue) { FExtent = AValue; }
    TZPTexture* GetTexture() const { return FTexture.get(); }
    // Takes ATexture (owned from now on) and frees a different previous texture.
    void SetTexture(TZPTexture* AValue);
    TZPPixelFormat GetPixelFormat() const { return pfBGRA; }

protected:
    // Pictures and bitmaps are assigned Bitmap().
    void AssignTo(rtl::TPersistent* ADest) override;

private:
    TZPFilter* FFilter = nullptr;
    TZPRect FExtent;
    rtl::Owned<TZPTexture> FTexture;
    rtl::Owned<vcl::TBitmap> FBitmap;
};

// ---- Drawing contexts -----------------------------------------------------------------------
//
// Contexts nest; the innermost begun one is current. Filters render only while a context is
// current.

class TZPContext : public rtl::TObject {
    RTL_CLASS(TZPContext, rtl::TObject)
public:
    // ARender is not owned; null for a context without a target.
    explicit TZPContext(TDXRenderHelper* ARender);
    ~TZPContext() override;

    static rtl::Owned<TZPContext> CreateWithDC(win::HDC ADC);
    static rtl::Owned<TZPContext> CreateWithRender(TDXRenderHelper* ARender);
    static rtl::Owned<TZPContext> CreateWithTexture(TDXRenderTexture* ATexture);
    // The innermost begun context; null outside every BeginRender/EndRender pair.
    static TZPContext* CurrentContext();

    // Nested; only the outermost pair begins and ends the helper and changes the current context.
    void BeginRender();
    void EndRender();
    // Composes Img's texture over ADest on the helper (a filter's output renders its filter first).
    virtual void DrawImage(TZPImage* AImg, const TZPRect& ADest);

    TDXRenderHelper* GetRender() const { return FRender; }
    TZPContext* GetSavedContext() const { return FSavedContext; }
    int GetRenderCount() const { return FRenderCount; }

protected:
    virtual void DoBeginRender();
    virtual void DoEndRender();

private:
    TDXRenderHelper* FRender;
    TZPContext* FSavedContext = nullptr;
    int FRenderCount = 0;
};

// No target: it only lets filters render into their own textures; drawing does nothing.
class TZPNullContext : public TZPContext {
    RTL_CLASS(TZPNullContext, TZPContext)
public:
    TZPNullContext() : TZPContext(nullptr) {}
};

class TZPRenderContext : public TZPContext {
    RTL_CLASS(TZPRenderContext, TZPContext)
public:
    explicit TZPRenderContext(TDXRenderHelper* ARender) : TZPContext(ARender), FRenderHelper(ARender) {}
    TDXRenderHelper* GetRenderHelper() const { return FRenderHelper; }

private:
    TDXRenderHelper* FRenderHelper;
};

// Draws on the texture's helper; the texture is not owned.
class TZPTextureContext : public TZPContext {
    RTL_CLASS(TZPTextureContext, TZPContext)
public:
    explicit TZPTextureContext(TDXRenderTexture* ATexture);
    TDXRenderTexture* GetTexture() const { return FTexture; }

private:
    TDXRenderTexture* FTexture;
};

// Draws images onto a device context through a GDI+ graphics, with their alpha.
class TZPDCContext : public TZPNullContext {
    RTL_CLASS(TZPDCContext, TZPNullContext)
public:
    explicit TZPDCContext(win::HDC ADC);
    ~TZPDCContext() override;

    void DrawImage(TZPImage* AImg, const TZPRect& ADest) override;

private:
    std::unique_ptr<gdip::TGPGraphics> FGraphics;
};

// ---- Filters --------------------------------------------------------------------------------

enum TZPKernelAction { kaActivate, kaDeactivate };
RTL_ENUM(TZPKernelAction, kaActivate, kaDeactivate)

using TIFCallbackProc = rtl::TEvent<void(TZPProgram* Kernel, TZPKernelAction Action)>;

struct TZPKernelOptions {
    TZPRect OutputExtent; // the output image's rectangle; its size is the render texture's
    TZPRect LocalExtent;  // where the input lies relative to the output, in output pixels
    TIFCallbackProc Callback;
    bool CorrectTexCoord = true;
};

// Every filter kernel reads TZPVertex.
inline constexpr const auto& ZPVertexLayout = DefaultVertexLayout;

// A filter class reference: its reflection (name and virtual constructor) and its category.
struct TZPFilterClassInfo {
    rtl::TClass Class;
    std::string (*GetCategoty)();
};
using TZPFilterClass = const TZPFilterClassInfo*;

template <class T> TZPFilterClass FilterClass() {
    static const TZPFilterClassInfo Info{T::StaticClassInfo(), &T::GetCategoty};
    return &Info;
}

// Registered name to filter class; sorted, case-insensitive.
class TZPFilters : public TZPTypedDictionary<TZPDictionary, const TZPFilterClassInfo> {
    RTL_CLASS(TZPFilters, TZPDictionary)
public:
    TZPFilters() = default;
};

// Filter class name to its kernel; owns the kernels.
class TZPKernels : public TZPTypedDictionary<TZPObjectDictionary, TZPProgram> {
    RTL_CLASS(TZPKernels, TZPObjectDictionary)
public:
    TZPKernels() : TZPTypedDictionary(true) {}
};

// Turns input images and parameters into an output image with one kernel. Inputs are published
// properties; setting any value by name makes the filter render again on its next Apply. Filters are
// made through rtl::Create/MakeOwned or CreateWithName, so that Defaults runs once the object is
// whole.
class TZPFilter : public TZPPersistent {
    RTL_CLASS(TZPFilter, TZPPersistent)
public:
    TZPFilter();
    ~TZPFilter() override;
    void AfterConstruction() override;

    // The render texture the filter draws into: the one it holds while rendering, else the output
    // image's texture when that is a render texture.
    TDXRenderTexture* GetOutputTarget() const;
    bool GetRendered() const { return FRendered; }
    // The base returns the output image as it is; filters override it with a call of Apply.
    virtual TZPImage* GetOutputImage();
    // The shared empty image that unset image inputs hold.
    static TZPImage* GetStubImage();

    virtual void Render(TZPProgram* AKernel, const TZPKernelOptions& AOptions);
    // The category the filter's class is registered with; empty for a class that is not registered.
    // Each filter class also answers as a class, without an instance, through its own static
    // GetCategoty, which hides this one.
    std::string GetCategoty() const;
    virtual void Defaults() {}

    // Renders the kernel into the output image when a context is current and the filter is not
    // rendered yet; APropList names the properties that feed the kernel, in texture-slot order.
    TZPImage* Apply(TZPProgram* AKernel, const TZPKernelOptions& AOptions,
                    std::span<const std::string_view> APropList);
    TZPImage* Apply(TZPProgram* AKernel, const TZPKernelOptions& AOptions,
                    std::initializer_list<std::string_view> APropList) {
        return Apply(AKernel, AOptions,
                     std::span<const std::string_view>(APropList.begin(), APropList.size()));
    }

    void SetInt(std::string_view AName, int AValue);

    // "Filter <name> not found" for a name that is not registered.
    static rtl::Owned<TZPFilter> CreateWithName(std::string_view AName);
    // A name already registered keeps its first class.
    static void RegisterFilter(std::string_view AName, TZPFilterClass AClass);
    template <class T> static void RegisterFilter(std::string_view AName) {
        RegisterFilter(AName, FilterClass<T>());
    }
    // The registry itself, sorted; not to be changed or freed.
    static rtl::TStrings* FilterNames();
    // One shared list, refilled by each of these two calls.
    static rtl::TStrings* FilterCategories();
    static rtl::TStrings* FilterNamesInCategory(std::string_view ACategory);
    static TZPKernels* Kernels();
    static TZPFilters* Filters();
    // The kernel cached under AClassName, made by AMake on the first request of the process.
    template <class F> static TZPProgram* CachedKernel(const std::string& AClassName, F AMake) {
        TZPProgram* Kernel = nullptr;
        if (!Kernels()->TryGetValue(AClassName, Kernel)) {
            rtl::Owned<TZPProgram> Made = AMake();
            Kernel = Made.get();
            Kernels()->Add(AClassName, Made.release());
        }
        return Kernel;
    }

    static TZPKernelOptions KernelOptions(const TZPRect& AOutputExtent, const TZPRect& ALocalExtent,
                                          TIFCallbackProc ACallback = {});
    static TZPKernelOptions KernelOptions(const TZPRect& AOutputExtent, const TZPRect& ALocalExtent,
                                          bool ACorrectTexCoord, TIFCallbackProc ACallback = {});

protected:
    void ValueChanged() override;
    // A filter that owns others passes its ValueChanged on to them through this.
    static void ValueChangedOf(TZPFilter* AFilter) { AFilter->ValueChanged(); }
    // Renders the filters behind the image inputs named in APropList.
    void PrepareImages(std::span<const std::string_view> APropList);
    void SetVariables(TZPProgram* AKernel, const TZPKernelOptions& AOptions,
                      std::span<const std::string_view> APropList);
    void ResetVariables(TZPProgram* AKernel, std::span<const std::string_view> APropList);

private:
    // Set while the filter itself holds its target: from its creation until the output image takes it.
    rtl::Owned<TDXRenderTexture> FOwnedTarget;
    rtl::Owned<TZPImage> FOutputImage;
    bool FRendered = false;
};

} // namespace zephra
