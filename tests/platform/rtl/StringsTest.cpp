/*
 * Tests TStringList: sorted insertion and duplicate handling, case sensitivity, index errors,
 * objects carried with their lines, text and delimited-text parsing, name=value lines, and change
 * notifications. LinesOf and Fill convert between a list and a std::vector of lines. TChangeLog
 * hooks OnChanging and OnChange to record the order of events. TOwningList overrides the virtual
 * Delete and Clear to free objects, which shows whether higher-level operations drop lines through
 * those overrides.
 */
#include "platform/rtl/Strings.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace rtl;

namespace strings_test {

using Lines = std::vector<std::string>;

// Copies by index through Count and Strings, so it reflects the list's current order.
Lines LinesOf(const TStrings& AList) {
    Lines R;
    for (int I = 0; I < AList.Count(); ++I)
        R.push_back(AList.Strings(I));
    return R;
}

// Adds in order; on a sorted list the list itself chooses each position.
void Fill(TStrings& AList, const Lines& ALines) {
    for (const auto& S : ALines)
        AList.Add(S);
}

// Records the list's change events as "changing" and "change".
struct TChangeLog {
    void Changing(TObject* Sender) {
        Events.push_back("changing");
        LastSender = Sender;
    }
    void Change(TObject*) { Events.push_back("change"); }
    // Assigning replaces any handler already attached to either event.
    void Attach(TStringList& AList) {
        AList.OnChanging = MakeEvent<&TChangeLog::Changing>(this);
        AList.OnChange = MakeEvent<&TChangeLog::Change>(this);
    }
    Lines Events;
    TObject* LastSender = nullptr;
};

// Tracing the insertions: "beta" goes to 0, "Alpha" sorts before it at 0, and "Gamma" goes to 2.
// "alpha" then equals "Alpha" ignoring case. dupIgnore returns the existing index 0, dupAccept
// inserts the new string at 0 ahead of its equal, and dupError raises.
TEST(StringList, SortedCaseInsensitiveAddFollowsDuplicates) {
    struct DupCase {
        TDuplicates Duplicates;
        Lines Expected;
        bool Raises;
    };
    const DupCase Cases[] = {
        {dupIgnore, {"Alpha", "beta", "Gamma"}, false},
        {dupAccept, {"alpha", "Alpha", "beta", "Gamma"}, false},
        {dupError, {"Alpha", "beta", "Gamma"}, true},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(GetEnumName(TypeInfo<TDuplicates>(), C.Duplicates));
        Owned<TStringList> List(Create<TStringList>());
        List->SetSorted(true);
        List->SetDuplicates(C.Duplicates);
        EXPECT_EQ(List->Add("beta"), 0);
        EXPECT_EQ(List->Add("Alpha"), 0);
        EXPECT_EQ(List->Add("Gamma"), 2);
        TChangeLog Log;
        Log.Attach(*List);
        if (C.Raises) {
            try {
                List->Add("alpha");
                ADD_FAILURE() << "accepted";
            } catch (const EStringListError& E) {
                EXPECT_EQ(E.Message(), "String list does not allow duplicates");
            }
        } else {
            // Both ignore and accept return 0: the index of the existing string or of the new one.
            EXPECT_EQ(List->Add("alpha"), 0);
        }
        EXPECT_EQ(LinesOf(*List), C.Expected);
        // A refused string changes nothing, so nobody hears of it.
        EXPECT_EQ(Log.Events.empty(), C.Duplicates != dupAccept);

        int Index = -1;
        EXPECT_TRUE(List->Find("BETA", Index));
        // "beta" is second to last in every expected list, so it sits at 1 with three lines and at
        // 2 with four.
        EXPECT_EQ(Index, int(C.Expected.size()) - 2);
        EXPECT_FALSE(List->Find("b", Index));
        // A miss still sets Index to the insertion point; "b" sorts just before "beta", so that
        // point is beta's index.
        EXPECT_EQ(Index, int(C.Expected.size()) - 2);
        EXPECT_EQ(List->IndexOf("gamma"), int(C.Expected.size()) - 1);
        EXPECT_EQ(List->IndexOf("delta"), -1);
    }
}

TEST(StringList, CaseSensitivityDecidesOrderAndMatches) {
    Owned<TStringList> List(Create<TStringList>());
    Fill(*List, {"b", "B", "a", "A"});
    // Unsorted lookup scans from the start ignoring case, so "A" first matches "a" at 2.
    EXPECT_EQ(List->IndexOf("A"), 2); // case-insensitive by default
    List->SetSorted(true);
    EXPECT_EQ(LinesOf(*List), (Lines{"a", "A", "b", "B"})); // equal strings keep their order
    List->SetCaseSensitive(true);
    EXPECT_EQ(LinesOf(*List), (Lines{"A", "B", "a", "b"}));
    EXPECT_EQ(List->IndexOf("b"), 3);
    EXPECT_EQ(List->IndexOf("c"), -1);
    EXPECT_EQ(List->Add("a"), 2); // present: ignored
    EXPECT_EQ(List->Count(), 4);

    // Enough equal strings that an unstable sort would show.
    TObject Tags[40];
    Owned<TStringList> Many(Create<TStringList>());
    for (int I = 0; I < 40; ++I)
        Many->AddObject(I % 3 == 0 ? (I % 2 ? "B" : "b") : (I % 2 ? "A" : "a"), &Tags[I]);
    Many->Sort();
    for (int I = 1; I < 40; ++I) {
        // Equal neighbours must keep insertion order, which shows as rising object addresses;
        // unequal ones must be ascending.
        if (CompareText(Many->Strings(I - 1), Many->Strings(I)) == 0) {
            EXPECT_LT(Many->Objects(I - 1), Many->Objects(I)) << I;
        } else {
            EXPECT_LT(CompareText(Many->Strings(I - 1), Many->Strings(I)), 0) << I;
        }
    }
}

// Each failing call names the offending index in its message and leaves the contents and events
// untouched. For Exchange and Move only the second index, 3, is past the end of three lines.
TEST(StringList, IndexErrorsNameTheIndexAndChangeNothing) {
    Owned<TStringList> List(Create<TStringList>());
    Fill(*List, {"a", "b", "c"});
    TChangeLog Log;
    Log.Attach(*List);
    struct ErrorCase {
        const char* What;
        std::function<void()> Action;
        int Index;
    };
    const ErrorCase Cases[] = {
        {"Delete", [&] { List->Delete(5); }, 5},
        {"Strings", [&] { List->Strings(-1); }, -1},
        {"Objects", [&] { List->Objects(3); }, 3},
        {"Put", [&] { List->Put(3, "x"); }, 3},
        {"PutObject", [&] { List->PutObject(7, nullptr); }, 7},
        {"Insert", [&] { List->Insert(4, "x"); }, 4},
        {"Exchange", [&] { List->Exchange(0, 3); }, 3},
        {"Move", [&] { List->Move(0, 3); }, 3},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.What);
        try {
            C.Action();
            ADD_FAILURE() << "no error";
        } catch (const EStringListError& E) {
            EXPECT_EQ(E.Message(), "List index out of bounds (" + IntToStr(C.Index) + ")");
        }
        EXPECT_EQ(LinesOf(*List), (Lines{"a", "b", "c"}));
    }
    EXPECT_TRUE(Log.Events.empty());

