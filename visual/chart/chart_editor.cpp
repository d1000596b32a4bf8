/*
 * Builds the chart editor dialog over a live chart, hosts extra forms found by class name in a
 * registry, and runs the chart commands behind menu actions. Controls write straight into the
 * chart as they change, so there is no apply step. List rows double as series and tool indexes,
 * which is why handlers change the chart and the list together. TChartEditor opens the dialog
 * modally and forgets its chart once that is released. The pen dialog also edits live but keeps a
 * backup to restore, while the actions find a target chart at each trigger and pass it to Run.
 */
#include "visual/chart/chart_editor.h"

#include <utility>

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "platform/class_registry.h"
#include "platform/user_prompts.h"
#include "visual/chart/chart_choosers.h"
#include "visual/chart/chart_pictures.h"
#include "visual/chart/chart_registry.h"
#include "visual/chart/chart_tools.h"
#include "visual/chart/detail/qt_text.h"
#include "visual/chart/polar_series.h"

namespace {

// The chart editor forms are a category of the class registry, by class name.
const TClassCategory<TChartEditorFormFactory>& EditorForms() {
    // Built on first use, so a registration made during static initialisation of another source
    // finds it ready.
    static const TClassCategory<TChartEditorFormFactory> category;
    return category;
}

// A number typed into an edit, or nothing when it does not read as one.
bool ReadNumber(const QString& Text, double& Value) {
    bool ok = false;
    const double v = Text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v)) return false;
    Value = v;
    return true;
}

// The value is set before the connection is made, so OnChange hears the user's changes and not the
// initial state.
QCheckBox* Check(const QString& Caption, bool Value, std::function<void(bool)> OnChange) {
    auto* c = new QCheckBox(Caption);
    c->setChecked(Value);
    QObject::connect(c, &QCheckBox::toggled, OnChange);
    return c;
}

using chart_detail::Q;

}  // namespace

void RegisterChartEditorForm(const std::string& ClassName, TChartEditorFormFactory Create) {
    EditorForms().Add(ClassName, std::move(Create), TNameClash::Replace);
}

void UnRegisterChartEditorForm(const std::string& ClassName) { EditorForms().Remove(ClassName); }

QWidget* CreateChartEditorForm(const std::string& ClassName, QWidget* Parent, TComponent* Tag) {
    // An empty class name stands for "no form" and is not looked up. A name registered with an
    // empty function also gives null.
    const auto create = ClassName.empty() ? nullptr : EditorForms().Find(ClassName);
    if (!create || !*create) return nullptr;
    QWidget* w = (*create)(Parent, Tag);
    // The void pointer is made from a TComponent pointer, so a reader must cast it back to
    // TComponent* first and go down to the real class from there; with several bases the addresses
    // may differ.
    if (w) w->setProperty("Tag", QVariant::fromValue(static_cast<void*>(Tag)));
    return w;
}

bool AddChartEditorPage(QWidget* Form, QWidget* Page, const std::string& Caption) {
    // Climbs from Form itself to the nearest editor dialog. A form made by Reload has the tab
    // widget as its parent, and that is a child of the dialog, so the search succeeds even while
    // the form's factory is still running.
    for (QWidget* w = Form; w; w = w->parentWidget())
        if (auto* editor = dynamic_cast<TChartEditorDialog*>(w)) {
            editor->Pages()->addTab(Page, Q(Caption));
            return true;
        }
    return false;
}

// ---------------------------------------------------------------------------

TChartEditorDialog::TChartEditorDialog(TCustomChart& Chart, const QString& Title, QWidget* Parent)
    : QDialog(Parent), FChart(Chart), FPages(new QTabWidget(this)) {
    setWindowTitle(Title);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FPages);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The Close button has the reject role, so the box emits rejected. The changes are already in
    // the chart and there is nothing to take back, hence accept.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::accept);
    layout->addWidget(buttons);
    Reload();
}

