/*
 * Builds the cross-spectrum form by handing its base a new analyser to edit and adding one list to
 * the base's basic group.
 */
#include "visual/editors/cross_spectrum_ana_form.h"

#include <QComboBox>

#include "dsp/analysers/cross_spectrum.h"

TCrossSpectrumAnaForm::TCrossSpectrumAnaForm(QWidget* Parent)
    : TSpectrumAnaForm(Parent, std::make_unique<TCrossSpectrumAnalyzer>(nullptr), bpCrossSpectrum) {
    setWindowTitle("Cross-spectral analysis");
    // Bind takes only cross-spectrum analysers.
    const auto cross = [this] { return static_cast<TCrossSpectrumAnalyzer*>(SG); };
    // The entry index is cast straight to TCrossTransform and back, so the captions must keep the
    // enum's order.
    TransformList = AddList(BasicGroup, "Spectrum:", {"Input", "Output", "Cross", "Coherence", "Transfer function"},
                            [cross] { return int(cross()->CrossAnalyzer().Transform()); },
                            [cross](int i) { cross()->CrossAnalyzer().SetTransform(TCrossTransform(i)); });
}
