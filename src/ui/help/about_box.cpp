#include "ui/help/about_box.h"

#include "ui/common/icons.h"
#include "ui/common/window_placement.h"
#include "ui_about_box.h"

#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>

namespace pokori {

namespace {

QPointer<AboutBox> &theBox()
{
    static QPointer<AboutBox> box;
    return box;
}

} // namespace

AboutBox::AboutBox()
    : QWidget(nullptr, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                           Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint),
      m_ui(new Ui::AboutBox)
{
    m_ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    // Must follow setupUi, which gives the window the size that is fixed here.
    setFixedSize(size());
    setWindowIcon(programIcon());

    // Designer keeps whole point sizes only; the labels' font is 9.75 pt.
    for (QWidget *label :
         {static_cast<QWidget *>(m_ui->Label1), static_cast<QWidget *>(m_ui->Label2)}) {
        QFont font = label->font();
        font.setPointSizeF(9.75);
        label->setFont(font);
    }

    connect(m_ui->Command1, &QPushButton::clicked, this, &AboutBox::Command1_Click);
    m_ui->Command1->setFocus();
}

AboutBox::~AboutBox() = default;

void AboutBox::Command1_Click() { close(); }

void AboutBox::keyPressEvent(QKeyEvent *event)
{
    // Enter presses the focused button, as Space does: the box is no dialog,
    // and 閉じる is no default button, so Qt would let the key go unheard.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (auto *button = qobject_cast<QPushButton *>(focusWidget())) {
            button->click();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

void showAboutBox()
{
    QPointer<AboutBox> &box = theBox();
    if (box) {
        bringForward(box);
        return;
    }
    box = new AboutBox;
    showFirstTimeCentred(box);
}

void closeAboutBox()
{
    if (AboutBox *box = theBox().data()) {
        box->close(); // counts as its last window closing, like the close box
        // WA_DeleteOnClose only schedules the deletion, so this destroys the box at once and
        // theBox() is already null on return.
        delete box;
    }
}

} // namespace pokori
