// orvanta/ovHint.h
// Styled hints: a hint window with the style's tooltip background, an optional bold title and
// image, kept on the display's work area and optionally faded in; and a component that shows one
// after the application's hint pause and hides it after the hide pause. A component marked
// ActiveForApplication on the main form styles the application's own hints as well.
#pragma once
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/HintWindow.h"
#include "platform/vcl/ImageLists.h"

#include <string>

namespace orvanta {

using vcl::TPoint;
using vcl::TRect;

class TovHint;

class TovHintWindow : public vcl::THintWindow {
    RTL_CLASS(TovHintWindow, vcl::THintWindow)
public:
    explicit TovHintWindow(rtl::TComponent* AOwner);
    ~TovHintWindow() override;

    // Shows AHint with its top-left at ARect's (the application's window: below the pointer). The
    // application's window first looks for its component on the main form and shows nothing
    // without one; a component's window with a title or image shows the extended hint.
    void ActivateHint(const TRect& ARect, const std::string& AHint) override;
    // A bold title above the text and an image at its left (an index outside the list: none).
    void ActivateHintEx(const TRect& ARect, const std::string& AHintTitle, const std::string& AHint,
                        int AImageIndex, vcl::TCustomImageList* AImageList);
    // Centred on ARect, above it (ATop) or below it.
    void ActivateHintFromRect(const TRect& ARect, const std::string& AHint, bool ATop);

    // The component whose settings apply; null until one is given or found.
    TovHint* GetHintComponent() const { return FHint; }
    void SetHintComponent(TovHint* AValue);
    bool IsApplicationHint() const { return AppHint; }
    int GetAnimationAlpha() const { return FAnimationAlpha; }

protected:
    void CreateParams(vcl::TCreateParams& AParams) override;
    void WndProc(vcl::TMessage& Message) override;
    void Paint() override;
    void Notification(rtl::TComponent* AComponent, rtl::TOperation AOperation) override;

private:
    enum class TPlacement { AtRect, FromRectAbove, FromRectBelow };
    void ShowHintAt(const TRect& ARect, const std::string& AHint, TPlacement APlacement);
    void PrepareFont(vcl::TCanvas* ACanvas) const;
    TRect WorkArea() const;
    void SetImageList(vcl::TCustomImageList* AValue);
    bool ValidImage() const;
    void PaintBackground(vcl::TCanvas* ACanvas, const TRect& AClient, vcl::TColor& ATextColor);
    void PaintContent(vcl::TCanvas* ACanvas, const TRect& AClient);
    void FadeStep();

    bool FOldAlphaBlend = false;
    int FAnimationStep = 0;
    int FAnimationAlpha = 0;
    TovHint* FHint = nullptr;
    bool AppHint = false;
    bool FExtendedStyle = false;
    // The extended hint being shown.
    std::string FTitle;
    int FImageIndex = -1;
    vcl::TCustomImageList* FImageList = nullptr;
};

class TovHint : public rtl::TComponent {
    RTL_CLASS(TovHint, rtl::TComponent)
public:
    explicit TovHint(rtl::TComponent* AOwner);
    ~TovHint() override;

    // Delayed: shown after Application.HintPause, hidden after HintHidePause. A new call replaces a
    // hint not shown yet. At the pointer (below its image):
    void ActivateHint(const std::string& AHint);
    void ActivateHintEx(const std::string& AHintTitle, const std::string& AHint, int AImageIndex,
                        vcl::TCustomImageList* AImageList);
    // Centred above (ATop) or below a screen rectangle:
    void ActivateHint(const TRect& AFromRect, const std::string& AHint, bool ATop);
    // At once at P, until HideHint.
    void ActivateHint(const TPoint& P, const std::string& AHint);
    void ActivateHintEx(const TPoint& P, const std::string& AHintTitle, const std::string& AHint,
                        int AImageIndex, vcl::TCustomImageList* AImageList);
    // Stops a pending hint and hides a shown one.
    void HideHint();
    bool IsVisible() const;

    bool GetActiveForApplication() const { return FActiveForApplication; }
    // True makes TovHintWindow the application's hint window class; False leaves the class.
    void SetActiveForApplication(bool AValue);
    const std::string& GetLineSeparator() const { return FLineSeparator; }
    void SetLineSeparator(const std::string& AValue) { FLineSeparator = AValue; }
    bool GetAlphaBlend() const { return FAlphaBlend; }
    void SetAlphaBlend(bool AValue) { FAlphaBlend = AValue; }
    uint8_t GetAlphaBlendValue() const { return FAlphaBlendValue; }
    void SetAlphaBlendValue(uint8_t AValue) { FAlphaBlendValue = AValue; }
    bool GetAlphaBlendAnimation() const { return FAlphaBlendAnimation; }
    void SetAlphaBlendAnimation(bool AValue) { FAlphaBlendAnimation = AValue; }

    const std::string& GetHintTitle() const { return FHintTitle; }
    int GetHintImageIndex() const { return FHintImageIndex; }
    vcl::TCustomImageList* GetHintImageList() const { return FHintImageList; }
    TovHintWindow* GetHintWindow() const { return HW; }
    // The show-or-hide timer; null while idle.
    vcl::TTimer* GetHintTimer() const { return HintTimer; }

protected:
    void Notification(rtl::TComponent* AComponent, rtl::TOperation AOperation) override;

private:
    void StartTimer(const rtl::TNotifyEvent& AHandler);
    void FreeTimer();
    void TurnIntoHideTimer();
    void SetHintImageList(vcl::TCustomImageList* AValue);
    void ShowHintTimer(rtl::TObject* Sender);
    void ShowHintFromRectTimer(rtl::TObject* Sender);
    void ShowHintExTimer(rtl::TObject* Sender);
    void HideHintTimer(rtl::TObject* Sender);
    TRect CursorRect() const;

    bool FAlphaBlend = false;
    uint8_t FAlphaBlendValue = 255;
    bool FAlphaBlendAnimation = false;
    vcl::TTimer* HintTimer = nullptr;
    std::string HintText;
    std::string FLineSeparator = "@@";
    TRect FromRect;
    bool Top = false;
    TovHintWindow* HW = nullptr;
    bool FActiveForApplication = false;
    std::string FHintTitle;
    int FHintImageIndex = 0;
    vcl::TCustomImageList* FHintImageList = nullptr;
};

} // namespace orvanta
