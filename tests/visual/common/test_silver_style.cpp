/*
 * Applies the silver style to the running application and checks what a user would see: colour
 * contrast computed from the palette, the grey of the window face, and the standard icons compared
 * with those of a separately created Fusion style. Both tests act on the one QApplication shared
 * by the whole test program, so each notes the style it found, and the first also the palette, and
 * puts them back at the end.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPalette>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <memory>
#include <cmath>

#include "visual/common/silver_style.h"

namespace {
namespace test_silver_style {

// WCAG relative luminance and contrast: text a user must read keeps at least 7:1 against
// what it stands on, disabled text at least 3:1 and clearly less than the enabled text.
double Luminance(const QColor& C) {
    // Undoes the sRGB gamma so that the channels can be added as linear light: a channel of 0.5
    // becomes about 0.214. The weights below sum to 1, so black gives 0 and white 1.
    auto Channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * Channel(C.redF()) + 0.7152 * Channel(C.greenF()) + 0.0722 * Channel(C.blueF());
}
// The lighter colour goes on top, so the order of the arguments does not matter. White on black
// gives 1.05 / 0.05 = 21, equal colours give 1.
double Contrast(const QColor& A, const QColor& B) {
    const double a = Luminance(A), b = Luminance(B);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

TEST(SilverStyle, FusionWithReadableSilverPalette) {
    auto* App = qobject_cast<QApplication*>(QCoreApplication::instance());
    ASSERT_NE(App, nullptr);
    const QPalette Before = App->palette();
    const QString BeforeStyle = App->style()->name();
    ApplySilverStyle(*App);
    const QPalette P = App->palette();
    const QStyle* Look = App->style();
    // A proxy style may wrap the real one, so the name is read from its base style.
    if (const auto* Proxy = qobject_cast<const QProxyStyle*>(Look)) Look = Proxy->baseStyle();
    EXPECT_EQ(Look->name().toLower(), "fusion");
    struct Pair { QPalette::ColorRole Fg, Bg; double Min; };
    // Selected text is held to 4.5, the other pairs to 7.
    for (const Pair& c : {Pair{QPalette::WindowText, QPalette::Window, 7}, Pair{QPalette::ButtonText, QPalette::Button, 7},
                          Pair{QPalette::Text, QPalette::Base, 7}, Pair{QPalette::HighlightedText, QPalette::Highlight, 4.5},
                          Pair{QPalette::ToolTipText, QPalette::ToolTipBase, 7}})
        EXPECT_GE(Contrast(P.color(c.Fg), P.color(c.Bg)), c.Min) << int(c.Fg);
    const double Disabled = Contrast(P.color(QPalette::Disabled, QPalette::Text), P.color(QPalette::Window));
    EXPECT_GE(Disabled, 3.0);
    // Less than half the contrast of enabled text makes the disabled state visible: if enabled
    // text has 14, disabled text must lie from 3 to below 7.
    EXPECT_LT(Disabled, Contrast(P.color(QPalette::Text), P.color(QPalette::Window)) / 2);
    // Silver: a light grey face, neither white nor tinted.
    const QColor Face = P.color(QPalette::Window);
    EXPECT_GT(Luminance(Face), 0.6);
    EXPECT_LT(Luminance(Face), 0.9);
    // The gap between the strongest and weakest channel measures the tint: 200, 205, 212 just
    // passes with 12.
    EXPECT_LE(std::max({Face.red(), Face.green(), Face.blue()}) - std::min({Face.red(), Face.green(), Face.blue()}), 12);
    App->setPalette(Before);
    App->setStyle(BeforeStyle);
}

// The standard icons are made once and handed out again: the same icon each time, with the
// images Fusion itself gives it.
TEST(SilverStyle, StandardIconsAreFusionsMadeOnce) {
    auto* App = qobject_cast<QApplication*>(QCoreApplication::instance());
    ASSERT_NE(App, nullptr);
    const QString BeforeStyle = App->style()->name();
    ApplySilverStyle(*App);
    const std::unique_ptr<QStyle> Fusion(QStyleFactory::create("Fusion"));
    ASSERT_TRUE(Fusion);
    for (QStyle::StandardPixmap Which : {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_DialogOkButton,
                                         QStyle::SP_ArrowDown}) {
        const QIcon First = App->style()->standardIcon(Which), Again = App->style()->standardIcon(Which);
        ASSERT_FALSE(First.isNull()) << int(Which);
        // Equal cache keys show that both calls returned the same shared icon, not two icons that
        // merely look alike.
        EXPECT_EQ(First.cacheKey(), Again.cacheKey()) << int(Which);
        const QIcon Own = Fusion->standardIcon(Which);
        EXPECT_EQ(First.availableSizes(), Own.availableSizes()) << int(Which);
        // An icon that reports no sizes is compared at 16 by 16 instead.
        const QSize Size = Own.availableSizes().value(0, QSize(16, 16));
        EXPECT_EQ(First.pixmap(Size).toImage(), Own.pixmap(Size).toImage()) << int(Which);
    }
    // Different icons must keep different keys, or a cache that returned one icon for every
    // request would pass the loop.
    EXPECT_NE(App->style()->standardIcon(QStyle::SP_ArrowUp).cacheKey(),
              App->style()->standardIcon(QStyle::SP_ArrowDown).cacheKey());
    App->setStyle(BeforeStyle);
}

}  // namespace test_silver_style
}  // namespace
