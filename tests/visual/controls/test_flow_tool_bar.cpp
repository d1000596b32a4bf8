// The tool bar whose items flow into further rows: every shown item stays whole inside the
// bar at any width its parent's height allows, hidden actions take no room, and what a short
// parent cannot hold waits behind the unfold button.
#include "visual/controls/flow_tool_bar.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QToolButton>
#include <algorithm>
#include <vector>

namespace {
namespace test_flow_tool_bar {

// A bar of eight buttons, a separator and a box, on a parent of the given size (a display's
// part: what its own layout gives it, whatever the bar asks for).
struct TBarWindow {
    QWidget Window;
    TFlowToolBar* Bar = nullptr;
    std::vector<QAction*> Items;
    TBarWindow() {
        Bar = new TFlowToolBar(&Window);
        for (int i = 0; i < 8; ++i) Items.push_back(Bar->addAction(QString("Button number %1").arg(i)));
        Bar->addSeparator();
        auto* box = new QComboBox;
        box->addItems({"Single peak", "Harmonics"});
        Items.push_back(Bar->addWidget(box));
        Window.show();
    }
    void Resize(int Width, int Height) {
        Window.resize(Width, Height);
        Bar->resize(Width, Bar->height());
        for (int round = 0; round < 10; ++round) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
        }
    }
    // The items shown whole inside the bar.
    int Whole() const {
        int n = 0;
        for (QAction* a : Items) {
            QWidget* w = Bar->ItemWidget(a);
            n += w && w->isVisibleTo(Bar) && Bar->rect().contains(w->geometry());
        }
        return n;
    }
    int Rows() const {
        std::vector<int> tops;
        for (QAction* a : Items)
            if (QWidget* w = Bar->ItemWidget(a); w && w->isVisibleTo(Bar))
                if (std::find(tops.begin(), tops.end(), w->geometry().center().y()) == tops.end())
                    tops.push_back(w->geometry().center().y());
        return static_cast<int>(tops.size());
    }
};

TEST(FlowToolBar, ItemsTakeMoreRowsWhereOneIsTooNarrow) {
    TBarWindow f;
    const int single = f.Bar->sizeHint().width();
    struct TCase {
        int Width;
        bool OneRow;
    } cases[] = {{single + 40, true}, {single / 2, false}, {single / 4, false}};
    int lastHeight = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Width);
        f.Resize(c.Width, 900);
        EXPECT_EQ(f.Whole(), static_cast<int>(f.Items.size()));
        EXPECT_FALSE(f.Bar->UnfoldButton().isVisibleTo(f.Bar));
        EXPECT_EQ(f.Rows() == 1, c.OneRow);
        // Narrower, taller.
        EXPECT_GT(f.Bar->height(), lastHeight);
        lastHeight = f.Bar->height();
    }
}

TEST(FlowToolBar, HiddenActionsTakeNoRoomAndShowAgain) {
    TBarWindow f;
    f.Resize(f.Bar->sizeHint().width() + 40, 900);
    QWidget* third = f.Bar->ItemWidget(f.Items[3]);
    const int fourthLeft = f.Bar->ItemWidget(f.Items[4])->x();
    f.Items[3]->setVisible(false);
    f.Resize(f.Bar->width(), 900);
    EXPECT_FALSE(third->isVisibleTo(f.Bar));
    EXPECT_EQ(f.Bar->ItemWidget(f.Items[4])->x(), third->x());
    f.Items[3]->setVisible(true);
    f.Resize(f.Bar->width(), 900);
    EXPECT_TRUE(third->isVisibleTo(f.Bar));
    EXPECT_EQ(f.Bar->ItemWidget(f.Items[4])->x(), fourthLeft);
    EXPECT_EQ(f.Whole(), static_cast<int>(f.Items.size()));
}

// Under a short parent the rows take a third of its height at most: the rest waits behind
// the unfold button, which shows every row while it is down.
TEST(FlowToolBar, AShortParentFoldsTheRowsItCannotHold) {
    TBarWindow f;
    const int narrow = f.Bar->sizeHint().width() / 4;
    f.Resize(narrow, 900);
    const int all = f.Rows();
    ASSERT_GT(all, 2);
    const int unfoldedHeight = f.Bar->height();
    f.Resize(narrow, 3 * unfoldedHeight / all);  // a third of it: about one row
    QToolButton& unfold = f.Bar->UnfoldButton();
    EXPECT_TRUE(unfold.isVisibleTo(f.Bar));
    EXPECT_LT(f.Rows(), all);
    EXPECT_LT(f.Whole(), static_cast<int>(f.Items.size()));
    EXPECT_TRUE(f.Bar->rect().contains(unfold.geometry()));
    unfold.click();
    f.Resize(narrow, f.Window.height());
    EXPECT_EQ(f.Whole(), static_cast<int>(f.Items.size()));
    EXPECT_TRUE(unfold.isVisibleTo(f.Bar));
    unfold.click();
    f.Resize(narrow, f.Window.height());
    EXPECT_LT(f.Whole(), static_cast<int>(f.Items.size()));
    // Room again: every row, no button.
    f.Resize(narrow, 900);
    EXPECT_EQ(f.Whole(), static_cast<int>(f.Items.size()));
    EXPECT_FALSE(unfold.isVisibleTo(f.Bar));
}

}  // namespace test_flow_tool_bar
}  // namespace
