// platform/vcl/Identifiers.cpp: identifier names of colours and cursors for forms
#include "platform/vcl/Identifiers.h"

#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TypeInfo.h"

#include <mutex>
#include <vector>

namespace vcl {

namespace {

// One row of an identifier table: an integer value and its identifier. The look-ups scan a table
// from the top, so row order decides which name a shared value maps back to.
struct TIdentMapEntry {
    int Value;
    const char* Name;
};

// Where two names share a value, the first is the one a value maps back to.
const TIdentMapEntry Colors[] = {
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clLtGray, "clLtGray"},
    {clDkGray, "clDkGray"},
    {clMoneyGreen, "clMoneyGreen"},
    {clSkyBlue, "clSkyBlue"},
    {clCream, "clCream"},
    {clMedGray, "clMedGray"},
    {clScrollBar, "clScrollBar"},
    {clBackground, "clBackground"},
    {clActiveCaption, "clActiveCaption"},
    {clInactiveCaption, "clInactiveCaption"},
    {clMenu, "clMenu"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clMenuText, "clMenuText"},
    {clWindowText, "clWindowText"},
    {clCaptionText, "clCaptionText"},
    {clActiveBorder, "clActiveBorder"},
    {clInactiveBorder, "clInactiveBorder"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clBtnFace, "clBtnFace"},
    {clBtnShadow, "clBtnShadow"},
    {clGrayText, "clGrayText"},
    {clBtnText, "clBtnText"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clBtnHighlight, "clBtnHighlight"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clInfoText, "clInfoText"},
    {clInfoBk, "clInfoBk"},
    {clHotLight, "clHotLight"},
    {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"},
    {clMenuHighlight, "clMenuHighlight"},
    {clMenuBar, "clMenuBar"},
    {clNone, "clNone"},
    {clDefault, "clDefault"},
};

// Cursor identifiers with their values, read by the same linear scans as the colour table;
// crDefault is the only entry with value 0.
const TIdentMapEntry Cursors[] = {
    {0, "crDefault"},     {-1, "crNone"},     {-2, "crArrow"},    {-3, "crCross"},     {-4, "crIBeam"},
    {-6, "crSizeNESW"},   {-7, "crSizeNS"},   {-8, "crSizeNWSE"}, {-9, "crSizeWE"},    {-10, "crUpArrow"},
    {-11, "crHourGlass"}, {-12, "crDrag"},    {-13, "crNoDrop"},  {-14, "crHSplit"},   {-15, "crVSplit"},
    {-16, "crMultiDrag"}, {-17, "crSQLWait"}, {-18, "crNo"},      {-19, "crAppStart"}, {-20, "crHelp"},
    {-21, "crHandPoint"}, {-22, "crSizeAll"},
};

// Compares each name with AIdent ignoring case, in table order, and writes AValue only on a match;
// with no match it returns false and AValue keeps what the caller put in it.
template <size_t N> bool IdentToValue(const TIdentMapEntry (&AMap)[N], std::string_view AIdent, int& AValue) {
    for (const TIdentMapEntry& E : AMap)
        if (rtl::SameText(E.Name, AIdent)) {
            AValue = E.Value;
            return true;
        }
    return false;
}

// Returns the name of the first row whose value equals AValue, so a value listed twice gives the
// earlier row's name; a value with no row gives an empty string.
template <size_t N> std::string ValueToIdent(const TIdentMapEntry (&AMap)[N], int AValue) {
    for (const TIdentMapEntry& E : AMap)
        if (E.Value == AValue)
            return E.Name;
    return {};
}

// Adapts the colour look-up to the TIdentToInt signature the registry stores, widening the colour
// to 64 bits; AValue is written only when the identifier is known.
bool ColorConst(std::string_view AIdent, int64_t& AValue) {
    TColor C = 0;
    if (!IdentToColor(AIdent, C))
        return false;
    AValue = C;
    return true;
}

// The cursor counterpart of ColorConst, with the same contract.
bool CursorConst(std::string_view AIdent, int64_t& AValue) {
    int C = 0;
    if (!IdentToCursor(AIdent, C))
        return false;
    AValue = C;
    return true;
}

struct TIntegerConsts {
    std::string TypeName;
    TIdentToInt IdentToInt;
};

// Every type-name map sits behind one mutex; TColor and TCursor are there from construction, so
// FindIdentToInt finds them before any registration.
struct TIntegerConstsRegistry {
    std::mutex Lock;
    std::vector<TIntegerConsts> Maps{{"TColor", &ColorConst}, {"TCursor", &CursorConst}};
};

// A function-local static, built on first call with thread-safe initialisation, so it exists even
// when a registration runs from another static initialiser.
TIntegerConstsRegistry& IntegerConsts() {
    static TIntegerConstsRegistry R;
    return R;
}

} // namespace

bool IdentToColor(std::string_view AIdent, TColor& AColor) {
    int V = 0;
    if (!IdentToValue(Colors, AIdent, V))
        return false;
    AColor = V;
    return true;
}

std::string ColorToIdent(TColor AColor) {
    return ValueToIdent(Colors, AColor);
}

bool IdentToCursor(std::string_view AIdent, int& ACursor) {
    return IdentToValue(Cursors, AIdent, ACursor);
}

std::string CursorToIdent(int ACursor) {
    return ValueToIdent(Cursors, ACursor);
}

const rtl::TTypeInfo* ColorTypeInfo() {
    return TColorTypeInfo();
}

const rtl::TTypeInfo* CursorTypeInfo() {
    // Built once on first call and kept for the program's life, so every caller gets the same
    // pointer.
    static const rtl::TTypeInfo Info = rtl::MakeAliasTypeInfo<int16_t>("TCursor");
    return &Info;
}

// Under the lock, a name already present (compared ignoring case) has its function replaced in
// place, so "tcolor" overrides the built-in TColor map; any other name is appended.
void RegisterIntegerConsts(std::string_view ATypeName, TIdentToInt AIdentToInt) {
    TIntegerConstsRegistry& R = IntegerConsts();
    std::lock_guard Guard(R.Lock);
    for (TIntegerConsts& M : R.Maps)
        if (rtl::SameText(M.TypeName, ATypeName)) {
            M.IdentToInt = AIdentToInt;
            return;
        }
    R.Maps.push_back(TIntegerConsts{std::string(ATypeName), AIdentToInt});
}

// Hands back the function pointer itself, so the caller invokes it after the lock is released;
// null when no name matches ATypeName ignoring case.
TIdentToInt FindIdentToInt(std::string_view ATypeName) {
    TIntegerConstsRegistry& R = IntegerConsts();
    std::lock_guard Guard(R.Lock);
    for (const TIntegerConsts& M : R.Maps)
        if (rtl::SameText(M.TypeName, ATypeName))
            return M.IdentToInt;
    return nullptr;
}

} // namespace vcl
