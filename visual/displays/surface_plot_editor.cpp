/*
 * Edits one TPlot3D at a time in a non-modal dialog whose changes take effect at once. Build
 * creates the controls a single time, before there is a plot; Execute then attaches one, and
 * showEvent copies its values into the controls. Changes made in the controls reach the plot
 * through Edit, while the plot reports its own changes through OnUpdateEditor, which leads to
 * RefreshView. Since setting a control can fire the same signal as a user's click, the handlers
 * rely on isVisible, FShowing, signal blockers or user-only signals to avoid unwanted writes.
 * Release must be called before an attached plot is destroyed.
 */
#include "visual/displays/surface_plot_editor.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>

#include "platform/class_registry.h"
#include "platform/float_format.h"
#include "platform/integer_text.h"
#include "platform/user_prompts.h"
#include "visual/chart/chart_choosers.h"
#include "visual/displays/plot3d.h"
#include "visual/series/color_palette.h"

namespace surface_plot_editor {

QComboBox* Box(const char* Name, const QStringList& Items, QWidget* Parent) {
    auto* box = new QComboBox(Parent);
    box->setObjectName(Name);
    box->addItems(Items);
    return box;
}

QCheckBox* Check(const char* Name, const QString& Caption, QWidget* Parent) {
    auto* check = new QCheckBox(Caption, Parent);
    check->setObjectName(Name);
    return check;
}

}  // namespace surface_plot_editor

using namespace surface_plot_editor;

const TClassInfo& TSurfacePlotEditor::StaticClassInfo() {
    // Built on the first call and shared by later ones.
    static const TClassInfo info =
        TClassInfo::Make<TSurfacePlotEditor>("TSurfacePlotEditor", &TComponent::StaticClassInfo(), [](auto&) {});
    return info;
}

TSurfacePlotEditor::TSurfacePlotEditor(QWidget* Parent) : QDialog(Parent), TComponent(nullptr) { Build(); }

// With a component owner but no parent widget the dialog is a top-level window of its own.
TSurfacePlotEditor::TSurfacePlotEditor(TComponent* AOwner) : QDialog(nullptr), TComponent(AOwner) { Build(); }

TSurfacePlotEditor::~TSurfacePlotEditor() {
    // The callback captures this editor, so it must not stay behind in a plot that lives on.
    if (FPlot) FPlot->OnUpdateEditor = nullptr;
}

// Runs with FPlot still null. Handlers that fire while the pages are being made end in Edit, which
// then does nothing.
void TSurfacePlotEditor::Build() {
    setWindowTitle("Surface chart editor");
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setModal(false);
    // The program's editor has no parent window: left open, it must not keep the program
    // running once the main window has closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    setMinimumWidth(480);
    auto* layout = new QVBoxLayout(this);
    FPages = new QTabWidget(this);
    FPages->setObjectName("Pages");
    FPages->addTab(MakeAxisPage(), "Axis");
    FPages->addTab(MakePalettePage(), "Palette");
    FPages->addTab(MakeFramesPage(), "Color and Frames");
    FPages->addTab(MakeViewPage(), "3D View");
    FPages->addTab(MakeResolutionPage(), "Resolution");
    layout->addWidget(FPages);
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("OKButton");
    // Nothing is applied here, as the edits have already reached the plot. Closing only hides the
    // dialog, so the plot stays attached.
    connect(ok, &QPushButton::clicked, this, &QDialog::close);
    layout->addWidget(ok, 0, Qt::AlignRight);
}

// Common path from a control to the plot. Inside Action FPlot is known to be set, which is why
// many of the handlers dereference it directly. Errors raised by the action, such as a tick count
// that is not a number, are left to ShowErrors.
void TSurfacePlotEditor::Edit(const std::function<void(TPlot3D&)>& Action) {
    if (FPlot == nullptr) return;
    ShowErrors([&] { Action(*FPlot); });
}

// Get is called only with a plot attached and Set only through Edit, so both may dereference FPlot
// unchecked. Without a plot the swatch is silver.
TButtonColor* TSurfacePlotEditor::Swatch(const char* Name, const QString& Caption, std::function<TColor()> Get,
                                         std::function<void(TColor)> Set, QWidget* Parent) {
    // The swatches act only while the editor shows a plot.
    auto* swatch = new TButtonColor(
        Caption, [this, Get] { return FPlot ? Get() : clSilver; },
        [this, Set](TColor C) {
            if (isVisible()) Edit([&](TPlot3D&) { Set(C); });
        },
        Parent);
    swatch->setObjectName(Name);
    return swatch;
}

