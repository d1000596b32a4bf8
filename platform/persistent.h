// The persistent-object base of the runtime layer: objects that can copy their state
// from another object of a compatible class (Assign) and declare extra, non-published
// data for the component streams (DefineProperties).
#pragma once

#include <functional>
#include <string>

#include "platform/exceptions.h"

class TStream;
class TReader;
class TWriter;
class TClassInfo;

// The name a published-property table was declared with (platform/published.h).
const std::string& ClassInfoName(const TClassInfo& Info);

// Root of the runtime's object classes.
class TObject {
public:
    virtual ~TObject() = default;
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
};

// An event without arguments besides its sender.
using TNotifyEvent = std::function<void(TObject* Sender)>;

// What a component stream offers to an object that declares its own data. A reader
// calls ReadData with the stream positioned at the property's bytes; a writer calls
// WriteData when HasData is true. The binary component stream implements this.
class TFiler {
public:
    virtual ~TFiler() = default;
    using TStreamProc = std::function<void(TStream& Stream)>;
    using TReaderProc = std::function<void(TReader& Reader)>;
    using TWriterProc = std::function<void(TWriter& Writer)>;
    // A block of bytes of the object's own layout.
    virtual void DefineBinaryProperty(const std::string& Name, TStreamProc ReadData, TStreamProc WriteData,
                                      bool HasData) = 0;
    // Typed values (lists, strings, numbers) written and read through the filer itself.
    virtual void DefineProperty(const std::string& Name, TReaderProc ReadData, TWriterProc WriteData,
                                bool HasData) {
        (void)Name, (void)ReadData, (void)WriteData, (void)HasData;
    }
};

// "Cannot assign a <source> to a <destination>" unless a class knows how to copy.
class TPersistent : public TObject {
public:
    // Copies the state of Source into this object. The default asks Source to copy
    // itself into this object (AssignTo) and raises EConvertError when neither knows how.
    virtual void Assign(const TPersistent& Source) { Source.AssignTo(*this); }

    // The class name used in messages and streams: the name of the published-property
    // table when the class declares one.
    virtual std::string ClassName() const {
        const TClassInfo* info = ClassInfo();
        return info ? ClassInfoName(*info) : std::string("TPersistent");
    }
    // The published properties of the object's class (inherited ones included), or null
    // for a class that publishes none. See platform/published.h.
    virtual const TClassInfo* ClassInfo() const { return nullptr; }

    // Declares non-published data that a component stream stores with the object.
    virtual void DefineProperties(TFiler& Filer) { (void)Filer; }

protected:
    virtual void AssignTo(TPersistent& Dest) const {
        throw EConvertError("Cannot assign a " + ClassName() + " to a " + Dest.ClassName());
    }
};
