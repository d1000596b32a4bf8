#include "visual/controls/float_edit.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>
#include <cmath>

#include "numeric/math/number_text.h"
#include "platform/exceptions.h"
#include "platform/published.h"
#include "platform/settings_path.h"
#include "platform/user_prompts.h"
#include "visual/controls/step_edit_form.h"

namespace {

constexpr int ButtonWidth = 17;

// The least height of a field: its font's height, a quarter of the smaller of that and the
// application font's height, four border heights (of one pixel) and 2.
int LeastHeight(const QWidget& Edit) {
    const int font = Edit.fontMetrics().height();
    const int system = QFontMetrics(QApplication::font()).height();
    return font + std::min(system, font) / 4 + 4 * 1 + 2;
}
constexpr int FirstRepeat = 400;
constexpr int NextRepeat = 100;

// The general format with 15 digits, in both builds.
std::string General(const TCplx& Z) { return CplxToStr(Z, 0, 15); }

// Whether Z keeps its place under a new limit L, by the magnitudes (Below: |Z| < |L|, else
// |Z| > |L|). Real numbers under a real limit are compared by value instead: by magnitude a
// negative number within the limits (-5 under the limits -10 and 0) would be replaced.
bool KeptUnderLimit(const TCplx& Z, const TCplx& L, bool Below) {
    if (Z.Im == 0 && L.Im == 0) return Below ? Z.Re < L.Re : Z.Re > L.Re;
    const double z = std::hypot(double(Z.Re), double(Z.Im)), l = std::hypot(double(L.Re), double(L.Im));
    return Below ? z < l : z > l;
}

}  // namespace

// =====================================================================================
// TTimerSpeedButton

TTimerSpeedButton::TTimerSpeedButton(TArrow Arrow, QWidget* Parent) : QAbstractButton(Parent), FArrow(Arrow) {
    setFocusPolicy(Qt::NoFocus);
}

TTimerSpeedButton::~TTimerSpeedButton() = default;  // the timer is a child

void TTimerSpeedButton::SetTimeBtnState(unsigned Value) {
    FTimeBtnState = Value;
    update();
}

void TTimerSpeedButton::mousePressEvent(QMouseEvent* Event) {
    QAbstractButton::mousePressEvent(Event);
    if ((FTimeBtnState & tbAllowTimer) && isDown()) {
        if (!FRepeatTimer) {
            FRepeatTimer = new QTimer(this);
            connect(FRepeatTimer, &QTimer::timeout, this, [this] { RepeatTick(); });
        }
        FRepeatTimer->start(FirstRepeat);
    }
}

void TTimerSpeedButton::mouseReleaseEvent(QMouseEvent* Event) {
    if (FRepeatTimer) FRepeatTimer->stop();
    QAbstractButton::mouseReleaseEvent(Event);
}

void TTimerSpeedButton::RepeatTick() {
    // Stopped while the click runs, so that a message box it opens is not followed by
    // more clicks; the button is down only while the mouse that pressed it stays on it.
    FRepeatTimer->stop();
    if (!isDown()) return;
    // The click's signal only: click() would also release the button.
    if (ShowErrors([this] { emit clicked(isChecked()); }) && isDown()) FRepeatTimer->start(NextRepeat);
}

void TTimerSpeedButton::SetGlyph(const QPixmap& Value) {
    FGlyph = Value;
    // A plain bitmap marks its background with the colour of its bottom-left pixel.
    if (!FGlyph.isNull() && !FGlyph.hasAlphaChannel()) {
        const QColor key = FGlyph.toImage().pixelColor(0, FGlyph.height() - 1);
        FGlyph.setMask(FGlyph.createMaskFromColor(key, Qt::MaskInColor));
    }
    if (FGlyph.isNull()) FNumGlyphs = 1;
    update();
}

void TTimerSpeedButton::SetNumGlyphs(int Value) {
    FNumGlyphs = std::clamp(Value, 1, 4);
    update();
}

