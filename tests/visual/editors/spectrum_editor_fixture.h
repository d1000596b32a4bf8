// An analyser and its dialog with the real spectrum editor open (modeless), for the tests of
// the spectrum editors.
#pragma once

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPointer>
#include <QTest>

#include "../controls/recording_prompts.h"
#include "dsp/spectrum/bands.h"
#include "dsp/spectrum/spectrum_analyzer.h"
#include "platform/streams.h"
#include "visual/editors/editors_startup.h"
#include "visual/editors/signal_dialogs.h"
#include "visual/editors/spectrum_ana_form.h"

inline std::vector<uint8_t> TemplateBytesOf(TRixComponent& C) {
    TMemoryStream s;
    C.SaveTemplateToStream(s);
    return s.Bytes();
}

// A click on a check box's indicator (its middle may lie past its text).
inline void Click(QCheckBox* Box) { QTest::mouseClick(Box, Qt::LeftButton, {}, QPoint(6, Box->height() / 2)); }

// Appends a checked band to the analyser's current template.
inline void AddBand(TSpectrumAnalyzer& A, double StartTrans, double Start, double End, double EndTrans) {
    TBandRecord b;
    b.Checked = true;
    b.StartTransHz = StartTrans;
    b.StartHz = Start;
    b.EndHz = End;
    b.EndTransHz = EndTrans;
    A.Bands().Template().Add(b);
}

class SpectrumEditorTest : public testing::Test {
protected:
    void SetUp() override {
        EditorsStartup();
        Dialog.SetName("SpectrumDialog1");
        Dialog.SetSource(Analyzer);
        Analyzer->SetOnParameterUpdate([this](TObject*) { ++Reports; });
    }
    void TearDown() override { delete Analyzer; }
    TSpectrumAnaForm& Open(bool Live = false) {
        Dialog.SetShowLive(Live);
        Dialog.Execute();
        Form = dynamic_cast<TSpectrumAnaForm*>(Dialog.EditorForm());
        if (!Form) throw std::runtime_error("no spectrum editor opened");
        return *Form;
    }
    TPromptsScope Prompts;
    TSpectrumAnalyzer* Analyzer = new TSpectrumAnalyzer(nullptr);
    TSpectrumAnalyzerDialog Dialog{nullptr};
    QPointer<TSpectrumAnaForm> Form;
    int Reports = 0;
};
