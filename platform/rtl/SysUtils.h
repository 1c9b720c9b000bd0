// platform/rtl/SysUtils.h: exceptions, string helpers, Format and the float texts
#pragma once
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <type_traits>

namespace rtl {

// Base of every exception the libraries raise; the message is fixed English text.
class Exception : public std::exception {
public:
    explicit Exception(std::string AMessage) : FMessage(std::move(AMessage)) {}
    const char* what() const noexcept override { return FMessage.c_str(); }
    const std::string& Message() const noexcept { return FMessage; }
    // The class name as the libraries report it ("Exception <class>: <message>").
    virtual const char* ClassName() const noexcept { return "Exception"; }

private:
    std::string FMessage;
};

#define RTL_EXCEPTION(TName, TBase)                                                                          \
    class TName : public TBase {                                                                             \
        using TExceptionBase = TBase;                                                                        \
                                                                                                             \
    public:                                                                                                  \
        using TExceptionBase::TExceptionBase;                                                                \
        const char* ClassName() const noexcept override { return #TName; }                                   \
    };

RTL_EXCEPTION(EConvertError, Exception)
RTL_EXCEPTION(EInvalidCast, Exception)
RTL_EXCEPTION(ERangeError, Exception)
RTL_EXCEPTION(EInvalidOp, Exception)
RTL_EXCEPTION(EPropertyError, Exception)
RTL_EXCEPTION(EClassNotFound, Exception)
RTL_EXCEPTION(EListError, Exception)
RTL_EXCEPTION(EStringListError, Exception)
RTL_EXCEPTION(EComponentError, Exception)
RTL_EXCEPTION(EThread, Exception)
RTL_EXCEPTION(EAbstractError, Exception)
RTL_EXCEPTION(EReadError, Exception)
RTL_EXCEPTION(EOutOfResources, Exception)
RTL_EXCEPTION(EInvalidOperation, Exception)
RTL_EXCEPTION(EUnitError, Exception)

// Raised by calls of methods a class leaves abstract.
[[noreturn]] void AbstractError();

// ASCII-only case folding: the libraries never depend on a locale.
std::string UpperCase(std::string_view S);
std::string LowerCase(std::string_view S);
bool SameText(std::string_view A, std::string_view B) noexcept;
int CompareText(std::string_view A, std::string_view B) noexcept;
int CompareStr(std::string_view A, std::string_view B) noexcept;
bool IsValidIdent(std::string_view S) noexcept;
std::string IntToStr(int64_t AValue);

int StrToInt(std::string_view S);
int64_t StrToInt64(std::string_view S);
bool TryStrToInt(std::string_view S, int& AValue) noexcept;
bool TryStrToInt64(std::string_view S, int64_t& AValue) noexcept;
double StrToFloat(std::string_view S);
bool TryStrToFloat(std::string_view S, double& AValue) noexcept;

// General format with 15 significant digits, the precision every decimal conversion here works to:
// 0.1 + 0.2 shows as "0.3"; 1e20 as "1E20".
std::string FloatToStr(double AValue);

// Pattern placeholders: '0' (digit, always shown), '#' (digit if significant), '.' (the decimal point;
// always '.', shown only when a fraction digit follows), ',' (thousands separators, always ','); any
// other text, and text quoted with ' or ", is copied. Rounds half away from zero on the value's 15
// significant digits. An empty pattern gives FloatToStr's form.
std::string FormatFloat(std::string_view APattern, double AValue);

namespace detail {

// One argument of Format, classified so the directive can check it at run time.
struct TFormatArg {
    enum class TKind { None, Signed, Unsigned, Float, String, Char, Other };
    TKind Kind = TKind::None;
    int64_t Signed = 0;
    uint64_t Unsigned = 0; // the value's bits at its own width, for %u and %x of a negative value
    double Float = 0;
    const char* Str = nullptr;
    size_t Len = 0;
    char Ch = 0;
};

template <class T> TFormatArg MakeFormatArg(const T& AValue) {
    using U = std::remove_cvref_t<T>;
    TFormatArg A;
    if constexpr (std::is_same_v<U, bool>) {
        A.Kind = TFormatArg::TKind::Other;
    } else if constexpr (std::is_same_v<U, char>) {
        A.Kind = TFormatArg::TKind::Char;
        A.Ch = AValue;
    } else if constexpr (std::is_integral_v<U> || std::is_enum_v<U>) {
        using TInt = typename std::conditional_t<std::is_enum_v<U>, std::underlying_type<U>,
                                                 std::type_identity<U>>::type;
        const TInt V = static_cast<TInt>(AValue);
        A.Kind = std::is_signed_v<TInt> ? TFormatArg::TKind::Signed : TFormatArg::TKind::Unsigned;
        A.Signed = static_cast<int64_t>(V);
        A.Unsigned = static_cast<uint64_t>(static_cast<std::make_unsigned_t<TInt>>(V));
    } else if constexpr (std::is_floating_point_v<U>) {
        A.Kind = TFormatArg::TKind::Float;
        A.Float = static_cast<double>(AValue);
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        A.Kind = TFormatArg::TKind::String;
        if constexpr (std::is_pointer_v<U>) {
            if (AValue == nullptr)
                return A;
        }
        const std::string_view V(AValue);
        A.Str = V.data();
        A.Len = V.size();
    } else {
        static_assert(sizeof(U) == 0,
                      "Format takes integers, enumerations, floating-point values and strings");
    }
    return A;
}

std::string FormatArgs(std::string_view AFormat, const TFormatArg* AArgs, size_t ACount);

} // namespace detail

// Directives: %[-][width][.precision]type with type d, u, x, s, f, e, g or %%. A directive whose
// argument has another type, or has none, raises EConvertError; extra arguments are ignored.
// %x is upper case; %f defaults to 2 decimals, %e and %g to 15 significant digits; floats round
// half away from zero on 15 significant digits, like FormatFloat.
template <class... TArgs> std::string Format(std::string_view AFormat, const TArgs&... AArgs) {
    const detail::TFormatArg Packed[] = {detail::MakeFormatArg(AArgs)..., detail::TFormatArg{}};
    return detail::FormatArgs(AFormat, Packed, sizeof...(TArgs));
}

} // namespace rtl
