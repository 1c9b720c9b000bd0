// tests/zephra/ZPAnimationTest.cpp
#include "zephra/ZPAnimation.h"

#include "platform/rtl/Units.h"
#include "support/ChildCheck.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iomanip>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace zephra;

// Every allocation of the program, so a test can see that a step makes none.
std::atomic<long> Allocations{0};

// Kept out of line: inlined into a new-expression, GCC takes free() for a mismatched deallocation.
[[gnu::noinline]] void* operator new(std::size_t ASize) {
    // Every new-expression in the program passes through this replacement, so the allocation test
    // can compare the count before and after one step. A zero size asks malloc for one byte, so
    // each successful call returns a distinct non-null pointer; a failed malloc throws as a
    // throwing operator new must.
    ++Allocations;
    if (void* P = std::malloc(ASize ? ASize : 1))
        return P;
    throw std::bad_alloc();
}
// Both deletes hand the block back to std::free because the replacement new took it from malloc.
// The sized form ignores the size.
[[gnu::noinline]] void operator delete(void* P) noexcept {
    std::free(P);
}
[[gnu::noinline]] void operator delete(void* P, std::size_t) noexcept {
    std::free(P);
}

namespace {

// ---------------------------------------------------------------------------------------------
// Fixtures

// A plain object whose setters count their calls and remember the thread they ran on.
class TTarget : public rtl::TObject {
    RTL_CLASS(TTarget, rtl::TObject)
public:
    double GetValue() const { return FValue; }
    // The write is noted before the possible throw. A raising write therefore still counts in
    // Writes and Threads, but it leaves FValue and Values unchanged.
    void SetValue(double AValue) {
        Note("Value");
        if (RaiseOnWrite)
            throw rtl::Exception("boom");
        FValue = AValue;
        Values.push_back(AValue);
    }

// Generates a getter, a setter that records the write under the stringized property name, and a
// value-initialised field F<Name>. The recorded name matches the one RTL_DESCRIBE publishes, so
// Writes("Point") counts SetPoint calls.
#define TARGET_PROPERTY(TType, Name)                                                                         \
    TType Get##Name() const {                                                                                \
        return F##Name;                                                                                      \
    }                                                                                                        \
    void Set##Name(const TType& AValue) {                                                                    \
        Note(#Name);                                                                                         \
        F##Name = AValue;                                                                                    \
    }                                                                                                        \
    TType F##Name{};

    TARGET_PROPERTY(float, Single)
    TARGET_PROPERTY(int32_t, Int)
    TARGET_PROPERTY(bool, Flag)
    TARGET_PROPERTY(TZPPoint, Point)
    TARGET_PROPERTY(TZPSize, Size)
    TARGET_PROPERTY(TZPColorF, Color)
    TARGET_PROPERTY(TZPMatrix3D, Matrix3D)
    TARGET_PROPERTY(TZPRect, Rect)
    TARGET_PROPERTY(TZPMatrix, Matrix)
#undef TARGET_PROPERTY

    int Writes(const std::string& AName) const {
        // A name that was never written gives zero, without inserting a key into the map.
        const auto It = FWrites.find(AName);
        return It == FWrites.end() ? 0 : It->second;
    }
    // Only the records are cleared; FValue and the F fields keep their values. A case can
    // therefore set a start value first and then count only the tween's own writes.
    void ForgetWrites() {
        FWrites.clear();
        Values.clear();
        Threads.clear();
    }

    // Tests assign FValue directly to set a start value without a setter call, so nothing is
    // recorded for it.
    double FValue = 0;
    bool RaiseOnWrite = false;
    // Values lists only successful SetValue writes, in order. Threads gets one entry per setter
    // call of any property.
    std::vector<double> Values;
    std::vector<std::thread::id> Threads;

private:
    void Note(const char* AName) {
        ++FWrites[AName];
        Threads.push_back(std::this_thread::get_id());
    }
    std::map<std::string, int> FWrites;
};

// Each getter/setter pair is published under the name the tests pass to tweens and to
// ZPSetValue/ZPGetValue. A name not listed here, such as "NoSuchProperty", has no property.
RTL_DESCRIBE(TTarget, B) {
    B.Published("Value", &TTarget::GetValue, &TTarget::SetValue)
        .Published("Single", &TTarget::GetSingle, &TTarget::SetSingle)
        .Published("Int", &TTarget::GetInt, &TTarget::SetInt)
        .Published("Flag", &TTarget::GetFlag, &TTarget::SetFlag)
        .Published("Point", &TTarget::GetPoint, &TTarget::SetPoint)
        .Published("Size", &TTarget::GetSize, &TTarget::SetSize)
        .Published("Color", &TTarget::GetColor, &TTarget::SetColor)
        .Published("Matrix3D", &TTarget::GetMatrix3D, &TTarget::SetMatrix3D)
        .Published("Rect", &TTarget::GetRect, &TTarget::SetRect)
        .Published("Matrix", &TTarget::GetMatrix, &TTarget::SetMatrix);
}

// Destructions of the counted animations below.
int Destroyed = 0;

// The counted classes add nothing but a destructor that bumps Destroyed. Tests can then tell
// exactly when an engine step, Clear or Free really deleted an animation.
class TCountedAnimation : public TZPAnimation {
    RTL_CLASS(TCountedAnimation, TZPAnimation)
public:
    using TZPAnimation::TZPAnimation;
    ~TCountedAnimation() override { ++Destroyed; }
};
RTL_DESCRIBE(TCountedAnimation, B) {}

class TCountedTween : public TZPValueTween {
    RTL_CLASS(TCountedTween, TZPValueTween)
public:
    using TZPValueTween::TZPValueTween;
    ~TCountedTween() override { ++Destroyed; }
};
RTL_DESCRIBE(TCountedTween, B) {}

// Handler calls as text: S = OnStart, P(t) = OnProcess, F = OnFinish, FP = OnFinishProc.
class TTrace {
public:
    // Attaching replaces whatever handlers were set before. FP tokens appear only when
    // AWithFinishProc asks for them.
    void Attach(TZPAnimation* AAnimation, bool AWithFinishProc = false) {
        AAnimation->OnStart = rtl::MakeEvent<&TTrace::Started>(this);
        AAnimation->OnProcess = rtl::MakeEvent<&TTrace::Processed>(this);
        AAnimation->OnFinish = rtl::MakeEvent<&TTrace::Finished>(this);
        if (AWithFinishProc)
            AAnimation->OnFinishProc = [this] { Tokens.push_back("FP"); };
    }
    void Started(rtl::TObject*) { Tokens.push_back("S"); }
    // The token keeps six significant digits while Times keeps the full double. For example,
    // 0.99999967 prints as P(1), so checks near the end read Times.
    void Processed(rtl::TObject*, double ANormalizedTime) {
        std::ostringstream S;
        S << "P(" << std::setprecision(6) << ANormalizedTime << ")";
        Tokens.push_back(S.str());
        Times.push_back(ANormalizedTime);
    }
    void Finished(rtl::TObject*) { Tokens.push_back("F"); }

    // The calls since the last Take, "·" for none.
    std::string Take() {
        // Tokens are joined with single spaces and then cleared, so each Take sees only the calls
        // made after the one before.
        std::string Result;
        for (const std::string& T : Tokens)
            Result += (Result.empty() ? "" : " ") + T;
        Tokens.clear();
        return Result.empty() ? "·" : Result;
    }

    std::vector<std::string> Tokens;
    std::vector<double> Times;
};

// A process handler that stops an animation (possibly its own).
class TStopper {
public:
    // Both pointers must be set before the handler can fire. The trace is written before the stop,
    // so the P token comes ahead of any F the stop causes.
    TTrace* Trace = nullptr;
    TZPAnimation* Victim = nullptr;
    void Processed(rtl::TObject* ASender, double ANormalizedTime) {
        Trace->Processed(ASender, ANormalizedTime);
        Victim->Stop();
    }
};

