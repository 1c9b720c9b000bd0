// tests/platform/vcl/FormsTest.cpp
// Forms, the application's loops and exception handling, the screen.
#include "StreamedForm.h"
#include "VclTestSupport.h"

#include "platform/rtl/Thread.h"
#include "platform/rtl/Units.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Resources.h"
#include "platform/win/SystemMetrics.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

using namespace vcl;
using namespace vcltest;

namespace {

// Form text whose panel names a property that TStreamedPanel lacks, so reading it is expected to
// raise rtl::EReadError partway through the read.
constexpr char BrokenFormText[] = R"(object BrokenForm: TBrokenForm
  ClientWidth = 100
  object Panel1: TStreamedPanel
    NoSuchProperty = 1
  end
end
)";

// The class exists only so CreateForm has something to construct and stream the broken text into;
// it adds no members of its own.
class TBrokenForm : public TForm {
    RTL_CLASS(TBrokenForm, TForm)
public:
    explicit TBrokenForm(rtl::TComponent* AOwner) : TForm(AOwner) {}
};

RTL_DESCRIBE(TBrokenForm, B) {}

// The length comes from strlen, so the terminating null is not part of the registered bytes.
const TResourceRegistration BrokenResource("TBROKENFORM",
                                           reinterpret_cast<const unsigned char*>(BrokenFormText),
                                           std::strlen(BrokenFormText));

class FormsTest : public testing::Test {
protected:
    // Each test starts with the streamed classes registered and an empty shared log, so traces
    // show only that test's messages.
    void SetUp() override {
        RegisterStreamedClasses();
        Log().clear();
    }
    // Pumping first handles whatever a test left queued, such as a release or a posted close,
    // before the next test's forms exist.
    void TearDown() override {
        Pump();
        Log().clear();
    }
};

TEST_F(FormsTest, CreateFormReadsTheResourceBeforeOnCreateAndBecomesTheMainForm) {
    // This CreateForm is expected to make the new form the main form, so no main form may exist
    // beforehand.
    ASSERT_EQ(Application()->GetMainForm(), nullptr);
    TStreamedForm* Form = nullptr;
    Application()->CreateForm(TStreamedForm::StaticClassInfo(), Form);
    TOwned<TStreamedForm> Owned(Form);
    ASSERT_NE(Form, nullptr);
    EXPECT_EQ(Application()->GetMainForm(), Form);
    EXPECT_EQ(Form->GetOwner(), Application());
    // PanelsThereAtCreate is recorded in OnCreate, so true here means the resource was read before
    // OnCreate ran.
    EXPECT_TRUE(Form->PanelsThereAtCreate);
    EXPECT_EQ(Form->GetCaption(), "Streamed  - form");
    EXPECT_EQ(Form->GetBorderStyle(), bsSingle);
    EXPECT_EQ(Form->GetBorderIcons(), (TBorderIcons{biSystemMenu, biMinimize}));
    EXPECT_EQ(Form->GetClientRect(), Rect(0, 0, 240, 120));
    EXPECT_EQ(Form->Panel1->GetBoundsRect(), Bounds(0, 0, 240, 30));
    EXPECT_EQ(Form->Panel2->GetBoundsRect(), Bounds(0, 30, 240, 90));
    EXPECT_EQ(Form->Panel1->GetCursor(), crHandPoint);
    EXPECT_EQ(Form->Panel1->GetStyleElements(), (TStyleElements{seClient, seBorder}));
    // Panel2 gets tab order 0, which makes it the first tab stop that Show is expected to focus.
    EXPECT_EQ(Form->Panel2->GetTabOrder(), 0);
    EXPECT_EQ(Form->Panel1->GetTabOrder(), 1);
    EXPECT_TRUE(Form->Panel1->OnClick);

    // The window style must follow bsSingle and the border icons: a caption, and a minimize box
    // without a maximize box.
    const win::LONG_PTR Style = win::GetWindowLongPtr(Form->Handle(), win::GWL_STYLE);
    EXPECT_EQ(Style & win::WS_CAPTION, win::LONG_PTR(win::WS_CAPTION));
    EXPECT_EQ(Style & (win::WS_MINIMIZEBOX | win::WS_MAXIMIZEBOX), win::LONG_PTR(win::WS_MINIMIZEBOX));

    Form->Show();
    // Show centres the form on its 240 by 120 client size; on a 1920 by 1080 screen Left is (1920
    // - 240) / 2 = 840 and Top is (1080 - 120) / 2 = 480.
    EXPECT_EQ(Form->GetLeft(), (win::GetSystemMetrics(win::SM_CXSCREEN) - 240) / 2);
    EXPECT_EQ(Form->GetTop(), (win::GetSystemMetrics(win::SM_CYSCREEN) - 120) / 2);
    Pump();
    // The pixel at (100, 60) lies in Panel2, whose bounds cover y from 30 to 120, so it is
    // expected to be yellow once painting is pumped.
    EXPECT_EQ(GrabWindow(Form->Handle()).Rgb(100, 60), Rgb(clYellow));
    EXPECT_TRUE(Form->Panel2->Focused()); // the first tab stop
}