// A slider holds whole numbers, so Scale turns its position into the value on the label: position
// 150 with Scale 100 reads 1.5 in format "0.0". Changed gets the raw position and does its own
// division. Parent must already have a QFormLayout, or the row is not placed. A null Format means
// no label.
QSlider* TSurfacePlotEditor::Bar(const char* Name, const QString& Caption, int Min, int Max, const char* Format, double Scale,
                                 QWidget* Parent, std::function<void(int)> Changed) {
    auto* bar = new QSlider(Qt::Horizontal, Parent);
    bar->setObjectName(Name);
    bar->setRange(Min, Max);
    QLabel* label = nullptr;
    // A null Format becomes an empty string here, because building a std::string from a null
    // pointer is undefined.
    const std::string format = Format ? Format : "";
    if (Format) {
        label = new QLabel(Parent);
        // RefreshView finds the label by this name, the bar's name plus "Label".
        label->setObjectName(QString(Name) + "Label");
        // setRange has already pulled the value up to the minimum, so a bar from 20 to 250 with
        // Scale 100 starts out reading 0.2.
        label->setText(QString::fromStdString(FormatFloat(format, bar->value() / Scale)));
    }
    // The captures are copies, as the handler outlives this call. The label follows the bar even
    // without a plot; only the write to the plot needs one.
    connect(bar, &QSlider::valueChanged, this, [=, this](int Position) {
        if (label) label->setText(QString::fromStdString(FormatFloat(format, Position / Scale)));
        Edit([&](TPlot3D&) { Changed(Position); });
    });
    auto* row = new QHBoxLayout;
    row->addWidget(bar, 1);
    if (label) row->addWidget(label);
    if (auto* form = qobject_cast<QFormLayout*>(Parent->layout())) form->addRow(Caption, row);
    return bar;
}

// ----- pages -----

QWidget* TSurfacePlotEditor::MakeAxisPage() {
    // The three axes share a single set of controls. The tab bar picks the axis, ShowAxis fills
    // the controls from it and the handlers write to ChosenAxis.
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    FAxisTabs = new QTabBar(page);
    FAxisTabs->setObjectName("AxisTabs");
    for (const char* axis : {"X", "Y", "Z"}) FAxisTabs->addTab(axis);
    // Connected after the tabs are added, since adding the first tab already changes the current
    // one.
    connect(FAxisTabs, &QTabBar::currentChanged, this, [this] { ShowAxis(); });
    layout->addWidget(FAxisTabs);
    FAxisVisible = Check("AxisVisible", "Visible", page);
    connect(FAxisVisible, &QCheckBox::toggled, this, [this](bool On) {
        if (isVisible()) Edit([&](TPlot3D&) { ChosenAxis()->SetVisible(On); });
    });
    layout->addWidget(FAxisVisible);
    auto* form = new QFormLayout;
    FAxisTitle = new QLineEdit(page);
    FAxisTitle->setObjectName("AxisTitle");
    // textEdited fires for typing but not for setText, so ShowAxis can fill the title without
    // writing it back.
    connect(FAxisTitle, &QLineEdit::textEdited, this,
            [this](const QString& Text) { Edit([&](TPlot3D&) { ChosenAxis()->SetTitle(Text.toStdString()); }); });
    form->addRow("Title:", FAxisTitle);
    auto* formatting = new QGroupBox("Formatting", page);
    auto* formattingLayout = new QFormLayout(formatting);
    FAxisColor = Swatch(
        "AxisColor", "Color:", [this] { return ChosenAxis()->Color(); }, [this](TColor C) { ChosenAxis()->SetColor(C); },
        formatting);
    formattingLayout->addRow(FAxisColor);
    FTickCount = new QLineEdit(formatting);
    FTickCount->setObjectName("TickCountEdit");
    FTickUpDown = new QSpinBox(formatting);
    FTickUpDown->setObjectName("TickCountUpDown");
    FTickUpDown->setRange(2, 32767);
    // The spin box never writes to the axis itself. It sets the text, and the text's handler below
    // does the write, so stepping from 5 to 6 gives "6" and then a tick count of 6. Typing in the
    // text field does not move the spin box.
    connect(FTickUpDown, &QSpinBox::valueChanged, this, [this](int V) { FTickCount->setText(QString::number(V)); });
    // The typed text as an integer (the axis keeps 2 .. 20); other text raises the
    // conversion error and changes nothing.
    connect(FTickCount, &QLineEdit::textChanged, this, [this](const QString& Text) {
        if (isVisible()) Edit([&](TPlot3D&) { ChosenAxis()->SetTickCount(StrToInt(Text.toStdString())); });
    });
    auto* tickRow = new QHBoxLayout;
    tickRow->addWidget(FTickCount);
    tickRow->addWidget(FTickUpDown);
    formattingLayout->addRow("Tick count:", tickRow);
    FLabelFormat = new QLineEdit(formatting);
    FLabelFormat->setObjectName("LabelFormat");
    connect(FLabelFormat, &QLineEdit::textEdited, this, [this](const QString& Text) {
        Edit([&](TPlot3D&) { ChosenAxis()->SetLabelFormat(Text.toStdString()); });
    });
    formattingLayout->addRow("Label format:", FLabelFormat);
    auto* fontGroup = new QGroupBox("Axis label font", page);
    auto* fontLayout = new QHBoxLayout(fontGroup);
    auto* fontButton = new QPushButton("Edit", fontGroup);
    fontButton->setObjectName("FontButton");
    connect(fontButton, &QPushButton::clicked, this, [this] {
        // The font belongs to the plot as a whole, not to the axis chosen on the tab bar.
        // Cancelling leaves ok false and the font as it was.
        Edit([&](TPlot3D& P) {
            bool ok = false;
            const QFont font = AskFont(P.PlotFont(), this, ok);
            if (ok) P.SetPlotFont(font);
        });
    });
    fontLayout->addWidget(fontButton);
    layout->addLayout(form);
    layout->addWidget(formatting);
    layout->addWidget(fontGroup);
    layout->addStretch();
    return page;
}