// The transaction stack and the Default transaction are process-wide. Every pushed level is popped
// and the default fields are restored, so a Disable or SetDuration in one test cannot leak into
// the next.
void ResetTransactions() {
    while (TZPTransaction::IsUpdating())
        TZPTransaction::EndUpdate();
    TZPTransaction* D = TZPTransaction::Default();
    D->Duration = ZPDefaultDuration;
    D->TimingFunction = DefaultTimingFunc;
    D->Delay = 0;
    D->RepeatCount = 0;
    D->Enabled = true;
}

// Compares the curves field by field, including the step fields, so two Bezier curves with equal
// points but different step settings count as different.
bool SameCurve(const TZPTimingFunction& A, const TZPTimingFunction& B) {
    return A.Kind == B.Kind && A.FirstPoint == B.FirstPoint && A.SecondPoint == B.SecondPoint &&
           A.Steps == B.Steps && A.Ceil == B.Ceil;
}

// Exact-enough comparison of the interpolated kinds.
void ExpectValue(const TZPValue& AActual, const TZPValue& AExpected) {
    // An ASSERT inside a void helper returns from the helper only. On a kind mismatch, the
    // per-field checks below are skipped rather than reading a value of the wrong kind.
    ASSERT_EQ(AActual.Kind(), AExpected.Kind());
    // Every float field is compared at 1e-6. A double Value is narrowed to float before the
    // comparison.
    const auto Near = [](float A, float E) { EXPECT_NEAR(A, E, 1e-6); };
    switch (AExpected.Kind()) {
    case ivFloat:
        Near(AActual.AsFloat(), AExpected.AsFloat());
        break;
    case ivInt:
        EXPECT_EQ(AActual.AsInt(), AExpected.AsInt());
        break;
    case ivPoint:
        Near(AActual.AsPoint().X, AExpected.AsPoint().X);
        Near(AActual.AsPoint().Y, AExpected.AsPoint().Y);
        break;
    case ivSize:
        Near(AActual.AsSize().Width, AExpected.AsSize().Width);
        Near(AActual.AsSize().Height, AExpected.AsSize().Height);
        break;
    case ivColor:
        Near(AActual.AsColor().R, AExpected.AsColor().R);
        Near(AActual.AsColor().G, AExpected.AsColor().G);
        Near(AActual.AsColor().B, AExpected.AsColor().B);
        Near(AActual.AsColor().A, AExpected.AsColor().A);
        break;
    case ivMatrix3D:
        for (int I = 0; I < 4; ++I)
            for (int J = 0; J < 4; ++J)
                Near(AActual.AsMatrix3D().M(I, J), AExpected.AsMatrix3D().M(I, J));
        break;
    // Rect and Matrix are compared exactly. Tweens never interpolate these kinds, so the expected
    // value is always an unchanged one.
    case ivRect:
        EXPECT_EQ(AActual.AsRect(), AExpected.AsRect());
        break;
    case ivMatrix:
        EXPECT_EQ(AActual.AsMatrix(), AExpected.AsMatrix());
        break;
    default:
        break;
    }
}

// A manual engine on a clock the test moves, installed as the process-wide one.
class AnimationEngine : public testing::Test {
protected:
    // The manual engine's clock reads the fixture's Now through the lambda, so a Pass sees
    // whatever a test has just assigned to Now. Engine keeps a raw pointer after ownership of the
    // engine moves into InstallAnimationThread.
    void SetUp() override {
        ResetTransactions();
        Destroyed = 0;
        auto E = TZPAnimationThread::CreateManual([this] { return Now; });
        Engine = E.get();
        InstallAnimationThread(std::move(E));
    }
    void TearDown() override {
        // Installing null stops the manual engine from being the process-wide one before the
        // transactions are reset.
        InstallAnimationThread(nullptr);
        ResetTransactions();
    }

    // One step per delta; the trace of each step, steps separated by " | ".
    std::string Run(std::initializer_list<double> ADeltas) {
        std::string Result;
        for (const double Delta : ADeltas) {
            Engine->SetDeltaTime(Delta);
            Engine->ProcessAnimations();
            Result += (Result.empty() ? "" : " | ") + Trace.Take();
        }
        return Result;
    }

    // The linear curve makes each P value the plain elapsed fraction, e.g. 0.125 into a duration
    // of 0.5 gives P(0.25). FreeOnFinished defaults to true, which hands the animation to the
    // engine; a caller passing false must Free it.
    template <class T = TCountedAnimation>
    T* NewAnimation(double ADuration, double ADelay = 0, int ARepeatCount = 0, bool AFreeOnFinished = true) {
        T* A = new T;
        A->SetDuration(ADuration);
        A->SetDelay(ADelay);
        A->SetRepeatCount(ARepeatCount);
        A->SetFreeOnFinished(AFreeOnFinished);
        A->SetTimingFunction(LinearTimingFunc);
        Trace.Attach(A);
        return A;
    }

    // The repeat count and FreeOnFinished are left as the tween got them at construction, that is,
    // from the current transaction and its own default.
    TCountedTween* NewTween(rtl::TObject* ATarget, const std::string& AName, const TZPValue& AToValue,
                            double ADuration, double ADelay = 0) {
        auto* T = new TCountedTween(ATarget, AName, AToValue);
        T->SetDuration(ADuration);
        T->SetDelay(ADelay);
        T->SetTimingFunction(LinearTimingFunc);
        Trace.Attach(T);
        return T;
    }

    // The clock starts at 100, so the scene time the engine reports before its first pass is 100.
    double Now = 100;
    TZPAnimationThread* Engine = nullptr;
    TTrace Trace;
    rtl::Owned<TTarget> Target = rtl::MakeOwned<TTarget>();
};

// ---------------------------------------------------------------------------------------------
// Timing curves

// The textbook bisection on x, in long double and to a far finer tolerance than the engine's.
double ReferenceBezier(const TZPPoint& C1, const TZPPoint& C2, double AX) {
    // This is the cubic Bezier coordinate with end points 0 and 1: 3(1-s)²s·P1 + 3(1-s)s²·P2 + s³.
    const auto Coord = [](long double P1, long double P2, long double S) {
        const long double R = 1 - S;
        return 3 * R * R * S * P1 + 3 * R * S * S * P2 + S * S * S;
    };
    // Bisecting on s assumes x grows with s, which holds when both x control values lie in [0, 1].
    // Every curve in the grid test meets that, including the overshoot curve at 0.68 and 0.27.
    long double Lower = 0, Upper = 1, S = 0.5L;
    // Two hundred halvings shrink the interval far below long double resolution. The 1e-17 match
    // on x usually stops the loop much sooner.
    for (int Round = 0; Round < 200; ++Round) {
        const long double X = Coord(C1.X, C2.X, S);
        if (std::fabs(X - AX) <= 1e-17L)
            break;
        (X < AX ? Lower : Upper) = S;
        S = (Lower + Upper) / 2;
    }
    return double(Coord(C1.Y, C2.Y, S));
}

// Steep puts both control points at (0, 1), so it jumps up early: 0.1 already gives about 0.846.
// Overshoot has y values outside [0, 1], so its output dips below 0 near the start and rises above
// 1 near the end.
const TZPTimingFunction SteepTimingFunc = TimingFunction(ZPPoint(0, 1), ZPPoint(0, 1));
const TZPTimingFunction OvershootTimingFunc = TimingFunction(ZPPoint(0.68f, -0.55f), ZPPoint(0.27f, 1.55f));

