/*
 * Publishes the property tables of the test classes and defines the few of their methods that do
 * more than read or set a field. Each StaticClassInfo builds its table once, on the first call,
 * and passes its ancestor's table along, which ties the classes into one tree. The tables bind a
 * streamed property name to a getter and, for plain values, a setter. RegisterTestClasses has to
 * run before a stream is loaded, because the class name in a stream is accepted only for a
 * registered class.
 */
#include "component_test_classes.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "dsp/components/components_startup.h"
#include "numeric/core/utils.h"
#include "platform/class_registry.h"
#include "tests/support/golden_bytes.h"
#include "tests/support/test_data.h"

const TClassInfo& TTestStats::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TTestStats>("TTestStats", nullptr, [](auto& p) {
        // The default 1 has to agree with the initial FAveraging, so that an untouched object
        // counts as being at its default.
        p.Integer("Averaging", &TTestStats::Averaging, &TTestStats::SetAveraging, 1);
    });
    return info;
}

const TClassInfo& TTestItem::StaticClassInfo() {
    static const TClassInfo info =
        TClassInfo::Make<TTestItem>("TTestItem", &TRixCollectionItem::StaticClassInfo(), [](auto& p) {
            p.Integer("Value", &TTestItem::Value, &TTestItem::SetValue, 0);
            p.String("Label", &TTestItem::Label, &TTestItem::SetLabel);
        });
    return info;
}

const TClassInfo& TTestComponent::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TTestComponent>(
        "TTestComponent", &TRixComponent::StaticClassInfo(), [](TPropertyBuilder<TTestComponent>& p) {
            using T = TTestComponent;
            p.Integer("Small", &T::Small, &T::SetSmall, 0);
            p.Integer("Medium", &T::Medium, &T::SetMedium, 0);
            p.Integer("Large", &T::Large, &T::SetLarge, 0);
            p.Boolean("Active", &T::Active, &T::SetActive, true);
            p.Boolean("Visible", &T::Visible, &T::SetVisible, false);
            // The names stand in the order of the enum values, 0 to 2. A value beyond the list,
            // such as 9, has no name, and writing it throws.
            p.Enumeration("Window", &T::Window, &T::SetWindow, {"twRect", "twHanning", "twHamming"}, twRect);
            // The names follow the bits from the lowest up: opMean is 1, opPeak 2 and opLog 4, so
            // the value 5 means opMean and opLog.
            p.Set("Options", &T::Options, &T::SetOptions, {"opMean", "opPeak", "opLog"}, 0);
            p.Double("Gain", &T::Gain, &T::SetGain);
            p.Extended("Precise", &T::Precise, &T::SetPrecise);
            p.String("Title", &T::Title, &T::SetTitle);
            p.Object("Stats", &T::Stats);
            p.Object("Data", &T::Data).Stored(&T::AllowStreaming);
            p.Component("Source", &T::Source, &T::SetSource);
            p.Collection("Items", &T::Items);
            p.Int64("Total", &T::Total, &T::SetTotal, 0);
        });
    return info;
}

TTestComponent::TTestComponent(TComponent* AOwner) : TRixComponent(AOwner) {}

// Clears FSource when the component it points at is removed, so that the pointer does not outlive
// its target.
void TTestComponent::Notification(TComponent* AComponent, TOperation Operation) {
    TRixComponent::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == FSource) FSource = nullptr;
}

// Writes the fields directly. The integers need different widths: 100 fits in a byte, 1000 in 16
// bits, 100000 only in 32. The fractions are exact in binary, so tests can compare them with
// EXPECT_EQ.
void TTestComponent::SetEverything(TTestComponent* Peer) {
    FSmall = 100;
    FMedium = 1000;
    FLarge = 100000;
    FActive = false;
    FVisible = true;
    FWindow = twHamming;
    FOptions = opMean | opLog;
    FGain = 2.5;
    FPrecise = -1.25L;
    FTitle = "R\u00e9sum\u00e9";
    FStats.SetAveraging(8);
    FData.SetIt(false, {1.5, -2.0, 0.25});
    FSource = Peer;
    // Emptying the list first keeps the count at two items when the method is called again.
    FItems.Clear();
    auto& first = static_cast<TTestItem&>(*FItems.Add());
    first.SetValue(3);
    first.SetLabel("first");
    static_cast<TTestItem&>(*FItems.Add()).SetValue(-300);
}

const TClassInfo& TTestDescendant::StaticClassInfo() {
    static const TClassInfo info =
        TClassInfo::Make<TTestDescendant>("TTestDescendant", &TTestComponent::StaticClassInfo(), [](auto&) {});
    return info;
}

const TClassInfo& TOtherComponent::StaticClassInfo() {
    static const TClassInfo info =
        TClassInfo::Make<TOtherComponent>("TOtherComponent", &TRixComponent::StaticClassInfo(), [](auto&) {});
    return info;
}

const TClassInfo& TTemplateHolder::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TTemplateHolder>(
        "TTemplateHolder", &TRixComponent::StaticClassInfo(),
        [](auto& p) { p.Object("Bands", &TTemplateHolder::Bands); });
    return info;
}

void TIntegerList::SaveToStream(TStream& Dst) {
    WriteInteger(Dst, static_cast<int32_t>(Values.size()));
    for (int32_t v : Values) WriteInteger(Dst, v);
}

void TIntegerList::LoadFromStream(TStream& Src) {
    int32_t n;
    Src.ReadBuffer(&n, 4);
    // The count is checked before memory is allocated for it. With 10 bytes left, 10 / 4 gives 2,
    // so a count of 3 is refused.
    if (n < 0 || n > Src.Remaining() / 4) throw EReadError(platform_messages::ReadError);
    // The values go into a local vector first, so a read that throws leaves Values as it was.
    std::vector<int32_t> values(static_cast<size_t>(n));
    Src.ReadBuffer(values.data(), 4 * static_cast<int64_t>(n));
    Values = std::move(values);
}

void RegisterTestClasses() {
    ComponentsStartup();
    RegisterClass<TTestComponent>();
    RegisterClass<TTestDescendant>();
    RegisterClass<TOtherComponent>();
    RegisterClass<TTemplateHolder>();
}

std::vector<uint8_t> GoldenBytes(const std::string& Name) {
    return GoldenBytesOf("dsp/components/component_stream_golden.txt", Name);
}

std::vector<uint8_t> BytesOf(const TMemoryStream& Stream) { return Stream.Bytes(); }
