// Every class the platform, the kit and the pack register for streaming publishes the members its
// description lists, with the right kind, and a hand-written text form sets each writable one to a
// value other than its default and reads it back.
#include "StreamSupport.h"

#include "platform/rtl/Collection.h"
#include "platform/rtl/Modules.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/FormReader.h"
#include "platform/vcl/Identifiers.h"
#include "zephra/ZPImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace streamtest;
using rtl::TObject;

// ---- The tables ------------------------------------------------------------------------------
// A row lists what a class must publish, as "Name:k" with the kind letters of TKind. "Name:k=v"
// writes v instead of the value the test picks; "Name:k-" checks the kind only (the reason is in
// the row's comment). Host: the control a hosted class lives in, or "Control.Property" for items
// and option objects, or "filter".

const std::string Component = "Name:t- Tag:i ";
// What every control publishes. Align goes to alCustom, which moves nothing, so that the bounds
// written next to it read back; the Parent* flags go off, as a form writes them beside a colour, font
// or hint of the control's own.
const std::string Control =
    Component +
    "Left:i Top:i Width:i Height:i Cursor:u Hint:t Align:e=alCustom Anchors:s BiDiMode:e Color:c "
    "Constraints:o "
    "DragCursor:u DragKind:e DragMode:e Enabled:b Font:o ParentBiDiMode:b=False ParentColor:b=False "
    "ParentFont:b=False ParentShowHint:b=False ShowHint:b PopupMenu:o StyleElements:s Touch:o Visible:b "
    "OnCanResize:v OnClick:v "
    "OnConstrainedResize:v OnContextPopup:v OnDblClick:v OnDragDrop:v OnDragOver:v OnEndDock:v OnEndDrag:v "
    "OnGesture:v OnMouseDown:v OnMouseEnter:v OnMouseLeave:v OnMouseMove:v OnMouseUp:v OnMouseWheel:v "
    "OnMouseWheelDown:v OnMouseWheelUp:v OnResize:v OnStartDock:v OnStartDrag:v ";
// A windowed control adds these. The subject follows a sibling, so tab order 0 is a change.
const std::string WinControl =
    Control + "Ctl3D:b ParentCtl3D:b=False DockSite:b Padding:o ParentBackground:b TabOrder:i=0 TabStop:b "
              "UseDockManager:b OnDockDrop:v OnDockOver:v OnEnter:v OnExit:v OnGetSiteInfo:v OnKeyDown:v "
              "OnKeyPress:v OnKeyUp:v OnUnDock:v ";
// The list box members that the platform's list boxes and the pack's list boxes share.
const std::string ListBox =
    WinControl + "BorderStyle:e Columns:i ItemHeight:i Items:o Sorted:b Style:e OnDrawItem:v ";
// The pack's push-button face needs a drop-down list, so the style goes there.
const std::string ComboBox =
    WinControl + "ItemHeight:i ItemIndex:i- Items:o Sorted:b Style:e=csDropDownList OnDrawItem:v ";
// Edit adds these members, and the memo rows build on Edit.
const std::string Edit = WinControl + "BorderStyle:e HideSelection:b MaxLength:i ReadOnly:b OnChange:v ";
const std::string ScrollBox = WinControl + "AutoScroll:b HorzScrollBar:o VertScrollBar:o ";
const std::string ToolWindow = WinControl + "BorderWidth:i EdgeBorders:s EdgeInner:e EdgeOuter:e ";
// The pack's painted controls. A button's widths per caption state are the width the form writes.
const std::string OvControl =
    WinControl + "TransparentBackground:b DrawTextMode:e FluentUIOpaque:b OnChangeScale:v ";
// OvButtonBase carries no control members of its own; button rows put it after OvControl.
const std::string OvButtonBase =
    "Animation:b ArrowDirection:e ArrowPosition:e CaptionCenterAlignment:b CanFocused:b CustomDropDown:b "
    "Margin:i "
    "Spacing:i Layout:e Images:o ImageIndex:i ToggleMode:b RepeatClick:b RepeatClickInterval:i GlowEffect:o "
    "ImageGlow:b DropDownMenu:o GalleryMenu:o ShowGalleryMenuFromTop:b ShowGalleryMenuFromRight:b "
    "ShowMenuArrow:b "
    "SplitButton:b ShowFocusRect:b GroupIndex:i AllowAllUp:b Down:b WordWrap:b UseImagesFromAction:b "
    "UseImageIndexFromAction:b OnDropDown:v OnCloseUp:v Action:o Caption:t ImageMargin:i Default:b Cancel:b "
    "ModalResult:i ModalSetting:b HotImageIndex:i FocusedImageIndex:i PressedImageIndex:i "
    "UseGalleryMenuImage:b UseGalleryMenuCaption:b ScaleMarginAndSpacing:b WidthWithCaption:i=101 "
    "WidthWithoutCaption:i=101 ShowCaption:b OnPaintContent:v ";
// Both option groups are appended to a list or combo row. A name already in the row, such as
// OnDrawItem, collapses into one entry when parsed.
const std::string OvListOptions = "Images:o ImageIndex:i WordBreak:b TitleDivider:t LineColor:c ShowLines:b "
                                  "SelectionStyle:e ShowFocusRect:b SelectionColor:c SelectionTextColor:c "
                                  "TabWidths:o OnDrawItem:v OnGetDrawItemParams:v ";
const std::string OvComboOptions = "WordBreak:b TitleDivider:t SelectionStyle:e SelectionColor:c "
                                   "SelectionTextColor:c Images:o ImageIndex:i StyleKind:e ShowFocusRect:b "
                                   "OnGetDrawItemParams:v ";
const std::string OvScrollBox = ScrollBox +
                                "Wallpapers:o WallpaperIndex:i CustomImages:o CustomBackgroundImageIndex:i "
                                "FullUpdate:b FluentUIOpaque:b StorePaintBuffer:b MouseWheelSupport:b "
                                "BackgroundStyle:e ";
// ScaleDivider:f=2 writes 2 rather than a value derived from its default.
const std::string MeterCommon =
    "MinValue:f MaxValue:f Value:f FormatStrLabel:t ScaleSteps:i ScaleSubSteps:i ScaleSections:o "
    "ScaleDivider:f=2 "
    "TicksColor:c TicksColorAlpha:i TicksWidth:i TicksSmallWidth:i ShowScaleTicks:b ShowScaleLabels:b ";
const std::string RoundMeterCommon =
    "AutoSizeFont:b ArrowType:e ArrowColor:c ArrowColorAlpha:i ArrowWidth:i ArrowShadow:b CenterFrameColor:c "
    "CenterFrameColorAlpha:i CenterFillColor:c CenterFillColorAlpha:i CenterFillStyle:e CenterFrameWidth:i "
    "ImageCollection:o ImageIndex:i FormatStrValue:t ValueHint:t ValueHintColor:c ShowImage:b "
    "OnGetArrowColor:v OnGetCenterColor:v OnGetCenterFrameColor:v ";
