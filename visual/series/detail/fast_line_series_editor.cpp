#include "visual/series/detail/fast_line_series_editor.h"

#include <functional>

#include <QEvent>
#include <QMouseEvent>

#include "visual/chart/chart_choosers.h"
#include "visual/chart/chart_editor.h"
#include "visual/series/fast_line_series.h"

namespace fast_line_series_editor {

// Tells when the series is released while the form is still open (the chart editor can
// delete it).
class TSeriesWatch : public TComponent {
public:
    TSeriesWatch(TRixFastLineSeries& ASeries, std::function<void()> AOnRemove)
        : TComponent(nullptr), Series(&ASeries), FOnRemove(std::move(AOnRemove)) {
        FreeNotification(Series);
    }
    ~TSeriesWatch() override {
        if (Series) RemoveFreeNotification(Series);
    }
    void Notification(TComponent* AComponent, TOperation Operation) override {
        TComponent::Notification(AComponent, Operation);
        if (Operation != TOperation::opRemove || AComponent != Series) return;
        Series = nullptr;
        FOnRemove();
    }
    TRixFastLineSeries* Series;

private:
    std::function<void()> FOnRemove;
};

// The pen dialog as a page: its own OK and Cancel, the colour label and the swatch are
// hidden (the chart editor writes every change at once); "&Color..." colours the series
// too. The form stops editing when the series is released under it.
class TRixFastLineSeriesEditor : public TPenDialog {
public:
    TRixFastLineSeriesEditor(QWidget* Parent, TRixFastLineSeries& Series)
        // The dialog's controls write the series' pen: without the series they are disabled.
        : TPenDialog(Series.LinePen(), Parent), FWatch(Series, [this] { setEnabled(false); }) {
        setWindowTitle("Editor");
        FSwatch->installEventFilter(this);
    }

protected:
    void showEvent(QShowEvent* Event) override {
        TPenDialog::showEvent(Event);
        for (const char* name : {"OKButton", "CancelButton", "ColorLabel", "ColorSwatch"})
            if (QWidget* w = findChild<QWidget*>(name)) w->hide();
    }
    void ChooseColor() override {
        if (!FWatch.Series) return;
        TPenDialog::ChooseColor();
        FWatch.Series->SetSeriesColor(Pen().Color());
        update();
    }
    // A left click on the swatch chooses the series' colour.
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Watched == FSwatch && Event->type() == QEvent::MouseButtonPress && FWatch.Series &&
            static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton) {
            const QColor c = AskColor(ToQColor(FWatch.Series->SeriesColor()), this);
            if (c.isValid()) FWatch.Series->SetSeriesColor(static_cast<TColor>(c.rgba()));
            PaintSwatch();
            return true;
        }
        return TPenDialog::eventFilter(Watched, Event);
    }

private:
    TSeriesWatch FWatch;
};

}  // namespace fast_line_series_editor

QWidget* CreateFastLineSeriesEditor(QWidget* Parent, TComponent* Tag) {
    auto* series = dynamic_cast<TRixFastLineSeries*>(Tag);
    return series ? new fast_line_series_editor::TRixFastLineSeriesEditor(Parent, *series) : nullptr;
}
