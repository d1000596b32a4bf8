// Everything the analyser program keeps between runs that no window owns: the slots and
// the named slot selections, the playback settings, the folders of the overview and work
// files, the threading settings, the folder of the external decoder and the batch jobs'
// settings. The application object owns the one instance (created before the main window,
// freed after it); it is the first block of the configuration file.
//
// Stream: the component stream of the published properties (TRixComponent::SaveToStream),
// then the slot-list stream of Slots, then that of SlotSelects. Loading reads the same
// three parts; Slots takes the stored count. Only the GUI thread touches the state.
#pragma once

#include <memory>
#include <string>

#include "apps/brevant/file_processing_settings.h"
#include "dsp/components/rix_component.h"

class TSlotList;
class TSlotSelectionList;

class TLedrovaAppState : public TRixComponent {
    WAVEMIRE_PUBLISHED(TLedrovaAppState)

    static constexpr int InitialSlotCount = 32;
    static constexpr double InitialFramesPerSecond = 10.0;
    static constexpr double InitialPlaybackSpeed = 1.0;
    static constexpr int InitialPlaybackFrequency = 44100;

    // 32 slots, no selections, the default overview and work folders (both made).
    explicit TLedrovaAppState(TComponent* AOwner = nullptr);
    ~TLedrovaAppState() override;

    void SaveToStream(TStream& Stream) override;
    void LoadFromStream(TStream& Stream) override;

    // Deletes the overview files (".peak", ".peakk" and the overview builder's temporary
    // files) directly inside RepositoryPath; files that cannot be deleted are skipped.
    void ClearRepository();
    // Deletes the regular files directly inside WorkPath (no sub-folders, no links). The
    // home folder and the root folder are refused: nothing is deleted there.
    void ClearWork();

    TFileProcessingSettings& FileProcessing() { return *FFileProcessing; }
    const TFileProcessingSettings& FileProcessing() const { return *FFileProcessing; }
    TSlotList& Slots() { return *FSlots; }
    TSlotSelectionList& SlotSelects() { return *FSlotSelects; }

    int SlotSelectionIndex() const { return FSlotSelectionIndex; }
    void SetSlotSelectionIndex(int Value) { FSlotSelectionIndex = Value; }
    double FramesPerSecond() const { return FFramesPerSecond; }
    void SetFramesPerSecond(double Value) { FFramesPerSecond = Value; }
    double PlaybackSpeed() const { return FPlaybackSpeed; }
    void SetPlaybackSpeed(double Value) { FPlaybackSpeed = Value; }
    int PlaybackFrequency() const { return FPlaybackFrequency; }
    void SetPlaybackFrequency(int Value) { FPlaybackFrequency = Value; }
    bool Allow24bitPlayback() const { return FAllow24bitPlayback; }
    void SetAllow24bitPlayback(bool Value) { FAllow24bitPlayback = Value; }
    bool AmplifyToDynamicRange() const { return FAmplifyToDynamicRange; }
    void SetAmplifyToDynamicRange(bool Value) { FAmplifyToDynamicRange = Value; }
    // The three folders take only a new value that names an existing folder; anything
    // else is ignored without a message.
    const std::string& LastPath() const { return FLastPath; }
    void SetLastPath(const std::string& Value) { SetFolder(FLastPath, Value); }
    const std::string& RepositoryPath() const { return FRepositoryPath; }
    void SetRepositoryPath(const std::string& Value) { SetFolder(FRepositoryPath, Value); }
    const std::string& WorkPath() const { return FWorkPath; }
    void SetWorkPath(const std::string& Value) { SetFolder(FWorkPath, Value); }
    bool AggressiveThreading() const { return FAggressiveThreading; }
    void SetAggressiveThreading(bool Value) { FAggressiveThreading = Value; }
    int CpuCoreCount() const { return FCpuCoreCount; }
    void SetCpuCoreCount(int Value) { FCpuCoreCount = Value; }
    const std::string& FFMPEGPath() const { return FFFMPEGPath; }
    void SetFFMPEGPath(const std::string& Value) { FFFMPEGPath = Value; }

private:
    static void SetFolder(std::string& Field, const std::string& Value);

    std::unique_ptr<TFileProcessingSettings> FFileProcessing;
    std::unique_ptr<TSlotList> FSlots;
    std::unique_ptr<TSlotSelectionList> FSlotSelects;
    int FSlotSelectionIndex = -1;
    double FFramesPerSecond = InitialFramesPerSecond;
    double FPlaybackSpeed = InitialPlaybackSpeed;
    int FPlaybackFrequency = InitialPlaybackFrequency;
    bool FAllow24bitPlayback = false;
    bool FAmplifyToDynamicRange = true;
    std::string FLastPath, FRepositoryPath, FWorkPath;
    bool FAggressiveThreading = false;
    int FCpuCoreCount = 0;
    std::string FFFMPEGPath;
};

// Registers the state and its settings for streaming; idempotent.
void AppStateStartup();