QWidget* TSurfacePlotEditor::MakePalettePage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* top = new QFormLayout;
    FSteps = new QSpinBox(page);
    FSteps->setObjectName("StepsEdit");
    FSteps->setRange(2, 32767);
    // valueChanged also fires for setValue, and the visibility test keeps a hidden editor from
    // writing.
    connect(FSteps, &QSpinBox::valueChanged, this, [this](int V) {
        if (isVisible()) Edit([&](TPlot3D& P) { P.ColorPalette().SetPaletteSteps(V); });
    });
    top->addRow("Steps : ", FSteps);
    FScaling = Box("PaletteScaling", {"Auto", "Peak hold", "None"}, page);
    // The item's index is cast to TPaletteScale, so the order of the texts must match that type.
    // activated fires only for the user's choice, so showEvent can set the index without a write.
    connect(FScaling, &QComboBox::activated, this, [this](int Item) {
        Edit([&](TPlot3D& P) { P.ColorPalette().SetPaletteScale(static_cast<TPaletteScale>(Item)); });
    });
    top->addRow("Palette scaling:", FScaling);
    auto* reset = new QPushButton("Reset", page);
    reset->setObjectName("ResetButton");
    connect(reset, &QPushButton::clicked, this, [this] { Edit([](TPlot3D& P) { P.ResetPeakScale(); }); });
    top->addRow(reset);
    layout->addLayout(top);

    auto* kinds = new QTabWidget(page);
    auto* linear = new QWidget;
    auto* linearLayout = new QVBoxLayout(linear);
    auto* colors = new QGroupBox("Palette colors", linear);
    // Kept so that showEvent can hide the group for a custom palette.
    FPaletteColors = colors;
    auto* colorsLayout = new QFormLayout(colors);
    // Looks up the palette at each call, so the handlers follow the editor from plot to plot. It
    // may be called only while FPlot is set.
    auto palette = [this]() -> TColorPalette& { return FPlot->ColorPalette(); };
    FBottom = Swatch(
        "BottomColor", "Bottom color : ", [=] { return palette().BottomColor(); },
        [=, this](TColor C) {
            palette().SetBottomColor(C);
            RepaintPaletteSwatches();
        },
        colors);
    FTop = Swatch(
        "TopColor", "Top color : ", [=] { return palette().TopColor(); },
        [=, this](TColor C) {
            palette().SetTopColor(C);
            RepaintPaletteSwatches();
        },
        colors);
    // The middle swatch keeps its own colour: the palette takes it only while "Use
    // middle color" is ticked. Its colour dialog starts at the palette's middle colour,
    // not at the swatch's own.
    FMid = Swatch("MidColor", "Middle color:", [this] { return FMidSwatch; }, [](TColor) {}, colors);
    // Drops every connection of the clicked signal, so it must come before the new one is made.
    QObject::disconnect(FMid, &QPushButton::clicked, nullptr, nullptr);
    connect(FMid, &QPushButton::clicked, this, [=, this] {
        // Tested here because palette() is used for the dialog's starting colour before Edit can
        // check for a plot.
        if (FPlot == nullptr || !isVisible()) return;
        const QColor c = AskColor(ToQColor(palette().MidColor()), this);
        // An invalid colour means that the dialog was cancelled.
        if (!c.isValid()) return;
        const auto chosen = static_cast<TColor>(c.rgba());
        Edit([&](TPlot3D&) {
            FMidSwatch = chosen;
            // While the box is unticked only the swatch remembers the colour; ticking the box
            // later hands it to the palette.
            if (FUseMid->isChecked()) palette().SetMidColor(chosen);
            RepaintPaletteSwatches();
        });
        // RepaintPaletteSwatches leaves this swatch out when the palette has no middle colour, yet
        // its own colour has just changed.
        FMid->Repaint();
    });
    FUseMid = Check("UseMidColor", "Use middle color", colors);
    connect(FUseMid, &QCheckBox::toggled, this, [=, this](bool On) {
        // clNone tells the palette to do without a middle colour. FShowing holds the write back
        // while showEvent sets the tick from the plot.
        if (!FShowing) Edit([&](TPlot3D&) { palette().SetMidColor(On ? FMidSwatch : clNone); });
        EnableRainbowBoxes();
    });
    auto* swap = new QPushButton("Swap", colors);
    swap->setObjectName("SwapButton");
    connect(swap, &QPushButton::clicked, this, [=, this] {
        Edit([&](TPlot3D&) { palette().SwapTopBottomColors(); });
        RepaintPaletteSwatches();
    });
    FSharp = Check("SharpContrast", "Sharp contrast", colors);
    // Not guarded while the controls are filled: the value written then is the one just read from
    // the palette.
    connect(FSharp, &QCheckBox::toggled, this,
            [=, this](bool On) { Edit([&](TPlot3D&) { palette().SetSharpContrast(On); }); });
    for (QWidget* w : std::initializer_list<QWidget*>{FBottom, FTop, FMid, FUseMid, swap, FSharp}) colorsLayout->addRow(w);
    linearLayout->addWidget(colors);
    kinds->addTab(linear, "Linear");

    auto* rainbow = new QWidget;
    auto* rainbowLayout = new QFormLayout(rainbow);
    // The position in this list is cast to TBaseColor, so the order matters for all three boxes.
    const QStringList bases{"Red", "Green", "Blue"};
    FRainbowBottom = Box("RainbowBottom", bases, rainbow);
    FRainbowMid = Box("RainbowMid", bases, rainbow);
    FRainbowTop = Box("RainbowTop", bases, rainbow);
    // currentIndex is -1 when nothing is selected; that counts as the first colour.
    auto base = [](QComboBox* B) { return static_cast<TBaseColor>(std::max(0, B->currentIndex())); };
    connect(FRainbowBottom, &QComboBox::activated, this,
            [=, this] { Edit([&](TPlot3D&) { palette().Rainbow().SetBottomColor(base(FRainbowBottom)); }); });
    connect(FRainbowMid, &QComboBox::activated, this,
            [=, this] { Edit([&](TPlot3D&) { palette().Rainbow().SetMidColor(base(FRainbowMid)); }); });
    connect(FRainbowTop, &QComboBox::activated, this,
            [=, this] { Edit([&](TPlot3D&) { palette().Rainbow().SetTopColor(base(FRainbowTop)); }); });
    rainbowLayout->addRow("Rainbow colors", FRainbowBottom);
    rainbowLayout->addRow("", FRainbowMid);
    rainbowLayout->addRow("", FRainbowTop);
    auto* between = new QGroupBox("Display rainbow between", rainbow);
    auto* betweenLayout = new QVBoxLayout(between);
    FMidToTop = Check("MidToTop", "Middle and top color", between);
    FBottomToMid = Check("BottomToMid", "Bottom and middle color", between);
    FBottomToTop = Check("BottomToTop", "Bottom and top color ", between);
    // These three handlers also run for setChecked, so a tick that EnableRainbowBoxes takes away
    // is taken from the palette too.
    connect(FMidToTop, &QCheckBox::toggled, this,
            [=, this](bool On) { Edit([&](TPlot3D&) { palette().Rainbow().SetMidToTop(On); }); });
    connect(FBottomToMid, &QCheckBox::toggled, this,
            [=, this](bool On) { Edit([&](TPlot3D&) { palette().Rainbow().SetBottomToMid(On); }); });
    connect(FBottomToTop, &QCheckBox::toggled, this,
            [=, this](bool On) { Edit([&](TPlot3D&) { palette().Rainbow().SetBottomToTop(On); }); });
    for (QCheckBox* c : {FMidToTop, FBottomToMid, FBottomToTop}) betweenLayout->addWidget(c);
    rainbowLayout->addRow(between);
    kinds->addTab(rainbow, "Rainbow");
    layout->addWidget(kinds);
    return page;
}

