// tests/demo/DemoFormFixture.cpp
#include "DemoFormFixture.h"

#include "platform/rtl/Collection.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/Rtti.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Identifiers.h"
#include "platform/win/Painting.h"
#include "platform/win/Shell.h"
#include "platform/win/backends/HeadlessBackend.h"
#include "zephra/ZPControls.h"

#include <charconv>
#include <cstdio>
#include <sstream>

namespace demotest {

namespace {

// Implements the demo-form fixture. SetUp installs a manually stepped animation engine whose clock
// is the fixture's Now and a shell hook that records spawn requests instead of running them, parks
// the pointer at (1900, 1000) and only then has the application create and show Form1. Step
// advances Now and the engine together and then pumps, so tweens move only when a test steps. Prop
// walks a dotted property path through RTTI and turns the final value into text (enum and set
// names, colour and cursor identifiers, shortest round-trip floats, component or handler names),
// and TPaintSpy hooks a control's window procedure to log each WM_PAINT with the control's Value.
std::string OrdinalText(const rtl::TTypeInfo* AType, int64_t AValue) {
    switch (AType->Kind) {
    case rtl::tkEnumeration:
        return rtl::GetEnumName(AType, AValue);
    case rtl::tkSet:
        return rtl::SetToString(AType, uint64_t(AValue));
    default:
        if (AType->Name == "TColor") {
            const std::string Ident = vcl::ColorToIdent(vcl::TColor(AValue));
            if (!Ident.empty())
                return Ident;
            // A colour with no identifier prints as "$" and eight uppercase hex digits, so
            // 0x000080FF gives "$000080FF".
            char Hex[16];
            std::snprintf(Hex, sizeof Hex, "$%08X", unsigned(AValue));
            return Hex;
        }
        if (AType->Name == "TCursor")
            return vcl::CursorToIdent(int(AValue));
        // Only types named TColor or TCursor get identifier text; any other ordinal prints in
        // decimal.
        return std::to_string(AValue);
    }
}

// The shortest text that reads back as the same double.
std::string FloatText(double AValue) {
    // to_chars with no format gives the shortest text that reads back as the same double: 1.0
    // prints "1" and 0.32 prints "0.32".
    char Text[64];
    const auto End = std::to_chars(Text, Text + sizeof Text, AValue).ptr;
    return std::string(Text, End);
}

} // namespace

// The control's current window procedure is saved before being replaced, so Spy can forward every
// message and Detach can put it back; each Attach needs a Detach, which the destructor also makes.
void TPaintSpy::Attach(vcl::TControl* AControl, std::vector<TPaint>* ALog) {
    FControl = AControl;
    FLog = ALog;
    FOld = AControl->GetWindowProc();
    AControl->SetWindowProc(vcl::TWndMethod::Make<&TPaintSpy::Spy>(this));
}

TPaintSpy::~TPaintSpy() { Detach(); }

// Restores only while attached and then clears FControl, so a second Detach, or the destructor
// after one, does nothing.
void TPaintSpy::Detach() {
    if (FControl)
        FControl->SetWindowProc(FOld);
    FControl = nullptr;
}

// Value is read through RTTI before forwarding, so the log holds the value the paint is about to
// draw; the control must publish a property named "Value".
void TPaintSpy::Spy(vcl::TMessage& Message) {
    if (Message.Msg == win::WM_PAINT) {
        const rtl::TRttiProperty* Value = rtl::FindProperty(FControl->ClassType(), "Value");
        FLog->push_back({FControl->GetName(), Value->GetFloat(FControl)});
    }
    FOld(Message);
}

void DemoForm::Pump() {
    vcl::Application()->ProcessMessages();
    win::PresentWindows();
}

void DemoForm::SetUp() {
    // Seeding makes the handlers' random draws repeat from run to run.
    rtl::SetRandSeed(1);
    // The engine reads time from this lambda, so only Step moves its clock; the raw pointer is
    // taken before ownership moves into InstallAnimationThread.
    auto E = zephra::TZPAnimationThread::CreateManual([this] { return Now; });
    Engine = E.get();
    zephra::InstallAnimationThread(std::move(E));
    // Returning true reports the spawn as done while only recording its arguments and directory.
    win::SetShellSpawnHook([this](const std::vector<std::string>& AArgs, const std::string& ADirectory) {
        Spawns.push_back({AArgs, ADirectory});
        return true;
    });
    // The pointer starts far off the form so no control starts hot.
    win::GetHeadlessBackend()->MoveMouse(1900, 1000);
    vcl::Application()->CreateForm(demo::Form1);
    Form = demo::Form1;
    Form->Show();
    Pump();
}

// The global Form1 is cleared so it does not point at the freed form, and messages are pumped
// before the engine and shell hook are removed.
void DemoForm::TearDown() {
    if (Form)
        Form->Free();
    demo::Form1 = nullptr;
    Pump();
    zephra::InstallAnimationThread(nullptr);
    win::SetShellSpawnHook(nullptr);
}

// The delta goes to the engine before it processes, so Step(0) runs the engine without moving
// time.
void DemoForm::Step(double ADelta) {
    Now += ADelta;
    Engine->SetDeltaTime(ADelta);
    Engine->ProcessAnimations();
    Pump();
}

void DemoForm::Steps(int ACount) {
    for (int I = 0; I < ACount; ++I)
        Step();
}

// Pumping after the move lets the control see the pointer before the press; afterwards the pointer
// returns to (1900, 1000) so the next test step does not start hot.
void DemoForm::Click(vcl::TControl* AControl) {
    const vcl::TPoint Centre =
        AControl->ClientToScreen(vcl::TPoint{AControl->GetWidth() / 2, AControl->GetHeight() / 2});
    auto* Screen = win::GetHeadlessBackend();
    Screen->MoveMouse(Centre.X, Centre.Y);
    Pump();
    Screen->PressButton();
    Screen->ReleaseButton();
    Pump();
    Screen->MoveMouse(1900, 1000);
    Pump();
}

// Splits the path on dots; the first part names a component of the form, a "[n]" suffix indexes a
// collection, and each later part is a published property. For "ovGPMeter1.ScaleSections[0].Color"
// the walk goes meter, collection item 0, then the colour ordinal. Failures come back as "<no
// ...>" text, not exceptions, so a mismatch shows which part failed.
std::string DemoForm::Prop(const std::string& APath) const {
    std::vector<std::string> Parts;
    std::string Part;
    std::istringstream In(APath);
    while (std::getline(In, Part, '.'))
        Parts.push_back(Part);
    rtl::TObject* Object = Form->FindComponent(Parts[0]);
    if (!Object)
        return "<no component " + Parts[0] + ">";
    for (size_t I = 1; I < Parts.size(); ++I) {
        std::string Name = Parts[I];
        int Index = -1;
        if (const size_t Bracket = Name.find('['); Bracket != std::string::npos) {
            Index = std::stoi(Name.substr(Bracket + 1));
            Name.resize(Bracket);
        }
        const rtl::TRttiProperty* P = rtl::FindProperty(Object->ClassType(), Name);
        if (!P)
            return "<no property " + Name + ">";
        const rtl::TTypeInfo* Type = P->PropertyType();
        const bool Last = I + 1 == Parts.size();
        switch (Type->Kind) {
        // An object-valued property: with an index it picks a collection item; as the last part it
        // prints nil, a component name, the string list with a newline after each line, or else
        // the class name.
        case rtl::tkClass: {
            rtl::TObject* Child = P->GetObject(Object);
            if (Index >= 0 && Child) {
                auto* Items = rtl::As<rtl::TCollection>(Child);
                if (Index >= Items->Count())
                    return "<no item " + std::to_string(Index) + ">";
                Child = Items->GetItem(Index);
            }
            if (Last) {
                if (!Child)
                    return "nil";
                if (auto* Component = dynamic_cast<rtl::TComponent*>(Child))
                    return Component->GetName();
                if (auto* Strings = dynamic_cast<rtl::TStrings*>(Child)) {
                    std::string Text;
                    for (int L = 0; L < Strings->Count(); ++L)
                        Text += Strings->Get(L) + "\n";
                    return Text;
                }
                return Child->ClassName();
            }
            Object = Child;
            break;
        }
        case rtl::tkFloat:
            return FloatText(P->GetFloat(Object));
        case rtl::tkUString:
            return P->GetString(Object);
        // A handler prints as its name only if one of these listed form methods, bound to the
        // form, has the same code and data; any other assigned handler gives "<unknown handler>".
        case rtl::tkMethod: {
            const rtl::TMethod M = P->GetMethod(Object);
            if (!M.Assigned())
                return "nil";
            for (const char* Handler :
                 {"ovGPButton5Click", "ovGPButton1Click", "ovGPButton2Click", "ZPPageView1ChangePage", "DurationChange",
                  "ovGPHVMeter1GetArrowColor", "ovGPHVMeter1GetProgressColor", "ovGPMeter1201GetArrowColor",
                  "ovButton10Click", "FormDestroy"}) {
                const rtl::TRttiMethod* Known = rtl::FindMethod(Form->ClassType(), Handler);
                if (Known && Known->Bind(Form).Id == M.Id && M.Data == Known->Bind(Form).Data)
                    return Handler;
            }
            return "<unknown handler>";
        }
        default:
            return OrdinalText(Type, P->GetOrdinal(Object));
        }
    }
    // Reached only when the path is a single component name, which then reads as its class name.
    return Object->ClassName();
}

// Counts only direct children of the form, so a transition view parented elsewhere is not counted.
int DemoForm::TransitionViews() const {
    int Count = 0;
    for (int I = 0; I < Form->GetControlCount(); ++I)
        if (dynamic_cast<zephra::TZPTransitionView*>(Form->GetControl(I)))
            ++Count;
    return Count;
}

} // namespace demotest
