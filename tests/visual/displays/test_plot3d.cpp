#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <cmath>
#include <map>
#include <vector>

#include "numeric/math/sample_conversions.h"
#include "platform/exceptions.h"
#include "tests/visual/chart/chart_test_support.h"
#include "visual/displays/plot3d.h"
#include "visual/series/color_palette.h"

namespace {
namespace test_plot3d {

using chart_test_support::SavePicture;

// Fills the grid from Values[i - 1][j - 1] (i along X, j along Y).
void Fill(TPlot3D& Plot, const std::vector<std::vector<double>>& Values) {
    Plot.SetGridCols(static_cast<int>(Values.size()));
    Plot.SetGridRows(static_cast<int>(Values[0].size()));
    for (size_t i = 0; i < Values.size(); ++i)
        for (size_t j = 0; j < Values[i].size(); ++j)
            Plot.GridMat.Values(static_cast<int>(i) + 1, static_cast<int>(j) + 1) = static_cast<TSample>(Values[i][j]);
}

// A plot of Size x Size pixels whose magnification refers to that size.
void Square(TPlot3D& Plot, int Size) {
    Plot.resize(Size, Size);
    Plot.SetMagnification(2);
    Plot.SetMagnification(1);
}

TEST(Plot3D, AnglesAndTickCountsKeepTheirRanges) {
    TPlot3D plot;
    const struct {
        double Set, Angle;
    } angles[] = {{725, 5}, {-30, 330}, {360, 360}, {45, 45}};
    for (const auto& c : angles) {
        plot.SetViewAngleX(c.Set);
        EXPECT_NEAR(plot.ViewAngleX(), c.Angle, 1e-9) << c.Set;
    }
    const struct {
        int Set, Count;
    } counts[] = {{1, 2}, {50, 20}, {7, 7}};
    for (const auto& c : counts) {
        plot.XAxis().SetTickCount(c.Set);
        EXPECT_EQ(plot.XAxis().TickCount(), c.Count) << c.Set;
    }
    EXPECT_DOUBLE_EQ(plot.GetRotMat(1, 3), 0);
    EXPECT_DOUBLE_EQ(plot.GetRotMat(0, 1), 0);
    EXPECT_DOUBLE_EQ(plot.GetRotMat(3, 3), std::cos(45 * M_PI / 180));

    plot.SetRange(1, 1, 0, 10, 5, 5);
    EXPECT_EQ(std::vector<double>({plot.XAxis().RangeMin(), plot.XAxis().RangeMax(), plot.YAxis().RangeMin(),
                                   plot.YAxis().RangeMax(), plot.ZAxis().RangeMin(), plot.ZAxis().RangeMax()}),
              std::vector<double>({0.5, 1.5, 0, 10, 4.5, 5.5}));
}

TEST(Plot3D, TickLabelsFollowTheStepRule) {
    const struct {
        double Min, Max;
        int Count;
        std::vector<std::string> Labels;
    } cases[] = {{0, 1, 3, {"0", "0.2", "0.4", "0.6", "0.8", "1"}},
                 {-1, 1, 3, {"-1", "-0.5", "0", "0.5", "1"}},
                 {0, 100, 5, {"0", "10", "20", "30", "40", "50", "60", "70", "80", "90", "100"}},
                 {0, 7, 5, {"0", "1", "2", "3", "4", "5", "6", "7"}},
                 {2, 2, 3, {}},
                 // A span beyond the doubles has no step: no ticks rather than NaN ones.
                 {-1e308, 1e308, 3, {}}};
    for (const auto& c : cases) {
        TPlot3D plot;
        plot.XAxis().SetRangeMin(c.Min);
        plot.XAxis().SetRangeMax(c.Max);
        plot.XAxis().SetTickCount(c.Count);
        std::vector<std::string> labels;
        plot.OnBeforeDrawScaleLabel = [&](TObject*, QPainter&, TP3ScaleKind Kind, std::string& Label, int, int) {
            if (Kind == p3skX) labels.push_back(Label);
        };
        plot.RenderImage();
        EXPECT_EQ(labels, c.Labels) << c.Min << " .. " << c.Max;
    }
}

TEST(Plot3D, DefaultViewProjectsTheBoxAndShadesItsFaces) {
    TPlot3D plot;
    Square(plot, 200);
    // Corners (1, 1) and (2, 2) of a 2 x 2 grid are box corners 0 and 7 when the Z range
    // is the data's.
    Fill(plot, {{0, 0}, {0, 1}});
    plot.ColorPalette().SetPaletteScale(ppsAuto);
    plot.UpdateParams();
    const QImage image = plot.RenderImage();
    SavePicture(image, "plot3d_box");
    EXPECT_EQ(QPoint(plot.ProjMapX(2, 2), plot.ProjMapY(2, 2)), QPoint(206, 62));
    EXPECT_EQ(QPoint(plot.ProjMapX(1, 1), plot.ProjMapY(1, 1)), QPoint(-6, 138));

    // Without a surface the face y = +150 (corners 2, 3, 6, 7) shows its shade at its centre.
    TPlot3D faces;
    Square(faces, 200);
    faces.SetGridCols(1);
    faces.SetGridRows(1);
    faces.UpdateParams();
    std::vector<QPoint> ends;
    faces.OnBeforeDrawScaleLabel = [&](TObject*, QPainter&, TP3ScaleKind, std::string&, int X, int Y) {
        ends.emplace_back(X, Y);
    };
    const QImage boxOnly = faces.RenderImage();
    SavePicture(boxOnly, "plot3d_faces");
    // Corners 2, 3, 6, 7 are (-150 | 150, 150, -150 | 150): their projected centre is the
    // projection of (0, 150, 0).
    const double z = 15 * M_PI / 180, x = 60 * M_PI / 180;
    const QPoint centre(static_cast<int>(std::lround(100 - 150 * std::sin(z))),
                        static_cast<int>(std::lround(100 + 150 * std::cos(z) * std::cos(x))));
    EXPECT_EQ(boxOnly.pixel(centre) | 0xFF000000u, qRgb(230, 231, 243));
    EXPECT_FALSE(ends.empty());
}

TEST(Plot3D, CellColourFromTheLargestOrTheMeanCorner) {
    for (bool average : {false, true}) {
        TPlot3D plot;
        Fill(plot, {{1, 10}, {2, 3}});
        plot.SetColorCodeAvg(average);
        plot.UpdateParams();
        std::map<std::pair<int, int>, TColor> colours;
        plot.OnBeforeRenderPolygon = [&](TObject*, QPainter&, bool&, int I, int J, const TPoints&, TColor& C) {
            colours[{I, J}] = C;
        };
        plot.RenderImage();
        ASSERT_EQ(colours.size(), 1u);
        EXPECT_EQ(colours.begin()->second, plot.ColorPalette().Color(average ? 4 : 10)) << average;
        EXPECT_NE(plot.ColorPalette().Color(4), plot.ColorPalette().Color(10));
    }
}

TEST(Plot3D, EmptyOrNonFiniteDataGiveTheUnitRange) {
    for (double bad : {NAN, INFINITY}) {
        TPlot3D plot;
        Fill(plot, {{1, bad}, {2, 3}});
        plot.UpdateParams();
        EXPECT_EQ(plot.MinZ(), 0);
        EXPECT_EQ(plot.MaxZ(), 1);
        // The cell with the missing corner is not drawn.
        int cells = 0;
        plot.OnBeforeRenderPolygon = [&](TObject*, QPainter&, bool&, int, int, const TPoints&, TColor&) { ++cells; };
        plot.RenderImage();
        EXPECT_EQ(cells, 0);
    }
    TPlot3D empty;
    empty.UpdateParams();
    EXPECT_EQ(empty.MaxZ(), 1);
    empty.RenderImage();
}

void Move(TPlot3D& Plot, QPoint At, Qt::MouseButtons Buttons) {
    QMouseEvent move(QEvent::MouseMove, At, Plot.mapToGlobal(At), Qt::NoButton, Buttons, Qt::NoModifier);
    QApplication::sendEvent(&Plot, &move);
}

TEST(Plot3D, DragsRotateAndZoom) {
    const struct {
        TMouseActMode Mode;
        Qt::MouseButton Button;
        int FromY, ToY;
        double AngleX, Magnification;
    } cases[] = {{maRotate, Qt::LeftButton, 200, 150, 60 + 90, 1},
                 {maRotXOnly, Qt::LeftButton, 200, 150, 330, 1},
                 {maZoom, Qt::LeftButton, 200, 0, 60, 1 + 9.99 * 0.25},
                 {maRotAndZoom, Qt::RightButton, 200, 0, 60, 1 + 9.99 * 0.25},
                 {maNone, Qt::LeftButton, 200, 0, 60, 1}};
    for (const auto& c : cases) {
        TPlot3D plot;
        Square(plot, 200);
        plot.SetMouseAction(c.Mode);
        int actions = 0;
        plot.OnMouseAction = [&](TObject*, int&, int&, double&, double&, double&, Qt::KeyboardModifiers) { ++actions; };
        Move(plot, QPoint(100, c.FromY), Qt::NoButton);
        Move(plot, QPoint(100, c.ToY), c.Button);
        EXPECT_NEAR(plot.ViewAngleX(), c.AngleX, 1e-9) << c.Mode;
        EXPECT_NEAR(plot.Magnification(), c.Magnification, 1e-9) << c.Mode;
        EXPECT_EQ(actions, c.Mode == maNone ? 0 : 1) << c.Mode;
    }
}

TEST(Plot3D, ThePointerFindsTheCellUnderIt) {
    // Flat data: a Z range of no width draws the surface at the middle of the box.
    TPlot3D plot;
    Square(plot, 300);
    Fill(plot, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}});
    plot.UpdateParams();
    plot.RenderImage();
    std::vector<std::tuple<bool, int, int>> found;
    plot.OnMouseMoveOverPlot = [&](TObject*, bool Over, Qt::KeyboardModifiers, int I, int J) {
        found.emplace_back(Over, I, J);
    };
    // The centre of cell (2, 1) and a corner of the window.
    const QPoint centre((plot.ProjMapX(2, 1) + plot.ProjMapX(3, 2)) / 2, (plot.ProjMapY(2, 1) + plot.ProjMapY(3, 2)) / 2);
    Move(plot, centre, Qt::NoButton);
    Move(plot, QPoint(1, 1), Qt::NoButton);
    EXPECT_EQ(found, (std::vector<std::tuple<bool, int, int>>{{true, 2, 1}, {false, 0, 0}}));