void TChartEditorDialog::Reload() {
    // removeTab takes a page off the tabs without destroying it, so each page is deleted by hand.
    // Its controls and their connections go with it, and the code below starts from an empty tab
    // widget.
    while (FPages->count() > 0) {
        QWidget* w = FPages->widget(0);
        FPages->removeTab(0);
        delete w;
    }
    TCustomChart& c = FChart;
    // Classes without a registered form add no page. A page that a factory adds through
    // AddChartEditorPage comes before the form's own tab, because that tab is added only after the
    // factory returns.
    auto hostForm = [this](const std::string& className, TComponent* tag, const std::string& caption) {
        if (QWidget* form = CreateChartEditorForm(className, FPages, tag)) FPages->addTab(form, Q(caption));
    };

    // Series: order, active and title; a registered editor form of a series becomes a page.
    auto* series = new QWidget;
    auto* sl = new QVBoxLayout(series);
    auto* list = new QListWidget;
    list->setObjectName("SeriesList");
    for (int i = 0; i < c.SeriesCount(); ++i) {
        auto* item = new QListWidgetItem(Q(c.Series(i)->LegendString(0)), list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(c.Series(i)->Active() ? Qt::Checked : Qt::Unchecked);
    }
    // Connected after the filling loop, so the initial check states are not written back into the
    // chart. The item's row is taken as the series index, which holds as long as both lists keep
    // the same order.
    connect(list, &QListWidget::itemChanged, [&c, list](QListWidgetItem* item) {
        const int row = list->row(item);
        if (row >= 0 && row < c.SeriesCount()) c.Series(row)->SetActive(item->checkState() == Qt::Checked);
    });
    auto* up = new QPushButton("Up"), *down = new QPushButton("Down");
    up->setObjectName("SeriesUp"), down->setObjectName("SeriesDown");
    auto move = [&c, list](int by) {
        const int row = list->currentRow(), to = row + by;
        // Moves past either end are ignored: with three series, row 2 moved down gives 3, which is
        // not below SeriesCount, and row 0 moved up gives -1.
        if (row < 0 || to < 0 || to >= c.SeriesCount()) return;
        c.MoveSeries(row, to);
        // The item is taken out before the insertion, so the target counts rows of the shortened
        // list. Moving A down in A, B, C leaves B, C and inserts at 1, giving B, A, C.
        list->insertItem(to, list->takeItem(row));
        // Selects the moved item again, so repeated clicks keep moving the same series.
        list->setCurrentRow(to);
    };
    connect(up, &QPushButton::clicked, [move] { move(-1); });
    connect(down, &QPushButton::clicked, [move] { move(1); });
    // Adding by gallery name, deleting the current series.
    auto* seriesGallery = new QComboBox;
    seriesGallery->setObjectName("SeriesGallery");
    for (const TTeeSeriesClass& k : TeeSeriesClasses()) seriesGallery->addItem(Q(k.GalleryName));
    auto* addSeries = new QPushButton("&Add..."), *deleteSeries = new QPushButton("&Delete");
    addSeries->setObjectName("SeriesAdd"), deleteSeries->setObjectName("SeriesDelete");
    // The current series' own pages: marks, and its pointer when it has one.
    auto* seriesPages = new QTabWidget;
    seriesPages->setObjectName("SeriesPages");
    // Rebuilds the pages from nothing at each change of row, since the marks and pointer pages are
    // created on one particular series and cannot be pointed at another.
    auto showSeriesPages = [&c, list, seriesPages] {
        while (seriesPages->count() > 0) {
            QWidget* w = seriesPages->widget(0);
            seriesPages->removeTab(0);
            delete w;
        }
        const int row = list->currentRow();
        if (row < 0 || row >= c.SeriesCount()) return;
        TChartSeries* s = c.Series(row);
        seriesPages->addTab(CreateMarksPage(*s), "Marks");
        // Only these two series classes are asked for a pointer; for others it stays null and no
        // "Point" tab appears.
        TSeriesPointer* pointer = nullptr;
        if (auto* ps = dynamic_cast<TPointSeries*>(s)) pointer = &ps->Pointer();
        if (auto* polar = dynamic_cast<TCustomPolarSeries*>(s)) pointer = &polar->Pointer();
        if (pointer) seriesPages->addTab(CreatePointerPage(*pointer), "Point");
    };
    connect(list, &QListWidget::currentRowChanged, showSeriesPages);
    connect(addSeries, &QPushButton::clicked, [this, &c, list, seriesGallery] {
        const std::string name = seriesGallery->currentText().toStdString();
        // Held in a local because cls points into it after the loop. The loop does not stop at a
        // match, so if two classes share a gallery name the later one is used.
        const std::vector<TTeeSeriesClass> classes = TeeSeriesClasses();
        const TTeeSeriesClass* cls = nullptr;
        for (const TTeeSeriesClass& k : classes)
            if (k.GalleryName == name) cls = &k;
        if (!cls) return;
        // The series gets the same owner as the chart, or the chart itself when that has no owner.
        auto* s = dynamic_cast<TChartSeries*>(cls->Create(c.Owner() ? c.Owner() : &c));
        if (!s) return;
        s->SetParentChart(&c);
        auto* item = new QListWidgetItem(Q(s->LegendString(0)), list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // The item is already in the list, so checking it also runs the itemChanged handler, which
        // sets the series at that row active.
        item->setCheckState(Qt::Checked);
        // Selecting the row runs showSeriesPages, which ignores rows at or above SeriesCount. The
        // series therefore has to be given its chart before this point, or its pages would not
        // show.
        list->setCurrentRow(list->count() - 1);
        if (QWidget* form = CreateChartEditorForm(s->EditorClassName(), FPages, s))
            FPages->addTab(form, Q(s->LegendString(0)));
    });
    connect(deleteSeries, &QPushButton::clicked, [&c, list] {
        const int row = list->currentRow();
        if (row < 0 || row >= c.SeriesCount()) return;
        delete c.Series(row);
        delete list->takeItem(row);
    });
    sl->addWidget(list);
    auto* row = new QHBoxLayout;
    row->addWidget(up), row->addWidget(down);
    sl->addLayout(row);
    auto* galleryRow = new QHBoxLayout;
    galleryRow->addWidget(seriesGallery), galleryRow->addWidget(addSeries), galleryRow->addWidget(deleteSeries);
    sl->addLayout(galleryRow);
    sl->addWidget(seriesPages);
    FPages->addTab(series, "Series");

    // Axes.
    auto* axes = new QWidget;
    auto* al = new QFormLayout(axes);
    auto* which = new QComboBox;
    which->setObjectName("AxisChoice");
    // The combo's index goes straight to AxisByIndex, so the entries must stay in the order of
    // that index.
    which->addItems({"Left", "Right", "Top", "Bottom", "Depth"});
    auto* automatic = new QCheckBox("Automatic");
    automatic->setObjectName("AxisAutomatic");
    auto* minimum = new QLineEdit, *maximum = new QLineEdit;
    minimum->setObjectName("AxisMinimum"), maximum->setObjectName("AxisMaximum");
    auto* logarithmic = new QCheckBox("Logarithmic"), *inverted = new QCheckBox("Inverted");
    logarithmic->setObjectName("AxisLogarithmic"), inverted->setObjectName("AxisInverted");
    // Looked up at each use rather than once, so a single set of controls serves whichever axis is
    // chosen.
    auto axis = [&c, which] { return c.AxisByIndex(which->currentIndex()); };
    auto show = [=] {
        TChartAxis* a = axis();
        if (!a) return;
        // Without the blockers, loading the boxes would fire their toggled handlers and write into
        // the axis being shown. The two edits need none, as setText does not emit editingFinished.
        const QSignalBlocker b1(automatic), b2(logarithmic), b3(inverted);
        automatic->setChecked(a->Automatic());
        // Fifteen digits keep short decimals readable: 0.1 shows as 0.1, where seventeen would
        // show 0.10000000000000001.
        minimum->setText(QString::number(a->Minimum(), 'g', 15));
        maximum->setText(QString::number(a->Maximum(), 'g', 15));
        logarithmic->setChecked(a->Logarithmic());
        inverted->setChecked(a->Inverted());
    };
    connect(which, &QComboBox::currentIndexChanged, show);
    connect(automatic, &QCheckBox::toggled, [=](bool v) { axis()->SetAutomatic(v); });
    connect(logarithmic, &QCheckBox::toggled, [=](bool v) { axis()->SetLogarithmic(v); });
    connect(inverted, &QCheckBox::toggled, [=](bool v) { axis()->SetInverted(v); });
    auto limits = [=] {
        double lo = 0, hi = 0;
        TChartAxis* a = axis();
        // Unreadable numbers leave the axis as it is.
        if (!ReadNumber(minimum->text(), lo) || !ReadNumber(maximum->text(), hi)) return;
        // Finishing an edit without a change leaves a fixed axis alone. On an automatic axis equal
        // limits still go through, which fixes the axis at the values shown.
        if (lo == a->Minimum() && hi == a->Maximum() && !a->Automatic()) return;
        a->SetMinMax(lo, hi);
        // Blocked so that clearing the box does not send SetAutomatic to the axis right after its
        // limits were set.
        const QSignalBlocker b(automatic);
        automatic->setChecked(false);
    };
    connect(minimum, &QLineEdit::editingFinished, limits);
    connect(maximum, &QLineEdit::editingFinished, limits);
    al->addRow("Axis", which);
    al->addRow(automatic);
    al->addRow("Minimum", minimum);
    al->addRow("Maximum", maximum);
    al->addRow(logarithmic);
    al->addRow(inverted);
    which->setCurrentIndex(akLeft);
    // setCurrentIndex emits nothing when the index is already current, and the combo chose its
    // first entry while being filled. The fields are therefore loaded by hand.
    show();
    FPages->addTab(axes, "Axis");

    // Titles, legend, 3-D, zoom.
    auto* general = new QWidget;
    auto* gl = new QFormLayout(general);
    auto* title = new QLineEdit(Q(c.Title().Text()));
    title->setObjectName("ChartTitle");
    // textEdited reports the user's typing only, so a setText from code would not write to the
    // chart.
    connect(title, &QLineEdit::textEdited, [&c](const QString& t) { c.Title().SetText(t.toStdString()); });
    gl->addRow("Title", title);
    gl->addRow(Check("Legend visible", c.Legend().Visible(), [&c](bool v) { c.Legend().SetVisible(v); }));
    gl->addRow(Check("Legend check boxes", c.Legend().CheckBoxes(), [&c](bool v) { c.Legend().SetCheckBoxes(v); }));
    gl->addRow(Check("3D", c.View3D(), [&c](bool v) { c.SetView3D(v); }));
    auto* depth = new QSpinBox;
    depth->setRange(1, 100);
    // The box clamps a value outside 1 to 100. Since the handler is connected afterwards, merely
    // opening the page does not change the chart's own value.
    depth->setValue(c.Chart3DPercent());
    connect(depth, &QSpinBox::valueChanged, [&c](int v) { c.SetChart3DPercent(v); });
    gl->addRow("3D %", depth);
    gl->addRow(Check("Allow zoom", c.Zoom().Allow(), [&c](bool v) { c.Zoom().SetAllow(v); }));
    gl->addRow(Check("Allow scroll", c.AllowPanning(), [&c](bool v) { c.SetAllowPanning(v); }));
    FPages->addTab(general, "Chart");

    // Tools: added by gallery description.
    auto* tools = new QWidget;
    auto* tl = new QVBoxLayout(tools);
    auto* toolList = new QListWidget;
    toolList->setObjectName("ToolList");
    for (int i = 0; i < c.ToolCount(); ++i) toolList->addItem(Q(c.Tools(i)->Description()));
    auto* gallery = new QComboBox;
    gallery->setObjectName("ToolGallery");
    for (const TTeeToolClass& t : TeeToolClasses()) gallery->addItem(Q(t.Description));
    auto* add = new QPushButton("Add"), *remove = new QPushButton("Delete");
    add->setObjectName("ToolAdd"), remove->setObjectName("ToolDelete");
    connect(add, &QPushButton::clicked, [this, &c, gallery, toolList] {
        const TTeeToolClass* cls = FindTeeToolByDescription(gallery->currentText().toStdString());
        if (!cls) return;
        auto* tool = dynamic_cast<TTeeCustomTool*>(cls->Create(c.Owner() ? c.Owner() : &c));
        if (!tool) return;
        tool->SetParentChart(&c);
        // SetParentChart may leave the tool without this chart. Such a tool is dropped before it
        // gets a row, so that rows and tool indexes stay matched.
        if (tool->ParentChart() != &c) {
            delete tool;
            return;
        }
        // Axis tools start on the bottom axis; their form, if one is registered, is created after
        // this and so meets a tool with an axis set.
        if (auto* axisTool = dynamic_cast<TTeeCustomToolAxis*>(tool)) axisTool->SetAxis(&c.BottomAxis());
        toolList->addItem(Q(tool->Description()));
        if (QWidget* form = CreateChartEditorForm(tool->EditorClassName(), FPages, tool))
            FPages->addTab(form, Q(tool->Description()));
    });
    connect(remove, &QPushButton::clicked, [&c, toolList] {
        const int row = toolList->currentRow();
        if (row < 0 || row >= c.ToolCount()) return;
        // The row is the tool's index, so the tool and its row go together; dropping only one
        // would make later rows address the wrong tool.
        delete c.Tools(row);
        delete toolList->takeItem(row);
    });
    tl->addWidget(toolList);
    auto* toolRow = new QHBoxLayout;
    toolRow->addWidget(gallery), toolRow->addWidget(add), toolRow->addWidget(remove);
    tl->addLayout(toolRow);
    FPages->addTab(tools, "Tools");

    // Hosted forms follow the four fixed pages, series before tools.
    for (int i = 0; i < c.SeriesCount(); ++i)
        hostForm(c.Series(i)->EditorClassName(), c.Series(i), c.Series(i)->LegendString(0));
    for (int i = 0; i < c.ToolCount(); ++i) hostForm(c.Tools(i)->EditorClassName(), c.Tools(i), c.Tools(i)->Description());
}

// ---------------------------------------------------------------------------

const TClassInfo& TChartEditor::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TChartEditor>(
        "TChartEditor", &TComponent::StaticClassInfo(), [](TPropertyBuilder<TChartEditor>& p) {
            p.String("Title", &TChartEditor::Title, &TChartEditor::SetTitle);
        });
    return info;
}

void TChartEditor::Execute() {
    if (!FChart) return;
    // The dialog holds the chart by reference, so the chart must outlive the modal loop.
    TChartEditorDialog dialog(*FChart, Q(FTitle));
    dialog.exec();
}

void TChartEditor::SetChart(TCustomChart* Value) {
    if (Value == FChart) return;
    // The request on the old chart is withdrawn before the pointer changes, so its later release
    // no longer concerns this editor. The new chart is asked for the same notice, which
    // Notification relies on.
    if (FChart) RemoveFreeNotification(FChart);
    FChart = Value;
    if (FChart) FreeNotification(FChart);
}

void TChartEditor::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    // Clears the pointer only when the chart itself is removed; other components' notices pass
    // through to the base class.
    if (Operation == TOperation::opRemove && AComponent == FChart) FChart = nullptr;
}

