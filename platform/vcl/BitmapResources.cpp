// platform/vcl/BitmapResources.cpp: bitmaps read from modules' bitmap resources
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Resources.h"

namespace vcl {

// Looks up a bitmap resource by name in AInstance and loads its bytes. A missing resource raises
// EResNotFound naming it.
void TBitmap::LoadFromResourceName(win::HMODULE AInstance, std::string_view AName) {
    const TResource* R = FindResource(AInstance, AName, RT_BITMAP);
    if (!R)
        throw EResNotFound(std::string("Resource ").append(AName).append(" not found"));
    LoadFromStream(std::span(reinterpret_cast<const uint8_t*>(R->Data.data()), R->Data.size()));
}

} // namespace vcl
