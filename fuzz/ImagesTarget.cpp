// fuzz/ImagesTarget.cpp
// Image files as a program loads them. The first byte picks the loader (bits 0-1: PNG, JPEG, BMP
// or by content through a picture); with bit 2 set, PNG chunk checksums are made right first, so
// damaged data gets past the chunk check to the decoder. A decoded image of up to 1024x1024 is
// drawn on a canvas and made a GPU texture. Allowed: success or vcl::EInvalidGraphic.
#include "FuzzTarget.h"

#include "platform/vcl/Graphics.h"
#include "platform/vcl/JpegImage.h"
#include "platform/vcl/PngImage.h"
#include "zephra/ZPImage.h"

#include <memory>
#include <span>
#include <vector>

namespace fuzz_images {

namespace {

uint32_t ReadBE32(const uint8_t* P) {
    return uint32_t(P[0]) << 24 | uint32_t(P[1]) << 16 | uint32_t(P[2]) << 8 | P[3];
}

// The PNG checksum (CRC-32 of ISO 3309, reflected, polynomial 0xEDB88320).
uint32_t Crc32(const uint8_t* AData, size_t ASize) {
    uint32_t Crc = 0xFFFFFFFFu;
    for (size_t I = 0; I < ASize; ++I) {
        Crc ^= AData[I];
        for (int Bit = 0; Bit < 8; ++Bit)
            Crc = (Crc >> 1) ^ (0xEDB88320u & (0u - (Crc & 1)));
    }
    return ~Crc;
}

// Rewrites the checksum of every whole chunk after the signature.
void RepairChunkChecksums(std::vector<uint8_t>& ABytes) {
    size_t Pos = 8;
    while (ABytes.size() >= Pos + 12) {
        const uint32_t Length = ReadBE32(&ABytes[Pos]);
        if (Length > ABytes.size() - Pos - 12)
            return;
        const uint32_t Crc = Crc32(&ABytes[Pos + 4], size_t(Length) + 4);
        uint8_t* Out = &ABytes[Pos + 8 + Length];
        Out[0] = uint8_t(Crc >> 24), Out[1] = uint8_t(Crc >> 16), Out[2] = uint8_t(Crc >> 8), Out[3] = uint8_t(Crc);
        Pos += size_t(Length) + 12;
    }
}

void DrawAndUpload(vcl::TGraphic* AGraphic) {
    if (!AGraphic || AGraphic->Empty() || AGraphic->GetWidth() > 1024 || AGraphic->GetHeight() > 1024)
        return;
    vcl::TBitmap Canvas(AGraphic->GetWidth(), AGraphic->GetHeight());
    Canvas.GetCanvas()->Draw(0, 0, AGraphic);
    zephra::TZPImage::CreateWithGraphic(AGraphic);
}

} // namespace

void FuzzOne(const uint8_t* AData, size_t ASize) {
    if (ASize == 0)
        return;
    const uint8_t Mode = AData[0];
    std::vector<uint8_t> Bytes(AData + 1, AData + ASize);
    if (Mode & 4)
        RepairChunkChecksums(Bytes);
    try {
        switch (Mode & 3) {
        case 0: {
            vcl::TPngImage Png;
            Png.LoadFromStream(Bytes);
            DrawAndUpload(&Png);
            break;
        }
        case 1: {
            vcl::TJPEGImage Jpeg;
            Jpeg.LoadFromStream(Bytes);
            DrawAndUpload(&Jpeg);
            break;
        }
        case 2: {
            vcl::TBitmap Bitmap;
            Bitmap.LoadFromStream(Bytes);
            DrawAndUpload(&Bitmap);
            break;
        }
        default: {
            vcl::TPicture Picture;
            Picture.LoadFromStream(Bytes);
            DrawAndUpload(Picture.GetGraphic());
            break;
        }
        }
    } catch (const vcl::EInvalidGraphic&) {
        // A bad file is refused with the graphic unchanged; that is the contract.
    }
}

} // namespace fuzz_images
