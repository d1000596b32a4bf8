// Registration of the pipeline classes: the stages and lists with their factories, the
// connector collections found and made by name, their items found by name, and a
// collection streamed with its items and read back into one made from its class name.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dsp/pipeline/connectors.h"
#include "dsp/pipeline/pipeline_startup.h"
#include "platform/class_registry.h"
#include "platform/component_stream.h"
#include "platform/streams.h"

namespace {
namespace test_registration {

namespace {

// Publishes a connector collection together with its class name; setting the name makes
// an empty collection of that class from the registry, as a reader meets it first.
class TConnectorHolder : public TComponent {
    WAVEMIRE_PUBLISHED(TConnectorHolder)

    using TComponent::TComponent;
    std::string ConnectorsClass() const { return FConnectors ? FConnectors->ClassName() : std::string(); }
    void SetConnectorsClass(const std::string& Name) {
        if (Name.empty()) {
            FConnectors.reset();
            return;
        }
        const TRegisteredClass* c = GetRegisteredClass(Name);
        if (!c || !c->CreateCollection) throw EReadError("Not a collection class: " + Name);
        FConnectors.reset(c->CreateCollection(this));
    }
    TCollection* Connectors() { return FConnectors.get(); }

private:
    std::unique_ptr<TCollection> FConnectors;
};

const TClassInfo& TConnectorHolder::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TConnectorHolder>(
        "TConnectorHolder", &TComponent::StaticClassInfo(), [](TPropertyBuilder<TConnectorHolder>& p) {
            p.String("ConnectorsClass", &TConnectorHolder::ConnectorsClass, &TConnectorHolder::SetConnectorsClass);
            p.Collection("Inputs", &TConnectorHolder::Connectors);
        });
    return info;
}

TEST(Registration, StagesAndListsAreMadeByName) {
    PipelineStartup();
    for (const char* name : {"TSignal", "TSpectrum", "TSignalList"}) {
        const TRegisteredClass* c = GetRegisteredClass(name);
        ASSERT_NE(c, nullptr) << name;
        ASSERT_TRUE(c->Create) << name;
        EXPECT_FALSE(c->CreateCollection) << name;
        std::unique_ptr<TComponent> made(c->Create(nullptr));
        EXPECT_EQ(made->ClassName(), name);
    }
    // The spectrum list is the ancestor of the analysers' lists, not a class of its own.
    EXPECT_EQ(GetRegisteredClass("TSpectrumList"), nullptr);
}

struct TCollectionCase {
    const char* Collection;
    const char* Item;
    bool (*IsItemClass)(const TCollectionItem&);
};

// Three connectors, each an instance of the item class; the golden body of
// tools/dsp/pipeline/connector_collection_stream_reference.py for the signal collection.
TEST(Registration, ACollectionStreamsWithItsItemsAndIsReadBackByClassName) {
    PipelineStartup();
    const TCollectionCase cases[] = {
        {"TSignalCollection", "TSignalItem",
         [](const TCollectionItem& I) { return dynamic_cast<const TSignalItem*>(&I) != nullptr; }},
        {"TSpectrumCollection", "TSpectrumItem",
         [](const TCollectionItem& I) { return dynamic_cast<const TSpectrumItem*>(&I) != nullptr; }},
    };
    for (const TCollectionCase& k : cases) {
        SCOPED_TRACE(k.Collection);
        const TRegisteredClass* item = GetRegisteredClass(k.Item);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->Name(), k.Item);
        EXPECT_FALSE(item->Create);  // an item is made only by its collection
        EXPECT_FALSE(item->CreateCollection);
        const TRegisteredClass* collection = GetRegisteredClass(k.Collection);
        ASSERT_NE(collection, nullptr);
        EXPECT_FALSE(collection->Create);

        TConnectorHolder saved(nullptr);
        saved.SetConnectorsClass(k.Collection);
        ASSERT_NE(saved.Connectors(), nullptr);
        EXPECT_EQ(saved.Connectors()->Owner(), &saved);
        EXPECT_TRUE(collection->IsInstance(*saved.Connectors()));
        for (int i = 0; i < 3; ++i) saved.Connectors()->Add();
        TMemoryStream stream;
        TWriter(stream).WriteRootComponent(saved);
        if (std::string(k.Collection) == "TSignalCollection") {
            const std::vector<uint8_t> golden{
                0x54, 0x50, 0x46, 0x30, 0x10, 0x54, 0x43, 0x6f, 0x6e, 0x6e, 0x65, 0x63, 0x74, 0x6f, 0x72, 0x48,
                0x6f, 0x6c, 0x64, 0x65, 0x72, 0x00, 0x0f, 0x43, 0x6f, 0x6e, 0x6e, 0x65, 0x63, 0x74, 0x6f, 0x72,
                0x73, 0x43, 0x6c, 0x61, 0x73, 0x73, 0x14, 0x11, 0x00, 0x00, 0x00, 0x54, 0x53, 0x69, 0x67, 0x6e,
                0x61, 0x6c, 0x43, 0x6f, 0x6c, 0x6c, 0x65, 0x63, 0x74, 0x69, 0x6f, 0x6e, 0x06, 0x49, 0x6e, 0x70,
                0x75, 0x74, 0x73, 0x0e, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00,
            };
            EXPECT_EQ(stream.Bytes(), golden);
        }

        TConnectorHolder loaded(nullptr);
        stream.SetPosition(0);
        TReader(stream).ReadRootComponent(loaded);
        ASSERT_NE(loaded.Connectors(), nullptr);
        EXPECT_EQ(loaded.Connectors()->ClassName(), k.Collection);
        ASSERT_EQ(loaded.Connectors()->Count(), 3);
        for (int i = 0; i < 3; ++i) {
            const TCollectionItem& c = *loaded.Connectors()->Items(i);
            EXPECT_EQ(c.ClassName(), k.Item);
            EXPECT_TRUE(k.IsItemClass(c));
            EXPECT_TRUE(item->IsInstance(c));
            EXPECT_EQ(&c.Collection(), loaded.Connectors());
        }
    }
}

}  // namespace

}  // namespace test_registration
}  // namespace
