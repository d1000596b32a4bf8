// The main window's slot list and its file actions.
#include <QLineEdit>
#include <QTreeWidget>
#include <filesystem>

#include "apps/brevant/analyzer_settings_form.h"
#include "apps/brevant/app_state.h"
#include "apps/brevant/brevant_form.h"
#include "apps/brevant/detail/form_helpers.h"
#include "apps/brevant/ffmpeg_form.h"
#include "apps/brevant/file_navigation_form.h"
#include "apps/brevant/open_signal_form.h"
#include "apps/brevant/processing_hub.h"
#include "dsp/analysers/analysis_lists.h"
#include "dsp/analysers/cross_spectrum.h"
#include "dsp/buffers/channel_stages.h"
#include "dsp/processing_lists/processing_lists.h"
#include "dsp/spectrum/spectrum_analyzer.h"
#include "numeric/core/errors.h"
#include "platform/user_prompts.h"
#include "signalio/browse/signal_browse.h"
#include "signalio/formats/header_file.h"
#include "signalio/reader/signal_read.h"
#include "signalio/reader/signal_read_list.h"
#include "visual/common/chart_handling.h"
#include "visual/displays/cross_spectrum_charts_form.h"
#include "visual/displays/dual_charts_form.h"
#include "visual/displays/orbital_form.h"
#include "visual/displays/spectrogram_charts_form.h"
#include "visual/displays/spectrogram_processing.h"
#include "visual/slots/slot_list.h"

namespace fs = std::filesystem;

namespace {

// The slot index a row stands for.
constexpr int SlotRole = Qt::UserRole;
// Milliseconds between the overview builders' progress reports.
constexpr int OverviewUpdateInterval = 50;

using brevant_detail::FileExists;

// Moves a file, copying it and deleting the original when the folders lie on different
// file systems. Raises when the target exists (nothing is replaced) or the move fails; a
// failed move leaves the file where it was.
void MoveFile(const fs::path& From, const fs::path& To) {
    std::error_code ec;
    // is_symlink catches a link whose target is gone, for which exists answers false. The test
    // must come before the rename, since a POSIX rename silently replaces an existing file.
    if (fs::exists(To, ec) || fs::is_symlink(To, ec))
        RaiseKorvaneError("Cannot move " + From.string() + ": " + To.string() + " already exists.");
    fs::rename(From, To, ec);
    if (!ec) return;
    // Only a move between file systems goes on to the copy below. Every other error, such as a
    // missing permission, raises here with the source untouched.
    if (ec != std::errc::cross_device_link)
        RaiseKorvaneError("Cannot move " + From.string() + ": " + ec.message());
    fs::copy_file(From, To, fs::copy_options::none, ec);
    // The original is removed only after a complete copy, so from here on ec holds the error of
    // whichever of the two steps failed.
    if (!ec) fs::remove(From, ec);
    if (ec) {
        std::error_code ignored;
        // The copy is taken back only while the original is still there, so the last remaining
        // copy of the data is not deleted.
        if (fs::exists(From, ignored)) fs::remove(To, ignored);
        RaiseKorvaneError("Cannot move " + From.string() + ": " + ec.message());
    }
}

// Moves a signal file into Folder under its own name, its ".header" side file with it.
// Answers the new name; on a failure nothing has moved.
std::string MoveSignalFile(const std::string& File, const fs::path& Folder) {
    // Only the last path component is kept: "/a/run.sig" moved into "/b" becomes "/b/run.sig".
    const fs::path target = Folder / fs::path(File).filename();
    const fs::path side = HeaderFileName(File);
    std::error_code ec;
    // A side name equal to the file itself counts as no side file; otherwise the same file would
    // be moved twice.
    const bool hasSide = side != fs::path(File) && fs::is_regular_file(side, ec);
    const fs::path sideTarget = HeaderFileName(target.string());
    // A clash over the side file's name is found before the first move, while there is nothing to
    // undo yet.
    if (hasSide && fs::exists(sideTarget, ec))
        RaiseKorvaneError("Cannot move " + side.string() + ": " + sideTarget.string() + " already exists.");
    MoveFile(File, target);
    if (hasSide) {
        try {
            MoveFile(side, sideTarget);
        } catch (...) {
            std::error_code ignored;
            // The signal file goes back so that it is not parted from its side file. A plain
            // rename fails across file systems, and MoveFile then copies instead; the bare throw
            // passes on the side file's error.
            fs::rename(target, File, ignored);
            if (ignored) MoveFile(target, File);
            throw;
        }
    }
    return target.string();
}

}  // namespace

