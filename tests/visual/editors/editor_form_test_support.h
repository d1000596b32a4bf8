// What the component editor form tests share: the component's template bytes (what Cancel
// must restore) and typing and clicking as a user does.
#pragma once

#include <QAbstractButton>
#include <QAction>
#include <QLineEdit>
#include <QTest>
#include <filesystem>
#include <string>
#include <vector>

#include "dsp/components/rix_component.h"
#include "platform/streams.h"
#include "visual/editors/editor_form_skeleton.h"
#include "../controls/recording_prompts.h"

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

// "Load settings..." of a .cfg file that Foreign's class wrote: the template loader's refusal
// is shown, and the edited component keeps every byte of its template.
inline void ExpectForeignSettingsRefused(TEditorFormSkeleton& Form, TRixComponent& Edited, TRixComponent& Foreign,
                                         TRecordingPrompts& Prompts) {
    const std::string file = (std::filesystem::temp_directory_path() / "editors63_foreign.cfg").string();
    Foreign.SaveTemplateToFile(file);
    const std::string before = EditorTemplateBytes(Edited);
    Prompts.Confirm = true;
    Prompts.Answer = file;
    Prompts.Messages.clear();
    Form.LoadSettingsItem()->trigger();
    EXPECT_EQ(Prompts.Messages, std::vector<std::string>{"Data format type missmatch: " + Foreign.ClassName() + " <> " +
                                                         Edited.ClassName()});
    EXPECT_EQ(EditorTemplateBytes(Edited), before);
    std::filesystem::remove(file);
}
