#pragma once

#include <QProxyStyle>

namespace pokori {

// The program's style: the platform's, with the extension button of menu
// bars and tool bars (the chevron that lists what does not fit) drawn here.
// The base style reads that icon from PNG files, and reading them has Qt
// look through every image format plugin, each loaded, before the first
// window is shown, for a button that is only seen in a window too narrow
// for its menus.
class ProgramStyle : public QProxyStyle {
    Q_OBJECT

public:
    using QProxyStyle::QProxyStyle;

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;
};

} // namespace pokori