// A slot is free when its file name is empty, and the lowest such index wins: with names "a", "",
// "c" the answer is 1. With every slot taken it is -1, which OpenFile reports to the user.
int TBrevantForm::FirstFreeSlot() const {
    const TSlotList& slotList = FState.Slots();
    for (int i = 0; i < slotList.Count(); ++i)
        if (slotList.Items(i)->FileName().empty()) return i;
    return -1;
}

// Brings the objects that work for the slots in step with the slot list. One index addresses the
// same slot in the reader, demultiplexer, overview and analyser lists, so UpdateConnections is
// given the slot list before the loop indexes them.
void TBrevantForm::ReconnectSlots() {
    TSlotList& slotList = FState.Slots();
    FProcessing->UpdateConnections(slotList);
    FSpectrogramWorker->UpdateConnections(&slotList);
    FDual->Charts().SetSlotCount(slotList.Count());
    FSpectrogram->Charts().SetSlotCount(slotList.Count());
    for (int i = 0; i < slotList.Count(); ++i) {
        TSlotItem& slot = *slotList.Items(i);
        TSignalRead& reader = *FProcessing->SignalReadList().Items(i);
        // Every slot goes into its live reader: a file that is gone (or a closed slot)
        // empties the reader and the slot's file name, so the reader lets its file go.
        slot.AssignParamsTo(reader);
        // A name that is already set stays. The default needs the reader's record and channel
        // counts, so it is built after the parameters have reached the reader. Slot 2 with
        // "/data/run.sig", several records and channels, record 1 and channel 0 becomes "Slot2:
        // run.sig, Record = 1, Ch = 0".
        if (!slot.FileName().empty() && slot.Name().empty()) {
            std::string name = "Slot" + std::to_string(i) + ": " + fs::path(slot.FileName()).filename().string();
            if (reader.NumberOfRecords() > 1) name += ", Record = " + std::to_string(slot.RecordNumber());
            if (reader.GetChannelCount() > 1) name += ", Ch = " + std::to_string(slot.Channel());
            slot.SetName(name);
        }
        FProcessing->SignalDemuxList().Items(i)->SetChannel(slot.Channel());
        TSignalBrowse& builder = *FProcessing->SignalBrowseList().Items(i);
        if (slot.FileName().empty()) FProcessing->CloseOverview(i);
        builder.ProgressThread().SetUpdateInterval(OverviewUpdateInterval);
        builder.SetOnProgressUpdate([this](TObject* Sender, TRixProgressEvent Event) { OverviewProgress(Sender, Event); });
        // The handlers capture the form and must not be called after it is gone. The flag passed
        // to ParameterUpdate chooses the analyser list: false for the spectrum analysers, true for
        // the cross spectra.
        FProcessing->SpectrumAnalyzerList().Items(i)->SetOnParameterUpdate([this](TObject*) {
            ShowErrors([this] { ParameterUpdate(false); });
        });
        FProcessing->CrossSpectrumList().Items(i)->SetOnParameterUpdate([this](TObject*) {
            ShowErrors([this] { ParameterUpdate(true); });
        });
    }
}

