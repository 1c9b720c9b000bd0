// platform/d3d10/Shaders.cpp
// Shader containers, shader objects, input layouts and the programs linked from vertex/pixel pairs.
//
// A container holds the stage, the GLSL source and what the layer reads from the source's layout
// qualifiers: vertex input locations, constant-buffer slots and texture slots with the sampler slot
// each one samples with. Devices compile the source when a shader is created and link a program per
// vertex/pixel pair on first draw.
#include "platform/d3d10/Objects.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace d3d::impl {

namespace {

// Written first in every serialized container and checked with BlobVersion by ParseShaderBlob; a
// blob with any other value in either field is rejected.
constexpr uint32_t BlobMagic = 0x42534C47; // "GLSB"
constexpr uint32_t BlobVersion = 1;

// --- reflection from source ----------------------------------------------------------------------------

// The source as tokens (identifiers, numbers, single punctuation characters), without comments and
// preprocessor lines.
std::vector<std::string> Tokenize(std::string_view Source) {
    std::vector<std::string> Tokens;
    bool LineStart = true;
    for (size_t I = 0; I < Source.size();) {
        const char C = Source[I];
        if (Source.compare(I, 2, "//") == 0 || (LineStart && C == '#')) {
            while (I < Source.size() && Source[I] != '\n')
                ++I;
        } else if (Source.compare(I, 2, "/*") == 0) {
            const size_t End = Source.find("*/", I + 2);
            I = End == std::string_view::npos ? Source.size() : End + 2;
        } else if (std::isspace(static_cast<unsigned char>(C))) {
            LineStart = LineStart || C == '\n';
            ++I;
            continue;
        } else if (std::isalnum(static_cast<unsigned char>(C)) || C == '_' || C == '.') {
            const size_t Begin = I;
            while (I < Source.size() && (std::isalnum(static_cast<unsigned char>(Source[I])) ||
                                         Source[I] == '_' || Source[I] == '.'))
                ++I;
            Tokens.emplace_back(Source.substr(Begin, I - Begin));
        } else {
            // Every other character is a token on its own, so "==" becomes two "=" tokens.
            Tokens.emplace_back(1, C);
            ++I;
        }
        LineStart = false;
    }
    return Tokens;
}

// One global declaration: its layout qualifiers and the tokens after them, up to ';' or '{'.
struct TDeclaration {
    std::vector<std::string> Layout;
    std::vector<std::string> Tokens;
    bool OpensBlock = false;
};

// Global declarations only: function bodies and block members are skipped.
std::vector<TDeclaration> GlobalDeclarations(const std::vector<std::string>& Tokens) {
    // A layout group's tokens go to Current.Layout, and ';' or '{' ends a declaration. For '{',
    // depth counting skips to the matching '}', so block members and function bodies never appear.
    // Tokens after that '}', such as a block's instance name, start the next declaration. For
    // "layout(location = 0) in vec2 Pos;", Layout is {location, =, 0} and Tokens is {in, vec2,
    // Pos}.
    std::vector<TDeclaration> Declarations;
    TDeclaration Current;
    for (size_t I = 0; I < Tokens.size(); ++I) {
        const std::string& T = Tokens[I];
        if (T == "layout" && I + 1 < Tokens.size() && Tokens[I + 1] == "(") {
            for (I += 2; I < Tokens.size() && Tokens[I] != ")"; ++I)
                Current.Layout.push_back(Tokens[I]);
        } else if (T == ";" || T == "{") {
            Current.OpensBlock = T == "{";
            if (Current.OpensBlock) {
                int Depth = 1;
                while (Depth > 0 && ++I < Tokens.size())
                    Depth += Tokens[I] == "{" ? 1 : Tokens[I] == "}" ? -1 : 0;
            }
            Declarations.push_back(std::move(Current));
            Current = {};
        } else {
            Current.Tokens.push_back(T);
        }
    }
    return Declarations;
}

// The value of "Name = N" in a layout qualifier list, or -1.
long QualifierValue(const std::vector<std::string>& Layout, const char* Name) {
    // Looks for the three tokens Name, '=', and a value starting with a digit. For example, Layout
    // {std140, ",", binding, =, 2} with "binding" gives 2. A missing qualifier gives -1, which
    // every caller's range check rejects.
    for (size_t I = 0; I + 2 < Layout.size(); ++I)
        if (Layout[I] == Name && Layout[I + 1] == "=" &&
            std::isdigit(static_cast<unsigned char>(Layout[I + 2][0])))
            return std::stol(Layout[I + 2]);
    return -1;
}

bool HasQualifier(const std::vector<std::string>& Layout, const char* Name) {
    return std::find(Layout.begin(), Layout.end(), Name) != Layout.end();
}

bool IsIntegerType(const std::string& Type) {
    // A scalar int or uint, or a type name starting with ivec or uvec, counts as integer; such
    // vertex inputs must be fed from R32_UINT elements.
    return Type == "int" || Type == "uint" || Type.rfind("ivec", 0) == 0 || Type.rfind("uvec", 0) == 0;
}

// Drops interpolation and precision qualifiers.
std::vector<std::string> WithoutQualifiers(std::vector<std::string> Tokens) {
    // const is dropped too, so declarations are matched by shape alone. For example, "flat in uint
    // Id" becomes {in, uint, Id}.
    static const char* const Ignored[] = {"flat",    "smooth", "noperspective", "lowp",
                                          "mediump", "highp",  "const"};
    std::erase_if(Tokens, [](const std::string& T) {
        return std::find_if(std::begin(Ignored), std::end(Ignored), [&](const char* I) { return T == I; }) !=
               std::end(Ignored);
    });
    return Tokens;
}

// Fills Info from the source's global declarations and returns false at the first one the layer
// cannot map. Vertex-stage ins become inputs, std140 uniform blocks become constant buffers, and
// sampler uniforms become textures; other declarations are ignored. A pixel-stage block's binding
// must lie in a range offset by D3D10_PIXEL_SHADER_CONSTANT_BUFFER_BINDING_BASE, and its slot is
// stored relative to that base.
bool Reflect(D3D10_SHADER_STAGE Stage, std::string_view Glsl, D3D10_SHADER_BLOB_INFO& Info) {
    Info.Stage = Stage;
    Info.Source = std::string(Glsl);
    const UINT BindingBase =
        Stage == D3D10_SHADER_STAGE_PIXEL ? D3D10_PIXEL_SHADER_CONSTANT_BUFFER_BINDING_BASE : 0;

    for (const TDeclaration& D : GlobalDeclarations(Tokenize(Glsl))) {
        const std::vector<std::string> T = WithoutQualifiers(D.Tokens);
        if (T.empty())
            continue;
        if (T[0] == "in" && !D.OpensBlock && Stage == D3D10_SHADER_STAGE_VERTEX) {
            // in <type> <name>;  with an explicit location and no array
            const long Location = QualifierValue(D.Layout, "location");
            // Exactly three tokens means no array and no extra qualifier. A missing location gives
            // -1 and fails, and a repeated location fails too.
            if (T.size() != 3 || Location < 0 || Location >= long(D3D10_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT))
                return false;
            for (const auto& Input : Info.Inputs)
                if (Input.Location == UINT(Location))
                    return false;
            Info.Inputs.push_back({UINT(Location), IsIntegerType(T[1])});
        } else if (T[0] == "uniform" && D.OpensBlock) {
            // uniform <Name> { ... }  as std140 with an explicit binding of this stage
            const long Binding = QualifierValue(D.Layout, "binding");
            if (T.size() != 2 || !HasQualifier(D.Layout, "std140") || Binding < long(BindingBase) ||
                Binding >= long(BindingBase + D3D10_COMMONSHADER_CONSTANT_BUFFER_API_SLOT_COUNT))
                return false;
            Info.ConstantBuffers.push_back({T[1], UINT(Binding) - BindingBase});
        } else if (T[0] == "uniform" && T.size() >= 3 && T[1].find("sampler") != std::string::npos) {
            // uniform <sampler type> <name> [ '[' N ']' ];  in the pixel stage with an explicit unit
            const long Binding = QualifierValue(D.Layout, "binding");
            long Count = 1;
            // An array such as "uniform sampler2D Tex[3]" is six tokens and becomes three
            // textures, Tex[0], Tex[1] and Tex[2], in consecutive slots from the binding. Each
            // starts with its sampler slot equal to its texture slot, which D3D10CreateShaderBlob
            // can override. Sampler uniforms outside the pixel stage fail.
            if (T.size() == 6 && T[3] == "[" && T[5] == "]" &&
                std::isdigit(static_cast<unsigned char>(T[4][0])))
                Count = std::stol(T[4]);
            else if (T.size() != 3)
                return false;
            if (Stage != D3D10_SHADER_STAGE_PIXEL || Binding < 0 || Count < 1 ||
                Binding + Count > long(D3D10_COMMONSHADER_INPUT_RESOURCE_SLOT_COUNT))
                return false;
            for (long I = 0; I < Count; ++I) {
                const UINT Slot = UINT(Binding + I);
                for (const auto& Texture : Info.Textures)
                    if (Texture.TextureSlot == Slot)
                        return false;
                Info.Textures.push_back(
                    {T.size() == 6 ? T[2] + "[" + std::to_string(I) + "]" : T[2], Slot, Slot});
            }
        }
    }
    return true;
}

// --- container bytes -----------------------------------------------------------------------------------

class TWriter {
public:
    // Values are copied in host byte order, and TReader reads them back the same way.
    void U32(uint32_t V) { Bytes(&V, 4); }
    // A string is a 32-bit length followed by its raw bytes, with no terminator.
    void Str(std::string_view S) {
        U32(uint32_t(S.size()));
        Bytes(S.data(), S.size());
    }
    std::vector<uint8_t> Out;

private:
    void Bytes(const void* P, size_t N) {
        const auto* B = static_cast<const uint8_t*>(P);
        Out.insert(Out.end(), B, B + N);
    }
};

class TReader {
public:
    TReader(const void* P, size_t N) : FPos(static_cast<const uint8_t*>(P)), FEnd(FPos + N) {}
    // A read first checks the remaining byte count and returns false on a short blob instead of
    // reading past its end.
    bool U32(uint32_t& V) {
        if (size_t(FEnd - FPos) < 4)
            return false;
        std::memcpy(&V, FPos, 4);
        FPos += 4;
        return true;
    }
    bool Str(std::string& S) {
        uint32_t N;
        if (!U32(N) || size_t(FEnd - FPos) < N)
            return false;
        S.assign(reinterpret_cast<const char*>(FPos), N);
        FPos += N;
        return true;
    }
    bool AtEnd() const { return FPos == FEnd; }

private:
    const uint8_t* FPos;
    const uint8_t* FEnd;
};

// Writes magic, version and stage, then the source, then counted lists of inputs (location,
// integer flag), constant buffers (name, slot) and textures (name, texture slot, sampler slot).
// ParseShaderBlob reads them in this same order.
std::vector<uint8_t> Serialize(const D3D10_SHADER_BLOB_INFO& Info) {
    TWriter W;
    W.U32(BlobMagic);
    W.U32(BlobVersion);
    W.U32(uint32_t(Info.Stage));
    W.Str(Info.Source);
    W.U32(uint32_t(Info.Inputs.size()));
    for (const auto& Input : Info.Inputs) {
        W.U32(Input.Location);
        W.U32(Input.Integer ? 1 : 0);
    }
    W.U32(uint32_t(Info.ConstantBuffers.size()));
    for (const auto& Buffer : Info.ConstantBuffers) {
        W.Str(Buffer.Name);
        W.U32(Buffer.Slot);
    }
    W.U32(uint32_t(Info.Textures.size()));
    for (const auto& Texture : Info.Textures) {
        W.Str(Texture.Name);
        W.U32(Texture.TextureSlot);
        W.U32(Texture.SamplerSlot);
    }
    return std::move(W.Out);
}

// Input locations of the semantics the layer knows.
int SemanticLocation(const char* Name, UINT Index) {
    // The semantic's position in this list is the vertex input location, so POSITION maps to 0 and
    // OPACITY to 3. Matching ignores case, and only semantic index 0 is accepted.
    static const char* const Semantics[] = {"POSITION", "TEXCOORD", "TEXUNIT", "OPACITY"};
    if (!Name || Index != 0)
        return -1;
    for (int I = 0; I < 4; ++I)
        if (strcasecmp(Name, Semantics[I]) == 0)
            return I;
    return -1;
}

// Bytes of a vertex format, 0 for formats a vertex element cannot use.
UINT VertexFormatSize(DXGI_FORMAT Format) {
    // CreateInputLayout rejects any element format not listed here through the zero size.
    switch (Format) {
    case DXGI_FORMAT_R32_FLOAT:
    case DXGI_FORMAT_R32_UINT:
    case DXGI_FORMAT_R8G8B8A8_UNORM:
        return 4;
    case DXGI_FORMAT_R32G32_FLOAT:
        return 8;
    case DXGI_FORMAT_R32G32B32_FLOAT:
        return 12;
    case DXGI_FORMAT_R32G32B32A32_FLOAT:
        return 16;
    default:
        return 0;
    }
}

// Compiles Source; 0 (with the log on stderr) when it does not compile.
GLuint CompileShader(GLenum Type, const std::string& Source) {
    const GLuint Shader = glCreateShader(Type);
    const char* Text = Source.c_str();
    const GLint Length = GLint(Source.size());
    glShaderSource(Shader, 1, &Text, &Length);
    glCompileShader(Shader);
    GLint Status = GL_FALSE;
    glGetShaderiv(Shader, GL_COMPILE_STATUS, &Status);
    if (Status == GL_TRUE)
        return Shader;
    // The log is cut to fit the buffer, whose 2048 bytes include the terminator.
    char Log[2048] = {};
    glGetShaderInfoLog(Shader, sizeof Log, nullptr, Log);
    std::fprintf(stderr, "d3d: %s shader does not compile:\n%s\n",
                 Type == GL_VERTEX_SHADER ? "vertex" : "pixel", Log);
    glDeleteShader(Shader);
    return 0;
}

} // namespace

