#include "apps/brevant/program_startup.h"

#include <QApplication>

#include "apps/brevant/brevant_form.h"
#include "visual/common/silver_style.h"
#include "visual/common/visual_startup.h"

void BrevantProgramStartup(QApplication& App) {
    ApplySilverStyle(App);
    QApplication::setApplicationDisplayName(TBrevantForm::Title);
    VisualStartup();
}