QPixmap TTimerSpeedButton::CurrentGlyph() const {
    if (FGlyph.isNull()) return QPixmap();
    // Images of the strip by state: up, disabled, pressed, held down.
    int index = 0;
    if (!isEnabled() && FNumGlyphs > 1)
        index = 1;
    else if (isDown() && FNumGlyphs > 2)
        index = 2;
    const int w = FGlyph.width() / FNumGlyphs;
    if (w <= 0) return QPixmap();
    QPixmap image = FGlyph.copy(index * w, 0, w, FGlyph.height());
    if (!isEnabled() && FNumGlyphs == 1) {
        QStyleOption option;
        option.initFrom(this);
        image = style()->generatedIconPixmap(QIcon::Disabled, image, &option);
    }
    return image;
}

void TTimerSpeedButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QStyleOption option;
    option.initFrom(this);
    option.state |= isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
    if (!isEnabled()) option.state &= ~QStyle::State_Enabled;
    style()->drawPrimitive(QStyle::PE_PanelButtonTool, &option, &p, this);
    const int shift = isDown() ? 1 : 0;
    if (const QPixmap glyph = CurrentGlyph(); !glyph.isNull()) {
        // Centred, and moved by a pixel right and down while pressed, as the arrow is.
        const QSize size = glyph.deviceIndependentSize().toSize();
        p.drawPixmap((width() - size.width()) / 2 + shift, (height() - size.height()) / 2 + shift, glyph);
    } else {
        QStyleOption arrow = option;
        arrow.rect = rect().adjusted(3 + shift, 2 + shift, -3 + shift, -2 + shift);
        style()->drawPrimitive(FArrow == arUp ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown, &arrow,
                               &p, this);
    }
    if (FTimeBtnState & tbFocusRect) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect().adjusted(3 + shift, 3 + shift, -3 + shift, -3 + shift);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
    }
}

// =====================================================================================
// TUDButton

TUDButton::TUDButton(QWidget* Parent) : QWidget(Parent) {
    FUpButton = new TTimerSpeedButton(TTimerSpeedButton::arUp, this);
    FDownButton = new TTimerSpeedButton(TTimerSpeedButton::arDown, this);
    for (TTimerSpeedButton* b : {FUpButton, FDownButton}) {
        b->SetTimeBtnState(TTimerSpeedButton::tbAllowTimer);
        connect(b, &QAbstractButton::clicked, this, [this, b] {
            if (b == FUpButton && FOnUpClick) FOnUpClick(this);
            if (b == FDownButton && FOnDownClick) FOnDownClick(this);
        });
        connect(b, &QAbstractButton::pressed, this, [this, b] { Pressed(b); });
    }
    FFocusedButton = FUpButton;
    setFocusPolicy(Qt::NoFocus);
    resize(20, 25);
    Layout();
}

void TUDButton::Layout() {
    const int w = std::max(width(), 15);
    const int half = height() / 2;
    FUpButton->setGeometry(0, 0, w, half);
    FDownButton->setGeometry(0, half, w, height() - half);
}

void TUDButton::resizeEvent(QResizeEvent*) { Layout(); }

void TUDButton::SetFocusedButton(TTimerSpeedButton* Button) {
    if (Button == FFocusedButton) return;
    const bool focused = hasFocus();
    FFocusedButton->SetTimeBtnState(FFocusedButton->TimeBtnState() & ~TTimerSpeedButton::tbFocusRect);
    FFocusedButton = Button;
    if (focused) FFocusedButton->SetTimeBtnState(FFocusedButton->TimeBtnState() | TTimerSpeedButton::tbFocusRect);
}

void TUDButton::Pressed(TTimerSpeedButton* Button) {
    SetFocusedButton(Button);
    if (FFocusControl && FFocusControl->focusPolicy() & Qt::TabFocus && FFocusControl->isEnabled() &&
        !FFocusControl->hasFocus())
        FFocusControl->setFocus(Qt::MouseFocusReason);
    else if (focusPolicy() & Qt::TabFocus && isEnabled())
        setFocus(Qt::MouseFocusReason);
}

