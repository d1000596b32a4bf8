#include "visual/controls/float_edit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QDialog>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QMimeData>
#include <QPushButton>
#include <QPainter>
#include <QTest>
#include <algorithm>
#include <cstdio>

#include "picture_support.h"
#include "platform/exceptions.h"
#include "platform/settings_path.h"
#include "recording_prompts.h"
#include "visual/controls/step_edit_form.h"

namespace {

std::string Text(const TRixFloatEdit& E) { return E.text().toStdString(); }

// X as a sample, written with 15 significant digits (the C library's general format).
std::string Digits15(double X) {
    char text[32];
    std::snprintf(text, sizeof text, "%.15g", static_cast<double>(static_cast<TSample>(X)));
    return text;
}

void Leave(TRixFloatEdit& E) {
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(&E, &out);
}

void Type(TRixFloatEdit& E, const char* Keys) {
    E.clear();
    QTest::keyClicks(&E, Keys);
}

TEST(FloatEdit, NewControlShowsZeroInTheRealPattern) {
    TRixFloatEdit e;
    EXPECT_EQ(Text(e), "0.00");
    EXPECT_EQ(e.Increment(), Digits15(0.1));
    EXPECT_EQ(e.width(), 90);
}

// A number under limits: how it is given (typed and left, or set before the limits)
// and what the field shows then.
struct TLimitCase {
    const char* Number;
    const char* Min;
    const char* Max;
    const char* Shown;
};

void ExpectLimited(const std::vector<TLimitCase>& Cases, bool Typed) {
    for (const TLimitCase& c : Cases) {
        SCOPED_TRACE(c.Number + std::string(" in ") + c.Min + ".." + c.Max);
        TRixFloatEdit e;
        if (!Typed) e.SetValue(c.Number);
        e.SetMaxValue(c.Max);
        e.SetMinValue(c.Min);
        if (Typed) {
            Type(e, c.Number);
            Leave(e);
        }
        EXPECT_EQ(Text(e), c.Shown);
    }
}

// A size change never makes the field lower than its font height, a quarter of the
// smaller of that and the application font's height, four border pixels and 2.
TEST(FloatEdit, ASizeChangeKeepsTheLeastHeight) {
    TRixFloatEdit e(static_cast<QWidget*>(nullptr));
    QFont big = e.font();
    big.setPixelSize(30);
    e.setFont(big);
    e.show();
    const int font = QFontMetrics(big).height();
    const int least = font + std::min(QFontMetrics(QApplication::font()).height(), font) / 4 + 6;
    e.resize(120, 5);
    EXPECT_EQ(e.height(), least);
    e.resize(120, least + 10);
    EXPECT_EQ(e.height(), least + 10);
}

TEST(FloatEdit, LimitsApplyPartWiseWhenTheTextIsLeft) {
    // Another window or a popup menu taking the focus does not leave the control.
    for (Qt::FocusReason r : {Qt::ActiveWindowFocusReason, Qt::PopupFocusReason}) {
        TRixFloatEdit e;
        e.SetMaxValue("10");
        e.SetMinValue("0");
        Type(e, "12");
        QFocusEvent out(QEvent::FocusOut, r);
        QApplication::sendEvent(&e, &out);
        EXPECT_EQ(Text(e), "12") << r;
    }
    ExpectLimited({
                      {"12", "0", "10", "10.00"},
                      {"12", "0", "0", "12"},  // no limits: the typed text stays
                      {"-3", "0", "10", "0.00"},
                      {"5", "0", "10", "5"},  // within the limits: left as typed
                      {"-5", "-10", "0", "-5"},
                  },
                  true);
}

// Typing passes through texts below the lower limit ("0", "0.", "0.0"): they stay as typed
// while the field has the focus, and the limits apply when the field is left.
TEST(FloatEdit, TypingPassesThroughTextsBelowTheMinimum) {
    const struct {
        const char* Typed;
        const char* Shown;
    } cases[] = {{"0.05", "0.05"}, {"0.5", "0.5"}, {"0.01", "0.05"}, {"12", "10.00"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Typed);
        TRixFloatEdit e;
        e.SetMaxValue("10");
        e.SetMinValue("0.05");
        e.show();
        e.setFocus();
        Type(e, c.Typed);
        EXPECT_EQ(Text(e), c.Typed);
        Leave(e);
        EXPECT_EQ(Text(e), c.Shown);
    }
}

// The number set before the limits (the upper one first): a new limit keeps it while it is
// within the limit by magnitude, else puts the limit in its place; then it is shown limited.
TEST(FloatEdit, NewLimitsKeepOrReplaceTheNumber) {
    ExpectLimited({
                      {"3+4i", "0", "5", "5.00"},              // magnitude 5 is not below 5
                      {"1+1i", "0", "0", "0.00"},              // a limit of 0 sets 0
                      {"2", "5", "10", "5.00"},
                      {"7", "0", "10", "7.00"},
                      {"20+20i", "0-1i", "10+1i", "10.00+1.00i"},
                      {"-5", "-10", "0", "-5.00"},             // within its limits: kept, not by magnitude
                      {"-12", "-10", "0", "-10.00"},
                      {"-5+1i", "-10-1i", "0+1i", "-10.00-1.00i"},  // complex: by magnitude
                  },
                  false);
}

TEST(FloatEdit, ValueParsesAndKeepsTextThatIsNoNumber) {
    TRixFloatEdit e;
    e.SetValue("2.5-1i");
    EXPECT_EQ(Text(e), "2.50-1.00i");
    EXPECT_EQ(e.Position(), 2.5);
    e.SetValue("abc");
    EXPECT_EQ(Text(e), "2.50-1.00i");
    e.SetValue("");
    EXPECT_EQ(Text(e), "2.50-1.00i");
    e.SetIntPosition(7);
    EXPECT_EQ(e.IntPosition(), 7);
    e.SetScientific(true);
    e.SetPosition(1.0 / 3);
    EXPECT_EQ(Text(e), Digits15(1.0 / 3));  // 15 digits in both builds
    e.SetMaxValue("0.3");
    EXPECT_EQ(e.MaxValue(), Digits15(0.3));
    EXPECT_EQ(Text(e), Digits15(0.3));
    EXPECT_THROW(e.SetMaxValue("ten"), EConvertError);
}

TEST(FloatEdit, IncrementIsNeverZero) {
    struct TCase {
        const char* Text;
        bool Integer;
        const char* Stored;
    };
    const TCase cases[] = {
        {"0", false, "1"}, {"2.6", true, "3"}, {"0.4", true, "1"}, {"0.25", false, "0.25"}, {"1.5+2.5i", true, "2+2i"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        TRixFloatEdit e;
        e.SetIntegerIncrement(c.Integer);
        e.SetIncrement(c.Text);
        EXPECT_EQ(e.Increment(), c.Stored);
    }
    TRixFloatEdit e;
    e.SetIncrement("2.6");
    e.SetIntegerIncrement(true);  // re-applies the increment text
    EXPECT_EQ(e.Increment(), "3");
    e.SetIntegerIncrement(false);  // the current increment is 3: it stays
    EXPECT_EQ(e.Increment(), "3");
}

TEST(FloatEdit, ArrowKeysStepByTheIncrement) {
    TPromptsScope prompts;
    TRixFloatEdit e;
    e.SetIncrement("0.5");
    QTest::keyClick(&e, Qt::Key_Up);
    QTest::keyClick(&e, Qt::Key_Up);
    EXPECT_EQ(Text(e), "1.00");
    QTest::keyClick(&e, Qt::Key_Down);
    EXPECT_EQ(Text(e), "0.50");
    QTest::mouseClick(e.Button()->UpButton(), Qt::LeftButton);
    EXPECT_EQ(Text(e), "1.00");
    EXPECT_EQ(prompts->Beeps, 0);
}

TEST(FloatEdit, UpOnAReadOnlyFieldBeeps) {
    TPromptsScope prompts;
    TRixFloatEdit e;
    e.SetValue("4");
    e.setReadOnly(true);
    QTest::keyClick(&e, Qt::Key_Up);
    EXPECT_EQ(Text(e), "4.00");
    EXPECT_EQ(prompts->Beeps, 1);
}

TEST(FloatEdit, RefusedKeysBeepAndInsertNothing) {
    TPromptsScope prompts;
    TRixFloatEdit e;
    Type(e, "1e");
    EXPECT_EQ(Text(e), "1");
    QTest::keyClick(&e, 'x');
    EXPECT_EQ(Text(e), "1");
    EXPECT_EQ(prompts->Beeps, 2);
    QTest::keyClicks(&e, "2.5-3i");
    EXPECT_EQ(Text(e), "12.5-3i");
    QTest::keyClick(&e, Qt::Key_Backspace);
    EXPECT_EQ(Text(e), "12.5-3");
    EXPECT_EQ(prompts->Beeps, 2);
}

TEST(FloatEdit, GarbledTextReportsInsteadOfPassingIntoTheEventLoop) {
    TPromptsScope prompts;
    TRixFloatEdit e;
    e.setText("12..x");  // as pasted
    QTest::keyClick(&e, Qt::Key_Up);
    EXPECT_EQ(Text(e), "12..x");
    ASSERT_EQ(prompts->Messages.size(), 1u);
    // Leaving for another control keeps the text for the user to mend and says why;
    // switching to another window or opening a popup menu says nothing.
    Leave(e);
    EXPECT_EQ(Text(e), "12..x");
    ASSERT_EQ(prompts->Messages.size(), 2u);
    EXPECT_EQ(prompts->Messages[1], prompts->Messages[0]);
    EXPECT_NE(prompts->Messages[1].find("12..x"), std::string::npos) << prompts->Messages[1];
    for (Qt::FocusReason r : {Qt::ActiveWindowFocusReason, Qt::PopupFocusReason}) {
        QFocusEvent out(QEvent::FocusOut, r);
        QApplication::sendEvent(&e, &out);
    }
    EXPECT_EQ(prompts->Messages.size(), 2u);
    // A number left as it is says nothing.
    e.SetValue("3");
    Leave(e);
    EXPECT_EQ(prompts->Messages.size(), 2u);
}

// A new pattern shows the number the field holds again: an empty field shows 0 in it, a
// text that is no number raises after the pattern was kept.
TEST(FloatEdit, NewFormatsShowTheNumberAgain) {
    TRixFloatEdit e;
    e.setText("");
    e.SetReFormat("0.000");
    EXPECT_EQ(Text(e), "0.000");
    e.setText("2.5-1i");
    e.SetImFormat("+0.0i;-0.0i");
    EXPECT_EQ(Text(e), "2.500-1.0i");
    e.setText("1..");
    EXPECT_THROW(e.SetReFormat("0.0"), EConvertError);
    EXPECT_EQ(e.ReFormat(), "0.0");
    EXPECT_EQ(Text(e), "1..");
}

// A new limit reads the number the field shows: a text that is no number raises after the
// limit was stored, and stays.
TEST(FloatEdit, NewLimitsReadTheNumberShown) {
    for (const bool upper : {true, false}) {
        TRixFloatEdit e;
        e.setText("1..");
        if (upper)
            EXPECT_THROW(e.SetMaxValue("5"), EConvertError);
        else
            EXPECT_THROW(e.SetMinValue("5"), EConvertError);
        EXPECT_EQ(upper ? e.MaxValue() : e.MinValue(), "5");
        EXPECT_EQ(Text(e), "1..");
    }
}

// Enter is no character of a number: it beeps and inserts nothing; the line edit still ends
// its editing, and the window's default button is not clicked.
TEST(FloatEdit, EnterBeepsFinishesTheEditAndClicksNoDefaultButton) {
    TPromptsScope prompts;
    QDialog dialog;
    auto* e = new TRixFloatEdit(&dialog);
    auto* ok = new QPushButton("OK", &dialog);
    ok->setDefault(true);
    int clicks = 0, returns = 0, finished = 0;
    QObject::connect(ok, &QPushButton::clicked, [&] { ++clicks; });
    QObject::connect(e, &QLineEdit::returnPressed, [&] { ++returns; });
    QObject::connect(e, &QLineEdit::editingFinished, [&] { ++finished; });
    dialog.show();
    e->setFocus();
    Type(*e, "12");
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) QTest::keyClick(e, key);
    EXPECT_EQ(Text(*e), "12");
    EXPECT_EQ(prompts->Beeps, 2);
    EXPECT_EQ(returns, 2);
    EXPECT_EQ(finished, 2);
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(dialog.isVisible());
}

// The middle button pastes the selection clipboard, only with EditorEnabled. Runs where the
// platform has a selection clipboard (X11), not offscreen.
TEST(FloatEdit, MiddleButtonPastesOnlyAsAnEditor) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard->supportsSelection()) GTEST_SKIP() << "no selection clipboard on this platform";
    for (bool enabled : {true, false}) {
        SCOPED_TRACE(enabled);
        TRixFloatEdit e;
        e.SetEditorEnabled(enabled);
        e.setText("1");
        e.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&e));
        clipboard->setText("7", QClipboard::Selection);
        QTest::mouseClick(&e, Qt::MiddleButton, Qt::NoModifier, QPoint(e.width() - 25, e.height() / 2));
        EXPECT_EQ(Text(e), enabled ? "17" : "1");
    }
}

