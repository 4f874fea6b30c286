#pragma once

class QApplication;

namespace pokori {

// What the program sets up before its first window: Qt's own Japanese texts for
// the standard buttons and dialogs, a Japanese locale, and the Japanese fonts
// that stand in for the layouts' "ＭＳ Ｐゴシック".
void prepareApplication(QApplication &app);

} // namespace pokori