    // A grid grown by its owner without UpdateParams: the maps of the last drawing do not
    // fit it, so no cell is looked up in them until the next drawing sizes them anew.
    found.clear();
    Fill(plot, std::vector<std::vector<double>>(6, std::vector<double>(6, 0)));
    Move(plot, centre, Qt::NoButton);
    plot.RenderImage();
    Move(plot, centre, Qt::NoButton);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0], std::make_tuple(false, 0, 0));
    EXPECT_TRUE(std::get<0>(found[1]));
}

TEST(Plot3D, StreamBlocksRoundTripAndOtherClassesAreRefused) {
    TPlot3D plot;
    plot.SetName("Surface");
    plot.SetViewAngles(30, 200);
    plot.SetBoundBox(bbFrame);
    plot.SetColorBakGnd(clSilver);
    plot.SetMagnification(2.5);
    plot.YAxis().SetTitle("Frequency");
    plot.ZAxis().SetTickCount(6);
    plot.ColorPalette().SetPaletteSteps(40);
    TMemoryStream saved;
    plot.SaveToStream(saved);
    EXPECT_EQ(plot.Name(), "Surface");

    // The class name as an ANSI string, then the component stream.
    saved.SetPosition(0);
    std::string cls;
    ReadAnsiString(saved, cls);
    EXPECT_EQ(cls, "TPlot3D");
    char signature[4];
    saved.ReadBuffer(signature, 4);
    EXPECT_EQ(std::string(signature, 4), "TPF0");

    TPlot3D fresh;
    fresh.SetName("Other");
    saved.SetPosition(0);
    fresh.LoadFromStream(saved);
    EXPECT_EQ(fresh.Name(), "Other");
    EXPECT_EQ(fresh.ViewAngleZ(), 200);
    EXPECT_EQ(fresh.BoundBox(), bbFrame);
    EXPECT_EQ(fresh.YAxis().Title(), "Frequency");
    EXPECT_EQ(fresh.ColorPalette().PaletteSteps(), 40);
    TMemoryStream again;
    fresh.SaveToStream(again);
    EXPECT_EQ(again.Bytes(), saved.Bytes());

    TMemoryStream foreign;
    WriteAnsiString(foreign, "TChart");
    foreign.WriteBuffer(saved.Bytes().data() + 11, static_cast<int64_t>(saved.Bytes().size()) - 11);
    foreign.SetPosition(0);
    try {
        fresh.LoadFromStream(foreign);
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Data format type missmatch: TChart <> TPlot3D");
    }
    // A block cut short leaves the plot as it was.
    TPlot3D kept;
    kept.SetViewAngleX(10);
    TMemoryStream cut(std::vector<uint8_t>(saved.Bytes().begin(), saved.Bytes().end() - 20));
    EXPECT_THROW(kept.LoadFromStream(cut), EReadError);
    EXPECT_EQ(kept.ViewAngleX(), 10);
}

