// platform/gdi/SystemColors.cpp: the permanent brushes of the system colours
#include "platform/gdi/SystemColors.h"

#include "platform/gdi/Records.h"

#include <array>
#include <mutex>

namespace gdi {

using namespace detail;

// All brushes are made together on the first call for any valid index, once even under concurrent
// first callers; each keeps the colour GetSysColor gave at that moment and is marked Stock.
HBRUSH GetSysColorBrush(int AIndex) {
    if (AIndex < 0 || AIndex > win::COLOR_MENUBAR)
        return nullptr;
    static std::array<HBRUSH, win::COLOR_MENUBAR + 1> Brushes{};
    static std::once_flag Once;
    std::call_once(Once, [] {
        for (int I = 0; I <= win::COLOR_MENUBAR; ++I) {
            auto B = std::make_shared<TBrushRecord>();
            B->Color = GetSysColor(I);
            B->Stock = true;
            Brushes[size_t(I)] = RegisterObject(std::move(B));
        }
    });
    return Brushes[size_t(AIndex)];
}

} // namespace gdi