// Paste and cut, by keys, by the middle button or by a drop, only with EditorEnabled.
TEST(FloatEdit, DropsArePastesAndNeedTheEditor) {
    for (bool enabled : {true, false}) {
        SCOPED_TRACE(enabled);
        TRixFloatEdit e;
        e.SetEditorEnabled(enabled);
        e.setText("1");
        e.show();
        QMimeData data;
        data.setText("5");
        const QPointF at(5, e.height() / 2);
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&e, &enter);
        EXPECT_EQ(enter.isAccepted(), enabled);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&e, &drop);
        EXPECT_EQ(Text(e), enabled ? "51" : "1");
        e.selectAll();
        QTest::keySequence(&e, QKeySequence::Cut);
        EXPECT_EQ(Text(e), enabled ? "" : "1");
    }
}

TEST(FloatEdit, SecondEditorRaisesWhileOneIsOpen) {
    TPromptsScope prompts;
    TRixFloatEdit e;
    e.SetName("Gain");
    e.Execute(false);
    EXPECT_TRUE(e.EditorActive());
    try {
        e.Execute(false);
        FAIL() << "no exception";
    } catch (const Exception& x) {
        EXPECT_EQ(x.Message(), "Gain: Editor is already active!");
    }
    // Ctrl + double-click reports the same through the prompts.
    QTest::mouseDClick(&e, Qt::LeftButton, Qt::ControlModifier, QPoint(10, 5));
    QTest::mouseRelease(&e, Qt::LeftButton, Qt::ControlModifier, QPoint(10, 5));  // the double-click's release
    ASSERT_EQ(prompts->Messages.size(), 1u);
    EXPECT_EQ(prompts->Messages[0], "Gain: Editor is already active!");
    e.Editor()->close();
    EXPECT_FALSE(e.EditorActive());
}

