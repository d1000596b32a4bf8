/*
 * Drives the matrix and vector editor through its menu commands, found by caption, and checks what
 * reaches the data, the files and the clipboard. Most tests open a modeless form on its own work
 * matrix; the vector tests go through ViewValues, modal or not, to see whether the edits come
 * back. TPromptsScope answers the questions the form asks and records its messages, so answers
 * must be set before a command runs. The delimiter, the column width and the registered chart
 * commands outlive a form, so the tests that change them put them back.
 */
#include "visual/editors/korvane_edit.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "../controls/picture_support.h"
#include "../controls/recording_prompts.h"
#include "numeric/matrix/rix.h"
#include "numeric/vector/vec.h"
#include "tests/support/test_data.h"
#include "visual/editors/korvane_grid.h"
#include "visual/editors/rix_edit_tee_items.h"

namespace {

// Compares the whole caption and returns the first match, or null. A command that changes its own
// caption, such as the delimiter one, is no longer found under the old text in that form.
QAction* FindAction(QWidget& Form, const QString& Caption) {
    for (QAction* a : Form.findChildren<QAction*>())
        if (a->text() == Caption) return a;
    return nullptr;
}

// Runs a menu command the way a click does (a disabled command does nothing).
void RunCommand(QWidget& Form, const QString& Caption) {
    // A failed ASSERT leaves only this helper, not the calling test, which goes on with the
    // command not run.
    QAction* a = FindAction(Form, Caption);
    ASSERT_NE(a, nullptr) << Caption.toStdString();
    a->trigger();
}

// Reads in binary and takes one carriage return off each line, so files with either line ending
// compare equal on every platform. A final line break adds no empty line; a file that cannot be
// opened gives an empty list.
std::vector<std::string> FileLines(const std::string& Name) {
    std::ifstream in(Name, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The 3 x 2 complex matrix of the file cases, exact in both precisions.
void FillMatrix(TRix& M) {
    M.Size(3, 2, true);
    // Values go in row by row: index i is element (i / 2, i % 2), so index 3, 0.5-7i, is row 1,
    // column 1.
    const TCplx v[] = {{1, 2}, {-3.5, 0.25}, {0, 0}, {0.5, -7}, {1024, 0}, {0, -1}};
    for (int i = 0; i < 6; ++i) M.CValues()[i] = v[i];
}

// Qt puts off deleteLater until control returns to an event loop, which a test body does not do by
// itself. Sending the posted DeferredDelete events here frees closed forms at once.
void FlushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// A modeless editor of a matrix, closed (and so freed) at the end of the test.
struct MatrixEditor {
    // The QPointer turns null when the form is deleted, so a test may close its editor early
    // without leaving the destructor a dangling pointer.
    QPointer<TKorvaneEditForm> Form = new TKorvaneEditForm();
    MatrixEditor() {
        FillMatrix(Form->workRix());
        Form->ShowValues("", false, true, false);
    }
    ~MatrixEditor() {
        if (Form) Form->close();
        FlushDeletes();
    }
};

// The file filter picked in the prompt is 3 for text and 4 for Matrix Market.
TEST(KorvaneEdit, SavesTextAndMatrixMarketFilesAndLoadsTextBack) {
    TPromptsScope prompts;
    QTemporaryDir dir;
    MatrixEditor e;
    const std::string text = dir.filePath("values.txt").toStdString();
    prompts->Confirm = true;
    prompts->Answer = text;
    prompts->AnswerFilter = 3;
    RunCommand(*e.Form, "Save");
    // One line per row with tabs between the elements. A zero part is left out and a unit
    // imaginary part loses its digit: 1024+0i becomes 1024 and 0-1i becomes -i.
    EXPECT_EQ(FileLines(text), (std::vector<std::string>{"1+2i\t-3.5+0.25i", "0\t0.5-7i", "1024\t-i"}));

    const std::string mtx = dir.filePath("values.mtx").toStdString();
    prompts->Answer = mtx;
    prompts->AnswerFilter = 4;
    RunCommand(*e.Form, "Save");
    // The file scipy.io.mmread read (tools/visual/editor_matrix_market.py), but for its date.
    std::vector<std::string> written = FileLines(mtx), expected = FileLines(TestDataPath("visual/editors/complex_3x2.mtx"));
    const auto dropDate = [](std::vector<std::string>& L) {
        // rfind with start 0 can match only at the beginning, so this erases the lines that start
        // with %Date. It is applied to both files, leaving all other lines to be compared exactly.
        std::erase_if(L, [](const std::string& s) { return s.rfind("%Date", 0) == 0; });
    };
    dropDate(written);
    dropDate(expected);
    EXPECT_EQ(written, expected);
    // What scipy read from it is the saved matrix.
    int elements = 0;
    for (const std::string& line : FileLines(TestDataPath("visual/editors/complex_3x2_mmread.txt"))) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream row(line);
        int r = 0, c = 0;
        double re = 0, im = 0;
        // Each line holds row, column, real and imaginary part. The indices are used as read, so
        // they count from 0 like the matrix's own.
        row >> r >> c >> re >> im;
        EXPECT_EQ(e.Form->workRix().CValues(r, c), (TCplx{TSample(re), TSample(im)})) << line;
        ++elements;
    }
    // The loop checks only the lines it finds; the count makes sure that all 6 elements were among
    // them.
    EXPECT_EQ(elements, e.Form->workRix().Length());
    EXPECT_TRUE(prompts->Messages.empty());

    // The text read back into another editor.
    MatrixEditor other;
    // The new editor starts with the very matrix that was saved, so it is shrunk first. Otherwise
    // a load that did nothing would pass.
    other.Form->workRix().Size(1, 1);
    prompts->Answer = text;
    prompts->AnswerFilter = 3;
    RunCommand(*other.Form, "Load");
    TRix& m = other.Form->workRix();
    ASSERT_EQ(m.Rows(), 3);
    ASSERT_EQ(m.Cols(), 2);
    ASSERT_TRUE(m.IsComplex());
    EXPECT_EQ(m.CValues()[3], (TCplx{0.5, -7}));
    // Three data rows and the header row.
    EXPECT_EQ(other.Form->Grid().RowCount(), 4);
}

TEST(KorvaneEdit, ClipboardCopyAndPaste) {
    TPromptsScope prompts;
    MatrixEditor e;
    RunCommand(*e.Form, "Copy as real");
    // "Copy as real" gives each complex element two cells, real then imaginary, so the 2 columns
    // become 4.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "1\t2\t-3.5\t0.25\r\n0\t0\t0.5\t-7\r\n1024\t0\t0\t-1\r\n");

    QGuiApplication::clipboard()->setText("1\t2\t3\t4");
    // The reverse pairing: four numbers in a row are read as two elements, 1+2i and 3+4i.
    RunCommand(*e.Form, "Paste as complex");
    TRix& m = e.Form->workRix();
    ASSERT_EQ(m.Rows(), 1);
    ASSERT_EQ(m.Cols(), 2);
    EXPECT_EQ(m.CValues()[0], (TCplx{1, 2}));
    EXPECT_EQ(m.CValues()[1], (TCplx{3, 4}));

    // A text that cannot be read names its line and leaves the values as they were.
    QGuiApplication::clipboard()->setText("5\t6\n7\tx");
    RunCommand(*e.Form, "Paste");
    ASSERT_EQ(prompts->Messages.size(), 1u);
    EXPECT_EQ(prompts->Messages[0].rfind("When reading line number ", 0), 0u) << prompts->Messages[0];
    EXPECT_EQ(m.Cols(), 2);
    EXPECT_EQ(m.CValues()[1], (TCplx{3, 4}));

    RunCommand(*e.Form, "Copy");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "1+2i\t3+4i\r\n");
    e.Form->resize(420, 200);
    Picture(*e.Form, "korvane_edit_pasted");
}

TEST(KorvaneEdit, DelimiterAnswers) {
    TPromptsScope prompts;
    struct Case {
        std::optional<std::string> answer;
        std::string delimiter;
        QString caption;
    };
    // "#" and a number give a character code: #44 is a comma. "#x" ends as a tab, although the
    // case before it left a comma to the next editor, so a tab is set and not merely kept. #265
    // acts as a tab too, 265 - 256 being 9, but the caption shows the code as typed.
    const Case cases[] = {
        {"#44", ",", "Delimiter = #44"},  {"#x", "\t", "Delimiter = #9"}, {";", ";", "Delimiter = ;"},
        {"#265", "\t", "Delimiter = #265"}, {std::nullopt, "\t", "Delimiter = #9"}, {" | ", " | ", "Delimiter =  | "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.value_or("(cancelled)"));
        MatrixEditor e;
        prompts->Inputs = {c.answer};
        // A new form's caption starts as "#9" whatever delimiter was handed on, which is why each
        // round can look for the same text.
        QAction* command = FindAction(*e.Form, "Delimiter = #9");
        ASSERT_NE(command, nullptr);
        command->trigger();
        EXPECT_EQ(prompts->InputTitles.back(), "Set new delimiter");
        EXPECT_EQ(prompts->InputDefaults.back(), "#9");
        EXPECT_EQ(e.Form->Delimiter(), c.delimiter);
        EXPECT_EQ(command->text(), c.caption);
    }
    // The delimiter is kept for the next editor.
    {
        MatrixEditor e;
        prompts->Inputs = {"#44"};
        RunCommand(*e.Form, "Delimiter = #9");
        e.Form->close();
    }
    MatrixEditor next;
    EXPECT_EQ(next.Form->Delimiter(), ",");
    prompts->Inputs = {"#9"};
    // Puts the tab back, so that the comma is not handed on to editors in later tests. The caption
    // still reads "#9" though the delimiter is a comma.
    RunCommand(*next.Form, "Delimiter = #9");
}

// "Column width" takes any whole number: 0 switches back to automatic widths, any other
// (a negative one too) is a fixed width, kept for the next editor.
TEST(KorvaneEdit, ColumnWidthAnswers) {
    TPromptsScope prompts;
    // 0 comes last on purpose: the width is kept between editors, so this order leaves automatic
    // widths behind.
    for (int width : {-5, 90, 0}) {
        SCOPED_TRACE(width);
        {
            // The inner scope closes this editor before the next one opens, so the next one can
            // show what was handed on.
            MatrixEditor e;
            prompts->Inputs = {std::to_string(width)};
            RunCommand(*e.Form, "Column width");
            EXPECT_EQ(prompts->InputTitles.back(), "Column width selection");
            EXPECT_EQ(e.Form->Grid().ColumnWidth(), width);
            EXPECT_EQ(e.Form->Grid().AutoSizeColumns(), width == 0);
        }
        MatrixEditor next;
        EXPECT_EQ(next.Form->Grid().ColumnWidth(), width);
        EXPECT_EQ(next.Form->Grid().AutoSizeColumns(), width == 0);
    }
}

// A vector editor opened through ViewValues; Act runs on the open form, then it closes.
void RunVectorEditor(TVec& Vec, bool Modal, bool Editable, const std::function<void(TKorvaneEditForm&)>& Act) {
    // A modeless form comes back at once and is closed and freed here, so the caller looks at Vec
    // only after the editor is gone.
    if (!Modal) {
        TKorvaneEditForm* form = ViewValues(Vec, "", false, Editable, false);
        Act(*form);
        form->close();
        FlushDeletes();
        return;
    }
    bool ran = false;
    // The modal call below does not return until its form closes, so the work is queued beforehand
    // and runs inside that call's event loop. Without the timer nothing would close the form and
    // the test would hang.
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* form = dynamic_cast<TKorvaneEditForm*>(w);
            // Other top-level widgets may exist, hidden forms among them; only a visible editor is
            // the one just opened.
            if (!form || !form->isVisible()) continue;
            ran = true;
            Act(*form);
            form->close();
        }
    });
    EXPECT_EQ(ViewValues(Vec, "", true, Editable, false), nullptr);
    EXPECT_TRUE(ran);
}

