// What the main window's tests share: a window over a fresh application object, its
// boxes answered by recording prompts, its overviews in a scratch repository, and signal
// files made by the tests.
#pragma once

#include <QAction>
#include <QDir>
#include <QItemSelectionModel>
#include <QLabel>
#include <QSettings>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "apps/brevant/app_state.h"
#include "apps/brevant/brevant_app.h"
#include "apps/brevant/brevant_form.h"
#include "apps/brevant/processing_hub.h"
#include "numeric/vector/vec.h"
#include "signalio/browse/signal_browse.h"
#include "tests/apps/brevant/brevant_test_support.h"
#include "signalio/writer/signal_write.h"
#include "platform/settings_path.h"
#include "visual/common/app_paths.h"
#include "tests/support/temp_dir.h"
#include "tests/visual/controls/recording_prompts.h"
#include "visual/slots/slot_list.h"

struct TBrevantFormRig {
    TPromptsScope Prompts;
    TTempDir Dir{"brevant_form"};
    std::unique_ptr<TBrevantApp> App = std::make_unique<TBrevantApp>();
    std::unique_ptr<TBrevantForm> Form;

    TBrevantFormRig() {
        std::filesystem::create_directories(Repository());
        App->State().SetRepositoryPath(Repository());
        Form = std::make_unique<TBrevantForm>(*App);
        Form->resize(1100, 760);
        Form->show();
        Prompts->Messages.clear();
        Prompts->MessageKinds.clear();
    }
    ~TBrevantFormRig() {
        Form.reset();
        App.reset();
    }
    TBrevantForm& F() { return *Form; }
    TSlotList& Slots() { return App->State().Slots(); }
    std::string Repository() const { return (Dir.Path() / "repository").string() + "/"; }
    // Puts a file into the first free slot, as the file selection dialog leaves it, and
    // refreshes the window; answers the slot.
    int Open(const std::string& File, int Channel = 0) {
        const int slot = F().FirstFreeSlot();
        Slots().Items(slot)->SetFileName(File);
        Slots().Items(slot)->SetChannel(Channel);
        F().RefreshSlots();
        WaitForOverviews(F());
        return slot;
    }
    // The overviews' builds end on the event loop, which then draws the navigation chart.
    static void WaitForOverviews(TBrevantForm& Form) {
        TSignalBrowseList& builders = Form.Processing().SignalBrowseList();
        WaitFor([&] {
            for (int i = 0; i < builders.Count(); ++i)
                if (builders.Items(i)->UpdateInProgress()) return false;
            return true;
        });
        QTest::qWait(10);
    }
    int Rows() const { return Form->SlotSelectionList().topLevelItemCount(); }
    // Selects the rows at once, as a click with Ctrl or Shift held leaves them.
    void SelectRows(const std::vector<int>& Rows) {
        QTreeWidget& list = F().SlotSelectionList();
        QItemSelection selection;
        for (int r : Rows) {
            const QModelIndex index = list.model()->index(r, 0);
            selection.select(index, index);
        }
        list.selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    std::string Status(int Panel) const { return Form->StatusPanel(Panel).text().toStdString(); }
};

// The main window's stored values ("Config").
inline std::unique_ptr<QSettings> BrevantConfig() {
    return OpenSettings(ParseRegistryKey("\\Software\\Ostrel Research\\Wavemire - Brevant"), "Config");
}

// Other tests start from no stored values and no per-user configuration.
struct TClearConfig {
    TClearConfig() { Clear(); }
    ~TClearConfig() { Clear(); }
    static void Clear() {
        BrevantConfig()->remove("");
        std::error_code error;
        std::filesystem::remove(GetDefaultConfigFileName(), error);
    }
};

// The defaults file the program's build wrote, put beside this test program for the scope,
// as the build puts it beside the program: a start without a per-user file then loads it.
struct TBuildDefaults {
    std::string Name;
    explicit TBuildDefaults(const std::string& DefaultsFileName)
        : Name(QCoreApplication::applicationDirPath().toStdString() + "/" + DefaultsFileName) {
        std::filesystem::copy_file(WAVEMIRE_BREVANT_DEFAULTS, Name, std::filesystem::copy_options::overwrite_existing);
    }
    ~TBuildDefaults() {
        std::error_code error;
        std::filesystem::remove(Name, error);
    }
};

inline std::string FileBytes(const std::string& FileName) {
    std::ifstream in(FileName, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::string& FileName, const std::string& Bytes) {
    std::ofstream(FileName, std::ios::binary | std::ios::trunc) << Bytes;
}

// A scratch folder for the pictures the tests make (WAVEMIRE_SAVE_PICTURES names another).
inline QString BrevantPictureFolder() {
    const QByteArray named = qgetenv("WAVEMIRE_SAVE_PICTURES");
    const QString folder = named.isEmpty() ? QDir::homePath() + "/pictures" : QString::fromUtf8(named);
    QDir().mkpath(folder);
    return folder;
}

// Writes equally long channels as a float WAV file (the values are kept as they are).
inline void WriteWav(const std::string& Name, const std::vector<std::vector<double>>& Channels, double Fs) {
    std::vector<TVec> vectors(Channels.size());
    std::vector<const TVec*> pointers;
    for (size_t c = 0; c < Channels.size(); ++c) {
        vectors[c].Size(static_cast<int>(Channels[c].size()));
        for (size_t i = 0; i < Channels[c].size(); ++i)
            vectors[c].Values()[i] = static_cast<TSample>(Channels[c][i]);
        pointers.push_back(&vectors[c]);
    }
    SaveSignalFile(pointers, Name, prSingle, Fs);
}

// A mono file of Samples samples of a slow sine at Fs.
inline void WriteSine(const std::string& Name, int Samples, double Fs = 8000, double Amplitude = 0.5) {
    std::vector<double> x(static_cast<size_t>(Samples));
    for (int i = 0; i < Samples; ++i) x[static_cast<size_t>(i)] = Amplitude * std::sin(2 * M_PI * 5 * i / Fs);
    WriteWav(Name, {x}, Fs);
}