TEST(TimingCurves, BezierCurvesMatchReferenceValues) {
    struct Case {
        const char* Name;
        TZPTimingFunction Curve;
        double T, Expected;
    };
    // Inputs outside [0, 1] clamp: -0.5 gives 0, and 1.5 gives 1 even on the overshoot curve.
    // "default" and "ease" share the 0.5 value because both lists expect the same number there.
    const Case Cases[] = {
        {"default", DefaultTimingFunc, 0.1, 0.0947963062},
        {"default", DefaultTimingFunc, 0.25, 0.408510592},
        {"default", DefaultTimingFunc, 0.5, 0.8024033879},
        {"default", DefaultTimingFunc, 0.75, 0.9604589784},
        {"default", DefaultTimingFunc, 0.9, 0.9943164775},
        {"default", DefaultTimingFunc, 0, 0},
        {"default", DefaultTimingFunc, 1, 1},
        {"ease", EaseTimingFunc, 0.5, 0.8024033879},
        {"ease-in", EaseInTimingFunc, 0.5, 0.3153568188},
        {"ease-in", EaseInTimingFunc, 0.25, 0.0934646540},
        {"ease-out", EaseOutTimingFunc, 0.5, 0.6846431953},
        {"ease-out", EaseOutTimingFunc, 0.25, 0.3781381378},
        {"ease-in-out", EaseInOutTimingFunc, 0.25, 0.1291619388},
        {"ease-in-out", EaseInOutTimingFunc, 0.5, 0.5},
        {"linear", LinearTimingFunc, 0.3, 0.3},
        {"linear", LinearTimingFunc, 0.001, 0.001},
        {"steep", SteepTimingFunc, 0.1, 0.8461462431},
        {"overshoot", OvershootTimingFunc, 0.25, -0.0829351015},
        {"overshoot", OvershootTimingFunc, 0.75, 1.088824379},
        {"before the start", DefaultTimingFunc, -0.5, 0},
        {"past the end", OvershootTimingFunc, 1.5, 1},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(testing::Message() << C.Name << " at " << C.T);
        // Timing is static and is evaluated here with no engine or animation running.
        EXPECT_NEAR(TZPAnimationThread::Timing(C.Curve, C.T), C.Expected, 1e-6);
    }
}

TEST(TimingCurves, WholeGridAgreesWithLongDoubleBisection) {
    const TZPTimingFunction Curves[] = {DefaultTimingFunc,   EaseInTimingFunc, EaseOutTimingFunc,
                                        EaseInOutTimingFunc, LinearTimingFunc, SteepTimingFunc,
                                        OvershootTimingFunc};
    for (const TZPTimingFunction& Curve : Curves) {
        double Worst = 0, WorstT = 0;
        // The grid covers the open interval only; 0 and 1 are left to the reference table.
        for (int I = 1; I <= 999; ++I) {
            const double T = I / 1000.0;
            const double Error = std::fabs(BezierYbyX(Curve.FirstPoint, Curve.SecondPoint, T) -
                                           ReferenceBezier(Curve.FirstPoint, Curve.SecondPoint, T));
            // Written as !(Error <= Worst) so that a NaN error becomes the worst and fails the
            // bound instead of being passed over.
            if (!(Error <= Worst)) {
                Worst = Error;
                WorstT = T;
            }
        }
        EXPECT_LE(Worst, 1e-6) << "curve (" << Curve.FirstPoint.X << ", " << Curve.FirstPoint.Y << ")-("
                               << Curve.SecondPoint.X << ", " << Curve.SecondPoint.Y << ") at t = " << WorstT;
    }
}

TEST(TimingCurves, StepsAndDegenerateCurves) {
    TZPTimingFunction OddKind = LinearTimingFunc;
    // Kind 7 is not one of the named kinds. The case below expects such a curve to act as linear,
    // whatever its control points.
    OddKind.Kind = static_cast<TZPTimingFunctionKind>(7);
    OddKind.FirstPoint = ZPPoint(0.9f, 0.1f);
    const float NaN = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* Name;
        TZPTimingFunction Curve;
        double T, Expected;
    };
    // Steps: 4 up at 0.3 gives ceil(1.2)/4 = 0.5, and 4 down gives floor(1.2)/4 = 0.25. Exactly on
    // a step (0.25 × 4 = 1), both give 0.25. Zero or negative steps, and NaN or infinite control
    // points, return t unchanged.
    const Case Cases[] = {
        {"4 steps up", TimingFunction(4, true), 0.3, 0.5},
        {"4 steps down", TimingFunction(4, false), 0.3, 0.25},
        {"4 steps up on a step", TimingFunction(4, true), 0.25, 0.25},
        {"4 steps down on a step", TimingFunction(4, false), 0.25, 0.25},
        {"100 steps up", TimingFunction(100, true), 0.29, 0.29},
        {"100 steps down", TimingFunction(100, false), 0.29, 0.29},
        {"no steps", TimingFunction(0, true), 0.3, 0.3},
        {"negative steps", TimingFunction(-2, false), 0.3, 0.3},
        {"unknown kind", OddKind, 0.3, 0.3},
        {"NaN control point", TimingFunction(ZPPoint(NaN, 0.1f), ZPPoint(0.25f, 1)), 0.3, 0.3},
        {"infinite control point", TimingFunction(ZPPoint(0.25f, 0.1f), ZPPoint(0.25f, INFINITY)), 0.7, 0.7},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        EXPECT_DOUBLE_EQ(TZPAnimationThread::Timing(C.Curve, C.T), C.Expected);
    }

    // A NaN input comes back as NaN. A control x of 1e30 must still yield a finite number.
    EXPECT_TRUE(std::isnan(TZPAnimationThread::Timing(DefaultTimingFunc, std::nan(""))));
    const double Far =
        TZPAnimationThread::Timing(TimingFunction(ZPPoint(1e30f, 0.1f), ZPPoint(0.25f, 1)), 0.5);
    EXPECT_TRUE(std::isfinite(Far)) << Far;
}

// ---------------------------------------------------------------------------------------------
// Transactions

class Transactions : public testing::Test {
protected:
    // The transaction stack is global, so it is reset both before and after each test.
    void SetUp() override { ResetTransactions(); }
    void TearDown() override { ResetTransactions(); }
};

TEST_F(Transactions, FreshStateIsTheDefaultTransaction) {
    TZPTransaction* T = TZPTransaction::Current();
    ASSERT_NE(T, nullptr);
    EXPECT_EQ(T, TZPTransaction::Default());
    EXPECT_FALSE(TZPTransaction::IsUpdating());
    // 0.25 is the value ResetTransactions restores through ZPDefaultDuration.
    EXPECT_EQ(T->Duration, 0.25f);
    EXPECT_TRUE(SameCurve(T->TimingFunction, DefaultTimingFunc));
    EXPECT_EQ(T->Delay, 0.0f);
    EXPECT_EQ(T->RepeatCount, 0);
    EXPECT_TRUE(T->Enabled);
}

// BeginUpdate(true) pushes a level holding defaults rather than a copy of the current one. The
// duration of 2 and the disabled state stay on Default and are seen again after EndUpdate.
TEST_F(Transactions, BeginUpdateStartsFromFreshDefaults) {
    TZPTransaction::SetDuration(2);
    TZPTransaction::Disable();
    TZPTransaction::BeginUpdate(true);
    EXPECT_TRUE(TZPTransaction::IsUpdating());
    EXPECT_NE(TZPTransaction::Current(), TZPTransaction::Default());
    EXPECT_EQ(TZPTransaction::Current()->Duration, 0.25f);
    EXPECT_TRUE(TZPTransaction::Current()->Enabled);
    EXPECT_EQ(TZPTransaction::Default()->Duration, 2.0f);
    EXPECT_FALSE(TZPTransaction::Default()->Enabled);
    TZPTransaction::EndUpdate();
    EXPECT_EQ(TZPTransaction::Current()->Duration, 2.0f);
}