const std::string LinearCommon =
    "Vertical:b SmoothTicks:b TrackColor:c TrackColorAlpha:i TrackProgressColor:c "
    "TrackProgressColorAlpha:i ShowProgressFromValue:b ProgressFromValue:f "
    "ScalePosition:e ShowProgress:b OnGetProgressColor:v ";

// Members is a std::string because rows are built by joining the shared groups with their own
// entries.
struct TRow {
    const char* Class;
    const char* Host;
    std::string Members;
};

// Built on the first call and then shared by all three tests and by HasOwnRow, which searches it
// for item classes.
const std::vector<TRow>& Rows() {
    static const std::vector<TRow> Table = {
        // The platform's standard controls and what they hold.
        {"TListBox", "", ListBox + "ExtendedSelect:b IntegralHeight:b MultiSelect:b OnMeasureItem:v"},
        {"TCheckListBox", "", ListBox + "AllowGrayed:b OnClickCheck:v"},
        // Selected picks among the listed colours: the style keeps the standard ones listed.
        {"TColorListBox", "", WinControl + "ItemHeight:i Style:s=[cbStandardColors] Selected:c"},
        {"TColorBox", "", WinControl + "ItemHeight:i Style:s=[cbStandardColors] Selected:c"},
        {"TComboBox", "",
         ComboBox + "DropDownCount:i Text:t OnChange:v OnCloseUp:v OnDropDown:v OnMeasureItem:v OnSelect:v"},
        {"TComboBoxEx", "",
         WinControl +
             "ItemsEx:o Style:e Images:o ItemIndex:i- OnChange:v OnCloseUp:v OnDropDown:v OnSelect:v"},
        {"TEdit", "", Edit + "Text:t"},
        {"TMemo", "", Edit + "Alignment:e Lines:o ScrollBars:e WantReturns:b WantTabs:b WordWrap:b"},
        {"TScrollBox", "", ScrollBox},
        {"TFrame", "", ScrollBox},
        {"TScrollBar", "",
         WinControl +
             "Kind:e LargeChange:i Max:i Min:i PageSize:i Position:i SmallChange:i OnChange:v OnScroll:v"},
        {"TUpDown", "",
         WinControl +
             "AlignButton:e ArrowKeys:b Associate:o Increment:i Max:i Min:i Orientation:e Position:i "
             "Thousands:b Wrap:b OnChanging:v"},
        // The system font would replace the font the form writes.
        {"TStatusBar", "",
         WinControl + "Panels:o SimplePanel:b SimpleText:t SizeGrip:b UseSystemFont:b=False OnDrawPanel:v"},
        {"TStatusPanel", "TStatusBar.Panels", "Alignment:e Bevel:e Style:e Text:t Width:i"},
        {"TToolBar", "",
         ToolWindow +
             "AllowTextButtons:b ButtonHeight:i ButtonWidth:i DisabledImages:o DrawingStyle:e Flat:b "
             "HotImages:o Images:o Indent:i List:b ShowCaptions:b Wrapable:b OnCustomDraw:v "
             "OnCustomDrawButton:v OnAdvancedCustomDraw:v OnAdvancedCustomDrawButton:v"},
        {"TToolButton", "TToolBar",
         Control + "Caption:t DropdownMenu:o Down:b Grouped:b ImageIndex:i Style:e Wrap:b"},
        {"TCoolBar", "",
         ToolWindow + "AutoSize:b BandBorderStyle:e Bands:o FixedOrder:b FixedSize:b Images:o ShowText:b "
                      "Vertical:b OnChange:v"},
        {"TCoolBand", "TCoolBar.Bands",
         "Break:b Control:o FixedSize:b ImageIndex:i MinHeight:i MinWidth:i Text:t Visible:b Width:i"},
        {"TImageCollection", "", Component},
        {"TVirtualImageList", "",
         Component +
             "AllocBy:i BlendColor:c BkColor:c ColorDepth:e DrawingStyle:e Height:i ImageType:e Masked:b "
             "ShareImages:b Width:i OnChange:v"},

        // The kit's views.
        {"TZPDXView", "", WinControl + "FillColor:c OnRender:v"},
        {"TZPLayerView", "", WinControl + "FillColor:c Transparent:b"},
        // ContentFilter holds a filter, which is no component: a form can only clear it.
        {"TZPImageView", "",
         WinControl +
             "FillColor:c Transparent:b BackgroundMode:e Animatable:b Scale:f ImageCollectionScaled:b "
             "ImageCollection:o ImageCollecitonWidth:i ImageCollecitonHeight:i ImageIndex:i "
             "ImageCollecitonProportional:b ContentMode:e ContentFilter:o- RotationAngle:f "
             "XRotationAngle:f YRotationAngle:f Opacity:f ShadowColor:r ShadowRadius:f ShadowOffset:r "
             "ShowShadow:b"},
        // The current page comes from pages, which other tests stream.
        {"TZPPageView", "",
         WinControl + "PageIndex:i- Pages:o ActivePage:o- FillColor:c OnChangePage:v Transparent:b "
                      "TransitionEnabled:b TransitionKind:e TransitionDuration:f StyleName:t"},
        {"TZPPageViewPage", "", WinControl + "FillColor:c BackgroundStyle:e StyleName:t"},

        // The kit's filters: inputs by name, each with its range where it has one.
        {"TZPAffineTransformFilter", "filter", "InputImage:o- InputTransform:r"},
        {"TZPAffineClampFilter", "filter", "InputRect:r"},
        {"TZPRotationFilter", "filter", "InputImage:o- InputAngle:f InputAngle_Min:f InputAngle_Max:f"},
        {"TZPCropFilter", "filter", "InputImage:o- InputRect:r"},
        {"TZPBoxBlurFilter", "filter", "InputImage:o- InputRadius:f InputRadius_Min:f InputRadius_Max:f"},
        {"TZPGaussianBlurFilter", "filter",
         "InputImage:o- InputRadius:f InputRadius_Min:f InputRadius_Max:f"},
        {"TZPGaussianBlurClampFilter", "filter",
         "InputImage:o- InputRadius:f InputRadius_Min:f InputRadius_Max:f"},
        {"TZPColorInvertFilter", "filter", "InputImage:o-"},
        {"TZPColorMonochromeFilter", "filter",
         "InputImage:o- InputColor:r InputIntensity:f InputIntensity_Min:f InputIntensity_Max:f"},
        {"TZPColorPosterizeFilter", "filter",
         "InputImage:o- InputLevels:f InputLevels_Min:f InputLevels_Max:f"},
        {"TZPMaskToAlphaFilter", "filter", "InputImage:o-"},
        {"TZPSepiaToneFilter", "filter",
         "InputImage:o- InputIntensity:f InputIntensity_Min:f InputIntensity_Max:f"},
        {"TZPSourceOverCompositingFilter", "filter", "InputImage:o- InputBackgroundImage:o-"},
        {"TZPCheckerboardGeneratorFilter", "filter",
         "InputColor1:r InputColor2:r InputWidth:f InputWidth_Min:f InputWidth_Max:f InputRect:r"},
        {"TZPColorGeneratorFilter", "filter", "InputColor:r InputRect:r"},
        {"TZPRandomGeneratorFilter", "filter", "InputRect:r"},
        {"TZPColorClampFilter", "filter", "InputImage:o- InputMinColor:r InputMaxColor:r"},
        {"TZPGammaAdjustFilter", "filter", "InputImage:o- InputPower:f InputPower_Min:f InputPower_Max:f"},
        {"TZPHueAdjustFilter", "filter", "InputImage:o- InputAngle:f InputAngle_Min:f InputAngle_Max:f"},
        {"TZPConvolution3X3Filter", "filter", "InputImage:o- InputWeights:r InputBias:f"},
        {"TZPPixellateFilter", "filter", "InputImage:o- InputScale:f InputScale_Min:f InputScale_Max:f"},
        {"TZPSharpenFilter", "filter", "InputImage:o- InputAmount:f InputAmount_Min:f InputAmount_Max:f"},
        {"TZPGlowFilter", "filter", "InputImage:o- InputRadius:f InputColor:r InputIntensity:f"},
        {"TZPGlowClampFilter", "filter", "InputImage:o- InputRadius:f InputColor:r InputIntensity:f"},
        {"TZPShadowFilter", "filter",
         "InputImage:o- InputRadius:f InputColor:r InputOffset:r InputOpacity:f"},
        {"TZPShadowClampFilter", "filter",
         "InputImage:o- InputRadius:f InputColor:r InputOffset:r InputOpacity:f"},

        // The pack.
        {"TovPanel", "",
         OvControl +
             "StorePaintBuffer:b StyleKind:e BorderStyle:e LightBorderColor:c ShadowBorderColor:c Caption:t "
             "ShowCaption:b Alignment:e WordWrap:b CaptionGlowEffect:o Wallpapers:o WallpaperIndex:i "
             "CustomImages:o CustomImageIndex:i DragForm:b DragTopForm:b OnPanelPaint:v"},
        {"TovLabel", "",
         OvControl + "Caption:t Alignment:e VertAlignment:e Layout:e AutoSize:b WordWrap:b ShowEllipsis:b "
                     "ShowAccelChar:b FocusControl:o GlowEffect:o UseFontColorToStyleColor:b DragForm:b "
                     "DragTopForm:b"},
        {"TovButton", "",
         OvControl + OvButtonBase +
             "DisabledFontColor:c ColorOptions:o Title:t TitleFont:o StyleKind:e CustomImages:o "
             "CustomImageNormalIndex:i CustomImageHotIndex:i CustomImagePressedIndex:i "
             "CustomImageFocusedIndex:i "
             "CustomImageDisabledIndex:i UseFontColorToStyleColor:b"},
        {"TovButtonColorOptions", "TovButton.ColorOptions",
         "NormalColor:c HotColor:c PressedColor:c FocusedColor:c DisabledColor:c FrameNormalColor:c "
         "FrameHotColor:c "
         "FramePressedColor:c FrameFocusedColor:c FrameDisabledColor:c FontNormalColor:c FontHotColor:c "
         "FontPressedColor:c FontFocusedColor:c FontDisabledColor:c TitleFontNormalColor:c "
         "TitleFontHotColor:c "
         "TitleFontPressedColor:c TitleFontFocusedColor:c TitleFontDisabledColor:c FrameWidth:i "
         "StyleColors:b "
         "OnChange:v"},
        {"TovGPButton", "",
         OvControl + OvButtonBase + "Badge:o Options:o FluentLightEffect:b ScaleFrameWidth:b"},
        {"TovGPButtonBadge", "TovGPButton.Badge", "Color:c ColorAlpha:i Font:o Text:t Visible:b"},
        // OnChange stays the owning button's: a form's handler would stop its repaints.
        {"TovGPButtonOptions", "TovGPButton.Options",
         "NormalColor:c HotColor:c PressedColor:c FocusedColor:c DisabledColor:c NormalColor2:c HotColor2:c "
         "PressedColor2:c FocusedColor2:c DisabledColor2:c FrameNormalColor:c FrameHotColor:c "
         "FramePressedColor:c "
         "FrameFocusedColor:c FrameDisabledColor:c FrameWidth:i FontNormalColor:c FontHotColor:c "
         "FontPressedColor:c FontFocusedColor:c FontDisabledColor:c NormalColorAlpha:i HotColorAlpha:i "
         "PressedColorAlpha:i FocusedColorAlpha:i DisabledColorAlpha:i NormalColor2Alpha:i HotColor2Alpha:i "
         "PressedColor2Alpha:i FocusedColor2Alpha:i DisabledColor2Alpha:i FrameNormalColorAlpha:i "
         "FrameHotColorAlpha:i FramePressedColorAlpha:i FrameFocusedColorAlpha:i FrameDisabledColorAlpha:i "
         "StyleColors:b ShapeCornerRadius:i ShapeStyle:e ShapeFillStyle:e ShapeFillGradientAngle:i "
         "ShapeFillGradientPressedAngle:i ShapeFillGradientColorOffset:i ArrowSize:i ArrowAreaSize:i "
         "ArrowType:e "
         "ArrowThickness:i ArrowThicknessScaled:b ArrowNormalColor:c ArrowNormalColorAlpha:i ArrowHotColor:c "
         "ArrowHotColorAlpha:i ArrowPressedColor:c ArrowPressedColorAlpha:i ArrowFocusedColor:c "
         "ArrowFocusedColorAlpha:i ArrowDisabledColor:c ArrowDisabledColorAlpha:i PressedHotColors:b "
         "ShapeStyleLineSize:i"},
        // The item index needs items, which the item's row streams.
        {"TovGalleryMenu", "",
         Component +
             "Images:o Items:o HeaderStyle:e HeaderHeight:i ItemIndex:i- HintComponent:o BackgroundStyle:e "
             "ItemFont:o HeaderFont:o ColumnsCount:i ShowSelectedItem:b ShowHints:b ButtonLeftAlignment:b "
             "ButtonGlyphLeftAlignment:b OnItemClick:v OnChange:v OnMenuPopup:v OnMenuClose:v"},
        {"TovGalleryMenuItem", "TovGalleryMenu.Items",
         "ImageIndex:i Caption:t Hint:t Button:b Header:b Enabled:b OnClick:v"},
        {"TovHint", "",
         Component +
             "ActiveForApplication:b LineSeparator:t AlphaBlend:b AlphaBlendValue:i AlphaBlendAnimation:b"},
        // The hint window is made by the hint; nothing of it is listed for forms beyond its bounds.
        {"TovHintWindow", "", Component + "Left:i Top:i Width:i Height:i"},
        {"TovScrollBar", "",
         WinControl + "Kind:e LargeChange:i Max:i Min:i PageSize:i Position:i SmallChange:i"},
        {"TovUpDown", "", WinControl + "Associate:o Max:i Min:i Position:i Orientation:e"},
        {"TovStatusBar", "",
         WinControl + "Panels:o SimplePanel:b SimpleText:t SizeGrip:b UseSystemFont:b=False"},
        {"TovToolBar", "", ToolWindow + "ButtonHeight:i ButtonWidth:i Images:o ShowCaptions:b Flat:b"},
        {"TovCoolBar", "", ToolWindow + "Bands:o BandBorderStyle:e FixedOrder:b Images:o"},
        {"TovListBox", "",
         ListBox + OvListOptions +
             "ExtendedSelect:b IntegralHeight:b MultiSelect:b OnMeasureItem:v FluentUIOpaque:b"},
        {"TovCheckListBox", "", ListBox + OvListOptions + "AllowGrayed:b OnClickCheck:v"},
        {"TovComboBox", "",
         ComboBox + OvComboOptions +
             "FluentUIOpaque:b DropDownCount:i Text:t OnChange:v OnCloseUp:v OnDropDown:v OnMeasureItem:v "
             "OnSelect:v"},
        {"TovComboBoxEx", "",
         WinControl + "ItemsEx:o Style:e Images:o ItemIndex:i- StyleKind:e SelectionStyle:e SelectionColor:c "
                      "SelectionTextColor:c DrawSelectionWithStyles:b ShowFocusRect:b"},
        {"TovColorListBox", "",
         WinControl + "ItemHeight:i Style:s=[cbStandardColors] Selected:c SelectionStyle:e ShowFocusRect:b "
                      "SelectionColor:c SelectionTextColor:c"},
        {"TovColorBox", "",
         WinControl + "ItemHeight:i Style:s=[cbStandardColors] Selected:c SelectionStyle:e SelectionColor:c "
                      "SelectionTextColor:c StyleKind:e ShowFocusRect:b"},
        // A font name reads back only when that font is installed; the item index follows it.
        {"TovFontListBox", "",
         WinControl +
             "Device:e TrueTypeOnly:b Options:s=[foAnsiOnly,foTrueTypeOnly] FontName:t- ItemIndex:i- "
             "Sorted:b LineColor:c ShowLines:b "
             "SelectionStyle:e ShowFocusRect:b SelectionColor:c SelectionTextColor:c FluentUIOpaque:b"},
        {"TovFontComboBox", "",
         WinControl +
             "Device:e TrueTypeOnly:b Options:s=[foAnsiOnly,foTrueTypeOnly] FontName:t- ItemIndex:i- "
             "Sorted:b SelectionStyle:e "
             "SelectionColor:c SelectionTextColor:c StyleKind:e ShowFocusRect:b FluentUIOpaque:b"},
        {"TovFontSizeComboBox", "",
         WinControl + "Style:e=csDropDownList SelectionStyle:e SelectionColor:c SelectionTextColor:c "
                      "ItemHeight:i StyleKind:e "
                      "ShowFocusRect:b Text:t FluentUIOpaque:b"},
        {"TovMemo", "",
         Edit + "Alignment:e Lines:o ScrollBars:e WantReturns:b WantTabs:b WordWrap:b FluentUIOpaque:b "
                "PromptText:t "
                "HidePromptTextIfFocused:b PromptTextColor:c Wallpapers:o WallpaperIndex:i Transparent:b "
                "CustomImages:o CustomBackgroundImageNormalIndex:i CustomBackgroundImageHotIndex:i "
                "CustomBackgroundImageDisabledIndex:i UseFontColorToStyleColor:b"},
        {"TovRichEdit", "", Edit + "Lines:o ScrollBars:e WordWrap:b OnSelectionChange:v StyleColors:b"},
        {"TovGPMemo", "",
         WinControl +
             "ScrollBars:e WordWrap:b Alignment:e ReadOnly:b Lines:o HideSelection:b MaxLength:i "
             "WantReturns:b WantTabs:b OnChange:v Options:o "
             "ScrollBarOptions:o ContentMarginLeft:i ContentMarginTop:i ContentMarginRight:i "
             "ContentMarginBottom:i PromptText:t PromptTextColor:c HidePromptTextIfFocused:b Transparent:b "
             "FluentUIOpaque:b"},
        {"TovScrollBox", "", OvScrollBox},
        {"TovFrameBar", "",
         OvScrollBox +
             "ActiveFrameIndex:i- Animation:b ButtonFont:o ButtonImages:o ButtonSpacing:i ButtonMargin:i "
             "ButonHeight:i ButtonStyle:e ButtonTransparentBackground:b ButtonAnimation:b Items:o "
             "CanCloseAll:b CanOpenAll:b OnFrameChange:v OnFrameChanging:v"},
        // The current page comes from pages, which other tests stream.
        {"TovPageViewer", "", OvControl + "PageIndex:i- Pages:o ActivePage:o- OnChangePage:v"},
        // The viewer places its pages over its whole client area.
        {"TovPageViewerPage", "TovPageViewer", OvScrollBox + "Left:i- Top:i- Width:i- Height:i-"},
        {"TovTreeView", "",
         WinControl +
             "Indent:i ShowButtons:b ShowLines:b ShowRoot:b HideSelection:b RowSelect:b ReadOnly:b "
             "BorderStyle:e Images:o StateImages:o OnChange:v OnExpanding:v OnCollapsing:v CheckBoxes:b "
             "CheckHierarchy:b ButtonImages:o ButtonCollapseImageIndex:i ButtonExpandImageIndex:i "
             "SelectionStyle:e SelectionColor:c SelectionTextColor:c ButtonColor:c ButtonGlyphColor:c "
             "ShowFocusRect:b DefaultDraw:b ButtonStyle:e FluentUIOpaque:b OnCustomDrawItemText:v "
             "OnNodeCheckedChanged:v OnNodeCheckedChanging:v"},
        {"TovListView", "",
         WinControl + "ViewStyle:e Checkboxes:b RowSelect:b MultiSelect:b HideSelection:b ReadOnly:b "
                      "ShowColumnHeaders:b BorderStyle:e SmallImages:o LargeImages:o StateImages:o Columns:o "
                      "OnChange:v OnSelectItem:v ExtendedColumnDraw:b SelectionStyle:e ShowFocusRect:b "
                      "AlternateRow:b GridLines:b DefaultDraw:b SelectionColor:c SelectionTextColor:c "
                      "FluentUIOpaque:b OnDrawSubItem:v OnDrawItemImage:v"},
        {"TovGPMeter", "",
         OvControl + MeterCommon + RoundMeterCommon +
             "FrameWidth:i CenterFillGradientAngle:i FrameColor:c FrameShadow:b FillColor:c FillColorAlpha:i "
             "FillStyle:e FillGradientAngle:i ValueTextColor:c ShowValue:b"},
        // Its height follows from its width.
        {"TovGPMeter120", "", OvControl + MeterCommon + RoundMeterCommon + "ShowValueAsHint:b Height:i-"},
        {"TovGPHVMeter", "",
         OvControl + MeterCommon + LinearCommon + "ArrowColor:c ArrowShadow:b ShowArrow:b OnGetArrowColor:v"},
        {"TovGPSlider", "",
         OvControl + MeterCommon + LinearCommon +
             "CanFocused:b JumpWhenClick:b ValueChangeStep:f ValueChangeWithStep:b ThumbColor:c "
             "ThumbDisbaledColor:c ThumbShadow:b OnChange:v OnLastChange:v OnGetThumbColor:v"},
        {"TovScaleSection", "TovGPMeter.ScaleSections", "StartValue:f EndValue:f Color:c ColorAlpha:i"},
    };
    return Table;
}

