// platform/d3d10/SurfaceProvider.cpp: the registered provider through which swap chains reach window pixels
#include "platform/d3d10/SurfaceProvider.h"

namespace d3d {

namespace {

ISurfaceProvider*& Registered() {
    static ISurfaceProvider* Provider = nullptr;
    return Provider;
}

} // namespace

void SetSurfaceProvider(ISurfaceProvider* Provider) {
    Registered() = Provider;
}

ISurfaceProvider* GetSurfaceProvider() {
    return Registered();
}

} // namespace d3d
