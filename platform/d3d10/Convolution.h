// platform/d3d10/Convolution.h
// An extension of the device, beyond the Direct3D 10 shape: a symmetric one-axis convolution of a
// colour texture into a render target, run on the CPU.
//
// Only the software driver offers it (QueryInterface on the device answers E_NOINTERFACE on the
// hardware and null drivers). There a pixel shader pays, for every tap of every pixel, a texel
// fetch with its address arithmetic and format conversion; the CPU reads each texel once per pass
// and convolves sixteen channels per instruction, several times faster for blurs of any radius.
// Callers keep their pixel-shader path for the drivers that do not offer it, and for a call that
// fails.
#pragma once
#include "platform/d3d10/D3D10.h"

namespace d3d {

// Weights are limited so that the fixed-point sums cannot overflow: what a blur has (non-negative
// weights whose whole kernel sums to at most 1).
constexpr UINT D3D10X_CONVOLUTION_MAX_WEIGHTS = 1024;

enum D3D10X_CONVOLUTION_AXIS : UINT {
    D3D10X_CONVOLUTION_AXIS_X = 0,
    D3D10X_CONVOLUTION_AXIS_Y = 1,
};

struct D3D10X_CONVOLUTION_DESC {
    D3D10X_CONVOLUTION_AXIS Axis;
    // Where the source's texel (0, 0) lies in the target, in target texels.
    INT OffsetX;
    INT OffsetY;
    // Centre weight first, then one side; the other side mirrors it.
    UINT WeightCount;
    const FLOAT* pWeights;
};

class ID3D10XConvolution : public IUnknown {
public:
    static constexpr GUID Uuid = LayerIid(27);
    using BaseInterface = IUnknown;

    // Overwrites every texel t of pTarget's texture with
    //   sum over k in -(WeightCount - 1) .. WeightCount - 1 of pWeights[|k|] * S(t - Offset + k * axis)
    // where S reads pSource's texture and gives transparent black outside it; each channel is
    // clamped to 0..1 and stored to 8 bits, rounded to nearest (within a hundredth of a level of
    // the exact sum for radii up to a hundred texels). Both views must be of colour textures.
    // E_INVALIDARG for a missing view or description, an unknown axis, no weights, more than
    // D3D10X_CONVOLUTION_MAX_WEIGHTS, a negative or non-finite weight, or weights whose whole kernel
    // sums to more than 1 (a thousandth is allowed for rounding). Nothing is written then.
    virtual HRESULT Convolve(ID3D10ShaderResourceView* pSource, ID3D10RenderTargetView* pTarget,
                             const D3D10X_CONVOLUTION_DESC* pDesc) = 0;
};

inline constexpr const IID& IID_ID3D10XConvolution = ID3D10XConvolution::Uuid;

} // namespace d3d