// Rebuilds Info by reading fields in Serialize's order. Each list is capped at 64 entries, texture
// and sampler slots are range-checked, and leftover bytes make the blob invalid. Info is reset
// only after the header passes, so a bad header leaves it untouched, while a later failure leaves
// it partly filled.
bool ParseShaderBlob(const void* pBlob, SIZE_T Size, D3D10_SHADER_BLOB_INFO& Info) {
    if (!pBlob)
        return false;
    TReader R(pBlob, Size);
    uint32_t Magic, Version, Stage, Count;
    if (!R.U32(Magic) || Magic != BlobMagic || !R.U32(Version) || Version != BlobVersion || !R.U32(Stage))
        return false;
    if (Stage != D3D10_SHADER_STAGE_VERTEX && Stage != D3D10_SHADER_STAGE_PIXEL)
        return false;
    Info = {};
    Info.Stage = D3D10_SHADER_STAGE(Stage);
    if (!R.Str(Info.Source) || !R.U32(Count) || Count > 64)
        return false;
    for (uint32_t I = 0; I < Count; ++I) {
        uint32_t Location, Integer;
        if (!R.U32(Location) || !R.U32(Integer))
            return false;
        Info.Inputs.push_back({Location, Integer != 0});
    }
    if (!R.U32(Count) || Count > 64)
        return false;
    for (uint32_t I = 0; I < Count; ++I) {
        D3D10_SHADER_BLOB_INFO::ConstantBuffer Buffer;
        if (!R.Str(Buffer.Name) || !R.U32(Buffer.Slot))
            return false;
        Info.ConstantBuffers.push_back(std::move(Buffer));
    }
    if (!R.U32(Count) || Count > 64)
        return false;
    for (uint32_t I = 0; I < Count; ++I) {
        D3D10_SHADER_BLOB_INFO::Texture Texture;
        if (!R.Str(Texture.Name) || !R.U32(Texture.TextureSlot) || !R.U32(Texture.SamplerSlot) ||
            Texture.TextureSlot >= D3D10_COMMONSHADER_INPUT_RESOURCE_SLOT_COUNT ||
            Texture.SamplerSlot >= D3D10_COMMONSHADER_SAMPLER_SLOT_COUNT)
            return false;
        Info.Textures.push_back(std::move(Texture));
    }
    return R.AtEnd();
}

