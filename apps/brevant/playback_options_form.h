// The "Playback options" tool window: stays on top, slightly transparent, and reports
// every change of its five controls at once through OnUpdate with the control that
// changed. The main window fills the controls from the application state and stores what
// OnUpdate reports.
#pragma once

#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;

class TPlaybackOptionsForm : public QWidget {
public:
    static constexpr double Opacity = 0.9;
    // What the controls offer; a loaded configuration is held to the same.
    static constexpr double MinSpeed = 0.025, MaxSpeed = 40;
    static constexpr double MinFramesPerSecond = 0.1, MaxFramesPerSecond = 20;
    static constexpr int Frequencies[3] = {44100, 96000, 192000};

    explicit TPlaybackOptionsForm(QWidget* Parent = nullptr);

    void SetOnUpdate(std::function<void(QObject* Sender)> Value) { FOnUpdate = std::move(Value); }

    QDoubleSpinBox* SpeedEdit() const { return FSpeed; }
    QDoubleSpinBox* FpsEdit() const { return FFps; }
    // "44100", "96000", "192000".
    QComboBox* FrequencyBox() const { return FFrequency; }
    QCheckBox* Allow24bitBox() const { return FAllow24bit; }
    QCheckBox* AmplifyBox() const { return FAmplify; }

private:
    void Changed(QObject* Sender);

    std::function<void(QObject*)> FOnUpdate;
    QDoubleSpinBox* FSpeed = nullptr;
    QDoubleSpinBox* FFps = nullptr;
    QComboBox* FFrequency = nullptr;
    QCheckBox* FAllow24bit = nullptr;
    QCheckBox* FAmplify = nullptr;
};
