// tests/support/Golden.h
// Golden pictures: a 32-bit bitmap compared with a PNG under tests/golden/, within a tolerance
// stated as the largest level difference a pixel may show and the fraction of pixels allowed to
// exceed it. GOLDEN_UPDATE=1 in the environment writes the picture instead of comparing. A failed
// comparison writes <name>.actual.png, <name>.expected.png and <name>.diff.png to the working
// directory (the diff is black where equal, grey where within the tolerance, red beyond it).
#pragma once
#include "platform/gdi/Gdi.h"
#include "platform/vcl/Graphics.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#ifndef TEST_GOLDEN_DIR
#error "TEST_GOLDEN_DIR names the folder of the golden pictures; tests/CMakeLists.txt defines it"
#endif

namespace testsupport {

struct TGoldenTolerance {
    int MaxLevel = 0;    // largest channel difference a pixel may show and still match
    double Fraction = 0; // share of the pixels allowed to exceed MaxLevel, 0..1
};

inline std::filesystem::path GoldenPath(const std::string& AName) {
    return std::filesystem::path(TEST_GOLDEN_DIR) / AName;
}

namespace detail {

inline QImage ToImage(vcl::TBitmap* ABitmap) {
    gdi::GdiFlush();
    QImage Image(ABitmap->GetWidth(), ABitmap->GetHeight(), QImage::Format_ARGB32_Premultiplied);
    for (int Y = 0; Y < Image.height(); ++Y) {
        const auto* Row = static_cast<const uint32_t*>(ABitmap->ScanLine(Y));
        std::copy(Row, Row + Image.width(), reinterpret_cast<uint32_t*>(Image.scanLine(Y)));
    }
    return Image;
}

inline void Save(const QImage& AImage, const std::filesystem::path& APath) {
    AImage.convertToFormat(QImage::Format_ARGB32).save(QString::fromStdString(APath.string()), "PNG");
}

inline int LevelDifference(uint32_t A, uint32_t B) {
    int Worst = 0;
    for (int Shift = 0; Shift < 32; Shift += 8)
        Worst = std::max(Worst, std::abs(int((A >> Shift) & 0xFF) - int((B >> Shift) & 0xFF)));
    return Worst;
}

} // namespace detail

// ABitmap is a 32-bit bitmap (premultiplied B, G, R, A); every channel, alpha included, counts.
inline ::testing::AssertionResult MatchesGolden(vcl::TBitmap* ABitmap, const std::string& AName,
                                                TGoldenTolerance ATolerance) {
    const QImage Actual = detail::ToImage(ABitmap);
    const std::filesystem::path Path = GoldenPath(AName);
    if (const char* Update = std::getenv("GOLDEN_UPDATE"); Update && std::string(Update) == "1") {
        detail::Save(Actual, Path);
        std::cerr << "wrote " << Path << '\n';
        return ::testing::AssertionSuccess();
    }
    QImage Expected;
    if (!Expected.load(QString::fromStdString(Path.string())))
        return ::testing::AssertionFailure() << Path << " is missing; run with GOLDEN_UPDATE=1 to make it";
    Expected = Expected.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (Expected.size() != Actual.size())
        return ::testing::AssertionFailure()
               << AName << ": " << Actual.width() << " x " << Actual.height() << ", the golden picture is "
               << Expected.width() << " x " << Expected.height();
    QImage Diff(Actual.size(), QImage::Format_ARGB32);
    int Off = 0, Worst = 0;
    for (int Y = 0; Y < Actual.height(); ++Y) {
        const auto* A = reinterpret_cast<const uint32_t*>(Actual.constScanLine(Y));
        const auto* E = reinterpret_cast<const uint32_t*>(Expected.constScanLine(Y));
        auto* D = reinterpret_cast<uint32_t*>(Diff.scanLine(Y));
        for (int X = 0; X < Actual.width(); ++X) {
            const int Delta = detail::LevelDifference(A[X], E[X]);
            Worst = std::max(Worst, Delta);
            if (Delta > ATolerance.MaxLevel) {
                ++Off;
                D[X] = 0xFFFF0000u;
            } else {
                const uint32_t Level = uint32_t(std::min(255, Delta * 32));
                D[X] = 0xFF000000u | Level << 16 | Level << 8 | Level;
            }
        }
    }
    const double Allowed = ATolerance.Fraction * double(Actual.width()) * double(Actual.height());
    if (double(Off) <= Allowed)
        return ::testing::AssertionSuccess();
    const std::string Stem = std::filesystem::path(AName).stem().string();
    detail::Save(Actual, Stem + ".actual.png");
    detail::Save(Expected, Stem + ".expected.png");
    Diff.save(QString::fromStdString(Stem + ".diff.png"), "PNG");
    return ::testing::AssertionFailure()
           << AName << ": " << Off << " pixels more than " << ATolerance.MaxLevel << " levels off (at most "
           << Allowed << " allowed), worst " << Worst << "; wrote " << Stem << ".actual.png, " << Stem
           << ".expected.png and " << Stem << ".diff.png in " << std::filesystem::current_path();
}

} // namespace testsupport
