// The drawing attributes the chart classes share: colours, pens, brushes, gradients and
// fonts' texts, each a persistent object that tells its owner when it changes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <QBrush>
#include <QColor>
#include <QPen>

#include "platform/published.h"

// 0xAARRGGBB as a signed 32-bit value (as the component stream holds integers); clNone
// draws nothing.
using TColor = int32_t;
constexpr TColor clNone = static_cast<TColor>(0x00FFFFFFu);
constexpr TColor clBlack = static_cast<TColor>(0xFF000000u);
constexpr TColor clWhite = static_cast<TColor>(0xFFFFFFFFu);
constexpr TColor clRed = static_cast<TColor>(0xFFFF0000u);
constexpr TColor clGreen = static_cast<TColor>(0xFF008000u);
constexpr TColor clBlue = static_cast<TColor>(0xFF0000FFu);
constexpr TColor clSilver = static_cast<TColor>(0xFFC0C0C0u);
constexpr TColor clGray = static_cast<TColor>(0xFF808080u);
constexpr TColor clYellow = static_cast<TColor>(0xFFFFFF00u);
constexpr TColor clCream = static_cast<TColor>(0xFFFFFBF0u);
constexpr TColor clPurple = static_cast<TColor>(0xFF800080u);
constexpr TColor clTeal = static_cast<TColor>(0xFF008080u);
constexpr TColor clOlive = static_cast<TColor>(0xFF808000u);
constexpr TColor clLime = static_cast<TColor>(0xFF00FF00u);
constexpr TColor clMaroon = static_cast<TColor>(0xFF800000u);
constexpr TColor clFuchsia = static_cast<TColor>(0xFFFF00FFu);
constexpr TColor clAqua = static_cast<TColor>(0xFF00FFFFu);
constexpr TColor clMoneyGreen = static_cast<TColor>(0xFFC0DCC0u);
constexpr TColor clSkyBlue = static_cast<TColor>(0xFFA6CAF0u);
constexpr TColor clMedGray = static_cast<TColor>(0xFFA0A0A4u);
constexpr TColor clNavy = static_cast<TColor>(0xFF000080u);
// The chart picks a free colour from its palette.
constexpr TColor clTeeColor = static_cast<TColor>(0x01000000u);

inline QColor ToQColor(TColor C) { return QColor::fromRgba(static_cast<QRgb>(C)); }

// Colours in files and settings are stored as 0x00BBGGRR (red in the low byte); "none" is
// 0x1FFFFFFF there. Opaque colours convert both ways without loss; a stored value with a
// nonzero high byte other than "none" (a system colour) reads as black.
constexpr int32_t clNoneRef = 0x1FFFFFFF;

constexpr int32_t ToColorRef(TColor C) {
    const auto U = static_cast<uint32_t>(C);
    if ((U >> 24) == 0) return clNoneRef;
    return static_cast<int32_t>(((U & 0xFFu) << 16) | (U & 0xFF00u) | ((U >> 16) & 0xFFu));
}

constexpr TColor FromColorRef(int32_t Ref) {
    if (Ref == clNoneRef) return clNone;
    const auto U = static_cast<uint32_t>(Ref);
    if ((U >> 24) != 0) return clBlack;
    return static_cast<TColor>(0xFF000000u | ((U & 0xFFu) << 16) | (U & 0xFF00u) | ((U >> 16) & 0xFFu));
}

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psClear };
enum TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };
enum TGradientDirection { gdTopBottom, gdBottomTop, gdLeftRight, gdRightLeft };

// A persistent attribute that reports each change through OnChange.
class TChartAttribute : public TPersistent {
public:
    std::function<void()> OnChange;

protected:
    void Changed() {
        if (OnChange) OnChange();
    }
};

class TChartPen : public TChartAttribute {
    WAVEMIRE_PUBLISHED(TChartPen)
    explicit TChartPen(TColor AColor = clBlack, TPenStyle AStyle = psSolid, bool AVisible = true)
        : FColor(AColor), FDefaultColor(AColor), FStyle(AStyle), FDefaultStyle(AStyle), FVisible(AVisible),
          FDefaultVisible(AVisible) {}

    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    int Width() const { return FWidth; }
    // At least 1.
    void SetWidth(int Value);
    TPenStyle Style() const { return FStyle; }
    void SetStyle(TPenStyle Value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);

    // Whether it draws anything.
    bool Draws() const { return FVisible && FStyle != psClear && FColor != clNone; }
    // The colour (style, visibility) is streamed while it differs from the one the owner
    // gave at creation.
    bool IsColorStored() const { return FColor != FDefaultColor; }
    bool IsStyleStored() const { return FStyle != FDefaultStyle; }
    bool IsVisibleStored() const { return FVisible != FDefaultVisible; }
    QPen ToQPen() const;
    void Assign(const TPersistent& Source) override;

private:
    TColor FColor;
    TColor FDefaultColor;
    int FWidth = 1;
    TPenStyle FStyle;
    TPenStyle FDefaultStyle;
    bool FVisible;
    bool FDefaultVisible;
};

class TChartBrush : public TChartAttribute {
    WAVEMIRE_PUBLISHED(TChartBrush)
    explicit TChartBrush(TColor AColor = clWhite) : FColor(AColor), FDefaultColor(AColor) {}

    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    TBrushStyle Style() const { return FStyle; }
    void SetStyle(TBrushStyle Value);

    bool Draws() const { return FStyle != bsClear && FColor != clNone; }
    bool IsColorStored() const { return FColor != FDefaultColor; }
    QBrush ToQBrush() const;
    void Assign(const TPersistent& Source) override;

private:
    TColor FColor;
    TColor FDefaultColor;
    TBrushStyle FStyle = bsSolid;
};

class TChartGradient : public TChartAttribute {
    WAVEMIRE_PUBLISHED(TChartGradient)
    TChartGradient() = default;

    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    TColor StartColor() const { return FStartColor; }
    void SetStartColor(TColor Value);
    TColor EndColor() const { return FEndColor; }
    void SetEndColor(TColor Value);
    // The colour half-way between the two ends; clNone: none (the ends blend straight).
    TColor MidColor() const { return FMidColor; }
    void SetMidColor(TColor Value);
    TGradientDirection Direction() const { return FDirection; }
    void SetDirection(TGradientDirection Value);

    QBrush ToQBrush(const QRectF& Rect) const;
    void Assign(const TPersistent& Source) override;

private:
    bool FVisible = false;
    TColor FStartColor = clWhite;
    TColor FEndColor = clYellow;
    TColor FMidColor = clNone;
    TGradientDirection FDirection = gdTopBottom;
};

// A text with visibility (chart title, axis titles).
class TChartText : public TChartAttribute {
    WAVEMIRE_PUBLISHED(TChartText)
    TChartText() = default;

    const std::string& Text() const { return FText; }
    void SetText(const std::string& Value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    TColor FontColor() const { return FFontColor; }
    void SetFontColor(TColor Value);
    void Assign(const TPersistent& Source) override;

private:
    std::string FText;
    bool FVisible = true;
    TColor FFontColor = clBlack;
};
