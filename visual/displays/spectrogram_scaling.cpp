#include "visual/displays/spectrogram_scaling.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

#include "dsp/analysers/spectrogram.h"
#include "numeric/core/errors.h"
#include "platform/user_prompts.h"
#include "visual/controls/float_edit.h"
#include "visual/series/color_palette.h"
#include "visual/slots/slot_item.h"

namespace spectrogram_scaling {

TRixFloatEdit* LimitEdit(const char* Name, QWidget* Parent) {
    auto* edit = new TRixFloatEdit(Parent);
    edit->SetName(Name);
    edit->SetMinValue("1E-28");
    edit->SetMaxValue("1E28");
    edit->SetReFormat("0.###");
    // "0.###" would show a limit of 1E-5 as 0 and read it back so: the general format
    // keeps every limit the edits accept.
    edit->SetScientific(true);
    return edit;
}

void SetLimits(TColorPalette* Palette, const TColorRange& Range) {
    if (!Palette) return;
    Palette->SetAutoMaxMin(false);
    Palette->SetMinValue(Range.Min);
    Palette->SetMaxValue(Range.Max);
}

void SetAutomatic(TColorPalette* Palette, TPaletteScale Scale) {
    if (!Palette) return;
    Palette->SetAutoMaxMin(true);
    Palette->SetPaletteScale(Scale);
}

TColorRange ToDecibel(const TColorRange& Range) {
    return {AmplitudeToDecibel(Range.Min), AmplitudeToDecibel(Range.Max)};
}

}  // namespace spectrogram_scaling

using namespace spectrogram_scaling;

double AmplitudeToDecibel(double Value) {
    // !(Value >= 0) also catches NaN.
    if (!(Value >= 0)) Value = SpectrogramAmplitudeFloor;
    return 20 * std::log10(Value);
}

double DecibelToAmplitude(double Value) { return std::pow(10.0, Value / 20); }

TColorRange SampleFormatRange(TPrecision Precision, double Offset, double Scale) {
    double low = 0.1, high = 0;
    switch (Precision) {
        case prDouble:
        case prSingle:
            low = SpectrogramAmplitudeFloor, high = 1;
            break;
        case prInteger: high = 2147483647.0; break;
        case prSmallInt: high = 32767; break;
        case prShortInt: high = 127; break;
        case prInt24: high = 8388608; break;  // 2^23: the full scale of the format
        default: throw EKorvaneException("TSpectrogramChartsForm.SetMinMax invalid parameter!");
    }
    return {Offset + low * Scale, Offset + high * Scale};
}

// ---------------------------------------------------------------------------------
// The dialog

TSpectrogramScalingForm::TSpectrogramScalingForm(QWidget* Parent) : QDialog(Parent) {
    setWindowTitle("Dynamic range and scaling");
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox("Linear scaling", this);
    group->setObjectName("LinearScalingGroup");
    auto* items = new QVBoxLayout(group);
    FItems = new QButtonGroup(group);
    const char* captions[] = {"Auto", "Auto peak scale", "16bit audio", "24bit audio", "From 0 to 1", "Custom from "};
    for (int i = 0; i < 6; ++i) {
        auto* button = new QRadioButton(captions[i], group);
        button->setObjectName(QString("LinearScaling%1").arg(i));
        FItems->addButton(button, i);
        if (i < ssCustom) {
            items->addWidget(button);
            continue;
        }
        // The custom item carries its range on its own line.
        auto* row = new QHBoxLayout;
        row->addWidget(button);
        FMinEdit = LimitEdit("MinEdit", group);
        row->addWidget(FMinEdit);
        row->addWidget(new QLabel("to:", group));
        FMaxEdit = LimitEdit("MaxEdit", group);
        row->addWidget(FMaxEdit);
        items->addLayout(row);
    }
    connect(FItems, &QButtonGroup::idClicked, this, [this](int Item) { ItemClicked(Item); });
    // Each edit pushes the other along, so the minimum never exceeds the maximum. A text
    // that is no number shows the conversion error and moves nothing; the dialog stays.
    connect(FMaxEdit, &QLineEdit::textChanged, this, [this] { Couple(*FMaxEdit, *FMinEdit, false); });
    connect(FMinEdit, &QLineEdit::textChanged, this, [this] { Couple(*FMinEdit, *FMaxEdit, true); });
    layout->addWidget(group);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("OkButton");
    ok->setDefault(true);
    // Both limits are read before the dialog closes: one that is no number shows the
    // conversion error and keeps the dialog open with everything typed in it.
    connect(ok, &QPushButton::clicked, this, [this] {
        ShowErrors([this] {
            FMaxEdit->Position();
            FMinEdit->Position();
            accept();
        });
    });
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("CancelButton");
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
}

void TSpectrogramScalingForm::Couple(TRixFloatEdit& Changed, TRixFloatEdit& Other, bool Minimum) {
    if (FCoupling) return;
    FCoupling = true;
    ShowErrors([&] {
        const double value = Changed.Position();
        if (Minimum ? value > Other.Position() : value < Other.Position()) Other.SetPosition(value);
    });
    FCoupling = false;
}

void TSpectrogramScalingForm::ItemClicked(int Item) {
    FMinEdit->setEnabled(Item == ssCustom);
    FMaxEdit->setEnabled(Item == ssCustom);
}