// The tick labels' font is part of the block once it differs from the plot's first font,
// right after the size: its height (negative: points at 96 pixels per inch), name and style.
// A block without it gives the plot its first font again.
TEST(Plot3D, TheTickLabelFontIsStoredOnceChanged) {
    auto saved = [](TPlot3D& Plot) {
        TMemoryStream s;
        Plot.SaveToStream(s);
        return std::string(s.Bytes().begin(), s.Bytes().end());
    };
    TPlot3D plain;
    const QFont first = plain.PlotFont();
    const std::string plainBlock = saved(plain);
    EXPECT_EQ(plainBlock.find("Font."), std::string::npos);

    TPlot3D plot;
    QFont font("Wavemire Serif");
    font.setPointSize(12);
    font.setBold(true);
    font.setItalic(true);
    plot.SetPlotFont(font);
    const std::string block = saved(plot);
    const size_t height = block.find("\x0b" "Font.Height"), name = block.find("\x09" "Font.Name"),
                 style = block.find("\x0a" "Font.Style"), visible = block.find("\x07" "Visible");
    ASSERT_NE(height, std::string::npos);
    EXPECT_LT(block.find("\x06" "Height"), height);
    EXPECT_LT(height, name);
    EXPECT_LT(name, style);
    EXPECT_LT(style, visible);
    // 12 points at 96 pixels per inch: Int8 -16 after the integer's type byte.
    EXPECT_EQ(block.substr(height + 12, 2), std::string("\x02\xF0", 2));

    TPlot3D fresh;
    TMemoryStream s(std::vector<uint8_t>(block.begin(), block.end()));
    fresh.LoadFromStream(s);
    EXPECT_EQ(fresh.PlotFont().family().toStdString(), "Wavemire Serif");
    EXPECT_EQ(fresh.PlotFont().pointSizeF(), 12);
    EXPECT_TRUE(fresh.PlotFont().bold());
    EXPECT_TRUE(fresh.PlotFont().italic());
    EXPECT_FALSE(fresh.PlotFont().underline());
    EXPECT_EQ(saved(fresh), block);

    TMemoryStream without(std::vector<uint8_t>(plainBlock.begin(), plainBlock.end()));
    fresh.LoadFromStream(without);
    EXPECT_EQ(fresh.PlotFont(), first);

    // Every height is kept; only the lowest Integer, whose negation overflows, stands for
    // the largest.
    for (const auto& [height, kept] : {std::pair{-2147483647 - 1, -2147483647}, {2147483647, 2147483647},
                                       {1200, 1200}, {-1500, -1500}, {-16, -16}, {20, 20}}) {
        fresh.FontProperties().SetHeight(height);
        EXPECT_EQ(fresh.FontProperties().Height(), kept) << height;
    }
    // A large font draws its labels.
    fresh.resize(400, 300);
    fresh.FontProperties().SetHeight(1200);
    const QImage big = fresh.RenderImage();
    EXPECT_EQ(big.size(), QSize(400, 300));
}