// Each level starts from defaults and ignores the level below it; T2 does not inherit T1's
// duration of 1. BeginUpdate(false) pushes a disabled level, and the setters change only the top.
TEST_F(Transactions, NestedSettersActOnTheTopOnlyAndPopLastInFirstOut) {
    TZPTransaction::BeginUpdate(true);
    TZPTransaction::SetDuration(1);
    TZPTransaction* T1 = TZPTransaction::Current();
    TZPTransaction::BeginUpdate(false);
    TZPTransaction::SetDelay(0.5f);
    TZPTransaction::SetTimingFunction(EaseInTimingFunc);
    TZPTransaction* T2 = TZPTransaction::Current();
    TZPTransaction::BeginUpdate(true);
    TZPTransaction::Disable();
    TZPTransaction::SetRepeatCount(3);
    TZPTransaction* T3 = TZPTransaction::Current();

    struct Expect {
        TZPTransaction* T;
        float Duration, Delay;
        int RepeatCount;
        bool Enabled;
        TZPTimingFunction Curve;
    };
    const Expect Levels[] = {
        {TZPTransaction::Default(), 0.25f, 0, 0, true, DefaultTimingFunc},
        {T1, 1, 0, 0, true, DefaultTimingFunc},
        {T2, 0.25f, 0.5f, 0, false, EaseInTimingFunc},
        {T3, 0.25f, 0, 3, false, DefaultTimingFunc},
    };
    for (const Expect& E : Levels) {
        // The level number is the index found by pointer difference within Levels.
        SCOPED_TRACE(testing::Message() << "level " << (&E - Levels));
        EXPECT_EQ(E.T->Duration, E.Duration);
        EXPECT_EQ(E.T->Delay, E.Delay);
        EXPECT_EQ(E.T->RepeatCount, E.RepeatCount);
        EXPECT_EQ(E.T->Enabled, E.Enabled);
        EXPECT_TRUE(SameCurve(E.T->TimingFunction, E.Curve));
    }

    TZPTransaction::EndUpdate();
    EXPECT_EQ(TZPTransaction::Current(), T2);
    TZPTransaction::EndUpdate();
    EXPECT_EQ(TZPTransaction::Current(), T1);
    TZPTransaction::EndUpdate();
    EXPECT_EQ(TZPTransaction::Current(), TZPTransaction::Default());
    EXPECT_FALSE(TZPTransaction::IsUpdating());
}

// The second EndUpdate has nothing to pop, so it throws EZPAnimationException with a fixed message
// and leaves Default and its duration of 3 as they were.
TEST_F(Transactions, UnpairedEndUpdateRaisesAndChangesNothing) {
    TZPTransaction::SetDuration(3);
    TZPTransaction::BeginUpdate(false);
    TZPTransaction::EndUpdate();
    try {
        TZPTransaction::EndUpdate();
        FAIL() << "no exception";
    } catch (const EZPAnimationException& E) {
        EXPECT_STREQ(E.what(), "Invalid transaction BeginUpdate/EndUpdate pair");
    }
    EXPECT_FALSE(TZPTransaction::IsUpdating());
    EXPECT_EQ(TZPTransaction::Current(), TZPTransaction::Default());
    EXPECT_EQ(TZPTransaction::Current()->Duration, 3.0f);
    // The stack still works after the failure.
    TZPTransaction::BeginUpdate(false);
    EXPECT_FALSE(TZPTransaction::Current()->Enabled);
    TZPTransaction::EndUpdate();
}

// The animation is created inside the pushed level and checked after the pop. The values it
// reports must therefore have been copied when it was constructed.
TEST_F(Transactions, NewAnimationCopiesTheCurrentTransaction) {
    struct Case {
        float Duration, Delay;
        int RepeatCount;
        TZPTimingFunction Curve;
    };
    const Case Cases[] = {
        {0.1f, 0.2f, 2, EaseInTimingFunc},
        {3, 0, 0, TimingFunction(4, true)},
    };
    for (const Case& C : Cases) {
        TZPTransaction::BeginUpdate(true);
        TZPTransaction::SetDuration(C.Duration);
        TZPTransaction::SetDelay(C.Delay);
        TZPTransaction::SetRepeatCount(C.RepeatCount);
        TZPTransaction::SetTimingFunction(C.Curve);
        rtl::Owned<TZPAnimation> A = rtl::MakeOwned<TZPAnimation>();
        TZPTransaction::EndUpdate();
        EXPECT_EQ(A->GetDuration(), double(C.Duration));
        EXPECT_EQ(A->GetDelay(), double(C.Delay));
        EXPECT_EQ(A->GetRepeatCount(), C.RepeatCount);
        EXPECT_TRUE(SameCurve(A->GetTimingFunction(), C.Curve));
        EXPECT_TRUE(A->GetFreeOnFinished());
    }
    // The precision the float fields carry over.
    TZPTransaction::SetDuration(0.1f);
    rtl::Owned<TZPAnimation> A = rtl::MakeOwned<TZPAnimation>();
    EXPECT_EQ(A->GetDuration(), 0.10000000149011612);
}

// ---------------------------------------------------------------------------------------------
// Timelines