// ---------------------------------------------------------------------------

namespace {

// A small framed patch that asks its function for the colour at every paint, so it stores no
// colour of its own and a plain update() is enough to refresh it.
class TSwatch : public QWidget {
public:
    explicit TSwatch(std::function<QColor()> Colour) : FColour(std::move(Colour)) { setFixedSize(24, 16); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), FColour());
        p.setPen(Qt::black);
        // A one-pixel pen draws drawRect's right and bottom edges one pixel beyond the given size.
        // Shrinking 24 by 16 to 23 by 15 keeps the whole frame inside the widget.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }

private:
    std::function<QColor()> FColour;
};

}  // namespace

TPenDialog::TPenDialog(TChartPen& Pen, QWidget* Parent) : QDialog(Parent), FPen(Pen) {
    // Copied before any control is connected, so the backup holds the pen as it was on entry while
    // the handlers below change the pen itself.
    FBackup.Assign(Pen);
    setWindowTitle("Border Color Editor");
    auto* layout = new QFormLayout(this);
    auto* visible = new QCheckBox("&Visible");
    visible->setChecked(Pen.Visible());
    connect(visible, &QCheckBox::toggled, [this](bool v) { FPen.SetVisible(v); });
    layout->addRow(visible);
    auto* colourRow = new QHBoxLayout;
    auto* label = new QLabel("Line color: ");
    label->setObjectName("ColorLabel");
    FSwatch = new TSwatch([this] { return ToQColor(FPen.Color()); });
    FSwatch->setObjectName("ColorSwatch");
    auto* choose = new QPushButton("&Color...");
    choose->setObjectName("ColorButton");
    // Goes through the virtual method, so a subclass's ChooseColor runs on the click.
    connect(choose, &QPushButton::clicked, [this] { ChooseColor(); });
    colourRow->addWidget(label), colourRow->addWidget(FSwatch), colourRow->addWidget(choose);
    layout->addRow(colourRow);
    auto* width = new QSpinBox;
    width->setObjectName("PenWidth");
    width->setRange(1, 100);
    width->setValue(Pen.Width());
    connect(width, &QSpinBox::valueChanged, [this](int v) { FPen.SetWidth(v); });
    layout->addRow("Width", width);
    auto* style = new QComboBox;
    style->setObjectName("PenStyle");
    // The index is cast to TPenStyle and set from Pen.Style(), so the entries must keep the order
    // of that enumeration.
    style->addItems({"Solid", "Dash", "Dot", "Dash Dot", "None"});
    style->setCurrentIndex(Pen.Style());
    connect(style, &QComboBox::currentIndexChanged, [this](int v) { FPen.SetStyle(static_cast<TPenStyle>(v)); });
    layout->addRow("Style", style);
    auto* ok = new QPushButton("OK"), *cancel = new QPushButton("Cancel");
    ok->setObjectName("OKButton"), cancel->setObjectName("CancelButton");
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, [this] {
        // The pen was changed live, so the backup is copied back before the dialog closes.
        FPen.Assign(FBackup);
        reject();
    });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ok), buttons->addWidget(cancel);
    layout->addRow(buttons);
}

