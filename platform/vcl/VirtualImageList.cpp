// platform/vcl/VirtualImageList.cpp
// TVirtualImageList's description and its registration for streaming.
#include "platform/rtl/Units.h"
#include "platform/vcl/ImageLists.h"

RTL_KEEP_UNIT;

namespace vcl {

// Publishes each listed property and the OnChange event by name.
RTL_DESCRIBE(TVirtualImageList, B) {
    for (const char* Name : {"AllocBy", "BlendColor", "BkColor", "ColorDepth", "DrawingStyle", "Height",
                             "ImageType", "Masked", "ShareImages", "Width", "OnChange"})
        B.Publish(Name);
}

namespace {

// The unit "VirtualImageList" has no dependencies; the two lambdas register and unregister
// TVirtualImageList's class information.
const rtl::TUnitRegistration Registration(
    "VirtualImageList", {}, [] { rtl::RegisterClasses({TVirtualImageList::StaticClassInfo()}); },
    [] { rtl::UnRegisterClasses({TVirtualImageList::StaticClassInfo()}); });

} // namespace

} // namespace vcl
