// platform/design/host/DesignHost.cpp: design-host, which loads packages as the host would and lists
// what each registered, then unloads it.
#include "platform/design/Packages.h"
#include "platform/design/Registry.h"
#include "platform/rtl/Units.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Resources.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Names are joined by single spaces, with none before the first; an empty list gives "".
std::string ClassNames(const std::vector<rtl::TClass>& AClasses) {
    std::string Text;
    for (rtl::TClass C : AClasses)
        Text.append(Text.empty() ? "" : " ").append(C->Name);
    return Text;
}

// Walks the enumeration's names by index and keeps those in the set, comma-separated inside
// brackets in enumeration order. An empty set gives "[]".
std::string Attributes(design::TPropertyEditor& AEditor) {
    const design::TPropertyAttributes Set = AEditor.GetAttributes();
    const rtl::TTypeInfo* Type = rtl::TypeInfo<design::TPropertyAttribute>();
    std::string Text;
    for (size_t I = 0; I < Type->EnumNames.size(); ++I)
        if (Set.Contains(design::TPropertyAttribute(I)))
            Text.append(Text.empty() ? "" : ", ").append(Type->EnumNames[I]);
    return "[" + Text + "]";
}

// Lists only what the package brought: registrations whose editor or class lives in it.
void List(const std::string& APath, win::HMODULE AModule) {
    // With no '/' in the path, rfind gives npos and npos + 1 wraps to 0, so the whole path is
    // printed.
    std::printf("package %s\n", APath.substr(APath.rfind('/') + 1).c_str());
    std::printf("description %s\n", rtl::GetPackageDescription(AModule).c_str());
    for (const std::string& Page : design::PalettePages()) {
        std::vector<rtl::TClass> Own;
        // Filters by the class's Module field, so a page shared with other packages lists only
        // this package's components.
        for (rtl::TClass C : design::PaletteComponents(Page))
            if (C->Module == AModule)
                Own.push_back(C);
        if (!Own.empty())
            std::printf("palette %s: %s\n", Page.c_str(), ClassNames(Own).c_str());
    }
    std::printf("classes %s\n", ClassNames(rtl::GetRegisteredClasses(AModule)).c_str());
    for (const auto& R : design::PropertyEditorRegistrations()) {
        if (R.EditorClass->Module != AModule)
            continue;
        // The editor is created only to read its attributes. The Owned frees it at the end of each
        // pass.
        rtl::Owned<rtl::TObject> Editor(R.EditorClass->CreateInstance());
        std::printf("property-editor %s.%s: %s %s\n", R.ComponentClass ? R.ComponentClass->Name.c_str() : "*",
                    R.PropertyName.empty() ? "*" : R.PropertyName.c_str(), R.EditorClass->Name.c_str(),
                    Attributes(*static_cast<design::TPropertyEditor*>(Editor.get())).c_str());
    }
    for (const auto& R : design::ComponentEditorRegistrations()) {
        if (R.EditorClass->Module != AModule)
            continue;
        rtl::Owned<rtl::TObject> Object(R.EditorClass->CreateInstance());
        auto* Editor = static_cast<design::TComponentEditor*>(Object.get());
        std::string Verbs;
        // Verbs come out quoted and separated by one space, as "A" "B"; an editor with no verbs
        // prints nothing after "verbs".
        for (int I = 0; I < Editor->GetVerbCount(); ++I)
            Verbs.append(I ? " \"" : "\"").append(Editor->GetVerb(I)).append("\"");
        std::printf("component-editor %s: %s verbs %s\n", R.ComponentClass->Name.c_str(), R.EditorClass->Name.c_str(),
                    Verbs.c_str());
    }
    for (const std::string& Name : vcl::ResourceNames(AModule, vcl::RT_BITMAP)) {
        vcl::TBitmap Bitmap;
        Bitmap.LoadFromResourceName(AModule, Name);
        const int Bits[] = {0, 1, 4, 8, 15, 16, 24, 32, 0};
        std::printf("bitmap %s %dx%d %d\n", Name.c_str(), Bitmap.GetWidth(), Bitmap.GetHeight(),
                    Bits[Bitmap.GetPixelFormat()]);
    }
}

} // namespace

// Exits 2 without arguments. Exits 1 when an exception escapes, which also skips the remaining
// packages. Otherwise exits 0. FinalizeUnits runs in both of the last two cases.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: design-host <package>...\n");
        return 2;
    }
    int Result = 0;
    try {
        rtl::InitializeUnits();
        for (int I = 1; I < argc; ++I) {
            const win::HMODULE Module = design::LoadDesignPackage(argv[I]);
            List(argv[I], Module);
            rtl::UnloadPackage(Module);
        }
    } catch (const std::exception& E) {
        std::printf("%s\n", E.what());
        Result = 1;
    }
    rtl::FinalizeUnits();
    return Result;
}
