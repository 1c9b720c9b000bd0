// platform/gdi/Gdi.h
// Everything gdi offers, for callers that use most of it.
#pragma once
#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/Blits.h"
#include "platform/gdi/DeviceContexts.h"
#include "platform/gdi/FontEnum.h"
#include "platform/gdi/Fonts.h"
#include "platform/gdi/ImageLists.h"
#include "platform/gdi/Objects.h"
#include "platform/gdi/Regions.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/SystemColors.h"
#include "platform/gdi/Text.h"
#include "platform/gdi/Types.h"
