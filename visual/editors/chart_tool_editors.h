// The pages the chart editor shows for the chart tools: the two mark tools, the axis-scale
// tool and the colour box. Each page takes its tool from the Tag the chart editor hands it,
// reads the tool whenever it is shown and writes every change into the tool at once.
#pragma once

#include <functional>

#include <QWidget>

#include "visual/chart/action_updates.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTabWidget;
class TAxisScaleTool;
class TButtonColor;
class TChartAxis;
class TComponent;
class TCursorMarkTool;
class TSignalColorBandTool;
class TSignalMarkTool;
class TSpectrumMarkTool;

// What both mark-tool pages share: the marked series and the mark series, the cursor, the
// double-click clearing and "Clear peaks". The controls are placed by the subclass.
class TCursorMarkToolPage : public QWidget {
protected:
    TCursorMarkToolPage(QWidget* Parent, TComponent* Tag);
    void showEvent(QShowEvent* Event) override;
    // The tool in Tag, or null when Tag holds none of the page's class.
    virtual TCursorMarkTool* Tool() const = 0;
    // Sets the subclass's own controls from the tool.
    virtual void LoadOwn() = 0;
    // Runs Action on the tool (when there is one and the page is not filling itself),
    // showing any error it raises.
    void Write(const std::function<void()>& Action);

    // Not owned: reads null once the object is released (the chart editor may remove it).
    TComponentReference<TComponent> FTag;
    bool FLoading = false;
    QComboBox* FSeriesList;
    QComboBox* FMarkSeriesList;
    QComboBox* FMarkModeList;
    QCheckBox* FCursorActive;
    QCheckBox* FDoubleClickClear;
};

class TSpectrumMarkToolEditor : public TCursorMarkToolPage {
public:
    TSpectrumMarkToolEditor(QWidget* Parent, TComponent* Tag);
    TSpectrumMarkTool* MarkTool() const;

protected:
    TCursorMarkTool* Tool() const override;
    void LoadOwn() override;

private:
    void ConfidenceChanged(const QString& Text);

    QLineEdit* FAmpltFormat;
    QLineEdit* FPhaseFormat;
    QLineEdit* FFreqFormat;
    QCheckBox* FLabelHeaders;
    QComboBox* FDisplayList;
    QCheckBox* FPeakFilterMode;
    QCheckBox* FPeakZoomBand;
    QComboBox* FUpperLimitList;
    QComboBox* FLowerLimitList;
    QCheckBox* FConfMarksOnly;
    QComboBox* FConfLabels;
    QLineEdit* FConfidence;
    QLabel* FStdDevLabel;
};

class TSignalMarkToolEditor : public TCursorMarkToolPage {
public:
    TSignalMarkToolEditor(QWidget* Parent, TComponent* Tag);
    TSignalMarkTool* MarkTool() const;

protected:
    TCursorMarkTool* Tool() const override;
    void LoadOwn() override;

private:
    QLineEdit* FAmpltFormat;
    QLineEdit* FTimeFormat;
};

class TAxisScaleToolEditor : public QWidget {
public:
    TAxisScaleToolEditor(QWidget* Parent, TComponent* Tag);
    TAxisScaleTool* AxisTool() const;

protected:
    void showEvent(QShowEvent* Event) override;

private:
    void Load();
    // The axis of the tool's chart that list entry Index stands for (null: none).
    TChartAxis* AxisOfEntry(int Index) const;
    void LoadAutomatic();
    // Runs Action when the tool has an axis and the page is not filling itself.
    void Write(const std::function<void()>& Action);

    // Not owned: reads null once the object is released (the chart editor may remove it).
    TComponentReference<TComponent> FTag;
    bool FLoading = false;
    QComboBox* FAxisList;
    QComboBox* FScaleMode;
    QCheckBox* FAutoMin;
    QCheckBox* FAutoMax;
    QSpinBox* FUpperMargin;
    QSpinBox* FLowerMargin;
    QCheckBox* FDataIsSpectrum;
};

class TSignalColorBandToolEditor : public QWidget {
public:
    TSignalColorBandToolEditor(QWidget* Parent, TComponent* Tag);
    TSignalColorBandTool* ColorBandTool() const;

protected:
    void showEvent(QShowEvent* Event) override;
    void hideEvent(QHideEvent* Event) override;

private:
    void Load();
    void Write(const std::function<void()>& Action);

    // Not owned: reads null once the object is released (the chart editor may remove it).
    TComponentReference<TComponent> FTag;
    // Changes are written only while the page is shown and not filling itself.
    bool FShowing = false;
    QLineEdit* FValues[4];
    QCheckBox* FResize[4];
    QSpinBox* FTransparency;
    QCheckBox* FDrawBehind;
    QCheckBox* FDrawBehindAxes;
    QComboBox* FCursorList;
    TButtonColor* FColorButton;
};

// Registers the four pages with the chart editor under the names the tools give.
void RegisterChartToolEditors();