class StepEditFormTest : public testing::Test {
protected:
    void SetUp() override {
        Edit.SetValue("1.5");
        Edit.Execute(false);
        Form = Edit.Editor();
        ASSERT_NE(Form, nullptr);
    }
    TRixFloatEdit Edit;
    TRixStepEditForm* Form = nullptr;
};

TEST_F(StepEditFormTest, FillsFromTheControl) {
    EXPECT_EQ(Form->windowTitle(), "Edit number properties");
    EXPECT_EQ(Form->RealPartEdit->text(), "0.00#;-0.00#");
    EXPECT_EQ(Form->ImagPartEdit->text(), "+0.00#i;-0.00#i");
    EXPECT_EQ(Form->IncrementEdit->text().toStdString(), Digits15(0.1));
    EXPECT_FALSE(Form->ScientificBox->isChecked());
}

TEST_F(StepEditFormTest, ChangesTheControlLiveAndCancelRestoresAllFive) {
    Form->RealPartEdit->setText("0.000");
    EXPECT_EQ(Text(Edit), "1.500");
    QTest::mouseClick(Form->ScientificBox, Qt::LeftButton);
    EXPECT_TRUE(Edit.Scientific());
    EXPECT_FALSE(Form->RealPartEdit->isEnabled());
    EXPECT_FALSE(Form->ImagPartEdit->isEnabled());
    Form->ImagPartEdit->setText("+0i");
    QTest::mouseClick(Form->AutoSelectBox, Qt::LeftButton);
    EXPECT_FALSE(Edit.AutoSelect());
    Form->IncrementEdit->setText("0.25");
    QTest::keyClick(Form->IncrementEdit, Qt::Key_Return);
    EXPECT_EQ(Edit.Increment(), "0.25");

    QTest::mouseClick(Form->CancelButton, Qt::LeftButton);
    EXPECT_EQ(Edit.ReFormat(), "0.00#;-0.00#");
    EXPECT_EQ(Edit.ImFormat(), "+0.00#i;-0.00#i");
    EXPECT_FALSE(Edit.Scientific());
    EXPECT_TRUE(Edit.AutoSelect());
    EXPECT_EQ(Edit.Increment(), Digits15(0.1));
    EXPECT_FALSE(Edit.EditorActive());
    EXPECT_EQ(Text(Edit), "1.50");
}