// --- device calls ------------------------------------------------------------------------------------

template <class TShaderObject, class I>
static HRESULT NewShader(TDevice* Device, D3D10_SHADER_STAGE Stage, const void* pBytecode, SIZE_T Length,
                         I** ppShader) {
    // The blob must parse and name the requested stage. If the context cannot be made current,
    // nothing is compiled and the object is created with GL shader 0. If the context is current
    // and compilation fails, the call returns E_FAIL and creates nothing.
    AssertMainThread();
    if (!ppShader)
        return E_INVALIDARG;
    *ppShader = nullptr;
    D3D10_SHADER_BLOB_INFO Info;
    if (!ParseShaderBlob(pBytecode, Length, Info) || Info.Stage != Stage)
        return E_INVALIDARG;
    const bool Vertex = Stage == D3D10_SHADER_STAGE_VERTEX;
    HRESULT Hr;
    if (InjectedFailure(Vertex ? FailPoint::VertexShader : FailPoint::PixelShader, Hr))
        return Hr;
    GLuint Shader = 0;
    if (Device->MakeCurrent()) {
        Shader = CompileShader(Vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER, Info.Source);
        if (!Shader)
            return E_FAIL;
    }
    *ppShader = new TShaderObject(Device, Vertex ? ObjectKind::VertexShader : ObjectKind::PixelShader,
                                  std::move(Info), Shader);
    return S_OK;
}

