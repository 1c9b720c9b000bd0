// platform/vcl/FormReader.cpp: builds components from text forms
#include "platform/vcl/FormReader.h"

#include "platform/rtl/Collection.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/Identifiers.h"
#include "platform/vcl/Resources.h"
#include "platform/vcl/ScrollBox.h"
#include "platform/vcl/StdCtrls.h"

#include <charconv>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vcl {

namespace {

using rtl::TComponent;
using rtl::TObject;

// Deep enough for any real form; keeps a malformed text from exhausting the stack.
constexpr int MaxNesting = 200;

// Forms name the standard controls by class name only, so a program may hold no other reference to
// their units. Reading forms keeps them linked, and their start-up registers the classes and the
// edit window class.
void KeepStandardControls() {
    // The array is a function-local static, so it is built on the first call only and later calls
    // do nothing. This makes calling it before every registry lookup cheap.
    [[maybe_unused]] static const rtl::TClass Kept[] = {TEdit::StaticClassInfo(), TMemo::StaticClassInfo(),
                                                        TScrollBox::StaticClassInfo()};
}

// Every read failure ends here as an EReadError whose message starts with the resource and the
// line, such as "MAIN(12): Syntax error: end expected". Guarded lets these pass unchanged, so a
// message never gets a second prefix.
[[noreturn]] void Fail(std::string_view AResource, int ALine, const std::string& AMessage) {
    throw rtl::EReadError(std::string(AResource) + "(" + std::to_string(ALine) + "): " + AMessage);
}

// Writes one code point as one to four UTF-8 bytes. ReadCharCode caps codes at 0x10FFFF and
// ReadString combines or rejects surrogates, so the last branch gets at most 21 bits. Example:
// 0xE9 takes the two-byte branch, 0xC0|(233>>6)=0xC3 and 0x80|(233&0x3F)=0xA9.
void AppendUtf8(std::string& AOut, uint32_t ACode) {
    if (ACode < 0x80) {
        AOut += char(ACode);
    } else if (ACode < 0x800) {
        AOut += char(0xC0 | (ACode >> 6));
        AOut += char(0x80 | (ACode & 0x3F));
    } else if (ACode < 0x10000) {
        AOut += char(0xE0 | (ACode >> 12));
        AOut += char(0x80 | ((ACode >> 6) & 0x3F));
        AOut += char(0x80 | (ACode & 0x3F));
    } else {
        AOut += char(0xF0 | (ACode >> 18));
        AOut += char(0x80 | ((ACode >> 12) & 0x3F));
        AOut += char(0x80 | ((ACode >> 6) & 0x3F));
        AOut += char(0x80 | (ACode & 0x3F));
    }
}

// Identifiers are ASCII only. A byte of 0x80 or more outside a string therefore starts no token,
// and Next reports it by number.
bool IsIdentStart(char C) {
    return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C == '_';
}
bool IsDigit(char C) {
    return C >= '0' && C <= '9';
}
bool IsIdentChar(char C) {
    return IsIdentStart(C) || IsDigit(C);
}
bool IsHexDigit(char C) {
    return IsDigit(C) || (C >= 'A' && C <= 'F') || (C >= 'a' && C <= 'f');
}

// ---- Lexer ------------------------------------------------------------------------------------

enum class TTokenKind { Eof, Ident, Integer, Float, String, Symbol };

// One token of lookahead. Only the fields that match Kind carry meaning, and a default token is
// Eof.
struct TToken {
    TTokenKind Kind = TTokenKind::Eof;
    std::string Text; // identifier, symbol, or the decoded string
    int64_t Int = 0;
    bool Hex = false; // a $ literal: a bit pattern, which may stand for a negative value
    double Float = 0;
    int Line = 1;
    size_t Begin = 0, End = 0; // the token in the source, for messages
};

// Reads the text one token ahead: Cur is the token being looked at and Next moves on. The lexer
// keeps views into the resource name and the text, so both must outlive it.
class TLexer {
public:
    // Skips a leading three-byte UTF-8 byte order mark. It then reads the first token, so Cur is
    // valid as soon as the lexer is constructed, and a bad first token throws from here.
    TLexer(std::string_view AResource, std::string_view AText) : FResource(AResource), FText(AText) {
        if (FText.substr(0, 3) == "\xEF\xBB\xBF")
            FPos = 3;
        Next();
    }

    const TToken& Cur() const { return FCur; }
    // The end of the token consumed last. ReadValue pairs it with the value's start to cut out the
    // value exactly as written.
    size_t PrevEnd() const { return FPrevEnd; }
    std::string_view Source(size_t ABegin, size_t AEnd) const { return FText.substr(ABegin, AEnd - ABegin); }
    // Errors raised through the lexer carry the line of the current token, not the line the scan
    // has reached.
    [[noreturn]] void Error(const std::string& AMessage) const { Fail(FResource, FCur.Line, AMessage); }

