// The programs' look "Silver": Qt's Fusion style over a light silver palette with a steel
// blue selection. Both programs call it once, before their first window.
#pragma once

class QApplication;

void ApplySilverStyle(QApplication& App);
