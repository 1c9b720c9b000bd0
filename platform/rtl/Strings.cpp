// platform/rtl/Strings.cpp: string lists: text, names and values, sorting
#include "platform/rtl/Strings.h"
#include "platform/rtl/ScopeGuards.h"

#include <algorithm>
#include <numeric>

namespace rtl {

namespace {
bool IsLineBreakChar(char C) {
    return C == '\r' || C == '\n';
}
} // namespace

// ---- TStrings -------------------------------------------------------------------------------

RTL_DESCRIBE(TStrings, B) {
    B.Public("Count", &TStrings::GetCount).Public("Text", &TStrings::GetText, &TStrings::SetText);
}

// Always throws, so callers can treat an out-of-range index as ending the call; the message
// carries the offending index.
void TStrings::IndexError(int AIndex) {
    throw EStringListError("List index out of bounds (" + IntToStr(AIndex) + ")");
}

// The object is read before Delete drops it, so InsertObject can put the same object back at the
// same index; the update scope makes the delete and insert reach listeners as one change.
void TStrings::Put(int AIndex, const std::string& AValue) {
    TObject* Object = GetObject(AIndex);
    auto Updating = UpdateScope(this);
    Delete(AIndex);
    InsertObject(AIndex, AValue, Object);
}

// The base list keeps no objects: GetObject always yields null and PutObject discards its
// argument, so AddObject on a descendant that overrides neither loses the object.
TObject* TStrings::GetObject(int) const {
    return nullptr;
}

void TStrings::PutObject(int, TObject*) {}

int TStrings::Add(const std::string& AValue) {
    const int Index = GetCount();
    Insert(Index, AValue);
    return Index;
}

int TStrings::AddObject(const std::string& AValue, TObject* AObject) {
    const int Index = Add(AValue);
    PutObject(Index, AObject);
    return Index;
}

// N is taken once before the loop, so adding a list to itself copies each original line once
// instead of chasing the growing count.
void TStrings::AddStrings(const TStrings* AStrings) {
    auto Updating = UpdateScope(this);
    for (int I = 0, N = AStrings->GetCount(); I < N; ++I)
        AddObject(AStrings->Get(I), AStrings->GetObject(I));
}

void TStrings::InsertObject(int AIndex, const std::string& AValue, TObject* AObject) {
    auto Updating = UpdateScope(this);
    Insert(AIndex, AValue);
    PutObject(AIndex, AObject);
}

// Both strings and objects are copied out first, because each Put rewrites a slot that the second
// half of the swap still needs.
void TStrings::Exchange(int AIndex1, int AIndex2) {
    const std::string S1 = Get(AIndex1), S2 = Get(AIndex2);
    TObject* O1 = GetObject(AIndex1);
    TObject* O2 = GetObject(AIndex2);
    auto Updating = UpdateScope(this);
    Put(AIndex1, S2);
    PutObject(AIndex1, O2);
    Put(AIndex2, S1);
    PutObject(AIndex2, O1);
}

// Only ANewIndex is checked here, against the count before deletion; ACurIndex is checked by Get.
// For example, moving 0 to 2 in three lines deletes first, leaving two, and the insert at 2 then
// appends.
void TStrings::Move(int ACurIndex, int ANewIndex) {
    if (ACurIndex == ANewIndex)
        return;
    if (ANewIndex < 0 || ANewIndex >= GetCount())
        IndexError(ANewIndex);
    const std::string S = Get(ACurIndex);
    TObject* Object = GetObject(ACurIndex);
    auto Updating = UpdateScope(this);
    Delete(ACurIndex);
    InsertObject(ANewIndex, S, Object);
}

// Linear scan using the virtual CompareStrings, which in the base is case-insensitive.
int TStrings::IndexOf(std::string_view AValue) const {
    for (int I = 0, N = GetCount(); I < N; ++I)
        if (CompareStrings(Get(I), AValue) == 0)
            return I;
    return -1;
}

// A line's name is the text before the first separator; a line without a separator never matches,
// even if AName is empty.
int TStrings::IndexOfName(std::string_view AName) const {
    for (int I = 0, N = GetCount(); I < N; ++I) {
        const std::string S = Get(I);
        const size_t P = S.find(FNameValueSeparator);
        if (P != std::string::npos && CompareStrings(std::string_view(S).substr(0, P), AName) == 0)
            return I;
    }
    return -1;
}

int TStrings::IndexOfObject(const TObject* AObject) const {
    for (int I = 0, N = GetCount(); I < N; ++I)
        if (GetObject(I) == AObject)
            return I;
    return -1;
}

// With '=' as separator, "a=b=c" gives name "a" and value "b=c"; a line without a separator gives
// an empty name and an empty value.
std::string TStrings::GetName(int AIndex) const {
    const std::string S = Get(AIndex);
    const size_t P = S.find(FNameValueSeparator);
    return P == std::string::npos ? std::string() : S.substr(0, P);
}

std::string TStrings::GetValueFromIndex(int AIndex) const {
    const std::string S = Get(AIndex);
    const size_t P = S.find(FNameValueSeparator);
    return P == std::string::npos ? std::string() : S.substr(P + 1);
}

// A missing name and a present name with an empty value both return an empty string.
std::string TStrings::GetValue(std::string_view AName) const {
    const int I = IndexOfName(AName);
    return I < 0 ? std::string() : GetValueFromIndex(I);
}

// An empty value removes the first line with that name (or does nothing if there is none);
// otherwise the first match is replaced or a new line is appended.
void TStrings::SetValue(std::string_view AName, const std::string& AValue) {
    const int I = IndexOfName(AName);
    if (AValue.empty()) {
        if (I >= 0)
            Delete(I);
        return;
    }
    std::string Line = std::string(AName) + FNameValueSeparator + AValue;
    if (I < 0)
        Add(Line);
    else
        Put(I, Line);
}

// Every line, the last included, is followed by FLineBreak; with break "\r\n", lines "a","b" give
// "a\r\nb\r\n". An empty list gives an empty string.
std::string TStrings::GetText() const {
    std::string Result;
    for (int I = 0, N = GetCount(); I < N; ++I) {
        Result += Get(I);
        Result += FLineBreak;
    }
    return Result;
}

// When FLineBreak is empty or made only of CR/LF, any of CR, LF or CRLF ends a line; otherwise
// only the exact FLineBreak does. A trailing break adds no empty last line, since the loop stops
// once P reaches the end.
void TStrings::SetText(std::string_view AValue) {
    auto Updating = UpdateScope(this);
    Clear();
    const bool StandardBreaks =
        FLineBreak.empty() || std::all_of(FLineBreak.begin(), FLineBreak.end(), IsLineBreakChar);
    size_t P = 0;
    while (P < AValue.size()) {
        if (StandardBreaks) {
            size_t E = P;
            while (E < AValue.size() && !IsLineBreakChar(AValue[E]))
                ++E;
            Add(std::string(AValue.substr(P, E - P)));
            // A CR directly followed by LF is one break; "\n\r" counts as two, so "a\n\rb" yields
            // "a", "", "b".
            if (E < AValue.size() && AValue[E] == '\r' && E + 1 < AValue.size() && AValue[E + 1] == '\n')
                ++E;
            P = E + 1;
        } else {
            // A missing break is clamped to the end, so trailing text without a break still
            // becomes the last line.
            const size_t E = std::min(AValue.find(FLineBreak, P), AValue.size());
            Add(std::string(AValue.substr(P, E - P)));
            P = E + FLineBreak.size();
        }
    }
}

// An item is quoted if it is empty, contains a space or control character, the delimiter or the
// quote; quotes inside are doubled. With ',' and '"', lines "a b","c" give "\"a b\",c", and a
// single empty line gives "\"\"", so it differs from an empty list.
std::string TStrings::DelimitedText(char ADelimiter, char AQuote) const {
    std::string Result;
    for (int I = 0, N = GetCount(); I < N; ++I) {
        const std::string S = Get(I);
        if (I > 0)
            Result += ADelimiter;
        const bool Quote = S.empty() || std::any_of(S.begin(), S.end(), [&](char C) {
                               return static_cast<unsigned char>(C) <= ' ' || C == ADelimiter || C == AQuote;
                           });
        if (!Quote) {
            Result += S;
            continue;
        }
        Result += AQuote;
        for (char C : S) {
            if (C == AQuote)
                Result += AQuote;
            Result += C;
        }
        Result += AQuote;
    }
    return Result;
}

void TStrings::ParseDelimited(std::string_view AValue, char ADelimiter, char AQuote, bool AStrict) {
    auto Updating = UpdateScope(this);
    Clear();
    const size_t N = AValue.size();
    size_t P = 0;
    // In non-strict mode any character up to space acts like a delimiter and is skipped; in strict
    // mode Blank is always false and only ADelimiter splits.
    auto Blank = [&](size_t I) { return !AStrict && I < N && static_cast<unsigned char>(AValue[I]) <= ' '; };
    auto SkipBlanks = [&] {
        while (Blank(P))
            ++P;
    };
    SkipBlanks();
    while (P < N) {
        std::string Item;
        // An unterminated quote takes the rest of the input; text after a closing quote is
        // appended, so "\"a\"b" parses to "ab".
        if (AValue[P] == AQuote) {
            // Quoted: a doubled quote stands for one; unquoted text straight after is kept too.
            for (++P; P < N; ++P) {
                if (AValue[P] == AQuote) {
                    if (P + 1 < N && AValue[P + 1] == AQuote)
                        ++P;
                    else {
                        ++P;
                        break;
                    }
                }
                Item += AValue[P];
            }
        }
        // In non-strict mode a blank ends an unquoted item, so "a b" becomes two items.
        while (P < N && AValue[P] != ADelimiter && !Blank(P))
            Item += AValue[P++];
        Add(Item);
        SkipBlanks();
        // Consecutive delimiters yield empty items ("a,,b" gives "a", "", "b"), and a delimiter at
        // the very end adds a final empty item ("a," gives "a", "").
        if (P < N && AValue[P] == ADelimiter) {
            ++P;
            if (P == N)
                Add(std::string());
            SkipBlanks();
        }
    }
}

std::string TStrings::GetDelimitedText() const {
    return DelimitedText(FDelimiter, FQuoteChar);
}

// Uses the list's own delimiter, quote and strictness, whereas CommaText always uses ',', '"' and
// non-strict parsing.
void TStrings::SetDelimitedText(std::string_view AValue) {
    ParseDelimited(AValue, FDelimiter, FQuoteChar, FStrictDelimiter);
}

std::string TStrings::GetCommaText() const {
    return DelimitedText(',', '"');
}

void TStrings::SetCommaText(std::string_view AValue) {
    ParseDelimited(AValue, ',', '"', false);
}

// SetUpdateState(true) runs while the count is still zero, so in TStringList the outermost
// BeginUpdate fires OnChanging once; nested calls only count.
void TStrings::BeginUpdate() {
    if (FUpdateCount == 0)
        SetUpdateState(true);
    ++FUpdateCount;
}

// An unmatched EndUpdate is ignored; SetUpdateState(false) runs after the count returns to zero,
// so Changed can fire OnChange once for the whole scope.
void TStrings::EndUpdate() {
    if (FUpdateCount == 0)
        return;
    if (--FUpdateCount == 0)
        SetUpdateState(false);
}

void TStrings::SetUpdateState(bool) {}

int TStrings::CompareStrings(std::string_view AString1, std::string_view AString2) const {
    return CompareText(AString1, AString2);
}

// Self-assignment returns early because Clear would empty the source before AddStrings copies it;
// the separator and delimiter settings are copied before the lines.
void TStrings::Assign(TPersistent* ASource) {
    if (ASource && ASource->Is<TStrings>()) {
        auto* Source = static_cast<TStrings*>(ASource);
        if (Source == this)
            return;
        auto Updating = UpdateScope(this);
        Clear();
        FLineBreak = Source->FLineBreak;
        FNameValueSeparator = Source->FNameValueSeparator;
        FDelimiter = Source->FDelimiter;
        FQuoteChar = Source->FQuoteChar;
        FStrictDelimiter = Source->FStrictDelimiter;
        AddStrings(Source);
        return;
    }
    inherited::Assign(ASource);
}

// ---- TStringList ----------------------------------------------------------------------------

RTL_DESCRIBE(TStringList, B) {
    B.Public("Sorted", &TStringList::GetSorted, &TStringList::SetSorted)
        .Public("Duplicates", &TStringList::GetDuplicates, &TStringList::SetDuplicates)
        .Public("CaseSensitive", &TStringList::GetCaseSensitive, &TStringList::SetCaseSensitive)
        .Public("OnChange", &TStringList::OnChange, &TStringList::OnChange)
        .Public("OnChanging", &TStringList::OnChanging, &TStringList::OnChanging);
}

void TStringList::CheckIndex(int AIndex) const {
    if (AIndex < 0 || AIndex >= int(FList.size()))
        IndexError(AIndex);
}

// Positional edits (Put, InsertObject, Move) are refused on a sorted list because they could break
// the order Find relies on.
void TStringList::CheckNotSorted() const {
    if (FSorted)
        throw EStringListError("Operation not allowed on sorted list");
}

std::string TStringList::Get(int AIndex) const {
    CheckIndex(AIndex);
    return FList[size_t(AIndex)].String;
}

// Checks come before Changing, so a rejected call fires no events.
void TStringList::Put(int AIndex, const std::string& AValue) {
    CheckNotSorted();
    CheckIndex(AIndex);
    Changing();
    FList[size_t(AIndex)].String = AValue;
    Changed();
}

TObject* TStringList::GetObject(int AIndex) const {
    CheckIndex(AIndex);
    return FList[size_t(AIndex)].Object;
}

void TStringList::PutObject(int AIndex, TObject* AObject) {
    CheckIndex(AIndex);
    Changing();
    FList[size_t(AIndex)].Object = AObject;
    Changed();
}

int TStringList::Add(const std::string& AValue) {
    return AddObject(AValue, nullptr);
}

// On a sorted list Find supplies the insertion point; an equal string is ignored (returning the
// existing index) or rejected per Duplicates, and with any other setting the new item goes before
// the existing equal ones. Unsorted lists append without any duplicate check.
int TStringList::AddObject(const std::string& AValue, TObject* AObject) {
    int Index = int(FList.size());
    if (FSorted && Find(AValue, Index)) {
        if (FDuplicates == dupIgnore)
            return Index;
        if (FDuplicates == dupError)
            throw EStringListError("String list does not allow duplicates");
    }
    InsertItem(Index, AValue, AObject);
    return Index;
}

void TStringList::Insert(int AIndex, const std::string& AValue) {
    InsertObject(AIndex, AValue, nullptr);
}

// AIndex may equal the count, which appends.
void TStringList::InsertObject(int AIndex, const std::string& AValue, TObject* AObject) {
    CheckNotSorted();
    if (AIndex < 0 || AIndex > int(FList.size()))
        IndexError(AIndex);
    InsertItem(AIndex, AValue, AObject);
}

// Does no checking; callers validate the index or obtain it from Find.
void TStringList::InsertItem(int AIndex, const std::string& AValue, TObject* AObject) {
    Changing();
    FList.insert(FList.begin() + AIndex, TItem{AValue, AObject});
    Changed();
}

void TStringList::Delete(int AIndex) {
    CheckIndex(AIndex);
    Changing();
    FList.erase(FList.begin() + AIndex);
    Changed();
}

// Clearing an empty list fires no events.
void TStringList::Clear() {
    if (FList.empty())
        return;
    Changing();
    FList.clear();
    Changed();
}

// Swaps whole items, so string and object move together.
void TStringList::Exchange(int AIndex1, int AIndex2) {
    CheckIndex(AIndex1);
    CheckIndex(AIndex2);
    Changing();
    std::swap(FList[size_t(AIndex1)], FList[size_t(AIndex2)]);
    Changed();
}

// Both indices are checked against the current count. Moving 1 to 3 in a,b,c,d gives a,c,d,b;
// moving 3 to 1 gives a,d,b,c.
void TStringList::Move(int ACurIndex, int ANewIndex) {
    CheckNotSorted();
    CheckIndex(ACurIndex);
    CheckIndex(ANewIndex);
    if (ACurIndex == ANewIndex)
        return;
    Changing();
    const auto Cur = FList.begin() + ACurIndex, New = FList.begin() + ANewIndex;
    if (ACurIndex < ANewIndex)
        std::rotate(Cur, Cur + 1, New + 1);
    else
        std::rotate(New, Cur, Cur + 1);
    Changed();
}

int TStringList::IndexOf(std::string_view AValue) const {
    if (!FSorted)
        return TStrings::IndexOf(AValue);
    int Index;
    return Find(AValue, Index) ? Index : -1;
}

// Binary search for the first item not less than AValue; AIndex is set even on a miss, to the
// insertion point (in b,d, "c" gives 1 and false). The list must be ordered by this same
// CompareStrings.
bool TStringList::Find(std::string_view AValue, int& AIndex) const {
    size_t Low = 0, High = FList.size();
    while (Low < High) {
        const size_t Mid = Low + (High - Low) / 2;
        if (CompareStrings(FList[Mid].String, AValue) < 0)
            Low = Mid + 1;
        else
            High = Mid;
    }
    AIndex = int(Low);
    return Low < FList.size() && CompareStrings(FList[Low].String, AValue) == 0;
}

// Sorting goes through CompareStrings, so it follows CaseSensitive.
void TStringList::Sort() {
    CustomSort([](TStringList* AList, int A, int B) {
        return AList->CompareStrings(AList->FList[size_t(A)].String, AList->FList[size_t(B)].String);
    });
}

// Does nothing on an already sorted list or one with fewer than two items, firing no events.
// Stable sorting keeps equal items in their original order, and the comparison receives original
// indices into an FList that is untouched until the permutation is applied.
void TStringList::CustomSort(const TStringListSortCompare& ACompare) {
    if (FSorted || FList.size() < 2)
        return;
    Changing();
    // Sort a permutation, so the comparison always sees the list as it was.
    std::vector<int> Order(FList.size());
    std::iota(Order.begin(), Order.end(), 0);
    std::stable_sort(Order.begin(), Order.end(), [&](int A, int B) { return ACompare(this, A, B) < 0; });
    std::vector<TItem> Sorted;
    Sorted.reserve(FList.size());
    for (int I : Order)
        Sorted.push_back(std::move(FList[size_t(I)]));
    FList = std::move(Sorted);
    Changed();
}

// Sort runs before FSorted is set, since CustomSort would return at once on a list already marked
// sorted; turning sorting off leaves the current order.
void TStringList::SetSorted(bool AValue) {
    if (AValue == FSorted)
        return;
    if (AValue)
        Sort();
    FSorted = AValue;
}

// An order valid under the old comparison may not hold under the new one, so a sorted list is
// re-sorted with FSorted briefly cleared to get past CustomSort's early return.
void TStringList::SetCaseSensitive(bool AValue) {
    if (AValue == FCaseSensitive)
        return;
    FCaseSensitive = AValue;
    if (FSorted) {
        FSorted = false;
        Sort();
        FSorted = true;
    }
}

// Suppressed inside an update scope; the outermost BeginUpdate and EndUpdate report the whole
// batch instead.
void TStringList::Changing() {
    if (GetUpdateCount() == 0 && OnChanging)
        OnChanging(this);
}

void TStringList::Changed() {
    if (GetUpdateCount() == 0 && OnChange)
        OnChange(this);
}

void TStringList::SetUpdateState(bool AUpdating) {
    if (AUpdating)
        Changing();
    else
        Changed();
}

// Overrides the base, which is always case-insensitive.
int TStringList::CompareStrings(std::string_view AString1, std::string_view AString2) const {
    return FCaseSensitive ? CompareStr(AString1, AString2) : CompareText(AString1, AString2);
}

} // namespace rtl