QWidget* TSurfacePlotEditor::MakeFramesPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* control = new QGroupBox("Color control", page);
    // The layout has to exist before Bar is called, since Bar adds its row to the parent's form
    // layout.
    control->setLayout(new QFormLayout);
    // The balance bars carry no value label.
    FBalance = Bar("ColorBalance", "Color balance:", -100, 100, nullptr, 1, control,
                   [this](int V) { FPlot->ColorPalette().SetColorBalance(V / 100.0); });
    FBalanceMid = Bar("ColorBalanceMid", "Middle color balance:", -100, 100, nullptr, 1, control,
                      [this](int V) { FPlot->ColorPalette().SetColorBalanceMid(V / 100.0); });
    layout->addWidget(control);
    // "Cube frame": one radio button per kind of box, in the order of TPlotBoundingBox.
    auto* frame = new QGroupBox("Cube frame", page);
    frame->setObjectName("CubeFrame");
    auto* frameLayout = new QHBoxLayout(frame);
    FCubeFrame = new QButtonGroup(frame);
    const char* const frames[] = {"None", "Wireframe", "Filled faces"};
    for (int i = 0; i < 3; ++i) {
        auto* button = new QRadioButton(frames[i], frame);
        button->setObjectName(QString("CubeFrame%1").arg(i));
        // The button's id is the value later cast to TPlotBoundingBox, and showEvent uses it to
        // find the button to check.
        FCubeFrame->addButton(button, i);
        frameLayout->addWidget(button);
    }
    frameLayout->addStretch();
    // idClicked comes only from a click, so checking a button in showEvent writes nothing.
    connect(FCubeFrame, &QButtonGroup::idClicked, this,
            [this](int Item) { Edit([&](TPlot3D& P) { P.SetBoundBox(static_cast<TPlotBoundingBox>(Item)); }); });
    layout->addWidget(frame);
    auto* mesh = new QGroupBox("Surface mesh", page);
    auto* meshLayout = new QVBoxLayout(mesh);
    // Like palette on the page before, this reads FPlot at each call and needs it to be set.
    auto plot = [this]() -> TPlot3D& { return *FPlot; };
    // FPlotSwatches is filled in a fixed order: mesh, background, then the four cube colours.
    // showEvent repaints them all through this list.
    FPlotSwatches.push_back(Swatch(
        "MeshColor", "Color:", [=] { return plot().ColorMesh(); }, [=](TColor C) { plot().SetColorMesh(C); }, mesh));
    meshLayout->addWidget(FPlotSwatches.back());
    FMeshVisible = Check("MeshVisible", "Visible", mesh);
    connect(FMeshVisible, &QCheckBox::toggled, this, [this](bool On) {
        if (isVisible()) Edit([&](TPlot3D& P) { P.SetMeshVisible(On); });
    });
    meshLayout->addWidget(FMeshVisible);
    layout->addWidget(mesh);
    auto* background = new QGroupBox("Background", page);
    FPlotSwatches.push_back(Swatch(
        "BackgroundColor", "Color:", [=] { return plot().ColorBakGnd(); }, [=](TColor C) { plot().SetColorBakGnd(C); },
        background));
    (new QVBoxLayout(background))->addWidget(FPlotSwatches.back());
    layout->addWidget(background);
    auto* cube = new QGroupBox("Cube colors", page);
    auto* cubeLayout = new QFormLayout(cube);
    FPlotSwatches.insert(FPlotSwatches.end(), {
        Swatch(
            "HighFaceColor", "High face color:", [=] { return plot().ColorCubeFaceHigh(); },
            [=](TColor C) { plot().SetColorCubeFaceHigh(C); }, cube),
        Swatch(
            "LowFaceColor", "Low face color:", [=] { return plot().ColorCubeFaceLow(); },
            [=](TColor C) { plot().SetColorCubeFaceLow(C); }, cube),
        Swatch(
            "FrontFrameColor", "Front frame color:", [=] { return plot().ColorCubeFrame(); },
            [=](TColor C) { plot().SetColorCubeFrame(C); }, cube),
        Swatch(
            "BackFrameColor", "Back frame color:", [=] { return plot().ColorCubeHidLin(); },
            [=](TColor C) { plot().SetColorCubeHidLin(C); }, cube)});
    // Starts at 2 to pass over the mesh and background swatches, which already sit in their own
    // groups. Another swatch added ahead of the cube colours would shift this start.
    for (size_t i = 2; i < FPlotSwatches.size(); ++i) cubeLayout->addRow(FPlotSwatches[i]);
    layout->addWidget(cube);
    layout->addStretch();
    return page;
}