TEST_F(StepEditFormTest, ZeroIncrementShowsOne) {
    Form->IncrementEdit->setText("0");
    QTest::keyClick(Form->IncrementEdit, Qt::Key_Return);
    EXPECT_EQ(Form->IncrementEdit->text(), "1");
    EXPECT_EQ(Edit.Increment(), "1");
    QTest::mouseClick(Form->OkButton, Qt::LeftButton);
    EXPECT_FALSE(Edit.EditorActive());
    EXPECT_EQ(Edit.Increment(), "1");
}

class FloatEditSettings : public testing::Test {
protected:
    void SetUp() override {
        File = SettingsFileName(ParseRegistryKey("\\Software\\Ostrel Research\\Korvane"));
        QFile::remove(File);
    }
    void TearDown() override { QFile::remove(File); }
    QString File;
};

TEST_F(FloatEditSettings, StayInTestModeFolders) {
    EXPECT_TRUE(File.contains(".qttest")) << File.toStdString();
    EXPECT_TRUE(File.endsWith("Ostrel Research/Korvane.ini")) << File.toStdString();
}

TEST_F(FloatEditSettings, BothSpellingsOfTheKeyMeetInOneStore) {
    const TSettingsKey a = ParseRegistryKey("\\Software\\OstrelResearch\\Korvane\\Form1");
    const TSettingsKey b = ParseRegistryKey("\\Software\\Ostrel Research\\Korvane\\Form1");
    EXPECT_EQ(SettingsFileName(a), SettingsFileName(b));
    EXPECT_EQ(a.Groups, b.Groups);
    // A key cannot leave the configuration folder.
    const TSettingsKey bad = ParseRegistryKey("\\Software\\..\\..\\x");
    EXPECT_FALSE(SettingsFileName(bad).contains(".."));
}