TEST_F(FormsTest, AFormThatFailsToReadIsFreedAndNotKept) {
    TBrokenForm* Form = nullptr;
    // After the failed read the out reference must stay null and the application must own nothing,
    // so the half-read form is not left behind.
    EXPECT_THROW(Application()->CreateForm(TBrokenForm::StaticClassInfo(), Form), rtl::EReadError);
    EXPECT_EQ(Form, nullptr);
    EXPECT_EQ(Application()->GetMainForm(), nullptr);
    EXPECT_EQ(Application()->GetComponentCount(), 0);
}

TEST_F(FormsTest, MDIStylesAreRefused) {
    // Each MDI style must be refused with EInvalidOperation; ADD_FAILURE marks a call that returns
    // normally, and afterwards the style must still be fsNormal with no client window.
    TOwned<TPlainForm> Form(Make<TPlainForm>(nullptr));
    for (TFormStyle Style : {fsMDIForm, fsMDIChild}) {
        try {
            Form->SetFormStyle(Style);
            ADD_FAILURE() << "no exception";
        } catch (const rtl::EInvalidOperation& E) {
            EXPECT_EQ(E.Message(), "MDI forms are not supported");
        }
    }
    EXPECT_EQ(Form->GetFormStyle(), fsNormal);
    EXPECT_EQ(Form->GetClientHandle(), nullptr);
}

// --- closing

struct TCloseCase {
    // The action OnClose hands back, and the visibility and freeing expected as a result.
    TCloseAction Action;
    bool Visible;
    bool Freed;
};

// Counts OnClose calls and overwrites the action with the chosen one; Destroyed is set from
// OnDestroy.
struct TCloseHandler {
    TCloseAction Action = caHide;
    int Closes = 0;
    bool Destroyed = false;
    void Close(rtl::TObject*, TCloseAction& AAction) {
        ++Closes;
        AAction = Action;
    }
    void Destroy(rtl::TObject*) { Destroyed = true; }
};

TEST_F(FormsTest, CloseDoesWhatOnCloseAsksFor) {
    // caNone leaves the form shown, caMinimize leaves it shown but minimized, caHide hides it and
    // only caFree destroys it.
    const TCloseCase Cases[] = {
        {caHide, false, false},
        {caNone, true, false},
        {caFree, false, true},
        {caMinimize, true, false},
    };
    for (const TCloseCase& Case : Cases) {
        // The action's number names the failing case in the test output.
        SCOPED_TRACE(int(Case.Action));
        TCloseHandler Handler;
        Handler.Action = Case.Action;
        auto* Form = Make<TPlainForm>(nullptr);
        Form->OnClose = rtl::MakeEvent<&TCloseHandler::Close>(&Handler);
        Form->OnDestroy = rtl::MakeEvent<&TCloseHandler::Destroy>(&Handler);
        Form->Show();
        Pump();
        Form->Close();
        EXPECT_FALSE(Handler.Destroyed); // a freed form goes once the queued messages are handled
        Pump();
        EXPECT_EQ(Handler.Closes, 1);
        EXPECT_EQ(Handler.Destroyed, Case.Freed);
        // A freed form must not be touched again; the test frees only the forms that survive the
        // close.
        if (!Case.Freed) {
            EXPECT_EQ(Form->GetVisible(), Case.Visible);
            EXPECT_EQ(Form->GetWindowState(), Case.Action == caMinimize ? wsMinimized : wsNormal);
            Form->Free();
        }
    }
}