// ---- One member, parsed ----------------------------------------------------------------------

struct TMember {
    // Name, Kind, Literal and KindOnly come from one "Name:k", "Name:k=v" or "Name:k-" word.
    std::string Name;
    TKind Kind;
    std::string Literal; // written as given when not empty
    // Set for "-": the kind is checked, but nothing is written or read back.
    bool KindOnly = false;
};

// Any letter not listed throws, so a mistyped row fails whichever test parses it.
TKind KindOfLetter(char C) {
    switch (C) {
    case 'c':
        return TKind::Color;
    case 'e':
        return TKind::Enum;
    case 's':
        return TKind::Set;
    case 'b':
        return TKind::Bool;
    case 'i':
        return TKind::Int;
    case 'u':
        return TKind::Cursor;
    case 'f':
        return TKind::Float;
    case 't':
        return TKind::Text;
    case 'v':
        return TKind::Event;
    case 'o':
        return TKind::Object;
    case 'r':
        return TKind::Record;
    default:
        throw std::runtime_error(std::string("unknown kind letter ") + C);
    }
}

// Splits the members on whitespace into words. In "Align:e=alCustom", the name is before the
// colon, the letter after it gives the kind, and what follows the letter is empty, "-", or "=" and
// a literal, here "alCustom".
std::vector<TMember> ParseMembers(const std::string& AText) {
    std::vector<TMember> Result;
    std::istringstream In(AText);
    std::string Word;
    while (In >> Word) {
        const size_t Colon = Word.find(':');
        TMember M;
        M.Name = Word.substr(0, Colon);
        // A word that ends at its colon makes at throw std::out_of_range.
        M.Kind = KindOfLetter(Word.at(Colon + 1));
        const std::string Rest = Word.substr(Colon + 2);
        if (Rest == "-")
            M.KindOnly = true;
        else if (!Rest.empty())
            M.Literal = Rest.substr(1);
        // A row's own entry for a member of a shared group takes the group's place.
        auto Same =
            std::find_if(Result.begin(), Result.end(), [&](const TMember& X) { return X.Name == M.Name; });
        // The later entry replaces the earlier one in place. For example, TovPageViewerPage's
        // "Left:i-" takes the place of Control's "Left:i", so the order stays the group's.
        if (Same != Result.end())
            *Same = M;
        else
            Result.push_back(M);
    }
    return Result;
}

