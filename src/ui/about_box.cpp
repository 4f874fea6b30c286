#include "ui/about_box.h"

#include "ui/icons.h"
#include "ui/window_placement.h"
#include "ui_about_box.h"

#include <QPointer>

namespace pokori {

namespace {

QPointer<AboutBox> &TheBox()
{
    static QPointer<AboutBox> box;
    return box;
}

} // namespace

AboutBox::AboutBox()
    : QWidget(nullptr, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                           Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint),
      m_ui(new Ui::Ver)
{
    InitResources(); // the layout loads the image from the resources
    m_ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(size());
    setWindowIcon(ProgramIcon());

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

void ShowAboutBox()
{
    QPointer<AboutBox> &box = TheBox();
    if (box) {
        BringForward(box);
        return;
    }
    box = new AboutBox;
    ShowFirstTimeCentred(box);
}

void CloseAboutBox()
{
    if (AboutBox *box = TheBox().data()) {
        box->close(); // counts as its last window closing, like the close box
        delete box;
    }
}

AboutBox *CurrentAboutBox() { return TheBox().data(); }

} // namespace pokori
