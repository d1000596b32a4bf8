/*
 * Drives a grid view whose rows mirror the lines of the current template in a store, and compares
 * store, combo box, rows and selection after each operation. ViewFixture joins them: AddTemplate
 * puts a line into the store and then asks the view for its row, and the view calls back through
 * OnRixUpdateEdits, where the fixture notes the line in Shown and writes its value into the row.
 * Further tests follow the callbacks made by a click, a display update and a rebuild, look at the
 * painted grid lines, and create the view through the class registry.
 */
#include "visual/editors/rix_grid_view.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QTest>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "../controls/picture_support.h"
#include "../controls/recording_prompts.h"
#include "dsp/components/stream_templates.h"
#include "platform/class_registry.h"
#include "platform/streams.h"
#include "visual/editors/editors_startup.h"

namespace {

// A template line: one number.
struct TNumberLine : TObject {
    explicit TNumberLine(int32_t V) : Value(V) {}
    int32_t Value;
};

// Lines stored as a count and the numbers.
class TNumberLines : public TStreamedList {
public:
    void SaveToStream(TStream& Dst) override {
        const int32_t n = Count();
        Dst.WriteBuffer(&n, sizeof n);
        for (int i = 0; i < n; ++i) Dst.WriteBuffer(&static_cast<TNumberLine*>(Items(i))->Value, sizeof(int32_t));
    }
    void LoadFromStream(TStream& Src) override {
        // Loading replaces the contents. The loop below only adds, so lines already held have to
        // go first.
        ClearPointers();
        int32_t n = 0;
        Src.ReadBuffer(&n, sizeof n);
        for (int i = 0; i < n; ++i) {
            int32_t v = 0;
            Src.ReadBuffer(&v, sizeof v);
            Add(std::make_unique<TNumberLine>(v));
        }
    }
};

class TNumberTemplates : public TStreamTemplates {
public:
    using TStreamTemplates::TStreamTemplates;
    // Fixes the concrete list type of every template, which pairs the stored bytes with the reader
    // that understands them.
    std::unique_ptr<TStreamedList> CreateTemplateList() override { return std::make_unique<TNumberLines>(); }
};

// The view as an editor embeds it: the store, the combo box, and an editor that shows a
// line's number in column 1 and records which lines it was asked to show.
struct ViewFixture {
    TPromptsScope Prompts;
    TComponent* Owner = new TComponent(nullptr);
    TNumberTemplates ST{Owner};
    // Parent of Combo and View. Both are plain pointers because Qt deletes children with their
    // parent.
    QWidget Window;
    QComboBox* Combo = new QComboBox(&Window);
    TRixGridView* View = new TRixGridView(&Window);
    // Line indexes in call order, so back() is the line the editor was asked for last.
    std::vector<int> Shown;

