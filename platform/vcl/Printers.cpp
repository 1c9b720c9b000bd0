// platform/vcl/Printers.cpp: the application's printer, present only when a test installs one
#include "platform/vcl/Printers.h"

#include "platform/gdi/DeviceContexts.h"
#include "platform/rtl/NoDestroy.h"

namespace vcl {

TPrinter::~TPrinter() {
    FreeHandle();
}

win::HDC TPrinter::GetHandle() {
    if (!FInstalled)
        throw EPrinter("No printer is installed");
    if (FFailing)
        throw EPrinter("The printer is not available");
    if (!FHandle)
        FHandle = gdi::CreateFontDeviceDC(FFonts, FDpi);
    return FHandle;
}

void TPrinter::InstallTestPrinter(gdi::TFontTable AFonts, int ADpi) {
    FreeHandle();
    FInstalled = true;
    FFailing = false;
    FFonts = std::move(AFonts);
    FDpi = ADpi;
}

void TPrinter::InstallFailingPrinter() {
    FreeHandle();
    FInstalled = true;
    FFailing = true;
    FFonts.clear();
}

void TPrinter::RemoveTestPrinter() {
    FreeHandle();
    FInstalled = false;
    FFailing = false;
    FFonts.clear();
}

void TPrinter::FreeHandle() {
    if (FHandle)
        gdi::DeleteDC(FHandle);
    FHandle = nullptr;
}

TPrinter* Printer() {
    // Never destroyed: its DC would outlive gdi's handle table at exit otherwise.
    static rtl::TNoDestroy<TPrinter> Instance;
    return &*Instance;
}

} // namespace vcl
