// A recording style and a settable OS identity for the drawing-unit tests, with the shared pixel
// helpers at hand.
#pragma once
#include "orvanta/ovDrawUtils.h"
#include "support/Pixels.h"
#include "platform/gdi/Gdi.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Styles.h"
#include "platform/win/OSVersion.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace drawtest {

using testsupport::Opaque;
using testsupport::TPixels;

// The OS identity for one test; the unit re-reads it both when set and when restored.
class TScopedOS {
public:
    // The current identity is saved before the new one is applied; the destructor restores it even
    // when an ASSERT returns early from the test.
    explicit TScopedOS(const win::TOSIdentity& AIdentity) : FSaved(win::GetOSIdentity()) { Apply(AIdentity); }
    ~TScopedOS() { Apply(FSaved); }

private:
    // Setting and restoring both pass through here, so the identity is always stored before
    // ReadOSVersion and ReadOSBuild read it.
    static void Apply(const win::TOSIdentity& AIdentity) {
        win::SetOSIdentity(AIdentity);
        orvanta::ReadOSVersion();
        orvanta::ReadOSBuild();
    }
    win::TOSIdentity FSaved;
};

// Only the version numbers are set; every other field of TOSIdentity keeps its default, and Build
// defaults to 0.
inline win::TOSIdentity OS(win::DWORD AMajor, win::DWORD AMinor, win::DWORD ABuild = 0) {
    win::TOSIdentity Id;
    Id.Major = AMajor;
    Id.Minor = AMinor;
    Id.Build = ABuild;
    return Id;
}

// A text colour that names the element it was asked for.
inline vcl::TColor CodeOf(const vcl::TThemedElementDetails& D) {
    // Element 0, Part 3, State 2 give 0x010000 * 1 + 0x300 + 2 = 0x010302; the + 1 keeps the high
    // byte nonzero even for element 0, and the codes stay distinct only while Part and State are
    // below 256.
    return vcl::TColor(0x010000 * (int(D.Element) + 1) + 0x100 * D.Part + D.State);
}

// Records what painters ask of the style; draws nothing unless Fill is set.
class TRecordingStyle : public vcl::TCustomStyleServices {
public:
    TRecordingStyle(std::string AName, bool ASystem) : FName(std::move(AName)), FSystem(ASystem) {}

    // One DrawElement request; when HasClip is false, Clip holds an empty rect.
    struct TCall {
        vcl::TThemedElementDetails Details;
        vcl::TRect Rect;
        bool HasClip = false;
        vcl::TRect Clip;
        int Dpi = 0;
    };
    // DrawElement calls in the order they came, for tests to inspect.
    std::vector<TCall> Calls;
    // Every text-colour request, including those answered with false.
    std::vector<vcl::TThemedElementDetails> ColorAsks;
    bool HasTextColors = true;
    int CheckBoxSize = 0; // 0: the default size
    vcl::TColor Fill = vcl::clNone;

    std::string Name() const override { return FName; }
    bool IsSystemStyle() const override { return FSystem; }

    bool DrawElement(win::HDC DC, const vcl::TThemedElementDetails& ADetails, const vcl::TRect& ARect,
                     const vcl::TRect* AClipRect, int ADpi) override {
        // A disabled style records nothing and reports that it drew nothing.
        if (!Enabled())
            return false;
        Calls.push_back({ADetails, ARect, AClipRect != nullptr, AClipRect ? *AClipRect : vcl::TRect(), ADpi});
        if (Fill != vcl::clNone) {
            // A brush is made and deleted on each call, so no GDI object outlives the call.
            win::HBRUSH Brush = gdi::CreateSolidBrush(win::COLORREF(vcl::ColorToRGB(Fill)));
            const win::RECT R = ARect;
            gdi::FillRect(DC, &R, Brush);
            gdi::DeleteObject(Brush);
        }
        return true;
    }
    bool GetElementSize(win::HDC DC, const vcl::TThemedElementDetails& ADetails, vcl::TElementSize AKind,
                        vcl::TSize& ASize, int ADpi) override {
        // Only part 3 of teButton is overridden while CheckBoxSize is set; every other element is
        // sized by the base class.
        if (CheckBoxSize > 0 && ADetails.Element == vcl::teButton && ADetails.Part == 3) {
            ASize = vcl::TSize{CheckBoxSize, CheckBoxSize};
            return true;
        }
        return TCustomStyleServices::GetElementSize(DC, ADetails, AKind, ASize, ADpi);
    }
    bool GetElementColor(const vcl::TThemedElementDetails& ADetails, vcl::TElementColor AKind,
                         vcl::TColor& AColor) override {
        // Requests for other colour kinds are refused without being logged; text-colour requests
        // are logged even when HasTextColors is false, so a test can see what was asked.
        if (AKind != vcl::ecTextColor)
            return false;
        ColorAsks.push_back(ADetails);
        if (!HasTextColors)
            return false;
        AColor = CodeOf(ADetails);
        return true;
    }
    // System colour xx becomes $0000AAxx; plain colours stay.
    vcl::TColor GetSystemColor(vcl::TColor AColor) override {
        // A system colour with low byte 0x05 becomes 0x00AA05, whatever its other bits; any value
        // of zero or above is returned unchanged.
        return AColor < 0 ? vcl::TColor(0x00AA00 | (AColor & 0xFF)) : AColor;
    }
    // Style colour 2 gives 0x330002, and font 2 gives 0x440002, so the two families never overlap
    // for small indices.
    vcl::TColor GetStyleColor(vcl::TStyleColor AColor) override { return vcl::TColor(0x330000 + AColor); }
    vcl::TColor GetStyleFontColor(vcl::TStyleFont AFont) override { return vcl::TColor(0x440000 + AFont); }

private:
    std::string FName;
    bool FSystem;
};

enum class TLook { Custom, System, Classic };

inline const char* LookName(TLook L) {
    return L == TLook::Custom ? "custom" : L == TLook::System ? "system" : "classic";
}

// Installs a recording style for one look and removes it again.
class TLookScope {
public:
    // An empty AName gives "Recording custom", "Recording system" or "Recording classic"; only the
    // Custom look makes a style that is not a system style.
    explicit TLookScope(TLook ALook, const std::string& AName = "") {
        auto Owned = std::make_unique<TRecordingStyle>(
            AName.empty() ? std::string("Recording ") + LookName(ALook) : AName, ALook != TLook::Custom);
        // The raw pointer is taken before ownership moves to the style manager; it stays usable
        // until the destructor unregisters the style.
        FStyle = Owned.get();
        vcl::TStyleManager::RegisterStyle(std::move(Owned));
        // Only the Classic look turns system theming off.
        vcl::TStyleManager::SetSystemThemeEnabled(ALook != TLook::Classic);
        vcl::TStyleManager::SetStyle(FStyle);
    }
    ~TLookScope() {
        // System theming is set back to enabled whatever it was before the scope, then the
        // recording style is unregistered.
        vcl::TStyleManager::SetSystemThemeEnabled(true);
        vcl::TStyleManager::UnRegisterStyle(FStyle);
    }
    TRecordingStyle* operator->() const { return FStyle; }
    TRecordingStyle* Style() const { return FStyle; }

private:
    TRecordingStyle* FStyle;
};

} // namespace drawtest
