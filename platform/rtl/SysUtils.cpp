// platform/rtl/SysUtils.cpp: exceptions, string helpers, Format and the float texts
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

namespace rtl {

namespace {
// ASCII-only case folding and comparison, parsing of integers and floats from text, and
// float-to-text conversion with the Format engine built on top of it. Every float output first
// goes through ToDecimal, which cuts the double to 15 significant decimal digits. ToFixed and
// ToSignificant then round half away from zero on those digits, and FixedText, ScientificText and
// GeneralText assemble the texts. FloatToStr, FormatFloat and FormatArgs only choose among these
// builders, so all of them round the same value the same way. FormatArgs walks the format string
// once and takes the packed arguments strictly left to right.
char FoldUpper(char C) {
    return (C >= 'a' && C <= 'z') ? char(C - 'a' + 'A') : C;
}
// Also folds the directive letter in FormatArgs, so "%D" acts as "%d".
char FoldLower(char C) {
    return (C >= 'A' && C <= 'Z') ? char(C - 'A' + 'a') : C;
}
} // namespace

void AbstractError() {
    throw EAbstractError("Abstract Error");
}

std::string UpperCase(std::string_view S) {
    std::string R(S);
    std::transform(R.begin(), R.end(), R.begin(), FoldUpper);
    return R;
}

std::string LowerCase(std::string_view S) {
    std::string R(S);
    std::transform(R.begin(), R.end(), R.begin(), FoldLower);
    return R;
}

// Folded bytes compare as unsigned char, so bytes above 127 sort after ASCII; when one string is a
// prefix of the other, the shorter sorts first ("ab" against "ABC" gives -1).
int CompareText(std::string_view A, std::string_view B) noexcept {
    const size_t N = std::min(A.size(), B.size());
    for (size_t I = 0; I < N; ++I) {
        const unsigned char CA = FoldUpper(A[I]), CB = FoldUpper(B[I]);
        if (CA != CB)
            return CA < CB ? -1 : 1;
    }
    return A.size() == B.size() ? 0 : (A.size() < B.size() ? -1 : 1);
}

// Case-sensitive; std::string_view::compare's arbitrary sign is normalized to -1, 0 or 1.
int CompareStr(std::string_view A, std::string_view B) noexcept {
    const int R = A.compare(B);
    return R < 0 ? -1 : (R > 0 ? 1 : 0);
}

// Folding never changes length, so unequal sizes can be rejected before comparing any byte.
bool SameText(std::string_view A, std::string_view B) noexcept {
    return A.size() == B.size() && CompareText(A, B) == 0;
}

// "_1" and "a9" pass, "1a" and "" fail; only ASCII letters count.
bool IsValidIdent(std::string_view S) noexcept {
    if (S.empty())
        return false;
    auto Alpha = [](char C) { return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || C == '_'; };
    if (!Alpha(S[0]))
        return false;
    return std::all_of(S.begin() + 1, S.end(), [&](char C) { return Alpha(C) || (C >= '0' && C <= '9'); });
}

std::string IntToStr(int64_t AValue) {
    return std::to_string(AValue);
}

// ---- Numbers from text ----

namespace {

// Only blank, tab, CR and LF are trimmed; any other control character stays and makes the parse
// fail.
std::string_view TrimSpaces(std::string_view S) {
    auto Space = [](char C) { return C == ' ' || C == '\t' || C == '\r' || C == '\n'; };
    while (!S.empty() && Space(S.front()))
        S.remove_prefix(1);
    while (!S.empty() && Space(S.back()))
        S.remove_suffix(1);
    return S;
}

// Decimal, or hexadecimal after '$' or "0x". Hexadecimal takes every bit pattern of the width
// ("$FFFFFFFF" is -1 as a 32-bit value), decimal must be in range.
bool ParseInteger(std::string_view S, int ABits, int64_t& AValue) {
    S = TrimSpaces(S);
    bool Negative = false;
    // At most one sign, and only before the hex prefix: "-$10" parses, while "$-10" and "++1" fail
    // because from_chars into an unsigned type takes no sign.
    if (!S.empty() && (S[0] == '+' || S[0] == '-')) {
        Negative = S[0] == '-';
        S.remove_prefix(1);
    }
    int Base = 10;
    if (!S.empty() && S[0] == '$') {
        Base = 16;
        S.remove_prefix(1);
    } else if (S.size() > 1 && S[0] == '0' && (S[1] == 'x' || S[1] == 'X')) {
        Base = 16;
        S.remove_prefix(2);
    }
    // A sign or prefix with no digits ("-", "$", "0x") is not a number.
    if (S.empty())
        return false;
    uint64_t Magnitude = 0;
    // Trailing characters ("12a") and magnitudes beyond 64 bits both fail here.
    const auto [End, Error] = std::from_chars(S.data(), S.data() + S.size(), Magnitude, Base);
    if (Error != std::errc() || End != S.data() + S.size())
        return false;
    // The 64-bit case is special because shifting a 64-bit value by 64 is undefined.
    const uint64_t WidthMask = ABits == 64 ? ~uint64_t(0) : (uint64_t(1) << ABits) - 1;
    uint64_t Bits = 0;
    if (Base == 16) {
        if (Magnitude > WidthMask)
            return false;
        // Negating in unsigned arithmetic wraps: "-$1" at 32 bits becomes 0xFFFFFFFF, which is -1
        // below.
        Bits = Negative ? (0 - Magnitude) & WidthMask : Magnitude;
    } else {
        // The limit is one larger for negatives: at 32 bits "2147483648" fails, but "-2147483648"
        // passes.
        const uint64_t Limit = (uint64_t(1) << (ABits - 1)) - (Negative ? 0 : 1);
        if (Magnitude > Limit)
            return false;
        Bits = (Negative ? 0 - Magnitude : Magnitude) & WidthMask;
    }
    // Reinterprets the low 32 bits as signed, which is how "$FFFFFFFF" yields -1.
    if (ABits == 32)
        AValue = static_cast<int32_t>(static_cast<uint32_t>(Bits));
    else
        AValue = static_cast<int64_t>(Bits);
    return true;
}

} // namespace

bool TryStrToInt(std::string_view S, int& AValue) noexcept {
    int64_t V = 0;
    if (!ParseInteger(S, 32, V))
        return false;
    // Exact, because a 32-bit parse only yields values in int range; on failure AValue is left
    // untouched.
    AValue = static_cast<int>(V);
    return true;
}

bool TryStrToInt64(std::string_view S, int64_t& AValue) noexcept {
    return ParseInteger(S, 64, AValue);
}

int StrToInt(std::string_view S) {
    int V = 0;
    if (!TryStrToInt(S, V))
        throw EConvertError("'" + std::string(S) + "' is not a valid integer value");
    return V;
}

int64_t StrToInt64(std::string_view S) {
    int64_t V = 0;
    if (!TryStrToInt64(S, V))
        throw EConvertError("'" + std::string(S) + "' is not a valid integer value");
    return V;
}

bool TryStrToFloat(std::string_view S, double& AValue) noexcept {
    S = TrimSpaces(S);
    // from_chars accepts no leading '+', so one is dropped; "+-1" keeps it and fails, and a lone
    // "+" fails as empty-looking text.
    if (S.size() > 1 && S[0] == '+' && S[1] != '-')
        S.remove_prefix(1);
    if (S.empty())
        return false;
    double V = 0;
    const auto [End, Error] = std::from_chars(S.data(), S.data() + S.size(), V);
    // Out-of-range input such as "1e999" fails, as do trailing characters.
    if (Error != std::errc() || End != S.data() + S.size())
        return false;
    AValue = V;
    return true;
}

double StrToFloat(std::string_view S) {
    double V = 0;
    if (!TryStrToFloat(S, V))
        throw EConvertError("'" + std::string(S) + "' is not a valid floating point value");
    return V;
}

// ---- Numbers to text ----

namespace {

// ToDecimal asks for 14 digits after the point in scientific form, which is 15 significant digits.
constexpr int SignificantDigits = 15;

// A finite double cut to 15 significant digits: value = D1.D2D3... * 10^Exponent. Every conversion
// starts here, so 0.15 is 0.150000000000000 and rounds up at the first decimal.
struct TDecimal {
    bool Negative = false;
    std::string Digits; // without trailing zeros; empty for zero
    int Exponent = 0;
};

// Splits to_chars output such as "1.50000000000000e-01" into Negative, Digits "15" and Exponent
// -1. Zero yields empty Digits, and -0.0 keeps Negative, which is why the text builders check
// IsZero or empty Digits before writing a sign.
TDecimal ToDecimal(double AValue) {
    char Buffer[64];
    const auto Result = std::to_chars(Buffer, Buffer + sizeof Buffer, AValue, std::chars_format::scientific,
                                      SignificantDigits - 1);
    TDecimal D;
    const char* P = Buffer;
    if (*P == '-') {
        D.Negative = true;
        ++P;
    }
    for (; P != Result.ptr && *P != 'e'; ++P)
        if (*P != '.')
            D.Digits += *P;
    ++P; // 'e'
    // from_chars for integers takes no '+', so it is skipped; scientific output always carries an
    // exponent.
    if (*P == '+')
        ++P;
    std::from_chars(P, Result.ptr, D.Exponent);
    while (!D.Digits.empty() && D.Digits.back() == '0')
        D.Digits.pop_back();
    return D;
}

// Adds one unit in the last place; returns whether the carry ran out of digits ("99" -> "100").
bool IncrementDigits(std::string& ADigits) {
    // A run of '9's turns to '0's and a '1' is prepended, lengthening the string; ToSignificant
    // relies on that growth to shift the exponent.
    for (size_t I = ADigits.size(); I-- > 0;) {
        if (ADigits[I] != '9') {
            ++ADigits[I];
            return false;
        }
        ADigits[I] = '0';
    }
    ADigits.insert(ADigits.begin(), '1');
    return true;
}

// Rounds half away from zero to AFraction decimals. AInt has no leading zeros (empty for zero),
// AFrac exactly AFraction digits.
void ToFixed(const TDecimal& D, int AFraction, std::string& AInt, std::string& AFrac) {
    // Keep counts the digits from the first significant one up to the rounding position. For 0.15
    // with one decimal: Exponent -1 gives Keep 1, Kept "1", the next digit '5' rounds it to "2",
    // so 0.2.
    const long Keep = long(D.Exponent) + 1 + AFraction;
    std::string Kept;
    // A negative Keep means the value lies entirely below the last kept decimal, e.g. 0.004 with
    // one decimal, and it becomes zero. Keep 0 can still round up: 0.6 with no decimals increments
    // the empty Kept to "1".
    if (Keep >= 0) {
        Kept = D.Digits.substr(0, std::min<size_t>(size_t(Keep), D.Digits.size()));
        Kept.resize(size_t(Keep), '0');
        if (size_t(Keep) < D.Digits.size() && D.Digits[size_t(Keep)] >= '5')
            IncrementDigits(Kept);
    }
    // Pads on the left to at least one integer digit plus AFraction digits: Kept "2" with one
    // decimal becomes "02", giving Int "0" (then emptied below) and Frac "2".
    if (Kept.size() < size_t(AFraction) + 1)
        Kept.insert(0, size_t(AFraction) + 1 - Kept.size(), '0');
    AInt = Kept.substr(0, Kept.size() - size_t(AFraction));
    AFrac = Kept.substr(Kept.size() - size_t(AFraction));
    // The min keeps an all-zero Int from passing npos to erase.
    AInt.erase(0, std::min(AInt.find_first_not_of('0'), AInt.size()));
}

// Rounds half away from zero to at most APrecision significant digits.
TDecimal ToSignificant(TDecimal D, int APrecision) {
    // With precision 3, Digits "999999999999999" becomes "999", then "1000"; the extra digit is
    // popped and the exponent rises, leaving "1" one decade higher.
    if (D.Digits.size() > size_t(APrecision)) {
        const bool Up = D.Digits[size_t(APrecision)] >= '5';
        D.Digits.resize(size_t(APrecision));
        if (Up && IncrementDigits(D.Digits)) {
            D.Digits.pop_back();
            ++D.Exponent;
        }
        while (!D.Digits.empty() && D.Digits.back() == '0')
            D.Digits.pop_back();
    }
    return D;
}

// Lets the callers drop the sign of -0 and of negatives that round to zero: -0.004 at two decimals
// prints "0.00".
bool IsZero(const std::string& AInt, const std::string& AFrac) {
    return AInt.empty() && AFrac.find_first_not_of('0') == std::string::npos;
}

std::string NonFinite(double AValue) {
    if (std::isnan(AValue))
        return "NAN";
    return AValue < 0 ? "-INF" : "INF";
}

// The number texts below are built by appending only: `"." + Text` inserts at the front of a
// temporary, which GCC 12 at -O3 mistakes for an overlapping copy (-Wrestrict), and warnings fail
// the build.
std::string FixedText(double AValue, int AFraction) {
    std::string Int, Frac;
    const TDecimal D = ToDecimal(AValue);
    ToFixed(D, AFraction, Int, Frac);
    std::string R = D.Negative && !IsZero(Int, Frac) ? "-" : "";
    R += Int.empty() ? "0" : Int;
    if (AFraction > 0)
        R.append(1, '.').append(Frac);
    return R;
}

// d.dddE+ddd with APrecision significant digits.
std::string ScientificText(double AValue, int APrecision) {
    // 1234.5 at precision 3 gives Digits "123" and Exponent 3, so "1.23E+003"; zero gives
    // "0.00E+000". The exponent always has at least three digits.
    const TDecimal D = ToSignificant(ToDecimal(AValue), APrecision);
    std::string Digits = D.Digits.empty() ? "0" : D.Digits;
    Digits.resize(size_t(APrecision), '0');
    std::string R = D.Negative && !D.Digits.empty() ? "-" : "";
    R += Digits[0];
    if (APrecision > 1)
        R.append(1, '.').append(Digits, 1);
    const int Exponent = D.Digits.empty() ? 0 : D.Exponent;
    std::string E = std::to_string(std::abs(Exponent));
    E.insert(0, E.size() < 3 ? 3 - E.size() : 0, '0');
    return R + (Exponent < 0 ? "E-" : "E+") + E;
}

// The shorter of fixed and scientific: fixed while the integer digits fit the precision and the
// value is at least 1E-5; no trailing zeros.
std::string GeneralText(double AValue, int APrecision) {
    // 1e20 has X 20, not below 15, so "1E20"; 0.00001 (X -5) stays "0.00001" while 0.000001
    // becomes "1E-6". 0.1 + 0.2 rounds to Digits "3" with X -1, so "0.3".
    const TDecimal D = ToSignificant(ToDecimal(AValue), APrecision);
    if (D.Digits.empty())
        return "0";
    std::string R = D.Negative ? "-" : "";
    const int X = D.Exponent;
    if (X >= APrecision || X < -5) {
        R += D.Digits[0];
        if (D.Digits.size() > 1)
            R.append(1, '.').append(D.Digits, 1);
        return R + "E" + std::to_string(X);
    }
    if (X < 0)
        return R + "0." + std::string(size_t(-X - 1), '0') + D.Digits;
    std::string Digits = D.Digits;
    // Integers whose trailing zeros were trimmed get them back: Digits "12" with X 3 gives "1200".
    if (Digits.size() < size_t(X) + 1)
        Digits.resize(size_t(X) + 1, '0');
    R += Digits.substr(0, size_t(X) + 1);
    if (Digits.size() > size_t(X) + 1)
        R.append(1, '.').append(Digits, size_t(X) + 1);
    return R;
}

} // namespace

std::string FloatToStr(double AValue) {
    if (!std::isfinite(AValue))
        return NonFinite(AValue);
    return GeneralText(AValue, SignificantDigits);
}

// Works in two passes: the pattern becomes tokens and placeholder counts, then the value is
// rounded to FracPlaces decimals and written into the tokens.
std::string FormatFloat(std::string_view APattern, double AValue) {
    if (APattern.empty() || !std::isfinite(AValue))
        return FloatToStr(AValue);

    struct TToken {
        enum class TKind { Literal, IntDigit, FracDigit, Point } Kind;
        std::string Text;
    };
    std::vector<TToken> Tokens;
    bool Thousands = false, SeenPoint = false;
    int IntPlaces = 0, FracPlaces = 0, ForcedInt = 0, ForcedFrac = 0;
    int FirstIntZero = -1;
    auto Literal = [&](std::string_view T) {
        if (Tokens.empty() || Tokens.back().Kind != TToken::TKind::Literal)
            Tokens.push_back({TToken::TKind::Literal, {}});
        Tokens.back().Text += T;
    };
    for (size_t I = 0; I < APattern.size(); ++I) {
        const char C = APattern[I];
        // Quoted text runs to the matching quote, or to the end of the pattern when none closes
        // it.
        if (C == '\'' || C == '"') {
            const size_t Close = APattern.find(C, I + 1);
            const size_t End = Close == std::string_view::npos ? APattern.size() : Close;
            Literal(APattern.substr(I + 1, End - I - 1));
            I = End;
        } else if (C == '0' || C == '#') {
            if (SeenPoint) {
                Tokens.push_back({TToken::TKind::FracDigit, {}});
                ++FracPlaces;
                // ForcedFrac records the position of the last '0' after the point: "0.0#0#" gives
                // FracPlaces 4 and ForcedFrac 3.
                if (C == '0')
                    ForcedFrac = FracPlaces;
            } else {
                Tokens.push_back({TToken::TKind::IntDigit, {}});
                // In "#0#" the first '0' is at index 1, so ForcedInt becomes 3 - 1 = 2 and at
                // least two integer digits show.
                if (C == '0' && FirstIntZero < 0)
                    FirstIntZero = IntPlaces;
                ++IntPlaces;
            }
        } else if (C == '.') {
            // Any later '.' is ignored.
            if (!SeenPoint) {
                SeenPoint = true;
                if (IntPlaces == 0) { // the integer digits still need a place to go
                    Tokens.push_back({TToken::TKind::IntDigit, {}});
                    ++IntPlaces;
                }
                Tokens.push_back({TToken::TKind::Point, {}});
            }
        } else if (C == ',') {
            // The position of ',' does not matter; any ',' turns grouping on for the whole integer
            // part.
            Thousands = true;
        } else {
            Literal(std::string_view(&APattern[I], 1));
        }
    }
    // A pattern without placeholders, such as "x", gets an implicit integer digit at its end, so
    // the number follows the literal text.
    if (IntPlaces == 0) {
        Tokens.push_back({TToken::TKind::IntDigit, {}});
        IntPlaces = 1;
    }
    if (FirstIntZero >= 0)
        ForcedInt = IntPlaces - FirstIntZero;

    const TDecimal D = ToDecimal(AValue);
    std::string Int, Frac;
    ToFixed(D, FracPlaces, Int, Frac);
    const bool Negative = D.Negative && !IsZero(Int, Frac);
    // Trailing fraction zeros are dropped only beyond the last '0': "0.##" of 1.5 rounds to Frac
    // "50", which becomes "5", giving "1.5".
    while (Frac.size() > size_t(ForcedFrac) && Frac.back() == '0')
        Frac.pop_back();
    if (Int.size() < size_t(ForcedInt))
        Int.insert(0, size_t(ForcedInt) - Int.size(), '0');

    // Integer digits align right on the placeholders; the first one takes any surplus.
    std::string R = Negative ? "-" : "";
    // Offset is how many integer digits exceed the placeholders. For Int "12345" on two
    // placeholders, Offset 3: the first token writes "1234" and the second "5". For Int "5" on
    // "##0", Offset -2 and only the last token writes anything.
    const long N = long(Int.size()), Offset = N - IntPlaces;
    int IntIndex = 0, FracIndex = 0;
    for (const TToken& T : Tokens) {
        switch (T.Kind) {
        case TToken::TKind::Literal:
            R += T.Text;
            break;
        case TToken::TKind::IntDigit: {
            const long K = IntIndex++;
            for (long I = std::max(K == 0 ? 0 : K + Offset, 0L); I < K + Offset + 1; ++I) {
                R += Int[size_t(I)];
                const long Remaining = N - 1 - I;
                // Remaining counts the digits still to the right, so commas fall where it is a
                // multiple of three: "1234567" becomes "1,234,567".
                if (Thousands && Remaining > 0 && Remaining % 3 == 0)
                    R += ',';
            }
            break;
        }
        case TToken::TKind::Point:
            // The point appears only when some fraction digit survived the trimming above.
            if (!Frac.empty())
                R += '.';
            break;
        case TToken::TKind::FracDigit:
            if (size_t(FracIndex) < Frac.size())
                R += Frac[size_t(FracIndex)];
            ++FracIndex;
            break;
        }
    }
    return R;
}

// ---- Format ----

namespace detail {

std::string FormatArgs(std::string_view AFormat, const TFormatArg* AArgs, size_t ACount) {
    auto Invalid = [&]() -> EConvertError {
        return EConvertError("Format '" + std::string(AFormat) + "' invalid or incompatible with argument");
    };
    constexpr int MaxField = 100000; // a larger width or precision is a broken format, not a request
    // Stops at the first non-digit; no digits read as 0, so "%.f" means precision 0 and a missing
    // width means no padding.
    auto ReadNumber = [&](size_t& I) {
        int V = 0;
        while (I < AFormat.size() && AFormat[I] >= '0' && AFormat[I] <= '9') {
            V = V * 10 + (AFormat[I++] - '0');
            if (V > MaxField)
                throw Invalid();
        }
        return V;
    };

    std::string R;
    size_t Next = 0;
    for (size_t I = 0; I < AFormat.size();) {
        const char C = AFormat[I++];
        if (C != '%') {
            R += C;
            continue;
        }
        if (I < AFormat.size() && AFormat[I] == '%') {
            R += '%';
            ++I;
            continue;
        }
        bool LeftAlign = false;
        // Repeated '-' flags have the same effect as one.
        while (I < AFormat.size() && AFormat[I] == '-') {
            LeftAlign = true;
            ++I;
        }
        const int Width = ReadNumber(I);
        int Precision = -1;
        if (I < AFormat.size() && AFormat[I] == '.') {
            ++I;
            Precision = ReadNumber(I);
        }
        // A '%' ending the format, even after flags or width, is invalid.
        if (I >= AFormat.size())
            throw Invalid();
        const char Type = FoldLower(AFormat[I++]);
        if (std::string_view("duxsfeg").find(Type) == std::string_view::npos)
            throw Invalid();
        if (Next >= ACount)
            throw EConvertError("No argument for format '" + std::string(AFormat) + "'");
        const TFormatArg& A = AArgs[Next++];
        using TKind = TFormatArg::TKind;
        const bool IsInteger = A.Kind == TKind::Signed || A.Kind == TKind::Unsigned;

        std::string Field;
        switch (Type) {
        case 'd':
        case 'u':
        case 'x': {
            if (!IsInteger)
                throw Invalid();
            bool Negative = false;
            // %u and %x use the value's bits at its own width: an int of -1 prints as "FFFFFFFF"
            // under %x. %d of an unsigned value prints that value itself.
            uint64_t Magnitude = A.Unsigned;
            if (Type == 'd' && A.Kind == TKind::Signed) {
                Negative = A.Signed < 0;
                // Negating in unsigned arithmetic keeps INT64_MIN from overflowing.
                Magnitude = Negative ? 0 - uint64_t(A.Signed) : uint64_t(A.Signed);
            }
            char Buffer[32];
            char* End = std::to_chars(Buffer, Buffer + sizeof Buffer, Magnitude, Type == 'x' ? 16 : 10).ptr;
            Field.assign(Buffer, End);
            if (Type == 'x')
                Field = UpperCase(Field);
            // On integers, precision is a minimum digit count with the zeros inside the sign:
            // "%.3d" of -5 gives "-005".
            if (Precision > int(Field.size()))
                Field.insert(0, size_t(Precision) - Field.size(), '0');
            if (Negative)
                Field.insert(0, 1, '-');
            break;
        }
        case 's':
            if (A.Kind == TKind::String)
                Field.assign(A.Str ? A.Str : "", A.Len);
            else if (A.Kind == TKind::Char)
                Field.assign(1, A.Ch);
            else
                throw Invalid();
            // On strings, precision is a maximum length: "%.2s" of "abc" gives "ab".
            if (Precision >= 0 && size_t(Precision) < Field.size())
                Field.resize(size_t(Precision));
            break;
        default: // f, e, g
            if (A.Kind != TKind::Float)
                throw Invalid();
            // Precision does not apply to NAN and INF.
            if (!std::isfinite(A.Float))
                Field = NonFinite(A.Float);
            else if (Type == 'f')
                Field = FixedText(A.Float, Precision < 0 ? 2 : Precision);
            else if (Type == 'e')
                Field = ScientificText(A.Float, Precision < 0 ? SignificantDigits : std::max(Precision, 1));
            else
                Field = GeneralText(A.Float, Precision < 0 ? SignificantDigits
                                                           : std::clamp(Precision, 1, SignificantDigits));
            break;
        }
        // Padding is always blanks, never zeros; a field longer than the width is not cut.
        if (Field.size() < size_t(Width)) {
            const std::string Pad(size_t(Width) - Field.size(), ' ');
            Field = LeftAlign ? Field + Pad : Pad + Field;
        }
        R += Field;
    }
    return R;
}

} // namespace detail

} // namespace rtl
