// The editor form of the bispectrum analyser ("Higher order spectral analysis"): the pages
// "Basic" (with averaging and the choice of the bispectrum line shown), "Peaks", "Bands",
// "Order", "Info" and "Report". It reports a change to the analyser before its own event.
#pragma once

#include "visual/editors/spectrum_ana_form.h"

class TBiSpectrumAnaForm : public TSpectrumAnaForm {
public:
    explicit TBiSpectrumAnaForm(QWidget* Parent = nullptr);

    TRixFloatEdit* FrequencyEdit = nullptr;
    QCheckBox* SingleLinesBox = nullptr;
    QPushButton* LinesButton = nullptr;
};
