#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocumentFragment>
#include <QTimer>
#include <set>
#include <vector>

#include "numeric/core/types.h"
#include "tests/support/test_data.h"
#include "tests/visual/controls/picture_support.h"
#include "visual/common/about_form.h"
#include "visual/common/customize_form.h"
#include "visual/common/visual_startup.h"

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

// Both programs are given a version when they are built; their start-up makes it the
// application's, and the about box shows it.
TEST(AboutForm, ProgramsShowTheVersionTheyWereBuiltWith) {
    EXPECT_NE(VersionText(ProgramVersion()), "0.0");
    const QString before = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion("");
    VisualStartup();
    EXPECT_EQ(QCoreApplication::applicationVersion(), ProgramVersion());
    TAboutForm form;
    QCoreApplication::setApplicationVersion(before);
    EXPECT_EQ(form.VersionLabel->text(), VersionText(ProgramVersion()));
}

TEST(AboutForm, WithoutAVersionShowsZero) {
    const QString before = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion("");
    TAboutForm form;
    QCoreApplication::setApplicationVersion(before);
    EXPECT_EQ(form.VersionLabel->text(), "0.0");
}

// Catches what the desktop is asked to open (a handler set with QDesktopServices::setUrlHandler
// is called through the handler's "setSource" slot): no browser is started.
class TUrlCatcher : public QTextBrowser {
public:
    std::vector<QUrl> Urls;

protected:
    void doSetSource(const QUrl& Url, QTextDocument::ResourceType) override { Urls.push_back(Url); }
};

// The anchors of the README's headings ("## What it does not do" is "what-it-does-not-do").
std::set<QString> ReadmeAnchors() {
    QFile readme(QString::fromStdString(TestDataPath("../../README.md")));
    EXPECT_TRUE(readme.open(QIODevice::ReadOnly | QIODevice::Text));
    std::set<QString> anchors;
    for (const QString& line : QString::fromUtf8(readme.readAll()).split('\n')) {
        const qsizetype hashes = line.indexOf(QRegularExpression("[^#]"));
        if (hashes > 0 && line[hashes] == ' ') anchors.insert(line.mid(hashes + 1).trimmed().toLower().replace(' ', '-'));
    }
    return anchors;
}

// Four lines are links into the README beside the program, each at one of its sections; a
// click hands the address to the desktop. The lines around them stay plain text.
TEST(CustomizeForm, ShowsLinesLinksAndClose) {
    TCustomizeForm form;
    EXPECT_EQ(form.windowTitle(), "Customization");
    ASSERT_FALSE(form.Lines.isEmpty());
    EXPECT_EQ(form.CloseButton->text(), "Close");
    TUrlCatcher catcher;
    QDesktopServices::setUrlHandler("file", &catcher, "setSource");
    form.show();
    const QUrl readme = QUrl::fromLocalFile(QCoreApplication::applicationDirPath() + "/README.md");
    const std::set<QString> sections = ReadmeAnchors();
    int links = 0;
    for (QLabel* line : form.Lines) {
        const std::string text = line->text().toStdString();
        EXPECT_FALSE(line->text().isEmpty());
        catcher.Urls.clear();
        // A click on the middle of the line's text.
        const int width = line->fontMetrics().horizontalAdvance(QTextDocumentFragment::fromHtml(line->text()).toPlainText());
        QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(line->contentsRect().left() + width / 2, line->height() / 2));
        if (line->textFormat() == Qt::PlainText) {
            EXPECT_TRUE(catcher.Urls.empty()) << text;
            continue;
        }
        ++links;
        ASSERT_EQ(catcher.Urls.size(), 1u) << text;
        const QUrl opened = catcher.Urls[0];
        EXPECT_EQ(opened.adjusted(QUrl::RemoveFragment), readme) << text;
        EXPECT_TRUE(sections.count(opened.fragment())) << text << ": " << opened.fragment().toStdString();
    }
    QDesktopServices::unsetUrlHandler("file");
    EXPECT_EQ(links, 4);
    EXPECT_EQ(form.Lines.front()->textFormat(), Qt::PlainText);
    EXPECT_EQ(form.Lines.back()->textFormat(), Qt::PlainText);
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
