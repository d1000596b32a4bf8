#include "visual/editors/korvane_grid.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QHeaderView>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "../controls/picture_support.h"
#include "numeric/matrix/rix.h"
#include "numeric/vector/vec.h"

namespace {

// A grid shown on screen in a window (keys reach it) over a 2 x 3 complex matrix and a
// 3-element vector.
struct GridFixture {
    TRix M;
    TVec V;
    QWidget Window;
    TKorvaneGrid Grid{&Window};
    GridFixture() {
        M.Size(2, 3, true);
        for (int i = 0; i < M.Length(); ++i) M.CValues()[i] = TCplx{TSample(i + 1), TSample(-(i + 1))};
        V.Size(3);
        for (int i = 0; i < 3; ++i) V[i] = TSample(10 * (i + 1));
        Window.resize(400, 200);
        Grid.resize(400, 200);
        Window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&Window));
        Window.activateWindow();
        Grid.setFocus();
    }
    // Types Text into cell (ACol, ARow) and ends with Key (Return commits, Escape cancels).
    void Type(int ACol, int ARow, const QString& Text, Qt::Key Key) {
        Grid.SetCurrentCell(ACol, ARow);
        Grid.setFocus();
        QTest::keyClick(&Grid, Qt::Key_F2);
        auto* editor = qobject_cast<QLineEdit*>(Grid.indexWidget(Grid.currentIndex()));
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, Text);
        QTest::keyClick(editor, Key);
        // The view commits after the editor has seen the key.
        QCoreApplication::processEvents();
    }
};

std::vector<QString> HeaderRow(const TKorvaneGrid& G) {
    std::vector<QString> h;
    for (int c = 1; c < G.ColCount(); ++c) h.push_back(G.Cells(c, 0));
    return h;
}

TEST(KorvaneGrid, LayoutAndCellTexts) {
    GridFixture f;
    TVec empty;
    f.Grid.SetDatasource(&empty);
    EXPECT_EQ(f.Grid.RowCount(), 2);
    EXPECT_EQ(f.Grid.ColCount(), 2);
    EXPECT_EQ(f.Grid.InfoText(), "0 x 0\nReal");
    EXPECT_EQ(f.Grid.Cells(1, 1), "");

    f.Grid.SetDatasource(&f.M);
    f.Grid.SetSplitComplexNumbers(true);
    EXPECT_EQ(f.Grid.RowCount(), 3);
    EXPECT_EQ(f.Grid.ColCount(), 7);
    EXPECT_EQ(HeaderRow(f.Grid), (std::vector<QString>{"0-Re", "0-Im", "1-Re", "1-Im", "2-Re", "2-Im"}));
    EXPECT_EQ(f.Grid.InfoText(), "2 x 3\nComplex");
    // Row 2, element (1, 2) = 6 - 6i: its real part in column 5, imaginary in column 6.
    EXPECT_EQ(f.Grid.Cells(5, 2), "6");
    EXPECT_EQ(f.Grid.Cells(6, 2), "-6");
    EXPECT_EQ(f.Grid.Cells(0, 2), "1");

    f.Grid.SetSplitComplexNumbers(false);
    EXPECT_EQ(f.Grid.ColCount(), 4);
    EXPECT_EQ(f.Grid.Cells(3, 2), "6-6i");
    f.Grid.SetStringFormat("0.00");
    EXPECT_EQ(f.Grid.Cells(1, 1), "1.00-1.00i");

    f.Grid.SetDatasource(&f.V);
    EXPECT_EQ(f.Grid.InfoText(), "3 x 1\nReal");
    EXPECT_EQ(f.Grid.Cells(1, 3), "30.00");
    Picture(f.Grid, "korvane_grid_vector");
}