TEST_F(FormsTest, ShowModalRunsUntilModalResultWithTheOtherFormsDisabled) {
    TOwned<TPlainForm> Main(Make<TPlainForm>(nullptr));
    Main->Show();
    Pump();
    TOwned<TPlainForm> Dialog(Make<TPlainForm>(nullptr));
    // Show records whether the main form's window is enabled while the modal loop runs; Close
    // counts the closes.
    struct THandler {
        TPlainForm* Main;
        bool MainEnabledWhileModal = true;
        int Closes = 0;
        void Show(rtl::TObject*) { MainEnabledWhileModal = win::IsWindowEnabled(Main->Handle()); }
        void Close(rtl::TObject* Sender, TCloseAction& AAction) {
            // The first close is refused; the second goes through.
            if (++Closes == 1) {
                AAction = caNone;
                // Refusing the close and posting another WM_CLOSE makes the modal loop see a
                // second close, which leaves the action alone and so ends ShowModal.
                win::PostMessage(static_cast<TPlainForm*>(Sender)->Handle(), win::WM_CLOSE, 0, 0);
            }
        }
    } Handler{Main.get()};
    Dialog->OnShow = rtl::MakeEvent<&THandler::Show>(&Handler);
    Dialog->OnClose = rtl::MakeEvent<&THandler::Close>(&Handler);
    // Posted before ShowModal, so the first close arrives only once the modal loop is running.
    win::PostMessage(Dialog->Handle(), win::WM_CLOSE, 0, 0);

    // Ending the loop through a close is expected to give mrCancel.
    EXPECT_EQ(Dialog->ShowModal(), mrCancel);
    EXPECT_EQ(Handler.Closes, 2);
    EXPECT_FALSE(Handler.MainEnabledWhileModal);
    EXPECT_TRUE(win::IsWindowEnabled(Main->Handle()));
    EXPECT_FALSE(Dialog->GetVisible());
    // After ShowModal returns, the main form must be enabled again and the dialog hidden and no
    // longer marked fsModal.
    EXPECT_FALSE(Dialog->GetFormState().Contains(fsModal));

    Dialog->Show();
    // A form that is already visible must not be shown modally.
    EXPECT_THROW(Dialog->ShowModal(), rtl::EInvalidOperation);
}

TEST_F(FormsTest, ReleaseFreesTheFormAfterTheMessagesAlreadyQueued) {
    TCloseHandler Handler;
    auto* Form = Make<TPlainForm>(nullptr);
    Form->OnDestroy = rtl::MakeEvent<&TCloseHandler::Destroy>(&Handler);
    auto* C = Make<TRecordingControl>(Form);
    C->SetParent(Form);
    C->Tag = "C";
    C->SetBounds(0, 0, 20, 20);
    Form->Show();
    Pump();
    Log().clear();
    // The message is posted before Release, so it must still reach C before the form goes, as the
    // trace at the end checks.
    win::PostMessage(C->Handle(), 0x504, 0, 0);
    Form->Release();
    // Release only queues the destruction, so OnDestroy has not run yet.
    EXPECT_FALSE(Handler.Destroyed);
    Pump();
    EXPECT_TRUE(Handler.Destroyed);
    EXPECT_EQ(Trace({"WM_PARENTBGCHANGED"}), std::vector<std::string>{"C:WM_PARENTBGCHANGED"});
}

// --- the loops

TEST_F(FormsTest, RunShowsTheMainFormAndEndsWhenItCloses) {
    TStreamedForm* Form = nullptr;
    Application()->CreateForm(Form);
    TOwned<TStreamedForm> Owned(Form);
    struct THandler {
        int Shows = 0;
        void Show(rtl::TObject*) { ++Shows; }
    } Handler;
    Form->OnShow = rtl::MakeEvent<&THandler::Show>(&Handler);
    // The close is queued before Run, so Run shows the main form once, handles the close and
    // returns without setting Terminated.
    win::PostMessage(Form->Handle(), win::WM_CLOSE, 0, 0);
    Application()->Run();
    EXPECT_EQ(Handler.Shows, 1);
    EXPECT_TRUE(win::IsWindowVisible(Form->Handle()));
    EXPECT_FALSE(Application()->GetTerminated());
}