// ---- Values ----------------------------------------------------------------------------------

// What the form writes for one member and what reading it back must give.
struct TPlanned {
    const rtl::TRttiProperty* Property = nullptr;
    std::string Path;  // as written in the form, relative to the subject ("Font.Size")
    std::string Text;  // the value as the form writes it
    // PlanObject prefixes "nested-" when the member belongs to an option object, and Check strips
    // it again.
    std::string Holds; // "ordinal", "float", "string", "method", "object", "record", "strings", "count"
    // Ordinal also holds the expected item count for "count".
    int64_t Ordinal = 0;
    double Float = 0;
    std::string String;
    std::vector<float> Record;
    // Also names the owner's property for "nested-" entries.
    std::string RefName; // a component of the form the property must refer to
};

// Sets property, path and text only. Holds and the expected value are left to the caller.
TPlanned Planned(const rtl::TRttiProperty* AProperty, const std::string& APath,
                 const std::string& AText = "") {
    TPlanned S;
    S.Property = AProperty;
    S.Path = APath;
    S.Text = AText;
    return S;
}

// Embedded single quotes are not doubled; the texts quoted here contain none.
std::string Quoted(const std::string& S) {
    return "'" + S + "'";
}

// One object per row. PlanFor adds the components it refers to into FRefs, so planning must come
// before Load, which writes them into the form.
class TRoundTrip {
public:
    // Keeps a reference to the row, which lives in Rows()'s static table.
    explicit TRoundTrip(const TRow& ARow) : FRow(ARow) {}

