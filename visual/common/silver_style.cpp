#include "visual/common/silver_style.h"

#include <QApplication>
#include <QHash>
#include <QIcon>
#include <QPalette>
#include <QProxyStyle>
#include <QStyleFactory>

namespace {

// Fusion, keeping the standard icons it has made. Fusion decodes the image files of a
// standard icon anew on every request, and every tool bar asks for its extension button's
// icon when it is made: with a tool bar over each chart that was a good part of the time a
// program took to show its first window. Only requests without a style option are kept
// (the icon then depends on nothing but its kind, the layout direction and the icon theme).
class TSilverStyle : public QProxyStyle {
public:
    explicit TSilverStyle(QStyle* Base) : QProxyStyle(Base) {}

    QIcon standardIcon(StandardPixmap Which, const QStyleOption* Option, const QWidget* Widget) const override {
        if (Option) return QProxyStyle::standardIcon(Which, Option, Widget);
        const QString key = QString::number(int(Which)) + u'/' + QString::number(int(QGuiApplication::layoutDirection())) +
                            u'/' + QIcon::themeName();
        auto found = FIcons.constFind(key);
        if (found == FIcons.constEnd()) found = FIcons.insert(key, QProxyStyle::standardIcon(Which, nullptr, Widget));
        return *found;
    }

private:
    mutable QHash<QString, QIcon> FIcons;
};

}  // namespace

void ApplySilverStyle(QApplication& App)
{
    if (QStyle* Fusion = QStyleFactory::create("Fusion"))
        App.setStyle(new TSilverStyle(Fusion));
    const QColor Face(0xE4, 0xE6, 0xEA), Light(0xF7, 0xF8, 0xFA), Mid(0xB8, 0xBC, 0xC4), Dark(0x8A, 0x8F, 0x99);
    const QColor Text(0x1E, 0x22, 0x28), Disabled(0x74, 0x78, 0x80), Highlight(0x4A, 0x6E, 0x9C);
    QPalette P;
    P.setColor(QPalette::Window, Face);
    P.setColor(QPalette::Button, Face);
    P.setColor(QPalette::Base, Qt::white);
    P.setColor(QPalette::AlternateBase, Light);
    P.setColor(QPalette::Light, Light);
    P.setColor(QPalette::Midlight, QColor(0xD2, 0xD5, 0xDB));
    P.setColor(QPalette::Mid, Mid);
    P.setColor(QPalette::Dark, Dark);
    P.setColor(QPalette::Shadow, QColor(0x50, 0x54, 0x5C));
    P.setColor(QPalette::WindowText, Text);
    P.setColor(QPalette::ButtonText, Text);
    P.setColor(QPalette::Text, Text);
    P.setColor(QPalette::ToolTipBase, QColor(0xFF, 0xFF, 0xE8));
    P.setColor(QPalette::ToolTipText, Text);
    P.setColor(QPalette::PlaceholderText, Disabled);
    P.setColor(QPalette::Highlight, Highlight);
    P.setColor(QPalette::HighlightedText, Qt::white);
    P.setColor(QPalette::Link, Highlight);
    for (QPalette::ColorRole Role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        P.setColor(QPalette::Disabled, Role, Disabled);
    P.setColor(QPalette::Disabled, QPalette::Highlight, Mid);
    App.setPalette(P);
}