QWidget* TSurfacePlotEditor::MakeViewPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* scaling = new QGroupBox("Axis scaling", page);
    scaling->setLayout(new QFormLayout);
    // The positions are hundredths: 20 to 250 stands for a factor of 0.2 to 2.5. The Z axis may go
    // down to 0.1.
    FXScale = Bar("XScale", "X", 20, 250, "0.0", 100, scaling, [this](int V) { FPlot->XAxis().SetScaleFactor(V / 100.0); });
    FYScale = Bar("YScale", "Y", 20, 250, "0.0", 100, scaling, [this](int V) { FPlot->YAxis().SetScaleFactor(V / 100.0); });
    FZScale = Bar("ZScale", "Z", 10, 250, "0.0", 100, scaling, [this](int V) { FPlot->ZAxis().SetScaleFactor(V / 100.0); });
    layout->addWidget(scaling);
    auto* angles = new QGroupBox("Vewing angles", page);
    angles->setLayout(new QFormLayout);
    // One step is one degree, so the position goes to the plot undivided.
    FXRotation = Bar("XRotation", "X Rotation", 0, 360, "0.0", 1, angles, [this](int V) { FPlot->SetViewAngleX(V); });
    FZRotation = Bar("ZRotation", "Z Rotation:", 0, 360, "0.0", 1, angles, [this](int V) { FPlot->SetViewAngleZ(V); });
    layout->addWidget(angles);
    auto* magnification = new QGroupBox("Magnification", page);
    magnification->setLayout(new QFormLayout);
    // Positions 0 to 200 give a magnification of 0 to 2, shown with two decimals.
    FMagnification = Bar("Magnification", "Scaling", 0, 200, "0.00", 100, magnification,
                         [this](int V) { FPlot->SetMagnification(V / 100.0); });
    layout->addWidget(magnification);
    layout->addStretch();
    return page;
}

