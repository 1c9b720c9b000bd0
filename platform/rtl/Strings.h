// platform/rtl/Strings.h
// Lists of strings with an associated object each. TStrings is the abstract interface (text,
// names and values, delimited text built on a handful of virtual accessors); TStringList stores
// them, optionally sorted, and reports changes.
#pragma once
#include "platform/rtl/Events.h"
#include "platform/rtl/Persistent.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rtl {

class TStringList;

enum TDuplicates { dupIgnore, dupAccept, dupError };
RTL_ENUM(TDuplicates, dupIgnore, dupAccept, dupError)

class TStrings : public TPersistent {
    RTL_CLASS(TStrings, TPersistent)
public:
    TStrings() = default;

    virtual int GetCount() const = 0;
    int Count() const { return GetCount(); }
    // Indexes out of range raise EStringListError "List index out of bounds (N)".
    virtual std::string Get(int AIndex) const = 0;
    std::string Strings(int AIndex) const { return Get(AIndex); }
    virtual void Put(int AIndex, const std::string& AValue);
    virtual TObject* GetObject(int AIndex) const;
    TObject* Objects(int AIndex) const { return GetObject(AIndex); }
    virtual void PutObject(int AIndex, TObject* AObject);

    virtual int Add(const std::string& AValue);
    virtual int AddObject(const std::string& AValue, TObject* AObject);
    void AddStrings(const TStrings* AStrings);
    virtual void Insert(int AIndex, const std::string& AValue) = 0;
    virtual void InsertObject(int AIndex, const std::string& AValue, TObject* AObject);
    virtual void Delete(int AIndex) = 0;
    virtual void Clear() = 0;
    virtual void Exchange(int AIndex1, int AIndex2);
    virtual void Move(int ACurIndex, int ANewIndex);
    virtual int IndexOf(std::string_view AValue) const; // -1 when absent
    int IndexOfName(std::string_view AName) const;
    int IndexOfObject(const TObject* AObject) const;

    // "Name=Value" lines. A line without the separator has an empty name.
    std::string GetName(int AIndex) const;
    std::string GetValueFromIndex(int AIndex) const;
    std::string GetValue(std::string_view AName) const;
    // Replaces or adds the line of AName; an empty value deletes it.
    void SetValue(std::string_view AName, const std::string& AValue);
    char GetNameValueSeparator() const { return FNameValueSeparator; }
    void SetNameValueSeparator(char AValue) { FNameValueSeparator = AValue; }

    // Every line followed by LineBreak. Setting splits on CR LF, LF and CR (on LineBreak itself
    // when that is not made of line-break characters); a final break does not start a line.
    virtual std::string GetText() const;
    virtual void SetText(std::string_view AValue);
    const std::string& GetLineBreak() const { return FLineBreak; }
    void SetLineBreak(std::string AValue) { FLineBreak = std::move(AValue); }

    // Lines joined by Delimiter, quoted with QuoteChar when they are empty or hold a blank, a
    // control character, the delimiter or the quote. Unless StrictDelimiter, blanks also separate
    // when reading.
    std::string GetDelimitedText() const;
    void SetDelimitedText(std::string_view AValue);
    // Delimited text with ',' and '"', blanks separating.
    std::string GetCommaText() const;
    void SetCommaText(std::string_view AValue);
    char GetDelimiter() const { return FDelimiter; }
    void SetDelimiter(char AValue) { FDelimiter = AValue; }
    char GetQuoteChar() const { return FQuoteChar; }
    void SetQuoteChar(char AValue) { FQuoteChar = AValue; }
    bool GetStrictDelimiter() const { return FStrictDelimiter; }
    void SetStrictDelimiter(bool AValue) { FStrictDelimiter = AValue; }

    // Brackets many changes into one: see TStringList's OnChanging and OnChange.
    void BeginUpdate();
    void EndUpdate();
    int GetUpdateCount() const { return FUpdateCount; }

    // From other strings: their lines and objects, line break and separators.
    void Assign(TPersistent* ASource) override;

protected:
    // Called when the outermost update begins (true) and ends (false).
    virtual void SetUpdateState(bool AUpdating);
    // How IndexOf, IndexOfName and sorting compare: here without regard to case.
    virtual int CompareStrings(std::string_view AString1, std::string_view AString2) const;
    [[noreturn]] static void IndexError(int AIndex);

private:
    std::string DelimitedText(char ADelimiter, char AQuote) const;
    void ParseDelimited(std::string_view AValue, char ADelimiter, char AQuote, bool AStrict);

    int FUpdateCount = 0;
    std::string FLineBreak = "\r\n";
    char FNameValueSeparator = '=';
    char FDelimiter = ',';
    char FQuoteChar = '"';
    bool FStrictDelimiter = false;
};

// Compares the items at two indexes of a list: negative, zero or positive.
using TStringListSortCompare = std::function<int(TStringList* AList, int AIndex1, int AIndex2)>;

class TStringList : public TStrings {
    RTL_CLASS(TStringList, TStrings)
public:
    TStringList() = default;
    // Drops the lines without events and without calling Clear: descendants that own the objects
    // free them in their own destructor.
    ~TStringList() override = default;

    int GetCount() const override { return int(FList.size()); }
    std::string Get(int AIndex) const override;
    void Put(int AIndex, const std::string& AValue) override; // not on a sorted list
    TObject* GetObject(int AIndex) const override;
    void PutObject(int AIndex, TObject* AObject) override;

    // On a sorted list: at its place; a present string is refused under dupIgnore (the result is
    // the present one's index), raises EStringListError under dupError, is added under dupAccept.
    int Add(const std::string& AValue) override;
    int AddObject(const std::string& AValue, TObject* AObject) override;
    // Not on a sorted list (EStringListError).
    void Insert(int AIndex, const std::string& AValue) override;
    void InsertObject(int AIndex, const std::string& AValue, TObject* AObject) override;
    void Delete(int AIndex) override;
    void Clear() override;
    void Exchange(int AIndex1, int AIndex2) override;
    void Move(int ACurIndex, int ANewIndex) override; // not on a sorted list
    int IndexOf(std::string_view AValue) const override;

    // Binary search, meaningful on a sorted list: true when found; AIndex is the first match or
    // where AValue would be inserted.
    virtual bool Find(std::string_view AValue, int& AIndex) const;
    // Stable: equal strings keep their order. Nothing to do on a sorted list.
    virtual void Sort();
    virtual void CustomSort(const TStringListSortCompare& ACompare);

    bool GetSorted() const { return FSorted; }
    void SetSorted(bool AValue);
    TDuplicates GetDuplicates() const { return FDuplicates; }
    void SetDuplicates(TDuplicates AValue) { FDuplicates = AValue; }
    bool GetCaseSensitive() const { return FCaseSensitive; }
    void SetCaseSensitive(bool AValue); // re-sorts a sorted list

    // Once per change, or once per outermost BeginUpdate/EndUpdate: OnChanging before, OnChange after.
    TNotifyEvent OnChange;
    TNotifyEvent OnChanging;

protected:
    virtual void Changing();
    virtual void Changed();
    void SetUpdateState(bool AUpdating) override;
    int CompareStrings(std::string_view AString1, std::string_view AString2) const override;
    virtual void InsertItem(int AIndex, const std::string& AValue, TObject* AObject);

private:
    struct TItem {
        std::string String;
        TObject* Object = nullptr;
    };
    void CheckIndex(int AIndex) const;
    void CheckNotSorted() const;

    std::vector<TItem> FList;
    bool FSorted = false;
    TDuplicates FDuplicates = dupIgnore;
    bool FCaseSensitive = false;
};

} // namespace rtl
