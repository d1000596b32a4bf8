// The signal generator editor switched between two templates of 1000 lines each, as the
// user's choice in the template list does it: the rows are rebuilt and every line is shown
// once in the form's controls on the way (each new row is selected as it is appended), then
// the event loop turns so the form repaints. Beside it a bare QTreeWidget of the same size
// is cleared and filled with 1000 rows of the same texts and check boxes, and repaints.
// Goal: within 1.5x. Timed alternately (bench::Alternate): ours_ns, tree_fill_ns and
// ours_over_base; each side ends with its own turn of the event loop, so its repaint is
// counted where it belongs.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QTreeWidget>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/qt_widgets_main.h"
#include "dsp/generator/signal_generator.h"
#include "visual/editors/rix_grid_view.h"
#include "visual/editors/signal_gen_form.h"

namespace {

constexpr int Lines = 1000;

// One turn of the event loop, with what it posts on (layout and paint requests) run before
// it ends.
void Turn() {
    QApplication::processEvents();
    QApplication::sendPostedEvents();
    QApplication::processEvents();
}

// Line i of template T: function lines of every kind with operator lines between them, so
// the form relabels its fields from row to row; a few lines are switched off.
TFuncSignalRecord MakeLine(int T, int I) {
    TFuncSignalRecord r;
    r.Checked = (I % 7) != 3;
    if (I % 5 == 4) {
        r.OpType = optOperator;
        r.Oper = static_cast<TOperSignalType>(opAdd + (I + T) % (opLimit - opAdd + 1));
        r.P1 = 1.5 + I, r.P2 = -0.25 * I;
    } else {
        r.OpType = optFunction;
        r.Func = static_cast<TFuncSignalType>(funSine + (I + 3 * T) % (funConstant - funSine + 1));
        r.Cplx = (I % 3) == 0;
        r.P1 = 100.0 + I, r.P2 = 0.125 * T, r.P3 = 1.0 / (I + 1), r.P4 = 2e-7 * I, r.P5 = 3, r.P6 = 1e5, r.P7 = 0.5;
    }
    return r;
}

// The row texts the editor writes: number, and the type's name or the operator's symbol.
std::string RowText(const TFuncSignalRecord& R) {
    return R.OpType == optFunction ? FuncSignalTypeName(R.Func) : OperSignalTypeName(R.Oper);
}

void BM_SwitchTemplatesBesideTreeFill(benchmark::State& state) {
    TSignalGenerator gen(nullptr);
    gen.SetSamplingFrequency(1000);
    gen.SetLength(64);
    std::vector<std::vector<TFuncSignalRecord>> lines(2);
    for (int t = 0; t < 2; ++t) {
        gen.Sounds().AddTemplate("Template " + std::to_string(t + 1));
        for (int i = 0; i < Lines; ++i) {
            lines[static_cast<size_t>(t)].push_back(MakeLine(t, i));
            gen.Sounds().Template().Add(lines[static_cast<size_t>(t)].back());
        }
    }
    auto form = std::make_unique<TSignalGenForm>();
    form->UpdateEditor(&gen, true);
    form->resize(900, 700);
    form->show();
    Turn();
    QComboBox* templates = form->TemplateBox();
    if (!templates || templates->count() != 2 || form->Lines()->topLevelItemCount() != Lines) {
        state.SkipWithError("the form does not list the two templates");
        return;
    }

    // The baseline: a bare tree of the grid view's size, columns and texts.
    QTreeWidget tree;
    tree.setColumnCount(2);
    tree.setHeaderLabels({"", "Signal type"});
    tree.setRootIsDecorated(false);
    tree.setUniformRowHeights(true);
    tree.resize(form->Lines()->size());
    tree.show();
    std::vector<std::vector<QStringList>> texts(2);
    for (int t = 0; t < 2; ++t)
        for (int i = 0; i < Lines; ++i)
            texts[static_cast<size_t>(t)].push_back(
                {QString::number(i + 1), QString::fromStdString(RowText(lines[static_cast<size_t>(t)][static_cast<size_t>(i)]))});

    int shown = templates->currentIndex();
    int filled = 0;
    bench::Alternate(
        state, "tree_fill_ns",
        [&] {
            shown = 1 - shown;
            templates->setCurrentIndex(shown);
            emit templates->activated(shown);
            Turn();
        },
        [&] {
            filled = 1 - filled;
            tree.clear();
            const std::vector<QStringList>& rows = texts[static_cast<size_t>(filled)];
            for (int i = 0; i < Lines; ++i) {
                auto* item = new QTreeWidgetItem(&tree, rows[static_cast<size_t>(i)]);
                item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
                item->setCheckState(0, lines[static_cast<size_t>(filled)][static_cast<size_t>(i)].Checked ? Qt::Checked
                                                                                                        : Qt::Unchecked);
            }
            tree.setCurrentItem(tree.topLevelItem(0));
            Turn();
        });
    if (form->Lines()->topLevelItemCount() != Lines ||
        form->Lines()->topLevelItem(Lines - 1)->text(1).toStdString() != RowText(lines[static_cast<size_t>(shown)].back()))
        state.SkipWithError("the rows do not show the template");
    form.reset();
}

}  // namespace

BENCHMARK(BM_SwitchTemplatesBesideTreeFill)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) { return bench::RunWithWidgetApplication(argc, argv); }