QWidget* TSurfacePlotEditor::MakeResolutionPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* group = new QGroupBox("Grid resolution", page);
    group->setLayout(new QFormLayout);
    // The plot gets the new resolution before the callback runs, so whoever handles
    // OnUpdateSpectrogram already sees the new grid size.
    FResolution = Bar("GridResolution", "Scaling", 60, 160, "0", 1, group, [this](int V) {
        FPlot->SetGridResolution(V);
        if (OnUpdateSpectrogram) OnUpdateSpectrogram(FPlot);
    });
    // The plot's own resolution to begin with: showing a plot of 80 then moves nothing.
    FResolution->setValue(80);
    layout->addWidget(group);
    layout->addStretch();
    return page;
}

// ----- showing the plot -----

TPlot3D* TSurfacePlotEditor::SurfacePlot() const { return FPlot; }

// Lets go of a plot, and does nothing if the editor shows another one. OnUpdateSpectrogram is
// cleared along with it, so it has to be set again for the next plot. FPlot is null before the
// window hides, so later handlers find nothing to write to.
void TSurfacePlotEditor::Release(TPlot3D& Plot) {
    if (FPlot != &Plot) return;
    Plot.OnUpdateEditor = nullptr;
    FPlot = nullptr;
    OnUpdateSpectrogram = nullptr;
    hide();
}