    // Looked up by name on every call; the tests build a TRoundTrip only for rows whose class is
    // registered.
    rtl::TClass Class() const { return rtl::GetClass(FRow.Class); }

    // Kinds first: every listed name is published with the listed kind.
    void CheckKinds() {
        for (const TMember& M : ParseMembers(FRow.Members)) {
            // The visibility mask limits the lookup to published members.
            const rtl::TRttiProperty* P = rtl::FindProperty(Class(), M.Name, 1u << rtl::mvPublished);
            if (!P) {
                // Missing names are reported one by one, and the loop goes on so that every
                // missing member shows.
                ADD_FAILURE() << FRow.Class << "." << M.Name << " is not published";
                continue;
            }
            const TKind Actual = KindOf(P->PropertyType());
            // Kinds are compared by name, so a mismatch prints readable names beside the actual
            // type.
            EXPECT_EQ(KindName(Actual), std::string(KindName(M.Kind)))
                << FRow.Class << "." << M.Name << " (type " << P->PropertyType()->TypeName() << ")";
        }
    }

    // "filter" goes to RunFilter. A host with a dot is split at it, so "TovButton.ColorOptions"
    // becomes "TovButton" and "ColorOptions". Any other host, empty or a class name, goes to
    // RunComponent.
    void Run() {
        const std::string Host = FRow.Host;
        if (Host == "filter")
            RunFilter();
        else if (Host.find('.') != std::string::npos)
            RunHosted(Host.substr(0, Host.find('.')), Host.substr(Host.find('.') + 1));
        else
            RunComponent(Host);
    }

private:
    // ---- Components: the subject itself is an object of the form.
    void RunComponent(const std::string& AParentClass) {
        // A throwaway root owns an instance built only to read defaults, so every planned value
        // differs from what a fresh object holds. Both are freed at the end of the scope.
        rtl::Owned<TStreamRoot> Fresh(rtl::Create<TStreamRoot>(nullptr));
        auto* Defaults = static_cast<rtl::TComponent*>(Class()->CreateInstance(Fresh.get()));
        std::vector<TPlanned> Plan = PlanFor(Defaults, ParseMembers(FRow.Members));
        std::string Body;
        for (const TPlanned& P : Plan)
            Body += "      " + P.Path + " = " + P.Text + "\n";
        std::string Subject = "    object Subject: " + std::string(FRow.Class) + "\n" + Body + "    end\n";
        // With a host class, Subject is written inside a Holder of that class, as a TToolButton
        // inside a TToolBar.
        if (!AParentClass.empty())
            Subject = "    object Holder: " + AParentClass + "\n  " + Subject + "    end\n";
        Load(
            Subject, [&](TStreamRoot* ARoot) { return ARoot->FindComponent("Subject"); }, Plan);
    }