    void Next() {
        // Saved before FCur is replaced, so PrevEnd refers to the token just consumed.
        FPrevEnd = FCur.End;
        SkipBlanks();
        // Kept so that the Eof token can report the line of the last real token.
        const int PrevLine = FCur.Line;
        FCur = TToken{};
        FCur.Begin = FPos;
        FCur.Line = FLine;
        // At the end Kind stays Eof from the default token. Calling Next again keeps returning
        // Eof, so loops that test for Eof cannot run past the text.
        if (FPos >= FText.size()) {
            // The end of the text counts as the line of the last token, not of trailing blank lines.
            FCur.Line = FSeenToken ? PrevLine : 1;
            FCur.End = FPos;
            return;
        }
        FSeenToken = true;
        const char C = FText[FPos];
        if (IsIdentStart(C))
            ReadIdent();
        else if (IsDigit(C))
            ReadNumber();
        else if (C == '$')
            ReadHex();
        else if (C == '\'' || C == '#')
            ReadString();
        else if (std::string_view(":=.,[]()<>+-{").find(C) != std::string_view::npos) {
            FCur.Kind = TTokenKind::Symbol;
            FCur.Text = std::string(1, C);
            ++FPos;
        } else if (static_cast<unsigned char>(C) < 0x20 || static_cast<unsigned char>(C) >= 0x80)
            Fail(FResource, FLine,
                 "Syntax error: unexpected character #" + std::to_string(static_cast<unsigned char>(C)));
        else
            Fail(FResource, FLine, std::string("Syntax error: unexpected character ") + C);
        FCur.End = FPos;
    }

private:
    // Only '\n' advances the line count, so CRLF and LF texts both count one line per line break.
    // Tabs, CR and form feeds are skipped as blanks.
    void SkipBlanks() {
        while (FPos < FText.size()) {
            const char C = FText[FPos];
            if (C == '\n')
                ++FLine;
            else if (C != ' ' && C != '\t' && C != '\r' && C != '\f')
                break;
            ++FPos;
        }
    }

    // Keeps the identifier's spelling. Keyword and name checks elsewhere compare without regard to
    // case through SameText.
    void ReadIdent() {
        const size_t Start = FPos;
        while (FPos < FText.size() && IsIdentChar(FText[FPos]))
            ++FPos;
        FCur.Kind = TTokenKind::Ident;
        FCur.Text = std::string(FText.substr(Start, FPos - Start));
    }

    // A '.' counts as a fraction point only when a digit follows it, and an 'e' counts as an
    // exponent only when digits follow it (after an optional sign). So "1.5e3" is one float, while
    // in "1e" the 'e' stays and then fails the check below as a letter after a number.
    void ReadNumber() {
        const size_t Start = FPos;
        bool IsFloat = false;
        while (FPos < FText.size() && IsDigit(FText[FPos]))
            ++FPos;
        if (FPos + 1 < FText.size() && FText[FPos] == '.' && IsDigit(FText[FPos + 1])) {
            IsFloat = true;
            ++FPos;
            while (FPos < FText.size() && IsDigit(FText[FPos]))
                ++FPos;
        }
        if (FPos < FText.size() && (FText[FPos] == 'e' || FText[FPos] == 'E')) {
            size_t P = FPos + 1;
            if (P < FText.size() && (FText[P] == '+' || FText[P] == '-'))
                ++P;
            if (P < FText.size() && IsDigit(FText[P])) {
                IsFloat = true;
                FPos = P;
                while (FPos < FText.size() && IsDigit(FText[FPos]))
                    ++FPos;
            }
        }
        const std::string_view Digits = FText.substr(Start, FPos - Start);
        // A number run straight into a letter or underscore, such as "12px", is an error rather
        // than two tokens.
        if (FPos < FText.size() && IsIdentChar(FText[FPos]))
            Fail(FResource, FLine, "Syntax error: invalid number " + std::string(Digits) + FText[FPos]);
        // from_chars does not accept a leading '+' in the exponent.
        std::string Plain(Digits);
        // ReadNumber takes at most one exponent, so erasing the first "e+" or "E+" is enough. For
        // example, "1.5e+3" becomes "1.5e3" before parsing.
        if (const size_t P = Plain.find("e+"); P != std::string::npos)
            Plain.erase(P + 1, 1);
        if (const size_t P = Plain.find("E+"); P != std::string::npos)
            Plain.erase(P + 1, 1);
        const char* First = Plain.data();
        const char* Last = Plain.data() + Plain.size();
        // Integers parse as int64_t, so a decimal literal above 9223372036854775807 fails as out
        // of range. The minus sign is a separate token that ReadValue applies.
        std::from_chars_result R;
        if (IsFloat) {
            FCur.Kind = TTokenKind::Float;
            R = std::from_chars(First, Last, FCur.Float);
        } else {
            FCur.Kind = TTokenKind::Integer;
            R = std::from_chars(First, Last, FCur.Int);
        }
        // Too large and too small alike: a form never holds a number its type cannot, and 1E-400
        // read silently as 0 would hide a typing slip as much as 1E400 read as infinity.
        if (R.ec == std::errc::result_out_of_range && R.ptr == Last)
            Fail(FResource, FLine, "Number " + std::string(Digits) + " out of range");
        if (R.ec != std::errc() || R.ptr != Last)
            Fail(FResource, FLine, "Syntax error: invalid number " + std::string(Digits));
    }

    // Takes '$' and then hex digits. (C | 0x20) lowercases a letter, so 'B' gives 'b'-'a'+10 = 11.
    // The 64-bit pattern is stored as int64_t with Hex set, so $FFFFFFFFFFFFFFFF becomes -1, and
    // SetOrdinalChecked reinterprets narrower patterns later.
    void ReadHex() {
        const size_t Start = FPos++;
        uint64_t V = 0;
        int Count = 0;
        while (FPos < FText.size() && IsHexDigit(FText[FPos])) {
            const char C = FText[FPos++];
            V = V * 16 + uint64_t(IsDigit(C) ? C - '0' : (C | 0x20) - 'a' + 10);
            ++Count;
        }
        // Between 1 and 16 digits fit in 64 bits. A letter directly after the digits, as in "$1G",
        // is rejected like a decimal number run into a letter.
        if (Count == 0 || Count > 16 || (FPos < FText.size() && IsIdentChar(FText[FPos])))
            Fail(FResource, FLine,
                 "Syntax error: invalid number " + std::string(FText.substr(Start, FPos + 1 - Start)));
        FCur.Kind = TTokenKind::Integer;
        FCur.Int = static_cast<int64_t>(V);
        FCur.Hex = true;
    }

