// The number entry field of the component dialogs and option forms: a single-line edit
// holding one real or complex number as text, with an up/down button pair at its right
// edge that adds or subtracts Increment, optional limits, number formats for the real
// and imaginary parts, and an optional store of its formatting in the settings.
// Ctrl + double-click opens the number properties form.
//
// Limits: MinValue and MaxValue both exactly 0 mean none; otherwise the real part is
// kept within the real parts of the limits and the imaginary part within theirs.
//
// Settings: with StoreInRegistry, RegistryPath (a key such as
// "\Software\Ostrel Research\Korvane\Dialog1", see settings_path.h) and the control's
// Name as the section, LoadFromRegistry reads "Scientific", "ReFormat", "ImFormat" and
// "Increment" and the destructor writes them with "Value".
//
// Errors raised inside the control's event handling (a number that does not parse, a
// form already open) are shown through UserPrompts(), never passed into the event loop.
//
// Streaming: the field is also a component (registered as "TRixFloatEdit" by
// ControlsStartup), so a form's number fields can be written and read with the component
// stream. Its Qt parent and its component owner are independent: whichever goes first
// releases the field, and the other one forgets it.
#pragma once

#include <QAbstractButton>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <cstddef>
#include <functional>
#include <string>

#include "numeric/core/types.h"
#include "platform/component.h"

// A speed button that repeats its click while held: first after 400 ms, then every 100 ms.
// It shows its glyph, or an arrow while it has none.
class TTimerSpeedButton : public QAbstractButton {
public:
    enum TTimeBtnState { tbFocusRect = 1, tbAllowTimer = 2 };
    enum TArrow { arUp, arDown };

    TTimerSpeedButton(TArrow Arrow, QWidget* Parent);
    ~TTimerSpeedButton() override;

    unsigned TimeBtnState() const { return FTimeBtnState; }
    void SetTimeBtnState(unsigned Value);
    // The repeat timer while one has been made (first press with tbAllowTimer).
    QTimer* RepeatTimer() const { return FRepeatTimer; }

    // The glyph: a strip of NumGlyphs images of equal width, for the button up, disabled,
    // pressed and held down, in that order; a state without its own image shows the first
    // (greyed when disabled). A bitmap without transparency takes the colour of its
    // bottom-left pixel as transparent. A null pixmap brings the arrow back.
    const QPixmap& Glyph() const { return FGlyph; }
    void SetGlyph(const QPixmap& Value);
    // 1 .. 4; other values are brought into that range.
    int NumGlyphs() const { return FNumGlyphs; }
    void SetNumGlyphs(int Value);
    // The image that the button shows now (null while it draws its arrow).
    QPixmap CurrentGlyph() const;

protected:
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;
    QSize sizeHint() const override { return QSize(17, 12); }

private:
    void RepeatTick();

    TArrow FArrow;
    QTimer* FRepeatTimer = nullptr;
    unsigned FTimeBtnState = 0;
    QPixmap FGlyph;
    int FNumGlyphs = 1;
};

// The up/down pair: the up button takes the top half, the down button the rest.
class TUDButton : public QWidget {
public:
    using TNotifyEvent = std::function<void(QObject* Sender)>;

    explicit TUDButton(QWidget* Parent = nullptr);

    TTimerSpeedButton* UpButton() const { return FUpButton; }
    TTimerSpeedButton* DownButton() const { return FDownButton; }
    TTimerSpeedButton* FocusedButton() const { return FFocusedButton; }
    QWidget* FocusControl() const { return FFocusControl; }
    void SetFocusControl(QWidget* Value) { FFocusControl = Value; }
    void SetOnUpClick(TNotifyEvent Value) { FOnUpClick = std::move(Value); }
    void SetOnDownClick(TNotifyEvent Value) { FOnDownClick = std::move(Value); }

    // The buttons' glyphs (see TTimerSpeedButton::SetGlyph): none by default, which
    // shows the arrows.
    const QPixmap& UpGlyph() const { return FUpButton->Glyph(); }
    void SetUpGlyph(const QPixmap& Value) { FUpButton->SetGlyph(Value); }
    const QPixmap& DownGlyph() const { return FDownButton->Glyph(); }
    void SetDownGlyph(const QPixmap& Value) { FDownButton->SetGlyph(Value); }
    int UpNumGlyphs() const { return FUpButton->NumGlyphs(); }
    void SetUpNumGlyphs(int Value) { FUpButton->SetNumGlyphs(Value); }
    int DownNumGlyphs() const { return FDownButton->NumGlyphs(); }
    void SetDownNumGlyphs(int Value) { FDownButton->SetNumGlyphs(Value); }

protected:
    void resizeEvent(QResizeEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;
    void changeEvent(QEvent* Event) override;

private:
    void Layout();
    void Pressed(TTimerSpeedButton* Button);
    void SetFocusedButton(TTimerSpeedButton* Button);

    TTimerSpeedButton* FUpButton;
    TTimerSpeedButton* FDownButton;
    TTimerSpeedButton* FFocusedButton;
    QPointer<QWidget> FFocusControl;
    TNotifyEvent FOnUpClick, FOnDownClick;
};

class TRixStepEditForm;

class TRixFloatEdit : public QLineEdit, public TComponent {
    WAVEMIRE_PUBLISHED(TRixFloatEdit)