TEST_F(FloatEditSettings, WrittenAtDestructionAndReadAtLoad) {
    {
        TRixFloatEdit e;
        e.SetName("Gain");
        e.SetStoreInRegistry(true);
        e.SetRegistryPath("\\Software\\OstrelResearch\\Korvane\\Form1");
        e.SetReFormat("0.000");
        e.SetImFormat("+0.0i");
        e.SetScientific(true);
        e.SetIncrement("0.1");
        e.SetValue("2");
    }
    {
        QSettings s(File, QSettings::IniFormat);
        EXPECT_EQ(s.value("Form1/Gain/Value").toString(), "2");
        EXPECT_EQ(s.value("Form1/Gain/Increment").toString().toStdString(), Digits15(0.1));
    }
    TRixFloatEdit e;
    e.SetName("Gain");
    e.SetStoreInRegistry(true);
    e.SetRegistryPath("\\Software\\Ostrel Research\\Korvane\\Form1");
    e.Loaded();
    EXPECT_EQ(e.ReFormat(), "0.000");
    EXPECT_EQ(e.ImFormat(), "+0.0i");
    EXPECT_TRUE(e.Scientific());
    EXPECT_EQ(e.Increment(), Digits15(0.1));
    EXPECT_EQ(Text(e), "0");  // the number itself is not read (2 was stored)
    e.SetStoreInRegistry(false);  // nothing written back
}

