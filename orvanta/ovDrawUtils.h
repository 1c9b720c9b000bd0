// orvanta/ovDrawUtils.h
// The pack's shared drawing unit in one include: operating-system probes, styled colours, text and
// glyph layout, element painters, 32-bit bitmaps with glow, and the glow settings. Each lives in
// its own file pair; callers include this header.
#pragma once
#include "orvanta/ovBitmaps.h"
#include "orvanta/ovDrawTypes.h"
#include "orvanta/ovElementPainters.h"
#include "orvanta/ovGlowEffect.h"
#include "orvanta/ovOSProbes.h"
#include "orvanta/ovStyledColors.h"
#include "orvanta/ovTextLayout.h"
