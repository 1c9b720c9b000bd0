// Writing a property by name: an eight-level class chain with twelve properties per level.
#include "zephra/ZPTypes.h"

#include <benchmark/benchmark.h>

namespace {

// Each level declares twelve float properties P<level>_<n>; the deepest level adds "Value" and the
// top level "Tag", both through compare-and-store setters.
#define BENCH_PROPS(L)                                                                                       \
    B.Published("P" #L "_0", &TSelf::Get0, &TSelf::Set0)                                                    \
        .Published("P" #L "_1", &TSelf::Get0, &TSelf::Set0)                                                 \
        .Published("P" #L "_2", &TSelf::Get0, &TSelf::Set0)                                                 \
        .Published("P" #L "_3", &TSelf::Get0, &TSelf::Set0)                                                 \
        .Published("P" #L "_4", &TSelf::Get0, &TSelf::Set0)                                                 \
        .Published("P" #L "_5", &TSelf::Get0, &TSelf::Set0)                                                 \
        .Published("P" #L "_6", &TSelf::Get0, &TSelf::Set0)                                                 \
        .Published("P" #L "_7", &TSelf::Get0, &TSelf::Set0)                                                 \
        .Published("P" #L "_8", &TSelf::Get0, &TSelf::Set0)                                                 \
        .Published("P" #L "_9", &TSelf::Get0, &TSelf::Set0)                                                 \
        .Published("P" #L "_10", &TSelf::Get0, &TSelf::Set0)

// Each level derives from the one before it and has its own Get0, Set0 and F0, so its F0 hides the
// base's. All twelve of a level's properties read and write that one field, and the setter stores
// only when the value differs.
#define BENCH_LEVEL(TName, TBase)                                                                            \
    class TName : public TBase {                                                                             \
        RTL_CLASS(TName, TBase)                                                                              \
    public:                                                                                                  \
        using TSelf = TName;                                                                                 \
        float Get0() const { return F0; }                                                                    \
        void Set0(float A) {                                                                                 \
            if (A != F0)                                                                                     \
                F0 = A;                                                                                      \
        }                                                                                                    \
        float F0 = 0;                                                                                        \
    };

// The root of the chain declares the int property Tag. Setting "Tag" on a TLevel7 therefore names
// a property declared seven classes above the object's own class, while "Value" is declared on
// TLevel7 itself.
class TLevel0 : public rtl::TObject {
    RTL_CLASS(TLevel0, rtl::TObject)
public:
    using TSelf = TLevel0;
    float Get0() const { return F0; }
    void Set0(float A) {
        if (A != F0)
            F0 = A;
    }
    int GetTag() const { return FTag; }
    void SetTag(int A) {
        if (A != FTag)
            FTag = A;
    }
    float F0 = 0;
    int FTag = 0;
};
// These six lines build TLevel1 through TLevel6, each deriving from the level before it. With
// TLevel0 and TLevel7 that makes eight levels.
BENCH_LEVEL(TLevel1, TLevel0)
BENCH_LEVEL(TLevel2, TLevel1)
BENCH_LEVEL(TLevel3, TLevel2)
BENCH_LEVEL(TLevel4, TLevel3)
BENCH_LEVEL(TLevel5, TLevel4)
BENCH_LEVEL(TLevel6, TLevel5)

class TLevel7 : public TLevel6 {
    // TLevel7 is written by hand because its extra property is a double. It holds its own FValue
    // beside the float F0 fields it inherits.
    RTL_CLASS(TLevel7, TLevel6)
public:
    using TSelf = TLevel7;
    double GetValue() const { return FValue; }
    void SetValue(double A) {
        if (A != FValue)
            FValue = A;
    }

private:
    double FValue = 0;
};

// BENCH_PROPS publishes P<L>_0 through P<L>_10, eleven names per level. The chained call adds each
// level's twelfth: Tag here, P<L>_11 on levels 1 to 6, and Value on level 7.
RTL_DESCRIBE(TLevel0, B) { BENCH_PROPS(0).Published("Tag", &TSelf::GetTag, &TSelf::SetTag); }
RTL_DESCRIBE(TLevel1, B) { BENCH_PROPS(1).Published("P1_11", &TSelf::Get0, &TSelf::Set0); }
RTL_DESCRIBE(TLevel2, B) { BENCH_PROPS(2).Published("P2_11", &TSelf::Get0, &TSelf::Set0); }
RTL_DESCRIBE(TLevel3, B) { BENCH_PROPS(3).Published("P3_11", &TSelf::Get0, &TSelf::Set0); }
RTL_DESCRIBE(TLevel4, B) { BENCH_PROPS(4).Published("P4_11", &TSelf::Get0, &TSelf::Set0); }
RTL_DESCRIBE(TLevel5, B) { BENCH_PROPS(5).Published("P5_11", &TSelf::Get0, &TSelf::Set0); }
RTL_DESCRIBE(TLevel6, B) { BENCH_PROPS(6).Published("P6_11", &TSelf::Get0, &TSelf::Set0); }
RTL_DESCRIBE(TLevel7, B) { BENCH_PROPS(7).Published("Value", &TSelf::GetValue, &TSelf::SetValue); }

// Takes a property name and whether the property index is used. It writes that property on one
// TLevel7 through zephra::ZPSetValue on every iteration.
void SetByName(benchmark::State& State, const char* AName, bool AIndexed) {
    TLevel7 Target;
    // The index switch is set before the loop starts, so the whole timed run uses one lookup mode.
    rtl::SetPropertyIndexEnabled(AIndexed);
    float V = 0;
    for (auto _ : State) {
        // V grows by 1 on each pass, so every write differs from the stored value and the
        // compare-and-store setter really stores it.
        V += 1;
        // DoNotOptimize keeps the result of ZPSetValue, so the call cannot be dropped as unused.
        benchmark::DoNotOptimize(zephra::ZPSetValue(&Target, AName, zephra::TZPValue(V)));
    }
    // The index is switched back on after the loop. A run with AIndexed false would otherwise
    // leave it off for every benchmark that runs after it in this process.
    rtl::SetPropertyIndexEnabled(true);
}

// The four cases form two pairs, with and without the index. Each pair compares a property on the
// object's own class with one on the root class.
void BM_SetValueCached(benchmark::State& S) { SetByName(S, "Value", true); }
void BM_SetTagCached(benchmark::State& S) { SetByName(S, "Tag", true); }
void BM_SetValueUncached(benchmark::State& S) { SetByName(S, "Value", false); }
void BM_SetTagUncached(benchmark::State& S) { SetByName(S, "Tag", false); }

} // namespace

BENCHMARK(BM_SetValueCached);
BENCHMARK(BM_SetTagCached);
BENCHMARK(BM_SetValueUncached);
BENCHMARK(BM_SetTagUncached);
// BENCHMARK_MAIN supplies main, which parses the command line and runs the four registered cases.
BENCHMARK_MAIN();
