/*
 * Generates test signals on several channels, shows each one's waveform and spectrum, and plays up
 * to two of them. At rest the generators feed the analysers and the signal chart directly. During
 * playback the played generators feed rate converters, buffers, a multiplexer and the sound
 * output, while their displays read monitors that a timer fills from that output. RebuildChannels
 * keeps rows, generators, analysers, chart items and series in step, so one index means the same
 * channel in all of them. FBuilding silences the widget handlers while code changes the widgets,
 * and FPlaying locks the channel count.
 */
#include "apps/brevant/signal_generator_unit_form.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSpinBox>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

#include "apps/brevant/app_state.h"
#include "apps/brevant/detail/form_helpers.h"
#include "dsp/analysers/analysis_lists.h"
#include "dsp/processing_lists/processing_lists.h"
#include "numeric/core/errors.h"
#include "platform/exceptions.h"
#include "platform/streams.h"
#include "platform/user_prompts.h"
#include "signalio/audio/signal_out.h"
#include "signalio/audio/signal_timer.h"
#include "visual/common/chart_tool_settings.h"
#include "visual/editors/signal_dialogs.h"
#include "visual/series/analysis_chart.h"
#include "visual/series/fast_line_series.h"

namespace {

// Runs Action on every resize of the object it watches.
class TResizeWatch : public QObject {
public:
    TResizeWatch(QObject* Parent, std::function<void()> Action) : QObject(Parent), FAction(std::move(Action)) {}

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        // The panel already has its new size when this event arrives, so the action can read it.
        // The base filter answers false, which lets the event go on to the widget.
        if (Event->type() == QEvent::Resize) FAction();
        return QObject::eventFilter(Watched, Event);
    }

private:
    std::function<void()> FAction;
};

// A caption and its box on the next row of Rows.
QComboBox* LabelledBox(QGridLayout& Rows, const char* Caption, const QString& Hint, const QStringList& Items,
                       const QString& Text) {
    // A grid reports one row even when only row 0 is filled, so after the channel box in row 0 the
    // first call lands in row 1 and the next in row 2.
    const int row = Rows.rowCount();
    Rows.addWidget(new QLabel(Caption), row, 0);
    auto* box = new QComboBox;
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);  // a typed value is taken, not listed
    box->addItems(Items);
    box->setCurrentText(Text);
    box->setToolTip(Hint);
    Rows.addWidget(box, row, 1);
    return box;
}

// The name is the key by which a channel's series is found again: prefix SignalChannel and channel
// 3 give SignalChannel3. Creating, finding and deleting must use the same prefix.
std::string ChannelSeriesName(const char* Prefix, int Channel) { return Prefix + std::to_string(Channel); }

// The series the chart holds under Name, or null.
TRixFastLineSeries* FindSeries(const TChart& Chart, const std::string& Name) {
    for (int i = 0; i < Chart.SeriesCount(); ++i)
        if (auto* s = dynamic_cast<TRixFastLineSeries*>(Chart.Series(i)); s && s->Name() == Name) return s;
    return nullptr;
}

using brevant_detail::MakeSeries;

// These helpers write and read the raw bytes in the machine's own order, 4 for an integer and 8
// for a double; reading must follow the order of writing exactly.
void Int32Out(TStream& Dst, int32_t V) { Dst.WriteBuffer(&V, sizeof V); }
void DoubleOut(TStream& Dst, double V) { Dst.WriteBuffer(&V, sizeof V); }
int32_t Int32In(TStream& Src) {
    int32_t v;
    Src.ReadBuffer(&v, sizeof v);
    return v;
}
double DoubleIn(TStream& Src) {
    double v;
    Src.ReadBuffer(&v, sizeof v);
    return v;
}

// Fifteen significant digits give back a decimal as it was typed: 44100 stays 44100 and 0.1 stays
// 0.1, without the rounding tail that 17 digits would show.
std::string NumberText(double V) {
    char text[40];
    std::snprintf(text, sizeof text, "%.15g", V);
    return text;
}

}  // namespace