    // Quoted runs and #nnn codes written together make one string: 'a'#13#10'b'.
    void ReadString() {
        // Text starts empty, so '' yields an empty string. Inside quotes a doubled quote is one
        // quote character: 'it''s' reads as it's.
        FCur.Kind = TTokenKind::String;
        while (FPos < FText.size() && (FText[FPos] == '\'' || FText[FPos] == '#')) {
            if (FText[FPos] == '\'') {
                ++FPos;
                for (;;) {
                    // A quoted run cannot cross a line break or the end of the text.
                    if (FPos >= FText.size() || FText[FPos] == '\n' || FText[FPos] == '\r')
                        Fail(FResource, FLine, "Syntax error: unterminated string");
                    if (FText[FPos] == '\'') {
                        if (FPos + 1 < FText.size() && FText[FPos + 1] == '\'') {
                            FCur.Text += '\'';
                            FPos += 2;
                            continue;
                        }
                        ++FPos;
                        break;
                    }
                    FCur.Text += FText[FPos++];
                }
            } else {
                // Reads a '#' code, in decimal (#13) or in hex (#$0D). Its digits stop at the next
                // non-digit, so #13#10 is two codes.
                uint32_t Code = ReadCharCode();
                // Characters outside the basic plane come as two codes, a UTF-16 surrogate pair.
                if (Code >= 0xD800 && Code <= 0xDBFF) {
                    // A low surrogate is read only when another '#' follows at once; otherwise Low
                    // is 0 and fails the range check. Example: #55357#56832 gives 0x10000 + (0x3D
                    // << 10) + 0x200 = 0x1F600.
                    const uint32_t Low = FPos < FText.size() && FText[FPos] == '#' ? ReadCharCode() : 0;
                    if (Low < 0xDC00 || Low > 0xDFFF)
                        Fail(FResource, FLine,
                             "Syntax error: invalid character code #" + std::to_string(Code));
                    Code = 0x10000 + ((Code - 0xD800) << 10) + (Low - 0xDC00);
                } else if (Code >= 0xDC00 && Code <= 0xDFFF) {
                    Fail(FResource, FLine, "Syntax error: invalid character code #" + std::to_string(Code));
                }
                AppendUtf8(FCur.Text, Code);
            }
        }
    }

    // Entered with FPos on the '#'. The digit cap keeps V well inside 64 bits before the range
    // check, and any code above 0x10FFFF is rejected.
    uint32_t ReadCharCode() {
        const size_t Start = FPos++;
        const bool Hex = FPos < FText.size() && FText[FPos] == '$';
        if (Hex)
            ++FPos;
        uint64_t V = 0;
        int Count = 0;
        while (FPos < FText.size() && (Hex ? IsHexDigit(FText[FPos]) : IsDigit(FText[FPos])) && Count <= 8) {
            const char C = FText[FPos++];
            V = V * (Hex ? 16 : 10) + uint64_t(IsDigit(C) ? C - '0' : (C | 0x20) - 'a' + 10);
            ++Count;
        }
        if (Count == 0 || V > 0x10FFFF)
            Fail(FResource, FLine,
                 "Syntax error: invalid character code " + std::string(FText.substr(Start, FPos - Start)));
        return uint32_t(V);
    }

    // Views into the caller's strings. ReadComponentFromText keeps them alive for the whole read.
    std::string_view FResource;
    std::string_view FText;
    size_t FPos = 0;
    size_t FPrevEnd = 0;
    int FLine = 1;
    bool FSeenToken = false;
    TToken FCur;
};

// ---- Values -----------------------------------------------------------------------------------

struct TParsedValue {
    // A value is parsed before anything decides its meaning. Apply then picks an interpretation
    // from the property's type, and Items nests for lists inside lists.
    enum TKind { vkInteger, vkFloat, vkString, vkIdent, vkSet, vkList };
    TKind Kind = vkInteger;
    int64_t Int = 0;
    bool Hex = false;
    double Float = 0;
    std::string Text;                // string value or identifier
    std::vector<std::string> Names;  // set elements
    std::vector<TParsedValue> Items; // list elements
    // Lists store "(...)" rather than their full text, which may run over many lines.
    std::string Source;              // as written, for messages
};

// ---- Reader -----------------------------------------------------------------------------------

class TFormReader {
public:
    // Constructing FLex reads the first token, so a lexing error there throws before Read's try.
    // At that point nothing has been built, so there is nothing to roll back.
    TFormReader(std::string_view AResource, std::string_view AText, TComponent* ARoot)
        : FResource(AResource), FLex(AResource, AText), FRoot(ARoot) {}

    // The steps run in a fixed order. First the whole tree is parsed, which creates components and
    // sets plain properties. Then trailing text is rejected, then references are resolved, and
    // finally Loaded runs on each component. Any failure on the way rolls back what was built and
    // rethrows.
    void Read() {
        try {
            ReadObject(nullptr);
            if (FLex.Cur().Kind != TTokenKind::Eof)
                FLex.Error("Syntax error: end of text expected");
            ResolveReferences();
            // Loaded runs only after every reference is set, so a component sees its final links
            // and not a half-read form.
            for (const TLoadedEntry& E : FLoaded)
                Guarded(E.Line, [&] { E.Component->Loaded(); });
        } catch (...) {
            Rollback();
            throw;
        }
    }

private:
    // A component reference whose target may be declared later in the text. It is recorded while
    // reading and set in ResolveReferences once all components exist.
    struct TFixup {
        TObject* Instance;
        // Filled in by ReadProperty after Apply returns. ReadCollection uses it to drop the fixups
        // of items it is about to clear.
        TObject* Holder = nullptr; // whose property list it was written in (Font.X: the font's owner)
        const rtl::TRttiProperty* Property;
        std::string Reference;
        std::string Path;  // as written
        std::string Where; // owner path plus property path, for messages
        int Line;
    };
    struct TLoadedEntry {
        TComponent* Component;
        int Line;
    };

