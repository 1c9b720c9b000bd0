// platform/rtl/Object.cpp: the root class, class references and virtual construction
#include "platform/rtl/Object.h"
#include "platform/rtl/Packages.h"

#include <cassert>
#include <map>
#include <mutex>

namespace rtl {

namespace {

struct TCaseInsensitiveLess {
    using is_transparent = void;
    bool operator()(std::string_view A, std::string_view B) const { return CompareText(A, B) < 0; }
};

// Owns every class description for the life of the process.
std::vector<std::unique_ptr<TClassInfo>>& ClassInfoStore() {
    static std::vector<std::unique_ptr<TClassInfo>> Store;
    return Store;
}

std::mutex& RegistryMutex() {
    static std::mutex M;
    return M;
}

std::map<std::string, TClass, TCaseInsensitiveLess>& ClassRegistry() {
    static std::map<std::string, TClass, TCaseInsensitiveLess> Registry;
    return Registry;
}

} // namespace

namespace detail {

TClass AdoptClassInfo(std::unique_ptr<TClassInfo> AInfo) {
    std::lock_guard Lock(RegistryMutex());
    ClassInfoStore().push_back(std::move(AInfo));
    return ClassInfoStore().back().get();
}

void RemoveModuleClasses(win::HMODULE AModule) {
    if (!AModule)
        return;
    std::vector<std::unique_ptr<TClassInfo>> Gone;
    {
        std::lock_guard Lock(RegistryMutex());
        // Registry entries go first, so GetClass can no longer hand out a class whose description
        // is about to be freed; the matching descriptions are then moved out of the store, which
        // leaves null slots behind.
        std::erase_if(ClassRegistry(), [AModule](const auto& E) { return E.second->Module == AModule; });
        auto& Store = ClassInfoStore();
        for (auto& Info : Store)
            if (Info->Module == AModule)
                Gone.push_back(std::move(Info));
        // Drops the null slots the moves left, so the store holds only live descriptions.
        std::erase(Store, nullptr);
    }
    // Freed outside the lock, descendants first: a description's members may refer to its parent's.
    while (!Gone.empty())
        Gone.pop_back();
}

// Only debug builds check this; under NDEBUG the assert vanishes and both parameters go unused,
// hence maybe_unused.
void CheckClassType([[maybe_unused]] const TObject* AObject, [[maybe_unused]] TClass AClass) {
    // A class that forgot RTL_CLASS would answer with its ancestor's description.
    assert(*AClass->TypeId == typeid(*AObject) && "class declared without RTL_CLASS");
}

// Keeps the text after the last "::": "rtl::TButton" gives "TButton", and a name without "::"
// comes back whole.
std::string StripNamespace(const char* AName) {
    std::string_view N(AName);
    const size_t P = N.rfind("::");
    return std::string(P == std::string_view::npos ? N : N.substr(P + 2));
}

} // namespace detail

// Walks the Parent chain from this class up, so a class inherits from itself, and a null AClass
// gives false because the loop stops before reaching null.
bool TClassInfo::InheritsFrom(TClass AClass) const noexcept {
    for (TClass C = this; C; C = C->Parent)
        if (C == AClass)
            return true;
    return false;
}

namespace {
// Asking CreateInstance(AOwner) of a class described as ckDefault, or of one with no factory,
// raises EInvalidOperation before anything is built. If AfterConstruction throws, the object is
// deleted without BeforeDestruction and the exception passes on.
TObject* Construct(const TClassInfo& AInfo, TClassInfo::TConstructorKind AKind, void* AArgument) {
    if (AInfo.ConstructorKind != AKind || !AInfo.Factory)
        throw EInvalidOperation("Cannot create an instance of " + AInfo.Name);
    TObject* Obj = AInfo.Factory(AArgument);
    // Made by class reference, as a host that knows a package only by its classes makes them.
    detail::ObjectCreated(Obj);
    try {
        Obj->AfterConstruction();
    } catch (...) {
        delete Obj;
        throw;
    }
    return Obj;
}
} // namespace

TObject* TClassInfo::CreateInstance() const { return Construct(*this, ckDefault, nullptr); }
TObject* TClassInfo::CreateInstance(TComponent* AOwner) const { return Construct(*this, ckOwner, AOwner); }
TObject* TClassInfo::CreateInstance(TCollection* ACollection) const {
    return Construct(*this, ckCollection, ACollection);
}

TObject::~TObject() {
    detail::ObjectDestroyed(this);
}

TClass TObject::StaticClassInfo() {
    // Built once, by the thread-safe static initializer; its Module stays null, and
    // RemoveModuleClasses ignores a null module, so this description lives for the whole process.
    static const TClass Info = [] {
        auto I = std::make_unique<TClassInfo>();
        I->Name = "TObject";
        I->TypeId = &typeid(TObject);
        I->ConstructorKind = TClassInfo::ckDefault;
        I->Factory = [](void*) { return new TObject(); };
        return detail::AdoptClassInfo(std::move(I));
    }();
    return Info;
}

TClass TObject::ClassType() const { return StaticClassInfo(); }

// BeforeDestruction runs while every derived part is still whole; delete then runs the
// destructors, most derived first, ending in ~TObject.
void TObject::Free() {
    BeforeDestruction();
    delete this;
}

const TRttiMethod* TObject::MethodAddress(std::string_view AName) const { return FindMethod(ClassType(), AName); }

const TRttiField* TObject::FieldAddress(std::string_view AName) const { return FindField(ClassType(), AName); }

void RegisterClass(TClass AClass) {
    std::lock_guard Lock(RegistryMutex());
    // emplace leaves an existing entry alone: registering a second class whose name differs only
    // in case keeps the first one registered.
    ClassRegistry().emplace(AClass->Name, AClass);
}

void UnRegisterClass(TClass AClass) {
    std::lock_guard Lock(RegistryMutex());
    auto It = ClassRegistry().find(AClass->Name);
    // Erases only when the entry is this very class, so unregistering a class whose name another
    // class holds leaves that other class in place.
    if (It != ClassRegistry().end() && It->second == AClass)
        ClassRegistry().erase(It);
}

void RegisterClasses(std::initializer_list<TClass> AClasses) {
    for (TClass C : AClasses)
        RegisterClass(C);
}

void UnRegisterClasses(std::initializer_list<TClass> AClasses) {
    for (TClass C : AClasses)
        UnRegisterClass(C);
}

TClass GetClass(std::string_view AName) {
    std::lock_guard Lock(RegistryMutex());
    auto It = ClassRegistry().find(AName);
    return It == ClassRegistry().end() ? nullptr : It->second;
}

std::vector<TClass> GetRegisteredClasses(win::HMODULE AModule) {
    std::lock_guard Lock(RegistryMutex());
    std::vector<TClass> Result;
    // Comparing Module against AModule keeps only that module's classes; the result follows the
    // registry's case-insensitive name order.
    for (const auto& [Name, Class] : ClassRegistry())
        if (Class->Module == AModule)
            Result.push_back(Class);
    return Result;
}

TClass FindClass(std::string_view AName) {
    // GetClass takes the lock; FindClass only turns its nullptr into an exception.
    TClass C = GetClass(AName);
    if (!C)
        throw EClassNotFound("Class " + std::string(AName) + " not found");
    return C;
}

} // namespace rtl