TEST_F(AnimationEngine, TimelinesFollowDelayDurationAndRepeats) {
    struct Case {
        double Duration, Delay;
        int RepeatCount;
        std::initializer_list<double> Deltas;
        const char* Trace;
    };
    // Example with duration 0.25, repeat 2 and deltas 0.2, 0.1, 0.1, 0.2: 0.2/0.25 gives P(0.8).
    // The step that passes the cycle end calls nothing and drops the extra 0.05. The next cycle
    // counts 0.1 to P(0.4), then 0.3 to P(1) F. A step that ends the delay gives S with no P
    // unless the duration is 0. Repeat counts of 0, 1 and -1 all give one cycle.
    const Case Cases[] = {
        {0.5, 0, 0, {0, 0.125, 0.25, 0.25}, "· | S P(0.25) | P(0.75) | P(1) F"},
        {0, 0, 0, {0, 0.125}, "· | S P(1) F"},
        {0, 0, 3, {0.125}, "S P(1) F"},
        {0, 0.25, 0, {0.125, 0.125}, "· | S P(1) F"},
        {0.25, 0.5, 0, {0.25, 0.25, 0.125, 0.125}, "· | S | P(0.5) | P(1) F"},
        {0.25,
         0,
         3,
         {0.125, 0.125, 0.125, 0.125, 0.125, 0.125},
         "S P(0.5) | · | P(0.5) | · | P(0.5) | P(1) F"},
        {0.25, 0, 2, {0.2, 0.1, 0.1, 0.2}, "S P(0.8) | · | P(0.4) | P(1) F"},
        {0.25, 0.25, 2, {0.125, 0.125, 0.125, 0.125, 0.125, 0.125}, "· | S | P(0.5) | · | P(0.5) | P(1) F"},
        {0.25, 0, 1, {0.125, 0.125}, "S P(0.5) | P(1) F"},
        {0.25, 0, -1, {0.125, 0.125}, "S P(0.5) | P(1) F"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(testing::Message()
                     << "duration " << C.Duration << ", delay " << C.Delay << ", repeat " << C.RepeatCount);
        const int Before = Destroyed;
        // FreeOnFinished defaults to true, so each case must end with the engine destroying
        // exactly one animation and holding no records.
        NewAnimation(C.Duration, C.Delay, C.RepeatCount)->Start();
        EXPECT_EQ(Run(C.Deltas), C.Trace);
        EXPECT_EQ(Engine->Count(), 0);
        EXPECT_EQ(Destroyed, Before + 1);
    }
}

TEST_F(AnimationEngine, LastProcessIsExactlyOne) {
    NewAnimation(0.3)->Start();
    // 0.2999999/0.3 is just below 1, and the six-digit token would print it as P(1). The next step
    // clamps to exactly 1.0 and finishes.
    Run({0.1, 0.1, 0.0999999});
    ASSERT_EQ(Trace.Times.size(), 3u);
    EXPECT_LT(Trace.Times.back(), 1.0);
    EXPECT_GT(Trace.Times.back(), 0.9999);
    EXPECT_EQ(Run({0.1}), "P(1) F");
    EXPECT_EQ(Trace.Times.back(), 1.0);
}

// After SetDuration(10), 0.25 elapsed still gives P(0.5), so the running duration stays 0.5. A
// curve change applies at once: 0.375/0.5 = 0.75 on two steps down gives floor(1.5)/2 = 0.5, and
// 0.4375/0.5 = 0.875 is then read through ease-in.
TEST_F(AnimationEngine, DurationIsCopiedAtStartButTheCurveIsReadEveryStep) {
    TCountedAnimation* A = NewAnimation(0.5);
    A->Start();
    EXPECT_EQ(Run({0.125}), "S P(0.25)");
    A->SetDuration(10);
    EXPECT_EQ(Run({0.125}), "P(0.5)");
    A->SetTimingFunction(TimingFunction(2, false));
    EXPECT_EQ(Run({0.125}), "P(0.5)"); // 0.75 on two steps down
    A->SetTimingFunction(EaseInTimingFunc);
    Run({0.0625});
    EXPECT_NEAR(Trace.Times.back(), TZPAnimationThread::Timing(EaseInTimingFunc, 0.875), 1e-12);
    EXPECT_EQ(Run({0.0625}), "P(1) F");
}

TEST_F(AnimationEngine, PassStepsByTheDeltaOfThePassBefore) {
    EXPECT_EQ(Engine->GetSceneTime(), 100);
    EXPECT_EQ(Engine->GetDeltaTime(), 0);
    NewAnimation(1)->Start();

    // Pass reads Now from the clock, steps by the delta measured on the previous pass, and then
    // stores the new delta: at 101 it steps by 0.25 and measures 0.75; at 101.1 it steps 0.25 +
    // 0.75 = 1, which gives P(1) F.
    const auto PassAt = [&](double ANow) {
        Now = ANow;
        Engine->Pass();
        return Trace.Take();
    };
    EXPECT_EQ(PassAt(100.25), "·"); // the first step advances nothing
    EXPECT_EQ(Engine->GetDeltaTime(), 0.25);
    EXPECT_EQ(PassAt(101), "S P(0.25)"); // by 0.25, though 0.75 has passed since
    EXPECT_EQ(PassAt(101.1), "P(1) F");
    EXPECT_EQ(Engine->Count(), 0);
    EXPECT_EQ(Destroyed, 1);

    // No records: no step, but the clock goes on.
    TCountedAnimation* Late = NewAnimation(1);
    EXPECT_EQ(PassAt(102), "·");
    EXPECT_DOUBLE_EQ(Engine->GetSceneTime(), 102);
    EXPECT_NEAR(Engine->GetDeltaTime(), 0.9, 1e-9);
    // Registered after the pass: its first step uses the 0.9 measured before it.
    Late->Start();
    EXPECT_EQ(PassAt(102.5), "S P(0.9)");
}

// With a delay of 0.5, the start value is read when the delay ends, not at Start. After 0.25 the
// FromValue is still null. At 0.5, S reads 3 and writes nothing. The next 0.5 of a 1 s run writes
// 3 + (5 - 3) × 0.5 = 4.
TEST_F(AnimationEngine, TweenReadsItsStartValueWhenItStartsRunning) {
    Target->FValue = 1;
    TCountedTween* T = NewTween(Target.get(), "Value", TZPValue(5.0), 1, 0.5);
    T->Start();
    Target->FValue = 2;
    EXPECT_EQ(Run({0.25}), "·");
    EXPECT_TRUE(T->GetFromValue().IsNull());
    Target->FValue = 3;
    EXPECT_EQ(Run({0.25}), "S");
    ExpectValue(T->GetFromValue(), TZPValue(3.0));
    EXPECT_EQ(Target->Writes("Value"), 0);
    Run({0.5});
    EXPECT_EQ(Target->FValue, 4);
}

// A duration of 1e6 keeps all hundred running. The warm-up step ends every 1e-3 delay and starts
// each animation.
TEST_F(AnimationEngine, StepAllocatesNothing) {
    std::vector<TCountedAnimation*> Animations;
    for (int I = 0; I < 100; ++I) {
        TCountedAnimation* A = NewAnimation(1e6, I % 2 ? 0.0 : 1e-3, I % 3);
        A->SetTimingFunction(I % 4 ? DefaultTimingFunc : TimingFunction(10, true));
        A->Start();
    }
    Run({0.01});
    // The trace buffers are reserved ahead, so the handlers' push_back calls cannot allocate
    // during the measured step.
    Trace.Tokens.reserve(1000);
    Trace.Times.reserve(1000);
    Trace.Tokens.clear();
    Trace.Times.clear();
    const long Before = Allocations.load();
    Engine->SetDeltaTime(0.01);
    Engine->ProcessAnimations();
    const long After = Allocations.load();
    EXPECT_EQ(After - Before, 0);
    // A hundred Times entries show that every animation got a process call in the step that
    // allocated nothing.
    EXPECT_EQ(Trace.Times.size(), 100u);
    EXPECT_EQ(Engine->Count(), 100);
}

// ---------------------------------------------------------------------------------------------
// Stop and ownership

TEST_F(AnimationEngine, StopBeforeAnyStepRunsFinishHandlersAndLetsTheOwnerFree) {
    // The caller keeps ownership here. Stop with no step run yet gives F and FP but no S.
    TCountedAnimation* A = NewAnimation(1, 0, 0, false);
    Trace.Attach(A, true);
    A->Start();
    A->Stop();
    EXPECT_EQ(Trace.Take(), "F FP");
    // The registration let go at Stop: changing the flag afterwards does not hand it to the engine.
    A->SetFreeOnFinished(true);
    EXPECT_EQ(Run({0.1}), "·");
    EXPECT_EQ(Engine->Count(), 0);
    // The engine never took the animation over, so only the caller's Free destroys it.
    EXPECT_EQ(Destroyed, 0);
    A->Free();
    EXPECT_EQ(Destroyed, 1);
}

// A has zero duration, and its finish proc starts B in the middle of a step. B gets no handlers in
// that step; the count of 1 is B alone, after A was removed.
TEST_F(AnimationEngine, AnimationStartedByAHandlerWaitsForTheNextStep) {
    TTrace Second;
    TCountedAnimation* B = NewAnimation(1);
    Second.Attach(B);
    TCountedAnimation* A = NewAnimation(1);
    A->OnFinishProc = [B] { B->Start(); };
    A->SetDuration(0);
    A->Start();
    EXPECT_EQ(Run({0.1}), "S P(1) F");
    EXPECT_TRUE(Second.Tokens.empty());
    EXPECT_EQ(Engine->Count(), 1);
    Run({0.1});
    EXPECT_EQ(Second.Take(), "S P(0.1)");
}

TEST_F(AnimationEngine, StoppedOwnedAnimationIsFreedAtTheEndOfTheStep) {
    // Outside a step: freed by the next one.
    TCountedAnimation* A = NewAnimation(1);
    A->Start();
    EXPECT_EQ(Run({0.1}), "S P(0.1)");
    A->Stop();
    EXPECT_EQ(Trace.Take(), "F");
    EXPECT_EQ(Destroyed, 0);
    EXPECT_EQ(Run({0.1}), "·");
    EXPECT_EQ(Destroyed, 1);
    EXPECT_EQ(Engine->Count(), 0);

    // Inside a step, by an earlier animation's handler or by its own: freed at the end of that step,
    // never processed after the stop.
    struct Case {
        bool Self;
        const char* Trace;
    };
    // Killer is not traced. In the other-handler case, its process handler stops Victim, which was
    // registered after it, so Victim shows only F. In the own-handler case, Victim stops itself
    // after its first P.
    const Case Cases[] = {{false, "F"}, {true, "S P(0.1) F"}};
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Self ? "own handler" : "other handler");
        Destroyed = 0;
        TTrace Other;
        TStopper Stopper;
        auto* Killer = new TZPAnimation;
        Killer->SetDuration(10);
        TCountedAnimation* Victim = NewAnimation(1);
        Stopper.Victim = Victim;
        Stopper.Trace = C.Self ? &Trace : &Other;
        (C.Self ? static_cast<TZPAnimation*>(Victim) : Killer)->OnProcess =
            rtl::MakeEvent<&TStopper::Processed>(&Stopper);
        if (!C.Self)
            Killer->Start();
        Victim->Start();
        EXPECT_EQ(Run({0.1}), C.Trace);
        EXPECT_EQ(Destroyed, 1);
        EXPECT_EQ(Engine->Count(), C.Self ? 0 : 1);
        // In the own-handler case Killer was never started and is freed by hand. Otherwise the
        // engine frees it at the next step.
        Killer->Stop();
        if (C.Self)
            Killer->Free();
        Run({0.1});
        EXPECT_EQ(Engine->Count(), 0);
    }
}