// Fills the tree anew with the slots whose file exists. Slots without one get no row, so a row
// number is not a slot index: with files in slots 0 and 3, row 1 stands for slot 3. The index is
// therefore stored in the row under SlotRole.
void TBrevantForm::RebuildSlotList() {
    // The flag stays false while code rather than the user changes the selection. The selected row
    // and the checked slots are read before clear(), which deletes the items that hold them.
    FSelectionActionEnabled = false;
    const int selected = SelectedRow();
    std::vector<int> checked = RowsSlots(false, true);
    FSlotList->clear();
    TSlotList& slotList = FState.Slots();
    std::vector<int32_t> rows;
    for (int i = 0; i < slotList.Count(); ++i) {
        TSlotItem& slot = *slotList.Items(i);
        const bool exists = FileExists(slot.FileName());
        slot.SetHasValidData(exists);
        if (!exists) continue;
        auto* item = new QTreeWidgetItem(FSlotList);
        // The item joined the tree in its constructor, so the count already includes it and
        // numbering starts at 1.
        item->setText(0, QString::number(FSlotList->topLevelItemCount()));
        item->setText(1, QString::fromStdString(slot.Name()));
        item->setText(2, QString::fromStdString(slot.FileName()));
        item->setData(0, SlotRole, i);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Check marks are matched by slot index, not by row, so they stay with their slot when
        // rows above it disappear.
        const bool linked = std::find(checked.begin(), checked.end(), i) != checked.end();
        item->setCheckState(0, linked ? Qt::Checked : Qt::Unchecked);
        rows.push_back(i);
    }
    // The selection stays on the same row position; past the end it falls on the last row.
    if (selected >= 0 && FSlotList->topLevelItemCount() > 0)
        SelectRow(std::min(selected, FSlotList->topLevelItemCount() - 1));
    FSelectionActionEnabled = true;
    // This list receives every slot that has a row, not just the highlighted ones; those are
    // stored by SlotSelectionChanged.
    slotList.SetSelectedSlots(rows);
}

// Runs after each change to the slots. The order matters: ReconnectSlots updates readers and
// names, RebuildSlotList shows those names, SlotSelectionChanged derives the current slot from the
// new rows, and the display is drawn last.
void TBrevantForm::RefreshSlots() {
    ReconnectSlots();
    RebuildSlotList();
    if (SelectedRow() < 0 && FSlotList->topLevelItemCount() > 0) {
        FSelectionActionEnabled = false;
        SelectRow(0);
        FSelectionActionEnabled = true;
    }
    SlotSelectionChanged();
    TSlotList& slotList = FState.Slots();
    for (int i = 0; i < slotList.Count(); ++i) {
        TSlotItem& slot = *slotList.Items(i);
        TSignalRead& reader = *FProcessing->SignalReadList().Items(i);
        // A reader whose file is missing is closed along with its overview. One with a negative
        // record position has a file but no place in it yet, so it starts at sample 0 and its slot
        // is activated on the charts. Readers already at a position keep it.
        if (!FileExists(reader.FileName())) {
            DropSlotFile(i);
            slot.SetHasValidData(false);
        } else if (reader.RecordPosition() < 0) {
            slot.SetHasValidData(true);
            FNavigation->MoveToSample(0, i, false);
            FDual->ActivateSlotOnAllCharts(i);
            FOrbital->ActivateSlotOnAllCharts(i);
        }
    }
    ShowDisplay(FActiveDisplay);
}

// Closes the slot's reader and overview but leaves the file name in the slot, which MoveFiles
// still needs for the move that follows.
void TBrevantForm::DropSlotFile(int SlotIndex) {
    FProcessing->SignalReadList().Items(SlotIndex)->CloseFile();
    FProcessing->CloseOverview(SlotIndex);
}

// Answers the topmost selected row whatever order Qt lists the items in: rows 4 and 2 give 2.
// Without a selection it is -1.
int TBrevantForm::SelectedRow() const {
    const QList<QTreeWidgetItem*> items = FSlotList->selectedItems();
    int first = -1;
    for (QTreeWidgetItem* item : items) {
        const int row = FSlotList->indexOfTopLevelItem(item);
        if (first < 0 || row < first) first = row;
    }
    return first;
}

void TBrevantForm::SelectRow(int Row) {
    FSlotList->clearSelection();
    if (QTreeWidgetItem* item = FSlotList->topLevelItem(Row)) {
        item->setSelected(true);
        // NoUpdate moves the current item without touching the selection made just above. A row
        // out of range yields no item and leaves nothing selected.
        FSlotList->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
    }
}

// Answers slot indices in row order. The two filters combine, so a row must pass both when both
// are set, and with neither every row counts.
std::vector<int> TBrevantForm::RowsSlots(bool SelectedOnly, bool CheckedOnly) const {
    std::vector<int> result;
    for (int row = 0; row < FSlotList->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = FSlotList->topLevelItem(row);
        if (SelectedOnly && !item->isSelected()) continue;
        if (CheckedOnly && item->checkState(0) != Qt::Checked) continue;
        result.push_back(item->data(0, SlotRole).toInt());
    }
    return result;
}