HRESULT TDevice::CreateVertexShader(const void* pShaderBytecode, SIZE_T BytecodeLength,
                                    ID3D10VertexShader** ppVertexShader) {
    return NewShader<TVertexShader>(this, D3D10_SHADER_STAGE_VERTEX, pShaderBytecode, BytecodeLength,
                                    ppVertexShader);
}

HRESULT TDevice::CreatePixelShader(const void* pShaderBytecode, SIZE_T BytecodeLength,
                                   ID3D10PixelShader** ppPixelShader) {
    return NewShader<TPixelShader>(this, D3D10_SHADER_STAGE_PIXEL, pShaderBytecode, BytecodeLength,
                                   ppPixelShader);
}

HRESULT TDevice::CreateInputLayout(const D3D10_INPUT_ELEMENT_DESC* pInputElementDescs, UINT NumElements,
                                   const void* pShaderBytecodeWithInputSignature, SIZE_T BytecodeLength,
                                   ID3D10InputLayout** ppInputLayout) {
    AssertMainThread();
    if (!ppInputLayout)
        return E_INVALIDARG;
    *ppInputLayout = nullptr;
    D3D10_SHADER_BLOB_INFO Info;
    if (!ParseShaderBlob(pShaderBytecodeWithInputSignature, BytecodeLength, Info) ||
        Info.Stage != D3D10_SHADER_STAGE_VERTEX)
        return E_INVALIDARG;
    if (NumElements > D3D10_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT || (NumElements && !pInputElementDescs))
        return E_INVALIDARG;

    // NextOffset tracks, per input slot, where the last element placed there ends, so
    // APPEND_ALIGNED_ELEMENT packs elements back to back. For example, an R32G32_FLOAT at offset 0
    // followed by an appended R32G32B32_FLOAT in the same slot lands at 8, and the next appended
    // element at 20.
    std::vector<TVertexAttribute> Attributes;
    UINT NextOffset[D3D10_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT] = {};
    for (UINT I = 0; I < NumElements; ++I) {
        const D3D10_INPUT_ELEMENT_DESC& E = pInputElementDescs[I];
        const int Location = SemanticLocation(E.SemanticName, E.SemanticIndex);
        const UINT Size = VertexFormatSize(E.Format);
        if (Location < 0 || !Size || E.InputSlot >= D3D10_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT ||
            E.InputSlotClass != D3D10_INPUT_PER_VERTEX_DATA)
            return E_INVALIDARG;
        for (const auto& A : Attributes)
            if (A.Location == UINT(Location))
                return E_INVALIDARG;
        const UINT Offset = E.AlignedByteOffset == D3D10_APPEND_ALIGNED_ELEMENT ? NextOffset[E.InputSlot]
                                                                                : E.AlignedByteOffset;
        // Offsets must be multiples of 4 and no greater than 2047.
        if (Offset % 4 || Offset > 2047)
            return E_INVALIDARG;
        NextOffset[E.InputSlot] = Offset + Size;
        Attributes.push_back({UINT(Location), E.Format, E.InputSlot, Offset});
    }
    // Every input the vertex shader reads must come from an element of a matching kind.
    for (const auto& Input : Info.Inputs) {
        // An input fed by an element of the wrong kind fails; for example, a uint input fed by
        // R32_FLOAT. Elements at locations the shader does not read are accepted.
        bool Supplied = false;
        for (const auto& A : Attributes)
            if (A.Location == Input.Location)
                Supplied = Input.Integer == (A.Format == DXGI_FORMAT_R32_UINT);
        if (!Supplied)
            return E_INVALIDARG;
    }
    HRESULT Hr;
    if (InjectedFailure(FailPoint::InputLayout, Hr))
        return Hr;
    *ppInputLayout = new TInputLayout(this, std::move(Attributes));
    return S_OK;
}

