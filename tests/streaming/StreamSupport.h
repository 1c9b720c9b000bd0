// What the streaming tests share: a root form with a handler for every event signature the units
// publish and a field of each component class a form may need to create by name, and the kinds a
// published member may have.
#pragma once
#include "orvanta/ovControls.h"
#include "orvanta/ovExtControls.h"
#include "orvanta/ovGPMeters.h"
#include "orvanta/ovImageCollection.h"
#include "orvanta/ovModernControls.h"
#include "platform/rtl/Rtti.h"
#include "platform/vcl/Actions.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "zephra/ZPDXView.h"

#include <string>
#include <utility>

namespace streamtest {

// A published member's kind as the tables write it: one letter after the name.
enum class TKind {
    Color,  // c: an integer of the colour type, read from colour names and numbers
    Enum,   // e: an enumeration other than Boolean, read by its names
    Set,    // s: a set, [a,b]
    Bool,   // b
    Int,    // i: an integer that is neither a colour nor a cursor
    Cursor, // u: an integer of the cursor type, read from cursor names
    Float,  // f
    Text,   // t
    Event,  // v: a handler of the form, by name
    Object, // o: an owned persistent, or a reference to another component
    Record, // r: a record of numbers, written as a list
    Other,  //    pointers and class references: never published for forms
};

// The kind a property's type information gives, in the tables' terms.
TKind KindOf(const rtl::TTypeInfo* AType);
const char* KindName(TKind AKind);

// The form every test text is read into. Its handlers take any arguments and do nothing; its fields
// only name classes a form may create without their being registered.
class TStreamRoot : public vcl::TForm {
    RTL_CLASS(TStreamRoot, vcl::TForm)
public:
    explicit TStreamRoot(rtl::TComponent* AOwner) : vcl::TForm(AOwner) {}

    template <class R, class... A> R Handle(A...) {
        if constexpr (!std::is_void_v<R>)
            return R{};
    }

    vcl::TAction* RefAction = nullptr;
    vcl::TPopupMenu* RefPopupMenu = nullptr;
    orvanta::TovCustomImageCollection* RefImageCollection = nullptr;
};

// The name of the root's handler whose signature fits an event type; empty when there is none.
std::string HandlerFor(const rtl::TTypeInfo* AEventType);

} // namespace streamtest
