#include "ui/help_topics.h"

namespace pokori {

void ShowHelpTopic(QWidget *, const QString &) {}

} // namespace pokori
