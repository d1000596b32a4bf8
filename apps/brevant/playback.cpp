#include "apps/brevant/playback.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

#include "apps/brevant/app_state.h"
#include "apps/brevant/playback_options_form.h"
#include "apps/brevant/signal_generator_unit_form.h"
#include "dsp/buffers/channel_stages.h"
#include "dsp/buffers/signal_buffers.h"
#include "dsp/multirate/rate_converter.h"
#include "numeric/core/errors.h"
#include "numeric/math/sample_conversions.h"
#include "platform/user_prompts.h"
#include "signalio/audio/signal_out.h"
#include "signalio/audio/signal_timer.h"
#include "signalio/browse/signal_browse.h"
#include "signalio/reader/signal_read.h"
#include "visual/slots/slot_item.h"

namespace {

QAction* MakeAction(QObject* Parent, const char* Caption, const char* Hint, bool Checkable, bool Checked = false) {
    auto* action = new QAction(Caption, Parent);
    if (Hint) {
        action->setToolTip(Hint);
        action->setStatusTip(Hint);
    }
    action->setCheckable(Checkable);
    action->setChecked(Checked);
    return action;
}

}  // namespace

TSlotPlayback::TSlotPlayback(TLedrovaAppState& State, TPlaybackContext& Context, QObject* Parent)
    : QObject(Parent), FState(State), FContext(Context), FOwner(std::make_unique<TComponent>(nullptr)) {
    TComponent* owner = FOwner.get();
    FSignalRead = new TSignalRead(owner);
    FSignalRead->SetName("SignalRead");
    FSignalRead->SetLoop(true);
    FSignalRead->SetForceLength(true);
    FSignalRead->SetPostBufferSamples(0);
    // The cursor counts its ticks from the newest block the reader read.
    FSignalRead->SetOnBeforeUpdate([this](TObject*) { FTickCounter = 0; });

    FSignalDemux = new TSignalDemux(owner);
    FSignalDemux->SetName("SignalDemux");
    FSignalDemux->SetInput(FSignalRead);

    FSignalRateConverter = new TSignalRateConverter(owner);
    FSignalRateConverter->SetName("SignalRateConverter");
    FSignalRateConverter->SetInput(FSignalDemux);
    FSignalRateConverter->SetRipple(0.0001);
    FSignalRateConverter->SetTransBW(0.1);
    // With a speed other than 1 the converter's own rate is not the output's: the blocks
    // are declared at the output's rate, which plays them slower or faster.
    FSignalRateConverter->SetOnAfterUpdate(
        [this](TObject*) { FSignalRateConverter->SetSamplingFrequency(FState.PlaybackFrequency()); });

    FSignalBuffer = new TSignalBuffer(owner);
    FSignalBuffer->SetName("SignalBuffer");
    FSignalBuffer->SetInput(FSignalRateConverter);
    FSignalBuffer->SetIncrementStep(1.5);

    FSignalMux = new TSignalMux(owner);
    FSignalMux->SetName("SignalMux");
    FSignalMux->SetInput(FSignalBuffer);
    FSignalMux->GetInputs().Add()->SetInput(FSignalBuffer);

    FSignalOut = new TSignalOut(owner);
    FSignalOut->SetName("SignalOut");
    FSignalOut->SetInput(FSignalMux);
    FSignalOut->SetNumBuffers(2);
    FSignalOut->SetBufferSize(8202);
    FSignalOut->SetOnStop([this](TObject*) { OutputStopped(); });

    FRawSignalTimer = new TSignalTimer(owner);
    FRawSignalTimer->SetName("RawSignalTimer");
    FRawSignalTimer->SetFrequency(FState.FramesPerSecond());
    FRawSignalTimer->SetOnTimer([this](TObject*) { Guarded(&TSlotPlayback::CursorTick); });

    FOptionsForm = std::make_unique<TPlaybackOptionsForm>();
    FOptionsForm->SetOnUpdate([this](QObject* Sender) { OptionChanged(Sender); });

    FStartAction = MakeAction(this, "Start", nullptr, true);
    FPauseAction = MakeAction(this, "Pause", nullptr, true);
    FStopAction = MakeAction(this, "Stop", nullptr, false);
    FBackToStartAction = MakeAction(this, "Rewind", "Return to the start of the playback section", false);
    FLoopAction = MakeAction(this, "Loop the playback", "When checked, the playback will loop", true, true);
    FPlaySelectionAction = MakeAction(this, "Play only the zoomed-in selection",
                                      "When checked, only the zoomed-in region will be played back", true);
    FSettingsAction = MakeAction(this, "Settings...", nullptr, false);

    connect(FStartAction, &QAction::triggered, this, [this] {
        // A click checks Start; it stays checked only while something plays.
        if (!ShowErrors([this] { Start(); })) FStartAction->setChecked(false);
    });
    connect(FPauseAction, &QAction::triggered, this, [this] { Guarded(&TSlotPlayback::Pause); });
    connect(FStopAction, &QAction::triggered, this, [this] { Guarded(&TSlotPlayback::Stop); });
    connect(FBackToStartAction, &QAction::triggered, this, [this] { Guarded(&TSlotPlayback::Rewind); });
    connect(FLoopAction, &QAction::toggled, this, [this](bool Checked) { FSignalRead->SetLoop(Checked); });
    connect(FPlaySelectionAction, &QAction::triggered, this,
            [this] { Guarded(&TSlotPlayback::PreparePlaybackSection); });
    connect(FSettingsAction, &QAction::triggered, this, [this] { Guarded(&TSlotPlayback::ShowSettings); });
}