// The plot shown before loses its callback, or its changes would still refresh an editor that now
// shows Src. FPlot is set before the window is shown because showEvent reads it.
// OnUpdateSpectrogram is not touched here.
void TSurfacePlotEditor::Execute(TPlot3D& Src) {
    if (FPlot && FPlot != &Src) FPlot->OnUpdateEditor = nullptr;
    FPlot = &Src;
    FPages->setCurrentIndex(0);
    // show() does nothing for a visible window and sends no show event, so the controls are filled
    // by a direct call; the null event tells showEvent to skip the base class.
    if (isVisible())
        showEvent(nullptr);
    else
        show();
}

// Fills the controls from the plot, also when Execute calls it directly for an already visible
// editor. Without a plot the controls keep what they had.
void TSurfacePlotEditor::showEvent(QShowEvent* Event) {
    if (Event) QDialog::showEvent(Event);
    if (FPlot == nullptr) return;
    FPlot->OnUpdateEditor = [this](TObject*) { RefreshView(); };
    // Filling the controls writes nothing back that the plot did not hold already.
    FShowing = true;
    TColorPalette& palette = FPlot->ColorPalette();
    // A plot without a middle colour starts with a red swatch, which is what ticking the box would
    // then apply.
    FMidSwatch = palette.UseMidColor() ? palette.MidColor() : clRed;
    FUseMid->setChecked(palette.UseMidColor());
    FPaletteColors->setVisible(palette.PaletteStyle() != palCustom);
    FSteps->setEnabled(true);
    FSteps->setValue(palette.PaletteSteps());
    FScaling->setCurrentIndex(palette.PaletteScale());
    // Rounded rather than cut off: 0.29 * 100 comes out just below 29 in double, and truncation
    // would move the bar to 28.
    SetBar(FBalance, static_cast<int>(std::lround(palette.ColorBalance() * 100)));
    SetBar(FBalanceMid, static_cast<int>(std::lround(palette.ColorBalanceMid() * 100)));
    FSharp->setChecked(palette.SharpContrast());
    FRainbowBottom->setCurrentIndex(palette.Rainbow().BottomColor());
    FRainbowMid->setCurrentIndex(palette.Rainbow().MidColor());
    FRainbowTop->setCurrentIndex(palette.Rainbow().TopColor());
    FMidToTop->setChecked(palette.Rainbow().MidToTop());
    FBottomToMid->setChecked(palette.Rainbow().BottomToMid());
    FBottomToTop->setChecked(palette.Rainbow().BottomToTop());
    // button() returns null for an id no button has; the selection then stays as it was.
    if (QAbstractButton* frame = FCubeFrame->button(FPlot->BoundBox())) frame->setChecked(true);
    FMeshVisible->setChecked(FPlot->MeshVisible());
    RepaintPaletteSwatches();
    for (TButtonColor* s : FPlotSwatches) s->Repaint();
    FAxisTabs->setCurrentIndex(0);
    // Called outright, because setCurrentIndex(0) sends no signal when the first tab is already
    // current.
    ShowAxis();
    FShowing = false;
    RefreshView();
    // The tick's handler runs only if the tick changed, so the boxes are brought into line here in
    // any case.
    EnableRainbowBoxes();
}

void TSurfacePlotEditor::SetBar(QSlider* Bar, int Position) {
    // A bar moved to another position runs its handler, which hands the plot the bar's
    // value back (whole degrees, hundredths, clamped to the bar's range).
    Bar->setValue(Position);
}

