/*
 * Makes TStreamRoot's type description and maps type information to the tests' kinds. Each event
 * type in THandledEvents gets one handler method, named by its position in the tuple, built from
 * Handle for that event's return and argument types; three reference fields are described after
 * them. HandlerFor then finds a handler by signature, and KindOf and KindName turn a property's
 * type into a kind and that kind into words.
 */
#include "StreamSupport.h"

#include "platform/rtl/Strings.h"

#include <tuple>
#include <utility>

namespace streamtest {

namespace {

// Left undefined, so a tuple entry that is not an rtl::TEvent of a function type fails to compile.
template <class Ev> struct TSignatureOf;
template <class R, class... A> struct TSignatureOf<rtl::TEvent<R(A...)>> {
    // Handle instantiated for this event's own return and argument types.
    static constexpr auto Handler = &TStreamRoot::Handle<R, A...>;
};

// Every event type a registered class publishes; a signature missing here shows as an event the
// round trip cannot bind.
using THandledEvents = std::tuple<
    rtl::TNotifyEvent, vcl::TMouseEvent, vcl::TMouseMoveEvent, vcl::TKeyEvent, vcl::TKeyPressEvent,
    vcl::TContextPopupEvent, vcl::TCanResizeEvent, vcl::TMouseWheelEvent, vcl::TMouseWheelUpDownEvent,
    vcl::TConstrainedResizeEvent, vcl::TDragDropEvent, vcl::TDragOverEvent, vcl::TEndDragEvent,
    vcl::TStartDragEvent, vcl::TStartDockEvent, vcl::TDockDropEvent, vcl::TDockOverEvent,
    vcl::TGetSiteInfoEvent, vcl::TUnDockEvent, vcl::TGestureEvent, vcl::TDrawItemEvent,
    vcl::TMeasureItemEvent, vcl::TScrollEvent, vcl::TDrawPanelEvent, vcl::TLVAdvancedCustomDrawEvent,
    vcl::TLVAdvancedCustomDrawItemEvent, vcl::TLVAdvancedCustomDrawSubItemEvent, vcl::TLVChangeEvent,
    vcl::TLVChangingEvent, vcl::TLVCheckedItemEvent, vcl::TLVColumnClickEvent, vcl::TLVCompareEvent,
    vcl::TLVCustomDrawEvent, vcl::TLVCustomDrawItemEvent, vcl::TLVCustomDrawSubItemEvent,
    vcl::TLVDeletedEvent, vcl::TLVSelectItemEvent, vcl::TTBAdvancedCustomDrawBtnEvent,
    vcl::TTBAdvancedCustomDrawEvent, vcl::TTBCustomDrawBtnEvent, vcl::TTBCustomDrawEvent,
    vcl::TTVAdvancedCustomDrawEvent, vcl::TTVAdvancedCustomDrawItemEvent, vcl::TTVChangedEvent,
    vcl::TTVChangingEvent, vcl::TTVCollapsingEvent, vcl::TTVCustomDrawEvent, vcl::TTVCustomDrawItemEvent,
    vcl::TTVExpandedEvent, vcl::TTVExpandingEvent, vcl::TUDChangingEvent, vcl::TUDClickEvent,
    orvanta::TovButtonCloseUpEvent, orvanta::TovCanChangePageEvent, orvanta::TovDrawItemEvent,
    orvanta::TovDrawItemImageEvent, orvanta::TovDrawSubItemEvent, orvanta::TovGetColorEvent,
    orvanta::TovGetDrawItemParamsEvent, orvanta::TovOnFrameChangeEvent, orvanta::TovPaintButtonEvent,
    orvanta::TovPanelPaintEvent, orvanta::TovTreeViewCheckChangedEvent,
    orvanta::TovTreeViewCheckChangingEvent, orvanta::TovTreeViewCustomDrawItemTextEvent,
    orvanta::TovCreateFrameEvent, orvanta::TovFrameDestroyEvent, zephra::TOnRenderEvent>;

// The fold registers the handlers in tuple order, each named "Handle" plus its index: TNotifyEvent
// becomes Handle0 and TKeyPressEvent, fifth in the tuple, becomes Handle4. Reordering the tuple
// renames the handlers.
template <size_t... I> void DescribeHandlers(rtl::TClassBuilder<TStreamRoot>& B, std::index_sequence<I...>) {
    (B.Method<TSignatureOf<std::tuple_element_t<I, THandledEvents>>::Handler>("Handle" + std::to_string(I)),
     ...);
}

} // namespace

RTL_DESCRIBE(TStreamRoot, B) {
    DescribeHandlers(B, std::make_index_sequence<std::tuple_size_v<THandledEvents>>());
    B.Field("RefAction", &TStreamRoot::RefAction)
        .Field("RefPopupMenu", &TStreamRoot::RefPopupMenu)
        .Field("RefImageCollection", &TStreamRoot::RefImageCollection);
}

std::string HandlerFor(const rtl::TTypeInfo* AEventType) {
    // The first described method whose signature id equals the event type's wins.
    for (const auto& M : TStreamRoot::StaticClassInfo()->Methods)
        if (M->SignatureId() == AEventType->SignatureId)
            return M->Name();
    return "";
}

TKind KindOf(const rtl::TTypeInfo* T) {
    switch (T->Kind) {
    case rtl::tkInteger:
    case rtl::tkInt64:
        // Integer types are told apart only by their exact type name; any other integer type,
        // alias or not, reads as Int.
        if (T->Name == "TColor")
            return TKind::Color;
        if (T->Name == "TCursor")
            return TKind::Cursor;
        return TKind::Int;
    case rtl::tkEnumeration:
        // Boolean is an enumeration in the type information, so it is singled out by name.
        return T->Name == "Boolean" ? TKind::Bool : TKind::Enum;
    case rtl::tkSet:
        return TKind::Set;
    case rtl::tkFloat:
        return TKind::Float;
    case rtl::tkUString:
        return TKind::Text;
    case rtl::tkMethod:
        return TKind::Event;
    case rtl::tkClass:
        return TKind::Object;
    case rtl::tkRecord:
        return TKind::Record;
    default:
        // Pointers, class references and every other type kind end up here.
        return TKind::Other;
    }
}

const char* KindName(TKind AKind) {
    static const char* const Names[] = {"colour", "enumeration", "set",   "Boolean", "integer", "cursor",
                                        "float",  "string",      "event", "object",  "record",  "other"};
    // The table is indexed by the enumerator's value, so its twelve entries must stay in TKind's
    // declaration order.
    return Names[int(AKind)];
}

} // namespace streamtest