TEST_F(AnimationEngine, FinishedOwnedAnimationIsFreedAtTheEndOfThatStep) {
    // Duration 0.2 in steps of 0.1 gives P(0.5) and then P(1) F. The destruction happens within
    // that second step.
    NewAnimation(0.2)->Start();
    EXPECT_EQ(Run({0.1}), "S P(0.5)");
    EXPECT_EQ(Destroyed, 0);
    EXPECT_EQ(Run({0.1}), "P(1) F");
    EXPECT_EQ(Destroyed, 1);
    EXPECT_EQ(Engine->Count(), 0);
}

TEST_F(AnimationEngine, RepeatedStopOrStartAddsNothing) {
    // Never registered.
    rtl::Owned<TCountedAnimation> Idle(NewAnimation(1));
    Idle->Stop();
    EXPECT_EQ(Trace.Take(), "·");

    // Finished and removed; the owner still holds it.
    TCountedAnimation* Done = NewAnimation(0.1, 0, 0, false);
    Done->Start();
    EXPECT_EQ(Run({0.2}), "S P(1) F");
    EXPECT_EQ(Engine->Count(), 0);
    // Done finished and its record was removed, so a later Stop calls nothing. The caller still
    // owns it and frees it.
    Done->Stop();
    EXPECT_EQ(Trace.Take(), "·");
    Done->Free();

    // Stop twice, whoever owns it.
    for (const bool FreeOnFinished : {false, true}) {
        TCountedAnimation* Twice = NewAnimation(1, 0, 0, FreeOnFinished);
        Twice->Start();
        EXPECT_EQ(Run({0.1}), "S P(0.1)");
        Twice->Stop();
        // The second Stop adds no second F, whoever owns the animation.
        Twice->Stop();
        EXPECT_EQ(Trace.Take(), "F");
        EXPECT_EQ(Run({0.1}), "·");
        if (!FreeOnFinished)
            Twice->Free();
    }

    // Start twice.
    TCountedAnimation* Again = NewAnimation(1);
    Again->Start();
    // Start while registered keeps a single record, both before and after the animation has run.
    Again->Start();
    EXPECT_EQ(Engine->Count(), 1);
    EXPECT_EQ(Run({0.1}), "S P(0.1)");
    Again->Start();
    EXPECT_EQ(Engine->Count(), 1);
}

// Free without Stop leaves the record counted until the next step. That step drops it without
// calling handlers, and the animation is destroyed exactly once in both ownerships.
TEST_F(AnimationEngine, FreeingARegisteredAnimationWithoutStopIsSafe) {
    for (const bool FreeOnFinished : {false, true}) {
        SCOPED_TRACE(FreeOnFinished ? "owned by the engine" : "owned by the caller");
        Destroyed = 0;
        TCountedAnimation* A = NewAnimation(1, 0, 0, FreeOnFinished);
        A->Start();
        EXPECT_EQ(Run({0.1}), "S P(0.1)");
        A->Free();
        EXPECT_EQ(Engine->Count(), 1);
        EXPECT_EQ(Run({0.1}), "·");
        EXPECT_EQ(Engine->Count(), 0);
        EXPECT_EQ(Destroyed, 1);
    }
}

TEST_F(AnimationEngine, ReferencesForgetDestroyedAnimations) {
    // These are three ways an owned animation ends: a finishing step, Stop followed by any step,
    // and Engine->Clear. Both the reference and the dictionary must read empty afterwards.
    const char* const Endings[] = {"finish", "stop", "clear"};
    for (const std::string Ending : Endings) {
        SCOPED_TRACE(Ending);
        TZPAnimationDictionary Map;
        TCountedAnimation* A = NewAnimation(0.2);
        TZPAnimationRef Ref(A);
        EXPECT_TRUE(Map.Add("Opacity", A));
        A->Start();
        Run({0.1});
        TZPAnimation* Found = nullptr;
        // Lookups ignore case: "OPACITY" finds the entry added as "Opacity".
        EXPECT_TRUE(Map.TryGetValue("OPACITY", Found));
        EXPECT_EQ(Found, A);
        EXPECT_EQ(Ref.Get(), A);

        if (Ending == "finish")
            Run({0.1});
        else if (Ending == "stop") {
            A->Stop();
            EXPECT_EQ(Ref.Get(), A); // freed by the next step, not by Stop
            // Even a zero-delta step frees an animation that was stopped.
            Run({0});
        } else
            Engine->Clear();
        Trace.Take();

        EXPECT_EQ(Ref.Get(), nullptr);
        EXPECT_FALSE(Ref);
        EXPECT_FALSE(Map.TryGetValue("Opacity", Found));
        EXPECT_EQ(Found, nullptr);
        EXPECT_FALSE(Map.ContainsKey("opacity"));
        EXPECT_TRUE(Map.Values().empty());
    }
}

// None of these animations are started, so the test frees them itself.
TEST(AnimationDictionary, SortedCaseInsensitiveMapOfLiveAnimations) {
    auto* A = new TZPAnimation;
    auto* B = new TZPAnimation;
    auto* C = new TZPAnimation;
    TZPAnimationDictionary Map;
    EXPECT_TRUE(Map.Add("Position", A));
    EXPECT_TRUE(Map.Add("bounds", B));
    // A key that differs only in case is refused while its animation lives. Values come in
    // case-insensitive key order, "bounds" before "Position".
    EXPECT_FALSE(Map.Add("POSITION", C)); // the live entry stays
    TZPAnimation* Found = nullptr;
    EXPECT_TRUE(Map.TryGetValue("position", Found));
    EXPECT_EQ(Found, A);
    EXPECT_EQ(Map.Values(), (std::vector<TZPAnimation*>{B, A}));

    A->Free(); // a dead entry gives way
    EXPECT_FALSE(Map.ContainsKey("Position"));
    EXPECT_TRUE(Map.Add("Position", C));
    EXPECT_TRUE(Map.TryGetValue("Position", Found));
    EXPECT_EQ(Found, C);

    Map.RemoveByValue(C);
    EXPECT_FALSE(Map.ContainsKey("Position"));
    // Removing a missing key changes nothing. "BOUNDS" removes the "bounds" entry.
    Map.Remove("missing");
    Map.Remove("BOUNDS");
    EXPECT_TRUE(Map.Values().empty());
    EXPECT_TRUE(Map.Add("Bounds", B));
    Map.Clear();
    EXPECT_FALSE(Map.ContainsKey("Bounds"));
    B->Free();
    C->Free();
}

