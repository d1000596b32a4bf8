// The series-to-channel form over a signal chart: the channel captions, the channel shown
// for the selected series, binding and unbinding, and the dialog component that opens it.
#include <gtest/gtest.h>

#include <QComboBox>

#include "visual/chart/chart_choosers.h"
#include "visual/chart/chart_series.h"
#include "visual/editors/series_to_channel.h"
#include "visual/series/analysis_chart.h"
#include "visual/series/chart_items.h"

namespace {
namespace test_series_to_channel {

// Three items captioned "", "Left", "" over three series; the second item draws the
// second series.
struct TChannelFixture {
    TSignalChart Chart{nullptr};
    TFastLineSeries S0{nullptr}, S1{nullptr}, S2{nullptr};
    TChannelFixture() {
        TFastLineSeries* all[] = {&S0, &S1, &S2};
        const char* captions[] = {"", "Left", ""};
        for (int i = 0; i < 3; ++i) {
            all[i]->SetName("S" + std::to_string(i));
            all[i]->SetParentChart(&Chart);
            Chart.Signals().Add()->SetCaption(captions[i]);
        }
        Item(1)->SetSeries(&S1);
    }
    ~TChannelFixture() {
        for (TFastLineSeries* s : {&S0, &S1, &S2}) s->SetParentChart(nullptr);
    }
    TDSPTeeItem* Item(int I) { return Chart.DspCollection()->Items(I); }
};

TEST(SeriesToChannel, ListsChannelsAndBindsTheSelectedSeries) {
    TChannelFixture f;
    TSeriesToChannelForm form;
    form.Execute(&f.Chart, false);
    QComboBox& channels = *form.ChannelList();
    QStringList texts;
    for (int i = 0; i < channels.count(); ++i) texts << channels.itemText(i);
    EXPECT_EQ(texts, (QStringList{"Channel0", "Left", "Channel2", ""}));
    EXPECT_EQ(form.SeriesList()->count(), 3);

    // The channel shown follows the selected series; showing it binds nothing.
    struct TSelect {
        int Row;
        int Channel;
    } selections[] = {{1, 1}, {0, 3}, {2, 3}};
    for (const TSelect& s : selections) {
        form.SeriesList()->setCurrentRow(s.Row);
        EXPECT_EQ(channels.currentIndex(), s.Channel) << s.Row;
    }
    EXPECT_EQ(f.Item(1)->Series(), &f.S1);
    EXPECT_EQ(f.Item(0)->Series(), nullptr);

    // Series S0 to channel 2, then to "Left": one item draws it at a time.
    form.SeriesList()->setCurrentRow(0);
    channels.setCurrentIndex(2);
    EXPECT_EQ(f.Item(2)->Series(), &f.S0);
    channels.setCurrentIndex(1);
    EXPECT_EQ(f.Item(1)->Series(), &f.S0);
    EXPECT_EQ(f.Item(2)->Series(), nullptr);
    // The empty entry unbinds.
    channels.setCurrentIndex(3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(f.Item(i)->Series(), nullptr) << i;
    // With no series selected, a chosen channel takes none: it is unbound.
    f.Item(2)->SetSeries(&f.S2);
    form.SeriesList()->setCurrentRow(-1);
    form.SeriesList()->clearSelection();
    ASSERT_EQ(form.SeriesList()->SelectedSeries(), nullptr);
    channels.setCurrentIndex(2);
    EXPECT_EQ(f.Item(2)->Series(), nullptr);
    form.close();
}

TEST(SeriesToChannel, DialogOpensTheFormAndForgetsAReleasedChart) {
    TSignalSeriesDialog dialog{nullptr};
    dialog.Execute(false);
    ASSERT_NE(dialog.Form(), nullptr);
    EXPECT_FALSE(dialog.Form()->isVisible());
    {
        TChannelFixture f;
        dialog.SetAnalysisChart(&f.Chart);
        dialog.Execute(false);
        EXPECT_TRUE(dialog.Form()->isVisible());
        EXPECT_EQ(dialog.Form()->ChannelList()->count(), 4);
    }
    EXPECT_EQ(dialog.AnalysisChart(), nullptr);
    EXPECT_FALSE(dialog.Form()->isVisible());
    EXPECT_EQ(dialog.Form()->SeriesList()->count(), 0);
}

}  // namespace test_series_to_channel
}  // namespace