    [[noreturn]] void Error(int ALine, const std::string& AMessage) const {
        Fail(FResource, ALine, AMessage);
    }

    // Failures of the components themselves (setters, constructors, Loaded) carry the line too.
    template <class F> void Guarded(int ALine, F&& AAction) {
        try {
            AAction();
        } catch (const rtl::EReadError&) {
            throw;
        } catch (const rtl::Exception& E) {
            Error(ALine, E.Message());
        }
    }

    // Keywords match without regard to case, so OBJECT and End both work.
    bool IsKeyword(std::string_view AWord) const {
        return FLex.Cur().Kind == TTokenKind::Ident && rtl::SameText(FLex.Cur().Text, AWord);
    }
    bool IsSymbol(char ASymbol) const {
        // Symbol tokens always hold exactly one character, so comparing Text[0] is enough.
        return FLex.Cur().Kind == TTokenKind::Symbol && FLex.Cur().Text[0] == ASymbol;
    }
    void ExpectSymbol(char ASymbol) {
        if (!IsSymbol(ASymbol))
            FLex.Error(std::string("Syntax error: ") + ASymbol + " expected");
        FLex.Next();
    }
    std::string ExpectIdent() {
        if (FLex.Cur().Kind != TTokenKind::Ident)
            FLex.Error("Syntax error: identifier expected");
        std::string S = FLex.Cur().Text;
        FLex.Next();
        return S;
    }
    // Objects, collections and lists nest; each level holds one of these.
    class TNesting {
    public:
        explicit TNesting(TFormReader& AReader) : FReader(AReader) {
            if (++FReader.FDepth > MaxNesting)
                FReader.FLex.Error("Syntax error: nesting too deep");
        }
        ~TNesting() { --FReader.FDepth; }
        TNesting(const TNesting&) = delete;
        TNesting& operator=(const TNesting&) = delete;

    private:
        TFormReader& FReader;
    };

    // ---- Objects ----

    void ReadObject(TComponent* AParent) {
        // Captured before any token is consumed, so messages about this object point at its
        // "object" line.
        const int Line = FLex.Cur().Line;
        if (IsKeyword("inherited"))
            FLex.Error("Inherited objects are not supported");
        if (IsKeyword("inline"))
            FLex.Error("Inline objects are not supported");
        if (!IsKeyword("object"))
            FLex.Error("Syntax error: object expected");
        const TNesting Nesting(*this);
        FLex.Next();
        std::string Name;
        std::string ClassName = ExpectIdent();
        // "object Button1: TButton" gives a name and a class. "object TButton" alone leaves Name
        // empty, which is why the first identifier is read as the class and moved to Name only
        // when a ':' follows.
        if (IsSymbol(':')) {
            FLex.Next();
            Name = std::move(ClassName);
            ClassName = ExpectIdent();
        }

        // Only the outermost object has no parent. It is matched against the existing root instead
        // of being created, and every nested object is created new.
        TComponent* Component =
            AParent ? CreateComponent(Name, ClassName, AParent, Line) : BeginRoot(Name, ClassName, Line);
        // The prefix for this object's reference messages, using the class name when the object is
        // unnamed.
        const std::string Where = Name.empty() ? ClassName : Name;
        for (;;) {
            if (IsKeyword("end")) {
                FLex.Next();
                break;
            }
            if (FLex.Cur().Kind == TTokenKind::Eof)
                FLex.Error("Syntax error: end expected");
            if (IsKeyword("object") || IsKeyword("inherited") || IsKeyword("inline"))
                ReadObject(Component);
            else
                ReadProperty(Component, Where);
        }
        // Only csReading is cleared when the object's "end" is reached. csLoading, set when the
        // object was created or matched, is left on here.
        Component->ExcludeComponentState(rtl::TComponentState{rtl::csReading});
    }

    // Accepts the text's class when it names the root's own class or any ancestor of it, compared
    // without regard to case. So a root derived from TForm can read a text written for TForm.
    TComponent* BeginRoot(const std::string& AName, const std::string& AClassName, int ALine) {
        rtl::TClass C = FRoot->ClassType();
        while (C && !rtl::SameText(C->Name, AClassName))
            C = C->Parent;
        if (!C)
            Error(ALine, "Class " + AClassName + " does not match " + FRoot->ClassName());
        FRoot->IncludeComponentState(rtl::TComponentState{rtl::csLoading, rtl::csReading});
        // The root is entered first, so it gets Loaded before the components read inside it.
        FLoaded.push_back({FRoot, ALine});
        FRootName = AName;
        if (!AName.empty())
            Guarded(ALine, [&] { FRoot->SetName(UniqueRootName(AName)); });
        return FRoot;
    }

    // A second form of the same class under one owner becomes Form1_1, Form1_2, ...
    std::string UniqueRootName(const std::string& AName) const {
        const TComponent* Owner = FRoot->GetOwner();
        std::string Name = AName;
        for (int I = 1; Owner; ++I) {
            const TComponent* Other = Owner->FindComponent(Name);
            if (!Other || Other == FRoot)
                break;
            Name = AName + "_" + std::to_string(I);
        }
        return Name;
    }

    // A class the root declares a published field of needs no registration: the field's type names
    // it. Other classes come from the registry, where their units put them at start-up.
    rtl::TClass FindComponentClass(const std::string& AClassName) const {
        for (rtl::TClass C = FRoot->ClassType(); C; C = C->Parent)
            for (const auto& Field : C->Fields)
                if (const rtl::TClass FieldClass = Field->FieldType()->ClassType())
                    if (rtl::SameText(FieldClass->Name, AClassName))
                        return FieldClass;
        KeepStandardControls();
        return rtl::GetClass(AClassName);
    }

