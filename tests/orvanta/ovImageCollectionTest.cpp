// tests/orvanta/ovImageCollectionTest.cpp
#include "orvanta/ovImageCollection.h"

#include "platform/gdi/Gdi.h"
#include "platform/vcl/Graphics.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace orvanta {
namespace {

// The base answers "nothing" for every index and scale, and draws nothing.
TEST(ImageCollection, BaseHasNoImages) {
    // Created without an owner, so the test frees it itself at the end.
    auto* Images = rtl::Create<TovCustomImageCollection>(nullptr);
    // A 32-bit bitmap filled white, so any pixel that Draw touched would no longer match the white
    // check below.
    vcl::TBitmap Bitmap;
    Bitmap.SetPixelFormat(vcl::pf32bit);
    Bitmap.SetSize(8, 8);
    Bitmap.GetCanvas()->GetBrush()->SetColor(vcl::clWhite);
    Bitmap.GetCanvas()->FillRect(vcl::Rect(0, 0, 8, 8));
    // The indices cover a negative one, the first slot and one further on, each at a plain and a
    // fractional scale.
    for (const int Index : {-1, 0, 3}) {
        for (const double Scale : {1.0, 2.5}) {
            SCOPED_TRACE(testing::Message() << "index " << Index << " at " << Scale);
            EXPECT_EQ(Images->GetWidth(Index, Scale), 0);
            EXPECT_EQ(Images->GetHeight(Index, Scale), 0);
            EXPECT_EQ(Images->GetContentMargins(Index, Scale), vcl::TRect(0, 0, 0, 0));
            EXPECT_EQ(Images->GetMargins(Index, Scale), vcl::TRect(0, 0, 0, 0));
            EXPECT_FALSE(Images->IsIndexAvailable(Index));
            EXPECT_FALSE(Images->NeedFullUpdate(Index));
            EXPECT_FALSE(Images->IsSolidDrawing(Index));
            EXPECT_FALSE(Images->IsStretchTileDrawing(Index));
            // Draw is called for every index and scale; the pixel scan after the loop shows that
            // none of these calls painted anything.
            Images->Draw(Bitmap.GetCanvas(), vcl::Rect(0, 0, 8, 8), Index, Scale);
        }
    }
    EXPECT_EQ(Images->Count(), 0);
    // Flushes batched GDI work so the scan lines read below hold what the canvas drew.
    gdi::GdiFlush();
    for (int Y = 0; Y < 8; ++Y)
        for (int X = 0; X < 8; ++X)
            ASSERT_EQ(static_cast<const uint32_t*>(Bitmap.ScanLine(Y))[X], 0xFFFFFFFFu) << X << "," << Y;
    Images->Free();
}

// Overrides only GetCount, so Count and the reflected property can be checked against the value 2.
class TTwoImages : public TovCustomImageCollection {
    RTL_CLASS(TTwoImages, TovCustomImageCollection)
public:
    explicit TTwoImages(rtl::TComponent* AOwner) : TovCustomImageCollection(AOwner) {}
    int GetCount() const override { return 2; }
};

RTL_DESCRIBE(TTwoImages, B) {}

// Count is what the collection says it holds, also through reflection.
TEST(ImageCollection, CountAsksTheCollection) {
    auto* Images = rtl::Create<TTwoImages>(nullptr);
    EXPECT_EQ(Images->Count(), 2);
    // Looks up Count by name on the subclass's class type; the reflected read must give the same
    // 2, and the property must not be writable.
    const rtl::TRttiProperty* Count = rtl::FindProperty(Images->ClassType(), "Count");
    ASSERT_NE(Count, nullptr);
    EXPECT_EQ(Count->GetOrdinal(Images), 2);
    EXPECT_FALSE(Count->IsWritable());
    Images->Free();
}

} // namespace
} // namespace orvanta
