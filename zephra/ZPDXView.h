// zephra/ZPDXView.h
// The control that shows Direct3D rendering on a form: a render window on its own handle, a frame
// per paint (fill colour or the captured background, then the user's drawing), presented.
#pragma once
#include "platform/vcl/Controls.h"
#include "zephra/ZPRender.h"

namespace zephra {

using TOnRenderEvent = rtl::TEvent<void(TDXRenderHelper* Render)>;

class TZPCustomDXView : public vcl::TCustomControl {
    RTL_CLASS(TZPCustomDXView, vcl::TCustomControl)
public:
    explicit TZPCustomDXView(rtl::TComponent* AOwner);
    ~TZPCustomDXView() override;
    void AfterConstruction() override;

    // Exists while the window handle does, made only when the control had a positive size then.
    TDXRenderWindow* GetRenderWnd() const { return FRenderWnd.get(); }
    bool GetTransparent() const { return FTransparent; }
    // Becoming transparent captures the background; either way the view repaints.
    void SetTransparent(bool AValue);
    vcl::TColor GetFillColor() const { return FFillColor; }
    void SetFillColor(vcl::TColor AValue);

    // Pre-render hook, then the frame inside the helper's BeginRender/EndRender, then Present (also
    // when drawing raises).
    void Render();
    // A transparent view recaptures what lies behind it and repaints.
    void UpdateBackground();

    TOnRenderEvent OnRender;

protected:
    void CreateParams(vcl::TCreateParams& AParams) override;
    void CreateHandle() override;
    void DestroyWindowHandle() override;
    void Dispatch(vcl::TMessage& Message) override;
    void Paint() override;
    void Resize() override;
    void Loaded() override;
    // A transparent view refreshes its background 50 ms after rescaling, once the parent has
    // settled at the new scale.
    void ChangeScale(int AM, int AD, bool AIsDpiChange) override;

    // A transparent view of positive size sizes its background buffers to itself and captures.
    virtual void DoLayout();
    virtual void DoPreRender() {}
    // The background (captured parent or FillColor in the global style), then OnRender.
    virtual void DoRender();
    // Captures the background into the parent buffer and uploads it to the parent texture.
    void PrepareParentBuffers();

    vcl::TBitmap* GetParentBuffer() const { return FParentBuffer.get(); }
    TDXMapTexture* GetParentTexture() const { return FParentTexture.get(); }

private:
    rtl::Owned<TDXRenderWindow> FRenderWnd;
    rtl::Owned<vcl::TBitmap> FParentBuffer;
    rtl::Owned<TDXMapTexture> FParentTexture;
    bool FTransparent = false;
    vcl::TColor FFillColor = vcl::clBtnFace;
};

// The palette component: publishes the view's settings and the usual control properties.
class TZPDXView : public TZPCustomDXView {
    RTL_CLASS(TZPDXView, TZPCustomDXView)
public:
    explicit TZPDXView(rtl::TComponent* AOwner) : TZPCustomDXView(AOwner) {}
};

namespace ZPDXView {

// The timer a transparent view refreshes its background with after rescaling.
inline constexpr win::UINT_PTR RescaleTimerId = 10;
inline constexpr win::UINT RescaleTimerDelay = 50;

// Paints into ACanvas what lies behind AControl: its parent's background and client, then the
// visible graphic siblings below it that overlap it. Windowed siblings are not captured.
void GetParentImage(vcl::TControl* AControl, vcl::TCanvas* ACanvas);

} // namespace ZPDXView

} // namespace zephra
