// Binds the series of an analysis chart to its chart items: the chart's series are listed,
// and for the selected one the item (channel) that draws into it, or none.
#pragma once

#include <QDialog>

#include "platform/component.h"
#include "visual/chart/action_updates.h"

class QComboBox;
class TAnalysisChart;
class TChartSeriesListBox;

class TSeriesToChannelForm : public QDialog {
public:
    explicit TSeriesToChannelForm(QWidget* Parent = nullptr);
    // Fills the lists from Src and shows the form (modally when DoShowModal); nothing
    // without a chart.
    void Execute(TAnalysisChart* Src, bool DoShowModal);
    TChartSeriesListBox* SeriesList() const { return FSeriesList; }
    QComboBox* ChannelList() const { return FChannelList; }
    // Forgets the chart (being released) and hides the form.
    void Clear();

private:
    // Selects the channel drawing into the selected series (the empty entry for none).
    void Synchronise();
    void ChannelChanged(int Index);

    TComponentReference<TAnalysisChart> FChart;
    bool BlockUpdate = false;
    TChartSeriesListBox* FSeriesList;
    QComboBox* FChannelList;
};

// The component that opens the series-to-channel form for its analysis chart.
class TSignalSeriesDialog : public TComponent {
    WAVEMIRE_PUBLISHED(TSignalSeriesDialog)
    explicit TSignalSeriesDialog(TComponent* AOwner);
    ~TSignalSeriesDialog() override;

    // Not owned: forgotten when the chart is released.
    TAnalysisChart* AnalysisChart() const { return FAnalysisChart; }
    void SetAnalysisChart(TAnalysisChart* Value);
    // Creates the form on first use and shows it for AnalysisChart.
    void Execute(bool ShowModal);
    // The form, once Execute made it.
    TSeriesToChannelForm* Form() const { return AForm; }

    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TAnalysisChart* FAnalysisChart = nullptr;
    TSeriesToChannelForm* AForm = nullptr;
};

void RegisterSeriesToChannel();
