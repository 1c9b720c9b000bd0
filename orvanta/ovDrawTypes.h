// orvanta/ovDrawTypes.h
// The small vocabulary every drawing routine of the pack shares: control states, glyph layouts,
// alignments and check states.
#pragma once
#include "platform/rtl/Persistent.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/StdCtrls.h"

namespace orvanta {

using vcl::TColor;
using vcl::TPoint;
using vcl::TRect;

enum TovsCtrlState { ovsNormal, ovsHot, ovsPressed, ovsFocused, ovsDisabled };
RTL_ENUM(TovsCtrlState, ovsNormal, ovsHot, ovsPressed, ovsFocused, ovsDisabled)
using TovsCtrlStates = rtl::TSet<TovsCtrlState>;

enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
RTL_ENUM(TButtonLayout, blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom)

// The platform's alignment, so memo and label properties stream alike.
using TAlignment = vcl::TAlignment;
using vcl::taCenter;
using vcl::taLeftJustify;
using vcl::taRightJustify;

// The platform's check state, shared with its check list box.
using TCheckBoxState = vcl::TCheckBoxState;
using vcl::cbChecked;
using vcl::cbGrayed;
using vcl::cbUnchecked;

} // namespace orvanta
