// The editor form of the cross-spectrum analyser ("Cross-spectral analysis"): the spectrum
// editor's pages with the cross analyser's choice of result ("Spectrum:"), two methods,
// three averaging types and no autoregressive order or rotation.
#pragma once

#include "visual/editors/spectrum_ana_form.h"

class TCrossSpectrumAnaForm : public TSpectrumAnaForm {
public:
    explicit TCrossSpectrumAnaForm(QWidget* Parent = nullptr);

    QComboBox* TransformList = nullptr;
};
