// platform/win/SysColors.h: the system colour table, for code that reaches it through win.
#pragma once
#include "platform/base/SysColors.h"