// A mode other than selected or linked sets neither filter and therefore yields the slots of all
// rows.
std::vector<int> TBrevantForm::NavRowSlots(TNavChartMode Mode) {
    return RowsSlots(Mode == ncmSelected, Mode == ncmLinked);
}

// Reads the stored selection rather than the tree. The result is a copy, so it stays intact when a
// later refresh empties and refills that list.
std::vector<int> TBrevantForm::NavSelectedSlots() {
    const TIntegerList& list = CurrentSlotSelection().SlotList();
    std::vector<int> result;
    for (int i = 0; i < list.Count(); ++i) result.push_back(list.Items(i));
    return result;
}

// Carries the tree's selection over to the slot list, then updates the overviews, the active
// display and the status bar. If the tree has rows but none is selected, the first one is
// selected.
void TBrevantForm::SlotSelectionChanged() {
    TSlotList& slotList = FState.Slots();
    if (SelectedRow() < 0 && FSlotList->topLevelItemCount() > 0) {
        FSelectionActionEnabled = false;
        SelectRow(0);
        FSelectionActionEnabled = true;
    }
    const std::vector<int> selected = RowsSlots(true, false);
    const int row = SelectedRow();
    // The topmost selected row supplies the current slot. An empty tree gives -1, which callers
    // treat as no slot.
    slotList.SetCurrentSlotIndex(row < 0 ? -1 : FSlotList->topLevelItem(row)->data(0, SlotRole).toInt());
    TIntegerList& selection = CurrentSlotSelection().SlotList();
    selection.SetCount(0);
    if (!selected.empty()) {
        for (int s : selected) selection.Add(s);
    } else if (slotList.CurrentSlotIndex() >= 0) {
        selection.Add(slotList.CurrentSlotIndex());
    }
    FNavigation->OpenOverviews();
    // The comparisons rely on the order of the display enumerators: those before rdWaterfall
    // belong to the dual charts, and rdWaterfall up to rdSpectrogramSurface to the spectrogram
    // window. Inserting a new display elsewhere changes where it is sent.
    if (FActiveDisplay < rdWaterfall) {
        FDual->UpdateTools();
    } else if (FActiveDisplay <= rdSpectrogramSurface) {
        FSpectrogram->UpdateDisplay(&FSpectrogramWorker->SpectrogramList(), FActiveDisplay);
    } else if (FActiveDisplay == rdOrbital) {
        FOrbital->UpdateTools();
    } else if (FActiveDisplay == rdCrossSpectral) {
        FCross->UpdateTools();
    }
    UpdateStatusBar();
}

// ---------------------------------------------------------------------------------
// File actions

void TBrevantForm::OpenFile() {
    const int index = FirstFreeSlot();
    if (index < 0) {
        UserPrompts().ShowMessageBox("No more free slots!", TMessageKind::mkError);
        return;
    }
    TSlotItem& slot = *FState.Slots().Items(index);
    try {
        // A cancelled dialogue ends here without a refresh.
        if (!FOpenSignal->ExecuteWithOpenFile(&slot)) return;
        FDual->ActivateSlotOnAllCharts(index);
        FOrbital->ActivateSlotOnAllCharts(index);
        RefreshSlots();
    } catch (const std::exception& e) {
        // An empty name makes the slot free again for FirstFreeSlot after a failed opening.
        slot.SetFileName(std::string());
        UserPrompts().ShowMessageBox(e.what(), TMessageKind::mkError);
    }
}

void TBrevantForm::ConvertAndOpen() {
    // The dialogue, the extraction and the opening run the event loop.
    const TOwnWait wait(*this);
    if (!FFFMPEGForm->Execute()) return;
    // The path is handed over before OpenFile, which runs the dialogue that receives it.
    FOpenSignal->SetLastPath(FFFMPEGForm->PathEdit()->text().toStdString());
    OpenFile();
}

void TBrevantForm::ReconfigureFile() {
    TSlotItem* slot = FState.Slots().CurrentSlot();
    if (!slot) return;
    // The lists are refreshed only when the dialogue reports success; without a current slot
    // nothing is shown at all.
    if (FOpenSignal->Execute(slot)) RefreshSlots();
}