    List->SetSorted(true);
    // The unary + turns each captureless lambda into a plain function pointer so the braced list
    // deduces one element type. A sorted list refuses positional Insert, Put and Move.
    for (auto Action : {+[](TStringList* L) { L->Insert(0, "x"); }, +[](TStringList* L) { L->Put(0, "x"); },
                        +[](TStringList* L) { L->Move(0, 1); }})
        EXPECT_THROW(Action(List.get()), EStringListError);
    EXPECT_EQ(LinesOf(*List), (Lines{"a", "b", "c"}));
}

TEST(StringList, ObjectsFollowTheirStrings) {
    TObject One, Two, Three, Four;
    Owned<TStringList> List(Create<TStringList>());
    List->AddObject("c", &Three);
    List->AddObject("a", &One);
    List->AddObject("b", &Two);
    // Sorting moves each object with its string.
    List->Sort();
    EXPECT_EQ(LinesOf(*List), (Lines{"a", "b", "c"}));
    EXPECT_EQ(List->Objects(0), &One);
    EXPECT_EQ(List->Objects(1), &Two);
    EXPECT_EQ(List->Objects(2), &Three);

    List->Exchange(0, 2); // c b a
    List->Move(0, 1);     // b c a
    List->InsertObject(1, "d", &Four);
    EXPECT_EQ(LinesOf(*List), (Lines{"b", "d", "c", "a"}));
    const TObject* Expected[] = {&Two, &Four, &Three, &One};
    for (int I = 0; I < 4; ++I)
        EXPECT_EQ(List->Objects(I), Expected[I]) << I;
    EXPECT_EQ(List->IndexOfObject(&Three), 2);

    // Longest first; the comparison sees the list as it was, by index.
    List->Put(0, "aaa");
    List->Put(3, "bb");
    List->CustomSort(
        [](TStringList* L, int A, int B) { return int(L->Strings(B).size()) - int(L->Strings(A).size()); });
    EXPECT_EQ(LinesOf(*List), (Lines{"aaa", "bb", "d", "c"}));
    const TObject* Sorted[] = {&Two, &One, &Four, &Three};
    for (int I = 0; I < 4; ++I)
        EXPECT_EQ(List->Objects(I), Sorted[I]) << I;

    List->SetSorted(true);
    List->AddObject("b", &Four);
    // "b" differs from "bb", so it is added, and IndexOf finds it regardless of case.
    EXPECT_EQ(List->Objects(List->IndexOf("B")), &Four);
}

