// platform/rtl/Object.h
// The root of the class hierarchy: class references, virtual construction and two-phase
// destruction (BeforeDestruction runs while the object is whole, then the destructors).
#pragma once
#include "platform/rtl/Modules.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TypeInfo.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>

namespace rtl {

class TObject;
class TComponent;
class TCollection;
class TRttiProperty;
class TRttiMethod;
class TRttiField;
template <class T> class TClassBuilder;

// What reflection knows of a class. Built on first use and kept while its module is loaded: the
// description holds accessors and destructors from that module's code.
struct TClassInfo {
    enum TConstructorKind { ckNone, ckDefault, ckOwner, ckCollection };

    std::string Name;
    TClass Parent = nullptr;
    const std::type_info* TypeId = nullptr;
    TConstructorKind ConstructorKind = ckNone;
    TObject* (*Factory)(void* AArgument) = nullptr;
    win::HMODULE Module = nullptr; // the module whose code describes the class

    std::vector<std::unique_ptr<TRttiProperty>> Properties; // declared by this class, in order
    std::vector<std::unique_ptr<TRttiMethod>> Methods;
    std::vector<std::unique_ptr<TRttiField>> Fields;

    TClassInfo();
    ~TClassInfo();
    bool InheritsFrom(TClass AClass) const noexcept;
    // Virtual construction: builds the most derived class, then runs AfterConstruction.
    TObject* CreateInstance() const;
    TObject* CreateInstance(TComponent* AOwner) const;
    TObject* CreateInstance(TCollection* ACollection) const;

    struct TIndex;
    mutable std::unique_ptr<TIndex> Index; // name index over this class and its ancestors
};

namespace detail {
TClass AdoptClassInfo(std::unique_ptr<TClassInfo> AInfo);
void CheckClassType(const TObject* AObject, TClass AClass);
// At a module's unload: its classes leave the class registry and their descriptions are freed.
void RemoveModuleClasses(win::HMODULE AModule);
std::string StripNamespace(const char* AName);
} // namespace detail

// In the class body: RTL_CLASS(TFoo, TBase). In the source: RTL_DESCRIBE(TFoo, B) { B.Published(...); }
// The class information is defined by RTL_DESCRIBE alone, under a name that says so: a class that
// lacks it fails to link with "undefined reference to TFoo::ClassInfoFromRTL_DESCRIBE()" rather
// than with a missing vtable.
#define RTL_CLASS(TSelf, TParent)                                                                            \
public:                                                                                                      \
    using inherited = TParent;                                                                               \
    static ::rtl::TClass StaticClassInfo() { return ClassInfoFromRTL_DESCRIBE(); }                          \
    ::rtl::TClass ClassType() const override {                                                               \
        ::rtl::detail::CheckClassType(this, ClassInfoFromRTL_DESCRIBE());                                    \
        return ClassInfoFromRTL_DESCRIBE();                                                                  \
    }                                                                                                        \
    static ::rtl::TClass ClassInfoFromRTL_DESCRIBE();                                                        \
    static void DescribeClass(::rtl::TClassBuilder<TSelf>& ABuilder);                                        \
                                                                                                             \
private:

#define RTL_DESCRIBE(TSelf, BuilderName)                                                                     \
    ::rtl::TClass TSelf::ClassInfoFromRTL_DESCRIBE() {                                                       \
        static const ::rtl::TClass Info = ::rtl::detail::BuildClassInfo<TSelf>(#TSelf);                      \
        return Info;                                                                                         \
    }                                                                                                        \
    void TSelf::DescribeClass([[maybe_unused]] ::rtl::TClassBuilder<TSelf>& BuilderName)

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject();

    static TClass StaticClassInfo();
    virtual TClass ClassType() const;
    const std::string& ClassName() const { return ClassType()->Name; }
    bool InheritsFrom(TClass AClass) const { return ClassType()->InheritsFrom(AClass); }
    template <class T> bool Is() const { return InheritsFrom(T::StaticClassInfo()); }

    virtual void AfterConstruction() {}
    virtual void BeforeDestruction() {}

    // BeforeDestruction, then delete; nothing on a null object.
    void Free();

    const TRttiMethod* MethodAddress(std::string_view AName) const;
    const TRttiField* FieldAddress(std::string_view AName) const;
};

// Construction with AfterConstruction, the counterpart of Free.
template <class T, class... A> T* Create(A&&... AArgs) {
    T* Obj = new T(std::forward<A>(AArgs)...);
    try {
        Obj->AfterConstruction();
    } catch (...) {
        delete Obj;
        throw;
    }
    return Obj;
}

template <class T> void FreeAndNil(T*& AObject) {
    T* Obj = AObject;
    AObject = nullptr;
    if (Obj)
        Obj->Free();
}

struct TFreeDeleter {
    void operator()(TObject* AObject) const {
        if (AObject)
            AObject->Free();
    }
};
template <class T> using Owned = std::unique_ptr<T, TFreeDeleter>;
template <class T, class... A> Owned<T> MakeOwned(A&&... AArgs) {
    return Owned<T>(Create<T>(std::forward<A>(AArgs)...));
}

// The class registry used by streaming; names are case-insensitive.
void RegisterClass(TClass AClass);
void UnRegisterClass(TClass AClass);
void RegisterClasses(std::initializer_list<TClass> AClasses);
void UnRegisterClasses(std::initializer_list<TClass> AClasses);
TClass GetClass(std::string_view AName);  // nullptr when unknown
TClass FindClass(std::string_view AName); // raises EClassNotFound "Class X not found"
// The registered classes described by AModule's code, by name.
std::vector<TClass> GetRegisteredClasses(win::HMODULE AModule);

template <class T> T* As(TObject* AObject); // raises EInvalidCast when AObject is not a T

} // namespace rtl

#include "platform/rtl/Rtti.h"

namespace rtl {
template <class T> T* As(TObject* AObject) {
    if (!AObject)
        return nullptr;
    if (!AObject->InheritsFrom(T::StaticClassInfo()))
        throw EInvalidCast("Invalid class typecast");
    return static_cast<T*>(AObject);
}
} // namespace rtl