    // ---- Items and option objects: reached through a control of the form.
    void RunHosted(const std::string& AHostClass, const std::string& AProperty) {
        rtl::Owned<TStreamRoot> Fresh(rtl::Create<TStreamRoot>(nullptr));
        // The host is built to reach the defaults of the object it holds.
        auto* Host = static_cast<rtl::TComponent*>(rtl::FindClass(AHostClass)->CreateInstance(Fresh.get()));
        TObject* Held = rtl::FindProperty(Host->ClassType(), AProperty)->GetObject(Host);
        ASSERT_NE(Held, nullptr) << AHostClass << "." << AProperty;
        // For a collection, a newly added item supplies the defaults; otherwise the held option
        // object does.
        const bool IsCollection = Held->Is<rtl::TCollection>();
        TObject* Defaults = IsCollection ? static_cast<rtl::TCollection*>(Held)->Add() : Held;
        // Confirms that the row's host property really holds objects of the row's class.
        ASSERT_EQ(Defaults->ClassName(), FRow.Class) << AHostClass << "." << AProperty;
        std::vector<TPlanned> Plan = PlanFor(Defaults, ParseMembers(FRow.Members));
        std::string Body;
        // Collection items get their lines inside an item block. An option object's members are
        // written as dotted paths on the host, for example "Badge.Text = 'Round trip Text'".
        for (const TPlanned& P : Plan)
            Body += IsCollection ? "          " + P.Path + " = " + P.Text + "\n"
                                 : "      " + AProperty + "." + P.Path + " = " + P.Text + "\n";
        // For a collection the body reads "Items = <", "item", the lines, then "end>".
        const std::string Subject =
            "    object Subject: " + AHostClass + "\n" +
            (IsCollection ? "      " + AProperty + " = <\n        item\n" + Body + "        end>\n" : Body) +
            "    end\n";
        Load(
            Subject,
            [&](TStreamRoot* ARoot) -> TObject* {
                TComponent* C = ARoot->FindComponent("Subject");
                // The subject is found again on the loaded form, and the object is read through
                // the same property.
                TObject* Object = rtl::FindProperty(C->ClassType(), AProperty)->GetObject(C);
                if (!IsCollection)
                    return Object;
                auto* Items = static_cast<rtl::TCollection*>(Object);
                // Anything but exactly one item gives null, which fails the assertion in Load.
                return Items->Count() == 1 ? Items->GetItem(0) : nullptr;
            },
            Plan);
    }

    using TComponent = rtl::TComponent;

    // ---- Filters are no components: their inputs round-trip through their accessors.
    void RunFilter() {
        // Filters are built without an owner, and Owned frees each one at the end.
        rtl::Owned<TObject> Filter(Class()->CreateInstance());
        for (const TMember& M : ParseMembers(FRow.Members)) {
            const rtl::TRttiProperty* P = rtl::FindProperty(Class(), M.Name, 1u << rtl::mvPublished);
            // Unpublished, kind-only and read-only inputs are skipped, and only float and record
            // inputs are written.
            if (!P || M.KindOnly || !P->IsWritable())
                continue;
            SCOPED_TRACE(M.Name);
            if (M.Kind == TKind::Float) {
                const double Old = P->GetFloat(Filter.get());
                // Stepping by half keeps the value near its default and away from zero: 10 becomes
                // 9.5, and 0 becomes 0.5.
                const double New = Old >= 1 ? Old - 0.5 : Old + 0.5;
                P->SetFloat(Filter.get(), New);
                EXPECT_NEAR(P->GetFloat(Filter.get()), New, 1e-6);
            } else if (M.Kind == TKind::Record) {
                // The record is treated as floats only. A 16-byte record gives four fields: 0.125,
                // 0.25, 0.375 and 0.5.
                std::vector<float> Fields(P->PropertyType()->Size / sizeof(float));
                for (size_t I = 0; I < Fields.size(); ++I)
                    Fields[I] = float(I + 1) / 8;
                P->SetRecord(Filter.get(), Fields.data());
                std::vector<float> Back(Fields.size());
                P->GetRecord(Filter.get(), Back.data());
                EXPECT_EQ(Back, Fields);
            }
        }
        // A host enumerating a filter's inputs sees every one of them.
        auto* Persistent = static_cast<zephra::TZPPersistent*>(Filter.get());
        for (const TMember& M : ParseMembers(FRow.Members))
            EXPECT_GE(Persistent->PropertyNames()->IndexOf(M.Name), 0)
                << FRow.Class << " does not list " << M.Name << " among its property names";
    }

    // ---- Planning values
    std::vector<TPlanned> PlanFor(TObject* ADefaults, const std::vector<TMember>& AMembers) {
        // Each listed member becomes at most one planned line. Object members are handled by
        // PlanObject, scalars by PlanValue.
        std::vector<TPlanned> Plan;
        for (const TMember& M : AMembers) {
            const rtl::TRttiProperty* P =
                rtl::FindProperty(ADefaults->ClassType(), M.Name, 1u << rtl::mvPublished);
            // Missing members, kind-only members and kind mismatches are left to CheckKinds to
            // report.
            if (!P || M.KindOnly || KindOf(P->PropertyType()) != M.Kind)
                continue; // reported by CheckKinds
            // Objects are planned before the writability test, because an owned object is set
            // through its own members even when its property cannot be assigned.
            if (M.Kind == TKind::Object) {
                PlanObject(ADefaults, P, Plan);
                continue;
            }
            if (!P->IsWritable())
                continue;
            TPlanned Step = Planned(P, M.Name);
            PlanValue(ADefaults, P, M.Literal, Step);
            // An empty text means PlanValue found no value, as for an event with no matching
            // handler, so the member is dropped.
            if (!Step.Text.empty())
                Plan.push_back(Step);
        }
        return Plan;
    }

