/*
 * Shows which chart item draws each series of an analysis chart and lets the user change it.
 * Picking a series moves the combo box to the item that holds it; picking an entry rewrites the
 * items' series pointers. The items are the only store of the binding, so each selection reads
 * them anew. Moving the combo box from code fires the same signal as a user's choice, which is why
 * Synchronise raises BlockUpdate around it. The dialog component creates the form on first use,
 * reuses it for later calls and empties it when the chart is released.
 */
#include "visual/editors/series_to_channel.h"

#include <QComboBox>
#include <QVBoxLayout>

#include "platform/class_registry.h"
#include "platform/user_prompts.h"
#include "visual/chart/chart_choosers.h"
#include "visual/chart/detail/qt_text.h"
#include "visual/series/analysis_chart.h"
#include "visual/series/chart_items.h"

TSeriesToChannelForm::TSeriesToChannelForm(QWidget* Parent) : QDialog(Parent) {
    setWindowTitle("Series to channel");
    auto* layout = new QVBoxLayout(this);
    FSeriesList = new TChartSeriesListBox(this);
    FSeriesList->setObjectName("SeriesList");
    layout->addWidget(FSeriesList, 1);
    // The channel list fills the width of the panel under the series.
    auto* panel = new QWidget(this);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    FChannelList = new QComboBox(panel);
    FChannelList->setObjectName("ChannelList");
    FChannelList->setToolTip("Select channel to associate with the series");
    panelLayout->addWidget(FChannelList);
    layout->addWidget(panel);
    connect(FSeriesList, &QListWidget::currentRowChanged, [this] { ShowErrors([this] { Synchronise(); }); });
    connect(FChannelList, &QComboBox::currentIndexChanged,
            [this](int I) { ShowErrors([this, I] { ChannelChanged(I); }); });
}

void TSeriesToChannelForm::Execute(TAnalysisChart* Src, bool DoShowModal) {
    if (!Src) return;
    FChart.Set(Src);
    BlockUpdate = true;
    FSeriesList->SetChart(Src);
    FChannelList->clear();
    const TDSPTeeCollectionBase* items = Src->DspCollection();
    for (int i = 0; items && i < items->Count(); ++i) {
        const std::string& caption = items->Items(i)->Caption();
        // An entry's position is its item's index, which Synchronise and ChannelChanged rely on,
        // so an item without a caption still gets an entry: the third one reads "Channel2".
        FChannelList->addItem(caption.empty() ? QString("Channel%1").arg(i) : chart_detail::Q(caption));
    }
    // The empty entry sits one past the last item. With three items it is entry 3, which fails
    // ChannelChanged's range test and so means no channel.
    FChannelList->addItem(QString());
    BlockUpdate = false;
    Synchronise();
    if (DoShowModal) exec();
    else show();
}

void TSeriesToChannelForm::Clear() {
    hide();
    // Dropped before the lists are emptied: a selection change raised by that then ends at
    // Synchronise's first test instead of reading the collection of a chart being released.
    FChart.Set(nullptr);
    BlockUpdate = true;
    FSeriesList->SetChart(nullptr);
    FChannelList->clear();
    BlockUpdate = false;
}

void TSeriesToChannelForm::Synchronise() {
    if (!FChart.Get()) return;
    BlockUpdate = true;
    const TChartSeries* series = FSeriesList->SelectedSeries();
    const TDSPTeeCollectionBase* items = FChart.Get()->DspCollection();
    const int count = items ? items->Count() : 0;
    // Starts at the empty entry and stays there when no series is selected or no item holds it.
    // With four items and the series in item 2 the result is 2, otherwise 4.
    int entry = count;
    for (int i = 0; series && i < count; ++i)
        if (items->Items(i)->Series() == series) {
            entry = i;
            break;
        }
    FChannelList->setCurrentIndex(entry);
    BlockUpdate = false;
}

void TSeriesToChannelForm::ChannelChanged(int Index) {
    if (BlockUpdate || !FChart.Get()) return;
    TChartSeries* series = FSeriesList->SelectedSeries();
    TDSPTeeCollectionBase* items = FChart.Get()->DspCollection();
    if (!items) return;
    // The item that draws the selected series lets it go; the chosen item takes it (without
    // a selected series: none, which unbinds the chosen item).
    if (series)
        for (int i = 0; i < items->Count(); ++i)
            if (items->Items(i)->Series() == series) items->Items(i)->SetSeries(nullptr);
    // Comes after the release above, so choosing the item that already held the series binds it
    // again, while the empty entry leaves the series unbound.
    if (Index >= 0 && Index < items->Count()) items->Items(Index)->SetSeries(series);
}

// ---------------------------------------------------------------------------

const TClassInfo& TSignalSeriesDialog::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TSignalSeriesDialog>(
        "TSignalSeriesDialog", &TComponent::StaticClassInfo(), [](TPropertyBuilder<TSignalSeriesDialog>& p) {
            p.Component("AnalysisChart", &TSignalSeriesDialog::AnalysisChart, &TSignalSeriesDialog::SetAnalysisChart);
        });
    return info;
}

TSignalSeriesDialog::TSignalSeriesDialog(TComponent* AOwner) : TComponent(AOwner) {}

// The form is created without a parent widget, so the dialog has to free it.
TSignalSeriesDialog::~TSignalSeriesDialog() { delete AForm; }

void TSignalSeriesDialog::SetAnalysisChart(TAnalysisChart* Value) {
    if (Value == FAnalysisChart) return;
    if (FAnalysisChart) RemoveFreeNotification(FAnalysisChart);
    FAnalysisChart = Value;
    if (FAnalysisChart) FreeNotification(FAnalysisChart);
}

void TSignalSeriesDialog::Execute(bool ShowModal) {
    if (!AForm) AForm = new TSeriesToChannelForm;
    AForm->Execute(FAnalysisChart, ShowModal);
}

void TSignalSeriesDialog::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == FAnalysisChart) {
        FAnalysisChart = nullptr;
        // The form would otherwise go on listing a chart that is gone.
        if (AForm) AForm->Clear();
    }
}

void RegisterSeriesToChannel() { RegisterClass<TSignalSeriesDialog>(); }
