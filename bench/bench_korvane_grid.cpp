// A vector of 1e7 values opened in the vector and matrix grid (800 x 600, drawn once) and
// scrolled to its end (drawn again), timed alternately with the same QTableView over a bare
// model that formats the same values with the same format; goal: within 1.2x. Beside it the
// heap each leaves in use while open: the view's own row bookkeeping is the same for both, so
// the difference is what the grid adds (goal: under 1 MB; the grid copies no values). Neither
// view has a selection here: once a cell is selected, Qt's row header keeps two bits per row
// (2.5 MB for 1e7 rows) in any table view.
#include <benchmark/benchmark.h>

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QTableView>
#include <malloc.h>
#include <functional>
#include <memory>

#include "bench/bench_support.h"
#include "bench/qt_widgets_main.h"
#include "numeric/math/number_text.h"
#include "numeric/vector/vec.h"
#include "visual/editors/korvane_grid.h"

namespace {

constexpr int Width = 800, Height = 600;
const std::string Format = "0.####";

// The baseline: one column of values, each formatted when the view asks for it.
class TBareModel : public QAbstractTableModel {
public:
    explicit TBareModel(const TVec& V) : FV(V) {}
    int rowCount(const QModelIndex& = {}) const override { return FV.Length(); }
    int columnCount(const QModelIndex& = {}) const override { return 1; }
    QVariant data(const QModelIndex& Index, int Role) const override {
        if (Role != Qt::DisplayRole) return {};
        return QString::fromStdString(SampleToStr(FV[Index.row()], Format));
    }

private:
    const TVec& FV;
};

// Drawn into an image the way the screen would draw it.
void Draw(QWidget& View) {
    QImage image(View.size(), QImage::Format_ARGB32_Premultiplied);
    View.render(&image);
    benchmark::DoNotOptimize(image.constBits());
}

// Opens the view, scrolls it to its end and runs Read while it is still open.
template <class TView>
void OpenAndScroll(TView& View, const std::function<void()>& Read) {
    View.resize(Width, Height);
    View.show();
    Draw(View);
    View.scrollToBottom();
    Draw(View);
    if (Read) Read();
}

void OursOpenAndScroll(TVec& V, const std::function<void()>& Read = {}) {
    TKorvaneGrid grid;
    grid.SetDatasource(&V);
    OpenAndScroll(grid, Read);
}

void BareOpenAndScroll(const TVec& V, const std::function<void()>& Read = {}) {
    TBareModel model(V);
    QTableView view;
    view.verticalHeader()->setDefaultSectionSize(16);
    view.verticalHeader()->setMinimumSectionSize(1);
    view.setModel(&model);
    OpenAndScroll(view, Read);
}

// Heap bytes in use, small blocks and mapped ones alike.
double HeapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return static_cast<double>(m.uordblks) + static_cast<double>(m.hblkhd);
}

// Bytes in use while Open's view is open, after the scroll.
template <class TOpen>
double HeapWhileOpen(TOpen Open) {
    const double before = HeapInUse();
    double during = before;
    Open([&] { during = HeapInUse(); });
    return during - before;
}

void BM_GridOpenAndScroll(benchmark::State& state) {
    TVec v;
    bench::FillNoise(v, static_cast<int>(state.range(0)), 5);
    // Both views open once untimed in the first repetition only: what that warms (Qt's
    // fonts and styles) stays warm for the later ones.
    static bool warmed = false;
    bench::Alternate(state, "bare_ns", [&] { OursOpenAndScroll(v); }, [&] { BareOpenAndScroll(v); }, !warmed);
    warmed = true;
    const double ours = HeapWhileOpen([&](const std::function<void()>& Read) { OursOpenAndScroll(v, Read); });
    const double bare = HeapWhileOpen([&](const std::function<void()>& Read) { BareOpenAndScroll(v, Read); });
    state.counters["ours_heap_KiB"] = ours / 1024.0;
    state.counters["bare_heap_KiB"] = bare / 1024.0;
    state.counters["extra_heap_KiB"] = (ours - bare) / 1024.0;
}
BENCHMARK(BM_GridOpenAndScroll)->Arg(10000000)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::RunWithWidgetApplication(argc, argv); }