    // Picks a value different from the default unless the row gives a literal, and fills in the
    // text to write and the expected reading for each kind.
    void PlanValue(TObject* ADefaults, const rtl::TRttiProperty* P, const std::string& ALiteral,
                   TPlanned& S) {
        const rtl::TTypeInfo* T = P->PropertyType();
        switch (KindOf(T)) {
        case TKind::Color: {
            const int64_t Old = P->GetOrdinal(ADefaults);
            // Red, or blue when the default is already red. A literal is parsed by IdentToColor,
            // and ColorToIdent gives the text to write.
            vcl::TColor New = Old == vcl::clRed ? vcl::clBlue : vcl::clRed;
            if (!ALiteral.empty()) {
                EXPECT_TRUE(vcl::IdentToColor(ALiteral, New)) << ALiteral;
            }
            S.Text = vcl::ColorToIdent(New);
            S.Holds = "ordinal";
            S.Ordinal = New;
            break;
        }
        case TKind::Cursor: {
            const int64_t Old = P->GetOrdinal(ADefaults);
            S.Text = Old == vcl::crHandPoint ? "crCross" : "crHandPoint";
            S.Holds = "ordinal";
            S.Ordinal = Old == vcl::crHandPoint ? vcl::crCross : vcl::crHandPoint;
            break;
        }
        case TKind::Enum: {
            const int64_t Old = P->GetOrdinal(ADefaults);
            // The next name, wrapping to the first: with three names and a default of 2, the new
            // value is 0. A literal is looked up by name instead.
            int64_t New = (Old + 1) % int64_t(T->EnumNames.size());
            if (!ALiteral.empty())
                New = rtl::GetEnumValue(T, ALiteral);
            S.Text = T->EnumNames[size_t(New)];
            S.Holds = "ordinal";
            S.Ordinal = New;
            break;
        }
        case TKind::Bool: {
            // The default inverted, or exactly "True" from a literal. So "=False" forces False
            // whatever the default.
            const bool New = ALiteral.empty() ? P->GetOrdinal(ADefaults) == 0 : ALiteral == "True";
            S.Text = New ? "True" : "False";
            S.Holds = "ordinal";
            S.Ordinal = New;
            break;
        }
        case TKind::Set: {
            const uint64_t New =
                ALiteral.empty() ? uint64_t(P->GetOrdinal(ADefaults)) ^ 1u : rtl::StringToSet(T, ALiteral);
            S.Text = rtl::SetToString(T, New);
            S.Holds = "ordinal";
            S.Ordinal = int64_t(New);
            break;
        }
        case TKind::Int: {
            const int64_t Old = P->GetOrdinal(ADefaults);
            // One more than the default, or one less when the default is already the type's
            // maximum. Literals such as TabOrder's 0 replace it.
            int64_t New = Old < T->MaxValue ? Old + 1 : Old - 1;
            if (!ALiteral.empty())
                New = std::stoll(ALiteral);
            S.Text = std::to_string(New);
            S.Holds = "ordinal";
            S.Ordinal = New;
            break;
        }
        case TKind::Float: {
            const double Old = P->GetFloat(ADefaults);
            // Same half step as for filters: 10 becomes 9.5, and 0.25 becomes 0.75.
            S.Float = !ALiteral.empty() ? std::stod(ALiteral) : Old >= 1 ? Old - 0.5 : Old + 0.5;
            std::ostringstream Out;
            // Seventeen significant digits and a forced point make the text exact and always a
            // float: the ScaleDivider literal 2 is written "2.0000000000000000".
            Out.precision(17);
            Out << std::showpoint << S.Float;
            S.Text = Out.str();
            S.Holds = "float";
            break;
        }
        case TKind::Text:
            // Each text member gets its own name in the value, for example 'Round trip Hint'.
            S.String = "Round trip " + P->Name();
            S.Text = Quoted(S.String);
            S.Holds = "string";
            break;
        case TKind::Event: {
            // HandlerFor picks a root method whose signature fits the event type.
            const std::string Handler = HandlerFor(T);
            EXPECT_FALSE(Handler.empty())
                << FRow.Class << "." << P->Name() << ": no handler of its signature";
            // Returning leaves Text empty, so PlanFor drops the member after the failure above.
            if (Handler.empty())
                return;
            S.Text = Handler;
            S.String = Handler;
            S.Holds = "method";
            break;
        }
        case TKind::Record: {
            // Quarters, written by std::to_string with six decimals, such as "0.250000". Quarters
            // are exact in that form, so the read-back compares exactly.
            for (size_t I = 0; I < T->Size / sizeof(float); ++I)
                S.Record.push_back(float(I + 1) / 4);
            S.Text = "(";
            for (float F : S.Record)
                S.Text += " " + std::to_string(F);
            S.Text += " )";
            S.Holds = "record";
            break;
        }
        default:
            ADD_FAILURE() << FRow.Class << "." << P->Name() << " has a kind the test cannot write";
        }
    }

    // An owned object gets one of its own members set (a list its lines, a collection an item); a
    // reference to another component refers to one the form creates for it.
    void PlanObject(TObject* ADefaults, const rtl::TRttiProperty* P, std::vector<TPlanned>& APlan) {
        // A null or component-valued member gets a reference; strings, collections and option
        // objects get one member of their own set.
        TObject* Held = P->GetObject(ADefaults);
        const rtl::TClass Wanted = P->PropertyType()->ClassType();
        if (!Held || Held->Is<rtl::TComponent>()) {
            // The reference is checked by identity against the component of that name in the
            // loaded form.
            const std::string Ref = ReferenceFor(Wanted);
            if (Ref.empty()) {
                ADD_FAILURE() << FRow.Class << "." << P->Name() << ": no component class fits "
                              << Wanted->Name;
                return;
            }
            TPlanned S = Planned(P, P->Name(), Ref);
            S.Holds = "object";
            S.RefName = Ref;
            APlan.push_back(S);
        } else if (Held->Is<rtl::TStrings>()) {
            // Written as "Lines.Strings = ( 'first' 'second' )" and checked as two lines joined by
            // a comma.
            TPlanned S = Planned(P, P->Name() + ".Strings", "( 'first' 'second' )");
            S.Holds = "strings";
            S.String = "first,second";
            APlan.push_back(S);
        } else if (Held->Is<rtl::TCollection>()) {
            // A collection whose items have their own row is left out here. Otherwise one empty
            // item is written and a count of 1 is expected.
            if (HasOwnRow(static_cast<rtl::TCollection*>(Held)))
                return;
            TPlanned S = Planned(P, P->Name(), "<\n        item\n        end>");
            S.Holds = "count";
            S.Ordinal = 1;
            APlan.push_back(S);
        } else {
            // The last simple member: the first ones of size limits would squeeze the control.
            const rtl::TRttiProperty* Last = nullptr;
            // Walks every published member and keeps the last writable scalar: not an object,
            // event or unknown kind.
            for (const rtl::TRttiProperty* Sub :
                 rtl::GetProperties(Held->ClassType(), 1u << rtl::mvPublished)) {
                const TKind K = KindOf(Sub->PropertyType());
                if (Sub->IsWritable() && K != TKind::Object && K != TKind::Event && K != TKind::Other)
                    Last = Sub;
            }
            if (!Last)
                return;
            TPlanned S = Planned(Last, P->Name() + "." + Last->Name());
            // The option object's own defaults drive the value, so it differs from what the object
            // held.
            PlanValue(Held, Last, "", S);
            S.Path = P->Name() + "." + Last->Name();
            S.RefName = P->Name(); // read back through the owner's property
            // The prefix makes Check read the value on the option object, not on the subject.
            S.Holds = "nested-" + S.Holds;
            APlan.push_back(S);
        }
    }