// The first serial is 1, so 0 can stand for "no pixel shader" in a program key without matching
// any shader.
uint64_t NextShaderSerial() {
    static uint64_t Serial = 0;
    return ++Serial;
}

// Programs are cached per pair of vertex and pixel serials, including failed links stored as 0, so
// each pair is linked at most once until ForgetShader drops it. A null pixel shader links a
// vertex-only program under the key (serial, 0).
uint32_t TDevice::ProgramFor(TVertexShader* VS, TPixelShader* PS) {
    const auto Key = std::make_pair(VS->Serial(), PS ? PS->Serial() : 0);
    if (auto It = FPrograms.find(Key); It != FPrograms.end())
        return It->second;
    GLuint Program = glCreateProgram();
    glAttachShader(Program, VS->GlShader());
    if (PS)
        glAttachShader(Program, PS->GlShader());
    glLinkProgram(Program);
    GLint Status = GL_FALSE;
    glGetProgramiv(Program, GL_LINK_STATUS, &Status);
    if (Status != GL_TRUE) {
        char Log[2048] = {};
        glGetProgramInfoLog(Program, sizeof Log, nullptr, Log);
        std::fprintf(stderr, "d3d: shaders do not link:\n%s\n", Log);
        glDeleteProgram(Program);
        Program = 0; // remembered, so a broken pair is not linked on every draw
    }
    FPrograms[Key] = Program;
    return Program;
}

