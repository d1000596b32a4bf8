// Named controls for the pages of the chart editor: tests and the pages find them by name.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QStringList>

namespace page_controls {

inline QCheckBox* NewCheck(const QString& Caption, const char* Name, QWidget* Parent) {
    auto* check = new QCheckBox(Caption, Parent);
    check->setObjectName(Name);
    return check;
}

inline QComboBox* NewList(const QStringList& Items, const char* Name, QWidget* Parent) {
    auto* list = new QComboBox(Parent);
    list->setObjectName(Name);
    list->addItems(Items);
    return list;
}

inline QLineEdit* NewEdit(const char* Name, QWidget* Parent) {
    auto* edit = new QLineEdit(Parent);
    edit->setObjectName(Name);
    return edit;
}

}  // namespace page_controls
