// platform/gdi/SystemColors.h
// Brushes of the system colours (the colour table itself is win::GetSysColor's).
#pragma once
#include "platform/base/SysColors.h"
#include "platform/gdi/Types.h"

namespace gdi {

using win::GetSysColor;

// A permanent solid brush per colour index: never deleted, shared by every caller; null for an
// index outside the table.
HBRUSH GetSysColorBrush(int AIndex);

} // namespace gdi