void TBrevantForm::CloseFile() {
    TSlotList& slotList = FState.Slots();
    TSlotItem* slot = slotList.CurrentSlot();
    if (!slot) return;
    slot->Reset();
    // The worker is reset while the index still names the closed slot, because RefreshSlots may
    // make another slot current.
    FSpectrogramWorker->Reset(slotList.CurrentSlotIndex());
    RefreshSlots();
}

void TBrevantForm::DeleteFiles() {
    if (!UserPrompts().AskYesNo("Are you sure you want to delete selected files?")) return;
    TSlotList& slotList = FState.Slots();
    std::vector<std::string> files;
    for (int s : NavSelectedSlots()) {
        if (s < 0 || s >= slotList.Count()) continue;
        // The name is saved first, since Reset clears the slot. The files themselves are removed
        // after RefreshSlots, when the readers have let them go.
        files.push_back(slotList.Items(s)->FileName());
        slotList.Items(s)->Reset();
    }
    RefreshSlots();
    std::error_code ec;
    for (const std::string& f : files)
        if (!f.empty()) fs::remove(f, ec);
    // Every overview file of the repository goes: they are rebuilt when needed.
    FState.ClearRepository();
}

void TBrevantForm::MoveFiles() {
    TFileChoice choice;
    choice.Title = "Move files";
    choice.Filter = "All (*.*)|*.*";
    choice.FileName = "JustSomeName";
    if (!UserPrompts().ChooseSaveFile(choice)) return;
    // Only the folder of the chosen path counts: "/data/out/JustSomeName" gives "/data/out", and
    // each file keeps its own name.
    const fs::path folder = fs::path(choice.FileName).parent_path();
    TSlotList& slotList = FState.Slots();
    for (int s : NavSelectedSlots()) {
        if (s < 0 || s >= slotList.Count()) continue;
        TSlotItem& slot = *slotList.Items(s);
        if (slot.FileName().empty()) continue;
        // Reader and overview are closed before the move so that they do not hold the file open
        // during it.
        DropSlotFile(s);
        // The slot follows its file only when the file has moved.
        ShowErrors([&] { slot.SetFileName(MoveSignalFile(slot.FileName(), folder)); });
    }
    // Puts the slots back into the readers closed above, whether or not their files moved.
    RefreshSlots();
}

void TBrevantForm::FileSettings() {
    FAnalyzerSettings->Execute();
    RefreshSlots();
}

void TBrevantForm::FileNavigation() {
    const int index = FState.Slots().CurrentSlotIndex();
    // Without a current slot the dialogue receives a null reader. It is shown without blocking, so
    // the main window stays usable.
    FNavigationDialog->UpdateDisplay(index >= 0 ? FProcessing->SignalReadList().Items(index) : nullptr);
    FNavigationDialog->show();
    FNavigationDialog->raise();
}

// ---------------------------------------------------------------------------------
// Parameter changes of the live and cross analysers

void TBrevantForm::ParameterUpdate(bool Cross) {
    // Takes the current slot's analyser as the source of the settings. With slot 1 current and 1,
    // 3 and 4 selected, the settings go to 3 and 4, and then all three are recalculated. Without a
    // current slot nothing happens.
    TSlotList& slotList = FState.Slots();
    const int current = slotList.CurrentSlotIndex();
    const std::vector<int> selected = NavSelectedSlots();
    if (current < 0) return;
    if (selected.size() > 1) {
        std::vector<int> others;
        for (int s : selected)
            if (s != current) others.push_back(s);
        // Only the selected slots take the settings, not the whole list.
        TRixComponentList& list = Cross ? static_cast<TRixComponentList&>(FProcessing->CrossSpectrumList())
                                        : static_cast<TRixComponentList&>(FProcessing->SpectrumAnalyzerList());
        list.Propagate(current, others);
    }
    for (int s : selected) {
        if (Cross) {
            // A cross spectrum takes two steps, Update and then UpdateSpectrum, where a spectrum
            // analyser needs only the first.
            FProcessing->CrossSpectrumList().Items(s)->Update();
            FProcessing->CrossSpectrumList().Items(s)->UpdateSpectrum();
        } else {
            FProcessing->SpectrumAnalyzerList().Items(s)->Update();
        }
    }
}
