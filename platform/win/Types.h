// platform/win/Types.h: the shared handle and record types, for code that reaches them through win.
#pragma once
#include "platform/base/Types.h"
