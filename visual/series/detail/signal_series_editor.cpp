/*
 * Builds a form whose controls write straight into a discrete signal series, with no apply step.
 * Each handler reaches the series through the form's TSeriesWatch and does nothing to it once the
 * watch has been cleared. Initial values are set before the handlers are connected, so opening the
 * form leaves the series unchanged. The pointer's page is added later, on the first show.
 */
#include "visual/series/detail/signal_series_editor.h"

#include <cmath>

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "platform/float_int.h"
#include "visual/chart/chart_choosers.h"
#include "visual/chart/chart_editor.h"
#include "visual/series/signal_series.h"

namespace signal_series_editor {

// Forgets the series when it is released while the form is still open (the chart editor
// can delete it), so the controls then change nothing.
class TSeriesWatch : public TComponent {
public:
    explicit TSeriesWatch(TSignalDiscreteSeries& ASeries) : TComponent(nullptr), Series(&ASeries) {
        FreeNotification(Series);
    }
    ~TSeriesWatch() override {
        // Series is already null if the release was notified, so a released series is not touched
        // here.
        if (Series) RemoveFreeNotification(Series);
    }
    void Notification(TComponent* AComponent, TOperation Operation) override {
        TComponent::Notification(AComponent, Operation);
        if (Operation == TOperation::opRemove && AComponent == Series) Series = nullptr;
    }
    TSignalDiscreteSeries* Series;
};

// Colour ("Color:" group), origin and stem pen of the series; on its first show it puts
// the editor page of the series' pointer beside itself.
class TSignalDiscreteSeriesEditor : public QWidget {
public:
    TSignalDiscreteSeriesEditor(QWidget* Parent, TSignalDiscreteSeries& Series);

protected:
    void showEvent(QShowEvent* Event) override;

private:
    TSeriesWatch FWatch;
    QSpinBox* FOrigin;
    bool FShown = false;
};

TSignalDiscreteSeriesEditor::TSignalDiscreteSeriesEditor(QWidget* Parent, TSignalDiscreteSeries& Series)
    : QWidget(Parent), FWatch(Series) {
    auto* layout = new QVBoxLayout(this);
    auto* colourGroup = new QGroupBox("Color:");
    colourGroup->setObjectName("ColorGroup");
    auto* colourRow = new QHBoxLayout(colourGroup);
    auto* each = new QCheckBox("Color &Each");
    each->setObjectName("ColorEach");
    each->setChecked(Series.ColorEachPoint());
    // The handlers capture the member behind this reference, not the local name, so they stay
    // valid after the constructor returns and see the series become null.
    TSeriesWatch& watch = FWatch;
    auto* colour = new TButtonColor(
        "&Color...", [&watch] { return watch.Series ? watch.Series->SeriesColor() : clNone; },
        [&watch](TColor c) {
            if (watch.Series) watch.Series->SetSeriesColor(c);
        });
    colour->setObjectName("ColorButton");
    // One series colour has no use while each point has its own, so the button is enabled only
    // when the box is clear; the toggle handler keeps it that way.
    colour->setEnabled(!Series.ColorEachPoint());
    connect(each, &QCheckBox::toggled, [&watch, colour](bool on) {
        if (watch.Series) watch.Series->SetColorEachPoint(on);
        colour->setEnabled(!on);
    });
    colourRow->addWidget(each);
    colourRow->addWidget(colour);
    layout->addWidget(colourGroup);

    auto* originRow = new QHBoxLayout;
    auto* originLabel = new QLabel("&Origin:");
    FOrigin = new QSpinBox;
    FOrigin->setObjectName("OriginEdit");
    FOrigin->setRange(-1000000000, 1000000000);
    // The box holds whole numbers: an origin of 2.6 shows as 3, while the series keeps 2.6 until
    // the value is edited. Origins beyond the int range saturate, then setValue clamps them to the
    // box's range.
    FOrigin->setValue(FloatToIntSaturate<int>(Series.YOrigin(), TIntRounding::Round));
    FOrigin->setEnabled(Series.UseYOrigin());
    originLabel->setBuddy(FOrigin);
    auto* useOrigin = new QCheckBox("&Use Origin");
    useOrigin->setObjectName("UseOrigin");
    useOrigin->setChecked(Series.UseYOrigin());
    connect(useOrigin, &QCheckBox::toggled, [this, &watch](bool on) {
        if (watch.Series) watch.Series->SetUseYOrigin(on);
        FOrigin->setEnabled(on);
    });
    connect(FOrigin, &QSpinBox::valueChanged, [this, &watch](int v) {
        // Changes made while the form is not visible are not taken as the user's and leave the
        // origin alone.
        if (watch.Series && isVisible()) watch.Series->SetYOrigin(v);
    });
    originRow->addWidget(originLabel);
    originRow->addWidget(FOrigin);
    originRow->addWidget(useOrigin);
    layout->addLayout(originRow);

    auto* lines = new QPushButton("&Lines...");
    lines->setObjectName("LinesButton");
    connect(lines, &QPushButton::clicked, [this, &watch] {
        if (!watch.Series) return;
        // The dialog works on the series' own pen, and exec blocks this handler until it is
        // closed.
        TPenDialog dialog(watch.Series->LinePen(), this);
        dialog.exec();
    });
    layout->addWidget(lines);
    layout->addStretch();
}

void TSignalDiscreteSeriesEditor::showEvent(QShowEvent* Event) {
    QWidget::showEvent(Event);
    // A form can be shown many times; the flag stops a second pointer page from being added.
    if (FShown || !FWatch.Series) return;
    FShown = true;
    QWidget* page = CreatePointerPage(FWatch.Series->Pointer());
    // When the page is not accepted it still belongs to this form, so it is deleted here.
    if (!AddChartEditorPage(this, page, "Point")) delete page;
}

}  // namespace signal_series_editor

QWidget* CreateSignalDiscreteSeriesEditor(QWidget* Parent, TComponent* Tag) {
    // The cast also gives null for a null Tag, so no form is made then either.
    auto* series = dynamic_cast<TSignalDiscreteSeries*>(Tag);
    return series ? new signal_series_editor::TSignalDiscreteSeriesEditor(Parent, *series) : nullptr;
}