void TUDButton::keyPressEvent(QKeyEvent* Event) {
    switch (Event->key()) {
        case Qt::Key_Space: FFocusedButton->click(); break;
        case Qt::Key_Up:
            SetFocusedButton(FUpButton);
            FUpButton->click();
            break;
        case Qt::Key_Down:
            SetFocusedButton(FDownButton);
            FDownButton->click();
            break;
        default: QWidget::keyPressEvent(Event); return;
    }
}

void TUDButton::focusInEvent(QFocusEvent* Event) {
    FFocusedButton->SetTimeBtnState(FFocusedButton->TimeBtnState() | TTimerSpeedButton::tbFocusRect);
    QWidget::focusInEvent(Event);
}

void TUDButton::focusOutEvent(QFocusEvent* Event) {
    FFocusedButton->SetTimeBtnState(FFocusedButton->TimeBtnState() & ~TTimerSpeedButton::tbFocusRect);
    QWidget::focusOutEvent(Event);
}

void TUDButton::changeEvent(QEvent* Event) {
    if (Event->type() == QEvent::EnabledChange) {
        FUpButton->setEnabled(isEnabled());
        FDownButton->setEnabled(isEnabled());
    }
    QWidget::changeEvent(Event);
}

// =====================================================================================
// TRixFloatEdit

namespace {

// Setters of the published table that take text: the component stream holds UTF-8.
void SetIncrementText(TRixFloatEdit& E, const std::string& V) { E.SetIncrement(V); }
void SetMinValueText(TRixFloatEdit& E, const std::string& V) { E.SetMinValue(V); }
void SetMaxValueText(TRixFloatEdit& E, const std::string& V) { E.SetMaxValue(V); }
bool IsReadOnly(const TRixFloatEdit& E) { return E.isReadOnly(); }
void SetReadOnly(TRixFloatEdit& E, bool V) { E.setReadOnly(V); }
int MaxLengthOf(const TRixFloatEdit& E) { return E.maxLength(); }
void SetMaxLength(TRixFloatEdit& E, int V) { E.setMaxLength(V); }

}  // namespace

// A stream is read in table order: the limits and formats come before the number, so
// that the number is limited and shown as it was written. Position and IntPosition are
// views of Value and are not written.
const TClassInfo& TRixFloatEdit::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TRixFloatEdit>(
        "TRixFloatEdit", &TComponent::StaticClassInfo(), [](TPropertyBuilder<TRixFloatEdit>& p) {
            p.Boolean("IntegerIncrement", &TRixFloatEdit::IntegerIncrement, &TRixFloatEdit::SetIntegerIncrement,
                      false);
            // The texts of a new field: what the writer leaves out, the reset before a
            // read puts back (an empty text is no number).
            p.String("Increment", &TRixFloatEdit::Increment, &SetIncrementText, "0.1");
            p.String("MinValue", &TRixFloatEdit::MinValue, &SetMinValueText, "0");
            p.String("MaxValue", &TRixFloatEdit::MaxValue, &SetMaxValueText, "0");
            // The patterns and the registry key are written whenever not empty; before a
            // read they go back to what a new field has.
            p.String("ReFormat", &TRixFloatEdit::ReFormat, &TRixFloatEdit::SetReFormat)
                .ResetWith([](TRixFloatEdit& e) { e.SetReFormat(DefaultReFormat); });
            p.String("ImFormat", &TRixFloatEdit::ImFormat, &TRixFloatEdit::SetImFormat)
                .ResetWith([](TRixFloatEdit& e) { e.SetImFormat(DefaultImFormat); });
            p.Boolean("Scientific", &TRixFloatEdit::Scientific, &TRixFloatEdit::SetScientific, false);
            p.Boolean("EditorEnabled", &TRixFloatEdit::EditorEnabled, &TRixFloatEdit::SetEditorEnabled, true);
            p.Boolean("StoreInRegistry", &TRixFloatEdit::StoreInRegistry, &TRixFloatEdit::SetStoreInRegistry,
                      false);
            p.String("RegistryPath", &TRixFloatEdit::RegistryPath, &TRixFloatEdit::SetRegistryPath)
                .ResetWith([](TRixFloatEdit& e) { e.SetRegistryPath(DefaultRegistryPath); });
            p.Boolean("AutoSelect", &TRixFloatEdit::AutoSelect, &TRixFloatEdit::SetAutoSelect, true);
            p.Boolean("ReadOnly", &IsReadOnly, &SetReadOnly, false);
            p.Integer("MaxLength", &MaxLengthOf, &SetMaxLength, 32767);
            p.String("Value", &TRixFloatEdit::Value, &TRixFloatEdit::SetValue);
            p.Double("Position", &TRixFloatEdit::Position, &TRixFloatEdit::SetPosition).NotStored();
            p.Integer("IntPosition", &TRixFloatEdit::IntPosition, &TRixFloatEdit::SetIntPosition).NotStored();
        });
    return info;
}

