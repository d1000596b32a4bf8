/*
 * Supplies the widgets with which a user picks and edits parts of a chart: series and cursor
 * lists, pages for a pointer or for marks, a colour button, and brush and gradient dialogs. Pages
 * and dialogs fill their controls from the edited object before connecting them, then write every
 * change straight back, so there is no apply step. The dialogs therefore copy the object first,
 * and Cancel assigns that copy back. Row numbers carry meaning: they are cast to enum values or
 * turned into series positions, so the texts must keep their order. Colour and font questions go
 * through replaceable functions, with Qt's own dialogs as the fallback.
 */
#include "visual/chart/chart_choosers.h"

#include "visual/chart/detail/qt_text.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFontDialog>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPixmap>
#include <QLineEdit>
#include <QSpinBox>

namespace {

using chart_detail::Q;

// The row chosen in the style box is cast to TSeriesPointerStyle, so a text's place here is its
// enum value: "Star" stands for 6. A new style needs its text at the matching place.
const char* const PointerStyleTexts[] = {"Rectangle", "Circle", "Triangle",  "Down Triangle", "Cross",
                                         "Diagonal Cross", "Star", "Diamond", "Small Dot",     "Nothing"};

// A check box named Name showing Value and calling Set when toggled.
QCheckBox* CheckBox(const char* Name, bool Value, std::function<void(bool)> Set) {
    // The caption is the same for every caller; the object name tells the boxes apart.
    auto* box = new QCheckBox("&Visible");
    box->setObjectName(Name);
    // Set before the connection is made, so showing the present value does not call Set.
    box->setChecked(Value);
    QObject::connect(box, &QCheckBox::toggled, std::move(Set));
    return box;
}

// Holds the replacement for the colour dialog. It is empty until SetAskColor fills it, and a local
// static is built on first use, whatever the order in which other statics start.
TAskColor& ColourAsker() {
    static TAskColor ask;
    return ask;
}

TAskFont& FontAsker() {
    static TAskFont ask;
    return ask;
}

// OK and Cancel for a dialog editing an attribute; Cancel assigns the backup back.
void AddOkCancel(QDialog& Dialog, QFormLayout& Layout, std::function<void()> Restore) {
    auto* ok = new QPushButton("OK"), *cancel = new QPushButton("Cancel");
    ok->setObjectName("OKButton"), cancel->setObjectName("CancelButton");
    QObject::connect(ok, &QPushButton::clicked, &Dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, [&Dialog, Restore] {
        // Restore comes first, so the object has its old values back before the dialog closes and
        // exec() returns to the caller.
        Restore();
        Dialog.reject();
    });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ok), buttons->addWidget(cancel);
    Layout.addRow(buttons);
}

}  // namespace

// Row 0 is the "no series" entry, so series i stands in row i + 1: with series 2 selected, row 3
// becomes current. A null Chart, or a Selected that the chart does not hold, leaves row 0 current.
// SeriesOfList undoes the shift.
void FillSeriesList(QComboBox& List, TCustomChart* Chart, const TChartSeries* Selected) {
    List.clear();
    List.addItem(NoSeriesText);
    const int n = Chart ? Chart->SeriesCount() : 0;
    int current = 0;
    for (int i = 0; i < n; ++i) {
        List.addItem(Q(Chart->Series(i)->LegendString(0)));
        if (Chart->Series(i) == Selected) current = i + 1;
    }
    List.setCurrentIndex(current);
    List.setEnabled(n > 0);
}

TChartSeries* SeriesOfList(const QComboBox& List, TCustomChart* Chart) {
    // Row 0 gives -1 and an empty list (index -1) gives -2; both fail the range check and return
    // null, as does a row beyond a series count that has shrunk since the list was filled.
    const int i = List.currentIndex() - 1;
    return Chart && i >= 0 && i < Chart->SeriesCount() ? Chart->Series(i) : nullptr;
}

TChartSeriesListBox::TChartSeriesListBox(QWidget* Parent) : QListWidget(Parent) {
    connect(this, &QListWidget::itemChanged, [this](QListWidgetItem* Item) {
        const int row = this->row(Item);
        // Qt emits itemChanged for changes made by code too, hence the FFilling test. Rows match
        // series positions only as of the last FillSeries, so call that again after series are
        // added, removed or reordered.
        if (!FFilling && FChart && row >= 0 && row < FChart->SeriesCount())
            FChart->Series(row)->SetActive(Item->checkState() == Qt::Checked);
    });
}

void TChartSeriesListBox::SetChart(TCustomChart* Value) {
    FChart = Value;
    FillSeries();
}

void TChartSeriesListBox::FillSeries() {
    // Each item joins the list as it is constructed, so setFlags already emits itemChanged while
    // the item still reads as unchecked. Without this flag the handler would switch the series off
    // before its Active() is read below.
    FFilling = true;
    clear();
    for (int i = 0; FChart && i < FChart->SeriesCount(); ++i) {
        auto* item = new QListWidgetItem(Q(FChart->Series(i)->LegendString(0)), this);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(FChart->Series(i)->Active() ? Qt::Checked : Qt::Unchecked);
    }
    FFilling = false;
}

