// The label layout of a chart axis: which values get ticks and labels at the axis' pixel
// size, how their texts read, and where they stand in the chart.
//
// Linear axes take round steps (1, 2 or 5 times a power of ten, or the axis' Increment)
// and the smallest one whose labels, measured in the painter's font, keep their gap (a
// narrower one on an axis too short for two labels otherwise).
// Labels in the general format that would run long share a factor and an offset written
// once at the axis' end. Logarithmic axes label every integer 1..9, or 1, 2 and 5, of each
// decade while those fit, then the decades (every one, or every k-th), and put minor ticks
// at the rest; a range under one decade is labelled like a linear one.
#include "visual/chart/chart_axis.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QFontMetrics>

#include "platform/float_format.h"
#include "visual/chart/detail/qt_text.h"

namespace {

// No axis draws more ticks than this, whatever its increment.
constexpr int MaxLabels = 1000;
// A general-format label longer than this (or in exponent notation) makes the labels
// share a factor or an offset.
constexpr size_t MaxPlainChars = 7;
// Significant digits of a label after the factor and offset are taken out: enough for any
// round step, few enough to hide the last bits of a sum.
constexpr int LabelDigits = 12;
// A minor tick needs this many pixels from its neighbours.
constexpr double MinorTickRoom = 3;

// The round steps (1, 2, 5 times a power of ten) from the one at or above Step upwards.
double RoundStepAtOrAbove(double Step) {
    if (!(Step > 0)) return std::numeric_limits<double>::denorm_min();
    if (!std::isfinite(Step)) return std::numeric_limits<double>::max();
    const double p = std::pow(10.0, std::floor(std::log10(Step)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * p >= Step * (1 - 1e-12)) return m * p;
    return 10 * p;
}

double NextRoundStep(double Step) {
    const double p = std::pow(10.0, std::floor(std::log10(Step) + 1e-9));
    const double m = Step / p;
    return (m < 1.5 ? 2 : m < 3.5 ? 5 : 10) * p;
}

QString Superscript(int N) {
    static const char16_t Digits[] = {u'⁰', u'¹', u'²', u'³', u'⁴', u'⁵', u'⁶', u'⁷', u'⁸', u'⁹'};
    QString s;
    const std::string d = std::to_string(N);
    for (char c : d) s += c == '-' ? QChar(u'⁻') : QChar(Digits[c - '0']);
    return s;
}

bool Plain(const std::string& Text) { return Text.size() <= MaxPlainChars && Text.find('E') == std::string::npos; }

// Exact powers of ten where the double has them.
double Pow10(int N) {
    return N >= 0 ? std::pow(10.0, N) : 1 / std::pow(10.0, -N);
}

// The texts of linear labels at Values (multiples of Step, ascending). With the general
// format, labels that would read long lose a common offset (a round number below the
// smallest value, when all have one sign) and then a power-of-ten factor, which Factor
// returns as text ("×10⁹", "+123456", "×10⁻⁷ +1").
std::vector<QString> LinearTexts(const std::string& Format, const std::vector<double>& Values, double Step,
                                 QString& Factor) {
    Factor.clear();
    std::vector<QString> out;
    std::vector<std::string> texts;
    bool plain = true;
    for (double v : Values) {
        texts.push_back(FormatFloat(Format, v));
        plain = plain && Plain(texts.back());
    }
    if (plain || !Format.empty() || Values.empty()) {
        for (const std::string& t : texts) out.push_back(QString::fromStdString(t));
        return out;
    }
    const double lo = Values.front(), hi = Values.back();
    double offset = 0;
    if (lo > 0 || hi < 0) {
        // The offset is a multiple of the power of ten above the span, so every label
        // keeps at most a few digits.
        const int e = static_cast<int>(std::ceil(std::log10(std::max(hi - lo, Step))));
        const double p = Pow10(e);
        const double m = lo > 0 ? std::floor(lo / p) : std::ceil(hi / p);
        offset = e < 0 ? m / Pow10(-e) : m * p;
        if (!std::isfinite(offset)) offset = 0;
    }
    // In whole steps from the offset: exact for every round step.
    const double k0 = std::round(offset / Step);
    std::vector<double> residual;
    double largest = 0;
    plain = true;
    for (double v : Values) {
        const double r = offset == 0 ? v : (std::round(v / Step) - k0) * Step;
        residual.push_back(r);
        largest = std::max(largest, std::fabs(r));
        plain = plain && Plain(FormatFloat("", r, LabelDigits));
    }
    int exponent = 0;
    // Held where both the factor and its inverse are finite.
    if (!plain && largest > 0) exponent = std::clamp(static_cast<int>(std::floor(std::log10(largest))), -300, 300);
    const double scale = Pow10(exponent);
    for (double r : residual) {
        double v = exponent >= 0 ? r / scale : r * Pow10(-exponent);
        if (std::fabs(v) < 1e-9 * (Step / scale)) v = 0;
        out.push_back(QString::fromStdString(FormatFloat("", v, LabelDigits)));
    }
    if (exponent != 0) Factor = QString::fromUtf8("×10") + Superscript(exponent);
    if (offset != 0) {
        if (!Factor.isEmpty()) Factor += ' ';
        Factor += (offset > 0 ? "+" : "-") + QString::fromStdString(FormatFloat("", std::fabs(offset)));
    }
    return out;
}

}  // namespace

// The least gap between two labels: LabelsSeparation percent of the label, two pixels at
// the least so labels never touch. Steps the axis picks itself (Roomy) keep at least two
// digits' width across and a line down, so that the labels read as a scale and not as a
// table; an Increment set on the axis only has to keep its labels apart.
int TChartAxis::LabelGap(const QFontMetrics& FM, int Extent, bool Roomy) const {
    int least = 2;
    if (Roomy && FLabelsSeparation > 0) least = FHorizontal ? FM.horizontalAdvance(QStringLiteral("00")) : FM.height();
    return std::max({2, least, Extent * FLabelsSeparation / 100});
}

bool TChartAxis::LabelsFit(const QFontMetrics& FM, const std::vector<double>& Values, const std::vector<QString>& Texts,
                           bool Roomy) const {
    struct TSpan {
        double Lo, Hi;
        int Extent;
    };
    std::vector<TSpan> spans;
    spans.reserve(Values.size());
    for (size_t i = 0; i < Values.size(); ++i) {
        const int e = FHorizontal ? FM.horizontalAdvance(Texts[i]) : FM.height();
        const double p = CalcPosValueF(Values[i]);
        spans.push_back({p - e / 2.0, p + e / 2.0, e});
    }
    std::sort(spans.begin(), spans.end(), [](const TSpan& A, const TSpan& B) { return A.Lo < B.Lo; });
    for (size_t i = 1; i < spans.size(); ++i)
        if (spans[i].Lo - spans[i - 1].Hi < LabelGap(FM, std::max(spans[i].Extent, spans[i - 1].Extent), Roomy)) return false;
    return true;
}

bool TChartAxis::ChooseLinear(const QFontMetrics& FM, TAxisLabelLayout& Out) const {
    const double lo = ViewMinimum(), hi = ViewMaximum();
    double span = hi - lo;
    if (!std::isfinite(span)) span = std::numeric_limits<double>::max();
    // The densest labels the axis could hold: one narrow label per slot.
    const int slot = (FHorizontal ? FM.horizontalAdvance(QStringLiteral("00")) : FM.height()) + 2;
    const int count = std::clamp(std::max(1, std::abs(IAxisSize())) / std::max(1, slot), 1, MaxLabels);
    // An increment of the axis comes first (it and its round multiples), then round steps.
    const bool ownIncrement = FIncrement > 0 && span / FIncrement <= MaxLabels;
    const auto choose = [&](bool Roomy, int Slots) {
        double step = ownIncrement ? FIncrement : RoundStepAtOrAbove(span / Slots);
        double multiple = 1;
        TAxisLabelLayout best;
        for (int attempt = 0; attempt < 2000 && std::isfinite(step) && step > 0; ++attempt) {
            std::vector<double> values;
            const double k0 = std::ceil(lo / step - 1e-9);
            for (int i = 0; i <= MaxLabels; ++i) {
                // A multiple of the step, not a sum of steps: the error stays within half a
                // unit in the last place, so 0.05 is labelled "0.05", never "0.0499999999999999".
                const double v = (k0 + i) * step;
                if (!std::isfinite(v) || v > hi + step * 1e-9) break;
                values.push_back(std::fabs(v) < step * 1e-9 ? 0.0 : v);
            }
            if (!values.empty() && values.size() <= static_cast<size_t>(MaxLabels)) {
                QString factor;
                std::vector<QString> texts = LinearTexts(FValuesFormat, values, step, factor);
                // Until one fits, the sparsest labels so far stand in.
                best.Ticks = values;
                best.Labels.clear();
                for (size_t i = 0; i < values.size(); ++i) best.Labels.push_back({values[i], texts[i], QRect()});
                best.Step = step;
                best.Factor = factor;
                if (LabelsFit(FM, values, texts, Roomy && (!ownIncrement || multiple > 1))) break;
            }
            // Past the span, larger steps only lose values.
            if (step > span * 1e3) break;
            if (ownIncrement) {
                multiple = NextRoundStep(multiple);
                step = FIncrement * multiple;
            } else {
                step = NextRoundStep(step);
            }
        }
        return best;
    };
    TAxisLabelLayout best = choose(true, count);
    // A short axis whose roomy steps leave a single label has no scale to read: its labels
    // then only keep apart (from steps of half a slot up, as the ends need no label).
    if (best.Labels.size() < 2) {
        TAxisLabelLayout close = choose(false, 2 * count);
        if (close.Labels.size() >= 2) best = std::move(close);
    }
    Out.Ticks = std::move(best.Ticks);
    Out.Labels = std::move(best.Labels);
    Out.Step = best.Step;
    Out.Factor = best.Factor;
    // Minor ticks split each step, before the first tick and after the last too.
    Out.MinorTicks.clear();
    if (FMinorTickCount > 0 && !Out.Ticks.empty() && Out.Step > 0) {
        const double minor = Out.Step / (FMinorTickCount + 1);
        const double sizePerStep = std::fabs(CalcPosValueF(Out.Ticks[0] + Out.Step) - CalcPosValueF(Out.Ticks[0]));
        if (sizePerStep / (FMinorTickCount + 1) >= MinorTickRoom)
            for (int i = -1; i < static_cast<int>(Out.Ticks.size()); ++i)
                for (int k = 1; k <= FMinorTickCount; ++k) {
                    const double v = Out.Ticks[0] + (i * (FMinorTickCount + 1) + k) * minor;
                    if (v >= lo && v <= hi) Out.MinorTicks.push_back(v);
                }
    }
    return !Out.Ticks.empty();
}

void TChartAxis::ChooseLogarithmic(const QFontMetrics& FM, TAxisLabelLayout& Out) const {
    const double b = FLogarithmicBase;
    const double s0 = ScaleOf(IMinimum), s1 = ScaleOf(IMaximum);
    if (!(s1 - s0 >= 1) || !std::isfinite(s1 - s0)) {
        // Under one decade: round linear steps, placed on the logarithmic scale.
        ChooseLinear(FM, Out);
        return;
    }
    const bool decimal = b == 10;
    const int n0 = static_cast<int>(std::max(-1e6, std::floor(s0 + 1e-9)));
    const int n1 = static_cast<int>(std::min(1e6, std::ceil(s1 - 1e-9)));
    const double lo = IMinimum * (1 - 1e-9), hi = IMaximum * (1 + 1e-9);
    const std::vector<std::vector<int>> sets =
        decimal ? std::vector<std::vector<int>>{{1, 2, 3, 4, 5, 6, 7, 8, 9}, {1, 2, 5}, {1}} : std::vector<std::vector<int>>{{1}};
    for (const std::vector<int>& mantissas : sets) {
        const bool decadesOnly = mantissas.size() == 1;
        for (int k = 1; k <= std::max(1, n1 - n0); k = decadesOnly ? static_cast<int>(NextRoundStep(k)) : n1 - n0 + 1) {
            std::vector<double> values;
            for (int n = n0; n <= n1 && values.size() <= static_cast<size_t>(MaxLabels); ++n) {
                if (((n % k) + k) % k != 0) continue;
                for (int m : mantissas) {
                    const double v = m * UnscaleOf(n);
                    if (v >= lo && v <= hi && std::isfinite(v)) values.push_back(v);
                }
            }
            if (values.empty() || values.size() > static_cast<size_t>(MaxLabels)) continue;
            std::vector<QString> texts;
            bool plain = true;
            for (double v : values) {
                const std::string t = FormatFloat(FValuesFormat, v, LabelDigits);
                plain = plain && Plain(t);
                texts.push_back(QString::fromStdString(t));
            }
            if (!plain && FValuesFormat.empty() && decimal) {
                // Long plain numbers: the decades written as powers of ten, the only labels.
                if (!decadesOnly) break;
                for (size_t i = 0; i < values.size(); ++i)
                    texts[i] = QStringLiteral("10") + Superscript(static_cast<int>(std::lround(std::log10(values[i]))));
            }
            const bool last = decadesOnly && k >= n1 - n0;
            if (!LabelsFit(FM, values, texts, true) && !last) continue;
            Out.Ticks = values;
            Out.Labels.clear();
            for (size_t i = 0; i < values.size(); ++i) Out.Labels.push_back({values[i], texts[i], QRect()});
            Out.Step = 0;
            Out.Factor.clear();
            // Minor ticks: the unlabelled integers of each decade where a decade has room
            // for them (or for 2 and 5 at least), else the decades left without a label.
            Out.MinorTicks.clear();
            const double decade = std::fabs(IAxisSize()) / (s1 - s0);
            std::vector<int> minors;
            if (decimal && decade * std::log10(10.0 / 9.0) >= 2)
                minors = {2, 3, 4, 5, 6, 7, 8, 9};
            else if (decimal && decade * std::log10(2.0) >= MinorTickRoom)
                minors = {2, 5};
            if (FMinorTickCount > 0) {
                for (int n = n0; n <= n1; ++n) {
                    if (!minors.empty()) {
                        for (int m : minors) {
                            const double v = m * UnscaleOf(n);
                            const bool labelled = std::find(values.begin(), values.end(), v) != values.end();
                            if (!labelled && v >= lo && v <= hi) Out.MinorTicks.push_back(v);
                        }
                    }
                    const double v = UnscaleOf(n);
                    if (k > 1 && decade >= MinorTickRoom && ((n % k) + k) % k != 0 && v >= lo && v <= hi)
                        Out.MinorTicks.push_back(v);
                }
            }
            return;
        }
    }
}

bool TChartAxis::ChoosePointLabels(const QFontMetrics& FM, TAxisLabelLayout& Out) const {
    std::vector<std::pair<double, std::string>> points;
    if (!FContext || !FContext->SeriesLabels(*this, points)) return false;
    const double lo = ViewMinimum(), hi = ViewMaximum();
    std::stable_sort(points.begin(), points.end(), [](const auto& A, const auto& B) { return A.first < B.first; });
    // Each labelled point gets a tick and its text. With a separation the texts keep their
    // distance (a later one that would come too near is left out); without, all show.
    // A text's lines are rows beside the axis: texts whose written lines share no row do
    // not collide (a text led by a line break stands in the second row).
    std::vector<std::pair<int, int>> lastSpan;  // per row: the span of the last text kept there
    for (const auto& [value, text] : points) {
        if (!(value >= lo && value <= hi)) continue;
        Out.Ticks.push_back(value);
        const QString t = QString::fromStdString(text);
        const QStringList lines = chart_detail::TextLines(t);
        const int p = CalcPosValue(value);
        bool fits = true;
        std::vector<std::pair<int, std::pair<int, int>>> spans;
        for (int row = 0; row < lines.size(); ++row) {
            if (lines[row].isEmpty()) continue;
            const int extent = FHorizontal ? FM.horizontalAdvance(lines[row]) : FM.height();
            const int a = p - extent / 2, b = a + extent;
            if (FLabelsSeparation > 0 && row < static_cast<int>(lastSpan.size()) && lastSpan[row].first <= lastSpan[row].second &&
                std::max(a - lastSpan[row].second, lastSpan[row].first - b) < LabelGap(FM, extent, false))
                fits = false;
            spans.push_back({row, {a, b}});
        }
        if (!fits) continue;
        for (const auto& [row, span] : spans) {
            if (row >= static_cast<int>(lastSpan.size())) lastSpan.resize(static_cast<size_t>(row) + 1, {1, 0});
            lastSpan[static_cast<size_t>(row)] = span;
        }
        Out.Labels.push_back({value, t, QRect()});
    }
    return true;
}

int TChartAxis::TextWidth(const QFontMetrics& FM, const QString& Text) {
    int w = 0;
    for (const QString& line : chart_detail::TextLines(Text)) w = std::max(w, FM.horizontalAdvance(line));
    return w;
}

int TChartAxis::LabelRows() const {
    int rows = 0;
    for (const TAxisLabel& l : FLayout.Labels) rows = std::max(rows, static_cast<int>(chart_detail::TextLines(l.Text).size()));
    return rows;
}

void TChartAxis::ChooseLabels(const QFontMetrics& FM) {
    FLayout = TAxisLabelLayout();
    if (FLabelStyle == talAuto && ChoosePointLabels(FM, FLayout)) {
        if (!FLabelsVisible) FLayout.Labels.clear();
        return;
    }
    if (FLogarithmic)
        ChooseLogarithmic(FM, FLayout);
    else
        ChooseLinear(FM, FLayout);
    if (!FLabelsVisible || FLabelStyle == talNone) {
        FLayout.Labels.clear();
        FLayout.Factor.clear();
    }
}

int TChartAxis::FactorRoom(const QFontMetrics& FM) const {
    if (FHorizontal || FLayout.Factor.isEmpty()) return 0;
    return FM.height() + FM.height() / 2 + 2;
}

void TChartAxis::PlaceLabels(const QFontMetrics& FM, const QRect& Bounds) {
    const bool lowSide = (FKind == akLeft || FKind == akBottom || FKind == akCustom) != FOtherSide;
    const int dir = FHorizontal ? (lowSide ? 1 : -1) : (lowSide ? -1 : 1);
    const int h = FM.height();
    for (TAxisLabel& l : FLayout.Labels) {
        const int w = TextWidth(FM, l.Text);
        const int lh = h * static_cast<int>(chart_detail::TextLines(l.Text).size());
        const int p = CalcPosValue(l.Value);
        if (FHorizontal) {
            const int y = dir > 0 ? PosAxis + FTickLength + 1 : PosAxis - FTickLength - 1 - lh;
            l.Rect = QRect(p - w / 2, y, w, lh);
        } else {
            const int x = dir < 0 ? PosAxis - FTickLength - 2 - w : PosAxis + FTickLength + 2;
            l.Rect = QRect(x, p - lh / 2, w, lh);
        }
    }
    std::vector<TAxisLabel>& labels = FLayout.Labels;
    auto along = [this](const QRect& R) { return FHorizontal ? std::pair(R.left(), R.right()) : std::pair(R.top(), R.bottom()); };
    std::sort(labels.begin(), labels.end(),
              [&](const TAxisLabel& A, const TAxisLabel& B) { return along(A.Rect).first < along(B.Rect).first; });
    // The end labels move inside the chart; one that then comes too near its neighbour goes.
    const int lo = FHorizontal ? Bounds.left() : Bounds.top(), hi = FHorizontal ? Bounds.right() : Bounds.bottom();
    auto tooNear = [&](const QRect& A, const QRect& B) {
        const int extent = FHorizontal ? std::max(A.width(), B.width()) : h;
        return along(B).first - along(A).second - 1 < LabelGap(FM, extent, false);
    };
    if (!labels.empty()) {
        QRect& first = labels.front().Rect;
        if (along(first).first < lo) {
            FHorizontal ? first.moveLeft(lo) : first.moveTop(lo);
            if (labels.size() > 1 && tooNear(first, labels[1].Rect)) labels.erase(labels.begin());
        }
    }
    if (!labels.empty()) {
        QRect& last = labels.back().Rect;
        if (along(last).second > hi) {
            FHorizontal ? last.moveRight(hi) : last.moveBottom(hi);
            if (labels.size() > 1 && tooNear(labels[labels.size() - 2].Rect, last)) labels.pop_back();
        }
    }
    // Across the axis no label leaves the chart either.
    for (TAxisLabel& l : labels) {
        QRect& r = l.Rect;
        if (FHorizontal) {
            if (r.top() < Bounds.top()) r.moveTop(Bounds.top());
            if (r.bottom() > Bounds.bottom()) r.moveBottom(Bounds.bottom());
        } else {
            if (r.left() < Bounds.left()) r.moveLeft(Bounds.left());
            if (r.right() > Bounds.right()) r.moveRight(Bounds.right());
        }
    }
    FLayout.FactorRect = QRect();
    if (FLayout.Factor.isEmpty()) return;
    // The factor stands at the axis' far end: a row beyond the labels of a horizontal axis,
    // above the top end of a vertical one.
    const int fw = FM.horizontalAdvance(FLayout.Factor);
    QRect f;
    if (FHorizontal) {
        const int y = dir > 0 ? PosAxis + FTickLength + 1 + h : PosAxis - FTickLength - 1 - 2 * h;
        f = QRect(std::min(IEndPos, Bounds.right()) - fw + 1, y, fw, h);
    } else {
        const int x = dir < 0 ? PosAxis - fw : PosAxis + 1;
        f = QRect(x, IStartPos - h / 2 - 2 - h, fw, h);
    }
    f.moveLeft(std::clamp(f.left(), Bounds.left(), std::max(Bounds.left(), Bounds.right() - fw + 1)));
    f.moveTop(std::clamp(f.top(), Bounds.top(), std::max(Bounds.top(), Bounds.bottom() - h + 1)));
    FLayout.FactorRect = f;
    std::erase_if(labels, [&](const TAxisLabel& L) { return L.Rect.intersects(f); });
}

void TChartAxis::DropLabelsOver(const std::vector<TAxisLabel>& Others) {
    std::erase_if(FLayout.Labels, [&](const TAxisLabel& L) {
        return std::any_of(Others.begin(), Others.end(), [&](const TAxisLabel& O) { return L.Rect.intersects(O.Rect); });
    });
}

std::vector<double> TChartAxis::LabelValues() const { return FLayout.Ticks; }

double TChartAxis::CalcIncrement() const { return FLayout.Step; }