// ---------------------------------------------------------------------------------------------
// Value tweens

TEST_F(AnimationEngine, TweenInterpolatesEachKindByName) {
    const TZPMatrix3D Scale3 = CreateScaleMatrix(3, 3, 3);
    TZPMatrix3D Half = IdentityMatrix3D;
    Half.m11 = Half.m22 = Half.m33 = 1.5f;
    struct Case {
        const char* Name;
        TZPValue From, To, Mid; // a null Mid: the setter is never called
    };
    // At 0.25: 0 to 10 gives 2.5, and 0 to 5 gives 1 as an Int (1.25 truncated). Each 3D diagonal
    // entry goes 1 + 2 × 0.25 = 1.5, while m44 stays 1. A null Mid marks kinds (Rect, Matrix)
    // whose setter is never called.
    const Case Cases[] = {
        {"Value", TZPValue(0.0), TZPValue(10.0), TZPValue(2.5)},
        {"Single", TZPValue(-4.0f), TZPValue(4.0f), TZPValue(-2.0f)},
        {"Int", TZPValue(0), TZPValue(5), TZPValue(1)},
        {"Point", TZPValue(ZPPoint(0, 0)), TZPValue(ZPPoint(10, 20)), TZPValue(ZPPoint(2.5f, 5))},
        {"Size", TZPValue(ZPSize(10, 10)), TZPValue(ZPSize(20, 30)), TZPValue(ZPSize(12.5f, 15))},
        {"Color", TZPValue(ZPColorF(0, 0, 0, 1)), TZPValue(ZPColorF(1, 0.5f, 0, 1)),
         TZPValue(ZPColorF(0.25f, 0.125f, 0, 1))},
        {"Matrix3D", TZPValue(IdentityMatrix3D), TZPValue(Scale3), TZPValue(Half)},
        {"Rect", TZPValue(ZPRect(1, 2, 3, 4)), TZPValue(ZPRect(5, 6, 7, 8)), TZPValue()},
        {"Matrix", TZPValue(IdentityMatrix), TZPValue(CreateScaleMatrix(2, 2)), TZPValue()},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        // The start value is set through the property, and the records are then forgotten. This
        // leaves one write after the 0.25 step and two by the end.
        ASSERT_TRUE(ZPSetValue(Target.get(), C.Name, C.From));
        Target->ForgetWrites();
        NewTween(Target.get(), C.Name, C.To, 1)->Start();
        EXPECT_EQ(Run({0.25}), "S P(0.25)");
        if (C.Mid.IsNull()) {
            EXPECT_EQ(Target->Writes(C.Name), 0);
            ExpectValue(ZPGetValue(Target.get(), C.Name), C.From);
        } else {
            EXPECT_EQ(Target->Writes(C.Name), 1);
            ExpectValue(ZPGetValue(Target.get(), C.Name), C.Mid);
        }
        EXPECT_EQ(Run({1}), "P(1) F");
        EXPECT_EQ(Engine->Count(), 0);
        ExpectValue(ZPGetValue(Target.get(), C.Name), C.Mid.IsNull() ? C.From : C.To);
        EXPECT_EQ(Target->Writes(C.Name), C.Mid.IsNull() ? 0 : 2);
    }

    // A Double property ends at the float the value carries.
    Target->FValue = 0;
    NewTween(Target.get(), "Value", TZPValue(0.1), 1)->Start();
    Run({0.5, 0.5});
    EXPECT_EQ(Target->FValue, double(0.1f));
}

TEST_F(AnimationEngine, TweenWithoutPropertyOrTargetWritesNothingAndFinishes) {
    // An unknown property name and a null target both run the full timeline with handlers but
    // write nothing.
    const struct {
        rtl::TObject* Target;
        const char* Name;
    } Cases[] = {{Target.get(), "NoSuchProperty"}, {nullptr, "Value"}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        Target->ForgetWrites();
        TCountedTween* T = NewTween(C.Target, C.Name, TZPValue(3.0), 0.5);
        T->Start();
        EXPECT_EQ(Run({0.25, 0.25}), "S P(0.5) | P(1) F");
        EXPECT_EQ(Target->Writes("Value"), 0);
        EXPECT_EQ(Engine->Count(), 0);
    }
}

// The zero-delta step neither writes nor finishes the tween. The 0.01 step then starts it, writes
// 7 and finishes it, all at once.
TEST_F(AnimationEngine, ZeroDurationTweenWritesItsTargetInTheFirstRealStep) {
    NewTween(Target.get(), "Value", TZPValue(7.0), 0)->Start();
    Run({0});
    EXPECT_EQ(Target->FValue, 0);
    EXPECT_EQ(Run({0.01}), "S P(1) F");
    EXPECT_EQ(Target->FValue, 7);
}

// ---------------------------------------------------------------------------------------------
// Failures

TEST_F(AnimationEngine, ExceptionEndsTheStepWhereItHappened) {
    // The order matters: A finishes in the step, B's setter throws, and C comes after B and must
    // see no handler.
    TCountedAnimation* A = NewAnimation(0);
    auto* Raising = rtl::Create<TTarget>();
    Raising->RaiseOnWrite = true;
    TCountedTween* B = new TCountedTween(Raising, "Value", TZPValue(5.0));
    B->SetDuration(1);
    TTrace CTrace;
    auto* C = new TCountedAnimation;
    C->SetDuration(1);
    CTrace.Attach(C);
    A->Start();
    B->Start();
    C->Start();

    Engine->SetDeltaTime(0.25);
    try {
        Engine->ProcessAnimations();
        FAIL() << "no exception";
    } catch (const rtl::Exception& E) {
        EXPECT_STREQ(E.what(), "boom");
    }
    // The exception leaves the step. All three records stay, A is marked asFinished, and nothing
    // is freed until Clear, which destroys all three without calling C's handlers.
    EXPECT_EQ(Trace.Take(), "S P(1) F");
    EXPECT_EQ(Engine->Count(), 3);
    EXPECT_EQ(Engine->Records(0).State, asFinished);
    EXPECT_EQ(Destroyed, 0);
    EXPECT_TRUE(CTrace.Tokens.empty());

    Engine->Clear();
    EXPECT_EQ(Destroyed, 3);
    EXPECT_TRUE(CTrace.Tokens.empty());
    // Raising was made with rtl::Create and is referenced by B, so it is freed only after Clear
    // has destroyed B.
    Raising->Free();
}