TEST_F(FloatEditSettings, StoredValuesThatDoNotParseArePassedOver) {
    {
        QSettings s(File, QSettings::IniFormat);
        s.setValue("Form2/Level/Increment", "lots");
        s.setValue("Form2/Level/Scientific", "maybe");
        s.setValue("Form2/Level/ReFormat", "0.0");
    }
    TRixFloatEdit e;
    e.SetName("Level");
    e.SetStoreInRegistry(true);
    e.SetRegistryPath("\\Software\\Ostrel Research\\Korvane\\Form2");
    EXPECT_NO_THROW(e.LoadFromRegistry());
    EXPECT_EQ(e.Increment(), Digits15(0.1));
    EXPECT_FALSE(e.Scientific());
    EXPECT_EQ(e.ReFormat(), "0.0");
    e.SetStoreInRegistry(false);
}

TEST_F(FloatEditSettings, NothingWithoutStorage) {
    {
        TRixFloatEdit e;
        e.SetName("Gain");
        e.SetReFormat("0.000");
    }
    EXPECT_FALSE(QFile::exists(File));
}

}  // namespace

namespace {

TEST(TimerSpeedButton, RepeatsWhileHeldAndStopsOnRelease) {
    TRixFloatEdit e;
    e.SetIncrement("1");
    e.show();
    TTimerSpeedButton* up = e.Button()->UpButton();
    QTest::mousePress(up, Qt::LeftButton);
    EXPECT_TRUE(up->isDown());
    ASSERT_NE(up->RepeatTimer(), nullptr);
    EXPECT_TRUE(up->RepeatTimer()->isActive());
    EXPECT_EQ(up->RepeatTimer()->interval(), 400);
    EXPECT_TRUE(QTest::qWaitFor([&] { return e.Position() >= 2; }, 5000)) << e.Position() << up->isDown();
    EXPECT_EQ(up->RepeatTimer()->interval(), 100);
    QTest::mouseRelease(up, Qt::LeftButton);
    EXPECT_FALSE(up->RepeatTimer()->isActive());
    const double held = e.Position();
    QTest::qWait(250);
    EXPECT_EQ(e.Position(), held);
}

// Pixels of Image that are mostly red, green or blue.
int CountOf(const QImage& Image, QRgb Colour) {
    int n = 0;
    for (int y = 0; y < Image.height(); ++y)
        for (int x = 0; x < Image.width(); ++x) {
            const QRgb p = Image.pixel(x, y);
            n += std::abs(qRed(p) - qRed(Colour)) < 40 && std::abs(qGreen(p) - qGreen(Colour)) < 40 &&
                 std::abs(qBlue(p) - qBlue(Colour)) < 40;
        }
    return n;
}

// A strip of Count images Width x Height, image i filled with Colours[i] on a white
// background (no transparency: its bottom-left pixel is white).
QPixmap Strip(int Width, int Height, std::vector<QColor> Colours) {
    QImage image(Width * static_cast<int>(Colours.size()), Height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    for (size_t i = 0; i < Colours.size(); ++i)
        p.fillRect(static_cast<int>(i) * Width + 1, 0, Width - 2, Height - 1, Colours[i]);
    return QPixmap::fromImage(image);
}

TEST(UDButton, ArrowsUntilAGlyphIsSetAndAgainAfterANullOne) {
    TRixFloatEdit e;
    e.resize(90, 30);
    TUDButton& b = *e.Button();
    EXPECT_TRUE(b.UpGlyph().isNull());
    EXPECT_TRUE(b.DownGlyph().isNull());
    EXPECT_EQ(b.UpNumGlyphs(), 1);
    EXPECT_EQ(b.DownNumGlyphs(), 1);
    EXPECT_TRUE(b.UpButton()->CurrentGlyph().isNull());
    const QImage arrows = Picture(b, "ud_button_arrows");
    EXPECT_EQ(CountOf(arrows, qRgb(255, 0, 0)), 0);
    int dark = 0;  // the arrows
    for (int y = 0; y < arrows.height(); ++y)
        for (int x = 0; x < arrows.width(); ++x) dark += Luma(arrows.pixel(x, y)) < 0.5;
    EXPECT_GT(dark, 4);

    b.SetUpGlyph(Strip(9, 6, {Qt::red, Qt::gray}));
    b.SetUpNumGlyphs(2);
    b.SetDownGlyph(Strip(9, 6, {Qt::blue}));
    const QImage glyphs = Picture(b, "ud_button_glyphs");
    EXPECT_GT(CountOf(glyphs.copy(b.UpButton()->geometry()), qRgb(255, 0, 0)), 10);
    EXPECT_GT(CountOf(glyphs.copy(b.DownButton()->geometry()), qRgb(0, 0, 255)), 10);
    EXPECT_EQ(CountOf(glyphs.copy(b.DownButton()->geometry()), qRgb(255, 0, 0)), 0);
    // The first image of the strip, its white background transparent.
    const QImage up = b.UpButton()->CurrentGlyph().toImage();
    EXPECT_EQ(up.size(), QSize(9, 6));
    EXPECT_EQ(up.pixelColor(4, 2), QColor(Qt::red));
    EXPECT_EQ(up.pixelColor(0, 5).alpha(), 0);

    // Disabled: the strip's second image; a single image is greyed.
    e.setEnabled(false);
    EXPECT_EQ(b.UpButton()->CurrentGlyph().toImage().pixelColor(4, 2), QColor(Qt::gray));
    const QColor greyed = b.DownButton()->CurrentGlyph().toImage().pixelColor(4, 2);
    EXPECT_NE(greyed, QColor(Qt::blue));
    const QImage disabled = Picture(b, "ud_button_disabled");
    EXPECT_EQ(CountOf(disabled, qRgb(255, 0, 0)), 0);
    EXPECT_EQ(CountOf(disabled, qRgb(0, 0, 255)), 0);
    e.setEnabled(true);

    b.SetUpGlyph(QPixmap());
    EXPECT_TRUE(b.UpGlyph().isNull());
    EXPECT_EQ(b.UpNumGlyphs(), 1);
    EXPECT_TRUE(b.UpButton()->CurrentGlyph().isNull());
    EXPECT_EQ(CountOf(Picture(b, "ud_button_arrow_again").copy(b.UpButton()->geometry()), qRgb(255, 0, 0)), 0);
}

TEST(UDButton, NumGlyphsStayWithinOneToFourAndPickTheStateImage) {
    TUDButton b;
    struct TCase {
        int Set, Stored;
    };
    for (const TCase c : {TCase{0, 1}, {-3, 1}, {3, 3}, {4, 4}, {9, 4}}) {
        b.SetDownNumGlyphs(c.Set);
        EXPECT_EQ(b.DownNumGlyphs(), c.Stored) << c.Set;
    }
    // Up, disabled, pressed: the pressed image shows while the button is held down.
    b.SetDownGlyph(Strip(8, 5, {Qt::red, Qt::gray, Qt::green}));
    b.SetDownNumGlyphs(3);
    b.DownButton()->setDown(true);
    EXPECT_EQ(b.DownButton()->CurrentGlyph().toImage().pixelColor(3, 2), QColor(Qt::green));
    b.DownButton()->setDown(false);
    EXPECT_EQ(b.DownButton()->CurrentGlyph().toImage().pixelColor(3, 2), QColor(Qt::red));
}

}  // namespace