TChartSeries* TChartSeriesListBox::SelectedSeries() const {
    // No current row gives -1, which ends in null.
    const int row = currentRow();
    return FChart && row >= 0 && row < FChart->SeriesCount() ? FChart->Series(row) : nullptr;
}

const std::vector<std::pair<std::string, TCursor>>& CursorNames() {
    // Qt's cursor shapes under their customary names.
    static const std::vector<std::pair<std::string, TCursor>> names = {
        {"crDefault", crDefault}, {"crUpArrow", 1},      {"crCross", 2},      {"crHourGlass", 3},
        {"crIBeam", 4},           {"crSizeNS", 5},       {"crSizeWE", 6},     {"crSizeNESW", 7},
        {"crSizeNWSE", 8},        {"crSizeAll", 9},      {"crNone", 10},      {"crVSplit", crVSplit},
        {"crHSplit", crHSplit},   {"crHandPoint", crHandPoint}, {"crNo", 14}, {"crHelp", 15},
        {"crAppStart", 16},       {"crDrag", crDrag}};
    return names;
}

// Qt makes the first row added to an empty box current, so a Current that the table lacks shows as
// the first name.
void FillCursorList(QComboBox& List, TCursor Current) {
    List.clear();
    for (const auto& [name, shape] : CursorNames()) {
        List.addItem(Q(name));
        if (shape == Current) List.setCurrentIndex(List.count() - 1);
    }
}

// The match is exact, including case. When no name matches, Cursor keeps its value.
bool CursorFromName(const std::string& Name, TCursor& Cursor) {
    for (const auto& [name, shape] : CursorNames())
        if (name == Name) {
            Cursor = shape;
            return true;
        }
    return false;
}

// The handlers hold Pointer by reference, so it must outlive the page.
QWidget* CreatePointerPage(TSeriesPointer& Pointer, QWidget* Parent) {
    auto* page = new QWidget(Parent);
    auto* form = new QFormLayout(page);
    auto* visible = CheckBox("PointerVisible", Pointer.Visible(), [&Pointer](bool On) { Pointer.SetVisible(On); });
    auto* style = new QComboBox;
    style->setObjectName("PointerStyle");
    for (const char* text : PointerStyleTexts) style->addItem(text);
    style->setCurrentIndex(Pointer.Style());
    QObject::connect(style, &QComboBox::currentIndexChanged, [&Pointer](int I) {
        if (I >= 0) Pointer.SetStyle(static_cast<TSeriesPointerStyle>(I));
    });
    auto* width = new QSpinBox, *height = new QSpinBox;
    width->setObjectName("PointerWidth"), height->setObjectName("PointerHeight");
    // A size outside 0 to 100 is shown clamped: 150 reads as 100. As the handlers are connected
    // later, the pointer itself keeps 150 until the user changes the box.
    width->setRange(0, 100), height->setRange(0, 100);
    width->setValue(Pointer.HorizSize()), height->setValue(Pointer.VertSize());
    QObject::connect(width, &QSpinBox::valueChanged, [&Pointer](int V) { Pointer.SetHorizSize(V); });
    QObject::connect(height, &QSpinBox::valueChanged, [&Pointer](int V) { Pointer.SetVertSize(V); });
    form->addRow(visible);
    form->addRow("&Style:", style);
    form->addRow("&Width:", width);
    form->addRow("&Height:", height);
    return page;
}

// Series is held by reference and must outlive the page. Its marks are fetched anew at each
// change.
QWidget* CreateMarksPage(TChartSeries& Series, QWidget* Parent) {
    auto* page = new QWidget(Parent);
    auto* form = new QFormLayout(page);
    auto* visible = CheckBox("MarksVisible", Series.Marks().Visible(), [&Series](bool On) { Series.Marks().SetVisible(On); });
    auto* arrow = new QSpinBox;
    arrow->setObjectName("MarksArrowLength");
    arrow->setRange(0, 1000);
    arrow->setValue(Series.Marks().ArrowLength());
    QObject::connect(arrow, &QSpinBox::valueChanged, [&Series](int V) { Series.Marks().SetArrowLength(V); });
    auto* format = new QLineEdit(Q(Series.ValueFormat()));
    format->setObjectName("MarksFormat");
    // textEdited reports only the user's typing, not text set by code, and passes on each
    // keystroke, so half-typed formats reach the series as well.
    QObject::connect(format, &QLineEdit::textEdited, [&Series](const QString& T) { Series.SetValueFormat(T.toStdString()); });
    form->addRow(visible);
    form->addRow("&Arrow length:", arrow);
    form->addRow("&Format:", format);
    return page;
}

// Passing an empty function brings Qt's dialog back.
void SetAskColor(TAskColor Ask) { ColourAsker() = std::move(Ask); }

