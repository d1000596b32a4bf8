#include "apps/brevant/program_startup.h"

#include <QApplication>

#include "apps/brevant/brevant_form.h"
#include "expression/engine/expression_startup.h"
#include "visual/common/silver_style.h"
#include "visual/common/visual_startup.h"
#include "visual/controls/application_title.h"

void BrevantProgramStartup(QApplication& App) {
    ApplySilverStyle(App);
    SetApplicationTitle(TBrevantForm::Title);
    VisualStartup();
    FunctionEvaluatorStartup();
}