TRixFloatEdit::TRixFloatEdit(QWidget* Parent) : QLineEdit(Parent), TComponent(nullptr) { Init(); }

TRixFloatEdit::TRixFloatEdit(TComponent* AOwner) : QLineEdit(nullptr), TComponent(AOwner) { Init(); }

void TRixFloatEdit::SetName(const std::string& Value) {
    TComponent::SetName(Value);
    setObjectName(QString::fromStdString(Value));
}

void TRixFloatEdit::Init() {
    FButton = new TUDButton(this);
    FButton->SetFocusControl(this);
    FButton->SetOnUpClick([this](QObject* s) { ShowErrors([&] { UpClick(s); }); });
    FButton->SetOnDownClick([this](QObject* s) { ShowErrors([&] { DownClick(s); }); });
    FButton->setCursor(Qt::ArrowCursor);
    setTextMargins(0, 0, ButtonWidth, 0);  // text never runs under the buttons
    setMinimumHeight(LeastHeight(*this));
    resize(90, sizeHint().height());
    ShowNumber(TCplx(0, 0));
}

TRixFloatEdit::~TRixFloatEdit() {
    // The open form goes with its owner: it must not reach back into the field then.
    if (FEditor) FEditor->SetSG(nullptr);
    try {
        SaveToRegistry();
    } catch (...) {
        // the settings are a convenience: a failed write must not stop the release
    }
}

// ----- the number

TCplx TRixFloatEdit::Limited(TCplx Z) const {
    if (FMinValue.Re == 0 && FMinValue.Im == 0 && FMaxValue.Re == 0 && FMaxValue.Im == 0) return Z;
    const TCplx u = Z;
    if (u.Re < FMinValue.Re) Z.Re = FMinValue.Re;
    if (u.Re > FMaxValue.Re) Z.Re = FMaxValue.Re;
    if (u.Im < FMinValue.Im) Z.Im = FMinValue.Im;
    if (u.Im > FMaxValue.Im) Z.Im = FMaxValue.Im;
    return Z;
}

QString TRixFloatEdit::NumberText(const TCplx& Z) const {
    const TCplx z = Limited(Z);
    return QString::fromStdString(FScientific ? General(z) : CplxToStr(z, FReFormat, FImFormat));
}

void TRixFloatEdit::ShowNumber(const TCplx& Z) { setText(NumberText(Z)); }

TCplx TRixFloatEdit::CplxPosition() const {
    const std::string t = Value();
    return t.empty() ? TCplx(0, 0) : StrToCplx(t);
}

void TRixFloatEdit::SetCplxPosition(const TCplx& Value) { ShowNumber(Value); }