QColor AskColor(const QColor& Current, QWidget* Parent) {
    if (ColourAsker()) return ColourAsker()(Current, Parent);
    return QColorDialog::getColor(Current, Parent);
}

void SetAskFont(TAskFont Ask) { FontAsker() = std::move(Ask); }

// Ok tells whether a font was chosen; a replacement function has to set it as QFontDialog does.
QFont AskFont(const QFont& Current, QWidget* Parent, bool& Ok) {
    if (FontAsker()) return FontAsker()(Current, Parent, Ok);
    return QFontDialog::getFont(&Ok, Current, Parent);
}

// The button stores no colour of its own: Get is asked at every click and repaint. It is first
// called within this constructor, so whatever it reads must be ready by then.
TButtonColor::TButtonColor(const QString& Caption, std::function<TColor()> Get, std::function<void(TColor)> Set,
                           QWidget* Parent)
    : QPushButton(Caption, Parent), FGet(std::move(Get)), FSet(std::move(Set)) {
    connect(this, &QPushButton::clicked, [this] {
        const QColor c = AskColor(ToQColor(FGet()), this);
        // An invalid colour means the question was cancelled; nothing is set.
        if (!c.isValid()) return;
        // rgba() packs the colour as 0xAARRGGBB, so opaque red is passed as 0xFFFF0000. Setting
        // comes before Repaint, which reads the colour back through FGet.
        FSet(static_cast<TColor>(c.rgba()));
        Repaint();
    });
    Repaint();
}

void TButtonColor::Repaint() {
    QPixmap swatch(16, 12);
    swatch.fill(ToQColor(FGet()));
    QPainter p(&swatch);
    p.setPen(Qt::black);
    // A one-pixel pen draws the right and bottom edges one pixel beyond the rectangle's size.
    // Shrinking 16 by 12 to 15 by 11 puts them on column 15 and row 11, the last ones inside the
    // swatch.
    p.drawRect(swatch.rect().adjusted(0, 0, -1, -1));
    // Painting has to end before the pixmap is copied into the icon.
    p.end();
    setIcon(QIcon(swatch));
}

// FBrush refers to the caller's brush, which must outlive the dialog. The backup is taken before
// any control exists, so it holds the values from before the first edit.
TBrushDialog::TBrushDialog(TChartBrush& Brush, QWidget* Parent) : QDialog(Parent), FBrush(Brush) {
    FBackup.Assign(Brush);
    setWindowTitle("Brush");
    auto* layout = new QFormLayout(this);
    auto* style = new QComboBox;
    style->setObjectName("BrushStyle");
    // The order must follow TBrushStyle, as the row is cast to it: "Clear" is value 1.
    style->addItems({"Solid", "Clear", "Horizontal", "Vertical", "Forward Diagonal", "Backward Diagonal", "Cross",
                     "Diagonal Cross"});
    style->setCurrentIndex(Brush.Style());
    connect(style, &QComboBox::currentIndexChanged, [this](int I) {
        if (I >= 0) FBrush.SetStyle(static_cast<TBrushStyle>(I));
    });
    layout->addRow("&Style:", style);
    auto* colour = new TButtonColor(
        "&Color...", [this] { return FBrush.Color(); }, [this](TColor C) { FBrush.SetColor(C); });
    colour->setObjectName("BrushColor");
    layout->addRow(colour);
    AddOkCancel(*this, *layout, [this] { FBrush.Assign(FBackup); });
}

// Works like TBrushDialog: changes go to the caller's gradient at once, and one Assign from the
// backup undoes visibility, colours and direction together.
TGradientDialog::TGradientDialog(TChartGradient& Gradient, QWidget* Parent) : QDialog(Parent), FGradient(Gradient) {
    FBackup.Assign(Gradient);
    setWindowTitle("Gradient");
    auto* layout = new QFormLayout(this);
    auto* visible = CheckBox("GradientVisible", Gradient.Visible(), [this](bool On) { FGradient.SetVisible(On); });
    layout->addRow(visible);
    auto* start = new TButtonColor(
        "&Start...", [this] { return FGradient.StartColor(); }, [this](TColor C) { FGradient.SetStartColor(C); });
    auto* end = new TButtonColor(
        "&End...", [this] { return FGradient.EndColor(); }, [this](TColor C) { FGradient.SetEndColor(C); });
    start->setObjectName("GradientStart"), end->setObjectName("GradientEnd");
    layout->addRow(start);
    layout->addRow(end);
    auto* direction = new QComboBox;
    direction->setObjectName("GradientDirection");
    // Rows are cast to TGradientDirection, so "Left Right" must be value 2.
    direction->addItems({"Top Bottom", "Bottom Top", "Left Right", "Right Left"});
    direction->setCurrentIndex(Gradient.Direction());
    connect(direction, &QComboBox::currentIndexChanged, [this](int I) {
        if (I >= 0) FGradient.SetDirection(static_cast<TGradientDirection>(I));
    });
    layout->addRow("&Direction:", direction);
    AddOkCancel(*this, *layout, [this] { FGradient.Assign(FBackup); });
}
