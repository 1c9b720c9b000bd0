// A class declared with RTL_CLASS whose RTL_DESCRIBE was forgotten: must not link.
#include "platform/rtl/Component.h"

class TNoDescribe : public rtl::TComponent {
    RTL_CLASS(TNoDescribe, rtl::TComponent)
public:
    using rtl::TComponent::TComponent;
};

int main() {
    TNoDescribe* Object = rtl::Create<TNoDescribe>(nullptr);
    const bool Named = Object->ClassName() == "TNoDescribe";
    Object->Free();
    return Named ? 0 : 1;
}