// The main form's window going away without the form asking (the desktop destroyed it) leaves
// nothing to run for; a window the form recreates itself, or another form's, does not end the loop.
TEST_F(FormsTest, RunEndsWhenTheMainFormsWindowIsDestroyedFromOutside) {
    struct TCase {
        const char* What;
        bool OnMainForm;
        bool FromOutside;
        // Ends means the loop stops on its own, so the main form's OnClose never runs.
        bool Ends; // without the close posted after the action
    };
    const TCase Cases[] = {
        {"main form's window destroyed from outside", true, true, true},
        {"main form recreating its window", true, false, false},
        {"another form's window destroyed from outside", false, true, false},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.What);
        TStreamedForm* Main = nullptr;
        Application()->CreateForm(Main);
        TOwned<TStreamedForm> OwnedMain(Main);
        // An unowned second form, shown so it has a window that can be destroyed from outside.
        TOwned<TForm> Other(rtl::Create<TForm>(nullptr));
        Other->Show();
        TCustomForm* Target = C.OnMainForm ? static_cast<TCustomForm*>(Main) : Other.get();
        struct TScript {
            const TCase* Case;
            TCustomForm* Main;
            TCustomForm* Target;
            int Idles = 0;
            int Closes = 0;
            bool Stuck = false;
            // Done is set to false so idle keeps firing; the first idle acts on the target, and
            // after 1000 idles the loop is stopped and marked Stuck rather than hanging the test.
            void Idle(rtl::TObject*, bool& Done) {
                Done = false;
                if (++Idles == 1) {
                    if (Case->FromOutside)
                        win::DestroyWindow(Target->Handle());
                    else
                        Target->RecreateWnd();
                    // When the main form's window was destroyed from outside there is no handle to
                    // post to, so only the loop ending by itself can return from Run.
                    if (Main->HandleAllocated())
                        win::PostMessage(Main->Handle(), win::WM_CLOSE, 0, 0);
                } else if (Idles > 1000) {
                    Stuck = true;
                    Application()->Terminate();
                }
            }
            void Close(rtl::TObject*, TCloseAction&) { ++Closes; }
        } Script{&C, Main, Target};
        Main->OnClose = rtl::MakeEvent<&TScript::Close>(&Script);
        Application()->OnIdle = rtl::MakeEvent<&TScript::Idle>(&Script);
        Application()->Run();
        // Cleared so the next case's loop does not call into a Script that has gone out of scope.
        Application()->OnIdle = {};
        EXPECT_FALSE(Script.Stuck) << "the loop ran on";
        EXPECT_EQ(Script.Closes, C.Ends ? 0 : 1);
        // A recreated window leaves a handle allocated; a window destroyed from outside leaves
        // none.
        EXPECT_EQ(Target->HandleAllocated(), !C.FromOutside);
        Pump();
    }
}

// A worker's Synchronize runs inside each of the loops, and its exceptions return to the worker.
TEST_F(FormsTest, SynchronizeCompletesInEveryLoop) {
    // Setup prepares the loop, Run enters it on the main thread, and End, synchronized from the
    // worker, makes that loop return.
    struct TLoop {
        const char* Name;
        std::function<void()> Setup;
        std::function<void()> Run;
        std::function<void()> End;
    };
    TStreamedForm* Main = nullptr;
    TPlainForm* Dialog = nullptr;
    TPopupMenu* Menu = nullptr;
    // Read by the ProcessMessages loop and set by that loop's End.
    std::atomic<bool> Ended{false};
    TModalResult Modal = mrNone;
    const TLoop Loops[] = {
        {"Run", [&] { Application()->CreateForm(Main); }, [&] { Application()->Run(); },
         [&] { Main->Close(); }},
        {"ShowModal", [&] { Dialog = Make<TPlainForm>(nullptr); }, [&] { Modal = Dialog->ShowModal(); },
         [&] { Dialog->SetModalResult(mrOk); }},
        {"Popup",
         [&] {
             Menu = Make<TPopupMenu>(nullptr);
             auto* Item = Make<TMenuItem>(Menu);
             Item->SetCaption("Item");
             Menu->GetItems()->Add(Item);
         },
         [&] { Menu->Popup(10, 10); }, [&] { Menu->CloseMenu(); }},
        {"ProcessMessages", [] {},
         [&] {
             while (!Ended) {
                 Application()->ProcessMessages();
                 std::this_thread::sleep_for(std::chrono::milliseconds(1));
             }
         },
         [&] { Ended = true; }},
    };
    for (const TLoop& Loop : Loops) {
        SCOPED_TRACE(Loop.Name);
        Loop.Setup();
        bool RanOnMain = false;
        std::string Failure;
        // Each Synchronize blocks the worker until the main thread's loop runs it; the last one
        // ends the loop, so Run returns and the join can complete.
        std::thread Worker([&] {
            rtl::TThread::Synchronize([&] { RanOnMain = rtl::TThread::IsMainThread(); });
            try {
                // An exception thrown in the synchronized call is expected to come back out of
                // Synchronize in the worker, not in the loop.
                rtl::TThread::Synchronize([] { throw rtl::EConvertError("from the loop"); });
            } catch (const rtl::Exception& E) {
                Failure = E.Message();
            }
            rtl::TThread::Synchronize(Loop.End);
        });
        Loop.Run();
        Worker.join();
        EXPECT_TRUE(RanOnMain);
        EXPECT_EQ(Failure, "from the loop");
    }
    // Only the ShowModal loop sets Modal, and its End chose mrOk.
    EXPECT_EQ(Modal, mrOk);
    Main->Free();
    Dialog->Free();
    Menu->Free();
}