// Moves the bars of the 3D view and the resolution to the plot's values. A moved bar writes to the
// plot, and should the plot report that back, this method runs again; it finds the bar in place,
// setValue then emits nothing, and the round ends.
void TSurfacePlotEditor::RefreshView() {
    if (!isVisible() || FPlot == nullptr) return;
    // Each bar, then its label from the plot's value (which a moved bar has just set).
    auto show = [this](QSlider* Bar, const std::function<double()>& Value, double Scale, const char* Format) {
        // A scale factor of 3.0 asks for position 300, which the bar limits to 250. If the bar
        // moved to get there, its handler sets the plot to 2.5, and the label below reads that
        // value.
        SetBar(Bar, static_cast<int>(std::lround(Value() * Scale)));
        if (auto* label = findChild<QLabel*>(Bar->objectName() + "Label"))
            label->setText(QString::fromStdString(FormatFloat(Format, Value())));
    };
    TPlot3D& plot = *FPlot;
    show(FXScale, [&] { return plot.XAxis().ScaleFactor(); }, 100, "0.0");
    show(FYScale, [&] { return plot.YAxis().ScaleFactor(); }, 100, "0.0");
    show(FZScale, [&] { return plot.ZAxis().ScaleFactor(); }, 100, "0.0");
    show(FXRotation, [&] { return plot.ViewAngleX(); }, 1, "0.0");
    show(FZRotation, [&] { return plot.ViewAngleZ(); }, 1, "0.0");
    show(FMagnification, [&] { return plot.Magnification(); }, 100, "0.00");
    // If this bar moves, its handler also calls OnUpdateSpectrogram, so attaching a plot of
    // another resolution can set off that update.
    show(FResolution, [&] { return double(plot.GridResolution()); }, 1, "0");
}

// FPlot must be set, as it is dereferenced without a test. An index other than 1 or 2, even -1 for
// no tab, gives the X axis.
TPlot3DAxis* TSurfacePlotEditor::ChosenAxis() const {
    switch (FAxisTabs->currentIndex()) {
        case 1:
            return &FPlot->YAxis();
        case 2:
            return &FPlot->ZAxis();
        default:
            return &FPlot->XAxis();
    }
}

void TSurfacePlotEditor::ShowAxis() {
    if (FPlot == nullptr) return;
    // Saved and put back rather than cleared, because showEvent calls this while it is still
    // filling the controls itself.
    const bool showing = FShowing;
    FShowing = true;
    TPlot3DAxis* axis = ChosenAxis();
    FAxisTitle->setText(QString::fromStdString(axis->Title()));
    // These three would answer a programmed change with a write to the axis. The title and the
    // label format need no blocker, as they listen to textEdited.
    const QSignalBlocker visible(FAxisVisible), ticks(FTickCount), upDown(FTickUpDown);
    FAxisVisible->setChecked(axis->Visible());
    FAxisColor->Repaint();
    // With the spin box blocked, its handler does not copy the number into the text, so both are
    // set here.
    FTickCount->setText(QString::number(axis->TickCount()));
    FTickUpDown->setValue(axis->TickCount());
    FLabelFormat->setText(QString::fromStdString(axis->LabelFormat()));
    FShowing = showing;
}

// With a middle colour the rainbow can run between middle and top or bottom and middle; without
// one only bottom to top is offered.
void TSurfacePlotEditor::EnableRainbowBoxes() {
    const bool mid = FPlot && FPlot->ColorPalette().UseMidColor();
    FMidToTop->setEnabled(mid);
    FBottomToMid->setEnabled(mid);
    FBottomToTop->setEnabled(!mid);
    // The two ticks make no sense without a middle colour. Clearing them runs their handlers, so
    // the palette's rainbow drops them as well. The bottom to top tick is only disabled in the
    // opposite case, not cleared.
    if (!mid) {
        FMidToTop->setChecked(false);
        FBottomToMid->setChecked(false);
    }
}

void TSurfacePlotEditor::RepaintPaletteSwatches() {
    FBottom->Repaint();
    FTop->Repaint();
    // This swatch shows FMidSwatch, not the palette's colour, so code that changes it while the
    // palette has no middle colour must repaint it separately.
    if (FPlot == nullptr || FPlot->ColorPalette().UseMidColor()) FMid->Repaint();
}

// Has to run before the class registry is asked for this editor.
void RegisterSurfacePlotEditor() { RegisterClass<TSurfacePlotEditor>(); }