void TPenDialog::ChooseColor() {
    const QColor c = AskColor(ToQColor(FPen.Color()), this);
    if (!c.isValid()) return;
    // rgba() packs alpha, red, green and blue from the top byte down, so opaque red becomes
    // 0xFFFF0000.
    FPen.SetColor(static_cast<TColor>(c.rgba()));
    PaintSwatch();
}

void TPenDialog::PaintSwatch() { FSwatch->update(); }

// ---------------------------------------------------------------------------

TChartAction::TChartAction(const QString& Text, QObject* Parent) : TIdleAction(Text, Parent) {
    // setChecked emits toggled and not triggered, so putting the state back does not run this
    // handler a second time.
    connect(this, &QAction::triggered, [this](bool Checked) {
        // Qt flips a checkable action before it tells; the action decides Checked itself.
        if (isCheckable()) setChecked(!Checked);
        // The target is looked up inside the guarded call at each trigger, so an exception from
        // the search or from Run is shown. With no target the trigger does nothing.
        ShowErrors([this] {
            if (TChart* c = TargetChart()) Run(*c);
        });
    });
}

TChart* TChartAction::TargetChart() const {
    // A bound chart wins over the focus.
    if (TChart* c = FChart.Get()) return c;
    return TChart::FromWidget(QApplication::focusWidget());
}