    explicit TRixFloatEdit(QWidget* Parent = nullptr);
    // As the class registry makes it: owned by AOwner, without a parent widget.
    explicit TRixFloatEdit(TComponent* AOwner);
    ~TRixFloatEdit() override;
    static constexpr const char* DefaultReFormat = "0.00#;-0.00#";
    static constexpr const char* DefaultImFormat = "+0.00#i;-0.00#i";
    static constexpr const char* DefaultRegistryPath = "\\Software\\Ostrel Research\\Korvane";

    // Its own allocation functions: a delete through either base (the Qt parent's, the
    // component owner's) runs the destructors of the whole object and frees the block
    // where the object starts. The component's release path would free it at the address
    // of the component part, which is not where this object starts.
    static void* operator new(std::size_t Size) { return ::operator new(Size); }
    static void operator delete(void* P) { ::operator delete(P); }

    // The component's name, also the section of its settings and Qt's object name; an
    // identifier or empty (EComponentError otherwise).
    void SetName(const std::string& Value) override;

    // The number as text; an empty text is ignored, one that does not parse is refused
    // and the text stays as it was.
    std::string Value() const { return text().toStdString(); }
    void SetValue(const std::string& Value);
    double Position() const;
    void SetPosition(double Value);
    // The text SetPosition (Value) would show.
    QString PositionText(double Value) const;
    // Whether the field shows Value as SetPosition (Value) would: Value lies within the
    // limits and the text is its text.
    bool ShowsPosition(double Value) const;
    int IntPosition() const;
    void SetIntPosition(int Value);
    // The whole number: 0 for an empty text; EConvertError for one that does not parse.
    TCplx CplxPosition() const;
    void SetCplxPosition(const TCplx& Value);

    // Answered in the general format with 15 digits; set from text (EConvertError when it
    // does not parse). A new upper limit keeps the number while it is below the limit and
    // puts the limit in its place otherwise, a new lower limit while it is above
    // (magnitudes compared; real numbers under real limits by value).
    std::string Increment() const;
    void SetIncrement(const std::string& Value);
    std::string MinValue() const;
    void SetMinValue(const std::string& Value);
    std::string MaxValue() const;
    void SetMaxValue(const std::string& Value);

    // Setting a pattern shows the number again in it ("0.00" for an empty field); a text
    // that is no number raises EConvertError (the pattern is kept).
    const std::string& ReFormat() const { return FReFormat; }
    void SetReFormat(const std::string& Value);
    const std::string& ImFormat() const { return FImFormat; }
    void SetImFormat(const std::string& Value);
    bool Scientific() const { return FScientific; }
    void SetScientific(bool Value) { FScientific = Value; }
    bool IntegerIncrement() const { return FIntegerIncrement; }
    void SetIntegerIncrement(bool Value);
    bool EditorEnabled() const { return FEditorEnabled; }
    void SetEditorEnabled(bool Value) { FEditorEnabled = Value; }
    bool AutoSelect() const { return FAutoSelect; }
    void SetAutoSelect(bool Value) { FAutoSelect = Value; }
    bool StoreInRegistry() const { return FStoreInRegistry; }
    void SetStoreInRegistry(bool Value) { FStoreInRegistry = Value; }
    const std::string& RegistryPath() const { return FRegistryPath; }
    void SetRegistryPath(const std::string& Value) { FRegistryPath = Value; }
    bool EditorActive() const { return FEditorActive; }
    void SetEditorActive(bool Value) { FEditorActive = Value; }
    TUDButton* Button() const { return FButton; }

    virtual bool IsValidChar(QChar Key) const;
    virtual void UpClick(QObject* Sender);
    virtual void DownClick(QObject* Sender);

    // Opens the number properties form; raises Exception "<Name>: Editor is already
    // active!" while one is open.
    void Execute(bool Modal);
    // The open properties form, or null.
    TRixStepEditForm* Editor() const;

    // Reads the formatting when StoreInRegistry and RegistryPath is set; a stored value
    // that does not parse is passed over.
    void LoadFromRegistry();
    void SaveToRegistry() const;
    // Shows the current number in the patterns set.
    void ShowNumberAgain();
    // The number the field shows; False while a stream is read and the text is no number
    // (outside a read such a text raises EConvertError).
    bool ReadShownNumber(TCplx& Z) const;
    // Called when the form that holds the control has been built: LoadFromRegistry.
    void Loaded() { LoadFromRegistry(); }

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void dragEnterEvent(QDragEnterEvent* Event) override;
    void dragMoveEvent(QDragMoveEvent* Event) override;
    void dropEvent(QDropEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void contextMenuEvent(QContextMenuEvent* Event) override;
    void changeEvent(QEvent* Event) override;

private:
    void Init();
    TCplx Limited(TCplx Z) const;
    void Step(int Sign);
    void ShowNumber(const TCplx& Z);
    void ApplyNewLimit(const TCplx& Limit, bool Upper);
    QString NumberText(const TCplx& Z) const;
    bool PasteAllowed() const { return FEditorEnabled && !isReadOnly(); }

    Qt::KeyboardModifiers FShiftState;
    bool FDoubleClicked = false;
    TCplx FMinValue{0, 0};
    TCplx FMaxValue{0, 0};
    TCplx FIncrement{0.1, 0};
    TUDButton* FButton;
    bool FEditorEnabled = true;
    std::string FImFormat = DefaultImFormat;
    std::string FReFormat = DefaultReFormat;
    bool FScientific = false;
    bool FEditorActive = false;
    bool FIntegerIncrement = false;
    bool FStoreInRegistry = false;
    std::string FRegistryPath = DefaultRegistryPath;
    bool FAutoSelect = true;
    QPointer<TRixStepEditForm> FEditor;
};
