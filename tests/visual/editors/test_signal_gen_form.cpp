#include "visual/editors/signal_gen_form.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../controls/picture_support.h"
#include "../controls/recording_prompts.h"
#include "dsp/filters/signal_filter.h"
#include "editor_form_test_support.h"
#include "dsp/components/string_stream_list.h"
#include "platform/streams.h"
#include "visual/controls/float_edit.h"
#include "visual/editors/rix_grid_view.h"

namespace {
namespace test_signal_gen_form {

TFuncSignalRecord Line(TFuncSignalType F, double P1 = 0, double P2 = 0, double P3 = 0) {
    TFuncSignalRecord r;
    r.Checked = true;
    r.OpType = optFunction;
    r.Func = F;
    r.P1 = P1;
    r.P2 = P2;
    r.P3 = P3;
    return r;
}

// A generator with one template of one constant line, its form bound as its dialog binds it.
struct GenFormFixture {
    TPromptsScope Prompts;
    std::unique_ptr<TSignalGenerator> Gen = std::make_unique<TSignalGenerator>(nullptr);
    TSignalGenForm* Form = new TSignalGenForm;
    std::vector<std::string> Calls;

    explicit GenFormFixture(bool Live = false) {
        Gen->SetSamplingFrequency(1000);
        Gen->SetLength(8);
        Gen->Sounds().AddTemplate("Sound");
        Gen->Sounds().Template().Add(Line(funConstant, 2));
        Gen->SetOnParameterUpdate([this](TObject*) { Calls.push_back("component"); });
        Form->SetOnParameterUpdate([this](TObject*) { Calls.push_back("form"); });
        Form->UpdateEditor(Gen.get(), true);
        Form->ToggleLive(Live);
        Form->show();
    }
    ~GenFormFixture() { delete Form; }
    std::vector<std::string> ShownLabels() {
        std::vector<std::string> l;
        for (int i = 0; i < 7; ++i)
            if (Form->Edit(i)->isVisibleTo(Form)) l.push_back(Form->EditLabel(i)->text().toStdString());
        return l;
    }
    TFuncSignalRecord& Item(int i) { return Gen->Sounds().Items(i); }
};

TEST(SignalGenForm, FieldsFollowTheSignalType) {
    struct Case {
        int Type;
        std::vector<std::string> Labels;
        bool Cplx;
        const char* Row;
    };
    const Case cases[] = {
        {funImpulse, {"High:", "Low:", "Raise:", "Fall:", "Amplt:"}, false, "Impulse"},
        {funUnitImpulse, {}, false, "Unit impulse"},
        {funSine, {"Freq:", "Phase:", "Amplt:"}, true, "Sine"},
        {funChirp, {"Freq:", "Phase:", "Amplt:", "DC:", "Freq2:", "Amplt2:", "Duty:"}, false, "Chirp"},
        {funConstant, {"Re:", "Im:"}, true, "Constant"},
    };
    for (const Case& c : cases) {
        GenFormFixture f;
        f.Form->TypeBox()->setCurrentIndex(c.Type);
        EXPECT_EQ(f.ShownLabels(), c.Labels) << c.Row;
        EXPECT_EQ(f.Form->CplxBox()->isVisibleTo(f.Form), c.Cplx) << c.Row;
        EXPECT_EQ(f.Form->Lines()->topLevelItem(0)->text(1).toStdString(), c.Row);
        EXPECT_EQ(f.Item(0).Func, c.Type) << c.Row;
    }
}

TEST(SignalGenForm, NewOperatorLineTakesTheVisibleFields) {
    GenFormFixture f;
    f.Form->AddOpButton()->click();
    ASSERT_EQ(f.Gen->Sounds().Template().Count(), 2);
    f.Form->OperatorBox()->setCurrentIndex(opLimit);
    EXPECT_EQ(f.ShownLabels(), (std::vector<std::string>{"Upper:", "Lower:"}));
    TypeInto(f.Form->Edit(0), "5");
    QTest::keyClick(f.Form->Edit(0), Qt::Key_Return);
    TypeInto(f.Form->Edit(1), "-5");
    QTest::keyClick(f.Form->Edit(1), Qt::Key_Return);
    // A second operator line added now takes what the fields show.
    f.Form->AddOpButton()->click();
    ASSERT_EQ(f.Gen->Sounds().Template().Count(), 3);
    for (int i : {1, 2}) {
        EXPECT_EQ(f.Item(i).OpType, optOperator) << i;
        EXPECT_EQ(f.Item(i).Oper, opLimit) << i;
        EXPECT_EQ(f.Item(i).P1, 5) << i;
        EXPECT_EQ(f.Item(i).P2, -5) << i;
        EXPECT_TRUE(f.Item(i).Checked) << i;
    }
    EXPECT_EQ(f.Form->Lines()->topLevelItem(2)->text(1), "Limit");
    EXPECT_EQ(f.Form->Lines()->currentItem(), f.Form->Lines()->topLevelItem(2));
}

TEST(SignalGenForm, LiveChangesReachTheOutputSamples) {
    for (bool live : {true, false}) {
        GenFormFixture f(live);
        ASSERT_EQ(f.Gen->Pull(), pipeOK);
        EXPECT_EQ(f.Gen->Data()[0], 2);
        TypeInto(f.Form->Edit(0), "3");
        ASSERT_EQ(f.Gen->Pull(), pipeOK);
        // Without Live the text waits for Enter or the focus to leave.
        EXPECT_EQ(f.Gen->Data()[7], live ? 3 : 2) << live;
        EXPECT_EQ(f.Calls.empty(), !live) << live;
        if (!live) {
            QTest::keyClick(f.Form->Edit(0), Qt::Key_Return);
            ASSERT_EQ(f.Gen->Pull(), pipeOK);
            EXPECT_EQ(f.Gen->Data()[7], 3);
            EXPECT_TRUE(f.Calls.empty());
        }
    }
}

TEST(SignalGenForm, OkWritesTheEditInProgress) {
    GenFormFixture f;
    TypeInto(f.Form->Edit(0), "7");
    EXPECT_EQ(f.Item(0).P1, 2);  // Live off: not yet
    f.Form->accept();  // as the window's own close does, with the focus still in the field
    EXPECT_EQ(f.Item(0).P1, 7);
}

TEST(SignalGenForm, HalfTypedNumberKeepsTheParameter) {
    GenFormFixture f(true);
    TypeInto(f.Form->Edit(0), "1e");
    EXPECT_EQ(f.Item(0).P1, 1);  // "1" was read, "1e" is not a number yet
    EXPECT_TRUE(f.Prompts->Messages.empty());
}

TEST(SignalGenForm, CancelRestoresTheGeneratorAndOkKeepsTheEdits) {
    for (bool cancel : {true, false}) {
        GenFormFixture f;
        const std::string before = EditorTemplateBytes(*f.Gen);
        f.Form->TypeBox()->setCurrentIndex(funSine);
        f.Form->AddSignalButton()->click();
        QTest::mouseClick(cancel ? f.Form->CancelButton() : f.Form->OkButton(), Qt::LeftButton);
        EXPECT_EQ(EditorTemplateBytes(*f.Gen) == before, cancel) << cancel;
        EXPECT_EQ(f.Gen->Sounds().Template().Count(), cancel ? 1 : 2);
    }
}

// Choosing another template lists its lines, each row reading its line's type or operator,
// and shows the first line in the controls; the lines themselves keep their values exactly,
// as do those of the template left, whose numbers passed through the edits on the way.
TEST(SignalGenForm, SwitchingTemplatesListsTheLinesAndKeepsThem) {
    GenFormFixture f;
    TFuncSignalRecord op;
    op.Checked = false;
    op.OpType = optOperator;
    op.Oper = opLimit;
    op.P1 = 2.0 / 3, op.P2 = -1e-17;
    const std::vector<TFuncSignalRecord> lines = {Line(funChirp, 1.0 / 3, 0.1, 12345.678901234567), op,
                                                  Line(funInput2, 7), Line(funRandGauss, 1e300, 2.5e-300)};
    f.Gen->Sounds().AddTemplate("Second");
    for (const TFuncSignalRecord& l : lines) f.Gen->Sounds().Template().Add(l);
    f.Form->UpdateEditor(f.Gen.get(), false);
    const std::string first = EditorTemplateBytes(*f.Gen);
    QComboBox* box = f.Form->TemplateBox();
    for (int pass = 0; pass < 2; ++pass) {
        for (int t : {0, 1}) {
            box->setCurrentIndex(t);
            emit box->activated(t);
        }
    }
    EXPECT_EQ(EditorTemplateBytes(*f.Gen), first);
    ASSERT_EQ(f.Form->Lines()->topLevelItemCount(), 4);
    const char* rows[] = {"Chirp", "Limit", "Input 2", "RandGauss"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(f.Form->Lines()->topLevelItem(i)->text(1).toStdString(), rows[i]) << i;
        EXPECT_EQ(f.Form->Lines()->topLevelItem(i)->checkState(0) == Qt::Checked, lines[i].Checked) << i;
        const TFuncSignalRecord& kept = f.Item(i);
        EXPECT_EQ(kept.P1, lines[i].P1) << i;
        EXPECT_EQ(kept.P2, lines[i].P2) << i;
        EXPECT_EQ(kept.P3, lines[i].P3) << i;
    }
    // The first line is in the controls, with the chirp's seven fields.
    EXPECT_EQ(f.Form->Lines()->SelectedIndex(), 0);
    EXPECT_EQ(f.Form->TypeBox()->currentIndex(), funChirp);
    EXPECT_EQ(f.ShownLabels().size(), 7u);
    EXPECT_EQ(f.Form->Edit(1)->Position(), static_cast<TSample>(0.1));
}

TEST(SignalGenForm, LoadSettingsAsksWhetherToKeepTheEarlierTemplates) {
    const std::string file = (std::filesystem::temp_directory_path() / "editors63_gen.cfg").string();
    {
        TSignalGenerator other(nullptr);
        other.Sounds().AddTemplate("Loaded");
        other.Sounds().Template().Add(Line(funSine, 50, 0, 1));
        other.SaveTemplateToFile(file);
    }
    for (bool yes : {false, true}) {
        GenFormFixture f;
        f.Prompts->Confirm = true;
        f.Prompts->Answer = file;
        f.Prompts->Confirms = {yes};
        f.Form->LoadSettingsItem()->trigger();
        EXPECT_EQ(f.Prompts->Questions, std::vector<std::string>{"Append existing signal templates?"});
        TStringStreamList& names = f.Gen->Sounds().Templates();
        std::vector<std::string> listed;
        for (int i = 0; i < names.Count(); ++i) listed.push_back(names.Strings(i));
        EXPECT_EQ(listed, yes ? (std::vector<std::string>{"Loaded", "Sound"}) : std::vector<std::string>{"Loaded"});
        EXPECT_EQ(f.Form->TemplateBox()->count(), static_cast<int>(listed.size()));
        EXPECT_EQ(f.Form->Lines()->topLevelItem(0)->text(1), "Sine");
    }
    std::filesystem::remove(file);
}

// Binding shows the generator's template as a new one: the generator prepares again and,
// with Live ticked, the change is reported (so after Load settings too).
TEST(SignalGenForm, BindingReportsTheTemplateItShowsWhenLive) {
    for (bool live : {false, true}) {
        GenFormFixture f(live);
        f.Gen->Prepare();
        ASSERT_TRUE(f.Gen->Prepared());
        f.Calls.clear();
        f.Form->UpdateEditor(f.Gen.get(), false);
        EXPECT_FALSE(f.Gen->Prepared()) << live;
        const std::vector<std::string> reported = {"form", "component"};
        EXPECT_EQ(f.Calls, live ? reported : std::vector<std::string>()) << live;
    }
}

// A template chosen prepares the lines again at the next update; a block waiting at an input
// stays waiting for it.
TEST(SignalGenForm, ANewTemplateKeepsTheInputsPendingBlocks) {
    GenFormFixture f;
    TSignal source(nullptr);
    TSignalConnectItem* input = f.Gen->GetInputs().Add();
    input->SetInput(&source);
    f.Gen->Sounds().AddTemplate("Second");
    f.Gen->Sounds().Template().Add(Line(funInput0));
    f.Form->UpdateEditor(f.Gen.get(), false);
    f.Gen->Prepare();
    input->SetDirty(true);
    QComboBox* box = f.Form->TemplateBox();
    box->setCurrentIndex(0);
    emit box->activated(0);
    EXPECT_FALSE(f.Gen->Prepared());
    EXPECT_TRUE(input->Dirty());
}

// Enter in a control commits that control alone: no button of the form is clicked with it.
TEST(SignalGenForm, EnterInAControlClicksNoButton) {
    GenFormFixture f;
    f.Form->activateWindow();
    TypeInto(f.Form->Edit(0), "4");
    QTest::keyClick(f.Form->Edit(0), Qt::Key_Return);
    EXPECT_EQ(f.Item(0).P1, 4);
    for (QWidget* control : std::initializer_list<QWidget*>{f.Form->TypeBox(), f.Form->CplxBox()}) {
        control->setFocus();
        QTest::keyClick(control, Qt::Key_Return);
    }
    EXPECT_TRUE(f.Prompts->InputTitles.empty());
    EXPECT_EQ(f.Gen->Sounds().Templates().Count(), 1);
    EXPECT_EQ(f.Gen->Sounds().Template().Count(), 1);
    EXPECT_TRUE(f.Form->isVisible());
}

// With Live off, Enter in the operator list, the type list or a check box commits the
// selected line, as leaving an edit does.
TEST(SignalGenForm, EnterInAListOrCheckBoxCommitsTheLine) {
    GenFormFixture f;
    f.Form->CplxBox()->setChecked(true);
    EXPECT_FALSE(f.Item(0).Cplx);
    f.Form->CplxBox()->setFocus();
    QTest::keyClick(f.Form->CplxBox(), Qt::Key_Return);
    EXPECT_TRUE(f.Item(0).Cplx);

    f.Form->AddOpButton()->click();
    ASSERT_EQ(f.Gen->Sounds().Template().Count(), 2);
    f.Form->OperatorBox()->setCurrentIndex(opAbs);
    EXPECT_NE(f.Item(1).Oper, opAbs);
    f.Form->OperatorBox()->setFocus();
    QTest::keyClick(f.Form->OperatorBox(), Qt::Key_Return);
    EXPECT_EQ(f.Item(1).Oper, opAbs);
    EXPECT_EQ(f.Form->Lines()->topLevelItem(1)->text(1), "Abs");
    EXPECT_TRUE(f.Calls.empty());  // Live off: nothing reported
}

// The options start with "Continuous" ticked, and the parameter fields show their values
// with two to fourteen decimals.
TEST(SignalGenForm, FreshFormTicksContinuousAndShowsTwoToFourteenDecimals) {
    TSignalGenForm form;
    EXPECT_TRUE(form.ContinuousItem()->isChecked());
    const std::pair<double, const char*> cases[] = {{2, "2.00"}, {0.125, "0.125"}, {1e6, "1000000.00"}};
    for (const auto& [value, text] : cases) {
        form.Edit(0)->SetPosition(value);
        EXPECT_EQ(form.Edit(0)->text().toStdString(), text) << value;
    }
}

TEST(SignalGenForm, ResyncWithoutASelectedRowDoesNothing) {
    GenFormFixture f;
    f.Form->Lines()->clearSelection();
    f.Form->Lines()->setCurrentItem(nullptr);
    f.Form->ResyncButton()->click();
    EXPECT_TRUE(f.Prompts->Messages.empty());
    Picture(*f.Form, "signal_gen_form");
}

TEST(SignalGenForm, ForeignSettingsFileIsRefused) {
    GenFormFixture f;
    TSignalFilter other(nullptr);
    ExpectForeignSettingsRefused(*f.Form, *f.Gen, other, *f.Prompts);
}

}  // namespace test_signal_gen_form
}  // namespace