void TChartActionEdit::Run(TChart& Chart) {
    // A temporary editor without an owner; it lives for the length of the modal dialog.
    TChartEditor editor(nullptr);
    editor.SetChart(&Chart);
    editor.Execute();
}

void TChartActionCopy::Run(TChart& Chart) {
    // The size on screen is used, raised to at least 1 by 1 so that a chart with no extent still
    // gives a valid picture size.
    CopyChartToClipboard(Chart, std::max(1, Chart.Width()), std::max(1, Chart.Height()));
}

TChartActionSave::TChartActionSave(QObject* Parent) : TChartAction("&Save...", Parent) {
    // A default that callers may replace, for instance to supply a name without showing a dialog.
    AskFileName = [] {
        return QFileDialog::getSaveFileName(nullptr, "Save", QString(),
                                            "PNG image (*.png);;SVG drawing (*.svg);;Bitmap (*.bmp)")
            .toStdString();
    };
}

void TChartActionSave::Run(TChart& Chart) {
    // An empty function counts as cancelled, like an empty name. The format follows the extension
    // of the name and not the filter picked; an extension SaveChartPicture does not know raises an
    // error that the action shows.
    const std::string name = AskFileName ? AskFileName() : std::string();
    if (name.empty()) return;
    SaveChartPicture(Chart, name, std::max(1, Chart.Width()), std::max(1, Chart.Height()));
}

void TChartActionPrint::Run(TChart& Chart) { PrintPreviewChart(Chart, Chart.Widget()); }