TEST_F(AnimationEngine, PropertyKindMismatchRaisesInTheFirstStep) {
    const struct {
        const char* Name;
        TZPValue To;
        const char* Message;
    } Cases[] = {
        {"Flag", TZPValue(1), "Invalid property type"},
        {"Single", TZPValue(ZPPoint(1, 2)), "Invalid float value"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        NewTween(Target.get(), C.Name, C.To, 1)->Start();
        Engine->SetDeltaTime(0.25);
        try {
            Engine->ProcessAnimations();
            FAIL() << "no exception";
        } catch (const rtl::Exception& E) {
            EXPECT_STREQ(E.what(), C.Message);
        }
        Engine->Clear();
        Trace.Take();
    }
}

// ---------------------------------------------------------------------------------------------
// The real worker

class AnimationWorker : public testing::Test {
protected:
    void SetUp() override {
        ResetTransactions();
        // Installing null removes any manual engine, so Start here goes to whatever
        // AnimationThread() supplies.
        InstallAnimationThread(nullptr);
    }
    void TearDown() override {
        InstallAnimationThread(nullptr);
        rtl::TThread::SetWakeMainThread(nullptr);
        ResetTransactions();
    }

    // Runs synchronised calls until ADone or ASeconds have passed; returns ADone().
    static bool PumpUntil(const std::function<bool()>& ADone, double ASeconds) {
        const auto Deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(ASeconds);
        while (!ADone() && std::chrono::steady_clock::now() < Deadline)
            rtl::TThread::CheckSynchronize(10);
        return ADone();
    }

    rtl::Owned<TTarget> Target = rtl::MakeOwned<TTarget>();
};

TEST_F(AnimationWorker, TweenRunsOnTheMainThreadToItsTarget) {
    bool Done = false;
    auto* T = new TZPValueTween(Target.get(), "Value", TZPValue(0.7), [&] { Done = true; });
    T->SetDuration(0.2);
    T->Start();
    // Done is set by the tween's finish callback, which runs here on the main thread, inside
    // CheckSynchronize.
    ASSERT_TRUE(PumpUntil([&] { return Done; }, 5));

    EXPECT_EQ(Target->FValue, double(0.7f));
    // At least three values means two or more intermediate writes before the final 0.7. They must
    // rise, and every setter call must have run on this thread.
    ASSERT_GE(Target->Values.size(), 3u) << "fewer than two values before the last";
    EXPECT_TRUE(std::is_sorted(Target->Values.begin(), Target->Values.end()));
    EXPECT_LT(Target->Values.front(), 0.7f);
    const std::thread::id Main = std::this_thread::get_id();
    EXPECT_TRUE(std::all_of(Target->Threads.begin(), Target->Threads.end(),
                            [&](std::thread::id Id) { return Id == Main; }));
    // The record can outlive the finish callback, so the pump continues until the worker holds
    // none.
    EXPECT_TRUE(PumpUntil([] { return AnimationThread()->Count() == 0; }, 1));
}

TEST_F(AnimationWorker, RaisingSetterEndsTheWorker) {
    Target->RaiseOnWrite = true;
    auto* T = new TZPValueTween(Target.get(), "Value", TZPValue(1.0));
    T->SetDuration(1);
    T->Start();
    TZPAnimationThread* Worker = AnimationThread();
    // A raising setter ends the worker, which keeps the exception's message.
    ASSERT_TRUE(PumpUntil([&] { return Worker->GetFinished(); }, 5));
    EXPECT_EQ(Worker->GetFatalExceptionMessage(), "boom");

    TTrace Trace;
    // Started on the finished worker, this tween gets no handlers within 0.15 s, three times its
    // duration. Stop still calls OnFinish, and AnimationThread() keeps returning the finished
    // worker.
    auto* Late = new TZPValueTween(nullptr, "Value", TZPValue(1.0));
    Late->SetDuration(0.05);
    Trace.Attach(Late);
    Late->Start();
    PumpUntil([] { return false; }, 0.15);
    EXPECT_EQ(Trace.Take(), "·");
    Late->Stop();
    EXPECT_EQ(Trace.Take(), "F");
    EXPECT_EQ(Worker, AnimationThread());
}

// ---------------------------------------------------------------------------------------------
// Shut-down, in a child process: it ends the unit for good.

[[noreturn]] void ShutDownWithTheWorkerBlocked() {
    // Runs in the death-test child and ends with exit(0) only if every CHILD_CHECK holds.
    alarm(20); // a hang kills the child instead of the test run
    InstallAnimationThread(nullptr);
    std::atomic<bool> Queued{false};
    // The worker calls this when it queues a synchronised call; the flag lets the child see that
    // it did.
    rtl::TThread::SetWakeMainThread([&] { Queued = true; });
    Destroyed = 0;

    TTrace Trace;
    auto* Target = rtl::Create<TTarget>();
    auto* Waiting = new TCountedAnimation;
    Waiting->SetDelay(0.5);
    auto* Running = new TCountedTween(Target, "Value", TZPValue(5.0));
    auto* Kept = new TCountedTween(Target, "Value", TZPValue(5.0));
    // Kept stays the caller's, so finalization must leave it alive. Waiting and Running are the
    // engine's to destroy.
    Kept->SetFreeOnFinished(false);
    for (TZPAnimation* A : {static_cast<TZPAnimation*>(Waiting), static_cast<TZPAnimation*>(Running),
                            static_cast<TZPAnimation*>(Kept)}) {
        Trace.Attach(A, true);
        A->SetDuration(10);
    }
    // The references and the dictionary watch the two engine-owned animations, to show that
    // finalization clears both kinds of weak link.
    TZPAnimationRef WaitingRef(Waiting), RunningRef(Running);
    TZPAnimationDictionary Map;
    Map.Add("Waiting", Waiting);
    Map.Add("Running", Running);
    Waiting->Start();
    Running->Start();
    Kept->Start();

    // One step is let through; nobody pumps for the next, which would advance the animations, so
    // the worker stays blocked in Synchronize.
    const auto WaitQueued = [&] {
        const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!Queued && std::chrono::steady_clock::now() < Deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        CHILD_CHECK(Queued);
        Queued = false;
    };
    // The first queued call is run and the second is left queued, so finalization happens with the
    // worker waiting.
    WaitQueued();
    CHILD_CHECK(rtl::TThread::CheckSynchronize(0));
    Trace.Tokens.clear(); // that step may have run handlers, if the worker's first pass saw no records
    WaitQueued();

    // Finalization must destroy exactly Waiting and Running, with no S, P, F or FP calls, must
    // clear the references and the map, and must leave no process-wide engine.
    rtl::FinalizeUnits();

    CHILD_CHECK(Destroyed == 2);
    CHILD_CHECK(Trace.Tokens.empty());
    CHILD_CHECK(!WaitingRef.Get() && !RunningRef.Get());
    CHILD_CHECK(!Map.ContainsKey("Waiting") && !Map.ContainsKey("Running") && Map.Values().empty());
    CHILD_CHECK(AnimationThread() == nullptr);
    // After shut-down, Stop on the surviving Kept calls no handlers.
    Kept->Stop();
    CHILD_CHECK(Trace.Tokens.empty());
    // With no engine, a Start of an owned animation destroys it at once, raising the count to 3.
    auto* Late = new TCountedAnimation;
    Late->Start();
    CHILD_CHECK(Destroyed == 3);
    Kept->Free();
    CHILD_CHECK(Destroyed == 4);
    // After shut-down, the Default transaction is disabled with the default duration. A pushed
    // level stays disabled even after Enable.
    TZPTransaction* T = TZPTransaction::Current();
    CHILD_CHECK(T && T == TZPTransaction::Default() && !T->Enabled && T->Duration == ZPDefaultDuration);
    TZPTransaction::BeginUpdate(true);
    TZPTransaction::Enable();
    CHILD_CHECK(!TZPTransaction::Current()->Enabled);
    TZPTransaction::EndUpdate();
    Target->Free();
    std::exit(0);
}

TEST(AnimationShutDownDeathTest, ShutDownWithTheWorkerBlockedIsClean) {
    // The threadsafe style re-executes the test binary for the child, so the worker threads of the
    // parent do not carry over into it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ShutDownWithTheWorkerBlocked(), testing::ExitedWithCode(0), "");
}

} // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Units are initialised after gtest parses its flags and finalised after all tests. The
    // shut-down child calls FinalizeUnits itself and exits before reaching the call here.
    rtl::InitializeUnits();
    const int Result = RUN_ALL_TESTS();
    rtl::FinalizeUnits();
    return Result;
}