    // The owner is always the root, through CreateInstance(FRoot). The object the text nests it in
    // becomes its parent through SetParentComponent.
    TComponent* CreateComponent(const std::string& AName, const std::string& AClassName, TComponent* AParent,
                                int ALine) {
        const rtl::TClass Class = FindComponentClass(AClassName);
        if (!Class)
            Error(ALine, "Class " + AClassName + " not found");
        // Checked before any instance exists, so an unknown or non-component class creates
        // nothing.
        if (!Class->InheritsFrom(TComponent::StaticClassInfo()))
            Error(ALine, "Class " + AClassName + " is not a component");
        TComponent* Component = nullptr;
        Guarded(ALine, [&] { Component = static_cast<TComponent*>(Class->CreateInstance(FRoot)); });
        // Recorded at once, so Rollback frees the component even if naming, field assignment or
        // parenting throws below.
        FCreated.push_back(Component);
        Component->IncludeComponentState(rtl::TComponentState{rtl::csLoading, rtl::csReading});
        if (!AName.empty()) {
            Guarded(ALine, [&] { Component->SetName(AName); });
            // When the root has a field with the same name, the component is stored in it,
            // provided it fits the field's class: a field of class TButton rejects a text object
            // of class TLabel. FFieldsSet remembers the assignment for Rollback.
            if (const rtl::TRttiField* Field = rtl::FindField(FRoot->ClassType(), AName)) {
                const rtl::TClass FieldClass = Field->FieldType()->ClassType();
                if (FieldClass && !Component->InheritsFrom(FieldClass))
                    Error(ALine, "Field " + FRoot->ClassName() + "." + Field->Name() +
                                     " does not fit class " + AClassName);
                Field->SetValue(FRoot, Component);
                FFieldsSet.push_back({Field, Component});
            }
        }
        // The parent is set last, after the name and the root's field, so the component is fully
        // identified when it joins its parent.
        Guarded(ALine, [&] { Component->SetParentComponent(AParent); });
        FLoaded.push_back({Component, ALine});
        return Component;
    }

    // ---- Properties ----

    void ReadProperty(TObject* AInstance, const std::string& AWhere) {
        const int Line = FLex.Cur().Line;
        std::vector<std::string> Parts{ExpectIdent()};
        while (IsSymbol('.')) {
            FLex.Next();
            Parts.push_back(ExpectIdent());
        }
        std::string Path = Parts[0];
        for (size_t I = 1; I < Parts.size(); ++I)
            Path += "." + Parts[I];
        ExpectSymbol('=');

        // Walk to the object that holds the last name: Font.Name sets Name on the font.
        TObject* Target = AInstance;
        // Every part but the last must be a published property of object type whose value is not
        // nil.
        for (size_t I = 0; I + 1 < Parts.size(); ++I) {
            const rtl::TRttiProperty* P = Find(Target, Parts[I], Line);
            if (P->PropertyType()->Kind != rtl::tkClass)
                Error(Line, "Property " + Target->ClassName() + "." + P->Name() + " is not an object");
            TObject* Next = nullptr;
            Guarded(Line, [&] { Next = P->GetObject(Target); });
            if (!Next)
                Error(Line, "Property " + Target->ClassName() + "." + P->Name() + " is nil");
            Target = Next;
        }
        const std::string& Last = Parts.back();

        // "Lines.Strings = ('a' 'b')" walks to the TStrings held in Lines and replaces its
        // contents. This case is checked before Find, so it does not depend on the list class
        // publishing a property called Strings.
        if (Target->Is<rtl::TStrings>() && rtl::SameText(Last, "Strings")) {
            const TParsedValue V = ReadValue();
            ApplyStrings(static_cast<rtl::TStrings*>(Target), V, Path, Line);
            return;
        }
        const rtl::TRttiProperty* Prop = Find(Target, Last, Line);
        // A '<' after the '=' opens a collection in place of a plain value.
        if (IsSymbol('<')) {
            ReadCollection(Target, Prop, Path, AWhere, Line);
            return;
        }
        const TParsedValue V = ReadValue();
        // Apply adds at most one fixup. If one was added, its Holder is the object whose property
        // list contains the line (AInstance), not the end of a dotted path. For a collection item
        // that is the item itself.
        const size_t Pending = FFixups.size();
        Apply(Target, Prop, V, Path, AWhere, Line);
        if (FFixups.size() > Pending)
            FFixups.back().Holder = AInstance;
    }

    // Only published properties are visible to forms. A missing one is an error naming the class
    // it was looked up on.
    const rtl::TRttiProperty* Find(TObject* AInstance, const std::string& AName, int ALine) const {
        const rtl::TRttiProperty* P =
            rtl::FindProperty(AInstance->ClassType(), AName, 1u << rtl::mvPublished);
        if (!P)
            Error(ALine, "Property " + AInstance->ClassName() + "." + AName + " does not exist");
        return P;
    }

