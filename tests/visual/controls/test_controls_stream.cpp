// The number field and the position panel as streamable components: made by class name,
// written and read back with the component stream, released by their component owner
// or by their parent widget, whichever goes first.
#include <gtest/gtest.h>

#include <QWidget>
#include <memory>
#include <string>

#include "platform/class_registry.h"
#include "platform/component_stream.h"
#include "platform/streams.h"
#include "visual/controls/float_edit.h"
#include "visual/controls/position_panel.h"

namespace {

// Writes Saved and reads it into a new object of the class registered under its name.
template <class T>
std::unique_ptr<T> RoundTrip(T& Saved, std::string* Bytes = nullptr) {
    TMemoryStream stream;
    TWriter(stream).WriteRootComponent(Saved);
    if (Bytes) Bytes->assign(stream.Bytes().begin(), stream.Bytes().end());
    const TRegisteredClass* registered = GetRegisteredClass(Saved.ClassName());
    if (!registered) throw std::runtime_error(Saved.ClassName() + " is not registered");
    std::unique_ptr<T> loaded(dynamic_cast<T*>(registered->Create(nullptr)));
    if (!loaded) throw std::runtime_error("the registry made another class");
    stream.SetPosition(0);
    TReader(stream).ReadRootComponent(*loaded);
    return loaded;
}

TEST(ControlsStream, FloatEditKeepsItsNumberFormatsAndLimits) {
    TRixFloatEdit saved;
    saved.SetReFormat("0.0000");
    saved.SetImFormat("+0.0000i;-0.0000i");
    saved.SetIntegerIncrement(true);
    saved.SetIncrement("2.6");
    saved.SetMinValue("-5-1i");
    saved.SetMaxValue("50+2i");
    saved.SetValue("12.34567+1i");
    saved.SetEditorEnabled(false);
    saved.SetRegistryPath("\\Software\\Ostrel Research\\Stream");
    saved.SetAutoSelect(false);
    saved.setReadOnly(true);
    saved.setMaxLength(40);
    std::string bytes;
    const auto loaded = RoundTrip(saved, &bytes);
    EXPECT_EQ(loaded->text().toStdString(), "12.3457+1.0000i");
    EXPECT_EQ(loaded->Value(), saved.Value());
    EXPECT_EQ(loaded->ReFormat(), "0.0000");
    EXPECT_EQ(loaded->ImFormat(), "+0.0000i;-0.0000i");
    EXPECT_TRUE(loaded->IntegerIncrement());
    EXPECT_EQ(loaded->Increment(), "3");
    EXPECT_EQ(loaded->MinValue(), saved.MinValue());  // -5-1i
    EXPECT_EQ(loaded->MaxValue(), "50+2i");
    EXPECT_FALSE(loaded->Scientific());
    EXPECT_FALSE(loaded->EditorEnabled());
    EXPECT_FALSE(loaded->StoreInRegistry());
    EXPECT_EQ(loaded->RegistryPath(), "\\Software\\Ostrel Research\\Stream");
    EXPECT_FALSE(loaded->AutoSelect());
    EXPECT_TRUE(loaded->isReadOnly());
    EXPECT_EQ(loaded->maxLength(), 40);
    // Position and IntPosition are views of Value: the stream holds the text alone.
    EXPECT_EQ(bytes.find("Position"), std::string::npos);
    EXPECT_NE(bytes.find("12.3457+1.0000i"), std::string::npos);

    // A new field writes only what differs from its defaults and reads back the same.
    TRixFloatEdit plain;
    const auto fresh = RoundTrip(plain, &bytes);
    EXPECT_EQ(fresh->text(), plain.text());
    EXPECT_EQ(fresh->Increment(), plain.Increment());
    EXPECT_EQ(bytes.find("Scientific"), std::string::npos);
    EXPECT_EQ(bytes.find("EditorEnabled"), std::string::npos);
    // Scientific is read before the number, which it then shows in full precision.
    plain.SetScientific(true);
    plain.SetPosition(1.0 / 3);
    EXPECT_EQ(RoundTrip(plain)->text(), plain.text());
}

TEST(ControlsStream, PositionPanelKeepsItsRangeBarAndCaption) {
    TRixPositionPanel saved;
    saved.SetSliderMax(200);
    saved.SetSliderMin(-50);  // a negative lower end, read after the upper one
    saved.SetSliderPosition(-20);
    saved.SetSliderSpan(150);
    saved.SetSliderColor(QColor(200, 30, 40));
    saved.SetSliderBevelWidth(2);
    saved.SetSliderBevelInner(TRixPositionPanel::bvLowered);
    saved.SetSliderBevelOuter(TRixPositionPanel::bvNone);
    saved.SetCancelMouse(true);
    saved.SetSliderSpanMin(8);
    saved.SetCaption("Position 3/4");
    saved.SetAlignment(Qt::AlignLeft);
    saved.SetBevelOuter(TRixPositionPanel::bvRaised);
    const auto loaded = RoundTrip(saved);
    EXPECT_EQ(loaded->SliderMax(), 200);
    EXPECT_EQ(loaded->SliderMin(), -50);
    EXPECT_EQ(loaded->SliderRange(), 250);
    EXPECT_EQ(loaded->SliderPosition(), -20);
    EXPECT_EQ(loaded->SliderSpan(), 150);
    EXPECT_EQ(loaded->SliderColor(), QColor(200, 30, 40));
    EXPECT_EQ(loaded->SliderBevelWidth(), 2);
    EXPECT_EQ(loaded->SliderBevelInner(), TRixPositionPanel::bvLowered);
    EXPECT_EQ(loaded->SliderBevelOuter(), TRixPositionPanel::bvNone);
    EXPECT_TRUE(loaded->CancelMouse());
    EXPECT_EQ(loaded->SliderSpanMin(), 8);
    EXPECT_EQ(loaded->Caption(), "Position 3/4");
    EXPECT_EQ(loaded->Alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    EXPECT_EQ(loaded->BevelOuter(), TRixPositionPanel::bvRaised);

    // The defaults: navy, raised bar without inner bevel, centred caption, lowered panel.
    TRixPositionPanel plain;
    const auto fresh = RoundTrip(plain);
    EXPECT_EQ(fresh->SliderColor(), QColor(0, 0, 128));
    EXPECT_EQ(fresh->SliderBevelOuter(), TRixPositionPanel::bvRaised);
    EXPECT_EQ(fresh->Alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(fresh->BevelOuter(), TRixPositionPanel::bvLowered);
    EXPECT_EQ(fresh->SliderMax(), 100);
    EXPECT_EQ(fresh->SliderSpan(), 100);
}

// Owned by a component and placed in a form: released by whichever goes first.
template <class T>
void ExpectEitherOwnerReleases(const char* ClassName) {
    SCOPED_TRACE(ClassName);
    const TRegisteredClass* registered = GetRegisteredClass(ClassName);
    ASSERT_NE(registered, nullptr);
    {
        TComponent owner(nullptr);
        auto* form = new QWidget;
        auto* control = dynamic_cast<T*>(registered->Create(&owner));
        ASSERT_NE(control, nullptr);
        control->SetName("Field1");
        EXPECT_EQ(control->objectName(), "Field1");
        EXPECT_EQ(owner.FindComponent("Field1"), control);
        control->setParent(form);
        delete form;  // the form takes the control with it
        EXPECT_EQ(owner.ComponentCount(), 0);
    }
    {
        QWidget form;
        auto* owner = new TComponent(nullptr);
        auto* control = dynamic_cast<T*>(registered->Create(owner));
        ASSERT_NE(control, nullptr);
        control->setParent(&form);
        delete owner;  // the owner takes the control out of the form
        EXPECT_TRUE(form.findChildren<QWidget*>().isEmpty());
    }
}

TEST(ControlsStream, FormOrOwnerReleasesTheControl) {
    ExpectEitherOwnerReleases<TRixFloatEdit>("TRixFloatEdit");
    ExpectEitherOwnerReleases<TRixPositionPanel>("TRixPositionPanel");
}

}  // namespace
