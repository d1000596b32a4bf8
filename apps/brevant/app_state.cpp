#include "apps/brevant/app_state.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/class_registry.h"
#include "platform/string_list.h"
#include "visual/common/app_paths.h"
#include "visual/common/find_files.h"
#include "visual/slots/slot_list.h"

namespace {

namespace fs = std::filesystem;

bool IsFolder(const std::string& Name) {
    std::error_code ec;
    return !Name.empty() && fs::is_directory(Name, ec);
}

// A file entry: a regular file, or a link that does not lead to a folder (deleting a link
// removes the link alone, never what it leads to).
bool IsFileEntry(const std::string& Name) {
    struct stat st{};
    if (::lstat(Name.c_str(), &st) != 0) return false;
    return S_ISREG(st.st_mode) || (S_ISLNK(st.st_mode) && !IsFolder(Name));
}

bool EndsWith(const std::string& Text, const std::string& Tail) {
    return Text.size() >= Tail.size() && Text.compare(Text.size() - Tail.size(), Tail.size(), Tail) == 0;
}

// The folder as FindFiles takes it: absolute, with one closing "/"; empty when the name
// is no absolute folder.
std::string FolderForListing(const std::string& Path) {
    if (Path.empty() || Path.front() != '/' || !IsFolder(Path)) return std::string();
    return Path.back() == '/' ? Path : Path + "/";
}

// Whether Folder is the root or the user's home folder, which no clearing may empty.
bool IsProtectedFolder(const std::string& Folder) {
    std::error_code ec;
    const fs::path canonical = fs::canonical(Folder, ec);
    if (ec) return true;
    if (canonical == canonical.root_path()) return true;
    const char* home = std::getenv("HOME");
    if (home && *home) {
        const fs::path homePath = fs::canonical(home, ec);
        if (!ec && homePath == canonical) return true;
    }
    return false;
}

// Deletes the file entries directly inside Folder that Mask lists and Keep accepts;
// failures are skipped.
template <class Accept>
void DeleteFiles(const std::string& Path, const std::string& Mask, Accept Keep) {
    const std::string folder = FolderForListing(Path);
    if (folder.empty() || IsProtectedFolder(folder)) return;
    TStringList names;
    FindFiles(Mask, folder, names);
    for (int i = 0; i < names.Count(); ++i) {
        const std::string& name = names.Strings(i);
        if (Keep(name) && IsFileEntry(name)) ::unlink(name.c_str());
    }
}

}  // namespace

const TClassInfo& TLedrovaAppState::StaticClassInfo() {
    using S = TLedrovaAppState;
    static const TClassInfo info =
        TClassInfo::Make<S>("TLedrovaAppState", &TRixComponent::StaticClassInfo(), [](TPropertyBuilder<S>& p) {
            p.Object("FileProcessing", static_cast<TFileProcessingSettings& (S::*)()>(&S::FileProcessing));
            p.Integer("SlotSelectionIndex", &S::SlotSelectionIndex, &S::SetSlotSelectionIndex);
            p.Double("FramesPerSecond", &S::FramesPerSecond, &S::SetFramesPerSecond);
            p.Double("PlaybackSpeed", &S::PlaybackSpeed, &S::SetPlaybackSpeed);
            p.Integer("PlaybackFrequency", &S::PlaybackFrequency, &S::SetPlaybackFrequency);
            p.Boolean("Allow24bitPlayback", &S::Allow24bitPlayback, &S::SetAllow24bitPlayback);
            p.Boolean("AmplifyToDynamicRange", &S::AmplifyToDynamicRange, &S::SetAmplifyToDynamicRange, true);
            p.String("LastPath", &S::LastPath, &S::SetLastPath);
            p.String("RepositoryPath", &S::RepositoryPath, &S::SetRepositoryPath);
            p.String("WorkPath", &S::WorkPath, &S::SetWorkPath);
            p.Boolean("AggressiveThreading", &S::AggressiveThreading, &S::SetAggressiveThreading);
            p.Integer("CpuCoreCount", &S::CpuCoreCount, &S::SetCpuCoreCount);
            p.String("FFMPEGPath", &S::FFMPEGPath, &S::SetFFMPEGPath);
        });
    return info;
}

TLedrovaAppState::TLedrovaAppState(TComponent* AOwner)
    : TRixComponent(AOwner),
      FFileProcessing(std::make_unique<TFileProcessingSettings>()),
      FSlots(std::make_unique<TSlotList>()),
      FSlotSelects(std::make_unique<TSlotSelectionList>()) {
    FSlots->SetCount(InitialSlotCount);
    // The default folders are made here (GetAppDataPath makes the data folder itself).
    for (const std::string& folder : {GetDefaultRepositoryPath(), GetDefaultWorkPath()}) {
        std::error_code ec;
        fs::create_directories(folder, ec);
    }
    SetRepositoryPath(GetDefaultRepositoryPath());
    SetWorkPath(GetDefaultWorkPath());
}

TLedrovaAppState::~TLedrovaAppState() = default;

void TLedrovaAppState::SetFolder(std::string& Field, const std::string& Value) {
    if (Value != Field && IsFolder(Value)) Field = Value;
}

void TLedrovaAppState::SaveToStream(TStream& Stream) {
    TRixComponent::SaveToStream(Stream);
    FSlots->SaveToStream(Stream);
    FSlotSelects->SaveToStream(Stream);
}

void TLedrovaAppState::LoadFromStream(TStream& Stream) {
    TRixComponent::LoadFromStream(Stream);
    FSlots->LoadFromStream(Stream);
    FSlotSelects->LoadFromStream(Stream);
}

void TLedrovaAppState::ClearRepository() {
    DeleteFiles(FRepositoryPath, "*.peak*", [](const std::string& Name) {
        for (const char* tail : {".peak", ".peakk", ".peak.part", ".peakk.part"})
            if (EndsWith(Name, tail)) return true;
        return false;
    });
}

void TLedrovaAppState::ClearWork() {
    DeleteFiles(FWorkPath, "*.*", [](const std::string&) { return true; });
}

void AppStateStartup() {
    RegisterClass<TLedrovaAppState>();
    // A nested object, never made by name: registered without a factory.
    RegisterClass(TFileProcessingSettings::StaticClassInfo(), nullptr);
}
