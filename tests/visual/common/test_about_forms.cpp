#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QTimer>

#include "numeric/core/types.h"
#include "tests/visual/controls/picture_support.h"
#include "visual/common/about_form.h"
#include "visual/common/customize_form.h"

namespace {
namespace test_about_forms {

TEST(AboutForm, VersionTextTakesMajorAndMinor) {
    const struct {
        const char* Version;
        const char* Text;
    } cases[] = {
        {"1.2.3.4", "1.2"}, {"7.15", "7.15"}, {"3", "3.0"}, {"12.0.1-beta", "12.0"}, {" 2.5 ", "2.5"},
        {"", "0.0"},        {"beta", "0.0"},  {"v1.2", "0.0"},
    };
    for (const auto& c : cases) EXPECT_EQ(VersionText(c.Version).toStdString(), c.Text) << c.Version;
}

TEST(AboutForm, ShowsNameVersionAndPrecision) {
    const QString before = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion("4.17.2");
    TAboutForm form;
    QCoreApplication::setApplicationVersion(before);
    EXPECT_EQ(form.windowTitle(), "About Wavemire");
    EXPECT_EQ(form.ProductLabel->text(), "Wavemire");
    EXPECT_EQ(form.VersionCaption->text(), "Version:");
    EXPECT_EQ(form.VersionLabel->text(), "4.17");
    const char* precision = sizeof(TSample) == 8 ? "Computational precision: 64bit (double)"
                                                 : "Computational precision: 32bit (single)";
    EXPECT_EQ(form.PrecisionLabel->text(), precision);
    EXPECT_EQ(form.CloseButton->text(), "Close");
    form.show();
    Picture(form, sizeof(TSample) == 8 ? "about_form_d" : "about_form_s");
}

TEST(AboutForm, WithoutAVersionShowsZero) {
    const QString before = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion("");
    TAboutForm form;
    QCoreApplication::setApplicationVersion(before);
    EXPECT_EQ(form.VersionLabel->text(), "0.0");
}

TEST(CustomizeForm, ShowsPlainLinesAndClose) {
    TCustomizeForm form;
    EXPECT_EQ(form.windowTitle(), "Customization");
    ASSERT_FALSE(form.Lines.isEmpty());
    for (const QLabel* line : form.Lines) {
        EXPECT_FALSE(line->text().isEmpty());
        EXPECT_EQ(line->textFormat(), Qt::PlainText);
        EXPECT_FALSE(line->openExternalLinks());
    }
    EXPECT_EQ(form.CloseButton->text(), "Close");
    form.show();
    Picture(form, "customize_form");
}

// "Close" ends either window when it is shown modally, as the main menus show them.
template <typename TForm>
void ClosesWithClose() {
    TForm form;
    QTimer::singleShot(0, &form, [&] {
        EXPECT_TRUE(form.isVisible());
        QTest::mouseClick(form.CloseButton, Qt::LeftButton);
    });
    // A window that did not close would hold the test here: a watchdog ends the loop.
    QTimer::singleShot(5000, &form, [&] {
        ADD_FAILURE() << "the window stayed open";
        form.reject();
    });
    EXPECT_EQ(form.exec(), QDialog::Accepted);
    EXPECT_FALSE(form.isVisible());
}

TEST(AboutForm, CloseClosesIt) { ClosesWithClose<TAboutForm>(); }
TEST(CustomizeForm, CloseClosesIt) { ClosesWithClose<TCustomizeForm>(); }

}  // namespace test_about_forms
}  // namespace
