// platform/vcl/Printers.h
// The application's printer. This platform prints nowhere: there is no printer until a test
// installs one, which is a device context with its own font table and resolution.
#pragma once
#include "platform/gdi/FontEnum.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Types.h"

namespace vcl {

RTL_EXCEPTION(EPrinter, rtl::Exception)

class TPrinter {
public:
    TPrinter() = default;
    ~TPrinter();
    TPrinter(const TPrinter&) = delete;
    TPrinter& operator=(const TPrinter&) = delete;

    // The printer's device context, made on first use; raises EPrinter "No printer is installed"
    // without a printer, and "The printer is not available" for one installed as failing.
    win::HDC GetHandle();
    bool GetHasPrinter() const { return FInstalled && !FFailing; }

    // For tests: a printer listing AFonts at ADpi, or one whose handle always fails. Either
    // replaces the previous one; Remove leaves none.
    void InstallTestPrinter(gdi::TFontTable AFonts, int ADpi);
    void InstallFailingPrinter();
    void RemoveTestPrinter();

private:
    void FreeHandle();

    bool FInstalled = false;
    bool FFailing = false;
    gdi::TFontTable FFonts;
    int FDpi = 600;
    win::HDC FHandle = nullptr;
};

// The one printer object, made on first use.
TPrinter* Printer();

} // namespace vcl
