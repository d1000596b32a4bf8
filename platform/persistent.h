// The persistent-object base of the runtime layer: objects that can copy their state
// from another object of a compatible class (Assign) and declare extra, non-published
// data for the component streams (DefineProperties).
#pragma once

#include <functional>
#include <string>

#include "platform/exceptions.h"

class TStream;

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
    virtual void DefineBinaryProperty(const std::string& Name, TStreamProc ReadData, TStreamProc WriteData,
                                      bool HasData) = 0;
};

// "Cannot assign a <source> to a <destination>" unless a class knows how to copy.
class TPersistent : public TObject {
public:
    // Copies the state of Source into this object. The default asks Source to copy
    // itself into this object (AssignTo) and raises EConvertError when neither knows how.
    virtual void Assign(const TPersistent& Source) { Source.AssignTo(*this); }

    // The class name used in messages and streams.
    virtual std::string ClassName() const { return "TPersistent"; }

    // Declares non-published data that a component stream stores with the object.
    virtual void DefineProperties(TFiler& Filer) { (void)Filer; }

protected:
    virtual void AssignTo(TPersistent& Dest) const {
        throw EConvertError("Cannot assign a " + ClassName() + " to a " + Dest.ClassName());
    }
};