// The control's own stored properties: Align, ShowHint, PopupMenu and ParentShowHint follow
// Font and Visible in the block, each written only when it is not its default, and a block
// holding them loads.
TEST(Plot3D, AlignHintsAndPopupMenuAreStored) {
    TComponent owner(nullptr);
    auto* menu = new TComponent(&owner);
    menu->SetName("PopupMenu1");
    auto* plot = new TPlot3D(&owner);
    auto block = [](TPlot3D& Plot) {
        TMemoryStream s;
        Plot.SaveToStream(s);
        return std::string(s.Bytes().begin(), s.Bytes().end());
    };
    const std::string plain = block(*plot);
    for (const char* name : {"Align", "ShowHint", "PopupMenu", "ParentShowHint"})
        EXPECT_EQ(plain.find(name), std::string::npos) << name;
    plot->SetAlign(alClient);
    plot->SetShowHint(true);
    EXPECT_FALSE(plot->ParentShowHint());
    plot->SetPopupMenu(menu);
    const std::string full = block(*plot);
    const size_t align = full.find("\x05" "Align"), hint = full.find("\x08" "ShowHint"),
                 popup = full.find("\x09" "PopupMenu"), parentHint = full.find("\x0e" "ParentShowHint"),
                 colour = full.find("ColorBakGnd");
    ASSERT_NE(align, std::string::npos);
    EXPECT_LT(full.find("\x06" "Height"), align);
    EXPECT_LT(align, hint);
    EXPECT_LT(hint, popup);
    EXPECT_LT(popup, parentHint);
    EXPECT_LT(parentHint, colour);

    auto* fresh = new TPlot3D(&owner);
    TMemoryStream s(std::vector<uint8_t>(full.begin(), full.end()));
    fresh->LoadFromStream(s);
    EXPECT_EQ(fresh->Align(), alClient);
    EXPECT_TRUE(fresh->ShowHint());
    EXPECT_FALSE(fresh->ParentShowHint());
    EXPECT_EQ(fresh->PopupMenu(), menu);
    EXPECT_EQ(block(*fresh), full);

    // Align places the plot in a parent that lays out nothing itself.
    QWidget parent;
    parent.resize(300, 200);
    parent.show();
    fresh->setParent(&parent);
    EXPECT_EQ(fresh->geometry(), QRect(0, 0, 300, 200));
    parent.resize(320, 240);
    EXPECT_EQ(fresh->geometry(), QRect(0, 0, 320, 240));
    fresh->resize(100, 50);
    fresh->SetAlign(alBottom);
    EXPECT_EQ(fresh->geometry(), QRect(0, 190, 320, 50));
    fresh->setParent(nullptr);
}

