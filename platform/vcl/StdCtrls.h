// platform/vcl/StdCtrls.h
// Edit and memo controls over the platform's edit window.
#pragma once
#include "platform/rtl/Strings.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"

namespace vcl {

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
RTL_ENUM(TScrollStyle, ssNone, ssHorizontal, ssVertical, ssBoth)

// A single-line (or, through TCustomMemo, multi-line) edit. While the window exists the text,
// selection and modified flag are the window's; the control keeps them across recreation.
class TCustomEdit : public TWinControl {
    RTL_CLASS(TCustomEdit, TWinControl)
public:
    explicit TCustomEdit(rtl::TComponent* AOwner);

    // The text as the window holds it (the stored text while there is no window).
    std::string GetText();
    void SetText(const std::string& AValue);
    int GetSelStart();
    void SetSelStart(int AValue);
    int GetSelLength();
    void SetSelLength(int AValue);
    std::string GetSelText();
    void SetSelText(const std::string& AValue);
    bool GetReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool AValue);
    bool GetModified();
    void SetModified(bool AValue);
    bool GetHideSelection() const { return FHideSelection; }
    void SetHideSelection(bool AValue);
    // 0: no limit.
    int GetMaxLength() const { return FMaxLength; }
    void SetMaxLength(int AValue);
    TFormBorderStyle GetBorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle AValue);

    void Clear();
    void SelectAll();
    void ClearSelection();
    void CopyToClipboard();
    void CutToClipboard();
    void PasteFromClipboard();
    void Undo();
    bool CanUndo();
    void ClearUndo();

    rtl::TNotifyEvent OnChange;

protected:
    void CreateParams(TCreateParams& AParams) override;
    void CreateWnd() override;
    void DestroyWnd() override;
    void Dispatch(TMessage& Message) override;
    // After every change of the text: OnChange.
    virtual void Change();

private:
    bool FReadOnly = false;
    bool FHideSelection = true;
    int FMaxLength = 0;
    TFormBorderStyle FBorderStyle = bsSingle;
    // What the window held, kept while there is none.
    std::string FHeldText;
    int FHeldSelStart = 0;
    int FHeldSelEnd = 0;
    int FHeldFirstLine = 0;
    bool FHeldModified = false;
};

class TEdit : public TCustomEdit {
    RTL_CLASS(TEdit, TCustomEdit)
public:
    explicit TEdit(rtl::TComponent* AOwner) : TCustomEdit(AOwner) {}
};

class TCustomMemo;

// A memo's lines: the window's text split at its breaks; a final break starts no line.
class TMemoStrings : public rtl::TStrings {
    RTL_CLASS(TMemoStrings, rtl::TStrings)
public:
    explicit TMemoStrings(TCustomMemo* AMemo) : FMemo(AMemo) {}

    int GetCount() const override;
    std::string Get(int AIndex) const override;
    void Put(int AIndex, const std::string& AValue) override;
    void Insert(int AIndex, const std::string& AValue) override;
    void Delete(int AIndex) override;
    void Clear() override;
    std::string GetText() const override;
    void SetText(std::string_view AValue) override;

private:
    std::vector<std::string> Split() const;
    void Join(const std::vector<std::string>& ALines);

    TCustomMemo* FMemo;
};

class TCustomMemo : public TCustomEdit {
    RTL_CLASS(TCustomMemo, TCustomEdit)
public:
    explicit TCustomMemo(rtl::TComponent* AOwner);
    ~TCustomMemo() override;

    rtl::TStrings* GetLines() const { return FLines.get(); }
    void SetLines(rtl::TStrings* AValue) { FLines->Assign(AValue); }
    TScrollStyle GetScrollBars() const { return FScrollBars; }
    void SetScrollBars(TScrollStyle AValue);
    bool GetWordWrap() const { return FWordWrap; }
    void SetWordWrap(bool AValue);
    TAlignment GetAlignment() const { return FAlignment; }
    void SetAlignment(TAlignment AValue);
    bool GetWantReturns() const { return FWantReturns; }
    void SetWantReturns(bool AValue) { FWantReturns = AValue; }
    bool GetWantTabs() const { return FWantTabs; }
    void SetWantTabs(bool AValue) { FWantTabs = AValue; }

protected:
    void CreateParams(TCreateParams& AParams) override;
    void Dispatch(TMessage& Message) override;
    void KeyPress(char32_t& AKey) override;

private:
    std::unique_ptr<TMemoStrings> FLines;
    TScrollStyle FScrollBars = ssNone;
    bool FWordWrap = true;
    TAlignment FAlignment = taLeftJustify;
    bool FWantReturns = true;
    bool FWantTabs = false;
};

class TMemo : public TCustomMemo {
    RTL_CLASS(TMemo, TCustomMemo)
public:
    explicit TMemo(rtl::TComponent* AOwner) : TCustomMemo(AOwner) {}
};

// --- scroll bar ---------------------------------------------------------------------------------

enum TScrollBarKind { sbHorizontal, sbVertical };
RTL_ENUM(TScrollBarKind, sbHorizontal, sbVertical)

enum TScrollCode { scLineUp, scLineDown, scPageUp, scPageDown, scPosition, scTrack, scTop, scBottom, scEndScroll };
RTL_ENUM(TScrollCode, scLineUp, scLineDown, scPageUp, scPageDown, scPosition, scTrack, scTop, scBottom,
         scEndScroll)

using TScrollEvent = rtl::TEvent<void(rtl::TObject* Sender, TScrollCode ScrollCode, int& ScrollPos)>;

// A standalone bar over the platform's "SCROLLBAR" window. Position stays in Min..Max; the window
// gets nPage = PageSize, so with a page the thumb's last place is Max - PageSize + 1.
class TScrollBar : public TWinControl {
    RTL_CLASS(TScrollBar, TWinControl)
public:
    explicit TScrollBar(rtl::TComponent* AOwner);

    TScrollBarKind GetKind() const { return FKind; }
    // Swaps width and height when the orientation changes.
    void SetKind(TScrollBarKind AValue);
    int GetMin() const { return FMin; }
    void SetMin(int AValue) { SetParams(FPosition, AValue, FMax); }
    int GetMax() const { return FMax; }
    void SetMax(int AValue) { SetParams(FPosition, FMin, AValue); }
    int GetPosition() const { return FPosition; }
    void SetPosition(int AValue) { SetParams(AValue, FMin, FMax); }
    int GetPageSize() const { return FPageSize; }
    void SetPageSize(int AValue);
    int GetSmallChange() const { return FSmallChange; }
    void SetSmallChange(int AValue) { FSmallChange = AValue; }
    int GetLargeChange() const { return FLargeChange; }
    void SetLargeChange(int AValue) { FLargeChange = AValue; }
    // Raises EInvalidOperation "Scroll bar property out of range" when AMax < AMin; clamps the
    // position; OnChange when it moved.
    void SetParams(int APosition, int AMin, int AMax);

    rtl::TNotifyEvent OnChange;
    TScrollEvent OnScroll;

protected:
    void CreateParams(TCreateParams& AParams) override;
    void CreateWnd() override;
    void Dispatch(TMessage& Message) override;
    virtual void Change();
    virtual void Scroll(TScrollCode AScrollCode, int& AScrollPos);

private:
    void DoScroll(TMessage& Message);
    void UpdateWindowInfo();

    TScrollBarKind FKind = sbHorizontal;
    int FMin = 0;
    int FMax = 100;
    int FPosition = 0;
    int FPageSize = 0;
    int FSmallChange = 1;
    int FLargeChange = 1;
};

} // namespace vcl