// Drops every cached program that uses the shader in either position. Cache entries are erased
// either way, but GL objects are deleted only when the context can be made current. If the deleted
// program is the one in use, it is unbound and DirtyProgram is set in FDirty.
void TDevice::ForgetShader(uint64_t Serial, uint32_t GlShader) {
    const bool Current = MakeCurrent();
    for (auto It = FPrograms.begin(); It != FPrograms.end();) {
        if (It->first.first == Serial || It->first.second == Serial) {
            if (Current && It->second) {
                if (FProgram == It->second) {
                    glUseProgram(0);
                    FProgram = 0;
                    FDirty |= DirtyProgram;
                }
                glDeleteProgram(It->second);
            }
            It = FPrograms.erase(It);
        } else {
            ++It;
        }
    }
    if (Current && GlShader)
        glDeleteShader(GlShader);
}

} // namespace d3d::impl

namespace d3d {

// Reflects the GLSL into a container, then applies the sampler-slot overrides. Each override must
// name a declared texture slot, and it replaces that slot's sampler slot. For example, with Tex[2]
// at binding 4 (slots 4 and 5), the override {TextureSlot 5, SamplerSlot 0} makes slot 5 sample
// with sampler 0.
HRESULT D3D10CreateShaderBlob(D3D10_SHADER_STAGE Stage, std::string_view Glsl,
                              const D3D10_SAMPLER_SLOT* pSamplerSlots, UINT NumSamplerSlots,
                              ID3D10Blob** ppBlob) {
    if (!ppBlob)
        return E_INVALIDARG;
    *ppBlob = nullptr;
    if (Stage != D3D10_SHADER_STAGE_VERTEX && Stage != D3D10_SHADER_STAGE_PIXEL)
        return E_INVALIDARG;
    if (NumSamplerSlots && !pSamplerSlots)
        return E_INVALIDARG;
    D3D10_SHADER_BLOB_INFO Info;
    if (!impl::Reflect(Stage, Glsl, Info))
        return E_INVALIDARG;
    for (UINT I = 0; I < NumSamplerSlots; ++I) {
        const D3D10_SAMPLER_SLOT& Slot = pSamplerSlots[I];
        if (Slot.SamplerSlot >= D3D10_COMMONSHADER_SAMPLER_SLOT_COUNT)
            return E_INVALIDARG;
        bool Declared = false;
        for (auto& Texture : Info.Textures)
            if (Texture.TextureSlot == Slot.TextureSlot) {
                Texture.SamplerSlot = Slot.SamplerSlot;
                Declared = true;
            }
        if (!Declared)
            return E_INVALIDARG;
    }
    *ppBlob = new impl::TBlob(impl::Serialize(Info));
    return S_OK;
}

// Returns E_INVALIDARG for a null pInfo or a blob that does not parse; in the second case *pInfo
// may be partly filled.
HRESULT D3D10ReflectShaderBlob(const void* pBlob, SIZE_T Size, D3D10_SHADER_BLOB_INFO* pInfo) {
    if (!pInfo)
        return E_INVALIDARG;
    return impl::ParseShaderBlob(pBlob, Size, *pInfo) ? S_OK : E_INVALIDARG;
}

} // namespace d3d