TSlotPlayback::~TSlotPlayback() {
    // The output's and the timer's events must not reach a half-destroyed object.
    FRawSignalTimer->SetOnTimer(nullptr);
    FRawSignalTimer->SetEnabled(false);
    FSignalOut->SetOnStop(nullptr);
    try {
        FSignalOut->StopAtOnce();
    } catch (...) {
    }
}

void TSlotPlayback::Guarded(void (TSlotPlayback::*Handler)()) {
    ShowErrors([this, Handler] { (this->*Handler)(); });
}

bool TSlotPlayback::Playing() const { return FSignalOut->Active(); }

// ---- the maths ---------------------------------------------------------------------------

int TSlotPlayback::PowerOfTwoAtLeast(double Value) {
    const int64_t target = RoundToInt64(Value);
    int64_t p = 2;
    // A block beyond 2^30 samples could not be held anyway; NaN rounds to the lowest
    // integer and so gives 2.
    while (p < target && p < (int64_t(1) << 30)) p *= 2;
    return static_cast<int>(p);
}

int TSlotPlayback::QuantizationFor(int StoredBits, bool Allow24bit) {
    if (StoredBits == 8 || StoredBits == 16) return StoredBits;
    return Allow24bit ? 24 : 16;
}

double TSlotPlayback::CursorTime(int Counter, double TimerFrequency, double BufferDuration, double F, double FileFs,
                                 double PlaybackFs, double ReadTime) {
    // Ticks per buffer; a timer slower than one tick per buffer still counts whole buffers.
    const double d = std::max<double>(1, RoundToInt64(TimerFrequency * BufferDuration));
    // The buffer's duration in file time.
    const double e = BufferDuration / (F * FileFs / PlaybackFs);
    // The reader runs two buffers ahead of the sound card.
    return Counter / d * e + ReadTime - 2 * e;
}

// ---- the section and the actions ------------------------------------------------------------

void TSlotPlayback::PreparePlaybackSection() {
    TSignalRead& read = *FSignalRead;
    TSignalRead* live = FContext.CurrentSlot() ? FContext.CurrentLiveReader() : nullptr;
    // Before the first start SignalRead knows no file: the live reader tells the rate then.
    const double fs = read.FileIsOpen() || !live ? read.SamplingFrequency() : live->SamplingFrequency();
    if (FPlaySelectionAction->isChecked()) {
        const int64_t start = std::max<int64_t>(RoundToInt64(FContext.NavigationAxisMinimum() * fs), 0);
        const int64_t stop = std::max<int64_t>(RoundToInt64(FContext.NavigationAxisMaximum() * fs), 0);
        read.SetSelectionStart(start);
        read.SetSelectionStop(stop);
        if (live) {
            const int64_t position = std::min(std::max(live->RecordPosition(), start), stop);
            read.SetRecordPosition(position);
            live->SetRecordPosition(position);
        }
    } else {
        read.SetSelectionStart(0);
        read.SetSelectionStop(-1);
        if (live) read.SetRecordPosition(live->RecordPosition());
    }
    FContext.SetNavigationCursor(read.RecordTimePosition());
    // An empty section (a zoom wholly before the file's start) has nothing to play: the
    // looping reader would repeat it for ever.
    if (EmptySection() && Playing()) Stop();
}

bool TSlotPlayback::EmptySection() const {
    return FPlaySelectionAction->isChecked() && FSignalRead->SelectionStop() <= FSignalRead->SelectionStart();
}

