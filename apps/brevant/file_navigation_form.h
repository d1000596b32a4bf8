// The "Navigation..." tool window: stays on top and shows where the analysis of the
// current slot stands (overlap, position, time, frame length). A change of any of its five
// controls goes at once to OnUpdate with the control that changed; the main window applies
// it to the selected slots' readers and calls UpdateDisplay, during which OnUpdate is quiet.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>

class QComboBox;
class QDoubleSpinBox;
class QSpinBox;
class TSignalRead;

class TFileNavigationForm : public QWidget {
public:
    explicit TFileNavigationForm(QWidget* Parent = nullptr);

    void SetOnUpdate(std::function<void(QObject* Sender)> Value) { FOnUpdate = std::move(Value); }
    // Shows a's values (nothing for a null reader).
    void UpdateDisplay(const TSignalRead* a);

    QSpinBox* OverlapPercentEdit() const { return FOverlapPercent; }
    QSpinBox* OverlapSamplesEdit() const { return FOverlapSamples; }
    // Whole samples from 0 to 2^31: a double field, so that values past the int range do not wrap.
    QDoubleSpinBox* PositionEdit() const { return FPosition; }
    QDoubleSpinBox* TimeEdit() const { return FTime; }
    QComboBox* SamplesBox() const { return FSamples; }

private:
    void Changed(QObject* Sender);

    std::function<void(QObject*)> FOnUpdate;
    bool FUpdating = false;
    QString FSamplesText;
    QSpinBox* FOverlapPercent = nullptr;
    QSpinBox* FOverlapSamples = nullptr;
    QDoubleSpinBox* FPosition = nullptr;
    QDoubleSpinBox* FTime = nullptr;
    QComboBox* FSamples = nullptr;
};