void TRixFloatEdit::SetValue(const std::string& Value) {
    if (Value.empty()) return;
    try {
        ShowNumber(StrToCplx(Value));
    } catch (const EConvertError&) {
        // not a number: the text stays as it was
    }
}

double TRixFloatEdit::Position() const { return CplxPosition().Re; }
void TRixFloatEdit::SetPosition(double Value) { ShowNumber(TCplx(static_cast<TSample>(Value), 0)); }
QString TRixFloatEdit::PositionText(double Value) const { return NumberText(TCplx(static_cast<TSample>(Value), 0)); }

bool TRixFloatEdit::ShowsPosition(double Value) const {
    const TCplx z(static_cast<TSample>(Value), 0);
    const TCplx l = Limited(z);
    return l.Re == z.Re && l.Im == z.Im && text() == NumberText(z);
}

int TRixFloatEdit::IntPosition() const {
    const double x = std::nearbyint(Position());
    if (!(x >= -2147483648.0 && x <= 2147483647.0)) return std::numeric_limits<int>::min();  // indefinite
    return static_cast<int>(x);
}

void TRixFloatEdit::SetIntPosition(int Value) { ShowNumber(TCplx(static_cast<TSample>(Value), 0)); }

// ----- increment and limits

std::string TRixFloatEdit::Increment() const { return General(FIncrement); }

void TRixFloatEdit::SetIncrement(const std::string& Value) {
    TCplx z = StrToCplx(Value);
    if (FIntegerIncrement) z = TCplx(std::nearbyint(z.Re), std::nearbyint(z.Im));
    if (z.Re == 0 && z.Im == 0) z = TCplx(1, 0);
    FIncrement = z;
}

// The current increment's text is applied again: a rounded increment stays rounded when
// the rounding is switched off.
void TRixFloatEdit::SetIntegerIncrement(bool Value) {
    FIntegerIncrement = Value;
    SetIncrement(Increment());
}

std::string TRixFloatEdit::MinValue() const { return General(FMinValue); }
std::string TRixFloatEdit::MaxValue() const { return General(FMaxValue); }

// A new upper limit keeps the number while it is below the limit and replaces it by the
// limit otherwise (a lower limit: while above it); the number is then shown limited. A
// limit of 0 therefore sets the number to 0.
void TRixFloatEdit::SetMinValue(const std::string& Value) {
    FMinValue = StrToCplx(Value);
    ApplyNewLimit(FMinValue, false);
}

void TRixFloatEdit::SetMaxValue(const std::string& Value) {
    FMaxValue = StrToCplx(Value);
    ApplyNewLimit(FMaxValue, true);
}

void TRixFloatEdit::ApplyNewLimit(const TCplx& Limit, bool Upper) {
    TCplx z;
    if (ReadShownNumber(z)) ShowNumber(KeptUnderLimit(z, Limit, Upper) ? z : Limit);
}

bool TRixFloatEdit::ReadShownNumber(TCplx& Z) const {
    try {
        Z = CplxPosition();
    } catch (const EConvertError&) {
        // While a stream is read the text follows the stream's patterns, which may show
        // no digits: it stays as it is (the stream's Value comes after the patterns and
        // limits). Otherwise the text that is no number raises, after the caller stored
        // its limit or pattern.
        if (!Loading()) throw;
        return false;
    }
    return true;
}

// The pattern is kept, then the number is shown in it (an empty field shows 0); a text
// that is no number raises EConvertError after the pattern was stored.
void TRixFloatEdit::SetReFormat(const std::string& Value) {
    FReFormat = Value;
    ShowNumberAgain();
}

void TRixFloatEdit::SetImFormat(const std::string& Value) {
    FImFormat = Value;
    ShowNumberAgain();
}

void TRixFloatEdit::ShowNumberAgain() {
    TCplx z;
    if (ReadShownNumber(z)) ShowNumber(z);
}

