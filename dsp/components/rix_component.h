// The base of every streamable signal-processing component: two-way references to
// other components, copying of the published state (Assign), and the template stream
// that .cfg files, the component blocks of .sav files and named templates hold.
//
// Template stream: a 4-byte signed length and the class name in code page 1252 (at
// most 254 bytes), then the component body of platform/component_stream.h: every
// stored published property that differs from its default, then "RixDataValues"
// (whatever WriteDataValues writes; always present) and the class's other declared
// binary properties.
//
// Template mode (BlockAssign): the Template operations switch it on around the plain
// one, so that properties stored only while AllowStreaming answers true (data vectors,
// marks, links) stay out; the flag always ends False.
//
// How a component declares its properties and registers its class:
//
//     // my_filter.h
//     class TMyFilter : public TRixComponent {
//         WAVEMIRE_PUBLISHED(TMyFilter)
//
//         explicit TMyFilter(TComponent* AOwner);
//         int Order() const { return FOrder; }
//         void SetOrder(int Value) { FOrder = Value; }
//         double Gain() const { return FGain; }
//         void SetGain(double Value) { FGain = Value; }
//         TVec& Taps() { return *FTaps; }             // a data vector
//
//     private:
//         int FOrder = 4;
//         double FGain = 0;
//         std::unique_ptr<TVec> FTaps = std::make_unique<TVec>();
//     };
//
//     // my_filter.cpp
//     const TClassInfo& TMyFilter::StaticClassInfo() {
//         static const TClassInfo info = TClassInfo::Make<TMyFilter>(
//             "TMyFilter", &TRixComponent::StaticClassInfo(), [](TPropertyBuilder<TMyFilter>& p) {
//                 p.Integer("Order", &TMyFilter::Order, &TMyFilter::SetOrder, 4);  // default 4
//                 p.Double("Gain", &TMyFilter::Gain, &TMyFilter::SetGain);        // default 0
//                 p.Object("Taps", &TMyFilter::Taps).Stored(&TMyFilter::AllowStreaming);
//             });
//         return info;
//     }
//
//     // the folder's start-up function (called once by the program, not at load time)
//     void RegisterMyComponents() { RegisterClass<TMyFilter>(); }
//
// The constructor's defaults must equal the declared ones: a stream leaves out what
// holds its default, and loading resets every stored property to it first.
//
// Components are created with new and released with delete (or by their owner): the
// release path breaks and announces every link while the component is still whole.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "dsp/components/reference_list.h"
#include "platform/component.h"
#include "platform/streams.h"

// A component's block in a stream: its class name (WriteAnsiString), then its component
// stream. Loading raises Exception "Data format type missmatch: " + stored name + " <> " +
// class name for another class's block before anything changes; the body is read over the
// property defaults, then Loaded runs; a body (or Loaded) that fails puts the previous
// state back (its body read and Loaded run again) and passes the error on.
void SaveComponentBlock(TComponent& Obj, TStream& Stream);
void LoadComponentBlock(TComponent& Obj, TStream& Stream, const std::function<void()>& Loaded = {});

// Raised by the setters a class does not support.
class ENoOperation : public Exception {
public:
    ENoOperation() : Exception("Operation not supported!") {}
};

class TRixComponent : public TComponent {
    WAVEMIRE_PUBLISHED(TRixComponent)

    explicit TRixComponent(TComponent* AOwner);
    ~TRixComponent() override;

    // The component's links.
    const TReferenceList& Reference() const { return *FReference; }
    TReferenceList& Reference() { return *FReference; }
    // True while the component's editor form is open. The GUI thread sets it while a
    // worker's update may read it.
    bool EditorActive() const { return FEditorActive.load(std::memory_order_acquire); }
    void SetEditorActive(bool Value) { FEditorActive.store(Value, std::memory_order_release); }

    virtual void SetBlockAssign(bool Value) { FBlockAssign = Value; }
    virtual bool GetBlockAssign() const { return FBlockAssign; }
    // Reader and writer of the binary property "RixDataValues"; empty here.
    virtual void ReadDataValues(TStream& Stream) { (void)Stream; }
    virtual void WriteDataValues(TStream& Stream) { (void)Stream; }
    // Class name of the form that edits this component; empty here.
    virtual std::string EditorFormClassName() const { return std::string(); }
    // Called when a link that this component was added to ends; empty here.
    virtual void ReferenceRemoved(TObject* Sender) { (void)Sender; }

    // The template stream. Writing refuses a class name longer than 254 bytes
    // (EWriteError) before anything is written.
    virtual void SaveToStream(TStream& Stream);
    // Raises Exception "Data format type missmatch: <stored> <> <ClassName>" unless the
    // stored class is this class or a registered ancestor, before anything changes.
    // A stream that fails later leaves every property as it was and passes the error on.
    virtual void LoadFromStream(TStream& Stream);
    // Replaces the file only once the whole stream is written.
    virtual void SaveToFile(const std::string& FileName);
    // A missing file changes nothing.
    virtual void LoadFromFile(const std::string& FileName);
    // Called after every load; empty here.
    virtual void Reset() {}
    // False in template mode.
    virtual bool AllowStreaming() const;

    // The same in template mode.
    virtual void AssignTemplate(TPersistent& Source);
    virtual void LoadTemplateFromStream(TStream& Stream);
    virtual void SaveTemplateToStream(TStream& Stream);
    virtual void LoadTemplateFromFile(const std::string& FileName);
    virtual void SaveTemplateToFile(const std::string& FileName);

    // "RixDataValues", always written.
    void DefineProperties(TFiler& Filer) override;
    // From a component of Self's class or an ancestor class: everything SaveToStream
    // writes, never Name, links or owner. Other sources: the persistent default.
    void Assign(const TPersistent& Source) override;

protected:
    // Runs after a body is read, before Reset: raising refuses the stream, and the
    // object is rolled back to what it was. Here nothing is checked.
    virtual void CheckLoaded() {}
    // The Reset that ends every load: Reset here. A class whose Reset empties what a
    // stream gives it (samples it would otherwise have to collect again) keeps that
    // through it, so that what was saved is what loads.
    virtual void ResetAfterLoad() { Reset(); }

    // Breaks and announces every link while the component is still whole.
    void BeforeDestruction() override;

private:
    std::unique_ptr<TReferenceList> FReference;
    std::atomic<bool> FEditorActive{false};
    bool FBlockAssign = false;
};