TEST(KorvaneEdit, WhatAVectorEditorGivesBack) {
    TPromptsScope prompts;
    struct Case {
        const char* name;
        bool modal, editable;
        std::vector<std::optional<std::string>> inputs;
        QString command;
        std::string clipboard;
        std::vector<TSample> expected;
        std::string message;
    };
    // An empty message means that none may appear. The vector starts as 1, 2, 3, so Size with the
    // answer 5 gives 1, 2, 3, 0, 0. After a refused or failed command the modal form still closes
    // normally, and what it writes back must be the old values.
    const Case cases[] = {
        {"modeless never writes back", false, true, {}, "Initialize to zero", "", {1, 2, 3}, ""},
        {"modal and editable writes back", true, true, {}, "Initialize to zero", "", {0, 0, 0}, ""},
        {"modal, not editable, keeps", true, false, {}, "Initialize to zero", "", {1, 2, 3}, ""},
        {"after Size the new length", true, true, {"5"}, "Size", "", {1, 2, 3, 0, 0}, ""},
        {"a cancelled Size keeps the length", true, true, {std::nullopt}, "Size", "", {1, 2, 3}, ""},
        {"a Size of 0 is refused", true, true, {"0"}, "Size", "", {1, 2, 3}, "Rix.Resize: Row <= 0"},
        {"an unreadable Size", true, true, {"many"}, "Size", "", {1, 2, 3}, "'many' is not a valid integer value"},
        {"a failed paste", true, true, {}, "Paste", "4\nfour", {1, 2, 3}, "'four' is not a valid floating point value"},
        {"a cancelled load", true, true, {}, "Load", "", {1, 2, 3}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompts->Messages.clear();
        prompts->Inputs.assign(c.inputs.begin(), c.inputs.end());
        // Unconfirmed file prompts count as cancelled, which is what the "Load" case needs.
        prompts->Confirm = false;
        if (!c.clipboard.empty()) QGuiApplication::clipboard()->setText(QString::fromStdString(c.clipboard));
        TVec v;
        v.Size(3);
        for (int i = 0; i < 3; ++i) v[i] = TSample(i + 1);
        RunVectorEditor(v, c.modal, c.editable, [&](TKorvaneEditForm& form) {
            EXPECT_TRUE(form.ShowVec());
            EXPECT_EQ(form.windowTitle(), "Vector values");
            EXPECT_FALSE(FindAction(form, "Transp")->isEnabled());
            EXPECT_FALSE(FindAction(form, "Adjung")->isEnabled());
            RunCommand(form, c.command);
        });
        // A vector's file choices start with the vector files.
        if (c.command == "Load") {
            EXPECT_EQ(prompts->LastRequest.FilterIndex, 2);
            EXPECT_EQ(prompts->LastRequest.DefaultExt, "vec");
        }
        // Copied after the editor has closed, since only then is it settled whether the edits were
        // written back.
        std::vector<TSample> got(v.Values1D(), v.Values1D() + v.Length());
        EXPECT_EQ(got, c.expected);
        if (c.message.empty()) {
            EXPECT_TRUE(prompts->Messages.empty());
        } else {
            ASSERT_EQ(prompts->Messages.size(), 1u);
            // Looks for the text anywhere in the message, so words around it do not matter.
            EXPECT_NE(prompts->Messages[0].find(c.message), std::string::npos) << prompts->Messages[0];
        }
    }
}

TEST(KorvaneEdit, Operations) {
    TPromptsScope prompts;
    struct Case {
        QString command;
        int rows, cols;
        bool complex;
        std::vector<TSample> values;  // stored values (complex: re, im pairs)
    };
    // The matrix [3+4i, -3+4i; 5, -6i].
    const Case cases[] = {
        {"Real part", 2, 2, false, {3, -3, 5, 0}},
        {"Imag part", 2, 2, false, {4, 4, 0, -6}},
        {"Mag", 2, 2, false, {5, 5, 5, 6}},
        {"Transp", 2, 2, true, {3, 4, 5, 0, -3, 4, 0, -6}},
        {"Adjung", 2, 2, true, {3, -4, 5, 0, -3, -4, 0, 6}},
        {"Initialize to zero", 2, 2, true, {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command.toStdString());
        MatrixEditor e;
        TRix& m = e.Form->workRix();
        m.Size(2, 2, true);
        const TCplx start[] = {{3, 4}, {-3, 4}, {5, 0}, {0, -6}};
        std::copy(std::begin(start), std::end(start), m.CValues());
        RunCommand(*e.Form, c.command);
        EXPECT_EQ(m.Rows(), c.rows);
        EXPECT_EQ(m.Cols(), c.cols);
        EXPECT_EQ(m.IsComplex(), c.complex);
        // A complex element takes two samples, so a complex 2 x 2 matrix has 8 to compare and a
        // real one 4.
        const int stored = m.Length() * (m.IsComplex() ? 2 : 1);
        EXPECT_EQ(std::vector<TSample>(m.Values1D(), m.Values1D() + stored), c.values);
        EXPECT_EQ(e.Form->Grid().InfoText(), QString("2 x 2\n") + (c.complex ? "Complex" : "Real"));
    }
}

TEST(KorvaneEdit, EscOnTheGridClosesTheEditor) {
    TPromptsScope prompts;
    TVec v;
    v.Size(2);
    RunVectorEditor(v, true, true, [](TKorvaneEditForm& form) {
        RunCommand(form, "Size");  // cancelled: the length stays
        form.Grid().setFocus();
        // The key goes to the grid and not to the form, so the grid must pass Esc on when no cell
        // is being edited.
        QTest::keyClick(&form.Grid(), Qt::Key_Escape);
        EXPECT_FALSE(form.isVisible());
    });
}

TEST(KorvaneEdit, TextBeingTypedIsKeptWhenTheEditorCloses) {
    TPromptsScope prompts;
    TVec v;
    v.Size(2);
    RunVectorEditor(v, true, true, [](TKorvaneEditForm& form) {
        TKorvaneGrid& grid = form.Grid();
        // Arguments are column, then row. Row 0 is the header, so row 2 is v[1].
        grid.SetCurrentCell(1, 2);
        grid.setFocus();
        QTest::keyClick(&grid, Qt::Key_F2);
        auto* editor = qobject_cast<QLineEdit*>(grid.indexWidget(grid.currentIndex()));
        ASSERT_NE(editor, nullptr);
        // The text is set without Return, so the cell is still being edited when "Close" runs. The
        // form has to take it over before it writes the vector back.
        editor->setText("42");
        RunCommand(form, "Close");
    });
    EXPECT_EQ(v[1], 42);
}

// A chart command that records what it was handed.
struct TRecordedCommand : TRixEditTeeItem {
    // Static because the command is registered by type and the test never holds the object. The -1
    // would remain if the command did not run.
    static inline int Rows = -1;
    TRecordedCommand() {
        Caption = "Rows as series";
        OnExecute = [](const TRixEditContext& C) { Rows = C.Values.Rows(); };
    }
};

TEST(KorvaneEdit, ChartMenuListsTheRegisteredCommands) {
    {
        MatrixEditor e;
        EXPECT_FALSE(FindAction(*e.Form, "Chart")->isVisible());
    }
    // The registration is global and must come before the next editor is made, which then shows
    // its "Chart" menu.
    RegisterEditTeeItem<TRecordedCommand>();
    ASSERT_NE(TRixEditTeeItems::Instance(), nullptr);
    {
        MatrixEditor e;
        EXPECT_TRUE(FindAction(*e.Form, "Chart")->isVisible());
        RunCommand(*e.Form, "Rows as series");
        // The fixture's matrix has 3 rows, so the command was handed the editor's own values.
        EXPECT_EQ(TRecordedCommand::Rows, 3);
    }
    // Takes the command out again, so that editors in later tests find no chart commands; with the
    // last one gone, Instance is null.
    UnregisterEditTeeItem();
    EXPECT_EQ(TRixEditTeeItems::Instance(), nullptr);
}

}  // namespace
