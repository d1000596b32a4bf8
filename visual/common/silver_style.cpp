#include "visual/common/silver_style.h"

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>

void ApplySilverStyle(QApplication& App)
{
    if (QStyle* Fusion = QStyleFactory::create("Fusion"))
        App.setStyle(Fusion);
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
