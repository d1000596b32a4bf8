// What the component editor form tests share: the component's template bytes (what Cancel
// must restore) and typing and clicking as a user does.
#pragma once

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>
#include <string>

#include "dsp/components/rix_component.h"
#include "platform/streams.h"

inline std::string EditorTemplateBytes(TRixComponent& C) {
    TMemoryStream s;
    C.SaveTemplateToStream(s);
    return std::string(reinterpret_cast<const char*>(s.Memory()), static_cast<size_t>(s.Size()));
}

// Replaces the field's text by typing Text, key by key.
inline void TypeInto(QLineEdit* Edit, const char* Text) {
    Edit->setFocus();
    Edit->selectAll();
    QTest::keyClicks(Edit, Text);
}

// A click on a box's mark, which a check box stretched over a wide row has at its left.
inline void ClickMark(QAbstractButton* Button) {
    QTest::mouseClick(Button, Qt::LeftButton, {}, QPoint(6, Button->height() / 2));
}