// Every component is made under FOwner, which lets the destructor free them all in one step. The
// widgets belong to the panel instead.
TSignalGeneratorUnitForm::TSignalGeneratorUnitForm(const TLedrovaAppState& State)
    : FState(State), FOwner(std::make_unique<TComponent>(nullptr)) {
    TComponent* owner = FOwner.get();
    FGenerators = new TSignalGeneratorList(owner);
    FGenerators->SetName("SignalGenerators");
    FGenerators->SetPropagateTemplate(true);
    // A generator's new settings (its sound's name among them) reach the rows and series.
    FGenerators->SetOnParameterUpdate([this](TObject*) {
        // RebuildChannels itself changes generator settings; without the flag, a notification
        // raised by that would enter it again.
        if (!FBuilding) ShowErrors([this] { RebuildChannels(FGenerators->Count()); });
    });
    FAnalyzers = new TSpectrumAnalyzerList(owner);
    FAnalyzers->SetName("SpectrumAnalyzerList");
    FConverters = new TSignalRateConverterList(owner);
    FConverters->SetName("SignalRateConverterList");
    FBuffers = new TSignalBufferList(owner);
    FBuffers->SetName("SignalBufferList");
    FMux = new TSignalMux(owner);
    FMux->SetName("SignalMux");
    FSignalOut = new TSignalOut(owner);
    FSignalOut->SetName("SignalOut");
    FMonitors = new TSignalList(owner);
    FMonitors->SetName("MonitorList");
    FTimer = new TSignalTimer(owner);
    FTimer->SetOnTimer([this](TObject*) { TimerTick(); });

    FSpectrumChart = MakeSpectrumChart(owner);
    FSignalChart = MakeSignalChart(owner);

    FGeneratorDialog = new TSignalGeneratorDialog(owner);
    FGeneratorDialog->SetSourceList(FGenerators);
    FGeneratorDialog->SetOnParameterUpdate([this](TObject*) { ShowErrors([this] { ParameterUpdated(false); }); });
    FAnalyzerDialog = new TSpectrumAnalyzerDialog(owner);
    FAnalyzerDialog->SetSourceList(FAnalyzers);
    FAnalyzerDialog->SetOnParameterUpdate([this](TObject*) { ShowErrors([this] { ParameterUpdated(true); }); });

    // The panel: boxes and the channel list on the left, the spectrum chart over the
    // signal chart on the right, each under its tool bar.
    FPanel = new QWidget;
    auto* panelLayout = new QHBoxLayout(FPanel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    auto* left = new QWidget;
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(2, 2, 2, 2);
    // One caption and box a row: side by side the three do not fit the panel's width and
    // would be cut (a frequency of 44100 read as "100").
    auto* boxes = new QGridLayout;
    boxes->addWidget(new QLabel("Channels:"), 0, 0);
    FChannelsEdit = new QSpinBox;
    FChannelsEdit->setRange(1, MaxChannels);
    FChannelsEdit->setValue(2);
    FChannelsEdit->setToolTip("Total number of different channels");
    boxes->addWidget(FChannelsEdit, 0, 1);
    FFsBox = LabelledBox(*boxes, "FS:", "Sampling frequency of generated signal",
                         {"64", "128", "256", "512", "1024", "2048", "4096", "8192", "11025", "16384", "44100",
                          "88200", "96000"},
                         "44100");
    FSamplesBox = LabelledBox(*boxes, "Samples:", "Samples analyzed and displayed on charts",
                              {"32", "64", "128", "256", "512", "1024", "2048", "4096", "8192", "16384", "32768"},
                              "4096");
    boxes->setColumnStretch(2, 1);  // the boxes keep their own width
    leftLayout->addLayout(boxes);
    FChannelList = new QTreeWidget;
    FChannelList->setHeaderLabels({"Ch #", "Signal"});
    FChannelList->setRootIsDecorated(false);
    FChannelList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    leftLayout->addWidget(FChannelList, 1);
    left->setMaximumWidth(300);
    panelLayout->addWidget(left);

    FChartArea = new QWidget;
    auto* chartLayout = new QVBoxLayout(FChartArea);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    chartLayout->setSpacing(0);
    auto* upper = new QWidget;
    auto* upperLayout = new QVBoxLayout(upper);
    upperLayout->setContentsMargins(0, 0, 0, 0);
    FSpectrumBar = MakeSpectrumChartBar(owner, *FSpectrumChart, "Editing spectrum chart...", upper);
    FGeneratorEditorAction = FSpectrumBar.Bar->addAction("Signal generator editor");
    FGeneratorEditorAction->setToolTip("Signal generator editor");
    upperLayout->addWidget(FSpectrumBar.Bar);
    // A chart that has no widget is left out, and its tool bar still takes its place.
    if (QWidget* w = FSpectrumChart->Widget()) upperLayout->addWidget(w, 1);
    FLowerHalf = new QWidget;
    auto* lowerLayout = new QVBoxLayout(FLowerHalf);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    FSignalBar = MakeSignalChartBar(owner, *FSignalChart, "Editing signal chart...", FLowerHalf);
    lowerLayout->addWidget(FSignalBar.Bar);
    if (QWidget* w = FSignalChart->Widget()) lowerLayout->addWidget(w, 1);
    // Only the upper half stretches. The lower half gets a fixed height from ResizePanel, so the
    // two share the panel evenly.
    chartLayout->addWidget(upper, 1);
    chartLayout->addWidget(FLowerHalf);
    panelLayout->addWidget(FChartArea, 1);
    // The watch is a child of the panel and is deleted with it.
    FPanel->installEventFilter(new TResizeWatch(FPanel, [this] { ResizePanel(); }));

    // The handlers are connected after the boxes have their first values, so building the form
    // runs none of them.
    QObject::connect(FChannelsEdit, &QSpinBox::valueChanged, [this](int N) {
        if (!FBuilding) ShowErrors([&] { SetChannelCount(N); });
    });
    // The text changes with each key, so typing 8192 applies 8, 81, 819 and 8192 in turn; a text
    // that is no usable number on the way leaves the generators' rate alone.
    QObject::connect(FFsBox, &QComboBox::currentTextChanged, [this] {
        if (!FBuilding) ShowErrors([this] { FsChanged(); });
    });
    QObject::connect(FSamplesBox, &QComboBox::currentTextChanged, [this] {
        if (!FBuilding) ShowErrors([this] { SamplesChanged(); });
    });
    QObject::connect(FChannelList, &QTreeWidget::itemChanged, [this](QTreeWidgetItem* Row, int Column) {
        // The signal fires for any change to a row, its texts included; the check mark is in
        // column 0, so changes to the signal name are passed over.
        if (!FBuilding && Column == 0) ShowErrors([&] { ChannelChecked(Row); });
    });
    QObject::connect(FChannelList, &QTreeWidget::itemSelectionChanged, [this] {
        if (!FBuilding) ShowErrors([this] { SelectionChanged(); });
    });
    QObject::connect(FChannelList, &QTreeWidget::itemDoubleClicked, [this] { OpenGeneratorEditor(); });
    QObject::connect(FGeneratorEditorAction, &QAction::triggered, [this] { OpenGeneratorEditor(); });

    // Generator 0's settings go to every generator; every analyser starts without DC
    // removal and with the rectangular window.
    FGenerators->SetCount(2);
    FAnalyzers->SetInputs(FGenerators);
    FAnalyzers->MatchCount();
    FGenerators->Propagate(0);
    for (int i = 0; i < FAnalyzers->Count(); ++i) {
        FAnalyzers->Items(i)->SetDCDump(false);
        FAnalyzers->Items(i)->SetWindow(wtRectangular);
    }
    ShowChartSettings(FSpectrumBar, *FSpectrumChart);
    ShowChartSettings(FSignalBar, *FSignalChart);
}

TSignalGeneratorUnitForm::~TSignalGeneratorUnitForm() {
    // The timer goes first so that no tick reads the output while it is taken down, and the output
    // stops before the generators it draws from are freed.
    FTimer->SetEnabled(false);
    FSignalOut->StopAtOnce();
    // The charts' widgets live in the panel's layout: they go with the charts.
    FOwner.reset();
    // The pointer is null if the panel has already gone with the widget it was placed in, and
    // deleting null does nothing.
    delete FPanel.data();
}

int TSignalGeneratorUnitForm::ChannelCount() const { return FGenerators->Count(); }

// Answers 0 for any text that is not a usable rate, such as an empty box, "-5" or "inf"; callers
// take 0 as "keep the present rate".
double TSignalGeneratorUnitForm::FsOfBox() const {
    bool ok = false;
    const double fs = FFsBox->currentText().trimmed().toDouble(&ok);
    // Zero, negative or infinite rates would give the converters no usable factor.
    return ok && std::isfinite(fs) && fs > 0 ? fs : 0;
}

// Answers 0 for text that is no whole number from 1 to MaxSamples, so "40.5" and "0" both leave
// the present length in force.
int TSignalGeneratorUnitForm::SamplesOfBox() const {
    bool ok = false;
    const int n = FSamplesBox->currentText().trimmed().toInt(&ok);
    return ok && n > 0 && n <= MaxSamples ? n : 0;
}

// Moves the one panel to its new place. The rows are built on the first call only; later calls
// keep them with their check marks and just refresh the signals.
void TSignalGeneratorUnitForm::SwitchDisplay(QWidget* aParent, TSlotList* aSlots) {
    MovePanel(*FPanel, aParent);
    FSlots = aSlots;
    if (FChannelList->topLevelItemCount() == 0) RebuildChannels(FChannelsEdit->value());
    ResyncAndPull();
}

void TSignalGeneratorUnitForm::SetChannelCount(int Count) {
    // The played channels are wired by index to converters and monitors, so the count must not
    // change under them.
    if (FPlaying) return;
    Count = std::clamp(Count, 1, MaxChannels);
    // The values already agree when the spin box made the call. Otherwise it is corrected under
    // FBuilding, so that its signal does not call this method again.
    if (FChannelsEdit->value() != Count) {
        FBuilding = true;
        FChannelsEdit->setValue(Count);
        FBuilding = false;
    }
    RebuildChannels(Count);
    FAnalyzers->UpdateNotify();
    FGenerators->UpdateNotify();
}

// Brings every per-channel part to Count and can be run again with the same count, as happens when
// a generator's settings change: existing rows keep their check marks and existing series are
// reused.
void TSignalGeneratorUnitForm::RebuildChannels(int Count) {
    FBuilding = true;
    // Clears the flag on every way out, an exception included. It sets false, not the earlier
    // value, so a caller that had set FBuilding must set it again for later widget changes.
    struct TDone {
        bool& Flag;
        ~TDone() { Flag = false; }
    } done{FBuilding};
    TSpectrumTeeCollection& spectrumItems = FSpectrumChart->Spectrums();
    TSignalTeeCollection& signalItems = FSignalChart->Signals();
    // Rows and series above the new count go first, from the last down.
    const int old = std::max({FChannelList->topLevelItemCount(), spectrumItems.Count(), signalItems.Count()});
    for (int n = old - 1; n >= Count; --n) {
        // A channel without a series yields null here, and deleting null does nothing.
        delete FindSeries(*FSpectrumChart, ChannelSeriesName("SpectrumChannel", n));
        delete FindSeries(*FSignalChart, ChannelSeriesName("SignalChannel", n));
        // The start index is the largest of three counts, so there may be no row n.
        // takeTopLevelItem hands the row over, which is why it is deleted here.
        if (n < FChannelList->topLevelItemCount()) delete FChannelList->takeTopLevelItem(n);
    }
    FGenerators->SetCount(Count);
    FAnalyzers->SetCount(Count);
    // While playing, the played channels' analysers and signal items read the monitors
    // (the count is locked then).
    if (!FPlaying) {
        FAnalyzers->SetInputs(FGenerators);
        FAnalyzers->MatchCount();
    }
    while (spectrumItems.Count() < Count) spectrumItems.Add();
    while (spectrumItems.Count() > Count) spectrumItems.Delete(spectrumItems.Count() - 1);
    while (signalItems.Count() < Count) signalItems.Add();
    while (signalItems.Count() > Count) signalItems.Delete(signalItems.Count() - 1);

    // Either value is 0 when its box holds unusable text; the loop then leaves that setting of the
    // generators as it is.
    const double fs = FsOfBox();
    const int length = SamplesOfBox();
    for (int n = 0; n < Count; ++n) {
        TSignalGenerator& g = *FGenerators->Items(n);
        if (length > 0) g.SetLength(length);
        if (fs > 0) g.SetSamplingFrequency(fs);
        // The loop counts up, so at a missing row n equals the row count, and the new item, which
        // the tree appends, becomes row n. Only new channels are checked and zeroed here.
        if (n >= FChannelList->topLevelItemCount()) {
            auto* row = new QTreeWidgetItem(FChannelList);
            row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
            row->setCheckState(0, Qt::Checked);
            g.Data().SetZero();
            FAnalyzers->Items(n)->Amplt().SetZero();
            FAnalyzers->Items(n)->Phase().SetZero();
        }
        QTreeWidgetItem* row = FChannelList->topLevelItem(n);
        row->setText(0, QString::number(n));
        row->setText(1, QString::fromStdString(g.Sounds().TemplateName()));
        const std::string caption = "Channel " + std::to_string(n);
        TSpectrumTeeItem& spectrumItem = *spectrumItems.Items(n);
        TSignalTeeItem& signalItem = *signalItems.Items(n);
        spectrumItem.SetCaption(caption);
        signalItem.SetCaption(caption);
        TRixFastLineSeries* spectrum = FindSeries(*FSpectrumChart, ChannelSeriesName("SpectrumChannel", n));
        if (!spectrum)
            spectrum = MakeSeries(FOwner.get(), *FSpectrumChart, ChannelSeriesName("SpectrumChannel", n), caption);
        TRixFastLineSeries* signal = FindSeries(*FSignalChart, ChannelSeriesName("SignalChannel", n));
        if (!signal) signal = MakeSeries(FOwner.get(), *FSignalChart, ChannelSeriesName("SignalChannel", n), caption);
        // Both charts show a channel in one colour, with the spectrum series as the source.
        signal->SetSeriesColor(spectrum->SeriesColor());
        const bool visible = row->checkState(0) == Qt::Checked;
        spectrum->SetActive(visible);
        signal->SetActive(visible);
        spectrumItem.SetSeries(spectrum);
        signalItem.SetSeries(signal);
        // The spectrum item stays on its analyser even during playback, since the analyser's own
        // input is what moves to the monitor. The signal item reads its source directly and has to
        // be switched itself.
        spectrumItem.SetInput(FAnalyzers->Items(n));
        if (!FPlaying) signalItem.SetInput(FGenerators->Items(n));
    }
}

void TSignalGeneratorUnitForm::FsChanged() {
    const double fs = FsOfBox();
    if (fs > 0) {
        // The factor is output rate over generator rate: playback at 44100 with generators at
        // 22050 gives 2. All converters get the same factor, so it does not matter that converter
        // n may serve another channel than n.
        const double factor = FState.PlaybackFrequency() / fs;
        for (int n = 0; n < FGenerators->Count(); ++n) {
            FGenerators->Items(n)->SetSamplingFrequency(fs);
            if (n < FConverters->Count()) FConverters->Items(n)->SetFactor(factor);
        }
    }
    ResyncAndPull();
}

void TSignalGeneratorUnitForm::SamplesChanged() {
    if (const int length = SamplesOfBox(); length > 0)
        for (int n = 0; n < FGenerators->Count(); ++n) FGenerators->Items(n)->SetLength(length);
    ResyncAndPull();
}

// The generators are resynchronised before the analysers pull, so the spectra come from signals
// that share one start.
void TSignalGeneratorUnitForm::ResyncAndPull() {
    for (int n = 0; n < FGenerators->Count(); ++n) FGenerators->Items(n)->ResyncAll();
    FAnalyzers->Pull();
}

void TSignalGeneratorUnitForm::ChannelChecked(QTreeWidgetItem* Row) {
    const int n = FChannelList->indexOfTopLevelItem(Row);
    // A row that is not in the top level of the list gives -1 and has no channel to switch.
    if (n < 0) return;
    const bool visible = Row->checkState(0) == Qt::Checked;
    if (TChartSeries* s = FSpectrumChart->Spectrums().Items(n)->Series()) s->SetActive(visible);
    if (TChartSeries* s = FSignalChart->Signals().Items(n)->Series()) s->SetActive(visible);
}

// Keeps two things apart: all selected rows, to which ParameterUpdated copies an edit, and the
// current row, which the editors and mark tools work on. With rows 1 and 3 selected and 3 current,
// the dialogs edit 3 and the edit also reaches 1.
void TSignalGeneratorUnitForm::SelectionChanged() {
    FSelChList.clear();
    for (int n = 0; n < FChannelList->topLevelItemCount(); ++n)
        if (FChannelList->topLevelItem(n)->isSelected()) FSelChList.push_back(n);
    const int current = FChannelList->indexOfTopLevelItem(FChannelList->currentItem());
    // Without a current row the index is -1, and the tools and dialogs stay on their former
    // channel.
    if (current < 0) return;
    BindSpectrumMarkTool(*FSpectrumChart, current);
    BindSignalMarkTool(*FSignalChart, current);
    FGeneratorDialog->SetSourceListIndex(current);
    FAnalyzerDialog->SetSourceListIndex(current);
}

// Copies an edit made in either dialog to the other selected channels: with 0, 2 and 3 selected
// and 2 edited, the targets are 0 and 3.
void TSignalGeneratorUnitForm::ParameterUpdated(bool FromAnalyzer) {
    const int edited = FromAnalyzer ? FAnalyzerDialog->SourceListIndex() : FGeneratorDialog->SourceListIndex();
    // Testing against the generator count serves the analysers too, because RebuildChannels gives
    // both lists the same count.
    if (edited < 0 || edited >= FGenerators->Count()) return;
    std::vector<int> others;
    for (int n : FSelChList)
        if (n != edited && n < FGenerators->Count()) others.push_back(n);
    if (FromAnalyzer) {
        // The qualified name selects the base list's form that takes the target channels.
        FAnalyzers->TRixComponentList::Propagate(edited, others);
        for (int n : others) FAnalyzers->Items(n)->Update();
        FAnalyzers->Items(edited)->Update();
        return;
    }
    FGenerators->TRixComponentList::Propagate(edited, others);
    // The edited channel joins after the copying, so it is not its own target but is still
    // resynchronised and redrawn with the rest.
    others.push_back(edited);
    for (int n : others) {
        FGenerators->Items(n)->ResyncAll();
        FAnalyzers->Items(n)->Pull();
        if (QTreeWidgetItem* row = FChannelList->topLevelItem(n))
            row->setText(1, QString::fromStdString(FGenerators->Items(n)->Sounds().TemplateName()));
    }
}

void TSignalGeneratorUnitForm::OpenGeneratorEditor() {
    ShowErrors([this] { FGeneratorDialog->Execute(); });
}

// Wires the sound chain for the first two checked channels, moves their displays to the monitors
// and starts the output and then the timer. With 0, 2 and 5 checked, 0 and 2 are played.
void TSignalGeneratorUnitForm::StartPlayback() {
    if (FPlaying) return;
    FPlayChList.clear();
    for (int n = 0; n < FChannelList->topLevelItemCount() && FPlayChList.size() < 2; ++n)
        if (FChannelList->topLevelItem(n)->checkState(0) == Qt::Checked) FPlayChList.push_back(n);
    if (FPlayChList.empty()) {
        UserPrompts().ShowMessage("Channels to be played back have to be marked (visible)!");
        return;
    }
    const int played = static_cast<int>(FPlayChList.size());
    const double playbackFs = FState.PlaybackFrequency();
    FConverters->SetCount(played);
    FMonitors->SetCount(played);
    FSignalOut->SetSamplingFrequency(playbackFs);
    FSignalOut->SetChannelCount(played);
    // With channels 1 and 3 played, converter 0 must read generator 1 and converter 1 generator 3,
    // so inputs are set one by one in the loop below instead of list to list.
    FConverters->SetInputs(nullptr);
    FConverters->SetContinuous(false);
    FAnalyzers->SetInputs(nullptr);
    FBuffers->SetInputs(FConverters);
    FMux->SetInputList(FBuffers);
    FMux->MatchInputs();
    FSignalOut->SetInput(FMux);

    // Generator 0 stands for all, since the two boxes give every generator the same rate and
    // length.
    const double fs = FGenerators->Items(0)->SamplingFrequency();
    const int samples = FGenerators->Items(0)->Length();
    for (int i = 0; i < played; ++i) {
        const int g = FPlayChList[static_cast<size_t>(i)];
        FBuffers->Items(i)->SetLength(FSignalOut->RecomendedBufferLength());
        TSignalRateConverter& converter = *FConverters->Items(i);
        converter.SetInput(FGenerators->Items(g));
        converter.SetFactor(playbackFs / fs);
        converter.SetRipple(1e-6);
        // A monitor takes the generators' length, so the displays keep their frame size during
        // playback.
        FMonitors->Items(i)->SetLength(samples);
        FSignalChart->Signals().Items(g)->SetInput(FMonitors->Items(i));
        FAnalyzers->Items(g)->SetInput(FMonitors->Items(i));
    }
    // The first converter moves every played generator on by one block, so the channels
    // stay in step; the others read what it left.
    FConverters->Items(0)->SetOnBeforeUpdate([this](TObject*) {
        for (int g : FPlayChList)
            if (g < FGenerators->Count()) FGenerators->Items(g)->Update();
    });
    // Only converter 0 may drive the generators; a second handler would move each of them on twice
    // per block.
    for (int i = 1; i < played; ++i) FConverters->Items(i)->SetOnBeforeUpdate(nullptr);

    // The check marks chose the channels and the monitors have taken their length, so these
    // controls are locked. The rate box stays open because FsChanged passes a new factor to the
    // converters.
    FChannelList->setEnabled(false);
    FSamplesBox->setEnabled(false);
    FChannelsEdit->setEnabled(false);
    FPlaying = true;
    try {
        FSignalOut->Start();
    } catch (...) {
        // The displays are already on the monitors here, so a failed start is undone in full
        // before the error goes on to the caller.
        StopPlayback();
        throw;
    }
    FTimer->SetFrequency(FState.FramesPerSecond());
    FTimer->SetEnabled(true);
}

// Puts every signal item and analyser back on its own generator, played or not, and unlocks the
// controls. The timer and output stop first, so nothing reads the chain while it is rewired.
void TSignalGeneratorUnitForm::StopPlayback() {
    FTimer->SetEnabled(false);
    FSignalOut->StopAtOnce();
    FPlaying = false;
    TSignalTeeCollection& signalItems = FSignalChart->Signals();
    for (int n = 0; n < signalItems.Count() && n < FGenerators->Count(); ++n)
        signalItems.Items(n)->SetInput(FGenerators->Items(n));
    FAnalyzers->SetInputs(FGenerators);
    FAnalyzers->MatchCount();
    FChannelList->setEnabled(true);
    FSamplesBox->setEnabled(true);
    FChannelsEdit->setEnabled(true);
    FAnalyzers->Pull();
}

// Fills the monitors from the output and redraws the played channels; with one channel the second
// monitor is null.
void TSignalGeneratorUnitForm::TimerTick() {
    if (!FPlaying || FPlayChList.empty()) return;
    if (FPlayChList.size() == 1) {
        FSignalOut->MonitorData(FMonitors->Items(0), nullptr);
    } else {
        FSignalOut->MonitorData(FMonitors->Items(0), FMonitors->Items(1));
    }
    // Monitors are counted by place in the play list, analysers by channel: with 1 and 3 played,
    // monitor 1 belongs to analyser 3.
    for (size_t i = 0; i < FPlayChList.size(); ++i) {
        FMonitors->Items(static_cast<int>(i))->UpdateNotify();
        FAnalyzers->Items(FPlayChList[i])->Pull();
    }
}

void TSignalGeneratorUnitForm::ResizePanel() {
    // Integer halves: a panel 501 high gives the lower half 250, and the upper one stretches over
    // the rest.
    if (FPanel) FLowerHalf->setFixedHeight(FPanel->height() / 2);
}

// Writes count, rate and length, 4 + 8 + 4 = 16 bytes, then the generator and analyser templates.
// LoadFromStream must read in this same order.
void TSignalGeneratorUnitForm::SaveToStream(TStream& Dst) {
    Int32Out(Dst, FGenerators->Count());
    DoubleOut(Dst, FGenerators->Items(0)->SamplingFrequency());
    Int32Out(Dst, FGenerators->Items(0)->Length());
    FGenerators->SaveTemplateToStream(Dst);
    FAnalyzers->SaveTemplateToStream(Dst);
}

// Reads and checks everything before it touches the display, so a stream that raises on the way
// leaves channels, settings and playback as they were.
void TSignalGeneratorUnitForm::LoadFromStream(TStream& Src) {
    const int32_t count = Int32In(Src);
    const double fs = DoubleIn(Src);
    const int32_t length = Int32In(Src);
    if (count < 1 || count > MaxChannels)
        throw EReadError("Signal generator display: channel count " + std::to_string(count) + " outside 1 .. 16");
    // The finite test is needed beside the sign test: NaN <= 0 is false, and infinity is above 0.
    if (!std::isfinite(fs) || fs <= 0)
        throw EReadError("Signal generator display: sampling frequency " + NumberText(fs) + " is not above 0");
    if (length <= 0 || length > MaxSamples)
        throw EReadError("Signal generator display: sample count " + std::to_string(length) + " outside 1 .. " +
                         std::to_string(MaxSamples));
    // Both templates are read into scratch lists first: a damaged second one leaves the
    // display as it was.
    TSignalGeneratorList generators(nullptr);
    TSpectrumAnalyzerList analyzers(nullptr);
    generators.LoadTemplateFromStream(Src);
    analyzers.LoadTemplateFromStream(Src);
    // The source has been read past both templates by now, so the scratch lists write them to
    // memory and the real lists read them from there.
    TMemoryStream copy;
    generators.SaveTemplateToStream(copy);
    analyzers.SaveTemplateToStream(copy);
    // Writing left the position at the end; reading has to start at the beginning.
    copy.SetPosition(0);
    // Playback has to end before the rebuild, because RebuildChannels leaves the inputs alone
    // while FPlaying is set.
    if (FPlaying) StopPlayback();
    FGenerators->LoadTemplateFromStream(copy);
    FAnalyzers->LoadTemplateFromStream(copy);

    // Without the flag, each box would run its handler while the others still held old values.
    // RebuildChannels then reads the rate and length from the boxes, so they must be filled before
    // it runs.
    FBuilding = true;
    FFsBox->setCurrentText(QString::fromStdString(NumberText(fs)));
    FSamplesBox->setCurrentText(QString::number(length));
    FChannelsEdit->setValue(count);
    FBuilding = false;
    RebuildChannels(count);
    FAnalyzers->Pull();
}