// CR LF, a lone LF and a lone CR each end a line, and a final break adds no empty line. "x\r\r\ny"
// is CR then CR LF, giving x, "", y. Empty text clears the list. GetText writes LineBreak after
// every line, CR LF by default. With "|" as the break, only "|" splits and "\n" stays inside a
// line.
TEST(StringList, TextSplitsOnEveryLineBreakAndEndsEachLine) {
    struct TextCase {
        const char* Text;
        Lines Expected;
    };
    const TextCase Cases[] = {
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\rb\r\n\nc", {"a", "b", "", "c"}},
        {"a\n\n", {"a", ""}},
        {"\r\n", {""}},
        {"x\r\r\ny", {"x", "", "y"}},
        {"", {}},
    };
    Owned<TStringList> List(Create<TStringList>());
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(C.Text)));
        List->SetText(C.Text);
        EXPECT_EQ(LinesOf(*List), C.Expected);
    }
    List->SetText("one\ntwo");
    EXPECT_EQ(List->GetText(), "one\r\ntwo\r\n");
    List->SetLineBreak("\n");
    EXPECT_EQ(List->GetText(), "one\ntwo\n");
    List->SetLineBreak("|");
    List->SetText("p|q\nr|");
    EXPECT_EQ(LinesOf(*List), (Lines{"p", "q\nr"}));
    EXPECT_EQ(List->GetText(), "p|q\nr|");
}

// The list's contents carry from case to case while the log is cleared, so Sort sees "1", "2", "3"
// and the second Clear finds nothing. A Clear that removes nothing fires no events.
TEST(StringList, ChangeEventsOncePerChangeOrOutermostUpdate) {
    Owned<TStringList> List(Create<TStringList>());
    TChangeLog Log;
    Log.Attach(*List);
    const Lines Once{"changing", "change"};
    struct EventCase {
        const char* What;
        std::function<void()> Action;
        Lines Expected;
    };
    const EventCase Cases[] = {
        {"Add", [&] { List->Add("x"); }, Once},
        {"nested update",
         [&] {
             List->BeginUpdate();
             List->BeginUpdate();
             Fill(*List, {"a", "b", "c"});
             List->Delete(0);
             List->EndUpdate();
             // Inside the nested update, OnChanging has fired once and OnChange waits for the
             // outermost EndUpdate.
             EXPECT_EQ(Log.Events, (Lines{"changing"}));
             List->EndUpdate();
         },
         Once},
        {"Text", [&] { List->SetText("1\n2\n3"); }, Once},
        {"Sort", [&] { List->Sort(); }, Once},
        {"Assign",
         [&] {
             Owned<TStringList> Source(Create<TStringList>());
             Fill(*Source, {"p", "q"});
             List->Assign(Source.get());
         },
         Once},
        {"Clear", [&] { List->Clear(); }, Once},
        {"Clear of an empty list", [&] { List->Clear(); }, {}},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.What);
        Log.Events.clear();
        C.Action();
        EXPECT_EQ(Log.Events, C.Expected);
    }
    EXPECT_EQ(Log.LastSender, List.get());
}

// A name runs to the first '=' and is matched regardless of case, so "Height=20=x" has the value
// "20=x". A line without '=' has an empty name and value.
TEST(Strings, NamesAndValues) {
    Owned<TStringList> List(Create<TStringList>());
    Fill(*List, {"Width=10", "plain", "Height=20=x"});
    EXPECT_EQ(List->GetValue("width"), "10");
    EXPECT_EQ(List->GetValue("Height"), "20=x");
    EXPECT_EQ(List->GetValue("plain"), "");
    EXPECT_EQ(List->GetName(1), "");
    EXPECT_EQ(List->GetName(2), "Height");
    EXPECT_EQ(List->IndexOfName("HEIGHT"), 2);

    // SetValue replaces an existing value, appends a missing name, and deletes the line when given
    // an empty value.
    List->SetValue("Width", "11");
    List->SetValue("Depth", "5");
    List->SetValue("Height", "");
    EXPECT_EQ(LinesOf(*List), (Lines{"Width=11", "plain", "Depth=5"}));
}

