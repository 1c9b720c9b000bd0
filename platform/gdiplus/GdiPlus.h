// platform/gdiplus/GdiPlus.h
// Everything the vector API offers, for callers that use most of it.
#pragma once
#include "platform/gdiplus/Bitmaps.h"
#include "platform/gdiplus/Brushes.h"
#include "platform/gdiplus/Graphics.h"
#include "platform/gdiplus/Paths.h"
#include "platform/gdiplus/Pens.h"
#include "platform/gdiplus/RecordingBackend.h"
#include "platform/gdiplus/Startup.h"
#include "platform/gdiplus/Text.h"
#include "platform/gdiplus/Types.h"
