// The controls of the batch wizard's pages, shared by the files that build them and run them.
#pragma once

#include "apps/brevant/file_process_options_form.h"

// Defines the form's nested type outside the class, so only files that include this header can
// reach the controls. Each pointer is null until the code that builds the pages sets it, so a page
// must be built before its controls are read. The struct has no destructor of its own and does not
// delete the widgets.
struct TFileProcessOptionsForm::TPages {
    // A stacked widget shows one page at a time; the controls on hidden pages still exist and keep
    // their values, so they can be read from any page.
    QStackedWidget* Stack = nullptr;
    QPushButton* Previous = nullptr;
    QPushButton* Next = nullptr;
    QSpinBox* ThreadCount = nullptr;
    // Source
    QLineEdit* SourceFilter = nullptr;
    QListWidget* FileList = nullptr;
    // Demodulator, Quality, Rate conversion, Envelope detector
    QDoubleSpinBox* Bandwidth = nullptr;
    QDoubleSpinBox* CenterFrequency = nullptr;
    QComboBox* Attenuation = nullptr;
    QComboBox* TransBW = nullptr;
    QDoubleSpinBox* SourceFS = nullptr;
    QDoubleSpinBox* TargetFS = nullptr;
    QDoubleSpinBox* Factor = nullptr;
    QCheckBox* Custom = nullptr;
    QDoubleSpinBox* EnvelopeBandwidth = nullptr;
    // Signal Generator, Signal cut, Expression, Modulator, Integration, Normalization
    QPushButton* GeneratorButton = nullptr;
    QDoubleSpinBox* GeneratorFS = nullptr;
    QSpinBox* GeneratorCount = nullptr;
    QSpinBox* CutFrom = nullptr;
    QSpinBox* CutTo = nullptr;
    // A button group is not a widget: it only ties the buttons together, while the buttons
    // themselves must be placed in the page's layout.
    QButtonGroup* ScaleChoice = nullptr;
    QLineEdit* ScaleEdit = nullptr;
    QLineEdit* ExpressionEdit = nullptr;
    QDoubleSpinBox* ModulatorFactor = nullptr;
    QDoubleSpinBox* ModulatorCenter = nullptr;
    QButtonGroup* Integration = nullptr;
    QCheckBox* Normalize = nullptr;
    // Cross-correlation
    QButtonGroup* KernelSource = nullptr;
    QLineEdit* KernelFile = nullptr;
    QPushButton* KernelBrowse = nullptr;
    QComboBox* KernelSlot = nullptr;
    QSpinBox* KernelFrom = nullptr;
    QSpinBox* KernelTo = nullptr;
    QCheckBox* KernelScaling = nullptr;
    // Conversion, Destination, opening page
    QComboBox* Format = nullptr;
    QComboBox* Precision = nullptr;
    QLabel* ChannelNote = nullptr;
    QLineEdit* RealFormat = nullptr;
    QLineEdit* ImagFormat = nullptr;
    QCheckBox* MatchFormat = nullptr;
    QCheckBox* MatchPrecision = nullptr;
    QLabel* SuffixLabel = nullptr;
    QLineEdit* Suffix = nullptr;
    QLineEdit* Dir = nullptr;
    QButtonGroup* DestinationSlot = nullptr;
    QButtonGroup* OpenPrecision = nullptr;
};