void TSlotPlayback::Start() {
    if (TSignalGeneratorUnitForm* generator = FContext.ActiveGeneratorDisplay()) {
        generator->SignalOut().SetQuantization(FState.Allow24bitPlayback() ? 24 : 16);
        generator->StartPlayback();
        FStartAction->setChecked(generator->Playing());
        return;
    }
    if (!FContext.CurrentSlot() || !FContext.CurrentLiveReader()) {
        FStartAction->setChecked(false);
        return;
    }
    if (Playing()) {
        FStartAction->setChecked(true);
        return;
    }
    StartFile();
}

void TSlotPlayback::StartFile() {
    TSlotItem& slot = *FContext.CurrentSlot();
    TSignalRead& live = *FContext.CurrentLiveReader();
    std::error_code error;
    if (live.FileName().empty() || !std::filesystem::is_regular_file(live.FileName(), error))
        RaiseKorvaneError("File does not exist!");

    TSignalRead& read = *FSignalRead;
    try {
        slot.AssignParamsTo(read);
        read.SetOverlappingPercent(0);
        if (!read.FileIsOpen()) read.OpenFile();
        PreparePlaybackSection();
        if (EmptySection()) {
            read.CloseFile();
            FStartAction->setChecked(false);
            return;
        }

        const int storedBits = 8 * PrecisionBytes(read.Precision(), read.Complex());
        const int quantization = QuantizationFor(storedBits, FState.Allow24bitPlayback());
        FSignalOut->SetQuantization(quantization);

        double scale = 1;
        if (FState.AmplifyToDynamicRange()) {
            // The loudest sample of the slot's channel reaches full scale. Without its
            // overview, or for a silent channel, the level stays as it is.
            const TSignalBrowse* overview = FContext.CurrentOverview();
            const int channel = slot.Channel();
            if (overview && channel >= 0 && channel < overview->ChannelMax().Length() &&
                channel < overview->ChannelMin().Length()) {
                const double peak = std::max(std::fabs(double(overview->ChannelMin().Values()[channel])),
                                             std::fabs(double(overview->ChannelMax().Values()[channel])));
                if (peak > 0 && std::isfinite(peak)) scale = std::ldexp(1.0, quantization - 1) / peak;
            }
        }
        read.SetScaleFactor(scale);

        ApplyRate();
        FSignalBuffer->SetLength(PowerOfTwoAtLeast(FState.PlaybackFrequency()) / 2);

        const TSignalDemux* liveDemux = FContext.CurrentLiveDemux();
        FSignalDemux->SetChannel(liveDemux ? liveDemux->Channel() : slot.Channel());
        FStartTimePosition = read.RecordTimePosition();
        FCursorFloor = FStartTimePosition;
        if (FContext.ZoomScrollMode()) FContext.SetNavigationBandActive(false);

        // A new run starts from empty filter states and an empty buffer: nothing of an
        // earlier run is played again.
        FSignalRateConverter->Reset();
        FSignalBuffer->Reset();
        FSignalOut->SetPaused(false);
        FTickCounter = 0;
        FStartAction->setChecked(true);
        FSignalOut->Start();
    } catch (...) {
        FSignalOut->StopAtOnce();
        OutputStopped();
        FContext.SetNavigationBandActive(true);
        throw;
    }
    if (!Playing()) {
        OutputStopped();
        return;
    }
    FRawSignalTimer->SetFrequency(FState.FramesPerSecond());
    FRawSignalTimer->SetEnabled(true);
    FContext.SetNavigationCursorActive(true);
}

void TSlotPlayback::ApplyRate() {
    if (FState.PlaybackSpeed() == 0) FState.SetPlaybackSpeed(1);
    const double fs = FSignalRead->SamplingFrequency();
    if (!(fs > 0)) return;
    FRateFactor = (FState.PlaybackFrequency() / fs) / FState.PlaybackSpeed();
    FSignalRateConverter->SetFactor(FRateFactor);
    FSignalRead->SetLength(PowerOfTwoAtLeast(FSignalRead->GetChannelCount() * fs * 0.5 / FRateFactor));
}

void TSlotPlayback::CursorTick() {
    if (!Playing() || !FContext.CurrentSlot()) return;
    ++FTickCounter;
    const double fs = FSignalRead->SamplingFrequency();
    const double bufferFs = FSignalBuffer->SamplingFrequency();
    const double bufferDuration = bufferFs > 0 ? FSignalBuffer->Length() / bufferFs : 0;
    double t = CursorTime(FTickCounter, FRawSignalTimer->Frequency(), bufferDuration, FRateFactor, fs,
                          FState.PlaybackFrequency(), FSignalRead->RecordTimePosition());
    // The reckoning takes the reader two buffers ahead of the sound card. Right after the
    // start it may be only one ahead until the output asks for its next buffer, which on a busy
    // machine comes after the first ticks: the cursor stays at the run's start until the
    // reckoning reaches it, or until the reader went back before it (rewind, loop, a click).
    if (t >= FCursorFloor || FSignalRead->RecordTimePosition() < FStartTimePosition)
        FCursorFloor = -std::numeric_limits<double>::infinity();
    t = std::max({t, FCursorFloor, FContext.NavigationAxisMinimum()});
    const double position = t < 0 ? 0 : t;
    if (FContext.ZoomScrollMode()) FContext.MoveToTime(position);
    FContext.SetNavigationCursor(position);
    FContext.ShowNavigationPosition(t, RoundToInt64(t * fs));
    FContext.UpdateStatusBar();
}