    // Parses one value from the first token alone. What it means is left to Apply.
    TParsedValue ReadValue() {
        TParsedValue V;
        const size_t Begin = FLex.Cur().Begin;
        if (IsSymbol('{'))
            FLex.Error("Binary data is not supported");
        // A minus sign is accepted only before a numeric literal, so "-Left" fails.
        if (IsSymbol('-')) {
            FLex.Next();
            // Hex is not carried over for negated values, so -$FF is plain -255 and gets no
            // bit-pattern treatment later.
            if (FLex.Cur().Kind == TTokenKind::Integer) {
                V.Kind = TParsedValue::vkInteger;
                // In unsigned arithmetic: -$8000000000000000 is the smallest int64, not an overflow.
                V.Int = static_cast<int64_t>(uint64_t(0) - static_cast<uint64_t>(FLex.Cur().Int));
            } else if (FLex.Cur().Kind == TTokenKind::Float) {
                V.Kind = TParsedValue::vkFloat;
                V.Float = -FLex.Cur().Float;
            } else
                FLex.Error("Syntax error: number expected");
            FLex.Next();
        } else if (FLex.Cur().Kind == TTokenKind::Integer) {
            V.Kind = TParsedValue::vkInteger;
            V.Int = FLex.Cur().Int;
            V.Hex = FLex.Cur().Hex;
            FLex.Next();
        } else if (FLex.Cur().Kind == TTokenKind::Float) {
            V.Kind = TParsedValue::vkFloat;
            V.Float = FLex.Cur().Float;
            FLex.Next();
        } else if (FLex.Cur().Kind == TTokenKind::String) {
            V.Kind = TParsedValue::vkString;
            V.Text = FLex.Cur().Text;
            FLex.Next();
            // Strings can be joined with '+': 'ab' + 'cd' reads as abcd. Only string tokens may
            // follow a '+'.
            while (IsSymbol('+')) {
                FLex.Next();
                if (FLex.Cur().Kind != TTokenKind::String)
                    FLex.Error("Syntax error: string expected");
                V.Text += FLex.Cur().Text;
                FLex.Next();
            }
        } else if (FLex.Cur().Kind == TTokenKind::Ident) {
            // Dotted names reach into other roots (Form2.Button1); they only ever fail to resolve.
            V.Kind = TParsedValue::vkIdent;
            // Identifiers stand for enumeration names, set or integer constants, nil, event
            // handlers or component references. Apply tells them apart by the property's type.
            V.Text = ExpectIdent();
            while (IsSymbol('.')) {
                FLex.Next();
                V.Text += "." + ExpectIdent();
            }
        } else if (IsSymbol('[')) {
            // "[a, b]" lists element names separated by commas, and "[]" is the empty set.
            V.Kind = TParsedValue::vkSet;
            FLex.Next();
            if (!IsSymbol(']')) {
                V.Names.push_back(ExpectIdent());
                while (IsSymbol(',')) {
                    FLex.Next();
                    V.Names.push_back(ExpectIdent());
                }
            }
            ExpectSymbol(']');
        } else if (IsSymbol('(')) {
            // List items are separated by blanks only, with no commas: a ',' fails as "property
            // value expected". Each list level counts toward the nesting limit.
            V.Kind = TParsedValue::vkList;
            const TNesting Nesting(*this);
            FLex.Next();
            while (!IsSymbol(')')) {
                if (FLex.Cur().Kind == TTokenKind::Eof)
                    FLex.Error("Syntax error: ) expected");
                V.Items.push_back(ReadValue());
            }
            FLex.Next();
            V.Source = "(...)";
            return V;
        } else {
            FLex.Error("Syntax error: property value expected");
        }
        // The exact written text from the value's first token to the last one consumed, such as
        // "-12" or "'a' + 'b'".
        V.Source = std::string(FLex.Source(Begin, FLex.PrevEnd()));
        return V;
    }

    // ---- Applying values ----

    [[noreturn]] void Invalid(const std::string& AValue, const std::string& APath, int ALine) const {
        Error(ALine, "Invalid value " + AValue + " for property " + APath);
    }

    // Example with a signed 32-bit property: Size is 4, so Span is 4294967296. Then $FFFFFFFF,
    // which is 4294967295 and above MaxValue, becomes -1. Patterns of Span or more are left
    // unchanged and then fail the range check.
    void SetOrdinalChecked(TObject* AInstance, const rtl::TRttiProperty* AProp, int64_t AValue,
                           const TParsedValue& V, const std::string& APath, int ALine) {
        const rtl::TTypeInfo* T = AProp->PropertyType();
        // A $ literal is a bit pattern: $FFFFFFFF in a signed 32-bit property is -1.
        if (V.Hex && T->Signed && T->Size < 8 && AValue > T->MaxValue) {
            const int64_t Span = int64_t(1) << (8 * T->Size);
            if (AValue < Span)
                AValue -= Span;
        }
        // Only tkInteger is range-checked here. tkInt64 already holds any value a token can carry.
        if (T->Kind == rtl::tkInteger && (AValue < T->MinValue || AValue > T->MaxValue))
            Error(ALine, "Value " + V.Source + " out of range " + std::to_string(T->MinValue) + ".." +
                             std::to_string(T->MaxValue) + " for property " + APath);
        Guarded(ALine, [&] { AProp->SetOrdinal(AInstance, AValue); });
    }