bool TSpectrogramScalingForm::Execute(int& Scaling, double& ValueMax, double& ValueMin) {
    if (QAbstractButton* b = FItems->button(Scaling)) b->setChecked(true);
    FCoupling = true;  // the stored pair is taken as it is
    FMaxEdit->SetPosition(ValueMax);
    FMinEdit->SetPosition(ValueMin);
    FCoupling = false;
    ItemClicked(Scaling);
    if (exec() != QDialog::Accepted) return false;
    Scaling = FItems->checkedId() < 0 ? Scaling : FItems->checkedId();
    ValueMax = FMaxEdit->Position();
    ValueMin = FMinEdit->Position();
    return true;
}

// ---------------------------------------------------------------------------------
// The form's part

void TSpectrogramScaling::SetMinMax(const TSpectrogram* Spc, TPrecision Precision) {
    const TSlotItem* slot = Ask(FContext.CurrentSlot);
    TColorPalette* map = Ask(FContext.MapPalette);
    // The map's palette stops following the data first: a format without a range raises
    // after that, leaving the map's limits and the surface's palette as they were.
    if (map) map->SetAutoMaxMin(false);
    TColorRange range = SampleFormatRange(Precision, slot ? slot->OffsetValue() : 0, slot ? slot->ScaleFactor() : 1);
    if (Spc && Spc->Logarithmic()) range = ToDecibel(range);
    SetLimits(map, range);
    SetLimits(Ask(FContext.SurfacePalette), range);
}

void TSpectrogramScaling::ExecuteAmplitudeRange(TSpectrogramScalingForm& Dialog) {
    int item = FAmplitudeScaling;
    double high = FValueMax, low = FValueMin;
    if (!Dialog.Execute(item, high, low)) return;
    FAmplitudeScaling = item;
    FValueMax = static_cast<TSample>(high);
    FValueMin = static_cast<TSample>(low);
    ApplyScaling();
}

void TSpectrogramScaling::ApplyScaling() {
    const TSpectrogram* spc = Ask(FContext.CurrentSpectrogram);
    switch (FAmplitudeScaling) {
        case ssAuto:
        case ssAutoPeakScale: {
            const TPaletteScale scale = FAmplitudeScaling == ssAuto ? ppsAuto : ppsPeakHold;
            SetAutomatic(Ask(FContext.MapPalette), scale);
            SetAutomatic(Ask(FContext.SurfacePalette), scale);
            break;
        }
        case ss16BitAudio: SetMinMax(spc, prSmallInt); break;
        case ss24BitAudio: SetMinMax(spc, prInt24); break;
        case ssZeroToOne: SetMinMax(spc, prDouble); break;
        case ssCustom: {
            TColorRange range{FValueMin, FValueMax};
            if (spc && spc->Logarithmic()) range = ToDecibel(range);
            SetLimits(Ask(FContext.MapPalette), range);
            SetLimits(Ask(FContext.SurfacePalette), range);
            break;
        }
        default: break;
    }
}

void TSpectrogramScaling::UpdateLog(bool& Checked) const {
    if (const TSpectrogram* spc = Ask(FContext.CurrentSpectrogram)) Checked = spc->Logarithmic();
}

void TSpectrogramScaling::ExecuteLog(bool Logarithmic) {
    // The worker's spectrograms are converted only once it has let go of them.
    if (FContext.Busy && FContext.Busy()) return;
    const TSpectrogram* current = Ask(FContext.CurrentSpectrogram);
    const bool wasLogarithmic = current && current->Logarithmic();
    if (TSpectrogramList* list = Ask(FContext.Spectrograms))
        for (int i = 0; i < list->Count(); ++i)
            if (TSpectrogram* spc = list->Items(i)) spc->SetLogarithmic(Logarithmic);
    TColorPalette* map = Ask(FContext.MapPalette);
    // The limits follow the current spectrogram's scale, and only when that scale changed:
    // converting limits that already are in the spectrogram's scale would spoil them.
    if (current && map && current->Logarithmic() != wasLogarithmic) {
        if (current->Logarithmic()) {
            // A lower limit of exactly 0 is taken at the floor (-160 dB).
            const double low = map->MinValue() == 0 ? SpectrogramAmplitudeFloor : map->MinValue();
            map->SetMinValue(AmplitudeToDecibel(low));
            map->SetMaxValue(AmplitudeToDecibel(map->MaxValue()));
        } else {
            map->SetMinValue(DecibelToAmplitude(map->MinValue()));
            map->SetMaxValue(DecibelToAmplitude(map->MaxValue()));
        }
        if (TColorPalette* surface = Ask(FContext.SurfacePalette)) {
            surface->SetMinValue(map->MinValue());
            surface->SetMaxValue(map->MaxValue());
        }
    }
    if (FContext.Redraw) FContext.Redraw();
}

void TSpectrogramScaling::ExecuteAutoPeakScale(bool Checked) {
    if (TColorPalette* map = Ask(FContext.MapPalette)) map->SetPaletteScale(Checked ? ppsPeakHold : ppsAuto);
}

void TSpectrogramScaling::UpdateAutoPeakScale(bool& Checked) const {
    const TColorPalette* map = Ask(FContext.MapPalette);
    if (!map) return;
    if (map->PaletteScale() == ppsPeakHold) Checked = true;
    else if (map->PaletteScale() == ppsAuto) Checked = false;
}

void TSpectrogramScaling::UpdateAutoPeakScaleSurface(bool Checked) {
    if (TColorPalette* surface = Ask(FContext.SurfacePalette)) surface->SetPaletteScale(Checked ? ppsPeakHold : ppsAuto);
}