    // A collection whose items have their own row is tested there.
    bool HasOwnRow(rtl::TCollection* ACollection) {
        // Adds a probe item only to learn the item class, then frees it.
        rtl::TCollectionItem* Probe = ACollection->Add();
        const std::string ItemClass = Probe->ClassName();
        Probe->Free();
        for (const TRow& R : Rows())
            if (ItemClass == R.Class)
                return true;
        return false;
    }

    // A component of a class that fits, added to the form ahead of the subject.
    std::string ReferenceFor(rtl::TClass AWanted) {
        // Only component classes can be referred to by name in a form.
        if (!AWanted || !AWanted->InheritsFrom(rtl::TComponent::StaticClassInfo()))
            return "";
        std::vector<rtl::TClass> Candidates;
        // Classes the root declares fields for come first, then the registered ones. The first
        // that fits is used: it inherits the wanted class, is built with an owner, has a factory,
        // and is not the subject's own class.
        for (const auto& F : TStreamRoot::StaticClassInfo()->Fields)
            Candidates.push_back(F->FieldType()->ClassType());
        for (rtl::TClass C : rtl::GetRegisteredClasses(rtl::HInstance()))
            Candidates.push_back(C);
        for (rtl::TClass C : Candidates)
            if (C->InheritsFrom(AWanted) && C->ConstructorKind == rtl::TClassInfo::ckOwner && C->Factory &&
                C->Name != FRow.Class) {
                // FRefs.size() is the length of the text gathered so far. The first reference is
                // Ref1, and later ones get larger numbers that stay distinct, since the text only
                // grows.
                const std::string Name = "Ref" + std::to_string(FRefs.size() + 1);
                FRefs += "  object " + Name + ": " + C->Name + "\n  end\n";
                return Name;
            }
        return "";
    }

    // ---- Reading the form and checking what it set
    template <class F>
    void Load(const std::string& ASubject, F&& AFindHolder, const std::vector<TPlanned>& APlan) {
        // The form holds the references, then Sibling, then the subject block, all under one
        // TStreamRoot.
        const std::string Text =
            "object Root: TStreamRoot\n" + FRefs + "  object Sibling: TEdit\n  end\n" + ASubject + "end\n";
        rtl::Owned<TStreamRoot> Root(rtl::Create<TStreamRoot>(nullptr));
        try {
            // A read error is reported with the whole text and ends this row, so the other rows
            // still run. Only rtl::Exception is caught here.
            vcl::ReadComponentFromText("ROUNDTRIP", Text, Root.get());
        } catch (const rtl::Exception& E) {
            ADD_FAILURE() << FRow.Class << ": " << E.Message() << "\n" << Text;
            return;
        }
        TObject* Holder = AFindHolder(Root.get());
        // A missing subject, or a collection without exactly one item, stops this row before any
        // check.
        ASSERT_NE(Holder, nullptr) << Text;
        for (const TPlanned& S : APlan)
            Check(Root.get(), Holder, S);
    }

    void Check(TStreamRoot* ARoot, TObject* AHolder, const TPlanned& S) {
        const std::string What = std::string(FRow.Class) + "." + S.Path + " = " + S.Text;
        TObject* Target = AHolder;
        std::string Holds = S.Holds;
        // 7 is the length of "nested-". The target is then the object read through the owner's
        // property named in RefName.
        if (Holds.rfind("nested-", 0) == 0) {
            Target = rtl::FindProperty(AHolder->ClassType(), S.RefName)->GetObject(AHolder);
            Holds = Holds.substr(7);
        }
        const rtl::TRttiProperty* P = S.Property;
        if (Holds == "ordinal")
            EXPECT_EQ(P->GetOrdinal(Target), S.Ordinal) << What;
        else if (Holds == "float")
            EXPECT_NEAR(P->GetFloat(Target), S.Float, 1e-6) << What;
        else if (Holds == "string")
            EXPECT_EQ(P->GetString(Target), S.String) << What;
        else if (Holds == "method") {
            // The expected handler is the root's method of that name bound to the loaded root,
            // compared as a bound method.
            const rtl::TMethod Bound = rtl::FindMethod(ARoot->ClassType(), S.String)->Bind(ARoot);
            EXPECT_TRUE(P->GetMethod(Target) == Bound) << What;
        } else if (Holds == "object")
            EXPECT_EQ(P->GetObject(Target), ARoot->FindComponent(S.RefName)) << What;
        else if (Holds == "strings") {
            const auto* Lines = static_cast<rtl::TStrings*>(P->GetObject(Target));
            // Asserted first, so Get(1) is only read when the list holds two lines.
            ASSERT_EQ(Lines->Count(), 2) << What;
            EXPECT_EQ(Lines->Get(0) + "," + Lines->Get(1), S.String) << What;
        } else if (Holds == "count")
            EXPECT_EQ(static_cast<rtl::TCollection*>(P->GetObject(Target))->Count(), S.Ordinal) << What;
        else if (Holds == "record") {
            std::vector<float> Back(S.Record.size());
            P->GetRecord(Target, Back.data());
            EXPECT_EQ(Back, S.Record) << What;
        }
    }

    const TRow& FRow;
    std::string FRefs;
};

// Each row names a distinct class, each class registered by the module has a row, and each row's
// class is registered.
TEST(PublishedMembers, EveryRegisteredClassHasARow) {
    std::set<std::string> Listed;
    for (const TRow& R : Rows())
        EXPECT_TRUE(Listed.insert(R.Class).second) << R.Class << " has two rows";
    for (rtl::TClass C : rtl::GetRegisteredClasses(rtl::HInstance()))
        EXPECT_TRUE(Listed.count(C->Name)) << C->Name << " is registered but has no row";
    for (const std::string& Name : Listed)
        EXPECT_NE(rtl::GetClass(Name), nullptr) << Name << " has a row but is not registered";
}

TEST(PublishedMembers, ArePublishedWithTheirKinds) {
    for (const TRow& R : Rows()) {
        SCOPED_TRACE(R.Class);
        // Rows whose class is not registered are reported by the first test and skipped here, so
        // Class() is never null inside TRoundTrip.
        if (rtl::GetClass(R.Class))
            TRoundTrip(R).CheckKinds();
    }
}

TEST(PublishedMembers, TextFormsSetEachAndReadItBack) {
    for (const TRow& R : Rows()) {
        SCOPED_TRACE(R.Class);
        // A fresh TRoundTrip per row, so FRefs starts empty and references never leak between
        // rows.
        if (rtl::GetClass(R.Class))
            TRoundTrip(R).Run();
    }
}

} // namespace