// --- exceptions

TEST_F(FormsTest, HandlerExceptionsReachTheSenderAndOnlyTheLoopHandsThemToTheApplication) {
    TOwned<TPlainForm> Form(Make<TPlainForm>(nullptr));
    auto* C = Make<TRecordingControl>(Form.get());
    C->SetParent(Form.get());
    C->SetBounds(0, 0, 20, 20);
    // WM_USER throws; every other message returns false.
    C->Answer = [](TMessage& M) {
        if (M.Msg == win::WM_USER)
            throw rtl::EConvertError("bad value");
        return false;
    };
    Form->Show();
    Pump();
    // A message sent directly, through Perform or SendMessage, must let the exception reach the
    // sender.
    EXPECT_THROW(C->Perform(win::WM_USER, 0, 0), rtl::EConvertError);
    EXPECT_THROW(win::SendMessage(C->Handle(), win::WM_USER, 0, 0), rtl::EConvertError);

    struct THandler {
        std::vector<std::string> Seen;
        void Handle(rtl::TObject*, const std::exception& E) { Seen.push_back(E.what()); }
    } Handler;
    Application()->OnException = rtl::MakeEvent<&THandler::Handle>(&Handler);
    // A posted message is dispatched by the loop, which hands the exception to OnException instead
    // of letting it escape ProcessMessages.
    win::PostMessage(C->Handle(), win::WM_USER, 0, 0);
    Application()->ProcessMessages();
    Application()->OnException = nullptr;
    EXPECT_EQ(Handler.Seen, std::vector<std::string>{"bad value"});

    // With no OnException set, the loop is expected to write the exception's class and message to
    // stderr.
    testing::internal::CaptureStderr();
    win::PostMessage(C->Handle(), win::WM_USER, 0, 0);
    Application()->ProcessMessages();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Exception EConvertError: bad value\n");
}

// --- the screen and shutting down

TEST_F(FormsTest, TheScreenKnowsItsSizeAndTheForms) {
    EXPECT_EQ(Screen()->GetWidth(), win::GetSystemMetrics(win::SM_CXSCREEN));
    EXPECT_EQ(Screen()->GetHeight(), win::GetSystemMetrics(win::SM_CYSCREEN));
    // Forms from earlier tests may still be counted, so the new form is expected at index Before.
    const int Before = Screen()->GetFormCount();
    auto* Form = Make<TPlainForm>(nullptr);
    ASSERT_EQ(Screen()->GetFormCount(), Before + 1);
    EXPECT_EQ(Screen()->GetForm(Before), Form);
    Form->Free();
    EXPECT_EQ(Screen()->GetFormCount(), Before);
}

TEST_F(FormsTest, FinalizingTheUnitsFreesTheApplicationsForms) {
    TStreamedForm* Form = nullptr;
    Application()->CreateForm(Form);
    const int Destroyed = TStreamedForm::Destroyed;
    // Finalizing the units must destroy the application's forms and leave a fresh application with
    // no components and no main form.
    rtl::InitializeUnits();
    rtl::FinalizeUnits();
    EXPECT_EQ(TStreamedForm::Destroyed, Destroyed + 1);
    EXPECT_EQ(Application()->GetComponentCount(), 0); // a new application
    EXPECT_EQ(Application()->GetMainForm(), nullptr);
}

} // namespace