void TSlotPlayback::Pause() {
    if (TSignalGeneratorUnitForm* generator = FContext.ActiveGeneratorDisplay()) {
        if (!generator->Playing()) {
            FPauseAction->setChecked(false);
            return;
        }
        // The click has toggled the check mark already.
        const bool paused = FPauseAction->isChecked();
        generator->SignalOut().SetPaused(paused);
        generator->SignalTimer().SetEnabled(!paused);
        return;
    }
    if (!Playing()) {
        FPauseAction->setChecked(false);
        return;
    }
    const bool paused = FPauseAction->isChecked();
    FSignalOut->SetPaused(paused);
    FRawSignalTimer->SetEnabled(!paused);
}

void TSlotPlayback::Stop() {
    if (TSignalGeneratorUnitForm* generator = FContext.ActiveGeneratorDisplay()) {
        generator->SignalOut().SetPaused(false);
        generator->StopPlayback();
    } else {
        FSignalOut->StopAtOnce();
        FSignalOut->SetPaused(false);
        FSignalRead->CloseFile();
        FRawSignalTimer->SetEnabled(false);
        FContext.SetNavigationBandActive(true);
    }
    FStartAction->setChecked(false);
    FPauseAction->setChecked(false);
}

void TSlotPlayback::OutputStopped() {
    // The end of a run stopped at once arrives from the event loop: when a new run has
    // started meanwhile, it is not this run's end.
    if (Playing()) return;
    FSignalRead->CloseFile();
    FSignalOut->SetPaused(false);
    FStartAction->setChecked(false);
    FPauseAction->setChecked(false);
    FRawSignalTimer->SetEnabled(false);
    FContext.SetNavigationCursorActive(false);
}

void TSlotPlayback::Rewind() {
    const int64_t start = FSignalRead->SelectionStart();
    FSignalRead->SetRecordPosition(start);
    if (TSignalRead* live = FContext.CurrentSlot() ? FContext.CurrentLiveReader() : nullptr)
        live->SetRecordPosition(start);
    PreparePlaybackSection();
}

// ---- the options window ------------------------------------------------------------------

void TSlotPlayback::ShowSettings() {
    TPlaybackOptionsForm& form = *FOptionsForm;
    FFillingOptions = true;
    form.SpeedEdit()->setValue(FState.PlaybackSpeed());
    // Chosen in the list by its text: a frequency the list does not hold selects nothing.
    form.FrequencyBox()->setCurrentIndex(form.FrequencyBox()->findText(QString::number(FState.PlaybackFrequency())));
    form.FpsEdit()->setValue(FState.FramesPerSecond());
    form.Allow24bitBox()->setChecked(FState.Allow24bitPlayback());
    form.AmplifyBox()->setChecked(FState.AmplifyToDynamicRange());
    FFillingOptions = false;
    form.show();
}

void TSlotPlayback::OptionChanged(QObject* Sender) {
    if (FFillingOptions) return;
    ShowErrors([this, Sender] {
        TPlaybackOptionsForm& form = *FOptionsForm;
        if (Sender == form.SpeedEdit()) {
            FState.SetPlaybackSpeed(form.SpeedEdit()->value());
            ApplyRate();
        } else if (Sender == form.FrequencyBox()) {
            bool ok = false;
            const int frequency = form.FrequencyBox()->currentText().toInt(&ok);
            if (ok && frequency > 0) FState.SetPlaybackFrequency(frequency);
        } else if (Sender == form.FpsEdit()) {
            FState.SetFramesPerSecond(form.FpsEdit()->value());
            FRawSignalTimer->SetFrequency(FState.FramesPerSecond());
        } else if (Sender == form.Allow24bitBox()) {
            FState.SetAllow24bitPlayback(form.Allow24bitBox()->isChecked());
        } else if (Sender == form.AmplifyBox()) {
            FState.SetAmplifyToDynamicRange(form.AmplifyBox()->isChecked());
        }
    });
}