// ----- keys and mouse

bool TRixFloatEdit::IsValidChar(QChar Key) const {
    const char16_t c = Key.unicode();
    if (c == '+' || c == '-' || c == 'i' || (c >= '0' && c <= '9')) return true;
    if (c == static_cast<unsigned char>(DecimalSeparatorChar())) return true;
    return c < 32 && c != '\r';
}

void TRixFloatEdit::Step(int Sign) {
    if (isReadOnly()) {
        UserPrompts().Beep();
        return;
    }
    const TCplx z = CplxPosition();
    ShowNumber(TCplx(z.Re + Sign * FIncrement.Re, z.Im + Sign * FIncrement.Im));
}

void TRixFloatEdit::UpClick(QObject*) { Step(1); }
void TRixFloatEdit::DownClick(QObject*) { Step(-1); }

void TRixFloatEdit::keyPressEvent(QKeyEvent* Event) {
    if (Event->key() == Qt::Key_Up) {
        ShowErrors([&] { UpClick(this); });
        Event->accept();
        return;
    }
    if (Event->key() == Qt::Key_Down) {
        ShowErrors([&] { DownClick(this); });
        Event->accept();
        return;
    }
    if ((Event->matches(QKeySequence::Paste) || Event->matches(QKeySequence::Cut)) && !PasteAllowed()) {
        Event->accept();
        return;
    }
    // Enter is no character of a number: it beeps. The line edit still finishes its
    // editing (returnPressed, editingFinished), and the key goes no further: it commits the
    // field, not the window's default button.
    if (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) {
        QLineEdit::keyPressEvent(Event);
        UserPrompts().Beep();
        Event->accept();
        return;
    }
    const QString text = Event->text();
    if (!text.isEmpty() && !(Event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        for (QChar c : text) {
            if (!IsValidChar(c)) {
                UserPrompts().Beep();
                Event->accept();
                return;
            }
        }
    }
    QLineEdit::keyPressEvent(Event);
}

void TRixFloatEdit::mousePressEvent(QMouseEvent* Event) {
    FShiftState = Event->modifiers();
    FDoubleClicked = false;
    QLineEdit::mousePressEvent(Event);
}

void TRixFloatEdit::mouseDoubleClickEvent(QMouseEvent* Event) {
    FShiftState = Event->modifiers();
    FDoubleClicked = true;
    QLineEdit::mouseDoubleClickEvent(Event);
}

void TRixFloatEdit::mouseReleaseEvent(QMouseEvent* Event) {
    const bool open = Event->button() == Qt::LeftButton && FDoubleClicked && (FShiftState & Qt::ControlModifier);
    FDoubleClicked = false;
    if (open) {
        ShowErrors([&] { Execute(true); });
        return;
    }
    // The middle button pastes the selection: a paste like any other.
    if (Event->button() == Qt::MiddleButton && !PasteAllowed()) {
        Event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(Event);
}

// Text dropped into the field is pasted.
void TRixFloatEdit::dragEnterEvent(QDragEnterEvent* Event) {
    if (!PasteAllowed()) {
        Event->ignore();
        return;
    }
    QLineEdit::dragEnterEvent(Event);
}

void TRixFloatEdit::dragMoveEvent(QDragMoveEvent* Event) {
    if (!PasteAllowed()) {
        Event->ignore();
        return;
    }
    QLineEdit::dragMoveEvent(Event);
}

void TRixFloatEdit::dropEvent(QDropEvent* Event) {
    if (!PasteAllowed()) {
        Event->ignore();
        return;
    }
    QLineEdit::dropEvent(Event);
}

void TRixFloatEdit::focusInEvent(QFocusEvent* Event) {
    QLineEdit::focusInEvent(Event);
    if (FAutoSelect && !(QApplication::mouseButtons() & Qt::LeftButton)) selectAll();
}

void TRixFloatEdit::focusOutEvent(QFocusEvent* Event) {
    // The control is left when the focus goes to another control of the window; not when
    // another window or a popup menu takes it.
    const Qt::FocusReason reason = Event->reason();
    const bool left = reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
    bool number = true;
    if (left) {
        try {
            const TCplx z = CplxPosition();
            const TCplx l = Limited(z);
            if (l.Re != z.Re || l.Im != z.Im) SetValue(Value());
        } catch (const EConvertError&) {
            number = false;
        }
    }
    QLineEdit::focusOutEvent(Event);
    // A text that is no number stays for the user to mend; the conversion error says why.
    if (!number) ShowErrors([this] { (void)CplxPosition(); });
}

void TRixFloatEdit::contextMenuEvent(QContextMenuEvent* Event) {
    QMenu* menu = createStandardContextMenu();
    if (!PasteAllowed()) {
        for (QAction* a : menu->actions()) {
            const QString t = a->text();
            if (t.contains(QStringLiteral("Paste"), Qt::CaseInsensitive) ||
                t.contains(QStringLiteral("Cut"), Qt::CaseInsensitive))
                a->setEnabled(false);
        }
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(Event->globalPos());
}

void TRixFloatEdit::resizeEvent(QResizeEvent* Event) {
    QLineEdit::resizeEvent(Event);
    // A size change never leaves the field lower than its least height.
    setMinimumHeight(LeastHeight(*this));
    FButton->setGeometry(width() - ButtonWidth - 1, 1, ButtonWidth, height() - 2);
}

void TRixFloatEdit::changeEvent(QEvent* Event) {
    if (Event->type() == QEvent::EnabledChange) FButton->setEnabled(isEnabled());
    QLineEdit::changeEvent(Event);
}

// ----- the properties form

TRixStepEditForm* TRixFloatEdit::Editor() const { return FEditor.data(); }

void TRixFloatEdit::Execute(bool Modal) {
    if (FEditorActive) throw Exception(Name() + ": Editor is already active!");
    auto* form = new TRixStepEditForm(this);
    form->SetSG(this);
    form->UpdateEditor();
    FEditor = form;
    FEditorActive = true;
    if (Modal)
        form->exec();
    else
        form->show();
}

// ----- settings

void TRixFloatEdit::LoadFromRegistry() {
    if (!FStoreInRegistry || FRegistryPath.empty()) return;
    auto s = OpenSettings(ParseRegistryKey(FRegistryPath), QString::fromStdString(Name()));
    const QVariant scientific = s->value(QStringLiteral("Scientific"));
    if (scientific.isValid()) {
        const QString t = scientific.toString().toLower();
        if (t == "true" || t == "1") SetScientific(true);
        if (t == "false" || t == "0") SetScientific(false);
    }
    const QVariant re = s->value(QStringLiteral("ReFormat"));
    if (re.isValid()) SetReFormat(re.toString().toStdString());
    const QVariant im = s->value(QStringLiteral("ImFormat"));
    if (im.isValid()) SetImFormat(im.toString().toStdString());
    const QVariant inc = s->value(QStringLiteral("Increment"));
    if (inc.isValid()) {
        try {
            SetIncrement(inc.toString().toStdString());
        } catch (const EConvertError&) {
            // a stored increment that does not parse is passed over
        }
    }
}

void TRixFloatEdit::SaveToRegistry() const {
    if (!FStoreInRegistry || FRegistryPath.empty()) return;
    auto s = OpenSettings(ParseRegistryKey(FRegistryPath), QString::fromStdString(Name()));
    s->setValue(QStringLiteral("Value"), text());
    s->setValue(QStringLiteral("Scientific"), FScientific);
    s->setValue(QStringLiteral("ReFormat"), QString::fromStdString(FReFormat));
    s->setValue(QStringLiteral("ImFormat"), QString::fromStdString(FImFormat));
    s->setValue(QStringLiteral("Increment"), QString::fromStdString(Increment()));
    s->sync();
}
