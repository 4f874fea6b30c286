#pragma once

#include <QApplication>
#include <QWidget>

// The open top-level window of type W, or nullptr: found among the
// application's windows, as a user or a screen reader finds it.
template <typename W> W *topLevelWindow()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *widget : windows)
        if (auto *window = qobject_cast<W *>(widget))
            return window;
    return nullptr;
}
