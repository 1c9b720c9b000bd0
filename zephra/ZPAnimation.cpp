// zephra/ZPAnimation.cpp
// Timing curves, the transaction stack, the animation worker and property tweens.
#include "zephra/ZPAnimation.h"
#include "zephra/ZPStatic.h"

#include "platform/rtl/Component.h"
#include "platform/rtl/NoDestroy.h"
#include "platform/rtl/Packages.h"
#include "platform/rtl/Units.h"

#include <algorithm>
#include <cmath>

namespace zephra {

namespace {

// The unit's state. Plain pointers on purpose: nothing here is destroyed behind the unit's own
// shut-down, so a program that never shuts the unit down does not tear a running worker apart
// during static destruction.
struct TUnitState {
    std::vector<rtl::Owned<TZPTransaction>>* Contexts = nullptr;
    TZPTransaction* DefaultTransaction = nullptr;
    TZPAnimationThread* Engine = nullptr;
    bool ShutDown = false;
};

TUnitState& State() {
    static TUnitState S;
    return S;
}

// What Current() and Default() return once the unit is shut down: disabled, so nothing new animates.
TZPTransaction* ShutDownTransaction() {
    static detail::TKitStatic<TZPTransaction> Transaction;
    static TZPTransaction* const Disabled = [] {
        Transaction->Enabled = false;
        return &Transaction.Get();
    }();
    return Disabled;
}

void InitializeUnit() {
    TUnitState& S = State();
    if (S.Contexts || S.ShutDown)
        return;
    S.Contexts = new std::vector<rtl::Owned<TZPTransaction>>;
    S.DefaultTransaction = rtl::Create<TZPTransaction>();
}

// Callers reach the transactions before the program initialises its units (static objects, tests);
// initialising on first use gives them the same state.
void EnsureInitialized() {
    const TUnitState& S = State();
    if (!S.Contexts && !S.ShutDown)
        InitializeUnit();
}

void FreeEngine(TZPAnimationThread* AEngine) {
    if (!AEngine)
        return;
    AEngine->Clear();
    AEngine->Terminate();
    AEngine->WaitFor(); // services synchronised calls, so a worker blocked in Synchronize gets out
    AEngine->Free();
}

void FinalizeUnit() {
    TUnitState& S = State();
    rtl::FreeAndNil(S.DefaultTransaction);
    TZPTransaction::DestroyList();
    S.ShutDown = true;
    // The engine stays reachable while it is cleared: destructors of owned animations may free
    // other registered animations, which then detach from it.
    FreeEngine(S.Engine);
    S.Engine = nullptr;
}

const rtl::TUnitRegistration Registration("ZPAnimation", {"ZPTypes"}, InitializeUnit, FinalizeUnit);

// The transaction the static setters act on; null after shut-down, when they do nothing.
TZPTransaction* Writable() {
    EnsureInitialized();
    if (State().ShutDown)
        return nullptr;
    return TZPTransaction::Current();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Timing curves

TZPTimingFunction TimingFunction(const TZPPoint& AFirstPoint, const TZPPoint& ASecondPoint) {
    TZPTimingFunction F;
    F.Kind = fkCubicBezier;
    F.FirstPoint = AFirstPoint;
    F.SecondPoint = ASecondPoint;
    return F;
}

TZPTimingFunction TimingFunction(int ASteps, bool ACeil) {
    TZPTimingFunction F;
    F.Kind = fkSteps;
    F.Steps = ASteps;
    F.Ceil = ACeil;
    return F;
}

double BezierYbyX(const TZPPoint& C1, const TZPPoint& C2, double ATargetX) {
    if (std::isnan(ATargetX))
        return ATargetX;
    if (!std::isfinite(C1.X) || !std::isfinite(C1.Y) || !std::isfinite(C2.X) || !std::isfinite(C2.Y))
        return ATargetX;
    if (ATargetX <= 0)
        return 0;
    if (ATargetX >= 1)
        return 1;

    // Polynomial coefficients of one coordinate: c·s + b·s² + a·s³ (Horner form).
    struct TAxis {
        double A, B, C;
        explicit TAxis(double P1, double P2) : A(1 + 3 * P1 - 3 * P2), B(3 * P2 - 6 * P1), C(3 * P1) {}
        double At(double S) const { return ((A * S + B) * S + C) * S; }
        double Slope(double S) const { return (3 * A * S + 2 * B) * S + C; }
    };
    const TAxis X(C1.X, C2.X);
    const TAxis Y(C1.Y, C2.Y);

    // Newton's method inside a bracket kept by bisection. x(Lower) < target <= x(Upper) holds
    // throughout, so the bracket always holds a solution even where x is not monotonic.
    double Lower = 0, Upper = 1, S = ATargetX;
    for (int Round = 0; Round < 100; ++Round) {
        const double F = X.At(S) - ATargetX;
        if (std::fabs(F) <= 1e-15)
            break;
        if (F < 0)
            Lower = S;
        else
            Upper = S;
        if (Upper - Lower <= 1e-15)
            break;
        const double D = X.Slope(S);
        const double Next = D != 0 ? S - F / D : Lower;
        S = (Next > Lower && Next < Upper) ? Next : (Lower + Upper) / 2;
    }
    return Y.At(S);
}

double TZPAnimationThread::Timing(const TZPTimingFunction& ATimingFunction, double T) {
    switch (ATimingFunction.Kind) {
    case fkCubicBezier:
        return BezierYbyX(ATimingFunction.FirstPoint, ATimingFunction.SecondPoint, T);
    case fkSteps: {
        const int Steps = ATimingFunction.Steps;
        if (Steps <= 0)
            return T;
        double Scaled = T * Steps;
        // t·Steps lands a hair off an integer for most decimal t (0.29·100 = 28.999…96).
        const double Nearest = std::round(Scaled);
        if (std::fabs(Scaled - Nearest) <= 1e-9)
            Scaled = Nearest;
        return (ATimingFunction.Ceil ? std::ceil(Scaled) : std::floor(Scaled)) / Steps;
    }
    }
    return T;
}

// ---------------------------------------------------------------------------------------------
// Transactions

RTL_DESCRIBE(TZPTransaction, B) {
    B.Public("Duration", &TZPTransaction::Duration, &TZPTransaction::Duration)
        .Public("Delay", &TZPTransaction::Delay, &TZPTransaction::Delay)
        .Public("RepeatCount", &TZPTransaction::RepeatCount, &TZPTransaction::RepeatCount)
        .Public("Enabled", &TZPTransaction::Enabled, &TZPTransaction::Enabled);
}

TZPTransaction* TZPTransaction::Current() {
    EnsureInitialized();
    const TUnitState& S = State();
    if (S.ShutDown)
        return ShutDownTransaction();
    if (!S.Contexts->empty())
        return S.Contexts->back().get();
    return S.DefaultTransaction;
}

TZPTransaction* TZPTransaction::Default() {
    EnsureInitialized();
    const TUnitState& S = State();
    return S.ShutDown ? ShutDownTransaction() : S.DefaultTransaction;
}

void TZPTransaction::BeginUpdate(bool AEnabled) {
    EnsureInitialized();
    TUnitState& S = State();
    if (S.ShutDown)
        return;
    S.Contexts->push_back(rtl::MakeOwned<TZPTransaction>());
    S.Contexts->back()->Enabled = AEnabled;
}

void TZPTransaction::EndUpdate() {
    EnsureInitialized();
    TUnitState& S = State();
    if (S.ShutDown)
        return; // its BeginUpdate pushed nothing either
    if (S.Contexts->empty())
        throw EZPAnimationException("Invalid transaction BeginUpdate/EndUpdate pair");
    S.Contexts->pop_back();
}

bool TZPTransaction::IsUpdating() {
    EnsureInitialized();
    const TUnitState& S = State();
    return S.Contexts && !S.Contexts->empty();
}

void TZPTransaction::SetDuration(float AValue) {
    if (TZPTransaction* T = Writable())
        T->Duration = AValue;
}

void TZPTransaction::SetTimingFunction(const TZPTimingFunction& AValue) {
    if (TZPTransaction* T = Writable())
        T->TimingFunction = AValue;
}

void TZPTransaction::SetDelay(float AValue) {
    if (TZPTransaction* T = Writable())
        T->Delay = AValue;
}

void TZPTransaction::SetRepeatCount(int AValue) {
    if (TZPTransaction* T = Writable())
        T->RepeatCount = AValue;
}

void TZPTransaction::Disable() {
    if (TZPTransaction* T = Writable())
        T->Enabled = false;
}

void TZPTransaction::Enable() {
    if (TZPTransaction* T = Writable())
        T->Enabled = true;
}

void TZPTransaction::DestroyList() {
    TUnitState& S = State();
    if (!S.Contexts)
        return;
    auto* Contexts = S.Contexts;
    S.Contexts = nullptr;
    Contexts->clear();
    delete Contexts;
}

// ---------------------------------------------------------------------------------------------
// Animations

TZPAnimationRef::TZPAnimationRef(TZPAnimation* AAnimation) {
    if (!AAnimation)
        return;
    if (!AAnimation->FSelfRef)
        AAnimation->FSelfRef = std::make_shared<TZPAnimation*>(AAnimation);
    FCell = AAnimation->FSelfRef;
}

RTL_DESCRIBE(TZPAnimation, B) {
    B.Public("Duration", &TZPAnimation::GetDuration, &TZPAnimation::SetDuration)
        .Public("Delay", &TZPAnimation::GetDelay, &TZPAnimation::SetDelay)
        .Public("RepeatCount", &TZPAnimation::GetRepeatCount, &TZPAnimation::SetRepeatCount)
        .Public("FreeOnFinished", &TZPAnimation::GetFreeOnFinished, &TZPAnimation::SetFreeOnFinished);
}

TZPAnimation::TZPAnimation(std::function<void()> AFinishProc) : OnFinishProc(std::move(AFinishProc)) {
    const TZPTransaction* T = TZPTransaction::Current();
    FDuration = T->Duration;
    FTimingFunction = T->TimingFunction;
    FDelay = T->Delay;
    FRepeatCount = T->RepeatCount;
}

TZPAnimation::~TZPAnimation() {
    if (FSelfRef)
        *FSelfRef = nullptr;
    // Freed while still registered (without Stop): the engine must never reach it again.
    if (FRecords > 0)
        if (TZPAnimationThread* Engine = State().Engine)
            Engine->DetachAnimation(this);
}

void TZPAnimation::Start() {
    if (TZPAnimationThread* Engine = AnimationThread()) {
        Engine->AddAnimation(this);
        return;
    }
    // Shut down: nothing will ever run it, and the engine that would have freed it is gone.
    if (FFreeOnFinished)
        Free();
}

void TZPAnimation::Stop() {
    const TUnitState& S = State();
    if (!S.ShutDown && S.Engine)
        S.Engine->RemoveAnimation(this);
}

void TZPAnimation::DoProcess(double NormalizedTime) {
    if (OnProcess)
        OnProcess(this, NormalizedTime);
}

void TZPAnimation::DoFinish() {
    if (OnFinish)
        OnFinish(this);
    if (OnFinishProc)
        OnFinishProc();
}

void TZPAnimation::DoStart() {
    if (OnStart)
        OnStart(this);
}

// Hears the destruction of a tween's component target. A part of the tween, made as the kit's own
// state: a tween the engine frees keeps no package of the kit in use through it.
class TZPTargetLink : public rtl::TComponent {
    RTL_CLASS(TZPTargetLink, rtl::TComponent)
public:
    TZPTargetLink(TZPValueTween* ATween, rtl::TComponent* ATarget)
        : rtl::TComponent(nullptr), FTween(ATween) {
        FTarget = ATarget;
        FreeNotification(ATarget);
    }
    rtl::TComponent* GetTarget() const { return FTarget; }

protected:
    void Notification(rtl::TComponent* AComponent, rtl::TOperation AOperation) override {
        inherited::Notification(AComponent, AOperation);
        // Also heard when the target merely leaves its owner; only its destruction counts.
        if (AOperation == rtl::opRemove && AComponent == FTarget &&
            AComponent->GetComponentState().Contains(rtl::csDestroying)) {
            FTarget = nullptr;
            FTween->TargetDestroyed();
        }
    }

private:
    TZPValueTween* FTween;
    rtl::TComponent* FTarget;
};

RTL_DESCRIBE(TZPTargetLink, B) {}

RTL_DESCRIBE(TZPValueTween, B) {
    B.Public("PropertyName", &TZPValueTween::GetPropertyName, &TZPValueTween::SetPropertyName);
}

TZPValueTween::TZPValueTween(rtl::TObject* ATarget, std::string APropertyName, const TZPValue& AToValue,
                             std::function<void()> AFinishProc)
    : TZPAnimation(std::move(AFinishProc)), FPropertyName(std::move(APropertyName)), FToValue(AToValue) {
    SetTarget(ATarget);
}

TZPValueTween::~TZPValueTween() = default;

void TZPValueTween::SetTarget(rtl::TObject* AValue) {
    FTarget = AValue;
    auto* Component = dynamic_cast<rtl::TComponent*>(AValue);
    if (FTargetLink && FTargetLink->GetTarget() == Component)
        return;
    FTargetLink.reset();
    if (Component) {
        const rtl::TUnitStateScope UnitState;
        FTargetLink.reset(rtl::Create<TZPTargetLink>(this, Component));
    }
}

rtl::TObject* TZPValueTween::LiveTarget() const {
    if (FTargetLink && FTargetLink->GetTarget() &&
        FTargetLink->GetTarget()->GetComponentState().Contains(rtl::csDestroying))
        return nullptr;
    return FTarget;
}

void TZPValueTween::TargetDestroyed() {
    FTarget = nullptr;
    FFromValue = TZPValue::Null();
    Stop();
}

void TZPValueTween::DoStart() {
    inherited::DoStart();
    rtl::TObject* Target = LiveTarget();
    FFromValue = Target ? ZPGetValue(Target, FPropertyName) : TZPValue::Null();
}

void TZPValueTween::DoProcess(double NormalizedTime) {
    inherited::DoProcess(NormalizedTime);
    rtl::TObject* Target = LiveTarget();
    if (FFromValue.IsNull() || !Target)
        return;
    // Kinds that do not interpolate come back null; writing that would corrupt a record property.
    const TZPValue Value = Interpolate(FFromValue, FToValue, NormalizedTime);
    if (!Value.IsNull())
        ZPSetValue(Target, FPropertyName, Value);
}

// ---------------------------------------------------------------------------------------------
// The engine

RTL_DESCRIBE(TZPAnimationThread, B) {}

TZPAnimationThread::TZPAnimationThread() : TThread(false), FClock(GetCurTime) {
    FSceneTime = FClock();
}

TZPAnimationThread::TZPAnimationThread(TManualTag, std::function<double()> AClock)
    : TThread(true), FManual(true), FClock(AClock ? std::move(AClock) : std::function<double()>(GetCurTime)) {
    FSceneTime = FClock();
}

rtl::Owned<TZPAnimationThread> TZPAnimationThread::CreateManual(std::function<double()> AClock) {
    return rtl::Owned<TZPAnimationThread>(new TZPAnimationThread(TManualTag{}, std::move(AClock)));
}

TZPAnimationThread::~TZPAnimationThread() {
    // Reached without BeforeDestruction only by a plain delete; the worker must be gone before the
    // records are.
    Terminate();
    WaitFor();
    Clear();
}

void TZPAnimationThread::BeforeDestruction() {
    Clear();
    inherited::BeforeDestruction();
}

void TZPAnimationThread::Execute() {
    while (!GetTerminated()) {
        Pass();
        SleepUnlessTerminated(unsigned(std::max(FSleepTime, 0)));
    }
}

void TZPAnimationThread::Pass() {
    // The count may be stale by one change; that only moves the decision by one pass.
    if (FCount.load(std::memory_order_relaxed) > 0)
        Synchronize([this] { ProcessAnimations(); });
    const double Now = FClock();
    FDeltaTime = Now - FSceneTime;
    FSceneTime += FDeltaTime;
}

void TZPAnimationThread::AddAnimation(TZPAnimation* AAnimation) {
    if (!AAnimation || FindLive(AAnimation))
        return;
    auto Rec = std::make_unique<TZPAnimationRec>();
    Rec->Duration = AAnimation->FDuration;
    Rec->Delay = AAnimation->FDelay;
    Rec->RepeatCount = AAnimation->FRepeatCount;
    Rec->Animation = AAnimation;
    FAnimations.push_back(std::move(Rec));
    ++AAnimation->FRecords;
    UpdateCount();
}

void TZPAnimationThread::RemoveAnimation(TZPAnimation* AAnimation) {
    if (TZPAnimationRec* Rec = FindLive(AAnimation))
        StopAnimation(*Rec);
}

bool TZPAnimationThread::FindAnimation(TZPAnimation* AAnimation, TZPAnimationRec*& ARec) const {
    for (const auto& Rec : FAnimations)
        if (Rec->Animation == AAnimation && AAnimation) {
            ARec = Rec.get();
            return true;
        }
    ARec = nullptr;
    return false;
}

TZPAnimationRec* TZPAnimationThread::FindLive(TZPAnimation* AAnimation) const {
    for (const auto& Rec : FAnimations)
        if (Rec->Animation == AAnimation && Rec->State != asFinished && Rec->State != asStopped)
            return Rec.get();
    return nullptr;
}

void TZPAnimationThread::Clear() {
    for (const auto& Rec : FAnimations)
        Rec->State = asStopped;
    RemoveFinished();
}

// Records are heap objects that stay put while FAnimations grows, and none is removed before the
// step's end, so a record reference survives the handlers; its Animation is re-read after each
// handler, which may have stopped or freed it.
void TZPAnimationThread::ProcessAnimations() {
    if (FDeltaTime > 0) {
        const size_t Count = FAnimations.size(); // records added by handlers wait for the next step
        for (size_t I = 0; I < Count; ++I) {
            TZPAnimationRec& Rec = *FAnimations[I];
            if (Rec.State == asFinished || Rec.State == asStopped)
                continue;
            if (Rec.State == asUndefined)
                StartAnimation(Rec);
            Rec.Current += FDeltaTime;
            if (Rec.State == asWaiting && Rec.Current >= Rec.Delay) {
                Rec.State = asRunning;
                Rec.Animation->DoStart();
            }
            if (Rec.State != asRunning)
                continue;
            if (Rec.Duration > Rec.Current - Rec.Delay) {
                if (Rec.Current > Rec.Delay && Rec.Duration > 0)
                    Rec.Animation->DoProcess(
                        Timing(Rec.Animation->FTimingFunction, (Rec.Current - Rec.Delay) / Rec.Duration));
                continue;
            }
            // The cycle is complete.
            bool Finished = true;
            if (Rec.RepeatCount > 0) {
                ++Rec.CurrentRepeat;
                Finished = Rec.CurrentRepeat >= Rec.RepeatCount;
            }
            if (Finished)
                FinishAnimation(Rec);
            else
                Rec.Current = Rec.Delay; // the next cycle starts at once, without the delay again
        }
    }
    RemoveFinished();
}

void TZPAnimationThread::StartAnimation(TZPAnimationRec& ARec) {
    ARec.Current = 0;
    if (ARec.Delay != 0) {
        ARec.State = asWaiting;
        return;
    }
    ARec.State = asRunning;
    ARec.Animation->DoStart();
    if (ARec.State == asRunning && std::fabs(ARec.Duration) <= 1e-12)
        FinishAnimation(ARec);
}

void TZPAnimationThread::FinishAnimation(TZPAnimationRec& ARec) {
    ARec.Animation->DoProcess(1.0);
    if (ARec.State != asRunning) // stopped or freed by its own handler
        return;
    ARec.Animation->DoFinish();
    ARec.Current = ARec.Duration;
    if (ARec.State == asRunning)
        ARec.State = asFinished;
}

void TZPAnimationThread::StopAnimation(TZPAnimationRec& ARec) {
    // Marked first, so a Stop from the finish handlers finds nothing live and cannot recurse.
    ARec.State = asStopped;
    ARec.Animation->DoFinish();
    ARec.Current = ARec.Duration;
    // An owner may free an animation it owns as soon as Stop returns.
    if (ARec.Animation && !ARec.Animation->FFreeOnFinished)
        Release(ARec, false);
}

// Lets go of the record's animation, freeing one the engine owns once no record refers to it (an
// animation restarted from its own finish handler has a newer record).
void TZPAnimationThread::Release(TZPAnimationRec& ARec, bool AFreeOwned) {
    TZPAnimation* Animation = std::exchange(ARec.Animation, nullptr);
    if (!Animation)
        return;
    --Animation->FRecords;
    if (AFreeOwned && Animation->FFreeOnFinished && Animation->FRecords == 0)
        Animation->Free();
}

void TZPAnimationThread::RemoveFinished() {
    for (size_t I = FAnimations.size(); I-- > 0;) {
        if (I >= FAnimations.size())
            continue; // a destructor below removed records past this one
        const TZPAnimationState State = FAnimations[I]->State;
        if (State != asFinished && State != asStopped)
            continue;
        std::unique_ptr<TZPAnimationRec> Rec = std::move(FAnimations[I]);
        FAnimations.erase(FAnimations.begin() + std::ptrdiff_t(I));
        UpdateCount();
        // Out of the list before the animation is freed: its destructor may start, stop or free
        // other animations.
        Release(*Rec, true);
    }
}

void TZPAnimationThread::DetachAnimation(TZPAnimation* AAnimation) {
    for (const auto& Rec : FAnimations)
        if (Rec->Animation == AAnimation) {
            Rec->Animation = nullptr;
            Rec->State = asStopped;
            --AAnimation->FRecords;
        }
}

TZPAnimationThread* AnimationThread() {
    TUnitState& S = State();
    if (S.ShutDown)
        return nullptr;
    if (!S.Engine)
        S.Engine = rtl::Create<TZPAnimationThread>();
    return S.Engine;
}

void InstallAnimationThread(rtl::Owned<TZPAnimationThread> AEngine) {
    TUnitState& S = State();
    TZPAnimationThread* Old = S.Engine;
    // Cleared while still installed, so animations freed on the way detach from it.
    FreeEngine(Old);
    S.Engine = S.ShutDown ? nullptr : AEngine.release();
}

// ---------------------------------------------------------------------------------------------
// Name map of running animations

size_t TZPAnimationDictionary::LowerBound(std::string_view AKey) const {
    const auto It =
        std::lower_bound(FItems.begin(), FItems.end(), AKey,
                         [](const TEntry& E, std::string_view K) { return rtl::CompareText(E.Key, K) < 0; });
    return size_t(It - FItems.begin());
}

bool TZPAnimationDictionary::Add(std::string_view AKey, TZPAnimation* AValue) {
    const size_t I = LowerBound(AKey);
    if (I < FItems.size() && rtl::SameText(FItems[I].Key, AKey)) {
        if (FItems[I].Value.Get())
            return false;
        FItems[I] = TEntry{std::string(AKey), TZPAnimationRef(AValue)};
        return true;
    }
    FItems.insert(FItems.begin() + std::ptrdiff_t(I), TEntry{std::string(AKey), TZPAnimationRef(AValue)});
    return true;
}

bool TZPAnimationDictionary::TryGetValue(std::string_view AKey, TZPAnimation*& AValue) const {
    const size_t I = LowerBound(AKey);
    AValue = (I < FItems.size() && rtl::SameText(FItems[I].Key, AKey)) ? FItems[I].Value.Get() : nullptr;
    return AValue != nullptr;
}

bool TZPAnimationDictionary::ContainsKey(std::string_view AKey) const {
    TZPAnimation* Value;
    return TryGetValue(AKey, Value);
}

void TZPAnimationDictionary::Remove(std::string_view AKey) {
    const size_t I = LowerBound(AKey);
    if (I < FItems.size() && rtl::SameText(FItems[I].Key, AKey))
        FItems.erase(FItems.begin() + std::ptrdiff_t(I));
}

void TZPAnimationDictionary::RemoveByValue(const TZPAnimation* AValue) {
    if (!AValue)
        return;
    const auto It =
        std::find_if(FItems.begin(), FItems.end(), [&](const TEntry& E) { return E.Value.Get() == AValue; });
    if (It != FItems.end())
        FItems.erase(It);
}

void TZPAnimationDictionary::Clear() {
    FItems.clear();
}

std::vector<TZPAnimation*> TZPAnimationDictionary::Values() const {
    std::vector<TZPAnimation*> Result;
    for (const TEntry& E : FItems)
        if (TZPAnimation* A = E.Value.Get())
            Result.push_back(A);
    return Result;
}

} // namespace zephra