    // The property's type decides which parsed value kinds fit. Every combination not handled
    // below falls through to Invalid with the value as written: for example, a number given for a
    // string property.
    void Apply(TObject* AInstance, const rtl::TRttiProperty* AProp, const TParsedValue& V,
               const std::string& APath, const std::string& AWhere, int ALine) {
        const rtl::TTypeInfo* T = AProp->PropertyType();
        switch (T->Kind) {
        case rtl::tkInteger:
        case rtl::tkInt64:
            if (V.Kind == TParsedValue::vkInteger) {
                SetOrdinalChecked(AInstance, AProp, V.Int, V, APath, ALine);
                return;
            }
            if (V.Kind == TParsedValue::vkIdent) {
                int64_t Value = 0;
                // An identifier for an integer property is looked up in a table registered under
                // the type's name. With no table, or an unknown name, the value is invalid.
                const TIdentToInt Map = FindIdentToInt(T->Name);
                if (Map && Map(V.Text, Value)) {
                    SetOrdinalChecked(AInstance, AProp, Value, V, APath, ALine);
                    return;
                }
            }
            break;
        case rtl::tkEnumeration:
            if (V.Kind == TParsedValue::vkIdent) {
                // A negative result means the name is not a value of the enumeration.
                const int Value = rtl::GetEnumValue(T, V.Text);
                if (Value >= 0) {
                    Guarded(ALine, [&] { AProp->SetOrdinal(AInstance, Value); });
                    return;
                }
            }
            break;
        case rtl::tkSet:
            if (V.Kind == TParsedValue::vkSet) {
                // Each element name sets its ordinal's bit. Names with ordinals 0 and 2 give Mask
                // 5, and only ordinals 0 to 63 fit.
                uint64_t Mask = 0;
                for (const std::string& Name : V.Names) {
                    const int Bit = rtl::GetEnumValue(T->ElementType, Name);
                    if (Bit < 0 || Bit >= 64)
                        Invalid(Name, APath, ALine);
                    Mask |= uint64_t(1) << Bit;
                }
                Guarded(ALine, [&] { AProp->SetOrdinal(AInstance, int64_t(Mask)); });
                return;
            }
            break;
        case rtl::tkFloat:
            if (V.Kind == TParsedValue::vkInteger || V.Kind == TParsedValue::vkFloat) {
                // An integer is also accepted for a float property: 3 is stored as 3.0.
                const double Value = V.Kind == TParsedValue::vkInteger ? double(V.Int) : V.Float;
                Guarded(ALine, [&] { AProp->SetFloat(AInstance, Value); });
                return;
            }
            break;
        case rtl::tkUString:
            if (V.Kind == TParsedValue::vkString) {
                Guarded(ALine, [&] { AProp->SetString(AInstance, V.Text); });
                return;
            }
            break;
        case rtl::tkClass:
            // nil is set at once. Any other name is deferred to ResolveReferences with a message
            // path such as "Button1.PopupMenu".
            if (V.Kind == TParsedValue::vkIdent) {
                if (rtl::SameText(V.Text, "nil"))
                    Guarded(ALine, [&] { AProp->SetObject(AInstance, nullptr); });
                else
                    FFixups.push_back({AInstance, nullptr, AProp, V.Text, APath, AWhere + "." + APath, ALine});
                return;
            }
            break;
        case rtl::tkRecord:
            // A record is accepted only when its type consists of float fields and the list has
            // exactly as many items as there are fields.
            if (V.Kind == TParsedValue::vkList && T->FloatFields > 0 &&
                int(V.Items.size()) == T->FloatFields) {
                ApplyFloatRecord(AInstance, AProp, V, APath, ALine);
                return;
            }
            break;
        case rtl::tkMethod:
            if (V.Kind == TParsedValue::vkIdent) {
                BindEvent(AInstance, AProp, V.Text, APath, ALine);
                return;
            }
            break;
        default:
            break;
        }
        Invalid(V.Source, APath, ALine);
    }

    // A record of floats only, written as its numbers in field order: (0 3) for a point.
    void ApplyFloatRecord(TObject* AInstance, const rtl::TRttiProperty* AProp, const TParsedValue& V,
                          const std::string& APath, int ALine) {
        // Each item is converted to float in field order, and the array is passed to SetRecord in
        // one call. A non-numeric item fails the whole property.
        float Fields[64 / sizeof(float)];
        for (size_t I = 0; I < V.Items.size(); ++I) {
            const TParsedValue& Item = V.Items[I];
            if (Item.Kind == TParsedValue::vkInteger)
                Fields[I] = float(Item.Int);
            else if (Item.Kind == TParsedValue::vkFloat)
                Fields[I] = rtl::detail::FloatTo<float>(Item.Float);
            else
                Invalid(Item.Source, APath, ALine);
        }
        Guarded(ALine, [&] { AProp->SetRecord(AInstance, Fields); });
    }

    // "nil" clears the event. Any other name must be a method of the root's class whose signature
    // id matches the event's type, and it is bound to the root.
    void BindEvent(TObject* AInstance, const rtl::TRttiProperty* AProp, const std::string& AHandler,
                   const std::string& APath, int ALine) {
        if (rtl::SameText(AHandler, "nil")) {
            Guarded(ALine, [&] { AProp->SetMethod(AInstance, rtl::TMethod{}); });
            return;
        }
        const rtl::TRttiMethod* M = rtl::FindMethod(FRoot->ClassType(), AHandler);
        if (!M)
            Error(ALine, "Method " + AHandler + " not found in " + FRoot->ClassName());
        if (M->SignatureId() != AProp->PropertyType()->SignatureId)
            Error(ALine, "Method " + AHandler + " does not fit event " + APath);
        Guarded(ALine, [&] { AProp->SetMethod(AInstance, M->Bind(FRoot)); });
    }

    // Every item is checked before the list is touched, so a bad item leaves the old contents in
    // place. The clear and the adds then run inside one update scope.
    void ApplyStrings(rtl::TStrings* AStrings, const TParsedValue& V, const std::string& APath, int ALine) {
        if (V.Kind != TParsedValue::vkList)
            Invalid(V.Source, APath, ALine);
        for (const TParsedValue& Item : V.Items)
            if (Item.Kind != TParsedValue::vkString)
                Invalid(Item.Source, APath, ALine);
        Guarded(ALine, [&] {
            const auto Updating = rtl::UpdateScope(AStrings);
            AStrings->Clear();
            for (const TParsedValue& Item : V.Items)
                AStrings->Add(Item.Text);
        });
    }

