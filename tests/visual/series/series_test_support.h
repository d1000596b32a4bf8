// Helpers the series tests share: a chart that counts its repaint requests, the contents
// of a series' value lists, vectors from plain lists, the pool's vectors in use, and a
// paint device that records the points drawn on it.
#pragma once

#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>
#include <QPaintEngine>
#include <QPoint>

#include "numeric/core/controller.h"
#include "numeric/vector/vec.h"
#include "tests/visual/chart/chart_test_support.h"
#include "visual/chart/chart.h"

namespace series_test_support {

// A chart drawn into images only; it counts the redraws its series ask for.
class TCountingChart : public TCustomChart {
public:
    explicit TCountingChart(int Width = 400, int Height = 300) : TCustomChart(nullptr) {
        SetBounds(Width, Height);
        Legend().SetVisible(false);
        SetAntialiasing(false);
    }
    void Invalidate() override { ++Invalidations; }
    int Invalidations = 0;
};

inline std::vector<double> Values(const TChartValueList& List) {
    return std::vector<double>(List.Data(), List.Data() + List.Count());
}

inline void Fill(TVec& V, const std::vector<double>& Values) {
    V.Size(static_cast<int>(Values.size()));
    for (size_t i = 0; i < Values.size(); ++i) V.Values()[i] = static_cast<TSample>(Values[i]);
}

// Vectors of the calling (main) thread's pool in use: temporaries must all come back.
inline int PooledVectorsInUse() { return Controller().Pool(0).Vec->CacheUsed(); }

// Whether two point lists agree: the same count, values at the same height and
// positions within a pixel (a reference that ramps its positions in the sample type).
inline ::testing::AssertionResult SamePoints(const std::vector<QPoint>& A, const std::vector<QPoint>& B) {
    if (A.size() != B.size()) return ::testing::AssertionFailure() << A.size() << " points against " << B.size();
    for (size_t i = 0; i < A.size(); ++i)
        if (A[i].y() != B[i].y() || std::abs(A[i].x() - B[i].x()) > 1)
            return ::testing::AssertionFailure() << "point " << i << ": (" << A[i].x() << ", " << A[i].y()
                                                 << ") against (" << B[i].x() << ", " << B[i].y() << ")";
    return ::testing::AssertionSuccess();
}

// A paint engine that keeps the polylines and points (Lines) and the filled polygons
// (Polygons) drawn with it, in device pixels.
class TRecordingEngine : public QPaintEngine {
public:
    TRecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPolygon(const QPoint* Points, int Count, PolygonDrawMode Mode) override {
        (Mode == PolylineMode ? Lines : Polygons).emplace_back(Points, Points + Count);
    }
    void drawPolygon(const QPointF* Points, int Count, PolygonDrawMode Mode) override {
        std::vector<QPoint> line;
        for (int i = 0; i < Count; ++i) line.push_back(Points[i].toPoint());
        (Mode == PolylineMode ? Lines : Polygons).push_back(line);
    }
    void drawPoints(const QPoint* Points, int Count) override { Lines.emplace_back(Points, Points + Count); }
    void drawPoints(const QPointF* Points, int Count) override {
        std::vector<QPoint> line;
        for (int i = 0; i < Count; ++i) line.push_back(Points[i].toPoint());
        Lines.push_back(line);
    }
    Type type() const override { return User; }
    std::vector<std::vector<QPoint>> Lines, Polygons;
};

// A 400 x 300 device that records what is drawn on it.
class TRecordingDevice : public QPaintDevice {
public:
    QPaintEngine* paintEngine() const override { return &FEngine; }
    std::vector<std::vector<QPoint>>& Lines() { return FEngine.Lines; }
    std::vector<std::vector<QPoint>>& Polygons() { return FEngine.Polygons; }

protected:
    int metric(PaintDeviceMetric Metric) const override {
        switch (Metric) {
            case PdmWidth: return 400;
            case PdmHeight: return 300;
            case PdmDepth: return 32;
            case PdmDpiX:
            case PdmDpiY:
            case PdmPhysicalDpiX:
            case PdmPhysicalDpiY: return 96;
            case PdmDevicePixelRatio: return 1;
            case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
            default: return 0;
        }
    }

private:
    mutable TRecordingEngine FEngine;
};

}  // namespace series_test_support
