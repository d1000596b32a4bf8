/*
 * Sets up the bispectrum variant of the spectrum form: the base constructor gets a new
 * TBiSpectrumAnalyzer, and one group of controls is added to the basic page. Their getters and
 * setters go through bi, which reads SG anew on each call, so they reach whichever analyser the
 * form holds at that moment.
 */
#include "visual/editors/bispectrum_ana_form.h"

#include <QGridLayout>
#include <QPushButton>
#include <QToolButton>

#include "dsp/analysers/bispectrum.h"
#include "platform/user_prompts.h"
#include "visual/editors/korvane_edit.h"

TBiSpectrumAnaForm::TBiSpectrumAnaForm(QWidget* Parent)
    : TSpectrumAnaForm(Parent, std::make_unique<TBiSpectrumAnalyzer>(nullptr), bpBiSpectrum) {
    setWindowTitle("Higher order spectral analysis");
    UpdateButton()->setText(" Update");
    // Bind takes only bispectrum analysers.
    const auto bi = [this] { return static_cast<TBiSpectrumAnalyzer*>(SG); };
    QGridLayout* g = AddGroup(BasicPage, "Higher order control");
    FrequencyEdit = AddNumber(g, "Analyze frequency:", {0, 0, 1, false}, [bi] { return bi()->BiAnalyzer().Frequency(); },
                              [bi](double v) { bi()->BiAnalyzer().SetFrequency(v); });
    SingleLinesBox = AddCheck(g, "Single lines only", [bi] { return bi()->BiAnalyzer().SingleLinesOnly(); },
                              [bi](bool On) { bi()->BiAnalyzer().SetSingleLinesOnly(On); });
    LinesButton = new QPushButton("Frequency lines...");
    g->addWidget(LinesButton, g->rowCount(), 0, 1, 2);
    // The modal editor writes the lines back as it closes; no change is reported.
    connect(LinesButton, &QPushButton::clicked, this, [this, bi] {
        ShowErrors([&] {
            // bi casts without a check, so SG is tested first; without an analyser the click does
            // nothing.
            if (SG) ViewValues(bi()->BiAnalyzer().Lines(), "Define spectral lines", true, true, false);
        });
    });
}