TEST(Strings, DelimitedTextQuotesWhatNeedsItAndReadsItBack) {
    Owned<TStringList> List(Create<TStringList>());
    const Lines Awkward{"a", "b c", "", "say \"hi\"", "x,y"};
    Fill(*List, Awkward);
    // Items containing a space, comma or quote, and empty items, are quoted, with embedded quotes
    // doubled.
    EXPECT_EQ(List->GetCommaText(), R"(a,"b c","","say ""hi""","x,y")");
    Owned<TStringList> Back(Create<TStringList>());
    Back->SetCommaText(List->GetCommaText());
    EXPECT_EQ(LinesOf(*Back), Awkward);

    struct ParseCase {
        const char* Text;
        char Delimiter;
        bool Strict;
        Lines Expected;
    };
    // Non-strict parsing also splits on spaces and trims them, and a trailing delimiter gives a
    // final empty item. Strict parsing splits only on the delimiter. A doubled quote inside quotes
    // reads as one quote.
    const ParseCase Cases[] = {
        {" a , b c,", ',', false, {"a", "b", "c", ""}},
        {"a b;c;;", ';', true, {"a b", "c", "", ""}},
        {"'it''s';x", ';', false, {"it's", "x"}},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Text);
        // Back is reused, so each case sets all three options before parsing.
        Back->SetDelimiter(C.Delimiter);
        Back->SetQuoteChar('\'');
        Back->SetStrictDelimiter(C.Strict);
        Back->SetDelimitedText(C.Text);
        EXPECT_EQ(LinesOf(*Back), C.Expected);
    }
}

// Alive counts live instances, so the test can see whether the owning list freed each object.
class TCounted : public TObject {
    RTL_CLASS(TCounted, TObject)
public:
    TCounted() { ++Alive; }
    ~TCounted() override { --Alive; }
    static int Alive;
};
int TCounted::Alive = 0;

RTL_DESCRIBE(TCounted, B) {}

// A list that owns its objects the way the kit's dictionaries do: through Clear and Delete.
class TOwningList : public TStringList {
    RTL_CLASS(TOwningList, TStringList)
public:
    // Frees whatever objects remain when the list itself is destroyed.
    ~TOwningList() override {
        for (int I = 0; I < Count(); ++I)
            delete Objects(I);
    }
    void Delete(int AIndex) override {
        // The object is read before the base removes the line, since its index stops being valid
        // afterwards.
        TObject* Object = Objects(AIndex);
        inherited::Delete(AIndex);
        delete Object;
    }
    void Clear() override {
        for (int I = 0; I < Count(); ++I)
            delete Objects(I);
        inherited::Clear();
    }
};

RTL_DESCRIBE(TOwningList, B) {}

// An empty SetValue drops "k=1" through the virtual Delete, leaving one object alive. SetText and
// Assign replace the contents through the virtual Clear. Destroying the list frees the last
// object, bringing Alive back to 0.
TEST(Strings, OperationsThatDropLinesGoThroughTheVirtualDeleteAndClear) {
    Owned<TOwningList> List(Create<TOwningList>());
    List->SetSorted(true);
    List->AddObject("k=1", new TCounted);
    List->AddObject("m=2", new TCounted);
    List->SetValue("K", "");
    EXPECT_EQ(LinesOf(*List), (Lines{"m=2"}));
    EXPECT_EQ(TCounted::Alive, 1);

    List->SetText("a\nb");
    EXPECT_EQ(LinesOf(*List), (Lines{"a", "b"}));
    EXPECT_EQ(TCounted::Alive, 0);

    List->AddObject("x", new TCounted);
    Owned<TStringList> Source(Create<TStringList>());
    Fill(*Source, {"z"});
    List->Assign(Source.get());
    EXPECT_EQ(LinesOf(*List), (Lines{"z"}));
    EXPECT_EQ(TCounted::Alive, 0);

    List->AddObject("y", new TCounted);
    List.reset();
    EXPECT_EQ(TCounted::Alive, 0);
}

} // namespace strings_test