TEST(KorvaneGrid, TypedTextIsStoredOrIgnored) {
    GridFixture f;
    f.Grid.SetDatasource(&f.M);
    f.Grid.SetSplitComplexNumbers(true);
    f.Grid.SetEditable(true);
    struct Case {
        const char* name;
        int col, row;
        QString text;
        Qt::Key key;
        TCplx expected;  // element (row - 1, (col - 1) / 2) afterwards
    };
    const Case cases[] = {
        {"unreadable text keeps the value", 1, 1, "abc", Qt::Key_Return, {1, -1}},
        {"an even column changes only the imaginary part", 4, 1, "1.5", Qt::Key_Return, {2, 1.5}},
        {"an odd column changes only the real part", 3, 2, "-7", Qt::Key_Return, {-7, -5}},
        {"Esc restores the value editing began with", 2, 2, "9", Qt::Key_Escape, {4, -4}},
        // The strict conversion: no other decimal separator, no names of special values.
        {"a comma keeps the value", 5, 1, "1,5", Qt::Key_Return, {3, -3}},
        {"\"info\" keeps the value", 5, 1, "info", Qt::Key_Return, {3, -3}},
        {"\"nan\" keeps the value", 6, 1, "nan", Qt::Key_Return, {3, -3}},
        {"an exponent is read", 6, 1, " -2.5e1 ", Qt::Key_Return, {3, -25}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.Type(c.col, c.row, c.text, c.key);
        const int element = (c.row - 1) * 3 + (c.col - 1) / 2;
        EXPECT_EQ(f.M.CValues()[element].Re, c.expected.Re);
        EXPECT_EQ(f.M.CValues()[element].Im, c.expected.Im);
        EXPECT_FALSE(f.Grid.EditorMode());
    }
    // Real data by the same conversion.
    f.Grid.SetDatasource(&f.V);
    for (const char* text : {"2,5", "inf", "-INF"}) {
        f.Type(1, 1, text, Qt::Key_Return);
        EXPECT_EQ(f.V[0], 10) << text;
    }
    f.Type(1, 1, "2.5", Qt::Key_Return);
    EXPECT_EQ(f.V[0], 2.5);
    f.Grid.SetDatasource(&f.M);
    // Complex values not split are read whole.
    f.Grid.SetSplitComplexNumbers(false);
    f.Type(2, 2, "3+4i", Qt::Key_Return);
    EXPECT_EQ(f.M.CValues()[4].Re, 3);
    EXPECT_EQ(f.M.CValues()[4].Im, 4);
}

TEST(KorvaneGrid, DownOnTheLastRowAppendsOnlyWhenAllowedAndEditable) {
    struct Case {
        bool allowAppend, editable;
        int lengthAfter;
        int rowAfter;
    };
    const Case cases[] = {{true, true, 4, 4}, {true, false, 3, 3}, {false, true, 3, 3}, {false, false, 3, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "AllowAppend " << c.allowAppend << ", Editable " << c.editable);
        GridFixture f;
        f.Grid.SetDatasource(&f.V);
        f.Grid.SetAllowAppend(c.allowAppend);
        f.Grid.SetEditable(c.editable);
        f.Grid.SetCurrentCell(1, 3);
        f.Grid.setFocus();
        QTest::keyClick(&f.Grid, Qt::Key_Down);
        EXPECT_EQ(f.V.Length(), c.lengthAfter);
        EXPECT_EQ(f.Grid.RowCount(), c.lengthAfter + 1);
        EXPECT_EQ(f.Grid.Row(), c.rowAfter);
        EXPECT_EQ(f.V[2], 30);
    }
}

TEST(KorvaneGrid, CtrlDeleteRemovesTheCurrentRow) {
    GridFixture f;
    f.Grid.SetDatasource(&f.M);
    f.Grid.SetEditable(true);
    f.Grid.SetCurrentCell(1, 1);
    f.Grid.setFocus();
    QTest::keyClick(&f.Grid, Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(f.M.Rows(), 1);
    EXPECT_EQ(f.M.CValues()[0].Re, 4);
    EXPECT_EQ(f.Grid.RowCount(), 2);
    // One row is left alone.
    QTest::keyClick(&f.Grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(f.M.Rows(), 1);
}

// Column 0, the row numbers, is 48 pixels wide whatever the data, the font or the size.
TEST(KorvaneGrid, TheRowNumberColumnIs48PixelsWide) {
    GridFixture f;
    TVec large;
    large.Size(2000000, true);
    for (TDenseKorvane* data : std::initializer_list<TDenseKorvane*>{&f.V, &f.M, &large}) {
        f.Grid.SetDatasource(data);
        for (int points : {9, 14}) {
            f.Grid.setFont(QFont(QStringLiteral("DejaVu Sans"), points));
            f.Grid.Repaint();
            EXPECT_EQ(f.Grid.verticalHeader()->width(), 48) << data->Length() << " values, " << points << " pt";
        }
    }
    // Seven-digit row numbers and the kind are drawn small enough to be read whole.
    f.Grid.SetCurrentCell(1, 1999990);
    Picture(f.Grid, "korvane_grid_row_numbers");
}

TEST(KorvaneGrid, ColumnWidthZeroIsTheFormatsAdvancePlusFour) {
    GridFixture f;
    QFont font(QStringLiteral("DejaVu Sans"), 9);
    f.Grid.setFont(font);
    f.Grid.SetDatasource(&f.V);
    f.Grid.SetStringFormat("0.000000");
    f.Grid.SetColumnWidth(100);
    EXPECT_FALSE(f.Grid.AutoSizeColumns());
    EXPECT_EQ(f.Grid.columnWidth(0), 100);
    f.Grid.SetColumnWidth(0);
    EXPECT_TRUE(f.Grid.AutoSizeColumns());
    const int expected = QFontMetrics(font).horizontalAdvance(QStringLiteral("0.000000")) + 4;
    EXPECT_EQ(f.Grid.columnWidth(0), expected);
    // A complex vector not split measures "+" sample "+" sample "i".
    TVec complex;
    complex.Size(2, true);
    f.Grid.SetDatasource(&complex);
    EXPECT_EQ(f.Grid.columnWidth(0),
              QFontMetrics(font).horizontalAdvance(QStringLiteral("+0.000000+0.000000i")) + 4);
}

// Without a parent there are no texts to measure: the value columns are 68 pixels wide, also
// with a fixed width of 0, until the grid is sized again in a parent.
TEST(KorvaneGrid, AGridWithoutParentHas68PixelColumns) {
    TVec v;
    v.Size(3);
    TKorvaneGrid grid;
    grid.SetStringFormat("0.000000000000000000000000");
    grid.SetDatasource(&v);
    EXPECT_EQ(grid.AutoColumnWidth(), 68);
    EXPECT_EQ(grid.columnWidth(0), 68);
    grid.SetAutoSizeColumns(false);
    EXPECT_EQ(grid.ColumnWidth(), 68);

    QWidget window;
    grid.setParent(&window);
    grid.SetColumnWidth(0);
    EXPECT_EQ(grid.columnWidth(0),
              QFontMetrics(grid.font()).horizontalAdvance(QStringLiteral("0.000000000000000000000000")) + 4);
    grid.setParent(nullptr);
}

}  // namespace