    // The property must be of object type and hold a TCollection. On entry the current token is
    // '<', which Next consumes.
    void ReadCollection(TObject* AInstance, const rtl::TRttiProperty* AProp, const std::string& APath,
                        const std::string& AWhere, int ALine) {
        TObject* Object = nullptr;
        if (AProp->PropertyType()->Kind == rtl::tkClass)
            Guarded(ALine, [&] { Object = AProp->GetObject(AInstance); });
        if (!Object || !Object->Is<rtl::TCollection>())
            Invalid("<...>", APath, ALine);
        auto* Collection = static_cast<rtl::TCollection*>(Object);
        const TNesting Nesting(*this);
        FLex.Next();

        // BeginUpdate runs outside the try, and EndUpdate runs once on either path: after the
        // items are read, or before rethrowing.
        Guarded(ALine, [&] { Collection->BeginUpdate(); });
        try {
            // A collection written twice loses its first items: their pending references go too.
            std::erase_if(FFixups, [&](const TFixup& F) {
                for (int I = 0; I < Collection->Count(); ++I)
                    if (F.Holder == Collection->GetItem(I))
                        return true;
                return false;
            });
            Guarded(ALine, [&] { Collection->Clear(); });
            // Each element is written as "item ... end", up to the closing '>'. Index feeds
            // message paths such as "Grid1.Columns[2]".
            for (int Index = 0; !IsSymbol('>'); ++Index) {
                if (!IsKeyword("item"))
                    FLex.Error("Syntax error: item expected");
                const int ItemLine = FLex.Cur().Line;
                FLex.Next();
                rtl::TCollectionItem* Item = nullptr;
                Guarded(ItemLine, [&] { Item = Collection->Add(); });
                const std::string ItemWhere = AWhere + "." + APath + "[" + std::to_string(Index) + "]";
                while (!IsKeyword("end")) {
                    if (FLex.Cur().Kind == TTokenKind::Eof)
                        FLex.Error("Syntax error: end expected");
                    ReadProperty(Item, ItemWhere);
                }
                FLex.Next();
            }
            // Consumes the closing '>'.
            FLex.Next();
        } catch (...) {
            try {
                Collection->EndUpdate();
            } catch (...) {
                // The first failure is the one to report.
            }
            throw;
        }
        Guarded(ALine, [&] { Collection->EndUpdate(); });
    }

    // ---- After the root ----

    void ResolveReferences() {
        // Fixups are resolved in text order. A name is either the root itself or a component the
        // root owns, found with FindComponent. The target must also fit the property's class, or
        // the value is reported as invalid.
        for (const TFixup& F : FFixups) {
            // The root answers to the name the text gives it even when it had to take another.
            const bool IsRoot = rtl::SameText(F.Reference, FRoot->GetName()) ||
                                (!FRootName.empty() && rtl::SameText(F.Reference, FRootName));
            TComponent* Target = IsRoot ? FRoot : FRoot->FindComponent(F.Reference);
            if (!Target)
                Error(F.Line, "Unresolved reference " + F.Reference + " in " + F.Where);
            const rtl::TClass Wanted = F.Property->PropertyType()->ClassType();
            if (Wanted && !Target->InheritsFrom(Wanted))
                Invalid(F.Reference, F.Path, F.Line);
            Guarded(F.Line, [&] { F.Property->SetObject(F.Instance, Target); });
        }
    }

    // A linear search through the root's owned components. Rollback uses it to skip components
    // that have already left the root.
    bool OwnedByRoot(const TComponent* AComponent) const {
        for (int I = 0; I < FRoot->GetComponentCount(); ++I)
            if (FRoot->GetComponent(I) == AComponent)
                return true;
        return false;
    }

    // Frees what the read built, last first, so children go before the controls holding them. A
    // component someone else freed meanwhile (a parent freeing its children) has left the root's
    // list, so the root's fields are cleared before anything is freed. The fields are the ones set
    // at creation: a component may have been renamed since (Name = '...' in the text).
    void Rollback() noexcept {
        // Runs inside Read's catch block and is noexcept, so an exception escaping it would
        // terminate the program rather than replace the first error.
        FRoot->ExcludeComponentState(rtl::TComponentState{rtl::csLoading, rtl::csReading});
        // A field is cleared only while it still holds the component this read put there.
        for (const auto& [Field, Component] : FFieldsSet)
            if (Field->GetValue(FRoot) == Component)
                Field->SetValue(FRoot, nullptr);
        for (auto It = FCreated.rbegin(); It != FCreated.rend(); ++It)
            if (OwnedByRoot(*It))
                (*It)->Free();
    }

    std::string_view FResource;
    TLexer FLex;
    TComponent* FRoot;
    // The name the text gives the root, before UniqueRootName may have changed it.
    std::string FRootName;             // as the text names it
    std::vector<TComponent*> FCreated; // in creation order
    std::vector<TLoadedEntry> FLoaded; // root first, then in read order
    std::vector<TFixup> FFixups;
    std::vector<std::pair<const rtl::TRttiField*, TComponent*>> FFieldsSet; // the root's, by this read
    // The number of nesting levels open right now, kept by TNesting.
    int FDepth = 0;
};

} // namespace

// Each call uses a fresh reader, which is discarded afterwards. A failure throws only after the
// components built by this call have been freed.
void ReadComponentFromText(std::string_view AResourceName, std::string_view AText, rtl::TComponent* ARoot) {
    TFormReader(AResourceName, AText, ARoot).Read();
}

// Returns false only when no resource has that name. A malformed form throws instead.
bool ReadComponentRes(std::string_view AResourceName, rtl::TComponent* ARoot) {
    const TResource* R = FindResource(AResourceName);
    if (!R)
        return false;
    ReadComponentFromText(R->Name, R->Data, ARoot);
    return true;
}

// Walks from the instance's own class up toward ARootAncestor, stopping before it, and tries the
// resource named by each class name in upper case. The first resource found wins, so the most
// derived class's form is read and the ancestors' forms are not. Returns false when none exists,
// including when the instance's class is ARootAncestor itself.
bool InitInheritedComponent(rtl::TComponent* AInstance, rtl::TClass ARootAncestor) {
    for (rtl::TClass C = AInstance->ClassType(); C && C != ARootAncestor; C = C->Parent)
        if (ReadComponentRes(rtl::UpperCase(C->Name), AInstance))
            return true;
    return false;
}

} // namespace vcl