TEST(Plot3D, AnInvisiblePlotLeavesTheScreen) {
    QWidget parent;
    parent.resize(300, 200);
    auto* plot = new TPlot3D(&parent);
    parent.show();
    ASSERT_TRUE(plot->isVisible());
    plot->SetControlVisible(false);
    EXPECT_FALSE(plot->isVisible());
    plot->SetControlVisible(true);
    EXPECT_TRUE(plot->isVisible());

    // A stored block that hides the plot hides it on loading; a plot without a parent
    // window never turns into a window of its own.
    TPlot3D hidden;
    hidden.SetControlVisible(false);
    TMemoryStream s;
    hidden.SaveToStream(s);
    s.SetPosition(0);
    plot->LoadFromStream(s);
    EXPECT_FALSE(plot->ControlVisible());
    EXPECT_FALSE(plot->isVisible());
    hidden.SetControlVisible(true);
    EXPECT_FALSE(hidden.isVisible());
}

TEST(Plot3D, PicturesTakeTheirNames) {
    QTemporaryDir dir;
    const std::string base = dir.path().toStdString();
    TPlot3D plot;
    plot.resize(480, 360);
    std::vector<std::vector<double>> hill(24, std::vector<double>(20));
    for (int i = 0; i < 24; ++i)
        for (int j = 0; j < 20; ++j) hill[i][j] = 40 * std::exp(-((i - 12) * (i - 12) + (j - 8) * (j - 8)) / 30.0);
    Fill(plot, hill);
    plot.XAxis().SetRangeMin(0);
    plot.XAxis().SetRangeMax(2.4);
    plot.YAxis().SetRangeMin(0);
    plot.YAxis().SetRangeMax(4000);
    plot.UpdateParams();
    SavePicture(plot.RenderImage(), "plot3d_surface");
    EXPECT_EQ(plot.CopyToBMP(base + "/surface.view.png"), base + "/surface.view.bmp");
    EXPECT_EQ(plot.CopyToBMP(base + "/surface"), base + "/surface.bmp");
    QImage bmp(QString::fromStdString(base + "/surface.view.bmp"));
    EXPECT_EQ(bmp.size(), QSize(480, 360));
    EXPECT_EQ(plot.CopyToWMF(base + "/surface.wmf"), base + "/surface.svg");
    QFile svg(QString::fromStdString(base + "/surface.svg"));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    EXPECT_TRUE(svg.readAll().contains("<svg"));

    // At two device pixels to the logical one the drawing keeps its place and sharpness.
    QImage sharp(960, 720, QImage::Format_RGB32);
    sharp.setDevicePixelRatio(2);
    sharp.fill(Qt::white);
    {
        QPainter p(&sharp);
        plot.DrawOnForeignCanvas(p);
    }
    SavePicture(sharp, "plot3d_surface_ratio2");
    const QImage plain = plot.RenderImage();
    // The centre of the cell at the summit shows its fill in both.
    QPoint centre;
    for (auto [i, j] : {std::pair{12, 8}, std::pair{13, 8}, std::pair{13, 9}, std::pair{12, 9}})
        centre += QPoint(plot.ProjMapX(i, j), plot.ProjMapY(i, j));
    centre /= 4;
    EXPECT_EQ(sharp.pixel(centre * 2) | 0xFF000000u, plain.pixel(centre) | 0xFF000000u);

    // Printed onto one PDF page.
    const QString pdf = QString::fromStdString(base + "/surface.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    plot.PrintIt(1, printer);
    EXPECT_GT(QFileInfo(pdf).size(), 1000);
    const QString keep = qEnvironmentVariable("WAVEMIRE_SAVE_PICTURES");
    if (!keep.isEmpty()) QFile::copy(pdf, keep + "/plot3d_surface.pdf");
}

// A hill over X 0 .. 2 and Y 0 .. 4000: both ranges end on a tick, so both axes label the
// corner where they meet.
void CornerHill(TPlot3D& Plot) {
    std::vector<std::vector<double>> hill(24, std::vector<double>(20));
    for (int i = 0; i < 24; ++i)
        for (int j = 0; j < 20; ++j) hill[i][j] = 40 * std::exp(-((i - 12) * (i - 12) + (j - 8) * (j - 8)) / 30.0);
    Fill(Plot, hill);
    Plot.XAxis().SetRangeMin(0);
    Plot.XAxis().SetRangeMax(2);
    Plot.YAxis().SetRangeMin(0);
    Plot.YAxis().SetRangeMax(4000);
    Plot.UpdateParams();
}

// The pixels in which Drawn and the same drawing without label texts differ, at Ratio
// device pixels to the logical one, must all lie in the labels' rectangles (a pixel of
// slack for the glyphs' edges), and every rectangle must hold some of them.
void ExpectTextInsideLabels(const QImage& Drawn, const QImage& Blank, const std::vector<TPlot3DScaleLabel>& Labels,
                            int Ratio, const std::string& View) {
    std::vector<int> ink(Labels.size(), 0);
    int stray = 0;
    for (int y = 0; y < Drawn.height(); ++y)
        for (int x = 0; x < Drawn.width(); ++x) {
            if (Drawn.pixel(x, y) == Blank.pixel(x, y)) continue;
            const QPoint at(x / Ratio, y / Ratio);
            bool inside = false;
            for (size_t n = 0; n < Labels.size(); ++n)
                if (Labels[n].Rect.adjusted(-1, -1, 1, 1).contains(at)) {
                    ++ink[n];
                    inside = true;
                }
            if (!inside) ++stray;
        }
    EXPECT_EQ(stray, 0) << View;
    for (size_t n = 0; n < Labels.size(); ++n) EXPECT_GT(ink[n], 0) << View << " " << Labels[n].Text;
}

TEST(Plot3D, TickLabelsOfDifferentAxesNeverCoverOneAnother) {
    TPlot3D plot;
    CornerHill(plot);
    std::vector<QRect> Xs, Ys;
    for (double ax : {60.0, 30.0, 90.0, 120.0, 200.0, 300.0}) {
        for (double az = 0; az < 360; az += 15) {
            plot.SetViewAngles(ax, az);
            plot.RenderImage();
            const auto labels = plot.ScaleLabels();
            const std::string view = std::to_string(ax) + " / " + std::to_string(az);
            for (size_t a = 0; a < labels.size(); ++a) {
                for (size_t b = a + 1; b < labels.size(); ++b) {
                    if (labels[a].Kind == labels[b].Kind) continue;
                    EXPECT_FALSE(labels[a].Rect.intersects(labels[b].Rect))
                        << view << ": '" << labels[a].Text << "' and '" << labels[b].Text << "'";
                }
            }
        }
    }

    // At the default view the labels of the shared corner ("2" of X, "4000" of Y) move
    // apart sideways, each towards its own axis; every other label keeps the place it
    // takes when the other axis is hidden.
    plot.SetViewAngles(60, 15);
    const QImage drawn = plot.RenderImage();
    SavePicture(drawn, "plot3d_corner_labels");
    const auto both = plot.ScaleLabels();
    auto alone = [&plot](TPlot3DAxis& Hidden, TP3ScaleKind Kind) {
        Hidden.SetVisible(false);
        plot.RenderImage();
        Hidden.SetVisible(true);
        std::map<std::string, QRect> rects;
        for (const auto& l : plot.ScaleLabels())
            if (l.Kind == Kind) rects[l.Text] = l.Rect;
        return rects;
    };
    const auto xAlone = alone(plot.YAxis(), p3skX), yAlone = alone(plot.XAxis(), p3skY);
    ASSERT_EQ(xAlone.size(), 5u);
    ASSERT_EQ(yAlone.size(), 5u);
    for (const auto& l : both) {
        if (l.Kind == p3skZ) continue;
        const QRect own = (l.Kind == p3skX ? xAlone : yAlone).at(l.Text);
        if (l.Text == "2" || l.Text == "4000") {
            EXPECT_EQ(l.Rect.top(), own.top()) << l.Text;
            // The X axis runs off to the left of the corner, the Y axis to the right.
            if (l.Kind == p3skX) {
                EXPECT_LT(l.Rect.left(), own.left());
            } else {
                EXPECT_GT(l.Rect.left(), own.left());
            }
        } else {
            EXPECT_EQ(l.Rect, own) << l.Text;
        }
    }
    // Both corner labels are there, and the text drawn lies in the rectangles reported.
    plot.OnBeforeDrawScaleLabel = [](TObject*, QPainter&, TP3ScaleKind, std::string& Label, int, int) {
        Label.clear();
    };
    const QImage blank = plot.RenderImage();
    ExpectTextInsideLabels(drawn, blank, both, 1, "default view");

    // The same at two device pixels to the logical one.
    auto atRatio2 = [&plot] {
        QImage image(2 * plot.width(), 2 * plot.height(), QImage::Format_RGB32);
        image.setDevicePixelRatio(2);
        image.fill(Qt::white);
        QPainter p(&image);
        plot.DrawOnForeignCanvas(p);
        return image;
    };
    const QImage blank2 = atRatio2();
    plot.OnBeforeDrawScaleLabel = nullptr;
    const QImage drawn2 = atRatio2();
    SavePicture(drawn2, "plot3d_corner_labels_ratio2");
    const auto both2 = plot.ScaleLabels();
    for (size_t a = 0; a < both2.size(); ++a) {
        for (size_t b = a + 1; b < both2.size(); ++b) {
            if (both2[a].Kind == both2[b].Kind) continue;
            EXPECT_FALSE(both2[a].Rect.intersects(both2[b].Rect)) << both2[a].Text << " " << both2[b].Text;
        }
    }
    ExpectTextInsideLabels(drawn2, blank2, both2, 2, "ratio 2");
}

}  // namespace test_plot3d
}  // namespace