    ViewFixture() {
        // Column 0 holds the row's number, which Captions reads; column 1 holds the line's value.
        View->setColumnCount(2);
        View->setGeometry(0, 30, 300, 200);
        View->ST = &ST;
        View->SetComboBox(Combo);
        // Reads the value from the store by index, so a line must be in the template before the
        // view asks for it to be shown.
        View->OnRixUpdateEdits = [this](TRixGridView* Sender, int Line, QTreeWidgetItem* Item) {
            Shown.push_back(Line);
            Sender->RixLineHeader(Item, true, {std::to_string(LineValue(Line))});
        };
        Window.show();
    }
    ~ViewFixture() { delete Owner; }
    // Needs a current template and an index within it; neither is tested here.
    int LineValue(int Line) { return static_cast<TNumberLine*>(ST.Template()->Items(Line))->Value; }
    // A template named Name with lines holding Values, added as an editor adds them.
    void AddTemplate(const std::string& Name, std::vector<int> Values) {
        // Queues the answer to the name prompt that RixNewTemplate raises.
        Prompts->Inputs = {Name};
        View->RixNewTemplate();
        for (int v : Values) {
            // The store gets the line before the view gets the row: RixAddNewLine leads to
            // OnRixUpdateEdits, which looks the value up in the store. With empty Values the
            // template stays without lines.
            ST.Template()->Add(std::make_unique<TNumberLine>(v));
            View->RixAddNewLine();
        }
    }
    std::vector<int> Lines() {
        std::vector<int> values;
        // Template() is null when no template is current, and the result is then empty, just as
        // for a template without lines.
        for (int i = 0; ST.Template() && i < ST.Template()->Count(); ++i) values.push_back(LineValue(i));
        return values;
    }
    std::vector<QString> Captions() {
        std::vector<QString> c;
        for (int i = 0; i < View->topLevelItemCount(); ++i) c.push_back(View->topLevelItem(i)->text(0));
        return c;
    }
    std::vector<QString> Names() {
        std::vector<QString> n;
        for (int i = 0; i < Combo->count(); ++i) n.push_back(Combo->itemText(i));
        return n;
    }
};

// Row captions count from 1 while line indexes count from 0: Numbers(3) gives "1", "2", "3", and
// Numbers(0) gives nothing.
std::vector<QString> Numbers(int N) {
    std::vector<QString> c;
    for (int i = 1; i <= N; ++i) c.push_back(QString::number(i));
    return c;
}

// Table of single operations. Each case builds its templates with setup, performs one act and then
// states the whole visible outcome, so an operation that should change nothing is checked as
// closely as one that should.
TEST(RixGridView, TemplateAndLineOperations) {
    struct Case {
        const char* name;
        std::function<void(ViewFixture&)> setup, act;
        std::vector<int> lines;          // of the current template afterwards
        // -1 when no row is selected.
        int selected;                    // row
        std::vector<QString> names;      // in the combo box
        // -1 when there is no template; the store's own index is then not compared.
        int current;                     // template index (store and combo box)
        std::string message;             // what the action raised
    };
    // Adding leaves the last line selected, which is why cases that change nothing expect row 4.
    const auto fiveLines = [](ViewFixture& f) { f.AddTemplate("A", {1, 2, 3, 4, 5}); };
    // The templates differ in length and values, so the lines alone tell which one is current.
    const auto threeTemplates = [](ViewFixture& f) {
        f.AddTemplate("A", {1});
        f.AddTemplate("B", {2, 2});
        f.AddTemplate("C", {3, 3, 3});
    };
    const auto selectTemplate = [](int Index) {
        return [Index](ViewFixture& f) {
            // Setting the index from code does not emit the combo box's activated signal, so the
            // view's handler is called directly.
            f.Combo->setCurrentIndex(Index);
            f.View->DoComboChange();
        };
    };
    const Case cases[] = {
        {"a line without a template", [](ViewFixture&) {}, [](ViewFixture& f) { f.View->RixAddNewLine(); }, {}, -1,
         {}, -1, "Define template name first."},
        {"row 1 dropped on row 4 of five", fiveLines,
         [](ViewFixture& f) {
             // The selected row is the one being dragged. Taking 1 out leaves {2, 3, 4, 5}, and
             // putting it back at index 3, the target's row, gives {2, 3, 4, 1, 5}; the selection
             // follows it to row 3.
             f.View->setCurrentItem(f.View->topLevelItem(0));
             f.View->DragDrop(f.View->topLevelItem(3));
         },
         {2, 3, 4, 1, 5}, 3, {"A"}, 0, ""},
        {"a drop onto no row", fiveLines,
         [](ViewFixture& f) {
             f.View->setCurrentItem(f.View->topLevelItem(0));
             f.View->DragDrop(nullptr);
         },
         {1, 2, 3, 4, 5}, 0, {"A"}, 0, ""},
        {"a drop without a selected row", fiveLines,
         [](ViewFixture& f) {
             // Qt keeps the current item when the selection is cleared. A drop that went by the
             // current row, 4, would move the 5 and give {1, 2, 3, 5, 4}; the expected order shows
             // that the selection decides.
             f.View->clearSelection();
             f.View->DragDrop(f.View->topLevelItem(3));
         },
         {1, 2, 3, 4, 5}, -1, {"A"}, 0, ""},
        {"a line deleted without a selection is the last", fiveLines,
         [](ViewFixture& f) {
             // With nothing selected, deletion falls back to the last line, and the new last row,
             // 3, becomes the selected one.
             f.View->clearSelection();
             f.View->RixDeleteLine();
         },
         {1, 2, 3, 4}, 3, {"A"}, 0, ""},
        {"the selection stays at the deleted line's place", fiveLines,
         [](ViewFixture& f) {
             // Removing index 1 takes out the 2; the 3 slides into its place and is selected
             // there.
             f.View->setCurrentItem(f.View->topLevelItem(1));
             f.View->RixDeleteLine();
         },
         {1, 3, 4, 5}, 1, {"A"}, 0, ""},
        {"deleting from an empty list", [](ViewFixture& f) { f.AddTemplate("A", {}); },
         [](ViewFixture& f) { f.View->RixDeleteLine(); }, {}, -1, {"A"}, 0, "Nothing to Delete"},
        {"a new template under a name in use", fiveLines,
         [](ViewFixture& f) {
             // Lower-case "a" collides with "A", so names are compared without regard to case. The
             // refusal leaves lines and selection alone.
             f.Prompts->Inputs = {"a"};
             f.View->RixNewTemplate();
         },
         {1, 2, 3, 4, 5}, 4, {"A"}, 0, "Name already exists!"},
        {"a cancelled new template", fiveLines,
         [](ViewFixture& f) {
             // An empty optional stands for a dismissed prompt: no template is added and nothing
             // is raised.
             f.Prompts->Inputs = {std::nullopt};
             f.View->RixNewTemplate();
         },
         {1, 2, 3, 4, 5}, 4, {"A"}, 0, ""},
        {"save as under the current name", fiveLines,
         [](ViewFixture& f) {
             // The current name is accepted silently here, whereas RixNewTemplate raises an error
             // for a name in use.
             f.Prompts->Inputs = {"A"};
             f.View->RixSaveAsTemplate();
         },
         {1, 2, 3, 4, 5}, 4, {"A"}, 0, ""},
        {"a cancelled save as", fiveLines,
         [](ViewFixture& f) {
             f.Prompts->Inputs = {std::nullopt};
             f.View->RixSaveAsTemplate();
         },
         {1, 2, 3, 4, 5}, 4, {"A"}, 0, ""},
        {"save as copies the lines", fiveLines,
         [](ViewFixture& f) {
             // The copy becomes current at index 1 and row 0 is selected, while a cancelled save
             // leaves row 4 selected.
             f.Prompts->Inputs = {"Copy"};
             f.View->RixSaveAsTemplate();
         },
         {1, 2, 3, 4, 5}, 0, {"A", "Copy"}, 1, ""},
        {"deleting the only template", fiveLines, [](ViewFixture& f) { f.View->RixDeleteTemplate(); }, {}, -1, {},
         -1, ""},
        {"deleting with no template", [](ViewFixture&) {}, [](ViewFixture& f) { f.View->RixDeleteTemplate(); }, {}, -1,
         {}, -1, ""},
        {"deleting the first makes the second current", threeTemplates,
         [&](ViewFixture& f) {
             // With A gone, B moves down to index 0, so the current index reads 0 but belongs to
             // another template.
             selectTemplate(0)(f);
             f.View->RixDeleteTemplate();
         },
         {2, 2}, 0, {"B", "C"}, 0, ""},
        {"deleting another makes the first current", threeTemplates,
         [&](ViewFixture& f) {
             // With B gone, C takes over index 1, yet the choice goes back to index 0, which is A.
             selectTemplate(1)(f);
             f.View->RixDeleteTemplate();
         },
         {1}, 0, {"A", "C"}, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewFixture f;
        c.setup(f);
        std::string message;
        // The error is caught so that the comparisons below also run on the state a refused action
        // leaves behind.
        try {
            c.act(f);
        } catch (const Exception& e) {
            message = e.Message();
        }
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(f.Lines(), c.lines);
        // Captions are derived from the number of lines, so rows left unnumbered after a move or a
        // deletion would show here.
        EXPECT_EQ(f.Captions(), Numbers(static_cast<int>(c.lines.size())));
        EXPECT_EQ(f.View->SelectedIndex(), c.selected);
        EXPECT_EQ(f.Names(), c.names);
        EXPECT_EQ(f.Combo->currentIndex(), c.current);
        if (c.current >= 0) {
            EXPECT_EQ(f.ST.TemplateIndex(), c.current);
        }
        // Holds after refused actions too: updating must not stay switched off once an operation
        // has ended.
        EXPECT_TRUE(f.View->AutoUpdate);
        // The editor was last asked for the selected line.
        if (c.selected >= 0) {
            // Stops the test here, since back() on an empty vector is undefined.
            ASSERT_FALSE(f.Shown.empty());
            EXPECT_EQ(f.Shown.back(), c.selected);
            EXPECT_EQ(f.View->topLevelItem(c.selected)->text(1).toInt(), c.lines[static_cast<size_t>(c.selected)]);
        }
    }
}

TEST(RixGridView, SelectionReachesTheEditorOnlyWithAutoUpdate) {
    ViewFixture f;
    std::vector<int> defined;
    f.View->OnRixLineDefinition = [&](TRixGridView*, int Line, QTreeWidgetItem*) { defined.push_back(Line); };
    f.AddTemplate("A", {7, 8, 9});
    // Adding the three lines has already called both handlers; only the click is to be counted.
    f.Shown.clear();
    defined.clear();
    // The user clicks row 1: the editor stores the line it leaves, then shows the new one.
    QTest::mouseClick(f.View->viewport(), Qt::LeftButton, {},
                      f.View->visualItemRect(f.View->topLevelItem(0)).center());
    // Row 2, the last one added, was selected before the click, so that is the line being left.
    EXPECT_EQ(defined, std::vector<int>{2});
    EXPECT_EQ(f.Shown, std::vector<int>{0});

    bool saved = false;
    // saved starts as false and AutoUpdate ends as true, so the call has to write the earlier
    // state into it for the restore to hand back.
    f.View->RixDisableUpdate(saved);
    f.View->setCurrentItem(f.View->topLevelItem(1));
    f.View->RixRestoreUpdate(saved);
    // Still the single entry from the click: selecting row 1 while updates were off showed
    // nothing.
    EXPECT_EQ(f.Shown, std::vector<int>{0});
    EXPECT_TRUE(f.View->AutoUpdate);

    // The whole display: every other line first, the selected one last.
    f.Shown.clear();
    f.View->UpdateDisplay();
    EXPECT_EQ(f.Shown, (std::vector<int>{0, 2, 1}));
    f.View->setHeaderLabels({"Line", "Value"});
    const QImage picture = Picture(f.Window, "rix_grid_view");
    // Grid lines: the last pixel row of a row and the last pixel column of a cell carry the
    // line colour.
    {
        const QRgb line = f.View->palette().color(QPalette::Active, QPalette::Mid).rgb();
        const QRect row = f.View->visualItemRect(f.View->topLevelItem(2));
        // Item rectangles are in viewport coordinates while the picture covers the whole window,
        // so the viewport's offset is added.
        const QPoint origin = f.View->viewport()->mapTo(&f.Window, QPoint(0, 0));
        // QRect::bottom() is top plus height minus 1, already the last pixel row inside the
        // rectangle.
        const int y = origin.y() + row.bottom(), x = origin.x() + f.View->columnWidth(0) / 2;
        EXPECT_EQ(picture.pixel(x, y), line);
        // A width is a count of pixels from 0, so a column 100 wide ends at pixel 99.
        const int right = origin.x() + f.View->columnWidth(0) - 1, middle = origin.y() + row.center().y();
        EXPECT_EQ(picture.pixel(right, middle), line);
    }
    // A user's choice in the combo box rebuilds the rows from that template.
    f.AddTemplate("B", {4});
    f.Combo->setCurrentIndex(0);
    // setCurrentIndex does not emit activated, so the signal a user's choice would send is emitted
    // by hand.
    emit f.Combo->activated(0);
    EXPECT_EQ(f.Lines(), (std::vector<int>{7, 8, 9}));
    EXPECT_EQ(f.View->topLevelItemCount(), 3);
}

// A rebuild hands the editor what selecting every new row as it is appended would: each line
// shown once and left (defined) as the next is entered, then row 0 again; the showing of the
// lines is bracketed for the editor, and each row ends with its text.
TEST(RixGridView, RebuildShowsEveryLineOnceInTurn) {
    struct TCase {
        std::vector<int> Values;
        std::vector<std::string> Events;
    };
    const TCase cases[] = {
        {{}, {}},
        {{5}, {"begin", "show 0", "end"}},
        {{5, 6}, {"begin", "show 0", "define 0", "show 1", "end", "define 1", "show 0"}},
        {{5, 6, 7, 8},
         {"begin", "show 0", "define 0", "show 1", "define 1", "show 2", "define 2", "show 3", "end", "define 3",
          "show 0"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Values.size());
        ViewFixture f;
        // A second template to switch to, so that choosing "Lines" afterwards is a real change.
        f.AddTemplate("Other", {1});
        f.AddTemplate("Lines", c.Values);
        std::vector<std::string> events;
        f.View->OnRixLineDefinition = [&](TRixGridView*, int Line, QTreeWidgetItem*) {
            events.push_back("define " + std::to_string(Line));
        };
        // Copies the fixture's handler before it is replaced; the new one calls it so that the
        // rows still receive their text.
        const auto show = f.View->OnRixUpdateEdits;
        f.View->OnRixUpdateEdits = [&](TRixGridView* Sender, int Line, QTreeWidgetItem* Item) {
            events.push_back("show " + std::to_string(Line));
            show(Sender, Line, Item);
        };
        f.View->OnRixShowRows = [&](TRixGridView*, bool Begin) { events.push_back(Begin ? "begin" : "end"); };
        f.Combo->setCurrentIndex(0);
        emit f.Combo->activated(0);
        // Drops what switching to "Other" logged, leaving only the rebuild under test.
        events.clear();
        f.Combo->setCurrentIndex(1);
        emit f.Combo->activated(1);
        EXPECT_EQ(events, c.Events);
        EXPECT_EQ(f.Captions(), Numbers(static_cast<int>(c.Values.size())));
        for (int i = 0; i < f.View->topLevelItemCount(); ++i)
            EXPECT_EQ(f.View->topLevelItem(i)->text(1).toStdString(), std::to_string(c.Values[static_cast<size_t>(i)]));
        EXPECT_EQ(f.View->SelectedIndex(), c.Values.empty() ? -1 : 0);
        EXPECT_TRUE(f.View->AutoUpdate);
    }
}

// Forms declare the view by its class name: the editors' start-up registers it, and the
// registry makes one owned by the form's component, which frees it with itself.
TEST(RixGridView, TheClassIsRegisteredForStreaming) {
    EditorsStartup();
    const TRegisteredClass* registered = GetRegisteredClass("TRixGridView");
    // The lines below dereference the pointer, so a missing registration has to end the test.
    ASSERT_NE(registered, nullptr);
    ASSERT_TRUE(registered->Create);
    auto* owner = new TComponent(nullptr);
    TComponent* made = registered->Create(owner);
    auto* view = dynamic_cast<TRixGridView*>(made);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(made->Owner(), owner);
    EXPECT_TRUE(registered->IsInstance(*view));
    view->SetName("BandList");
    // SetName also sets the Qt object name, so the view can be found under either.
    EXPECT_EQ(view->objectName(), "BandList");
    EXPECT_TRUE(view->AutoUpdate);
    EXPECT_EQ(view->topLevelItemCount(), 0);
    delete owner;
}

}  // namespace
