/*
 * Saves and loads components as a class name followed by a property body, and builds assignment,
 * files and template copies on that one path. Loading checks the name, takes a snapshot, resets
 * the properties, reads the body and runs CheckLoaded; a failure in the last three replays the
 * snapshot, and a success ends with ResetAfterLoad. Assign passes the source through a memory
 * stream into the target, and the template methods wrap the plain ones in a scope that sets
 * BlockAssign.
 */
#include "dsp/components/rix_component.h"

#include <cstdio>
#include <exception>
#include <filesystem>

#include "numeric/math/sample_conversions.h"
#include "platform/class_registry.h"
#include "platform/codepage.h"
#include "platform/component_stream.h"
#include "platform/file_replace.h"

namespace {

// The class-name header holds at most this many bytes.
constexpr size_t MaxClassNameBytes = 254;

// Template mode on for the given components while one operation runs, off afterwards
// whatever happens.
class TBlockAssignScope {
public:
    TBlockAssignScope(TRixComponent& Self, TRixComponent* Source) : FSelf(Self), FSource(Source) {
        FSelf.SetBlockAssign(true);
        if (FSource) FSource->SetBlockAssign(true);
    }
    // Each flag is cleared in its own try, so a failing source still lets Self leave template
    // mode. The flags go to false, not to their earlier values: a scope nested in another ends the
    // mode for both.
    ~TBlockAssignScope() {
        try {
            if (FSource) FSource->SetBlockAssign(false);
        } catch (...) {
        }
        try {
            FSelf.SetBlockAssign(false);
        } catch (...) {
        }
    }
    TBlockAssignScope(const TBlockAssignScope&) = delete;
    TBlockAssignScope& operator=(const TBlockAssignScope&) = delete;

private:
    TRixComponent& FSelf;
    TRixComponent* FSource;
};

void ReadBody(TComponent& Target, TStream& Stream) {
    // The stream omits properties that hold their default. If one with default 4 is now 7 and the
    // stream lacks it, it must become 4; without this step it would stay 7.
    ResetPropertiesToDefault(Target);
    TReader(Stream).ReadRootComponent(Target);
}

}  // namespace

const TClassInfo& TRixComponent::StaticClassInfo() {
    static const TClassInfo info =
        TClassInfo::Make<TRixComponent>("TRixComponent", &TComponent::StaticClassInfo(), [](auto&) {});
    return info;
}

TRixComponent::TRixComponent(TComponent* AOwner)
    : TComponent(AOwner), FReference(std::make_unique<TReferenceList>(this)) {}

// Reached after BeforeDestruction on the release path (the list is empty then); a
// component released by its destructor alone breaks its links here.
TRixComponent::~TRixComponent() = default;

void TRixComponent::BeforeDestruction() {
    FReference->NotifyAll();
}

bool TRixComponent::AllowStreaming() const {
    // Also false at design time, so properties stored under this condition stay out then as well.
    return !GetBlockAssign() && !Designing();
}

void TRixComponent::DefineProperties(TFiler& Filer) {
    TComponent::DefineProperties(Filer);
    Filer.DefineBinaryProperty(
        "RixDataValues", [this](TStream& S) { ReadDataValues(S); }, [this](TStream& S) { WriteDataValues(S); },
        true);
}

void SaveComponentBlock(TComponent& Obj, TStream& Stream) {
    const std::string name = Obj.ClassName();
    // Measured in code page 1252 because the header is written in it: an accented letter can take
    // two bytes in UTF-8 but one here.
    if (Utf8ToCp1252(name).size() > MaxClassNameBytes)
        throw EWriteError("Class name longer than 254 bytes: " + name.substr(0, 64) + "...");
    WriteAnsiString(Stream, name);
    TWriter(Stream).WriteRootComponent(Obj);
}

void LoadComponentBlock(TComponent& Obj, TStream& Stream, const std::function<void()>& Loaded) {
    std::string stored;
    ReadAnsiString(Stream, stored);
    if (stored != Obj.ClassName() && !IsInstanceOfRegistered(stored, Obj))
        throw Exception("Data format type missmatch: " + stored + " <> " + Obj.ClassName());

    // What a failing body would otherwise leave half reset.
    TMemoryStream snapshot;
    TWriter writer(snapshot);
    writer.SetSnapshot(true);
    writer.WriteRootComponent(Obj);
    try {
        ReadBody(Obj, Stream);
        if (Loaded) Loaded();
    } catch (...) {
        try {
            // The snapshot holds only a body, without a class name, so ReadBody can take it from
            // the very start.
            snapshot.SetPosition(0);
            ReadBody(Obj, snapshot);
            if (Loaded) Loaded();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s.LoadFromStream: the previous state could not be restored: %s\n",
                         Obj.ClassName().c_str(), e.what());
        }
        // The inner handler has ended by now, so this passes on the original load error, not the
        // failure to restore.
        throw;
    }
}

void TRixComponent::SaveToStream(TStream& Stream) {
    SaveComponentBlock(*this, Stream);
}

void TRixComponent::LoadFromStream(TStream& Stream) {
    // CheckLoaded runs inside the rollback, ResetAfterLoad outside it: an error raised by the
    // latter leaves the newly loaded properties in place.
    LoadComponentBlock(*this, Stream, [this] { CheckLoaded(); });
    ResetAfterLoad();
}

void TRixComponent::SaveToFile(const std::string& FileName) {
    SaveFileReplacing(FileName, [this](TStream& S) { SaveToStream(S); });
}

void TRixComponent::LoadFromFile(const std::string& FileName) {
    std::error_code error;
    // This overload returns false on an error too, so a path that cannot be examined also ends
    // here, without a Reset.
    if (!std::filesystem::exists(FileName, error)) return;
    TMemoryStream content;
    content.LoadFromFile(FileName);
    LoadFromStream(content);
}

void TRixComponent::Assign(const TPersistent& Source) {
    const auto* src = dynamic_cast<const TRixComponent*>(&Source);
    // The source's class must be this class or an ancestor, the direction LoadComponentBlock
    // accepts. Stored properties that an ancestor source lacks end at their defaults.
    if (!src || !Source.ClassInfo() || !InheritsFrom(*this, *Source.ClassInfo())) {
        TPersistent::Assign(Source);
        return;
    }
    // Saving does not change the source: its Name is never written. A component assigned
    // to itself is saved and loaded like any other, and so ends with Reset.
    TMemoryStream stream;
    const_cast<TRixComponent*>(src)->SaveToStream(stream);
    stream.SetPosition(0);
    LoadFromStream(stream);
}

void TRixComponent::AssignTemplate(TPersistent& Source) {
    // The source needs the flag as well, because its own AllowStreaming decides what is written. A
    // source of another kind gives null here, and Assign then takes the persistent default.
    TBlockAssignScope scope(*this, dynamic_cast<TRixComponent*>(&Source));
    Assign(Source);
}

void TRixComponent::LoadTemplateFromStream(TStream& Stream) {
    TBlockAssignScope scope(*this, nullptr);
    LoadFromStream(Stream);
}

void TRixComponent::SaveTemplateToStream(TStream& Stream) {
    TBlockAssignScope scope(*this, nullptr);
    SaveToStream(Stream);
}

void TRixComponent::LoadTemplateFromFile(const std::string& FileName) {
    TBlockAssignScope scope(*this, nullptr);
    LoadFromFile(FileName);
}

void TRixComponent::SaveTemplateToFile(const std::string& FileName) {
    TBlockAssignScope scope(*this, nullptr);
    SaveToFile(FileName);
}
